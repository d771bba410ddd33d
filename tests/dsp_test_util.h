// Helpers for the voice chain tests: a chain rig with its flags and meters,
// block runners and test signals.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/broadcast.h"
#include "dsp/chain.h"
#include "dsp/deesser.h"
#include "dsp/dynamics.h"
#include "dsp/equaliser.h"
#include "dsp/input_stage.h"
#include "dsp/limiter.h"
#include "dsp/filter_design.h"
#include "engine/process_audio.h"
#include "params/params.h"

constexpr double kTestRate = 48000;

// Working arrays for the span blocks run directly by the tests.
inline SpanScratch *TestScratch() {
    static SpanScratch *s = new SpanScratch();
    return s;
}

// A whole signal through one span block, span after span.
template <class Block>
std::vector<float> Through(ChainState *cs, const std::vector<float> &in, Block block, int span = kSpanFrames) {
    std::vector<float> out(in.size());
    std::vector<double> x((size_t)span);
    for (size_t base = 0; base < in.size(); base += (size_t)span) {
        int n = (int)std::min<size_t>((size_t)span, in.size() - base);
        for (int i = 0; i < n; i++) x[(size_t)i] = in[base + (size_t)i];
        block(cs, x.data(), n, TestScratch());
        for (int i = 0; i < n; i++) out[base + (size_t)i] = (float)x[(size_t)i];
    }
    return out;
}

// One sample through a span block.
template <class Block>
double Step(ChainState *cs, double v, Block block) {
    block(cs, &v, 1, TestScratch());
    return v;
}

// The blocks without working arrays, in the span-block form.
inline void InputStageBlock(ChainState *cs, double *x, int n, SpanScratch *) { InputStage(cs, x, n); }
inline void EqualiserBlock(ChainState *cs, double *x, int n, SpanScratch *) { Equaliser(cs, x, n); }
inline void RotatorBlock(ChainState *cs, double *x, int n, SpanScratch *) { PhaseRotator(cs, x, n); }

// An AudioContext prepared at 48000 Hz with its own flags and meters.
struct ChainRig {
    std::unique_ptr<AudioContext> ctx{new AudioContext()};
    std::unique_ptr<EngineFlags> flags{new EngineFlags()};
    std::unique_ptr<EngineMeters> meters{new EngineMeters()};

    explicit ChainRig(const VoiceParams &p = DefaultVoiceParams()) {
        ctx->flags = flags.get();
        ctx->meters = meters.get();
        PrepareChainRun(ctx.get(), kTestRate, p);
    }

    // One block through ProcessAudio; returns channel 0 of the output and
    // checks that every output channel carries the same sample.
    std::vector<float> Block(const std::vector<float> &in, int outChannels = 2) {
        std::vector<float> out(in.size() * (size_t)outChannels, -99.0f);
        ProcessAudio(ctx.get(), out.data(), in.data(), (uint32_t)in.size(), 1, outChannels);
        std::vector<float> ch0(in.size());
        for (size_t j = 0; j < in.size(); j++) {
            ch0[j] = out[j * outChannels];
            for (int c = 1; c < outChannels; c++) EXPECT_EQ(out[j * outChannels + c], ch0[j]) << "frame " << j;
        }
        return ch0;
    }

    // A whole signal in blocks of `block` frames.
    std::vector<float> Run(const std::vector<float> &in, size_t block = 480) {
        std::vector<float> out;
        out.reserve(in.size());
        for (size_t done = 0; done < in.size(); done += block) {
            std::vector<float> part(in.begin() + (long)done, in.begin() + (long)std::min(in.size(), done + block));
            std::vector<float> o = Block(part);
            out.insert(out.end(), o.begin(), o.end());
        }
        return out;
    }

    // Silent blocks without an input buffer.
    std::vector<float> Silence(size_t frames) {
        std::vector<float> out(frames * 2);
        ProcessAudio(ctx.get(), out.data(), nullptr, (uint32_t)frames, 1, 2);
        std::vector<float> ch0(frames);
        for (size_t j = 0; j < frames; j++) ch0[j] = out[j * 2];
        return ch0;
    }
};

inline std::vector<float> SineWave(double freq, double amp, size_t frames, double rate = kTestRate) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; i++) s[i] = (float)(amp * std::sin(2.0 * kPi * freq * (double)i / rate));
    return s;
}

inline std::vector<float> Constant(float v, size_t frames) { return std::vector<float>(frames, v); }

// Reproducible white noise in [-amp, amp).
inline std::vector<float> Noise(double amp, size_t frames, uint32_t seed = 1) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; i++) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = (float)(amp * ((double)(int32_t)seed / 2147483648.0));
    }
    return s;
}

// Response of a section at freq, and its magnitude.
inline std::complex<double> BiquadResponse(const Biquad &f, double freq, double rate = kTestRate) {
    std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * freq / rate), z2 = z1 * z1;
    return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2);
}
inline double BiquadMagnitude(const Biquad &f, double freq, double rate = kTestRate) {
    return std::abs(BiquadResponse(f, freq, rate));
}

// Amplitude of the freq component of x[from..] (a whole number of periods
// is not required when the stretch is long).
inline double ToneAmplitude(const std::vector<float> &x, size_t from, double freq, double rate = kTestRate) {
    std::complex<double> acc = 0;
    size_t n = x.size() - from;
    for (size_t i = from; i < x.size(); i++) acc += (double)x[i] * std::polar(1.0, -2.0 * kPi * freq * (double)i / rate);
    return 2.0 * std::abs(acc) / (double)n;
}

inline double PeakOf(const std::vector<float> &x, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < std::min(to, x.size()); i++) p = std::max(p, std::fabs((double)x[i]));
    return p;
}

// Every memory of the chain (detectors, gains, filter sections).
inline std::vector<double> ChainMemories(const ChainState &cs) {
    std::vector<double> m = {cs.agc_power,   cs.sil_power,    cs.tube_prev,     cs.tube_out,   cs.er_env,
                             cs.er_slow,     cs.er_gr,        cs.bb_lp,         cs.bb_gr,      cs.exc_power,
                             cs.deess_env,   cs.deess_gr,     cs.comp_lo.env,   cs.comp_lo.gr, cs.comp_mid.env,
                             cs.comp_mid.gr, cs.comp_hi.env,  cs.comp_hi.gr,    cs.comp_wide.env, cs.comp_wide.gr,
                             cs.bb_comp.env, cs.agc_gain_db,  cs.gate_gain,     (double)cs.sil_hold, cs.lim_gain};
    auto add = [&m](const Biquad &b) {
        m.push_back(b.z1);
        m.push_back(b.z2);
    };
    for (const Biquad &b : cs.hpf) add(b);
    for (const Biquad &b : cs.xover_lo) add(b);
    for (const Biquad &b : cs.xover_hi) add(b);
    for (const Biquad &b : cs.eq) add(b);
    for (const Biquad &b : cs.exc_hp) add(b);
    for (const Biquad &b : cs.rotator) add(b);
    add(cs.deess_hp);
    add(cs.deess_lp);
    add(cs.exc_post);
    add(cs.clip_lp);
    return m;
}
