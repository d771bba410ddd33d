// The per-block frame of the voice chain. ProcessAudio takes one block of
// input frames and produces the same number of output frames: the voice
// chain, the fun effect, the censor beep, the sound pads, the limiter, the
// monitor and recorder taps and the meters. The microphone device's callback
// only wraps it; the renderer and the benchmark call it directly.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain.h"
#include "dsp/noise_suppress.h"
#include "effects/fx_state.h"
#include "miniaudio.h"
#include "params/params.h"
#include "soundboard/pad_sound.h"

static_assert(kMaxPads == 24, "pad_pos initialiser lists 24 entries");

// A new set of pads handed to the running audio thread (a sound pack loaded
// beside the one that plays). The interface thread fills `pads` and `count`
// and then raises `asked` (release); the audio thread takes them at the
// start of a block, fades the pads that were playing out over that block,
// plays the new ones from the next, and stores the number it took in
// `taken` (release): from then on it never reads the old pads again, and
// their memory may be freed. One hand-over at a time: the interface waits
// for `taken` before it fills `pads` again.
struct PadHandover {
    PadSound pads[kMaxPads];
    int32_t count = 0;
    std::atomic<uint32_t> asked{0};
    std::atomic<uint32_t> taken{0};
};

// Requests from the interface thread, taken by the audio thread once per
// block. Every field is one 32-bit word changed with a single atomic
// operation; nothing waits for the audio thread.
struct EngineFlags {
    // Voice setting hand-over; its paramsChanged flag is taken once per
    // block. nullptr: the setting never changes while running.
    ParamHandover *handover = nullptr;
    std::atomic<uint32_t> padTriggerMask{0};  // bit k: start pad k from its first frame
    std::atomic<int32_t> stopAllPads{0};
    std::atomic<int32_t> micMuted{0};
    std::atomic<int32_t> beepHeld{0};
    std::atomic<int32_t> monitorFeed{0};      // write the output into the monitor ring
    PadHandover padHandover;
};

// Published after every block. Relaxed atomics: the reader may see a mix of
// two blocks, which a meter display does not mind.
struct EngineMeters {
    std::atomic<float> in_peak{0};
    std::atomic<float> out_peak{0};
    std::atomic<float> in_peak_max{0};   // never cleared: loudest sample of the run
    std::atomic<float> out_peak_max{0};
    std::atomic<float> agc_gain_db{0};
    std::atomic<float> comp_lo_db{0};
    std::atomic<float> comp_mid_db{0};
    std::atomic<float> comp_hi_db{0};
    std::atomic<float> deesser_db{0};
    std::atomic<float> limiter_db{0};
    std::atomic<float> gate_db{0};
    std::atomic<uint64_t> frames_done{0};
};

// The mic test recorder's two buffers and position, owned by the engine.
// The interface thread arms a recording by storing rec_len and then
// exchanging rec_pos to 0; the audio thread records while
// 0 <= rec_pos < rec_len.
struct RecorderTap {
    float *rec_raw = nullptr;        // first input channel as delivered
    float *rec_processed = nullptr;  // the final output sample
    std::atomic<int32_t> rec_len{0};
    std::atomic<int32_t> rec_pos{-1};
};

constexpr uint32_t kMonitorBlockFrames = 4096;

// Everything the audio thread owns, plus pointers to what it shares. Large
// (the effect state grows with its delay lines): allocate it on the heap.
struct AudioContext {
    EngineFlags *flags = nullptr;    // nullptr: no requests (offline rendering)
    EngineMeters *meters = nullptr;  // nullptr: nothing published

    VoiceParams chainParams = DefaultVoiceParams();
    ChainState chain;
    FxState fx;
    NoiseSuppressor ns;

    // Live for the whole program, not reset by an engine start.
    double mute_gain = 1.0;
    double beep_gain = 0.0;
    double beep_phase = 0.0;

    int32_t pad_pos[kMaxPads] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 = silent
    const PadSound *pads = nullptr;
    int padCount = 0;
    // The audio thread's own copy of the pads a hand-over brought (pads
    // then points here).
    PadSound padTable[kMaxPads];

    ma_pcm_rb *monitorRing = nullptr;  // nullptr: no monitor ring
    RecorderTap *recorder = nullptr;   // nullptr: no recorder

    float monitor_block[kMonitorBlockFrames];
    // The current span: the voice between blocks, the blocks' working
    // arrays, the raw input.
    double span_voice[kSpanFrames];
    double span_beep[kSpanFrames];  // the beep's fade, sample by sample
    SpanScratch scratch;
    float span_raw[kSpanFrames];
    // The voice of a region after the input stage and the noise
    // suppressor, while the suppressor runs.
    double ns_region[kNsRegionFrames];
};

// Prepares a run at the given rate with the given setting: clears the chain
// and the effect state, computes every coefficient, silences every pad,
// starts a fresh noise-suppression network (allocates: not for the audio
// thread). The mute and beep gains carry on from the previous run.
// hostBlock: the block size the run will mostly use; the noise suppressor
// needs no delay beyond its frame when it is a multiple of 480.
void PrepareChainRun(AudioContext *ctx, double rate, const VoiceParams &params, int hostBlock = kNoiseNetFrame);

// Samples by which the noise suppressor delays the voice in this run (0
// while it does not run).
int32_t NoiseSuppressorDelay(const AudioContext *ctx);

// One block. input: frameCount interleaved frames of inChannels floats, or
// nullptr (the chain then runs on zeros); only its first channel is used.
// output: frameCount interleaved frames of outChannels floats, each channel
// the same sample. Never allocates, locks or waits.
void ProcessAudio(AudioContext *ctx, float *output, const float *input, uint32_t frameCount, int inChannels,
                  int outChannels);
