// Offline rendering: a mono signal through the chain exactly as the engine
// would run it live, block by block, with no device. A render can be fed
// piece by piece, so a file of any length streams through in constant
// memory.
#pragma once

#include <cstdint>

#include "params/params.h"

constexpr int kRenderRate = 48000;
constexpr int kRenderMaxBlock = 4096;

struct RenderPeaks {
    float in_peak = 0;   // loudest input sample (non-finite samples count as 0)
    float out_peak = 0;  // loudest output sample
};

struct AudioContext;
struct EngineMeters;

// One render in progress: the chain's state for a run at 48000 Hz. Owned
// by the functions below; a zeroed record is a finished render.
struct VoiceRender {
    AudioContext *ctx = nullptr;
    EngineMeters *meters = nullptr;
    int blockFrames = 0;
};

// Resets a chain for 48000 Hz with the given setting (mute and beep off, no
// pad playing). False on a bad block size (1..kRenderMaxBlock) or when
// memory runs out; nothing is then left to end.
bool BeginVoiceRender(VoiceRender *r, const VoiceParams &params, int blockFrames);
// Runs the next `frames` samples of `in` through ProcessAudio in blocks of
// blockFrames and writes them to `out` (which may be `in`). The engine's
// block boundaries are kept when every call but the last passes a whole
// number of blocks.
void RenderFrames(VoiceRender *r, const float *in, int64_t frames, float *out);
// Frees the chain and reports the loudest input and output samples of the
// whole render.
void EndVoiceRender(VoiceRender *r, RenderPeaks *peaks);

// The whole of `in` in one call: Begin, RenderFrames, End. False on a bad
// block size or when memory runs out.
bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks);
