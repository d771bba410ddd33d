#include "engine/latency.h"

#include "engine/engine.h"

static int FramesToMs(uint64_t frames, uint32_t rate) { return (int)((frames * 1000 + rate / 2) / rate); }

int CableLatencyMs(const LatencyParts &p) {
    if (!p.rate) return -1;
    return FramesToMs((uint64_t)p.capturePeriod + p.cableWaiting + (uint64_t)p.playbackPeriod * p.playbackPeriods,
                      p.rate);
}

int HeadsetLatencyMs(const LatencyParts &p) {
    if (!p.rate || !p.monitor) return -1;
    return FramesToMs((uint64_t)p.capturePeriod + p.monitorWaiting + (uint64_t)p.monitorPeriod * p.monitorPeriods,
                      p.rate);
}

// The periods of a playback device that hold sound on its way out. The
// library asks PulseAudio for a target of one period in the server's queue
// (the rest of its maximum is room for a late write), and the server keeps
// to it; WASAPI's loop refills the whole buffer whenever a period is free.
static uint32_t PeriodsQueued(const ma_device *d) {
    if (d->pContext && d->pContext->backend == ma_backend_pulseaudio) return 1;
    return d->playback.internalPeriods;
}

LatencyParts ReadLatencyParts(Engine *e) {
    LatencyParts p;
    if (!e->engineRunning) return p;
    const ma_device *out = e->duplex ? &e->captureDevice : &e->cableDevice;
    p.rate = e->captureDevice.sampleRate;
    p.capturePeriod = e->captureDevice.capture.internalPeriodSizeInFrames;
    p.capturePeriods = e->captureDevice.capture.internalPeriods;
    // A looped duplex device holds nothing between its two sides.
    p.cableWaiting = !e->duplex && e->cableRingOk ? ma_pcm_rb_available_read(&e->cableRing) : 0;
    p.playbackPeriod = out->playback.internalPeriodSizeInFrames;
    p.playbackPeriods = PeriodsQueued(out);
    if (e->monitorRunning) {
        p.monitor = true;
        p.monitorWaiting = e->monitorRingOk ? ma_pcm_rb_available_read(&e->monitorRing) : 0;
        p.monitorPeriod = e->monitorDevice.playback.internalPeriodSizeInFrames;
        p.monitorPeriods = PeriodsQueued(&e->monitorDevice);
    }
    return p;
}
