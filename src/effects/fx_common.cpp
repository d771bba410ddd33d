/*
 * Builds the coefficients for the band filter and the resonant low-pass whose per-sample steps are
 * inline in fx_common.h, always at the state's sample rate.
 */
#include "effects/fx_common.h"

#include <algorithm>

#include "dsp/filter_design.h"

void DesignBand(FxState *fx, double lo, double hi) {
    // Zeroing every section first lets the new band start from empty memories.
    for (int i = 0; i < 4; i++) fx->bandFilter[i] = Biquad{0, 0, 0, 0, 0, 0, 0};
    DesignHighPass(&fx->bandFilter[0], lo, fx->rate);
    DesignHighPass(&fx->bandFilter[1], lo, fx->rate);
    DesignLowPass(&fx->bandFilter[2], hi, fx->rate);
    DesignLowPass(&fx->bandFilter[3], hi, fx->rate);
}

void LowPassQ(FxState *fx, Biquad *section, double f, double q) { DesignLowPassQ(section, f, q, fx->rate); }
