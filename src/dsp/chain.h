// The voice chain's state: every coefficient and memory of the blocks from
// the input gain to the limiter, in one plain record that only the audio
// thread touches while an engine runs. ResetChainState clears it for a run;
// UpdateCoefficients derives every coefficient from the voice setting.
#pragma once

#include <cstdint>

#include "dsp/biquad.h"
#include "params/params.h"

// One compressor: its settings, its detector and its last reduction.
struct CompBand {
    double thr = 0;    // threshold, dB
    double ratio = 1;
    double knee = 0;   // dB
    double att = 0;    // envelope poles
    double rel = 0;
    double env = 0;    // linear envelope
    double gr = 0;     // last gain reduction, dB (>= 0)
    // Derived with the settings: 1 - 1/ratio, and the envelope below which
    // the reduction is exactly zero (infinite when the ratio is 1).
    double slope = 0;
    double env_knee = 0;
};

constexpr int kMaxLookahead = 1024;

// The chain runs block after block over spans of at most this many samples.
constexpr int kSpanFrames = 128;

// Working arrays for one span: the blocks keep per-sample intermediate
// values here between their passes.
struct SpanScratch {
    double a[kSpanFrames], b[kSpanFrames], c[kSpanFrames], d[kSpanFrames], e[kSpanFrames];
    double f[kSpanFrames], g[kSpanFrames], h[kSpanFrames], i[kSpanFrames];
};

// The switch tests of the chain, taken once per coefficient update so that
// the per-sample loop tests plain booleans.
struct ChainSwitches {
    bool agc = false;         // agc_on
    bool rotator = false;     // am_on and rot_on
    bool tube = false;        // ax_on and tube_amt > 0.5
    bool easy_rider = false;  // er_on
    bool multiband = false;
    bool dynamic_eq = false;  // am_on (inside the three-band path)
    bool eq = false;          // eq_on
    int eq_bands[5] = {};     // the bands whose |gain| > 0.05 dB, in order
    int eq_band_count = 0;
    bool deesser = false;     // de_on
    bool big_bottom = false;  // ax_on and bb_amt > 0.5
    bool exciter = false;     // ax_on and ax_amt > 0.5
    bool clipper = false;     // am_on and clip_db > 0.05
};

struct ChainState {
    double rate = 48000;

    // --- constants of the rate (ResetChainState) ---
    double deess_att = 0, deess_rel = 0;   // side-chain poles, 1 ms / 60 ms
    double exc_pole = 0;                   // exciter power, 8 ms
    double agc_pole = 0, sil_pole = 0;     // level detectors, 0.4 s / 0.03 s
    double gate_open = 0, gate_close = 0;  // gate steps, 5 ms / 120 ms
    int32_t lookahead = 0;                 // limiter delay, samples
    int32_t sil_hold_len = 0;              // gate hold, samples (250 ms)

    // --- derived from the voice setting (UpdateCoefficients) ---
    ChainSwitches sw;
    // Settings the blocks read per sample, copied out of the voice setting.
    double agc_max_db = 0, target_db = 0, er_thr_db = 0, de_thr = 0, de_range = 0, deq_lo_db = 0, deq_hi_db = 0;
    double in_gain = 1, bass_gain = 1, mid_gain = 1, presence_gain = 1;
    double ceiling = 1, out_gain = 1, floor_gain = 1, makeup_gain = 1;
    double agc_step = 0;
    double sil_power_thr = 0;     // mean square at silence_db
    double deess_env_thr = 0;     // side-chain envelope at de_thr
    double exc_mix = 0;
    double bb_step = 0, bb_drive = 1, bb_mix = 0;
    double clip_drive = 1, clip_trim = 1;
    double tube_drive = 1, tube_bias = 0, tube_norm = 1, tube_tanh_bias = 0;
    double er_fast_att = 0, er_fast_rel = 0, er_slow_att = 0, er_slow_rel = 0;
    double er_env_knee = 0;       // EasyRider envelope at thr_db - 3 dB
    double lim_release = 0;

    // --- filter sections ---
    Biquad hpf[2];
    Biquad xover_lo[2];
    Biquad xover_hi[2];
    Biquad eq[5];
    Biquad deess_hp, deess_lp;
    Biquad exc_hp[2], exc_post;
    Biquad rotator[4];
    Biquad clip_lp;

    // --- memories ---
    double agc_power = 0, sil_power = 0;
    double agc_gain_db = 0;
    double gate_gain = 1;
    int32_t sil_hold = 0;
    CompBand comp_lo, comp_mid, comp_hi, comp_wide;
    double tube_prev = 0, tube_out = 0;
    double er_env = 0, er_slow = 0, er_gr = 0;
    double bb_lp = 0, bb_gr = 0;
    CompBand bb_comp;
    double exc_power = 0;
    double deess_env = 0, deess_gr = 0;
    double lim_gain = 1;
    int32_t lim_hold = 0;
    int32_t lim_write = 0;
    double lim_ring[kMaxLookahead + 1] = {};
};

// Settings of one compressor; derives the slope and the knee level.
void SetCompBand(CompBand *b, double thr, double ratio, double knee, double att, double rel);

// Clears every memory for a new run at the given rate and sets the rate's
// constants. Coefficients that depend on the voice come from
// UpdateCoefficients, which must follow.
void ResetChainState(ChainState *cs, double rate);
// Derives every coefficient from the voice setting; memories are untouched,
// so it can run between two samples of a live stream.
void UpdateCoefficients(ChainState *cs, const VoiceParams &p);
