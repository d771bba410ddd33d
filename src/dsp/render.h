// Offline rendering: a whole mono signal through the chain exactly as the
// engine would run it live, block by block, with no device.
#pragma once

#include <cstdint>

#include "params/params.h"

constexpr int kRenderRate = 48000;
constexpr int kRenderMaxBlock = 4096;

struct RenderPeaks {
    float in_peak = 0;   // loudest input sample (non-finite samples count as 0)
    float out_peak = 0;  // loudest output sample
};

// Resets a chain for 48000 Hz with the given setting (mute and beep off, no
// pad playing) and runs `frames` samples of `in` through ProcessAudio in
// blocks of blockFrames (1..kRenderMaxBlock) with two output channels, as
// the engine opens the device; `out` receives channel 0. False on a bad
// block size or when memory runs out.
bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks);
