// Speed of the fun voice effects: each of the 33 effects on top of the
// default voice, ten seconds of a speech-like signal through ProcessAudio in
// 480-frame blocks (the engine's 10 ms period).
// Counters: "x_realtime" is seconds of audio processed per second;
// "worst_block_us" is the slowest 480-frame block of the signal (each block
// timed at its fastest over the iterations, so that a preemption of the
// benchmark does not count as the effect's cost) and "worst_pct" the same
// as a share of the 10 ms the block represents; auto-tune's pitch analysis,
// for instance, lands whole in one block. "raw_worst_us" is the slowest
// block as measured, preemptions included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/process_audio.h"
#include "effects/fun_effect.h"
#include "params/params.h"

namespace {

constexpr int kRate = 48000;
constexpr uint32_t kBlock = 480;

// Syllables of a buzzing source gliding between 90 Hz and 230 Hz through two
// formant resonators, a hissing consonant now and then, pauses of true
// silence between phrases. Fixed seed: every run measures the same samples.
std::vector<float> EffectSpeech(int seconds) {
    const int n = seconds * kRate;
    const double pi = 3.14159265358979323846;
    std::vector<float> out(n, 0.0f);
    uint32_t r = 1;
    auto rnd = [&r]() {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) * (1.0 / 16777216.0);
    };
    double phase = 0, y1a = 0, y2a = 0, y1b = 0, y2b = 0, prevNoise = 0;
    int i = 0;
    while (i < n) {
        int syllables = 2 + (int)(rnd() * 5);
        for (int s = 0; s < syllables && i < n; s++) {
            int len = (int)((0.12 + 0.2 * rnd()) * kRate);
            bool fricative = rnd() < 0.25;
            double f0a = 90 + 140 * rnd(), f0b = 90 + 140 * rnd();
            double F1 = 350 + 500 * rnd(), F2 = 900 + 1400 * rnd();
            double amp = 0.15 + 0.25 * rnd();
            double ra = std::exp(-pi * 90 / kRate), rb = std::exp(-pi * 140 / kRate);
            double ca = 2 * ra * std::cos(2 * pi * F1 / kRate), cb = 2 * rb * std::cos(2 * pi * F2 / kRate);
            for (int k = 0; k < len && i < n; k++, i++) {
                double t = (double)k / len;
                double env = std::sin(pi * t);
                env *= env;
                double v;
                if (fricative) {
                    double w = 2 * rnd() - 1;
                    v = 0.5 * (w - prevNoise);
                    prevNoise = w;
                } else {
                    phase += (f0a + (f0b - f0a) * t) / kRate;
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
        int pause = (int)((0.1 + 0.5 * rnd()) * kRate);
        for (int k = 0; k < pause && i < n; k++, i++) out[i] = 0.0f;
    }
    return out;
}

const std::vector<float> &Speech() {
    static const std::vector<float> s = EffectSpeech(10);
    return s;
}

void BM_Effect(benchmark::State &state) {
    const int index = (int)state.range(0);
    const std::vector<float> &in = Speech();
    VoiceParams p = DefaultVoiceParams();
    p.fx_type = index;
    std::unique_ptr<AudioContext> ctx(new AudioContext());
    std::vector<float> out(kBlock * 2);
    const size_t blocks = (in.size() + kBlock - 1) / kBlock;
    // Fastest time of each block over the iterations: every iteration starts
    // from a fresh state, so block b does the same work each time and its
    // fastest run is free of preemption by other processes.
    std::vector<double> fastest(blocks, 1e9);
    double rawWorst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareChainRun(ctx.get(), kRate, p);
        state.ResumeTiming();
        for (size_t b = 0; b < blocks; b++) {
            size_t done = b * kBlock;
            uint32_t n = (uint32_t)std::min<size_t>(kBlock, in.size() - done);
            auto t0 = std::chrono::steady_clock::now();
            ProcessAudio(ctx.get(), out.data(), in.data() + done, n, 1, 2);
            auto t1 = std::chrono::steady_clock::now();
            double t = std::chrono::duration<double>(t1 - t0).count();
            fastest[b] = std::min(fastest[b], t);
            rawWorst = std::max(rawWorst, t);
        }
        benchmark::DoNotOptimize(out.data());
    }
    double worst = *std::max_element(fastest.begin(), fastest.end());
    double audio = (double)in.size() / kRate * (double)state.iterations();
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["worst_block_us"] = worst * 1e6;
    state.counters["worst_pct"] = worst / ((double)kBlock / kRate) * 100.0;
    state.counters["raw_worst_us"] = rawWorst * 1e6;
    state.SetLabel(kEffectNames[index]);
}

}  // namespace

BENCHMARK(BM_Effect)->DenseRange(1, kEffectCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
