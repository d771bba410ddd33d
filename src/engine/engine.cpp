#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "base/text.h"
#include "engine/device_list.h"
#include "soundboard/sound_packs.h"

const uint32_t kTimingShareEdgesPpm[7] = {10000, 20000, 50000, 100000, 250000, 500000, 1000000};

// The benchmark's measurement around one block (see CallbackTiming).
static void RecordBlockTime(CallbackTiming *t, uint32_t frameCount, uint32_t rate, uint64_t startNs, uint64_t ns) {
    const auto r = std::memory_order_relaxed;
    const uint64_t last = t->lastStartNs.load(r);
    if (last && startNs - last > t->worstGapNs.load(r)) t->worstGapNs.store(startNs - last, r);
    t->lastStartNs.store(startNs, r);
    t->blocks.fetch_add(1, r);
    t->frames.fetch_add(frameCount, r);
    t->busyNs.fetch_add(ns, r);
    if (ns > t->worstNs.load(r)) t->worstNs.store(ns, r);
    if (frameCount && rate) {
        const uint64_t ppm = ns * rate / frameCount / 1000;  // ns / (frames / rate * 1e9) * 1e6
        if (ppm > t->worstSharePpm.load(r)) t->worstSharePpm.store(ppm, r);
        int k = 0;
        while (k < 7 && ppm >= kTimingShareEdgesPpm[k]) k++;
        t->byShare[k].fetch_add(1, r);
    }
    const uint32_t lo = t->minFrames.load(r);
    if (lo == 0 || frameCount < lo) t->minFrames.store(frameCount, r);
    if (frameCount > t->maxFrames.load(r)) t->maxFrames.store(frameCount, r);
}

// The microphone's callback: the chain, then its output to the cable, in
// the duplex device's own output, or else into the cable's ring (the
// monitor's and the recorder's taps are inside ProcessAudio).
static void CaptureCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount) {
    Engine *e = (Engine *)device->pUserData;
    CallbackTiming *t = e->timing;
    const bool timed = t && t->measuring.load(std::memory_order_relaxed);
    std::chrono::steady_clock::time_point t0;
    if (timed) t0 = std::chrono::steady_clock::now();
    const int inChannels = (int)device->capture.channels;
    const float *in = (const float *)input;
    if (output) {
        ProcessAudio(e->audio, (float *)output, in, frameCount, inChannels, (int)device->playback.channels);
    } else {
        uint32_t done = 0;
        while (done < frameCount) {
            const uint32_t n = std::min<uint32_t>(frameCount - done, kMonitorBlockFrames);
            ProcessAudio(e->audio, e->cableBlock, in + (size_t)done * inChannels, n, inChannels, 1);
            WriteRing(&e->cableRing, e->cableBlock, n);
            done += n;
        }
    }
    if (!timed) return;
    const auto t1 = std::chrono::steady_clock::now();
    using std::chrono::duration_cast;
    using std::chrono::nanoseconds;
    RecordBlockTime(t, frameCount, device->sampleRate, (uint64_t)duration_cast<nanoseconds>(t0.time_since_epoch()).count(),
                    (uint64_t)duration_cast<nanoseconds>(t1 - t0).count());
}

// The cable's callback: what the chain made, after the ring's rule, into
// every output channel.
static void CableCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount) {
    (void)input;
    Engine *e = (Engine *)device->pUserData;
    const RingReadResult r =
        ReadRing(&e->cableRing, &e->cableReader, kCableRule, 1.0f, (float *)output, frameCount, device->playback.channels);
    const auto rel = std::memory_order_relaxed;
    if (r.playing && r.left < e->cable_leastLeft.load(rel)) e->cable_leastLeft.store(r.left, rel);
    if (r.gap) e->cable_underruns.fetch_add(1, rel);
    e->cable_frames.fetch_add(frameCount, rel);
}

// Runs on a thread of the library. Only raises a flag: the interface
// thread's tick does the stopping and the reporting.
static void StreamNotification(const ma_device_notification *n) {
    if (n->type != ma_device_notification_type_stopped) return;
    Engine *e = (Engine *)n->pDevice->pUserData;
    if (!e->stopExpected.load(std::memory_order_acquire)) e->deviceLost.store(1, std::memory_order_release);
}

static void SetEngineRunning(Engine *e, bool running) {
    e->engineRunning = running;
    // The stream reads the pads' blocks: no pack load may free them.
    if (e->sounds) e->sounds->inUse = running;
}

// Where the library reads, then writes, in one loop on one thread
// (WASAPI), its duplex device holds nothing between the two sides and is
// the shortest way to the cable. Where it runs the two sides apart
// (PulseAudio), it puts a ring between them that it never drains, so each
// late callback added to the delay for the rest of the run: there the
// microphone and the cable are two devices and the cable's ring is read
// with a rule.
static bool LoopedDuplex(const ma_context *c) {
    return c->callbacks.onDeviceRead && c->callbacks.onDeviceWrite && !c->callbacks.onDeviceDataLoop;
}

// Closes the stream's devices, the writer first. Uninitialising waits for
// the last callback to return, so the chain may be touched afterwards.
static void CloseStream(Engine *e) {
    if (!e->engineRunning) return;
    e->stopExpected.store(1, std::memory_order_release);
    CloseDevice(&e->captureDevice);
    if (!e->duplex) CloseDevice(&e->cableDevice);
    e->deviceLost.store(0, std::memory_order_release);
    SetEngineRunning(e, false);
}

bool InitEngine(Engine *e, const ma_backend *backends, uint32_t backendCount, const ma_context_config *config) {
    ma_context_config cfg = config ? *config : ma_context_config_init();
    e->contextOk = ma_context_init(backendCount ? backends : nullptr, backendCount, &cfg, &e->context) == MA_SUCCESS;
    e->audio = new (std::nothrow) AudioContext;
    if (!e->audio) return false;
    e->audio->flags = &e->flags;
    e->audio->meters = &e->meters;
    e->cableRingOk = ma_pcm_rb_init(ma_format_f32, 1, kCableRingFrames, nullptr, nullptr, &e->cableRing) == MA_SUCCESS;
    InitMonitorRing(e);
    InitRecorder(e);
    return true;
}

void ShutdownEngine(Engine *e) {
    StopMonitor(e);
    CloseStream(e);
    FreeRecorder(e);
    FreeMonitorRing(e);
    if (e->cableRingOk) ma_pcm_rb_uninit(&e->cableRing);
    e->cableRingOk = false;
    delete e->audio;
    e->audio = nullptr;
    std::free(e->captureDevices);
    std::free(e->playbackDevices);
    e->captureDevices = e->playbackDevices = nullptr;
    e->captureCount = e->playbackCount = 0;
    if (e->contextOk) ma_context_uninit(&e->context);
    e->contextOk = false;
}

void ResetStallWatch(StallWatch *w, uint64_t progress) {
    w->progress = progress;
    w->lastTick = -1;
    w->stalled = 0;
}

bool StreamStalled(StallWatch *w, uint64_t progress, double nowSeconds) {
    if (progress != w->progress || w->lastTick < 0) {
        w->progress = progress;
        w->stalled = 0;
    } else {
        w->stalled += std::min(std::max(nowSeconds - w->lastTick, 0.0), kStallTickCap);
    }
    w->lastTick = nowSeconds;
    return w->stalled >= kStallSeconds;
}

bool DeviceGone(ma_device *device, std::atomic<int32_t> *lost, StallWatch *watch, uint64_t progress) {
    return lost->exchange(0, std::memory_order_acq_rel) != 0 ||
           ma_device_get_state(device) != ma_device_state_started ||
           (watch && StreamStalled(watch, progress, TickClockSeconds()));
}

// Either device of the stream gone takes the stream with it. Both watches
// are fed on every tick.
static bool StreamGone(Engine *e) {
    const bool capture = DeviceGone(&e->captureDevice, &e->deviceLost, &e->captureWatch,
                                    e->meters.frames_done.load(std::memory_order_relaxed));
    const bool cable = !e->duplex && DeviceGone(&e->cableDevice, &e->deviceLost, &e->cableWatch,
                                                e->cable_frames.load(std::memory_order_relaxed));
    return capture || cable;
}

void CloseDevice(ma_device *device) {
    ma_device_stop(device);
    ma_device_uninit(device);
}

ma_device_config EngineDeviceConfig(Engine *e, ma_device_type type, ma_device_data_proc data,
                                    ma_device_notification_proc notification) {
    ma_device_config cfg = ma_device_config_init(type);
    cfg.sampleRate = kEngineRate;
    cfg.periodSizeInMilliseconds = 10;
    cfg.performanceProfile = ma_performance_profile_low_latency;
    cfg.dataCallback = data;
    cfg.notificationCallback = notification;
    cfg.pUserData = e;
    cfg.playback.format = ma_format_f32;
    cfg.playback.channels = 2;
    return cfg;
}

double TickClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int SelectedIndex(const Engine *e, DeviceListId list) { return e->choice.selected[(int)list]; }

std::string DeviceDisplayText(const Engine *e, DeviceListId list, int index) {
    const ma_device_info *infos = list == DeviceListId::Input ? e->captureDevices : e->playbackDevices;
    const uint32_t count = list == DeviceListId::Input ? e->captureCount : e->playbackCount;
    if (!infos || index < 0 || (uint32_t)index >= count) return std::string();
    return KeepUtf16Units(infos[index].name, kDeviceTextUnits);
}

std::string SelectedDeviceText(const Engine *e, DeviceListId list) {
    return DeviceDisplayText(e, list, SelectedIndex(e, list));
}

EngineReport StartEngine(Engine *e, const VoiceParams &params, ParamHandover *handover) {
    // A restart is a full stop followed by a full start.
    StopMonitor(e);
    CloseStream(e);
    EngineReport report;
    auto fail = [&](EngineEventKind kind, ma_result r) {
        AddEvent(&report, kind, (int32_t)r);
        return report;
    };

    const int in = SelectedIndex(e, DeviceListId::Input);
    const int out = SelectedIndex(e, DeviceListId::Output);
    if (!e->contextOk || !e->audio || in < 0 || (uint32_t)in >= e->captureCount || out < 0 ||
        (uint32_t)out >= e->playbackCount)
        return fail(EngineEventKind::PickDevices, MA_SUCCESS);
    e->inName = DeviceDisplayText(e, DeviceListId::Input, in);
    e->outName = DeviceDisplayText(e, DeviceListId::Output, out);

    e->duplex = LoopedDuplex(&e->context);
    if (!e->duplex && !e->cableRingOk) return fail(EngineEventKind::OpenFailed, MA_OUT_OF_MEMORY);
    // Nothing the devices report before they have started is a loss.
    e->stopExpected.store(1, std::memory_order_release);
    ma_device_config cfg = EngineDeviceConfig(e, e->duplex ? ma_device_type_duplex : ma_device_type_capture,
                                              CaptureCallback, StreamNotification);
    cfg.capture.pDeviceID = &e->captureDevices[in].id;
    cfg.capture.format = ma_format_f32;
    cfg.capture.channels = 1;
    cfg.capture.shareMode = ma_share_mode_shared;
    if (e->duplex) cfg.playback.pDeviceID = &e->playbackDevices[out].id;
    // Each callback takes what the backend has: gathering whole periods
    // first would hold frames back for up to one more period.
    cfg.noFixedSizedCallback = MA_TRUE;
    ma_result r = ma_device_init(&e->context, &cfg, &e->captureDevice);
    if (r != MA_SUCCESS) return fail(EngineEventKind::OpenFailed, r);
    if (!e->duplex) {
        cfg = EngineDeviceConfig(e, ma_device_type_playback, CableCallback, StreamNotification);
        cfg.playback.pDeviceID = &e->playbackDevices[out].id;
        cfg.noFixedSizedCallback = MA_TRUE;
        r = ma_device_init(&e->context, &cfg, &e->cableDevice);
        if (r != MA_SUCCESS) {
            ma_device_uninit(&e->captureDevice);
            return fail(EngineEventKind::OpenFailed, r);
        }
    }

    // No callback runs until the devices start: the chain and the ring are ours.
    AudioContext *a = e->audio;
    a->flags = &e->flags;
    a->meters = &e->meters;
    e->flags.handover = handover;
    // The stream plays from its own copy of the pads, which a hand-over
    // replaces while it runs; none is pending now.
    a->padCount = e->sounds ? std::max(0, std::min(e->sounds->padCount, kMaxPads)) : 0;
    for (int k = 0; k < kMaxPads; k++) a->padTable[k] = k < a->padCount ? e->sounds->padSounds[k] : PadSound();
    a->pads = a->padTable;
    e->flags.padHandover.taken.store(e->flags.padHandover.asked.load(std::memory_order_relaxed),
                                     std::memory_order_relaxed);
    // A hand-over left pending from before the start must not bring back an
    // older setting: the slots take the setting the chain starts with and
    // the flag is cleared, so the first block does not redo the coefficients.
    if (handover) InitHandover(handover, params);
    PrepareChainRun(a, (double)e->captureDevice.sampleRate, params);  // also silences every pad
    // Sound left from an earlier run must not play first.
    ma_pcm_rb_reset(&e->cableRing);
    ResetRingReader(&e->cableReader, kCableRule);

    e->deviceLost.store(0, std::memory_order_release);
    e->stopExpected.store(0, std::memory_order_release);
    // The reader first: it plays silence until the chain's first periods are in.
    r = e->duplex ? MA_SUCCESS : ma_device_start(&e->cableDevice);
    if (r == MA_SUCCESS) r = ma_device_start(&e->captureDevice);
    if (r != MA_SUCCESS) {
        e->stopExpected.store(1, std::memory_order_release);
        CloseDevice(&e->captureDevice);
        if (!e->duplex) CloseDevice(&e->cableDevice);
        e->deviceLost.store(0, std::memory_order_release);
        return fail(EngineEventKind::StartFailed, r);
    }

    ResetStallWatch(&e->captureWatch, e->meters.frames_done.load(std::memory_order_relaxed));
    ResetStallWatch(&e->cableWatch, e->cable_frames.load(std::memory_order_relaxed));
    SetEngineRunning(e, true);
    e->watch.awaitStream = false;
    report.ok = true;
    report.events.push_back(
        EngineEvent{EngineEventKind::Started, (int32_t)e->captureDevice.sampleRate, e->inName, e->outName, std::string()});
    const EngineReport monitor = StartMonitor(e);
    AddEvents(&report, monitor);
    return report;
}

void StopEngine(Engine *e) {
    StopMonitor(e);
    CloseStream(e);
}

// Closes a stream that the device watch will start again by itself: what it
// noted missing while awaited starts over.
static void CloseForReturn(Engine *e) {
    StopEngine(e);
    for (bool &m : e->missingWhileAwaited) m = false;
}

EngineReport EngineTick(Engine *e) {
    EngineReport report;
    report.ok = true;
    // While the system goes to sleep the sound server may stand still or
    // drop its streams: the stream is left as it is, and the resume looks
    // at it and starts it again at once if it died.
    if (e->engineRunning && !Asleep(e->watch, TickClockSeconds()) && StreamGone(e)) {
        CloseForReturn(e);
        AddEvent(&report, EngineEventKind::DeviceLost);
        // The user asked for it to run: it comes back with its devices.
        e->watch.awaitStream = true;
        e->watch.lossUnseen = true;
    }
    const EngineReport monitor = MonitorTick(e);
    for (const EngineEvent &ev : monitor.events)
        if (ev.kind == EngineEventKind::MonitorLost && e->choice.monitorOn) e->watch.awaitMonitor = true;
    AddEvents(&report, monitor);
    AddEvents(&report, RecorderTick(e));
    return report;
}

static bool Present(const Engine *e, DeviceListId list) {
    const int i = SelectedIndex(e, list);
    const uint32_t count = list == DeviceListId::Input ? e->captureCount : e->playbackCount;
    return i >= 0 && (uint32_t)i < count;
}

EngineReport DeviceWatchTick(Engine *e, const VoiceParams &params, ParamHandover *handover, bool listsShown,
                             double now) {
    EngineReport report;
    report.ok = true;
    DeviceWatch &w = e->watch;
    if (Asleep(w, now)) return report;
    if (w.lossUnseen) NoteStreamLost(&w, now);
    if (e->engineRunning && StalledSinceResume(&w, now, e->meters.frames_done.load(std::memory_order_relaxed))) {
        // It died with the sleep: started again below, as a returned device.
        CloseForReturn(e);
        NoteRestartNow(&w);
    }
    if (RescanDue(w, now, listsShown)) {
        NoteScan(&w, now);
        if (RefreshDevices(e)) AddEvent(&report, EngineEventKind::DevicesChanged);
        if (w.awaitStream) {
            if (!Present(e, DeviceListId::Input)) e->missingWhileAwaited[(int)DeviceListId::Input] = true;
            if (!Present(e, DeviceListId::Output)) e->missingWhileAwaited[(int)DeviceListId::Output] = true;
        }
    }
    // Never on the stand-in of a missing cable: the voice would go out of
    // the speakers.
    const bool streamDevices =
        Present(e, DeviceListId::Input) && Present(e, DeviceListId::Output) && !e->choice.cableAwaited;
    if (!e->engineRunning && StreamReturnDue(w, now, streamDevices)) {
        w.lastStreamTry = now;
        EngineReport r = StartEngine(e, params, handover);
        if (r.ok) {
            w.awaitStream = false;
            std::string back;
            for (int l = 0; l < 2; l++) {
                if (!e->missingWhileAwaited[l]) continue;
                if (!back.empty()) back += ", ";
                back += l == (int)DeviceListId::Input ? e->inName : e->outName;
            }
            // Lost without leaving the lists (a driver that stopped): the
            // output is what the voice came back on.
            if (back.empty()) back = e->outName;
            for (EngineEvent &ev : r.events) {
                if (ev.kind != EngineEventKind::Started) continue;
                ev.kind = EngineEventKind::DeviceBack;
                ev.deviceName = back;
            }
            if (e->monitorRunning) w.awaitMonitor = false;
            AddEvents(&report, r);
        }
    }
    // Not back at once: the loss shows, and the stream stays awaited.
    if (w.lossIfNotBack) {
        w.lossIfNotBack = false;
        if (!e->engineRunning) AddEvent(&report, EngineEventKind::DeviceLost);
    }
    const bool headset = Present(e, DeviceListId::Monitor);
    if (!e->monitorRunning && MonitorReturnDue(w, now, e->engineRunning, headset)) {
        w.lastMonitorTry = now;
        if (!e->choice.monitorOn) {
            w.awaitMonitor = false;
        } else if (StartMonitor(e).ok) {
            w.awaitMonitor = false;
            EngineEvent ev{EngineEventKind::MonitorBack, 0, std::string(), std::string(),
                           SelectedDeviceText(e, DeviceListId::Monitor)};
            report.events.push_back(ev);
        }
    }
    return report;
}

EngineReport ResumeEngine(Engine *e, const VoiceParams &params, ParamHandover *handover) {
    ForgetAwaited(&e->watch);
    for (bool &m : e->missingWhileAwaited) m = false;
    if (e->choice.cableAwaited) {
        // Never the stand-in: the voice would go out of the speakers.
        e->watch.awaitStream = true;
        e->missingWhileAwaited[(int)DeviceListId::Output] = true;
        EngineReport none;
        none.ok = false;
        return none;
    }
    EngineReport r = StartEngine(e, params, handover);
    if (!r.ok) e->watch.awaitStream = true;
    return r;
}

void EngineResumed(Engine *e, double now) {
    const uint64_t frames = e->meters.frames_done.load(std::memory_order_relaxed);
    const bool running = e->engineRunning;
    const bool gone = running && (e->deviceLost.exchange(0, std::memory_order_acq_rel) != 0 ||
                                  ma_device_get_state(&e->captureDevice) != ma_device_state_started ||
                                  (!e->duplex && ma_device_get_state(&e->cableDevice) != ma_device_state_started));
    const ResumeStep step = StepOnResume(e->watch, running, gone);
    NoteResume(&e->watch, now, step, frames);
    if (running) {
        ResetStallWatch(&e->captureWatch, frames);
        ResetStallWatch(&e->cableWatch, e->cable_frames.load(std::memory_order_relaxed));
    }
    if (step == ResumeStep::RestartNow) CloseForReturn(e);
}

void StopEngineByUser(Engine *e) {
    ForgetAwaited(&e->watch);
    StopEngine(e);
}

EngineReport HandOverPads(Engine *e, const PadSound *pads, int count) {
    EngineReport report;
    report.ok = true;
    if (!e->engineRunning || !e->audio) return report;
    PadHandover *h = &e->flags.padHandover;
    const int n = std::max(0, std::min(count, kMaxPads));
    for (int k = 0; k < kMaxPads; k++) h->pads[k] = k < n ? pads[k] : PadSound();
    h->count = n;
    uint32_t ask = h->asked.load(std::memory_order_relaxed) + 1;
    if (ask == 0) ask = 1;  // 0 never stands for a hand-over
    h->asked.store(ask, std::memory_order_release);
    // A block lasts about 10 ms; a second without one is a dead stream.
    const double deadline = TickClockSeconds() + 1.0;
    while (h->taken.load(std::memory_order_acquire) != ask) {
        if (TickClockSeconds() > deadline) {
            StopEngine(e);  // waits for the last callback: nothing reads the old pads after it
            AddEvent(&report, EngineEventKind::DeviceLost);
            e->watch.awaitStream = true;
            e->watch.lossUnseen = true;
            report.ok = false;
            return report;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return report;
}
