#include "engine/latency.h"

#include "engine/engine.h"

static int FramesToMs(uint64_t frames, uint32_t rate) { return (int)((frames * 1000 + rate / 2) / rate); }

// Up to the moment the callback writes its block: the capture period it
// waited for and what the library's duplex ring held before it.
static uint64_t CaptureSide(const LatencyParts &p) { return (uint64_t)p.capturePeriod + p.duplexWaiting; }

int CableLatencyMs(const LatencyParts &p) {
    if (!p.rate) return -1;
    return FramesToMs(CaptureSide(p) + (uint64_t)p.playbackPeriod * p.playbackPeriods, p.rate);
}

int HeadsetLatencyMs(const LatencyParts &p) {
    if (!p.rate || !p.monitor) return -1;
    return FramesToMs(CaptureSide(p) + p.monitorWaiting + (uint64_t)p.monitorPeriod * p.monitorPeriods, p.rate);
}

LatencyParts ReadLatencyParts(Engine *e) {
    LatencyParts p;
    if (!e->engineRunning) return p;
    ma_device *d = &e->device;
    p.rate = d->sampleRate;
    p.capturePeriod = d->capture.internalPeriodSizeInFrames;
    p.capturePeriods = d->capture.internalPeriods;
    // Only the backends that run capture and playback apart fill it.
    p.duplexWaiting = d->duplexRB.rb.rb.pBuffer ? ma_pcm_rb_available_read(&d->duplexRB.rb) : 0;
    p.playbackPeriod = d->playback.internalPeriodSizeInFrames;
    p.playbackPeriods = d->playback.internalPeriods;
    if (e->monitorRunning) {
        p.monitor = true;
        p.monitorWaiting = e->monitorRingOk ? ma_pcm_rb_available_read(&e->monitorRing) : 0;
        p.monitorPeriod = e->monitorDevice.playback.internalPeriodSizeInFrames;
        p.monitorPeriods = e->monitorDevice.playback.internalPeriods;
    }
    return p;
}
