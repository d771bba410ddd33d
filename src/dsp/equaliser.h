// Five-band parametric equaliser. A band within +-0.05 dB is skipped and its
// memories stay frozen, so a flat equaliser leaves the voice bit for bit.
#pragma once

#include "dsp/chain.h"

// The active bands in order 1 to 5, on local copies: all of them in one
// pass, so that their recurrences overlap.
inline void Equaliser(ChainState *cs, double *__restrict x, int n) {
    const int count = cs->sw.eq_band_count;
    Biquad s[5];
    for (int b = 0; b < count; b++) s[b] = cs->eq[cs->sw.eq_bands[b]];
    for (int i = 0; i < n; i++) {
        double v = x[i];
        for (int b = 0; b < count; b++) v = BiquadStep(&s[b], v);
        x[i] = v;
    }
    for (int b = 0; b < count; b++) cs->eq[cs->sw.eq_bands[b]] = s[b];
}
