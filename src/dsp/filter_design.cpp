#include "dsp/filter_design.h"

#include <algorithm>
#include <cmath>

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double OnePolePole(double seconds, double rate) { return std::exp(-1.0 / (seconds * rate)); }

double OnePoleStep(double seconds, double rate) { return 1.0 - OnePolePole(seconds, rate); }

// Angular frequency of a design, never above 0.45 * rate where the bilinear
// designs would fold over.
static double DesignOmega(double freq, double rate) {
    double top = 0.45 * rate;
    return 2.0 * kPi * std::min(freq, top) / rate;
}

// The divisor 1.4142 is the number the chain has always been tuned with, not
// a full-precision sqrt(2); changing it would shift every corner slightly.
void DesignHighPass(Biquad *f, double freq, double rate) {
    double w = DesignOmega(freq, rate);
    double cw = std::cos(w);
    double alpha = std::sin(w) / 1.4142;
    double n = 1.0 + alpha;
    f->b0 = (1.0 + cw) / 2.0 / n;
    f->b1 = -(1.0 + cw) / n;
    f->b2 = f->b0;
    f->a1 = -2.0 * cw / n;
    f->a2 = (1.0 - alpha) / n;
}

void DesignLowPass(Biquad *f, double freq, double rate) { DesignLowPassQ(f, freq, 0.7071, rate); }

// 2 * 0.7071 is exactly the double nearest 1.4142, so the plain low-pass
// keeps its coefficients to the bit.
void DesignLowPassQ(Biquad *f, double freq, double q, double rate) {
    double w = DesignOmega(freq, rate);
    double cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q);
    double n = 1.0 + alpha;
    f->b0 = (1.0 - cw) / 2.0 / n;
    f->b1 = (1.0 - cw) / n;
    f->b2 = f->b0;
    f->a1 = -2.0 * cw / n;
    f->a2 = (1.0 - alpha) / n;
}

void DesignPeaking(Biquad *f, double freq, double gain_db, double q, double rate) {
    double w = DesignOmega(freq, rate);
    double A = std::pow(10.0, gain_db / 40.0);
    double alpha = std::sin(w) / (2.0 * q);
    double n = 1.0 + alpha / A;
    f->b0 = (1.0 + alpha * A) / n;
    f->b1 = -2.0 * std::cos(w) / n;
    f->b2 = (1.0 - alpha * A) / n;
    f->a1 = f->b1;
    f->a2 = (1.0 - alpha / A) / n;
}

void DesignAllPass(Biquad *f, double freq, double rate) {
    double w = 2.0 * kPi * freq / rate;
    double alpha = std::sin(w) / 1.4;
    double n = 1.0 + alpha;
    f->b0 = (1.0 - alpha) / n;
    f->b1 = -2.0 * std::cos(w) / n;
    f->b2 = 1.0;
    f->a1 = f->b1;
    f->a2 = f->b0;
}
