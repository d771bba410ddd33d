// "🎶 Auto-tune" and "🎼 Chorale". Auto-tune follows the voice's pitch with an
// autocorrelation detector on the voice decimated by 4 and glides the
// shifter P1 toward the nearest equal-tempered note (A = 440 Hz); Chorale
// stacks three fixed transpositions on P1, P2 and P3 over the voice.
#include <cmath>

#include "effects/fx_voices.h"

constexpr int kAnalysisLen = 512;  // decimated samples per analysis
constexpr int kMinLag = 24;        // 500 Hz at the decimated rate
constexpr int kMaxLag = 172;       // about 70 Hz
// The detector assumes the engine's 48 kHz, decimated by 4.
constexpr double kDecimatedRate = 12000.0;

void AnalysePitch(FxState *fx) {
    PitchDetector *pd = &fx->pitch;
    float v[kAnalysisLen];
    for (int k = 0; k < kAnalysisLen; k++) v[k] = pd->ring[(pd->counter - kAnalysisLen + k) & kPitchRingMask];

    // Products in float, sums in double. The energies of the two windows
    // of every lag come from running sums of the squares, so only the
    // cross products are summed per lag, in four interleaved partial sums.
    double sq[kAnalysisLen + 1];  // sq[k] = sum of v[0..k-1]^2
    sq[0] = 0;
    for (int k = 0; k < kAnalysisLen; k++) sq[k + 1] = sq[k] + (double)(v[k] * v[k]);
    if (sq[kAnalysisLen] / kAnalysisLen < 1e-5) {
        fx->voiced = 0;
        return;
    }

    double rho[kMaxLag + 1];
    for (int L = kMinLag; L <= kMaxLag; L++) {
        int n = kAnalysisLen - L;
        const float *u = v + L;
        double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            c0 += (double)(v[k] * u[k]);
            c1 += (double)(v[k + 1] * u[k + 1]);
            c2 += (double)(v[k + 2] * u[k + 2]);
            c3 += (double)(v[k + 3] * u[k + 3]);
        }
        for (; k < n; k++) c0 += (double)(v[k] * u[k]);
        double c = (c0 + c1) + (c2 + c3);
        double e1 = sq[n];                     // v[0 .. n-1]
        double e2 = sq[kAnalysisLen] - sq[L];  // v[L .. 511], never negative: sq only grows
        rho[L] = c / std::sqrt(e1 * e2 + 1e-12);
    }

    // The shortest clearly periodic lag wins; a longer one (a subharmonic)
    // replaces it only when more than 8 % stronger, which keeps the
    // detector from dropping an octave on a strong second period.
    int best = 0;
    double bestScore = 0;
    for (int L = kMinLag + 1; L < kMaxLag; L++) {
        double r = rho[L];
        if (!(r > rho[L - 1] && r > 0.6 && r >= rho[L + 1])) continue;
        if (best != 0 && !(r > 1.08 * bestScore)) continue;
        best = L;
        bestScore = r;
        if (r > 0.9) break;
    }
    if (best == 0) {
        fx->voiced = 0;
        return;
    }

    double a = rho[best - 1], b = rho[best], c = rho[best + 1];
    double den = a - 2.0 * b + c;
    double delta = std::fabs(den) > 1e-9 ? 0.5 * (a - c) / den : 0.0;
    pd->f0 = kDecimatedRate / (best + delta);
    fx->voiced = 1;
}

double FxAutoTune(FxState *fx, double x, RoomValues *room) {
    PitchDetector *pd = &fx->pitch;
    pd->accumulator += x;
    int c = pd->groupCount;
    pd->groupCount = c + 1;
    if (c >= 3) {
        pd->ring[pd->counter & kPitchRingMask] = pd->accumulator * 0.25f;
        pd->counter++;
        pd->accumulator = 0;
        pd->groupCount = 0;
        int b = pd->blockCount;
        pd->blockCount = b + 1;
        if (b >= 127) {
            pd->blockCount = 0;
            AnalysePitch(fx);
        }
    }

    // The target only moves when the detector (or "Astronaute", through
    // voiced) changes its input, so it is recomputed only then.
    if (fx->voiced != pd->targetVoiced || pd->f0 != pd->targetF0) {
        pd->targetVoiced = fx->voiced;
        pd->targetF0 = pd->f0;
        pd->target = 1.0;
        if (fx->voiced == 1 && pd->f0 > 70.0 && pd->f0 < 500.0) {
            double n = std::floor(12.0 * std::log2(pd->f0 / 440.0) + 0.5);
            pd->target = std::exp2(n / 12.0) * 440.0 / pd->f0;
        }
    }
    double target = pd->target;
    // About 250 samples to glide: quick enough to snap, slow enough not to warble.
    pd->ratio = pd->ratio + (target - pd->ratio) * 0.004;
    return Shift(&fx->P1, x, (1.0 - pd->ratio) / 2048.0);
}

// "🎼 Chorale": a major third and a fifth above, a fourth below.
double FxChorale(FxState *fx, double x, RoomValues *room) {
    double s1 = Shift(&fx->P1, x, ShiftStep(1.2599));
    double s2 = Shift(&fx->P2, x, ShiftStep(1.4983));
    double s3 = Shift(&fx->P3, x, ShiftStep(0.7492));
    return 0.6 * x + 0.42 * s1 + 0.38 * s2 + 0.3 * s3;
}

void FxChoraleSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    double s1[kFxSpan], s2[kFxSpan], s3[kFxSpan];
    ShiftSpan(&fx->P1, x, ShiftStep(1.2599), s1, n);
    ShiftSpan(&fx->P2, x, ShiftStep(1.4983), s2, n);
    ShiftSpan(&fx->P3, x, ShiftStep(0.7492), s3, n);
    for (int i = 0; i < n; i++) wet[i] = 0.6 * x[i] + 0.42 * s1[i] + 0.38 * s2[i] + 0.3 * s3[i];
}
