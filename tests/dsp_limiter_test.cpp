// Look-ahead limiter and output gain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/limiter.h"
#include "dsp_test_util.h"

static ChainState Prepared(const VoiceParams &p, double rate = kTestRate) {
    ChainState cs;
    ResetChainState(&cs, rate);
    UpdateCoefficients(&cs, p);
    return cs;
}

TEST(DspLimiter, SpikeIsLookedAheadHeldAndReleased) {
    VoiceParams p = DefaultVoiceParams();  // ceiling -1 dB, release 60 ms, output 0 dB
    ChainState cs = Prepared(p);
    const double C = std::pow(10.0, -1 / 20.0);
    const int L = 144, at = 1000, n = 8000;
    std::vector<double> in(n, 0.01), out(n);
    for (int i = 0; i < n; i += 2) in[i] = -0.01;  // quiet material of alternating sign
    in[at] = 2.0;
    for (int i = 0; i < n; i++) out[i] = Limiter(&cs, in[i]);

    // Delayed by the look-ahead, untouched before the spike enters.
    for (int i = 0; i < at; i++) ASSERT_EQ(out[i], i >= L ? in[i - L] : 0.0) << i;
    // From the moment it enters, the gain is C/2: the L samples leading up
    // to it and the spike itself, which comes out at exactly the ceiling.
    for (int i = at; i < at + L; i++) ASSERT_DOUBLE_EQ(out[i], in[i - L] * C / 2) << i;
    EXPECT_DOUBLE_EQ(out[at + L], C);
    // Release with the lim_rel_ms step, from the sample after the spike.
    const double r = 1 - std::exp(-1 / (0.060 * kTestRate));
    double gain = C / 2;
    for (int i = at + L + 1; i < n; i++) {
        gain += (1 - gain) * r;
        ASSERT_NEAR(out[i], in[i - L] * gain, 1e-15) << i;
    }
    EXPECT_NEAR(1 - gain, (1 - C / 2) * std::pow(1 - r, n - at - L - 1), 1e-12);
    EXPECT_NEAR(-20 * std::log10(cs.lim_gain), -20 * std::log10(gain), 1e-12);
}

TEST(DspLimiter, QuietSignalOnlyDelayedAndScaled) {
    VoiceParams p = DefaultVoiceParams();
    p.out_db = -6;
    ChainState cs = Prepared(p);
    std::vector<float> in = Noise(0.85, 2000);
    const double O = std::pow(10.0, -6 / 20.0);
    for (size_t i = 0; i < in.size(); i++) {
        double y = Limiter(&cs, in[i]);
        ASSERT_EQ(y, (i >= 144 ? (double)in[i - 144] : 0.0) * O) << i;
    }
    EXPECT_EQ(cs.lim_gain, 1.0);
}

TEST(DspLimiter, OutputGainComesAfterTheCeiling) {
    VoiceParams p = DefaultVoiceParams();
    p.out_db = 6;
    ChainState cs = Prepared(p);
    const double C = std::pow(10.0, -1 / 20.0);
    double peak = 0;
    for (int i = 0; i < 48000; i++) peak = std::max(peak, std::fabs(Limiter(&cs, 2.0 * std::sin(2 * kPi * 100 * i / kTestRate))));
    EXPECT_NEAR(peak, C * std::pow(10.0, 6 / 20.0), 1e-9);
    EXPECT_GT(peak, 1.7);
}

TEST(DspLimiter, LookaheadFollowsTheRate) {
    ChainState cs = Prepared(DefaultVoiceParams(), 44100);
    int spikeOut = -1;
    for (int i = 0; i < 400; i++) {
        double y = Limiter(&cs, i == 10 ? 3.0 : 0.0);
        if (y != 0) spikeOut = i;
    }
    EXPECT_EQ(spikeOut, 10 + 132);
}
