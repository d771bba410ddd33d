// The two compressor paths of the chain: single band on the band-weighted
// signal, or one compressor per band with the dynamic EQ hooked in
// (EasyRider, the third path, is in broadcast.h). Each runs over a span:
// the detectors one sample after the other, the dB conversions for the
// whole span at once.
#pragma once

#include "dsp/broadcast.h"
#include "dsp/chain.h"
#include "dsp/compressor.h"

// One compressor on the recombined, band-weighted signal.
inline void SingleBandCompressor(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    BandSplitWeighted(cs, x, n);
    double *env = w->a, *g = w->b;
    CompressorEnvelope(&cs->comp_wide, x, env, n);
    CompressorReductions(&cs->comp_wide, env, g, n);
    for (int i = 0; i < n; i++) g[i] = -g[i];
    DbToGainSpanExcept(g, n, -0.0, FastDbToGain(-0.0));
    for (int i = 0; i < n; i++) x[i] = x[i] * g[i] * cs->makeup_gain;
    cs->comp_lo.gr = cs->comp_mid.gr = cs->comp_hi.gr = cs->comp_wide.gr;
}

// A compressor per band, each detector fed before the band's gain; the
// dynamic EQ hooks in between when the Audimax group is on. The three bands
// go through each pass together, so their recurrences run side by side.
inline void ThreeBandCompressor(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *low = w->a, *mid = w->b, *high = w->c;
    double *envLo = w->d, *envMid = w->e, *envHi = w->f;
    double *gLo = w->g, *gMid = w->h, *gHi = w->i;
    CompBand lo = cs->comp_lo, mi = cs->comp_mid, hi = cs->comp_hi;
    Biquad xlo[2] = {cs->xover_lo[0], cs->xover_lo[1]}, xhi[2] = {cs->xover_hi[0], cs->xover_hi[1]};
    for (int i = 0; i < n; i++) {
        BandSplitStep(xlo, xhi, x[i], &low[i], &mid[i], &high[i]);
        CompressorEnvelope(&lo, &low[i], &envLo[i], 1);
        CompressorEnvelope(&mi, &mid[i], &envMid[i], 1);
        CompressorEnvelope(&hi, &high[i], &envHi[i], 1);
    }
    cs->xover_lo[0] = xlo[0];
    cs->xover_lo[1] = xlo[1];
    cs->xover_hi[0] = xhi[0];
    cs->xover_hi[1] = xhi[1];
    std::copy(envLo, envLo + n, gLo);
    std::copy(envMid, envMid + n, gMid);
    std::copy(envHi, envHi + n, gHi);
    // Below its knee a band's reduction is zero, whatever its level.
    GainToDbSpanFrom(gLo, n, 1e-7, lo.env_knee);
    GainToDbSpanFrom(gMid, n, 1e-7, mi.env_knee);
    GainToDbSpanFrom(gHi, n, 1e-7, hi.env_knee);
    const bool dyn = cs->sw.dynamic_eq;
    for (int i = 0; i < n; i++) {
        double grLo = GainComputer(lo, envLo[i], gLo[i]);
        double grMid = GainComputer(mi, envMid[i], gMid[i]);
        double grHi = GainComputer(hi, envHi[i], gHi[i]);
        gLo[i] = dyn ? DynamicEqDb(grLo, cs->deq_lo_db) : -grLo;
        gMid[i] = -grMid;
        gHi[i] = dyn ? DynamicEqDb(grHi, cs->deq_hi_db) : -grHi;
        lo.gr = grLo;
        mi.gr = grMid;
        hi.gr = grHi;
    }
    // The gains of a band that is not compressed: the dynamic EQ's full
    // boost, or unity.
    const double restLo = dyn ? DynamicEqDb(0.0, cs->deq_lo_db) : -0.0;
    const double restHi = dyn ? DynamicEqDb(0.0, cs->deq_hi_db) : -0.0;
    DbToGainSpanExcept(gLo, n, restLo, FastDbToGain(restLo));
    DbToGainSpanExcept(gMid, n, -0.0, FastDbToGain(-0.0));
    DbToGainSpanExcept(gHi, n, restHi, FastDbToGain(restHi));
    for (int i = 0; i < n; i++) {
        double l = low[i] * gLo[i] * cs->bass_gain;
        double h = high[i] * gHi[i] * cs->presence_gain;
        x[i] = (mid[i] * gMid[i] * cs->mid_gain + l + h) * cs->makeup_gain;
    }
    cs->comp_lo = lo;
    cs->comp_mid = mi;
    cs->comp_hi = hi;
    cs->comp_wide.gr = 0;
}
