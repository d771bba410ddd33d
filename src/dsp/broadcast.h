// The studio-processor imitations of the Broadcast page. Aphex Channel
// group: tube preamplifier, EasyRider compressor, Big Bottom, Aural Exciter.
// Audimax group: phase rotator, dynamic EQ (its energy-dependent release
// times are set in UpdateCoefficients), anti-IM clipper. The blocks with a
// curve or a level conversion run over a span in passes: the recurrences one
// sample after the other, the tanh and dB conversions for the whole span.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/chain.h"
#include "dsp/compressor.h"
#include "dsp/fast_math.h"

// Four all-pass sections: evens out the asymmetry of a voice's waveform
// (and so its peak level) without touching its spectrum.
inline void PhaseRotator(ChainState *cs, double *__restrict x, int n) {
    Biquad s0 = cs->rotator[0], s1 = cs->rotator[1], s2 = cs->rotator[2], s3 = cs->rotator[3];
    for (int i = 0; i < n; i++) x[i] = BiquadStep(&s3, BiquadStep(&s2, BiquadStep(&s1, BiquadStep(&s0, x[i]))));
    cs->rotator[0] = s0;
    cs->rotator[1] = s1;
    cs->rotator[2] = s2;
    cs->rotator[3] = s3;
}

// Biased tanh curve with unity small-signal gain (even harmonics), followed
// by a DC blocker for the offset the bias creates.
inline void TubePreamp(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *t = w->a;
    for (int i = 0; i < n; i++) t[i] = x[i] * cs->tube_drive + cs->tube_bias;
    TanhSpan(t, n);
    const double scale = cs->tube_drive * cs->tube_norm;
    double prev = cs->tube_prev, out = cs->tube_out;
    for (int i = 0; i < n; i++) {
        double v = (t[i] - cs->tube_tanh_bias) / scale;
        out = 0.9995 * out + (v - prev);
        prev = v;
        x[i] = out;
    }
    cs->tube_prev = prev;
    cs->tube_out = out;
}

// Automatic 4:1 compressor with a 6 dB soft knee: a fast reduction that
// follows the envelope and a slow one that rises in 250 ms and falls six
// times slower than er_rel; the larger one is applied.
inline void EasyRider(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *env = w->a, *g = w->b;
    BandSplitWeighted(cs, x, n);
    double e = cs->er_env;
    for (int i = 0; i < n; i++) {
        double a = std::fabs(x[i]);
        double k = a > e ? cs->er_fast_att : cs->er_fast_rel;
        e += (a - e) * k;
        env[i] = e;
    }
    cs->er_env = e;
    std::copy(env, env + n, g);
    GainToDbSpanFrom(g, n, 1e-7, cs->er_env_knee);  // at or below the knee the level is not needed
    double slow = cs->er_slow, gr = cs->er_gr;
    for (int i = 0; i < n; i++) {
        double inst = 0;
        if (env[i] > cs->er_env_knee) {  // at or below thr_db - 3 dB the reduction is 0
            double d = g[i] - cs->er_thr_db;
            if (d >= 3.0) {
                inst = 0.75 * d;
            } else if (d > -3.0) {
                double t = d + 3.0;
                inst = 0.75 * t * t / 12.0;
            }
        }
        double k2 = inst > slow ? cs->er_slow_att : cs->er_slow_rel;
        slow += (inst - slow) * k2;
        gr = std::max(slow, inst);
        g[i] = -gr;
    }
    cs->er_slow = slow;
    cs->er_gr = gr;
    DbToGainSpan(g, n);
    for (int i = 0; i < n; i++) x[i] = x[i] * g[i] * cs->makeup_gain;
    cs->comp_lo.gr = cs->comp_mid.gr = cs->comp_hi.gr = cs->comp_wide.gr = cs->er_gr;
}

// Dynamic EQ: the gain in dB of the low or high band of the three-band path
// for its compressor's reduction gr, boost included. The boost is full while
// the band is not compressed and fades out as the reduction reaches 12 dB.
inline double DynamicEqDb(double gr, double deq_db) {
    double f = gr / 12.0 > 1.0 ? 0.0 : 1.0 - gr / 12.0;
    return f * deq_db - gr;
}
inline double DynamicEqGain(double gr, double deq_db) { return FastDbToGain(DynamicEqDb(gr, deq_db)); }

// Low-frequency enhancer: the compressed and saturated bass is added back.
inline void BigBottom(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *lp = w->a, *env = w->b, *g = w->c;
    double v = cs->bb_lp;
    for (int i = 0; i < n; i++) {
        v += (x[i] - v) * cs->bb_step;
        lp[i] = v;
    }
    cs->bb_lp = v;
    CompressorEnvelope(&cs->bb_comp, lp, env, n);
    CompressorReductions(&cs->bb_comp, env, g, n);
    cs->bb_gr = cs->bb_comp.gr;
    for (int i = 0; i < n; i++) g[i] = -g[i];
    DbToGainSpanExcept(g, n, -0.0, FastDbToGain(-0.0));
    for (int i = 0; i < n; i++) g[i] = lp[i] * g[i] * cs->bb_drive * 1.5;
    TanhSpan(g, n);
    for (int i = 0; i < n; i++) x[i] = x[i] + g[i] / 1.5 * cs->bb_mix;
}

// Harmonic exciter: even harmonics of the band above ax_freq, generated at
// the band's own level, high-passed again and mixed in.
inline void AuralExciter(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *r = w->a, *t = w->b;
    Biquad h0 = cs->exc_hp[0], h1 = cs->exc_hp[1], post = cs->exc_post;
    double power = cs->exc_power;
    for (int i = 0; i < n; i++) {
        double h = BiquadStep(&h1, BiquadStep(&h0, x[i]));
        power = cs->exc_pole * power + (1.0 - cs->exc_pole) * h * h;
        r[i] = std::sqrt(power) + 1e-7;
        double v = std::min(4.0, std::max(-4.0, h / r[i]));
        t[i] = 0.5 * v * v;
    }
    TanhSpan(t, n);
    for (int i = 0; i < n; i++) {
        double g = 2.0 * t[i] * r[i];
        x[i] = x[i] + BiquadStep(&post, g) * cs->exc_mix;
    }
    cs->exc_hp[0] = h0;
    cs->exc_hp[1] = h1;
    cs->exc_post = post;
    cs->exc_power = power;
}

// Soft clipper whose distortion is kept out of the bass: below 250 Hz the
// unclipped signal is put back. Trimmed by half the drive in dB.
inline void AntiImClipper(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *c = w->a;
    for (int i = 0; i < n; i++) {
        x[i] = x[i] * cs->clip_drive;
        c[i] = x[i] / 0.5;
    }
    TanhSpan(c, n);
    Biquad lp = cs->clip_lp;
    for (int i = 0; i < n; i++) {
        double v = 0.5 * c[i];
        double l = BiquadStep(&lp, v - x[i]);
        x[i] = (v - l) * cs->clip_trim;
    }
    cs->clip_lp = lp;
}
