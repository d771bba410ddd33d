// One second-order filter section in transposed direct form II. Coefficients
// are normalised so that a0 = 1; z1 and z2 are the section's memories.
#pragma once

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

inline double BiquadStep(Biquad *f, double x) {
    double y = f->b0 * x + f->z1;
    f->z1 = f->b1 * x - f->a1 * y + f->z2;
    f->z2 = f->b2 * x - f->a2 * y;
    return y;
}

inline void BiquadClear(Biquad *f) { f->z1 = f->z2 = 0; }

// Gives dst the coefficients of src and leaves dst's memories alone, which is
// how a cascade of identical sections and every coefficient update work.
inline void BiquadCopyCoefficients(Biquad *dst, const Biquad &src) {
    dst->b0 = src.b0;
    dst->b1 = src.b1;
    dst->b2 = src.b2;
    dst->a1 = src.a1;
    dst->a2 = src.a2;
}
