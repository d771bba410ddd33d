/*
 * Turns the engine's reports into what the window shows. Each engine call here returns an
 * EngineReport. ShowEngineReport walks its events in order: record progress goes to the record
 * button, a device change goes to the refill hook, and every other event goes to the status line
 * through EngineEventStatus. The wrappers for start, resume, stop, tick, monitor, record and
 * replay each pair the engine call with whatever caption and tray tip updates that call needs.
 */
#include "app/engine_actions.h"

#include <cstdio>

#include "app/commands.h"
#include "app/settings.h"
#include "base/text.h"
#include "engine/device_list.h"
#include "engine/engine.h"
#include "engine/recorder.h"
#include "ui/control_ids.h"

const char *const kStartText = "▶   DÉMARRER";
const char *const kStopText = "■   ARRÊTER";

const char *const kPickDevicesText = "Choisis un micro et une sortie.";
const char *const kDeviceLostText = "Erreur audio : le périphérique s'est arrêté (débranché ?)";
const char *const kCableMissingText =
    "Micro virtuel VB-CABLE introuvable : installe-le, puis choisis « CABLE Input » en sortie.";
const char *const kMonitorSameDeviceText = "Le retour casque doit être différent de la sortie (micro virtuel).";
const char *const kPickHeadsetText = "Choisis un casque dans « Retour casque ».";
const char *const kHeadsetUnavailablePrefix = "Casque indisponible : ";
const char *const kMonitorLostText = "Erreur audio : le retour casque s'est arrêté (casque débranché ?)";
const char *const kStartEngineFirstText = "Démarre d'abord le traitement (bouton DÉMARRER).";
const char *const kRecordingStartedText = "⏺ Enregistrement 10 s : parle normalement, puis crie un coup, puis chuchote…";
const char *const kRecordedText = "✅ Enregistré ! Clique « Réécouter TRAITÉ » puis « Réécouter BRUT » pour comparer.";
const char *const kRecordFirstText = "Enregistre d'abord 10 secondes.";
const char *const kReplayRawText = "▶ Réécoute : ta voix BRUTE.";
const char *const kReplayProcessedText = "▶ Réécoute : ta voix TRAITÉE.";
const char *const kReplayStoppedText = "Réécoute arrêtée.";
const char *const kReplayEndedText = "Réécoute terminée.";
const char *const kReplayLostText = "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)";
const char *const kDeviceBackPrefix = "Périphérique revenu : ";
const char *const kRecordAgainText = "⏺   Refaire un enregistrement (10 s)";

namespace {

// The device library's description of a result. The stream's errors are
// cut to what the status line holds; the headset's are shown whole.
std::string ResultText(int32_t r) { return ma_result_description((ma_result)r); }
std::string ShortResultText(int32_t r) { return KeepUtf16Units(ResultText(r), 199); }

void SetText(Shell *s, int id, const std::string &text) {
    if (s->hooks.setText) s->hooks.setText(s->hooks.user, id, text);
}

// Indexed by the DeviceListId value 0..2, so the loops below cast their counter to DeviceListId
// and use the matching combo box.
const int kComboIds[3] = {IDC_DEV_IN, IDC_DEV_OUT, IDC_MON_DEV};  // by DeviceListId

bool HasEvent(const EngineReport &r, EngineEventKind kind) {
    for (const EngineEvent &ev : r.events)
        if (ev.kind == kind) return true;
    return false;
}

}  // namespace

// For example, a running, muted engine gives "Orvalen — en marche · MUET".
std::string TrayTipText(bool running, bool muted) {
    return std::string("Orvalen — ") + (running ? "en marche" : "arrêté") + (muted ? " · MUET" : "");
}

// A negative cable latency gives empty text. The headset part is added only when its latency is
// zero or more.
std::string LatencyTipText(const LatencyParts &p) {
    const int cable = CableLatencyMs(p);
    if (cable < 0) return std::string();
    char buf[128];
    const int headset = HeadsetLatencyMs(p);
    if (headset >= 0)
        std::snprintf(buf, sizeof buf, "Latence micro → câble : %d ms  ·  micro → casque : %d ms", cable, headset);
    else
        std::snprintf(buf, sizeof buf, "Latence micro → câble : %d ms", cable);
    return buf;
}

std::string RecordProgressText(int32_t recPos) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "⏺  Enregistrement…  %.1f / %d s", recPos / (double)kEngineRate, kRecordSeconds);
    return buf;
}

// DevicesChanged, RecordProgress and RecordFull give empty text because ShowEngineReport handles
// them before calling here. The final return covers values outside the enum.
std::string EngineEventStatus(const EngineEvent &ev) {
    using K = EngineEventKind;
    switch (ev.kind) {
    case K::Started:
    case K::DeviceBack:
        return "En marche  ·  " + std::to_string(ev.value) + " Hz  ·  " + ev.inName + "  →  " + ev.outName;
    case K::DevicesChanged: return std::string();
    case K::MonitorBack: return kDeviceBackPrefix + ev.deviceName;
    case K::PickDevices: return kPickDevicesText;
    case K::OpenFailed: return "Erreur audio : " + ShortResultText(ev.value);
    case K::StartFailed: return "Erreur au démarrage : " + ShortResultText(ev.value);
    case K::DeviceLost: return kDeviceLostText;
    case K::CableMissing: return kCableMissingText;
    case K::MonitorSameDevice: return kMonitorSameDeviceText;
    case K::PickHeadset: return kPickHeadsetText;
    case K::HeadsetUnavailable: return kHeadsetUnavailablePrefix + ResultText(ev.value);
    case K::MonitorLost: return kMonitorLostText;
    case K::EngineNotRunning: return kStartEngineFirstText;
    case K::RecordingStarted: return kRecordingStartedText;
    case K::RecordProgress: return std::string();
    case K::RecordFull: return std::string();
    case K::Recorded: return kRecordedText;
    case K::NothingRecorded: return kRecordFirstText;
    // A nonzero value selects the raw replay text.
    case K::ReplayStarted: return ev.value ? kReplayRawText : kReplayProcessedText;
    case K::ReplayEnded: return kReplayEndedText;
    case K::ReplayLost: return kReplayLostText;
    }
    return std::string();
}

// Events are shown in order, so when a report holds several status events, the last one stays on
// the status line.
bool ShowEngineReport(Shell *s, const EngineReport &r) {
    for (const EngineEvent &ev : r.events) {
        if (ev.kind == EngineEventKind::RecordProgress) SetText(s, IDC_REC, RecordProgressText(ev.value));
        else if (ev.kind == EngineEventKind::RecordFull) SetText(s, IDC_REC, kRecordAgainText);
        else if (ev.kind == EngineEventKind::DevicesChanged) {
            if (s->hooks.refillDeviceLists) s->hooks.refillDeviceLists(s->hooks.user);
        } else {
            // Which device came back goes to the log, then the status line
            // shows the running state as after any start.
            if (ev.kind == EngineEventKind::DeviceBack) SetStatus(s->app, kDeviceBackPrefix + ev.deviceName);
            SetStatus(s->app, EngineEventStatus(ev));
        }
    }
    return r.ok;
}

// The caption follows engineRunning at the moment of the call, so it is called after the engine
// call has changed the state.
void ShowStartCaption(Shell *s) { SetText(s, IDC_START, s->engine->engineRunning ? kStopText : kStartText); }

void ShowTrayTip(Shell *s) {
    if (!s->hooks.setTrayTip) return;
    const Engine *e = s->engine;
    s->hooks.setTrayTip(s->hooks.user, TrayTipText(e->engineRunning, e->flags.micMuted.load() != 0));
}

// Without a getSelection hook, the engine keeps its current choice.
void TakeDeviceChoice(Shell *s) {
    if (!s->hooks.getSelection) return;
    for (int l = 0; l < 3; l++) ChooseDeviceEntry(s->engine, (DeviceListId)l, s->hooks.getSelection(s->hooks.user, kComboIds[l]));
}

void ChooseDevicesAndShow(Shell *s, const SavedDeviceNames &saved) {
    ShowEngineReport(s, ChooseDevices(s->engine, saved));
    if (!s->hooks.setSelection) return;
    for (int l = 0; l < 3; l++) s->hooks.setSelection(s->hooks.user, kComboIds[l], s->engine->choice.selected[l]);
}

// When a start from stopped fails, the tray tip is skipped, since the engine was stopped before
// and still is.
bool StartEngineAndShow(Shell *s) {
    const bool wasRunning = s->engine->engineRunning;
    const EngineReport r = StartEngine(s->engine, s->app->liveParams, s->app->handover);
    // Running as asked: nothing is awaited any more.
    if (r.ok) ForgetAwaited(&s->engine->watch);
    ShowStartCaption(s);
    ShowEngineReport(s, r);
    // A failed restart leaves the engine stopped: the tooltip must say so.
    if (r.ok || wasRunning) ShowTrayTip(s);
    return r.ok;
}

// Unlike StartEngineAndShow, the tray tip is updated whatever the outcome.
bool ResumeEngineAndShow(Shell *s) {
    const EngineReport r = ResumeEngine(s->engine, s->app->liveParams, s->app->handover);
    ShowStartCaption(s);
    ShowEngineReport(s, r);
    ShowTrayTip(s);
    return r.ok;
}

// Only the caption is updated here; ToggleEngine sets the status and the tray tip afterwards.
void StopEngineAndShow(Shell *s) {
    StopEngineByUser(s->engine);
    ShowStartCaption(s);
}

// The device watch's events come after the tick's, so a status set by the watch is shown last. An
// empty report returns at once, and the caption and tray tip change only when a device was lost or
// came back.
void EngineTickAndShow(Shell *s) {
    EngineReport r = EngineTick(s->engine);
    AddEvents(&r, DeviceWatchTick(s->engine, s->app->liveParams, s->app->handover, s->listsShown, TickClockSeconds()));
    if (r.events.empty()) return;
    const bool changed = HasEvent(r, EngineEventKind::DeviceLost) || HasEvent(r, EngineEventKind::DeviceBack);
    if (changed) ShowStartCaption(s);
    ShowEngineReport(s, r);
    if (changed) ShowTrayTip(s);
}

// Only the time of the change is noted in the watch; later ticks act on it.
void DevicesChangedNotice(Shell *s) { NoteDeviceChange(&s->engine->watch, TickClockSeconds()); }

// Only the time of the sleep is noted in the watch; later ticks act on it.
void SystemSleepNotice(Shell *s) { NoteSleep(&s->engine->watch, TickClockSeconds()); }

void SystemResumedAndShow(Shell *s) {
    EngineResumed(s->engine, TickClockSeconds());
    // The tick does the restart or the return now rather than 33 ms later.
    EngineTickAndShow(s);
}

bool StartMonitorAndShow(Shell *s) { return ShowEngineReport(s, StartMonitor(s->engine)); }

bool StartRecordingAndShow(Shell *s) { return ShowEngineReport(s, StartRecording(s->engine)); }

bool StartReplayAndShow(Shell *s, bool raw) { return ShowEngineReport(s, StartReplay(s->engine, raw)); }

void StopReplayAndShow(Shell *s) { ShowEngineReport(s, StopReplay(s->engine)); }

// The stopped text is set after the report, so it replaces any status the report set.
void StopReplayCommand(Shell *s) {
    StopReplayAndShow(s);
    SetStatus(s->app, kReplayStoppedText);
}
