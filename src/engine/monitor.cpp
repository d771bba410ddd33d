#include "engine/monitor.h"

#include <cstring>

// The lost / expected-stop pair that belongs to one of the two playback
// devices (the monitor's or the replay's).
struct PlaybackStopFlags {
    std::atomic<int32_t> *lost;
    std::atomic<int32_t> *expected;
};

static PlaybackStopFlags StopFlagsOf(Engine *e, const ma_device *device) {
    if (device == &e->replayDevice) return {&e->replayLost, &e->replayStopExpected};
    return {&e->monitorLost, &e->monitorStopExpected};
}

// Runs on a thread of the device library, possibly the audio thread: it
// only raises a flag, and the interface thread's tick does the closing and
// the reporting (a device cannot be uninitialised from its own callbacks).
static void PlaybackNotification(const ma_device_notification *n) {
    if (n->type != ma_device_notification_type_stopped) return;
    Engine *e = (Engine *)n->pDevice->pUserData;
    if (!e) return;
    PlaybackStopFlags f = StopFlagsOf(e, n->pDevice);
    if (!f.expected->load(std::memory_order_acquire)) f.lost->store(1, std::memory_order_release);
}

bool OpenPlaybackDevice(Engine *e, ma_device *device, ma_device_data_proc callback, EngineReport *report) {
    const int sel = SelectedIndex(e, DeviceListId::Monitor);
    // Without a context the lists are empty, so there is nothing to select.
    if (!e->contextOk || !e->playbackDevices || sel < 0 || (uint32_t)sel >= e->playbackCount) {
        AddEvent(report, EngineEventKind::PickHeadset);
        return false;
    }

    ma_device_config cfg = EngineDeviceConfig(e, ma_device_type_playback, callback, PlaybackNotification);
    cfg.playback.pDeviceID = &e->playbackDevices[sel].id;
    // The callbacks take any count: the library then needs no buffer of its
    // own in front of them, which would hold up to one more period.
    cfg.noFixedSizedCallback = MA_TRUE;

    PlaybackStopFlags f = StopFlagsOf(e, device);
    // Whatever the library reports before the device runs is not a loss.
    f.expected->store(1, std::memory_order_release);
    ma_result r = ma_device_init(&e->context, &cfg, device);
    if (r != MA_SUCCESS) {
        f.lost->store(0, std::memory_order_release);
        AddEvent(report, EngineEventKind::HeadsetUnavailable, (int32_t)r);
        return false;
    }
    f.lost->store(0, std::memory_order_release);
    f.expected->store(0, std::memory_order_release);
    r = ma_device_start(device);
    if (r != MA_SUCCESS) {
        ClosePlaybackDevice(e, device);
        AddEvent(report, EngineEventKind::HeadsetUnavailable, (int32_t)r);
        return false;
    }
    return true;
}

void ClosePlaybackDevice(Engine *e, ma_device *device) {
    PlaybackStopFlags f = StopFlagsOf(e, device);
    f.expected->store(1, std::memory_order_release);
    CloseDevice(device);
    // A loss raised just before this stop is moot: the device is closed.
    f.lost->store(0, std::memory_order_release);
}

static RingRule MonitorRule(const Engine *e) {
    return RingRule{e->monitorMargin, kMonitorSkipAbove, kMonitorKeepAfterSkip, kRingTrimWindow, kMonitorTrimKeep};
}

bool InitMonitorRing(Engine *e) {
    if (e->monitorRingOk) return true;
    // One sub-buffer: the writer and the reader see one contiguous ring.
    e->monitorRingOk =
        ma_pcm_rb_init(ma_format_f32, 1, kMonitorRingFrames, nullptr, nullptr, &e->monitorRing) == MA_SUCCESS;
    if (e->audio) e->audio->monitorRing = e->monitorRingOk ? &e->monitorRing : nullptr;
    return e->monitorRingOk;
}

void FreeMonitorRing(Engine *e) {
    StopMonitor(e);  // nothing may read the ring once it is gone
    if (e->audio) e->audio->monitorRing = nullptr;
    if (e->monitorRingOk) ma_pcm_rb_uninit(&e->monitorRing);
    e->monitorRingOk = false;
}

void StopMonitor(Engine *e) {
    // The writer stops before the reader's device goes.
    e->flags.monitorFeed.exchange(0, std::memory_order_acq_rel);
    if (!e->monitorRunning) return;
    ClosePlaybackDevice(e, &e->monitorDevice);
    e->monitorRunning = false;
}

EngineReport StartMonitor(Engine *e) {
    StopMonitor(e);
    EngineReport report;
    if (!e->engineRunning || !e->choice.monitorOn || e->replayRunning) return report;

    // Compared by display text: the user picks names, not identifiers.
    if (SelectedDeviceText(e, DeviceListId::Monitor) == SelectedDeviceText(e, DeviceListId::Output)) {
        AddEvent(&report, EngineEventKind::MonitorSameDevice);
        return report;
    }

    // Sound left from an earlier run must not play first. monitorFeed is 0
    // (and was cleared before any monitor device was closed), so the
    // engine's callback no longer writes.
    if (e->monitorRingOk) ma_pcm_rb_reset(&e->monitorRing);
    ResetRingReader(&e->monitorReader, MonitorRule(e));

    if (!OpenPlaybackDevice(e, &e->monitorDevice, MonitorCallback, &report)) return report;
    ResetStallWatch(&e->monitorWatch, e->mon_frames.load(std::memory_order_relaxed));
    e->monitorRunning = true;
    e->watch.awaitMonitor = false;
    e->flags.monitorFeed.exchange(1, std::memory_order_acq_rel);
    report.ok = true;
    return report;
}

EngineReport MonitorTick(Engine *e) {
    EngineReport report;
    report.ok = true;
    // The monitor's callback runs whether or not the ring has sound (it
    // plays silence), so a counter that stands still means a dead device.
    if (!e->monitorRunning || !DeviceGone(&e->monitorDevice, &e->monitorLost, &e->monitorWatch,
                                          e->mon_frames.load(std::memory_order_relaxed)))
        return report;
    StopMonitor(e);
    AddEvent(&report, EngineEventKind::MonitorLost);
    return report;
}

void MonitorCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount) {
    (void)input;
    Engine *e = (Engine *)device->pUserData;
    float *out = (float *)output;
    const uint32_t channels = device->playback.channels;
    if (!e->monitorRingOk) {
        std::memset(out, 0, (size_t)frameCount * channels * sizeof(float));
        return;
    }
    const RingRule rule = MonitorRule(e);
    const RingReadResult r = ReadRing(&e->monitorRing, &e->monitorReader, rule,
                                      e->monitorVolume.load(std::memory_order_relaxed), out, frameCount, channels);
    if (r.playing && r.left < e->mon_leastLeft.load(std::memory_order_relaxed))
        e->mon_leastLeft.store(r.left, std::memory_order_relaxed);
    if (r.gap) e->mon_underruns.fetch_add(1, std::memory_order_relaxed);
    e->mon_frames.fetch_add(frameCount, std::memory_order_relaxed);
}
