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

#include "engine/process_audio.h"
#include "effects/fun_effect.h"
#include "params/params.h"
#include "speech_like.h"

namespace {

constexpr int kRate = 48000;
constexpr uint32_t kBlock = 480;


const std::vector<float> &Speech() {
    static const std::vector<float> s = SpeechLike(10 * kRate);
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
