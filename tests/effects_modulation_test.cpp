// Modulation, time and vocoder voices: the 8-bit staircase, the delay
// voices' loop gains, the robot's comb, the vibrato's swing, the phaser's
// moving notch, the reversed chunks and the vocoder bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effects/fx_common.h"
#include "effects/fx_voices.h"
#include "effects_test_util.h"

namespace {

constexpr int kSecond = kTestSecond;

// A slow ramp comes out as a staircase: a new value every floor(rate/7000)
// + 1 samples, rounded to 1/14 and then scaled by 1.1, so the steps of the
// output are 1.1/14 high.
TEST(EffectsModulation, EightBitIsAStaircaseHeldForFixedPeriods) {
    const struct {
        double rate;
        int period;
    } cases[] = {{48000, 7}, {44100, 7}, {96000, 14}, {22050, 4}};
    for (const auto &c : cases) {
        auto fx = NewFxState(c.rate);
        const int n = 20000;
        std::vector<double> in(n), y(n);
        for (int i = 0; i < n; i++) in[i] = -1.0 + 2.0 * i / (n - 1);
        // Called directly: the frame's blend would add rounding noise to the
        // held value as the input moves on.
        RoomValues room{};
        for (int i = 0; i < n; i++) y[i] = FxEightBit(fx.get(), in[i], &room);
        int levels = 1;
        for (int i = 0; i < n; i++) {
            int taken = i - i % c.period;
            ASSERT_EQ(y[i], 1.1 * (std::floor(14.0 * in[taken] + 0.5) / 14.0)) << c.rate << " at " << i;
            double level = y[i] * 14.0 / 1.1;
            ASSERT_NEAR(level, std::round(level), 1e-9) << c.rate << " at " << i;
            if (i > 0 && y[i] != y[i - 1]) {
                ASSERT_EQ(i % c.period, 0) << c.rate << " at " << i;
                ASSERT_NEAR(y[i] - y[i - 1], 1.1 / 14.0, 1e-12) << c.rate << " at " << i;
                levels++;
            }
        }
        EXPECT_EQ(levels, 29) << c.rate;  // -14/14 .. 14/14
        EXPECT_EQ(y.front(), -1.1);
        EXPECT_EQ(y.back(), 1.1);
    }
}

TEST(EffectsModulation, EightBitFirstHoldDependsOnTheCounterItInherits) {
    // "Sous l'eau" counts the same counter up: its value delays 8-bit's
    // first take by that many samples.
    const struct {
        int count, firstTake;
    } cases[] = {{0, 0}, {-3, 0}, {20, 20}, {1, 1}};
    for (const auto &c : cases) {
        auto fx = NewFxState();
        fx->count = c.count;
        auto y = RunEffect(fx.get(), EffectParams(12), std::vector<double>(100, 0.5));
        for (int i = 0; i < 100; i++) ASSERT_EQ(y[i], i < c.firstTake ? 0.0 : 1.1 * 0.5) << c.count << " at " << i;
        // Counting down from 6 after the first take, a take every 7th sample.
        EXPECT_EQ(fx->count, 6 - (100 - c.firstTake - 1) % 7) << c.count;
    }
}

// A constant input settles to the loop gain of each delay voice: feedback
// sign and size, and the dry/wet mix.
TEST(EffectsModulation, DelayVoicesSettleToTheirLoopGainOnAConstant) {
    const struct {
        int index;
        double gain;
    } cases[] = {
        {13, 0.6 + 0.45 * 2},               // Double voix: the voice and two copies
        {14, 1.0},                          // Vibrato: delayed only
        {15, 0.7 * (1 + 1 / (1 - 0.65))},   // Flanger: feedback 0.65
        {31, 0.7 * (1 + 1 / (1 - 0.55))},   // Phaser: all-passes are flat at DC
    };
    for (const auto &c : cases) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(c.index), std::vector<double>(kSecond, 0.25));
        for (int i = kSecond - 1000; i < kSecond; i++) ASSERT_NEAR(y[i], 0.25 * c.gain, 1e-3) << kEffectNames[c.index];
    }
}

// A constant voice is ring-modulated into a 55 Hz tone, which the 9 ms comb
// (feedback 0.55, mixed in at 0.6) colours by its response at 55 Hz.
TEST(EffectsModulation, RobotRingModulatesAt55HzThroughA9msComb) {
    auto fx = NewFxState();
    const int n = 2 * kSecond;
    auto y = RunEffect(fx.get(), EffectParams(1), std::vector<double>(n, 0.5));
    std::complex<double> z = std::polar(1.0, -2 * kTestPi * 55.0 * 0.009);
    double want = 1.3 * 0.5 * std::abs(1.0 + 0.6 * z / (1.0 - 0.55 * z));
    EXPECT_NEAR(ToneAmplitude(y, kSecond, n, 55.0), want, 0.01 * want);
    EXPECT_NEAR(ZeroCrossingFreq(y, kSecond, n), 55.0, 0.05);
}

// The delay swings 2.5..9.5 ms at 5.5 Hz: a 1 kHz tone comes out wavering by
// 1 - 0.0035 x 2 pi x 5.5 = +-12 %, and nothing of the dry tone is left.
TEST(EffectsModulation, VibratoIsFullyWetAndSwingsThePitch) {
    auto fx = NewFxState();
    const int n = 2 * kSecond;
    auto in = Tone(1000, 0.5, n);
    auto y = RunEffect(fx.get(), EffectParams(14), in);
    // The first output samples come from the silent ring.
    for (int i = 0; i < 100; i++) ASSERT_EQ(y[i], 0.0) << i;
    double fMin = 1e9, fMax = 0;
    for (int from = kSecond / 2; from + 480 <= n; from += 240) {
        double f = ZeroCrossingFreq(y, from, from + 480);
        fMin = std::min(fMin, f), fMax = std::max(fMax, f);
    }
    double swing = 0.0035 * 2 * kTestPi * 5.5;
    EXPECT_NEAR(fMax, 1000 * (1 + swing), 6.0);
    EXPECT_NEAR(fMin, 1000 * (1 - swing), 6.0);
}

// The all-pass corner sweeps 300..2500 Hz and back every 1/0.3 s: a 1 kHz
// tone is notched as it passes, the same way in every period.
TEST(EffectsModulation, PhaserNotchSweepsWithA333SecondPeriod) {
    auto fx = NewFxState();
    const int period = 160000;  // 1/0.3 s at 48 kHz
    const int n = kSecond / 2 + 2 * period;
    auto y = RunEffect(fx.get(), EffectParams(31), Tone(1000, 0.3, n));
    const int win = 400;  // divides the period
    std::vector<double> level;
    for (int from = kSecond / 2; from + win <= n; from += win) {
        double e = 0;
        for (int i = from; i < from + win; i++) e += y[i] * y[i];
        level.push_back(std::sqrt(e / win));
    }
    double lo = *std::min_element(level.begin(), level.end());
    double hi = *std::max_element(level.begin(), level.end());
    EXPECT_LT(lo, 0.2 * hi);
    const size_t shift = period / win;
    double worst = 0;
    for (size_t k = 0; k + shift < level.size(); k++) worst = std::max(worst, std::fabs(level[k] - level[k + shift]));
    EXPECT_LT(worst, 0.03 * hi);
}

// With a ramp as the voice each sample read shows where it came from. Over
// each quarter-second window one tap plays the quarter second that ended
// just before the window, last sample first; the other tap does the same
// half a window later. The sin^2 weights fade each tap out where it jumps.
TEST(EffectsModulation, ReversePlaysQuarterSecondChunksBackwards) {
    auto fx = NewFxState();
    const int Q = kSecond / 4;  // 12000
    const int n = 3 * kSecond;  // the 32768-sample ring wraps several times
    std::vector<double> in(n);
    for (int i = 0; i < n; i++) in[i] = i + 1;  // exact in float
    auto y = RunEffect(fx.get(), EffectParams(28), in);
    auto voice = [&](long i) { return i >= 0 ? in[i] : 0.0; };
    // Output sample c = kQ - 1 + j of window k plays voice sample kQ - 3 - j.
    auto tap = [&](long c, long offset) {
        long t = c + 1 + offset;
        long k = t / Q, j = t % Q;
        double w = std::sin(kTestPi * j / Q);
        return w * w * voice(k * Q - 3 - j - offset);
    };
    double worst = 0;
    for (long c = 0; c < n; c++) {
        double want = tap(c, 0) + tap(c, Q / 2);
        worst = std::max(worst, std::fabs(y[c] - want) / (1.0 + std::fabs(want)));
    }
    EXPECT_LT(worst, 1e-9);
}

// Gain of one section on a steady tone.
double SectionGain(Biquad s, double f) {
    const int n = 9600;
    std::vector<double> y(n);
    for (int i = 0; i < n; i++) y[i] = BiquadStep(&s, std::sin(2 * kTestPi * f * i / kTestRate));
    return ToneAmplitude(y, n / 2, n, f);
}

TEST(EffectsModulation, VocoderBankHasSixteenLogSpacedBandsWithRisingGains) {
    auto fx = NewFxState();
    fx->vocoder.carrierPhase = 0.25;
    ProcessFunEffect(fx.get(), EffectParams(20), 0.0);
    const VocoderBank &v = fx->vocoder;
    for (int k = 0; k < kVocoderBands; k++) {
        double f = 150.0 * std::pow(40.0, k / 15.0);  // 150 Hz .. 6000 Hz
        const Biquad &a = v.analysis[k], &s = v.synthesis[k];
        EXPECT_TRUE(a.b0 == s.b0 && a.b1 == s.b1 && a.b2 == s.b2 && a.a1 == s.a1 && a.a2 == s.a2) << k;
        EXPECT_EQ(a.b1, 0.0) << k;
        EXPECT_EQ(a.b2, -a.b0) << k;
        // Unity at its centre (pins the centre to a fraction of a percent),
        // about 0.72 at 10 % off (Q = 5).
        EXPECT_NEAR(SectionGain(a, f), 1.0, 1e-3) << k;
        EXPECT_NEAR(SectionGain(a, 1.1 * f), 0.72, 0.06) << k;
        EXPECT_NEAR(v.gain[k], 1.0 + 0.12 * k, 1e-12) << k;
        EXPECT_EQ(v.env[k], 0.0) << k;
    }
    EXPECT_NEAR(v.gain[15] / v.gain[0], 2.8, 1e-12);
    for (int i = 0; i < 4; i++) {
        const Biquad &b = fx->bandFilter[i];
        EXPECT_TRUE(b.b0 == 0 && b.b1 == 0 && b.b2 == 0 && b.a1 == 0 && b.a2 == 0 && b.z1 == 0 && b.z2 == 0) << i;
    }
    EXPECT_NEAR(v.carrierPhase, 0.25 + 110.0 / kTestRate, 1e-15);  // kept, then advanced

    // Leaving and coming back rebuilds the bank with zero envelopes and
    // memories; the carrier phase runs on.
    RunEffect(fx.get(), EffectParams(20), Tone(1000, 0.3, 4800));
    ASSERT_GT(v.env[8], 0.0);
    RunEffect(fx.get(), EffectParams(1), std::vector<double>(100, 0.0));
    double phase = v.carrierPhase;
    ProcessFunEffect(fx.get(), EffectParams(20), 0.0);
    for (int k = 0; k < kVocoderBands; k++) {
        EXPECT_EQ(v.env[k], 0.0) << k;
        EXPECT_TRUE(v.analysis[k].z1 == 0 && v.analysis[k].z2 == 0) << k;
    }
    EXPECT_NEAR(v.carrierPhase, phase + 110.0 / kTestRate, 1e-15);
}

TEST(EffectsModulation, VocoderBuzzesAt110HzWhileTheVoiceLastsThenFades) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(20);
    auto y = RunEffect(fx.get(), p, Tone(1000, 0.3, kSecond));
    // The voice's 1 kHz opens the bands around it; what sounds there is the
    // carrier's 9th harmonic, not the voice.
    double buzz = ToneAmplitude(y, kSecond / 2, kSecond, 990.0);
    EXPECT_GT(buzz, 0.01);
    EXPECT_LT(ToneAmplitude(y, kSecond / 2, kSecond, 1000.0), 0.1 * buzz);
    double peak = 0;
    for (double v : y) peak = std::max(peak, std::fabs(v));
    auto quiet = RunEffect(fx.get(), p, std::vector<double>(kSecond, 0.0));
    double tail = 0;
    for (int i = 3 * kSecond / 4; i < kSecond; i++) tail = std::max(tail, std::fabs(quiet[i]));
    EXPECT_LT(tail, 1e-6 * peak);
}

}  // namespace
