// Building blocks shared by the fun voice effects: the band filter, the
// resonant low-pass, the two-tap pitch shifter, ring reads and the FxDelay
// conventions, the oscillators and the noise generator, and the room values
// an effect may impose on the echo and the reverb.
//
// Everything here runs on the audio thread once per sample, so it is inline
// and free of allocation.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/biquad.h"
#include "dsp/fast_math.h"
#include "effects/fx_state.h"

constexpr double kFxPi = 3.14159265358979323846;
constexpr double kFxTwoPi = 2.0 * kFxPi;

// Sine for the per-sample paths, to within a couple of units in the last
// place for |x| up to about 3e6 (the effects' phases stay far below). The
// C library's sin is a call, and several times slower under mingw-w64; this
// one costs a dozen multiply-adds and gives the same bits on every
// platform. Per-sample tanh is FastTanh (dsp/fast_math.h) for the same
// reasons.
inline double FxSin(double x) {
    // x = k*pi + r with |r| <= pi/2, pi split so that k*kPiA is exact.
    constexpr double kInvPi = 0.31830988618379067154;
    constexpr double kPiA = 3.14159265346825122833;
    constexpr double kPiB = 1.21542010130123844986e-10;
    double t = x * kInvPi + fastmath::kRoundMagic;
    double kd = t - fastmath::kRoundMagic;
    double r = (x - kd * kPiA) - kd * kPiB;
    // Taylor series of sin to r^21 (the remainder is below 2e-18 on
    // |r| <= pi/2), evaluated in Estrin form: a short dependency chain.
    double z = r * r, z2 = z * z, z4 = z2 * z2;
    double a0 = -1.0 / 6.0 + z * (1.0 / 120.0);
    double a1 = -1.0 / 5040.0 + z * (1.0 / 362880.0);
    double a2 = -1.0 / 39916800.0 + z * (1.0 / 6227020800.0);
    double a3 = -1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0);
    double a4 = -1.0 / 121645100408832000.0 + z * (1.0 / 51090942171709440000.0);
    double p = (a0 + a1 * z2) + z4 * ((a2 + a3 * z2) + z4 * a4);
    double sr = r + r * z * p;
    return ((int64_t)kd & 1) ? -sr : sr;
}

// The four values the echo and the reverb run with for one sample: the
// user's settings, raised or replaced by the selected effect.
struct RoomValues {
    double echoAmount;  // 0..1
    double echoMs;      // echo time, milliseconds
    double revAmount;   // 0..1
    double size;        // room size 0..1
};

// An effect's room: size replaced, reverb raised to revFloor; when the
// user's echo amount is below echoFloor (> 0), the echo becomes echoFloor at
// echoMs. echoFloor 0 leaves the user's echo alone.
inline void SetRoom(RoomValues *rv, double size, double revFloor, double echoFloor = 0, double echoMs = 0) {
    rv->size = size;
    if (rv->revAmount < revFloor) rv->revAmount = revFloor;
    if (rv->echoAmount < echoFloor) {
        rv->echoAmount = echoFloor;
        rv->echoMs = echoMs;
    }
}

// --- band filter ----------------------------------------------------------------

// Fourth-order high-pass at lo followed by a fourth-order low-pass at hi,
// into bandFilter; memories start at zero.
void DesignBand(FxState *fx, double lo, double hi);

inline double Band(FxState *fx, double v) {
    v = BiquadStep(&fx->bandFilter[0], v);
    v = BiquadStep(&fx->bandFilter[1], v);
    v = BiquadStep(&fx->bandFilter[2], v);
    return BiquadStep(&fx->bandFilter[3], v);
}

// Resonant low-pass coefficients; the section's memories are kept so that a
// sweep does not click.
void LowPassQ(FxState *fx, Biquad *section, double f, double q);

// --- rings ------------------------------------------------------------------------

// Linear-interpolated read of a power-of-two ring at delay D behind the
// counter w, that is at position w - D. Working on w's slot rather than on
// w itself keeps the fractional part exact however large w grows; the mask
// maps negative positions into the ring.
inline double RingRead(const float *ring, unsigned mask, uint32_t w, double D) {
    double p = (double)(w & mask) - D;
    double fl = std::floor(p);
    double f = p - fl;
    unsigned i = (unsigned)(int64_t)fl;
    return (double)ring[i & mask] * (1.0 - f) + (double)ring[(i + 1) & mask] * f;
}

// FxDelay, read-before-write: the tap D samples behind the slot about to be
// written. Follow with FxDelayWrite.
inline double FxDelayRead(const FxState *fx, double D) { return RingRead(fx->FxDelay.ring, kFxRingMask, fx->FxDelay.w, D); }

// Writes at the counter's slot and advances the counter. In write-first use
// the following FxDelayRead(D) reads D samples behind the incremented
// counter.
inline void FxDelayWrite(FxState *fx, double v) {
    fx->FxDelay.ring[fx->FxDelay.w & kFxRingMask] = (float)v;
    fx->FxDelay.w++;
}

// --- pitch shifter -------------------------------------------------------------------

// One step of the two-tap shifter with phase step d: two taps sweep a delay
// of 2..2050 samples half a cycle apart, crossfaded by sin^2 weights that sum
// to 1. The pitch ratio r = 1 - 2048 d (d > 0 lowers the pitch).
inline double Shift(PitchShifter *P, double v, double d) {
    P->ring[P->w & kFxRingMask] = (float)v;
    double phase = P->phase + d;
    if (phase >= 1) phase -= 1;
    if (phase < 0) phase += 1;
    P->phase = phase;
    double q = phase + 0.5;
    if (q >= 1) q -= 1;
    double a = RingRead(P->ring, kFxRingMask, P->w, 2048.0 * phase + 2.0);
    double b = RingRead(P->ring, kFxRingMask, P->w, 2048.0 * q + 2.0);
    P->w++;
    // sin^2(pi q) = cos^2(pi phase) = 1 - sin^2(pi phase): one sine for both.
    double sa = FxSin(kFxPi * phase);
    double wa = sa * sa;
    return wa * a + (1.0 - wa) * b;
}

// Phase step of a pitch ratio (output frequency / input frequency).
inline double ShiftStep(double ratio) { return (1.0 - ratio) / 2048.0; }

// --- oscillators and noise --------------------------------------------------------------

// Advances one of the shared phases by f and returns its sine. The phase
// only ever moves forward and is wrapped once, so a phase shared by two
// effects continues its cycle when the effect changes. radPerHz (2 pi / rate)
// saves a division per oscillator and sample.
inline double Osc(const FxState *fx, double *phase, double f) {
    double p = *phase + f * fx->radPerHz;
    if (p > kFxTwoPi) p -= kFxTwoPi;
    *phase = p;
    return FxSin(p);
}

// Linear congruential noise in [-1, 1); one state step per call, so the
// sequence (and every effect's sound) is reproducible from the reset seed.
inline double Noise(FxState *fx) {
    fx->fxNoise = fx->fxNoise * 1664525u + 1013904223u;
    return (double)(fx->fxNoise >> 8) * (1.0 / 8388608.0) - 1.0;
}

// --- span forms ----------------------------------------------------------------------
// The same steps over a span of at most kFxSpan samples, for the voices whose
// wet samples depend only on their input and their own state: each step's
// recurrence runs alone (in registers) and the sines, tanh and ring reads
// of consecutive samples no longer wait for each other. Every value is the
// one the single-sample steps give.

constexpr int kFxSpan = 128;

// Osc over a span: out[i] is the i-th of n successive Osc calls.
inline void OscSpan(const FxState *fx, double *phase, double f, double *out, int n) {
    double p = *phase;
    const double step = f * fx->radPerHz;
    for (int i = 0; i < n; i++) {
        p = p + step;
        if (p > kFxTwoPi) p -= kFxTwoPi;
        out[i] = p;
    }
    *phase = p;
    for (int i = 0; i < n; i++) out[i] = FxSin(out[i]);
}

// Shift over a span with phase steps d[i]. The inputs of the whole span go
// into the ring first: a tap reads at least two samples back and at most
// 2052, so it never meets a slot written after its own sample (the span is
// far shorter than the ring minus the longest delay).
inline void ShiftSpan(PitchShifter *P, const double *v, const double *d, double *out, int n) {
    const uint32_t w0 = P->w;
    for (int i = 0; i < n; i++) P->ring[(w0 + (uint32_t)i) & kFxRingMask] = (float)v[i];
    double phases[kFxSpan];
    double phase = P->phase;
    for (int i = 0; i < n; i++) {
        phase = phase + d[i];
        if (phase >= 1) phase -= 1;
        if (phase < 0) phase += 1;
        phases[i] = phase;
    }
    P->phase = phase;
    for (int i = 0; i < n; i++) {
        const double ph = phases[i];
        double q = ph + 0.5;
        if (q >= 1) q -= 1;
        double a = RingRead(P->ring, kFxRingMask, w0 + (uint32_t)i, 2048.0 * ph + 2.0);
        double b = RingRead(P->ring, kFxRingMask, w0 + (uint32_t)i, 2048.0 * q + 2.0);
        double sa = FxSin(kFxPi * ph);
        double wa = sa * sa;
        out[i] = wa * a + (1.0 - wa) * b;
    }
    P->w = w0 + (uint32_t)n;
}

// Shift over a span with one phase step.
inline void ShiftSpan(PitchShifter *P, const double *v, double d, double *out, int n) {
    double steps[kFxSpan] = {};
    for (int i = 0; i < n; i++) steps[i] = d;
    ShiftSpan(P, v, steps, out, n);
}

// Band in place over a span, its four sections on local copies.
inline void BandSpan(FxState *fx, double *v, int n) {
    Biquad s0 = fx->bandFilter[0], s1 = fx->bandFilter[1], s2 = fx->bandFilter[2], s3 = fx->bandFilter[3];
    for (int i = 0; i < n; i++) v[i] = BiquadStep(&s3, BiquadStep(&s2, BiquadStep(&s1, BiquadStep(&s0, v[i]))));
    fx->bandFilter[0] = s0;
    fx->bandFilter[1] = s1;
    fx->bandFilter[2] = s2;
    fx->bandFilter[3] = s3;
}
