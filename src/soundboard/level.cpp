/*
 * Levels a mono block in two passes: the first clears non-finite samples, sums the energy and
 * finds the peak, and the second applies one gain.
 */
#include "soundboard/level.h"

#include <cmath>

void LevelSound(float *samples, int64_t frames) {
    if (frames <= 0) return;
    double s = 0.0, peak = 1e-9;
    for (int64_t i = 0; i < frames; i++) {
        if (!std::isfinite(samples[i])) samples[i] = 0.0f;
        double x = samples[i];
        s += x * x;
        if (std::fabs(x) > peak) peak = std::fabs(x);
    }
    // The 1e-12 keeps silence from dividing by zero. Zero samples stay zero whatever the gain.
    double rms = std::sqrt(s / (double)frames + 1e-12);
    double g = kPadTargetRms / rms;
    if (peak * g > kPadMaxPeak) g = kPadMaxPeak / peak;
    for (int64_t i = 0; i < frames; i++) samples[i] = (float)((double)samples[i] * g);
}
