// Speed of the voice chain: ten seconds of a speech-like signal through
// ProcessAudio in 480-frame blocks (the engine's 10 ms period), for the
// default voice, for every block switched on, and for the EasyRider path;
// and a stretch of silence after speech, which must not be slower than
// speech (decaying memories falling into denormals would make it so).
// The "x_realtime" counter is seconds of audio processed per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_voices.h"
#include "engine/process_audio.h"
#include "params/params.h"

namespace {

constexpr int kRate = 48000;
constexpr uint32_t kBlock = 480;

// A voice-like test signal: a glottal pulse train with a wandering pitch
// through two resonances, syllables at about 4 per second with pauses,
// shouted and whispered passages and hissing "s" noise bursts. Fixed seed,
// so every run measures the same samples.
std::vector<float> SpeechLike(int seconds) {
    const int n = seconds * kRate;
    std::vector<float> out(n);
    uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (double)(int32_t)seed / 2147483648.0;
    };
    double phase = 0, f1z1 = 0, f1z2 = 0, f2z1 = 0, f2z2 = 0, hiss_lp = 0;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; i++) {
        double t = (double)i / kRate;
        double f0 = 120 + 30 * std::sin(2 * pi * 0.7 * t) + 15 * std::sin(2 * pi * 3.1 * t);
        phase += f0 / kRate;
        if (phase >= 1) phase -= 1;
        double pulse = phase < 0.4 ? std::sin(pi * phase / 0.4) : 0.0;
        // Two fixed resonances (about 700 Hz and 1800 Hz) as formants.
        double r1 = 0.97, w1 = 2 * pi * 700 / kRate, r2 = 0.95, w2 = 2 * pi * 1800 / kRate;
        double y1 = pulse + 2 * r1 * std::cos(w1) * f1z1 - r1 * r1 * f1z2;
        f1z2 = f1z1;
        f1z1 = y1;
        double y2 = pulse + 2 * r2 * std::cos(w2) * f2z1 - r2 * r2 * f2z2;
        f2z2 = f2z1;
        f2z1 = y2;
        double voiced = 0.02 * y1 + 0.03 * y2;
        // Syllables with pauses: a 4 Hz envelope, silent for 0.4 s every 2.5 s.
        double syl = std::pow(std::fabs(std::sin(2 * pi * 2.0 * t)), 0.7);
        double cycle = std::fmod(t, 2.5);
        if (cycle > 2.1) syl = 0;
        // Level changes: shouting in the second of every 4 s, whispering in the fourth.
        double lvl = 0.3;
        double slot = std::fmod(t, 4.0);
        if (slot >= 1 && slot < 2) lvl = 0.9;
        if (slot >= 3) lvl = 0.05;
        // "s": high-passed noise bursts of 120 ms twice every 2.5 s.
        hiss_lp += (noise() - hiss_lp) * 0.5;
        double hiss = (std::fmod(t, 1.25) < 0.12) ? 0.15 * (noise() - hiss_lp) : 0.0;
        out[i] = (float)(lvl * syl * voiced + lvl * hiss + 0.0005 * noise());
    }
    // A microphone level: loudest peak at -3 dBFS.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    for (float &v : out) v = v * (0.7f / peak);
    return out;
}

const std::vector<float> &Speech() {
    static const std::vector<float> s = SpeechLike(10);
    return s;
}

void RunThrough(AudioContext *ctx, const float *in, size_t frames, std::vector<float> *out) {
    for (size_t done = 0; done < frames; done += kBlock) {
        uint32_t n = (uint32_t)std::min<size_t>(kBlock, frames - done);
        ProcessAudio(ctx, out->data(), in + done, n, 1, 2);
    }
}

void RunVoice(benchmark::State &state, const VoiceParams &p) {
    const std::vector<float> &in = Speech();
    std::unique_ptr<AudioContext> ctx(new AudioContext());
    std::vector<float> out(kBlock * 2);
    PrepareChainRun(ctx.get(), kRate, p);
    for (auto _ : state) {
        RunThrough(ctx.get(), in.data(), in.size(), &out);
        benchmark::DoNotOptimize(out.data());
    }
    double audio = (double)in.size() / kRate * (double)state.iterations();
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}

void BM_DefaultVoice(benchmark::State &state) { RunVoice(state, DefaultVoiceParams()); }

void BM_AllBlocks(benchmark::State &state) { RunVoice(state, AllBlocksOn()); }

void BM_EasyRider(benchmark::State &state) {
    VoiceParams p = DefaultVoiceParams();
    p.er_on = 1;
    RunVoice(state, p);
}

// Ten seconds of digital silence right after the speech, all blocks on:
// every memory decays towards zero through the denormal range.
void BM_SilenceAfterSpeech(benchmark::State &state) {
    const std::vector<float> &in = Speech();
    std::vector<float> silence(in.size(), 0.0f);
    std::unique_ptr<AudioContext> ctx(new AudioContext());
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        state.PauseTiming();
        PrepareChainRun(ctx.get(), kRate, AllBlocksOn());
        RunThrough(ctx.get(), in.data(), in.size(), &out);
        state.ResumeTiming();
        RunThrough(ctx.get(), silence.data(), silence.size(), &out);
        benchmark::DoNotOptimize(out.data());
    }
    double audio = (double)silence.size() / kRate * (double)state.iterations();
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DefaultVoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EasyRider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilenceAfterSpeech)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
