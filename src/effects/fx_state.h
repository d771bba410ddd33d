// State of the fun voice effects, the echo and the reverb. One block, owned
// by the audio thread, cleared by ResetFxState when the engine starts and
// otherwise only changed by ProcessFunEffect. Rings hold floats; everything
// else is double unless the field says otherwise.
//
// The block is plain data (it is cleared with memset): no constructors, no
// pointers, all rings of fixed power-of-two length (the echo ring excepted,
// it is addressed by an explicit modulo).
#pragma once

#include <cstdint>

#include "dsp/biquad.h"

constexpr int kFxRingLen = 8192;  // pitch shifters and FxDelay
constexpr unsigned kFxRingMask = kFxRingLen - 1;
constexpr int kReverseRingLen = 32768;
constexpr unsigned kReverseRingMask = kReverseRingLen - 1;
constexpr int kEchoRingLen = 96000;  // two seconds at 48 kHz
constexpr int kCombRingLen = 2048;
constexpr int kAllPassRingLen = 1024;
constexpr int kCombCount = 6;
constexpr int kAllPassCount = 2;
constexpr int kPitchRingLen = 1024;  // decimated voice of the pitch detector
constexpr unsigned kPitchRingMask = kPitchRingLen - 1;
constexpr int kVocoderBands = 16;
constexpr int kPhaserStages = 6;

// Write counters only ever grow by one and address a slot by counter mod
// ring length. They are unsigned so that the wrap after 2^32 samples (a day
// at 48 kHz) is defined; every ring length divides 2^32, so the slot
// sequence runs on unbroken across the wrap.

// Two-tap delay-line pitch shifter (Shift in fx_common.h).
struct PitchShifter {
    float ring[kFxRingLen];
    uint32_t w;    // write counter
    double phase;  // in [0, 1)
};

// The delay line shared by the delay-based effects.
struct FxDelayLine {
    float ring[kFxRingLen];
    uint32_t w;  // write counter
};

// Single echo with a damped repeat.
struct EchoLine {
    float ring[kEchoRingLen];
    int w;        // 0..kEchoRingLen-1
    double damp;  // low-pass in the repeat path
};

struct CombFilter {
    float ring[kCombRingLen];
    int len;  // at most kCombRingLen - 1
    int index;
    double damp;
};

struct AllPassFilter {
    float ring[kAllPassRingLen];
    int len;  // at most kAllPassRingLen - 1
    int index;
};

// Six parallel combs into two all-passes.
struct RoomReverb {
    CombFilter comb[kCombCount];
    AllPassFilter allPass[kAllPassCount];
    // False while every ring and memory is still exactly zero, as the reset
    // leaves them: silence through such a reverb changes nothing but the
    // ring positions, which then move on by idleSteps all at once when the
    // reverb is first fed.
    bool stirred;
    int64_t idleSteps;
};

// Autocorrelation pitch detector of "Auto-tune" on the voice decimated by 4.
// Its voiced flag is FxState::voiced.
struct PitchDetector {
    float ring[kPitchRingLen];
    uint32_t counter;  // next slot is counter mod kPitchRingLen
    float accumulator; // sum of the current group of 4 input samples
    int groupCount;
    int blockCount;    // decimated samples since the last analysis
    double f0;         // last detected frequency, Hz
    double ratio;      // smoothed retuning ratio m (1 after a reset)
    // Retuning target and the (voiced, f0) it was computed from.
    double target;
    double targetF0;
    int targetVoiced;
};

// Sixteen-band vocoder: analysis sections on the voice, synthesis sections
// on the carrier.
struct VocoderBank {
    Biquad analysis[kVocoderBands];
    Biquad synthesis[kVocoderBands];
    double env[kVocoderBands];
    double gain[kVocoderBands];
    double carrierPhase;  // in [0, 1), kept across rebuilds
};

// "À l'envers": the voice played backwards in overlapping windows.
struct ReverseRing {
    float ring[kReverseRingLen];
    uint32_t counter;
    double window;  // window position W, 0..Q
};

struct PhaserState {
    double mem[kPhaserStages];
    double feedback;
};

struct FxState {
    double rate;
    double radPerHz;    // 2 pi / rate: an oscillator's phase step per hertz
    int currentEffect;  // the effect the state was last prepared for

    // High-pass, high-pass, low-pass, low-pass; redesigned on every effect
    // change and the only thing an effect change clears.
    Biquad bandFilter[4];

    PitchShifter P1;  // every pitch-shifted voice
    PitchShifter P2;  // "Chorale" only
    PitchShifter P3;  // "Chorale" only
    FxDelayLine FxDelay;  // the delay line of the delay-based effects

    ReverseRing reverse;
    VocoderBank vocoder;
    PhaserState phaser;
    PitchDetector pitch;

    // Oscillator phases in radians, shared by every effect with an LFO or
    // carrier; two effects on the same phase continue each other's cycle.
    double lfo1, lfo2, lfo3;

    double fxEnv;  // general envelope follower, follows every sample
    double env2;   // second follower ("Astronaute", "Chuchoteur")

    // "Astronaute" radio beeps.
    double beepPhase;  // in cycles, never wrapped
    double beepFreq;   // Hz
    int beepCount;     // samples of beep left

    int voiced;     // pitch detector's voiced flag, also "Astronaute"'s talking flag
    double hold;    // held sample of "8-bit"/"Cyborg", crackle level of "Radio vintage"
    int count;      // sample counter: down for "8-bit"/"Cyborg", up for "Sous l'eau"
    double prevEnv; // previous fxEnv of "Talkie-walkie", gate level of "Radio vintage"
    int burst;      // "Talkie-walkie" noise-burst countdown
    uint32_t fxNoise;

    EchoLine echo;
    RoomReverb reverb;
};
