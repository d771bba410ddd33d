#include "engine/recorder.h"

#include <algorithm>
#include <new>

#include "engine/monitor.h"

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

EngineReport StopReplay(Engine *e) {
    if (!e->replayRunning) return EngineReport{true, {}};
    ClosePlaybackDevice(e, &e->replayDevice);
    e->replayRunning = false;
    EngineReport report = StartMonitor(e);
    report.ok = true;
    return report;
}

EngineReport StartRecording(Engine *e) {
    EngineReport report;
    if (!e->engineRunning) {
        AddEvent(&report, EngineEventKind::EngineNotRunning);
        return report;
    }
    RecorderTap *r = &e->recorder;
    if (!r->rec_raw || !r->rec_processed) return report;  // the buffers could not be allocated at start-up

    AddEvents(&report, StopReplay(e));
    // The engine asks for 48000 Hz and the library converts, so this is
    // 480000; the bound keeps the tap inside the buffers whatever the rate.
    const int64_t len = std::min<int64_t>((int64_t)kRecordSeconds * e->captureDevice.sampleRate, kRecordCapacity);
    // rec_len first: the callback that sees rec_pos = 0 must see the length
    // that goes with it.
    r->rec_len.store((int32_t)len, std::memory_order_release);
    r->rec_pos.exchange(0, std::memory_order_acq_rel);
    AddEvent(&report, EngineEventKind::RecordingStarted);
    report.ok = true;
    return report;
}

EngineReport StartReplay(Engine *e, bool raw) {
    EngineReport report;
    const int32_t len = e->recorder.rec_len.load(std::memory_order_acquire);
    const int32_t pos = e->recorder.rec_pos.load(std::memory_order_acquire);
    if (len == 0 || pos < len) {
        AddEvent(&report, EngineEventKind::NothingRecorded);
        return report;
    }

    AddEvents(&report, StopReplay(e));
    StopMonitor(e);
    e->replay_raw.store(raw ? 1 : 0, std::memory_order_relaxed);
    e->replay_pos.store(0, std::memory_order_relaxed);
    // The device is not open yet: its callback sees these stores once it starts.
    if (!OpenPlaybackDevice(e, &e->replayDevice, ReplayCallback, &report)) {
        AddEvents(&report, StartMonitor(e));
        return report;
    }
    ResetStallWatch(&e->replayWatch, 0);
    e->replayRunning = true;
    AddEvent(&report, EngineEventKind::ReplayStarted, raw ? 1 : 0);
    report.ok = true;
    return report;
}

EngineReport RecorderTick(Engine *e) {
    EngineReport report;
    report.ok = true;
    RecorderTap *r = &e->recorder;
    const int32_t pos = r->rec_pos.load(std::memory_order_acquire);
    const int32_t len = r->rec_len.load(std::memory_order_acquire);
    if (pos >= 0 && len != 0 && pos != e->rec_shown) {
        if (pos < len) {
            AddEvent(&report, EngineEventKind::RecordProgress, pos);
        } else {
            AddEvent(&report, EngineEventKind::RecordFull);
            // Said once, at the tick that sees the recording end.
            if (e->rec_shown >= 0 && e->rec_shown < len) AddEvent(&report, EngineEventKind::Recorded);
        }
        e->rec_shown = pos;
    }

    const int32_t replayPos = e->replay_pos.load(std::memory_order_acquire);
    // Before its end the replay's position stands still only when its
    // device has died.
    if (e->replayRunning && DeviceGone(&e->replayDevice, &e->replayLost, replayPos < len ? &e->replayWatch : nullptr,
                                       (uint64_t)replayPos)) {
        AddEvent(&report, EngineEventKind::ReplayLost);
        AddEvents(&report, StopReplay(e));
        return report;
    }
    if (e->replayRunning && replayPos >= len) {
        AddEvents(&report, StopReplay(e));
        AddEvent(&report, EngineEventKind::ReplayEnded);
    }
    return report;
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
