#include "engine/recorder.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/monitor.h"

const char *const kRecordAgainText = "⏺   Refaire un enregistrement (10 s)";
const char *const kStartEngineFirstText = "Démarre d'abord le traitement (bouton DÉMARRER).";
const char *const kRecordingStartedText = "⏺ Enregistrement 10 s : parle normalement, puis crie un coup, puis chuchote…";
const char *const kRecordedText = "✅ Enregistré ! Clique « Réécouter TRAITÉ » puis « Réécouter BRUT » pour comparer.";
const char *const kRecordFirstText = "Enregistre d'abord 10 secondes.";
const char *const kReplayRawText = "▶ Réécoute : ta voix BRUTE.";
const char *const kReplayProcessedText = "▶ Réécoute : ta voix TRAITÉE.";
const char *const kReplayStoppedText = "Réécoute arrêtée.";
const char *const kReplayEndedText = "Réécoute terminée.";
const char *const kReplayLostText = "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)";

// Below this monitor volume the replay plays at kReplayFallbackVolume: the
// user who turned his monitor down still wants to hear the comparison.
constexpr float kReplayQuietVolume = 0.3f;
constexpr float kReplayFallbackVolume = 0.8f;

bool InitRecorder(Engine *e) {
    RecorderTap *r = &e->recorder;
    if (!r->rec_raw) r->rec_raw = new (std::nothrow) float[kRecordCapacity]();
    if (!r->rec_processed) r->rec_processed = new (std::nothrow) float[kRecordCapacity]();
    const bool ok = r->rec_raw && r->rec_processed;
    if (!ok) {
        delete[] r->rec_raw;
        delete[] r->rec_processed;
        r->rec_raw = r->rec_processed = nullptr;
    }
    r->rec_len.store(0);
    r->rec_pos.store(-1);
    e->rec_shown = -2;
    if (e->audio) e->audio->recorder = ok ? r : nullptr;
    return ok;
}

void FreeRecorder(Engine *e) {
    // The replay reads the buffers: its device goes first. No monitor
    // restart here, the program is ending.
    if (e->replayRunning) {
        ClosePlaybackDevice(e, &e->replayDevice);
        e->replayRunning = false;
    }
    if (e->audio) e->audio->recorder = nullptr;
    RecorderTap *r = &e->recorder;
    delete[] r->rec_raw;
    delete[] r->rec_processed;
    r->rec_raw = r->rec_processed = nullptr;
    r->rec_len.store(0);
    r->rec_pos.store(-1);
}

std::string RecordProgressText(int32_t recPos) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "⏺  Enregistrement…  %.1f / %d s", recPos / (double)kEngineRate, kRecordSeconds);
    return buf;
}

static void SetRecordText(Engine *e, const std::string &text) {
    if (e->ui.setRecordText) e->ui.setRecordText(e->ui.user, text);
}

void StopReplay(Engine *e, AppState *app) {
    if (!e->replayRunning) return;
    ClosePlaybackDevice(e, &e->replayDevice);
    e->replayRunning = false;
    StartMonitor(e, app);
}

void StopReplayCommand(Engine *e, AppState *app) {
    StopReplay(e, app);
    SetStatus(app, kReplayStoppedText);
}

bool StartRecording(Engine *e, AppState *app) {
    if (!e->engineRunning) {
        SetStatus(app, kStartEngineFirstText);
        return false;
    }
    RecorderTap *r = &e->recorder;
    if (!r->rec_raw || !r->rec_processed) return false;  // the buffers could not be allocated at start-up

    StopReplay(e, app);
    // The engine asks for 48000 Hz and the library converts, so this is
    // 480000; the bound keeps the tap inside the buffers whatever the rate.
    const int64_t len = std::min<int64_t>((int64_t)kRecordSeconds * e->device.sampleRate, kRecordCapacity);
    // rec_len first: the callback that sees rec_pos = 0 must see the length
    // that goes with it.
    r->rec_len.store((int32_t)len, std::memory_order_release);
    r->rec_pos.exchange(0, std::memory_order_acq_rel);
    SetStatus(app, kRecordingStartedText);
    return true;
}

bool StartReplay(Engine *e, AppState *app, bool raw) {
    const int32_t len = e->recorder.rec_len.load(std::memory_order_acquire);
    const int32_t pos = e->recorder.rec_pos.load(std::memory_order_acquire);
    if (len == 0 || pos < len) {
        SetStatus(app, kRecordFirstText);
        return false;
    }

    StopReplay(e, app);
    StopMonitor(e);
    e->replay_raw.store(raw ? 1 : 0, std::memory_order_relaxed);
    e->replay_pos.store(0, std::memory_order_relaxed);
    e->monitorVolume.store(app->monitorVolume, std::memory_order_relaxed);
    // The device is not open yet: its callback sees these stores once it starts.
    if (!OpenPlaybackDevice(e, app, &e->replayDevice, ReplayCallback)) {
        StartMonitor(e, app);
        return false;
    }
    ResetStallWatch(&e->replayWatch, 0);
    e->replayRunning = true;
    SetStatus(app, raw ? kReplayRawText : kReplayProcessedText);
    return true;
}

void RecorderTick(Engine *e, AppState *app) {
    RecorderTap *r = &e->recorder;
    const int32_t pos = r->rec_pos.load(std::memory_order_acquire);
    const int32_t len = r->rec_len.load(std::memory_order_acquire);
    if (pos >= 0 && len != 0 && pos != e->rec_shown) {
        if (pos < len) {
            SetRecordText(e, RecordProgressText(pos));
        } else {
            SetRecordText(e, kRecordAgainText);
            // Said once, at the tick that sees the recording end.
            if (e->rec_shown >= 0 && e->rec_shown < len) SetStatus(app, kRecordedText);
        }
        e->rec_shown = pos;
    }

    const int32_t replayPos = e->replay_pos.load(std::memory_order_acquire);
    // Before its end the replay's position stands still only when its
    // device has died.
    if (e->replayRunning && DeviceGone(&e->replayDevice, &e->replayLost, replayPos < len ? &e->replayWatch : nullptr,
                                       (uint64_t)replayPos)) {
        SetStatus(app, kReplayLostText);
        StopReplay(e, app);
        return;
    }
    if (e->replayRunning && replayPos >= len) {
        StopReplay(e, app);
        SetStatus(app, kReplayEndedText);
    }
}

void ReplayCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount) {
    Engine *e = (Engine *)device->pUserData;
    float *out = (float *)output;
    const uint32_t channels = device->playback.channels;

    const RecorderTap *r = &e->recorder;
    const float *src = e->replay_raw.load(std::memory_order_relaxed) ? r->rec_raw : r->rec_processed;
    const int32_t len = src ? r->rec_len.load(std::memory_order_relaxed) : 0;
    float vol = e->monitorVolume.load(std::memory_order_relaxed);
    if (vol < kReplayQuietVolume) vol = kReplayFallbackVolume;

    int32_t pos = e->replay_pos.load(std::memory_order_relaxed);
    for (uint32_t j = 0; j < frameCount; j++) {
        float s = 0.0f;
        if (pos >= 0 && pos < len) s = src[pos++];
        s *= vol;
        for (uint32_t c = 0; c < channels; c++) out[(size_t)j * channels + c] = s;
    }
    e->replay_pos.store(pos, std::memory_order_release);
}
