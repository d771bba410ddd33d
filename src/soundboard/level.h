// Levelling of a pad sound: every sound, decoded or built in, is brought to
// the same loudness so that no pad is much louder than its neighbours.
#pragma once

#include <cstdint>

// RMS the pads are brought to: -16 dBFS.
constexpr double kPadTargetRms = 0.15848931924611134;
// Highest peak levelling may produce.
constexpr double kPadMaxPeak = 0.9;

// Scales the samples in place to an RMS of -16 dBFS, or less when that would
// push the peak above 0.9. Samples that are not finite numbers (a float WAV
// may hold NaN or infinity) become 0 first: one of them would otherwise turn
// the whole sound, and then the output it is mixed into, into NaN.
void LevelSound(float *samples, int64_t frames);
