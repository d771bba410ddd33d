// The compressor detector and gain computer, and the three-way band split
// that every dynamics path (single band, three bands, EasyRider) starts with.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/chain.h"
#include "dsp/fast_math.h"

// Envelope detector of one compressor fed with s[0..n): env[i] is the
// envelope after sample i.
inline void CompressorEnvelope(CompBand *b, const double *s, double *env, int n) {
    double e = b->env;
    for (int i = 0; i < n; i++) {
        double a = std::fabs(s[i]);
        double c = a > e ? b->att : b->rel;
        e = c * e + (1.0 - c) * a;
        env[i] = e;
    }
    b->env = e;
}

// Soft-knee gain computer: the reduction in dB for an envelope and its level
// in dB. Below the knee it is exactly zero.
inline double GainComputer(const CompBand &b, double env, double env_db) {
    if (env < b.env_knee) return 0;  // also every envelope when the ratio is 1
    double d = env_db - b.thr;
    if (2.0 * d < -b.knee) return 0;
    if (b.knee > 0 && b.knee >= 2.0 * std::fabs(d)) {
        double t = d + b.knee / 2.0;
        return b.slope * t * t / (2.0 * b.knee);
    }
    return b.slope * d;
}

// Reductions gr[i] in dB for the envelopes env[i]; the band keeps the last.
inline void CompressorReductions(CompBand *b, const double *env, double *gr, int n) {
    std::copy(env, env + n, gr);
    GainToDbSpanFrom(gr, n, 1e-7, b->env_knee);  // below the knee the level is not needed
    for (int i = 0; i < n; i++) gr[i] = GainComputer(*b, env[i], gr[i]);
    if (n > 0) b->gr = gr[n - 1];
}

// Detector and gain computer on one sample; returns the reduction in dB.
inline double CompressorReduction(CompBand *b, double s) {
    double env, gr;
    CompressorEnvelope(b, &s, &env, 1);
    CompressorReductions(b, &env, &gr, 1);
    return gr;
}

// Low, mid and high bands of x; their sum is x up to rounding. The four
// sections are passed in (local copies in the span loops).
inline void BandSplitStep(Biquad *xlo, Biquad *xhi, double x, double *low, double *mid, double *high) {
    double l = BiquadStep(&xlo[1], BiquadStep(&xlo[0], x));
    double rest = x - l;
    double m = BiquadStep(&xhi[1], BiquadStep(&xhi[0], rest));
    *low = l;
    *mid = m;
    *high = rest - m;
}

// The three bands of x[0..n).
inline void BandSplit(ChainState *cs, const double *x, double *low, double *mid, double *high, int n) {
    Biquad xlo[2] = {cs->xover_lo[0], cs->xover_lo[1]}, xhi[2] = {cs->xover_hi[0], cs->xover_hi[1]};
    for (int i = 0; i < n; i++) BandSplitStep(xlo, xhi, x[i], &low[i], &mid[i], &high[i]);
    cs->xover_lo[0] = xlo[0];
    cs->xover_lo[1] = xlo[1];
    cs->xover_hi[0] = xhi[0];
    cs->xover_hi[1] = xhi[1];
}

// Split and recombined at once with the band gains: the input of the single
// band compressor and of EasyRider.
inline void BandSplitWeighted(ChainState *cs, double *__restrict x, int n) {
    Biquad xlo[2] = {cs->xover_lo[0], cs->xover_lo[1]}, xhi[2] = {cs->xover_hi[0], cs->xover_hi[1]};
    for (int i = 0; i < n; i++) {
        double low, mid, high;
        BandSplitStep(xlo, xhi, x[i], &low, &mid, &high);
        x[i] = low * cs->bass_gain + mid * cs->mid_gain + high * cs->presence_gain;
    }
    cs->xover_lo[0] = xlo[0];
    cs->xover_lo[1] = xlo[1];
    cs->xover_hi[0] = xhi[0];
    cs->xover_hi[1] = xhi[1];
}
