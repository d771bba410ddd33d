#include "engine/render.h"

#include <algorithm>
#include <cstdint>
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
    // The blocks of the render decide how long the noise suppressor's
    // output waits; the render then knows its delay exactly.
    PrepareChainRun(ctx, kRenderRate, params, blockFrames);
    r->ctx = ctx;
    r->meters = meters;
    r->blockFrames = blockFrames;
    r->delay = r->skip = NoiseSuppressorDelay(ctx);
    if (r->delay > 0) {
        r->scratch = new (std::nothrow) float[kRenderMaxBlock];
        r->pending = new (std::nothrow) float[kRenderMaxBlock];
        if (!r->scratch || !r->pending || r->delay > kRenderMaxTail - kRenderMaxBlock) {
            EndVoiceRender(r, nullptr);
            return false;
        }
    }
    return true;
}

// The full pending block through the chain; its output, less what is still
// to drop, goes to out + *written, at most `room` samples.
static void RunPendingBlock(VoiceRender *r, float *out, int64_t *written, int64_t room) {
    const uint32_t n = (uint32_t)r->blockFrames;
    ProcessAudio(r->ctx, r->scratch, r->pending, n, 1, 1);
    r->pendingCount = 0;
    uint32_t drop = (uint32_t)std::min<int64_t>(r->skip, n);
    r->skip -= (int32_t)drop;
    uint32_t keep = (uint32_t)std::min<int64_t>(n - drop, room);
    std::copy(r->scratch + drop, r->scratch + drop + keep, out + *written);
    *written += keep;
}

int64_t RenderFrames(VoiceRender *r, const float *in, int64_t frames, float *out) {
    if (!r->ctx) return 0;
    // One output channel: the device's channels all carry the same sample,
    // and channel 0 is what the render keeps.
    uint32_t savedMode = EnableFlushToZero();
    int64_t written = 0;
    if (r->delay == 0) {
        for (int64_t done = 0; done < frames;) {
            uint32_t n = (uint32_t)std::min<int64_t>(r->blockFrames, frames - done);
            ProcessAudio(r->ctx, out + done, in + done, n, 1, 1);
            done += n;
        }
        written = frames;
    } else {
        // The output runs behind the input, so writing it never reaches
        // input (which `out` may share) that is still to be read.
        for (int64_t done = 0; done < frames;) {
            int32_t n = (int32_t)std::min<int64_t>(r->blockFrames - r->pendingCount, frames - done);
            std::copy(in + done, in + done + n, r->pending + r->pendingCount);
            r->pendingCount += n;
            done += n;
            if (r->pendingCount == r->blockFrames) RunPendingBlock(r, out, &written, INT64_MAX);
        }
    }
    RestoreFloatMode(savedMode);
    return written;
}

int64_t FinishVoiceRender(VoiceRender *r, float *out) {
    if (!r->ctx || r->delay == 0) return 0;
    // Held back: the dropped samples and the waiting input.
    const int64_t owed = (int64_t)(r->delay - r->skip) + r->pendingCount;
    int64_t written = 0;
    uint32_t savedMode = EnableFlushToZero();
    while (written < owed) {
        std::fill(r->pending + r->pendingCount, r->pending + r->blockFrames, 0.0f);
        RunPendingBlock(r, out, &written, owed - written);
    }
    RestoreFloatMode(savedMode);
    return written;
}

void EndVoiceRender(VoiceRender *r, RenderPeaks *peaks) {
    if (peaks && r->meters) {
        peaks->in_peak = r->meters->in_peak_max.load();
        peaks->out_peak = r->meters->out_peak_max.load();
    }
    delete r->ctx;
    delete r->meters;
    delete[] r->scratch;
    delete[] r->pending;
    *r = VoiceRender{};
}

bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks) {
    if (frames < 0) return false;
    VoiceRender r;
    if (!BeginVoiceRender(&r, params, blockFrames)) return false;
    int64_t written = RenderFrames(&r, in, frames, out);
    FinishVoiceRender(&r, out + written);
    EndVoiceRender(&r, peaks);
    return true;
}
