// A reproducible speech-like signal shared by the effect tests and the
// effect benchmark, so both measure the same kind of voice.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

constexpr double kSpeechPi = 3.14159265358979323846;

// Speech-like test voice: syllables of a buzzing source (gliding 90..230 Hz)
// through two formant resonators, now and then a hissing consonant, with
// pauses of true silence between phrases. Peaks around -8 dBFS.
inline std::vector<float> SpeechLike(int n, double rate = 48000.0, uint32_t seed = 1) {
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
            double ra = std::exp(-kSpeechPi * 90 / rate), rb = std::exp(-kSpeechPi * 140 / rate);
            double ca = 2 * ra * std::cos(2 * kSpeechPi * F1 / rate), cb = 2 * rb * std::cos(2 * kSpeechPi * F2 / rate);
            for (int k = 0; k < len && i < n; k++, i++) {
                double t = (double)k / len;
                double env = std::sin(kSpeechPi * t);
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
