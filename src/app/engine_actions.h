// The shell's side of the engine: the one way down (each action calls one
// of the engine's plain functions with what it needs) and the one way back
// up (the engine's report becomes the status line, the record button's
// text, the start button's caption and the tray tooltip). The window, the
// command table and the command-line program all go through here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_events.h"
#include "engine/latency.h"

struct SavedDeviceNames;
struct Shell;

// Start button captions.
extern const char *const kStartText;  // "▶   DÉMARRER"
extern const char *const kStopText;   // "■   ARRÊTER"

// Status texts of the engine's events.
extern const char *const kPickDevicesText;         // "Choisis un micro et une sortie."
extern const char *const kDeviceLostText;          // "Erreur audio : le périphérique s'est arrêté (débranché ?)"
extern const char *const kCableMissingText;        // "Micro virtuel VB-CABLE introuvable : …"
extern const char *const kMonitorSameDeviceText;   // "Le retour casque doit être différent de la sortie (micro virtuel)."
extern const char *const kPickHeadsetText;         // "Choisis un casque dans « Retour casque »."
extern const char *const kHeadsetUnavailablePrefix;  // "Casque indisponible : "
extern const char *const kMonitorLostText;         // "Erreur audio : le retour casque s'est arrêté (casque débranché ?)"
extern const char *const kStartEngineFirstText;    // "Démarre d'abord le traitement (bouton DÉMARRER)."
extern const char *const kRecordingStartedText;    // "⏺ Enregistrement 10 s : parle normalement, …"
extern const char *const kRecordedText;            // "✅ Enregistré ! Clique « Réécouter TRAITÉ » …"
extern const char *const kRecordFirstText;         // "Enregistre d'abord 10 secondes."
extern const char *const kReplayRawText;           // "▶ Réécoute : ta voix BRUTE."
extern const char *const kReplayProcessedText;     // "▶ Réécoute : ta voix TRAITÉE."
extern const char *const kReplayStoppedText;       // "Réécoute arrêtée."
extern const char *const kReplayEndedText;         // "Réécoute terminée."
extern const char *const kReplayLostText;          // "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)"
extern const char *const kDeviceBackPrefix;       // "Périphérique revenu : "
// The record button once a recording is complete.
extern const char *const kRecordAgainText;  // "⏺   Refaire un enregistrement (10 s)"

// The tray tooltip: "Orvalen — en marche" / "… · MUET" / "Orvalen — arrêté".
std::string TrayTipText(bool running, bool muted);
// The status line's tooltip while the engine runs: "Latence micro → câble :
// 42 ms" and, with the headset monitor, "  ·  micro → casque : 85 ms";
// "" when the engine is stopped (no tooltip).
std::string LatencyTipText(const LatencyParts &p);
// The record button's text while recording: "⏺  Enregistrement…  %.1f / %d s".
std::string RecordProgressText(int32_t recPos);
// The status line's text of an event; "" for the events that only change
// the record button (RecordProgress, RecordFull).
std::string EngineEventStatus(const EngineEvent &ev);

// Shows a report's events in order (status line, record button) and
// returns its `ok`.
bool ShowEngineReport(Shell *s, const EngineReport &r);
// The start button's caption from the engine's state.
void ShowStartCaption(Shell *s);
// The tray tooltip from the engine's state and the mute flag.
void ShowTrayTip(Shell *s);

// Reads the three device combo boxes into the engine's choice (through the
// getSelection hook; without it the choice stays).
void TakeDeviceChoice(Shell *s);
// The automatic choice at start-up: into the engine's choice and the combo
// boxes (setSelection hook); the missing virtual cable is reported.
void ChooseDevicesAndShow(Shell *s, const SavedDeviceNames &saved);

// (Re)starts the engine with the live voice setting; true when it runs.
// The tooltip follows a start, and a failure when the engine ran before.
bool StartEngineAndShow(Shell *s);
// The start in the state the program was left in (start-up): as
// StartEngineAndShow, but a missing cable or a failed start leaves the
// engine waiting for its devices, to start by itself when they appear.
bool ResumeEngineAndShow(Shell *s);
// The user's stop: nothing comes back by itself after it; the caption
// follows, the tooltip does not.
void StopEngineAndShow(Shell *s);
// The interface tick: what the engine noticed, a lost stream's caption and
// tooltip, the device lists read again when due (s->listsShown, or a device
// awaited), and a stream or monitor that came back: the log says
// "Périphérique revenu : NAME" and the status, caption and tooltip show the
// running state.
void EngineTickAndShow(Shell *s);
// The system's news, from the window: a device came or went (the lists
// are read at the next tick, shown or not), a sleep begins, the system
// resumed (a stream that died with the sleep starts again at once, shown
// as a device that came back).
void DevicesChangedNotice(Shell *s);
void SystemSleepNotice(Shell *s);
void SystemResumedAndShow(Shell *s);
// Reopens (or keeps closed) the monitor after a change of wish or headset.
bool StartMonitorAndShow(Shell *s);
// The mic test's buttons.
bool StartRecordingAndShow(Shell *s);
bool StartReplayAndShow(Shell *s, bool raw);
// Ends a replay silently (the window's close).
void StopReplayAndShow(Shell *s);
// The stop button: ends a replay and says so, also when none was playing.
void StopReplayCommand(Shell *s);
