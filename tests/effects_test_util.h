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

// Speech-like test voice: syllables of a buzzing source (gliding 90..230 Hz)
// through two formant resonators, now and then a hissing consonant, with
// pauses of true silence between phrases. Peaks around -8 dBFS.
inline std::vector<float> SpeechLike(int n, double rate = kTestRate, uint32_t seed = 1) {
    std::vector<float> out(n, 0.0f);
    uint32_t r = seed;
    auto rnd = [&r]() {  // [0, 1)
        r = r * 1664525u + 1013904223u;
        return (r >> 8) * (1.0 / 16777216.0);
    };
    double phase = 0, y1a = 0, y2a = 0, y1b = 0, y2b = 0, hp = 0, prevNoise = 0;
    int i = 0;
    while (i < n) {
        // A phrase: 2 to 6 syllables, then a pause.
        int syllables = 2 + (int)(rnd() * 5);
        for (int s = 0; s < syllables && i < n; s++) {
            int len = (int)((0.12 + 0.2 * rnd()) * rate);
            bool fricative = rnd() < 0.25;
            double f0a = 90 + 140 * rnd(), f0b = 90 + 140 * rnd();
            double F1 = 350 + 500 * rnd(), F2 = 900 + 1400 * rnd();
            double amp = 0.15 + 0.25 * rnd();
            double ra = std::exp(-kTestPi * 90 / rate), rb = std::exp(-kTestPi * 140 / rate);
            double ca = 2 * ra * std::cos(2 * kTestPi * F1 / rate), cb = 2 * rb * std::cos(2 * kTestPi * F2 / rate);
            for (int k = 0; k < len && i < n; k++, i++) {
                double t = (double)k / len;
                double env = std::sin(kTestPi * t);
                env *= env;
                double v;
                if (fricative) {
                    double w = 2 * rnd() - 1;
                    hp = w - prevNoise;  // crude high-pass: a hiss
                    prevNoise = w;
                    v = 0.5 * hp;
                } else {
                    double f0 = f0a + (f0b - f0a) * t;
                    phase += f0 / rate;
                    if (phase >= 1) phase -= 1;
                    double src = 2 * phase - 1 + 0.02 * (2 * rnd() - 1);
                    double a = src * (1 - ra) + ca * y1a - ra * ra * y2a;
                    y2a = y1a, y1a = a;
                    double b = src * (1 - rb) + cb * y1b - rb * rb * y2b;
                    y2b = y1b, y1b = b;
                    v = 0.6 * a + 0.4 * b;
                }
                out[i] = (float)(amp * env * v * 2.5);
            }
        }
        int pause = (int)((0.1 + 0.5 * rnd()) * rate);
        for (int k = 0; k < pause && i < n; k++, i++) out[i] = 0.0f;
    }
    return out;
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
