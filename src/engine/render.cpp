#include "engine/render.h"

#include <algorithm>
#include <new>

#include "dsp/denormals.h"
#include "engine/process_audio.h"

bool BeginVoiceRender(VoiceRender *r, const VoiceParams &params, int blockFrames) {
    *r = VoiceRender{};
    if (blockFrames < 1 || blockFrames > kRenderMaxBlock) return false;
    AudioContext *ctx = new (std::nothrow) AudioContext();
    EngineMeters *meters = new (std::nothrow) EngineMeters();
    if (!ctx || !meters) {
        delete ctx;
        delete meters;
        return false;
    }
    ctx->meters = meters;
    PrepareChainRun(ctx, kRenderRate, params);
    r->ctx = ctx;
    r->meters = meters;
    r->blockFrames = blockFrames;
    return true;
}

void RenderFrames(VoiceRender *r, const float *in, int64_t frames, float *out) {
    if (!r->ctx) return;
    // One output channel: the device's channels all carry the same sample,
    // and channel 0 is what the render keeps.
    uint32_t savedMode = EnableFlushToZero();
    for (int64_t done = 0; done < frames;) {
        uint32_t n = (uint32_t)std::min<int64_t>(r->blockFrames, frames - done);
        ProcessAudio(r->ctx, out + done, in + done, n, 1, 1);
        done += n;
    }
    RestoreFloatMode(savedMode);
}

void EndVoiceRender(VoiceRender *r, RenderPeaks *peaks) {
    if (peaks && r->meters) {
        peaks->in_peak = r->meters->in_peak_max.load();
        peaks->out_peak = r->meters->out_peak_max.load();
    }
    delete r->ctx;
    delete r->meters;
    *r = VoiceRender{};
}

bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks) {
    if (frames < 0) return false;
    VoiceRender r;
    if (!BeginVoiceRender(&r, params, blockFrames)) return false;
    RenderFrames(&r, in, frames, out);
    EndVoiceRender(&r, peaks);
    return true;
}
