#include "effects/fx_common.h"

#include <algorithm>

#include "dsp/filter_design.h"

void DesignBand(FxState *fx, double lo, double hi) {
    for (int i = 0; i < 4; i++) fx->bandFilter[i] = Biquad{0, 0, 0, 0, 0, 0, 0};
    DesignHighPass(&fx->bandFilter[0], lo, fx->rate);
    DesignHighPass(&fx->bandFilter[1], lo, fx->rate);
    DesignLowPass(&fx->bandFilter[2], hi, fx->rate);
    DesignLowPass(&fx->bandFilter[3], hi, fx->rate);
}

void LowPassQ(FxState *fx, Biquad *section, double f, double q) {
    double w = kFxTwoPi * std::min(f, 0.45 * fx->rate) / fx->rate;
    double cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q);
    double n = 1.0 + alpha;
    section->b0 = (1.0 - cw) / 2.0 / n;
    section->b1 = (1.0 - cw) / n;
    section->b2 = section->b0;
    section->a1 = -2.0 * cw / n;
    section->a2 = (1.0 - alpha) / n;
}
