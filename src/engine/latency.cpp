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

LatencyParts ReadLatencyParts(Engine *e) {
    LatencyParts p;
    if (!e->engineRunning) return p;
    p.rate = e->captureDevice.sampleRate;
    p.capturePeriod = e->captureDevice.capture.internalPeriodSizeInFrames;
    p.capturePeriods = e->captureDevice.capture.internalPeriods;
    p.cableWaiting = e->cableRingOk ? ma_pcm_rb_available_read(&e->cableRing) : 0;
    p.playbackPeriod = e->cableDevice.playback.internalPeriodSizeInFrames;
    p.playbackPeriods = e->cableDevice.playback.internalPeriods;
    if (e->monitorRunning) {
        p.monitor = true;
        p.monitorWaiting = e->monitorRingOk ? ma_pcm_rb_available_read(&e->monitorRing) : 0;
        p.monitorPeriod = e->monitorDevice.playback.internalPeriodSizeInFrames;
        p.monitorPeriods = e->monitorDevice.playback.internalPeriods;
    }
    return p;
}
