/*
 * Runs a mono signal offline by feeding ProcessAudio one block at a time on a fresh context with
 * its own meters, keeping only output channel 0. The chain is prepared once before the loop,
 * flush-to-zero is switched on only around the loop, and the peaks are read from the meters once
 * all blocks are done.
 */
#include "dsp/render.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "dsp/denormals.h"
#include "dsp/process_audio.h"

bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks) {
    if (blockFrames < 1 || blockFrames > kRenderMaxBlock || frames < 0) return false;
    std::unique_ptr<AudioContext> ctx(new (std::nothrow) AudioContext());
    std::unique_ptr<EngineMeters> meters(new (std::nothrow) EngineMeters());
    if (!ctx || !meters) return false;
    const int outChannels = 2;
    std::vector<float> block((size_t)blockFrames * outChannels);

    ctx->meters = meters.get();
    PrepareChainRun(ctx.get(), kRenderRate, params);

    uint32_t savedMode = EnableFlushToZero();
    for (int64_t done = 0; done < frames;) {
        // The last block is shorter when frames is not a multiple of blockFrames: 1000 frames in
        // blocks of 480 run as 480, 480 and 40.
        uint32_t n = (uint32_t)std::min<int64_t>(blockFrames, frames - done);
        ProcessAudio(ctx.get(), block.data(), in + done, n, 1, outChannels);
        // The block is interleaved, two samples per frame, so frame j of channel 0 sits at j * 2.
        for (uint32_t j = 0; j < n; j++) out[done + j] = block[(size_t)j * outChannels];
        done += n;
    }
    RestoreFloatMode(savedMode);

    if (peaks) {
        peaks->in_peak = meters->in_peak_max.load();
        peaks->out_peak = meters->out_peak_max.load();
    }
    return true;
}
