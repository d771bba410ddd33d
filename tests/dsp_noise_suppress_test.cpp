// The noise suppressor: what it takes out and keeps, its delay, its switch,
// its behaviour on hostile signals, and its place in the chain and the render.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/noise_suppress.h"
#include "dsp_test_util.h"
#include "engine/render.h"
#include "speech_like.h"

namespace {

// A suppressor of its own, prepared for blocks of `block` frames.
std::unique_ptr<NoiseSuppressor> MakeSuppressor(int block, bool on) {
    std::unique_ptr<NoiseSuppressor> ns(new NoiseSuppressor());
    EXPECT_TRUE(PrepareNoiseSuppressor(ns.get(), 48000, block, on));
    return ns;
}

// A whole signal through the block alone, in host blocks of `block` frames
// (split into regions the way ProcessAudio does). `onAt`: for each block
// index, whether the switch is on (beyond the list: the last entry).
std::vector<double> RunBlock(NoiseSuppressor *ns, const std::vector<float> &in, int block, double floorDb,
                             double vadPercent, const std::vector<bool> &onAt = {true}) {
    std::vector<double> x(in.begin(), in.end());
    size_t k = 0;
    for (size_t base = 0; base < x.size(); base += (size_t)block, k++) {
        bool on = onAt[std::min(k, onAt.size() - 1)];
        int n = (int)std::min<size_t>((size_t)block, x.size() - base);
        for (int r = 0; r < n; r += kNsRegionFrames)
            if (on || ns->running)
                NoiseSuppressRegion(ns, on, floorDb, vadPercent, x.data() + base + r, std::min(kNsRegionFrames, n - r));
    }
    return x;
}

// Reproducible noises: brown (integrated white, leaky), white, and a mains
// hum with harmonics.
std::vector<float> BrownNoise(double rms, size_t n, uint32_t seed) {
    std::vector<float> w = Noise(1.0, n, seed), out(n);
    double y = 0, e = 0;
    std::vector<double> tmp(n);
    for (size_t i = 0; i < n; i++) {
        y = 0.995 * y + w[i];
        tmp[i] = y;
        e += y * y;
    }
    double g = rms / std::sqrt(e / (double)n);
    for (size_t i = 0; i < n; i++) out[i] = (float)(tmp[i] * g);
    return out;
}

std::vector<float> WhiteNoise(double rms, size_t n, uint32_t seed) {
    return Noise(rms * std::sqrt(3.0), n, seed);  // uniform: rms = amp / sqrt(3)
}

std::vector<float> Hum(double rms, size_t n) {
    std::vector<float> out(n);
    // 50 Hz and its harmonics at falling levels; the sum's rms is about `rms`.
    const double amps[] = {1.0, 0.5, 0.35, 0.25, 0.15};
    double norm = 0;
    for (double a : amps) norm += a * a / 2;
    double g = rms / std::sqrt(norm);
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / 48000.0, v = 0;
        for (int h = 0; h < 5; h++) v += amps[h] * std::sin(2 * kPi * 50.0 * (h + 1) * t);
        out[i] = (float)(g * v);
    }
    return out;
}

double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-30)); }

// Levels, frame by frame (480 samples) on the clean voice's frames: the
// output's power where the clean voice is silent (and has been for 300 ms
// on both sides, past the gate's hold and the network's memory) and where it
// speaks.
struct Levels {
    double pauseDb = 0, speechDb = 0;
};

Levels Measure(const std::vector<float> &clean, const std::vector<double> &y, size_t delay, size_t skipFrames) {
    const size_t F = 480, frames = clean.size() / F;
    std::vector<double> cleanPower(frames);
    for (size_t f = 0; f < frames; f++) {
        double e = 0;
        for (size_t i = 0; i < F; i++) e += (double)clean[f * F + i] * clean[f * F + i];
        cleanPower[f] = e / F;
    }
    double pause = 0, speech = 0;
    size_t np = 0, nsp = 0;
    for (size_t f = skipFrames; f < frames; f++) {
        if (f * F + F + delay > y.size()) break;
        double e = 0;
        for (size_t i = 0; i < F; i++) e += y[f * F + i + delay] * y[f * F + i + delay];
        e /= F;
        bool quiet = true;
        for (size_t g = (f >= 30 ? f - 30 : 0); g < std::min(frames, f + 31); g++)
            if (cleanPower[g] > 0) quiet = false;
        if (quiet) {
            pause += e;
            np++;
        } else if (cleanPower[f] > 1e-3) {  // louder than -30 dBFS
            speech += e;
            nsp++;
        }
    }
    EXPECT_GT(np, 20u) << "the signal needs pauses";
    EXPECT_GT(nsp, 50u) << "and speech";
    return {Db(pause / (double)std::max<size_t>(np, 1)), Db(speech / (double)std::max<size_t>(nsp, 1))};
}

// A speech-like voice in phrases of 1.8 s with pauses of 1.2 s.
std::vector<float> Phrases(size_t n, uint32_t seed) {
    std::vector<float> v = SpeechLike((int)n, 48000.0, seed);
    for (size_t i = 0; i < n; i++)
        if (i % 144000 >= 86400) v[i] = 0;
    return v;
}

std::vector<float> Mix(const std::vector<float> &a, const std::vector<float> &b) {
    std::vector<float> m(a.size());
    for (size_t i = 0; i < a.size(); i++) m[i] = a[i] + b[i];
    return m;
}

}  // namespace

// Steady noises under a voice: the pauses go down by at least the stated
// amount, the voice's level stays within 1.5 dB.
TEST(DspNoiseSuppress, RemovesSteadyNoiseAndKeepsTheVoice) {
    const size_t n = 48000 * 12;
    const std::vector<float> voice = Phrases(n, 5);
    struct Case {
        const char *name;
        std::vector<float> noise;
        double minCutDb;
    } cases[] = {
        {"brown", BrownNoise(0.01, n, 3), 18},
        {"white", WhiteNoise(0.005, n, 4), 18},
        // The network's lowest band is wide: a bare 50 Hz hum goes down
        // less (in the chain, the high-pass before it takes most of it).
        {"hum", Hum(0.01, n), 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> noisy = Mix(voice, c.noise);
        // Reference: the same measure with the block off (no delay).
        std::vector<double> dry(noisy.begin(), noisy.end());
        Levels before = Measure(voice, dry, 0, 100);
        auto ns = MakeSuppressor(480, true);
        std::vector<double> y = RunBlock(ns.get(), noisy, 480, 30, 0);
        Levels after = Measure(voice, y, (size_t)ns->latency, 100);
        EXPECT_LT(after.pauseDb, before.pauseDb - c.minCutDb);
        EXPECT_NEAR(after.speechDb, before.speechDb, 1.5);
    }
}

// ns_db bounds the reduction: the input is mixed back in at -ns_db, so even
// a noise the network removes entirely comes out no more than ns_db down.
TEST(DspNoiseSuppress, ReductionNeverGoesBeyondTheLimit) {
    const size_t n = 48000 * 6;
    const std::vector<float> voice = Phrases(n, 9);
    std::vector<float> noisy = Mix(voice, WhiteNoise(0.005, n, 8));
    std::vector<double> dry(noisy.begin(), noisy.end());
    Levels before = Measure(voice, dry, 0, 100);
    for (double limit : {0.0, 6.0, 12.0}) {
        SCOPED_TRACE(limit);
        auto ns = MakeSuppressor(480, true);
        std::vector<double> y = RunBlock(ns.get(), noisy, 480, limit, 0);
        Levels after = Measure(voice, y, (size_t)ns->latency, 100);
        EXPECT_GE(after.pauseDb, before.pauseDb - limit - 0.5);
        EXPECT_LE(after.pauseDb, before.pauseDb + 0.5);
    }
}

// The voice gate: frames the network does not hear a voice in are closed
// after the 200 ms hold; without the gate the same pauses keep the
// network's residue.
TEST(DspNoiseSuppress, VoiceGateClosesThePausesAfterItsHold) {
    const size_t n = 48000 * 12;
    const std::vector<float> voice = Phrases(n, 5);
    std::vector<float> noisy = Mix(voice, BrownNoise(0.01, n, 3));
    auto plain = MakeSuppressor(480, true);
    Levels open = Measure(voice, RunBlock(plain.get(), noisy, 480, 30, 0), 480, 100);
    auto gated = MakeSuppressor(480, true);
    Levels closed = Measure(voice, RunBlock(gated.get(), noisy, 480, 30, 50), 480, 100);
    EXPECT_LT(closed.pauseDb, open.pauseDb - 10);
    EXPECT_NEAR(closed.speechDb, open.speechDb, 3.0);
}

// With no reduction allowed the block is a pure delay: the output is the
// input, exactly, `latency` samples later; the delay is one frame for
// blocks of whole frames and grows just enough for other block sizes.
TEST(DspNoiseSuppress, DelayIsOneFrameForWholeFramesAndExactForAnyBlock) {
    struct Case {
        int block;
        int32_t latency;
    } cases[] = {{480, 480}, {960, 480}, {3840, 480}, {4096, 480 + 448}, {128, 480 + 448},
                 {256, 480 + 448}, {160, 480 + 320}, {1, 959}, {7, 959}};
    const std::vector<float> in = SpeechLike(48000 * 2, 48000.0, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        auto ns = MakeSuppressor(c.block, true);
        EXPECT_EQ(ns->latency, c.latency);
        std::vector<double> y = RunBlock(ns.get(), in, c.block, 0, 0);
        EXPECT_EQ(ns->latency, c.latency) << "the queue never ran short";
        for (size_t i = 0; i < (size_t)c.latency; i++) ASSERT_EQ(y[i], 0.0) << i;
        for (size_t i = (size_t)c.latency; i < in.size(); i++) ASSERT_EQ(y[i], (double)in[i - (size_t)c.latency]) << i;
    }
}

// Switching on or off while the voice runs: the output never jumps by more
// than the voice itself moves from one sample to the next (a click would),
// and the block stops running once it has faded out.
TEST(DspNoiseSuppress, SwitchingDoesNotClick) {
    const double amp = 0.3, freq = 440;
    const std::vector<float> in = SineWave(freq, amp, 48000 * 2);
    const double slope = 2 * kPi * freq / 48000 * amp;
    struct Case {
        const char *name;
        bool startOn;
        std::vector<bool> onAt;  // per 480-frame block
        double floorDb;
    } cases[] = {
        {"on", false, {false, false, false, false, false, true}, 0},
        {"on, reducing", false, {false, false, false, false, false, true}, 30},
        {"off", true, {true, true, true, true, true, true, true, true, true, true, false}, 0},
        {"off, reducing", true, {true, true, true, true, true, true, true, true, true, true, false}, 30},
        {"on then off at once", false, {false, false, false, true, false}, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ns = MakeSuppressor(480, c.startOn);
        std::vector<double> y = RunBlock(ns.get(), in, 480, c.floorDb, 0, c.onAt);
        // From the first block on (the block's own start is silence).
        size_t from = c.startOn ? 2000 : 1;
        double worst = 0;
        for (size_t i = from; i < y.size(); i++) worst = std::max(worst, std::fabs(y[i] - y[i - 1]));
        EXPECT_LT(worst, slope * 1.1);
        EXPECT_EQ(ns->running, c.onAt.back());
    }
}

// Hostile signals: long silence (where the network's memories decay toward
// denormal numbers), a full-scale square wave, silence again. Nothing that
// comes out or stays inside is not finite or subnormal.
TEST(DspNoiseSuppress, NoNanOrDenormalAfterSilenceAndFullScaleSquare) {
    std::vector<float> in;
    std::vector<float> voice = SpeechLike(48000 * 2, 48000.0, 4);
    in.insert(in.end(), voice.begin(), voice.end());
    in.insert(in.end(), (size_t)48000 * 20, 0.0f);
    for (int i = 0; i < 48000 * 5; i++) in.push_back((i / 60) % 2 ? 1.0f : -1.0f);
    in.insert(in.end(), (size_t)48000 * 20, 0.0f);
    in.insert(in.end(), voice.begin(), voice.end());

    // Through the whole chain, as the engine runs it (its float mode included).
    VoiceParams p = DefaultVoiceParams();
    p.ns_on = 1;
    p.ns_vad = 50;
    ChainRig rig(p);
    std::vector<float> out = rig.Run(in, 480);
    for (size_t i = 0; i < out.size(); i++) {
        ASSERT_TRUE(std::isfinite(out[i])) << i;
        ASSERT_NE(std::fpclassify(out[i]), FP_SUBNORMAL) << i;
    }
    const NoiseSuppressor &ns = rig.ctx->ns;
    for (double v : ns.ring) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    }
    for (float v : ns.net_out) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    }
    // The voice after all that still comes through.
    EXPECT_GT(PeakOf(out, out.size() - 48000 * 2 + 4800), 0.05);
}

// In the chain: off, the block takes no part (nothing queued, no delay);
// on, it runs after the input stage, so a voice that the chain would pass
// comes out one frame later.
TEST(DspNoiseSuppress, OffTakesNoPartInTheChain) {
    const std::vector<float> in = SpeechLike(48000, 48000.0, 6);
    VoiceParams p = DefaultVoiceParams();
    ChainRig rig(p);
    rig.Run(in, 480);
    EXPECT_FALSE(rig.ctx->ns.running);
    EXPECT_EQ(rig.ctx->ns.in_fill, 0);
    EXPECT_EQ(rig.ctx->ns.ring_count, 0u);
    EXPECT_EQ(NoiseSuppressorDelay(rig.ctx.get()), 0);

    p.ns_on = 1;
    ChainRig on(p);
    EXPECT_EQ(NoiseSuppressorDelay(on.ctx.get()), 480);
    // Bypass freezes it like the rest of the chain.
    p.bypass = 1;
    ChainRig bypassed(p);
    EXPECT_EQ(NoiseSuppressorDelay(bypassed.ctx.get()), 0);
}

// The render takes the delay out: with no reduction allowed and the gate's
// floor at 0 dB (so that the chain's state does not move during the delay's
// silence), a render with the block on is the render without it, sample
// for sample, whatever the block size and the pieces.
TEST(DspNoiseSuppress, RenderLinesUpWithTheBlockOff) {
    const std::vector<float> in = SpeechLike(48000 * 2 + 77, 48000.0, 8);
    VoiceParams off = DefaultVoiceParams();
    off.floor_db = 0;
    VoiceParams on = off;
    on.ns_on = 1;
    on.ns_db = 0;
    for (int block : {480, 128, 1000, 4096}) {
        SCOPED_TRACE(block);
        std::vector<float> want(in.size()), got(in.size(), -9.0f);
        ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), off, block, want.data(), nullptr));
        ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), on, block, got.data(), nullptr));
        EXPECT_EQ(got, want);
    }

    // Piece by piece, in place, as the command streams a file.
    std::vector<float> want(in.size());
    ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), off, 480, want.data(), nullptr));
    std::vector<float> buf = in, out;
    VoiceRender r;
    ASSERT_TRUE(BeginVoiceRender(&r, on, 480));
    EXPECT_EQ(r.delay, 480);
    for (int64_t done = 0, piece = 480 * 3; done < (int64_t)buf.size(); done += piece) {
        int64_t n = std::min<int64_t>(piece, (int64_t)buf.size() - done);
        int64_t w = RenderFrames(&r, buf.data() + done, n, buf.data() + done);
        out.insert(out.end(), buf.begin() + done, buf.begin() + done + w);
    }
    std::vector<float> tail(kRenderMaxTail);
    int64_t t = FinishVoiceRender(&r, tail.data());
    EXPECT_GE(t, 480);
    EXPECT_EQ(out.size() + (size_t)t, in.size());
    out.insert(out.end(), tail.begin(), tail.begin() + t);
    EndVoiceRender(&r, nullptr);
    EXPECT_EQ(out, want);

    // A render shorter than the delay still gives back every sample.
    std::vector<float> shortIn(in.begin(), in.begin() + 300), shortWant(300), shortGot(300, -9.0f);
    ASSERT_TRUE(RenderVoice(shortIn.data(), 300, off, 480, shortWant.data(), nullptr));
    ASSERT_TRUE(RenderVoice(shortIn.data(), 300, on, 480, shortGot.data(), nullptr));
    EXPECT_EQ(shortGot, shortWant);
}

// With the network reducing, the voice still lines up: the render's output
// correlates best with the render without the block at lag 0.
TEST(DspNoiseSuppress, DenoisedRenderIsNotShifted) {
    const size_t n = 48000 * 4;
    const std::vector<float> voice = SpeechLike((int)n, 48000.0, 12);
    std::vector<float> noisy = Mix(voice, BrownNoise(0.005, n, 13));
    VoiceParams off = DefaultVoiceParams();
    VoiceParams on = off;
    on.ns_on = 1;
    std::vector<float> a(n), b(n);
    ASSERT_TRUE(RenderVoice(noisy.data(), (int64_t)n, off, 480, a.data(), nullptr));
    ASSERT_TRUE(RenderVoice(noisy.data(), (int64_t)n, on, 480, b.data(), nullptr));
    auto corr = [&](int lag) {
        double s = 0;
        for (size_t i = 48000; i + 1000 < n; i++) s += (double)a[i] * b[(size_t)((long)i + lag)];
        return s;
    };
    double at0 = corr(0);
    for (int lag : {-480, -240, -1, 1, 240, 480}) EXPECT_GT(at0, corr(lag)) << lag;
}
