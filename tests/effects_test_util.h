// Signals and measurements for the voice-effect tests (and the effect
// benchmark): a reproducible speech-like signal, tones, a zero-crossing
// frequency meter and a windowed single-bin amplitude meter.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/fun_effect.h"
#include "params/params.h"
#include "speech_like.h"

constexpr double kTestRate = 48000.0;
constexpr double kTestPi = 3.14159265358979323846;
constexpr int kTestSecond = 48000;

// FxState is large (rings of several hundred kilobytes): always on the heap.
inline std::unique_ptr<FxState> NewFxState(double rate = kTestRate) {
    std::unique_ptr<FxState> fx(new FxState);
    ResetFxState(fx.get(), rate);
    return fx;
}

// Default voice with one effect, fully wet and with the room switched off.
inline VoiceParams EffectParams(int index, double mix = 100) {
    VoiceParams p = DefaultVoiceParams();
    p.fx_type = index;
    p.fx_mix = mix;
    p.echo_amt = 0;
    p.rev_amt = 0;
    return p;
}

inline std::vector<double> Tone(double freq, double amp, int n, double rate = kTestRate) {
    std::vector<double> v(n);
    for (int i = 0; i < n; i++) v[i] = amp * std::sin(2.0 * kTestPi * freq * i / rate);
    return v;
}


// Mean frequency of a signal from its upward zero crossings (interpolated)
// between from and to.
inline double ZeroCrossingFreq(const std::vector<double> &y, int from, int to, double rate = kTestRate) {
    double first = -1, last = -1;
    int count = 0;
    for (int i = from + 1; i < to; i++) {
        if (y[i - 1] < 0 && y[i] >= 0) {
            double t = (i - 1) + y[i - 1] / (y[i - 1] - y[i]);
            if (first < 0) first = t;
            last = t;
            count++;
        }
    }
    if (count < 2) return 0;
    return (count - 1) / (last - first) * rate;
}

// Amplitude of the component at freq in y[from..to), Hann-windowed.
inline double ToneAmplitude(const std::vector<double> &y, int from, int to, double freq, double rate = kTestRate) {
    double re = 0, im = 0, wsum = 0;
    int n = to - from;
    for (int k = 0; k < n; k++) {
        double w = 0.5 - 0.5 * std::cos(2 * kTestPi * k / n);
        double ph = 2 * kTestPi * freq * (from + k) / rate;
        re += w * y[from + k] * std::cos(ph);
        im += w * y[from + k] * std::sin(ph);
        wsum += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / wsum;
}

// Runs an input through ProcessFunEffect with fixed params.
inline std::vector<double> RunEffect(FxState *fx, const VoiceParams &p, const std::vector<double> &in) {
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); i++) out[i] = ProcessFunEffect(fx, p, in[i]);
    return out;
}
