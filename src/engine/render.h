// Offline rendering: a mono signal through the chain exactly as the engine
// would run it live, block by block, with no device. A render can be fed
// piece by piece, so a file of any length streams through in constant
// memory. The noise suppressor's delay is taken out: a render with it on
// lines up sample for sample with one without it.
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
    int32_t delay = 0;         // the noise suppressor's delay, samples
    int32_t skip = 0;          // leading output samples still to drop
    // With a delay, the chain only ever sees whole blocks (the suppressor's
    // delay is fixed for one block size): input waits in `pending` until a
    // block is full, and the last one is completed with silence.
    float *pending = nullptr;
    int32_t pendingCount = 0;
    float *scratch = nullptr;  // one block of output before the drop
};

// Resets a chain for 48000 Hz with the given setting (mute and beep off, no
// pad playing). False on a bad block size (1..kRenderMaxBlock) or when
// memory runs out; nothing is then left to end.
bool BeginVoiceRender(VoiceRender *r, const VoiceParams &params, int blockFrames);
// Runs the next `frames` samples of `in` through ProcessAudio in blocks of
// blockFrames and writes the output to `out` (which may be `in`). Returns
// the number of samples written: `frames`, less the first `delay` samples
// of the render, which are dropped, and less the input of a block not yet
// full (FinishVoiceRender gives them back at the end). The engine's block
// boundaries are kept when every call but the last passes a whole number
// of blocks.
int64_t RenderFrames(VoiceRender *r, const float *in, int64_t frames, float *out);
// After the last input: completes the waiting block with silence and runs
// silence through the chain until every sample held back is out, written
// to `out` (room for kRenderMaxTail samples), so that the output is as long
// as the input. Returns that number.
int64_t FinishVoiceRender(VoiceRender *r, float *out);
constexpr int kRenderMaxTail = kRenderMaxBlock + 2 * 480;
// Frees the chain and reports the loudest input and output samples of the
// whole render.
void EndVoiceRender(VoiceRender *r, RenderPeaks *peaks);

// The whole of `in` in one call: Begin, RenderFrames, End. False on a bad
// block size or when memory runs out.
bool RenderVoice(const float *in, int64_t frames, const VoiceParams &params, int blockFrames, float *out,
                 RenderPeaks *peaks);
