// Second-order designs (high-pass, low-pass, peaking, all-pass) and the
// time-constant conventions of the chain. A design writes coefficients only;
// the section's memories keep running through any redesign.
#pragma once

#include "dsp/biquad.h"

constexpr double kPi = 3.14159265358979323846;

// Linear gain of a level in dB: 10^(db/20).
double DbToGain(double db);
// The one-pole coefficient of a time constant: exp(-1 / (seconds * rate)).
double OnePolePole(double seconds, double rate);
// The matching smoothing step, 1 - OnePolePole(seconds, rate).
double OnePoleStep(double seconds, double rate);

// Butterworth-like sections; f is limited to 0.45 * rate.
void DesignHighPass(Biquad *f, double freq, double rate);
void DesignLowPass(Biquad *f, double freq, double rate);
// Low-pass of quality q; writes the five coefficients only, memories stay.
void DesignLowPassQ(Biquad *f, double freq, double q, double rate);
// Peaking section: gain_db at freq with quality q; 0 dB is an identity.
void DesignPeaking(Biquad *f, double freq, double gain_db, double q, double rate);
// All-pass section: flat magnitude, phase turning around freq (not limited).
void DesignAllPass(Biquad *f, double freq, double rate);
