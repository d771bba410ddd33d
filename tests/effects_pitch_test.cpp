// Pitch-shifted voices, auto-tune and Chorale, measured on tones.
//
// The two-tap shifter crossfades between taps 1024 samples apart. Only a
// tone whose period divides 1024 samples (a multiple of 46.875 Hz at 48 kHz)
// comes out as one clean tone at exactly r times its frequency; any other
// tone gets a phase step at every crossfade and its mean frequency drifts
// off r by up to half the crossfade rate. The exact-ratio checks therefore
// use such tones.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/fx_common.h"
#include "effects/fx_voices.h"
#include "effects_test_util.h"

namespace {

constexpr int kSecond = kTestSecond;

TEST(EffectsPitch, FixedRatioVoicesTransposeCoherentTones) {
    // Chipmunk's wet sample is the shifter alone, so the whole output is
    // the transposed tone.
    const struct { double in; } cases[] = {{375.0}, {234.375}, {187.5}};
    for (const auto &c : cases) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(3), Tone(c.in, 0.3, 3 * kSecond));
        double f = ZeroCrossingFreq(y, kSecond, 3 * kSecond);
        EXPECT_NEAR(f / c.in, 1.65, 1e-4) << "input " << c.in << " Hz";
        EXPECT_NEAR(ToneAmplitude(y, kSecond, 3 * kSecond, 1.65 * c.in), 0.3, 0.003) << c.in;
    }
}

TEST(EffectsPitch, MonsterIsAnOctaveDownThrobbingAt33Hz) {
    auto fx = NewFxState();
    const int n = 4 * kSecond;
    auto y = RunEffect(fx.get(), EffectParams(23), Tone(187.5, 0.1, n));
    double carrier = ToneAmplitude(y, kSecond, n, 93.75);
    double lower = ToneAmplitude(y, kSecond, n, 93.75 - 33);
    double upper = ToneAmplitude(y, kSecond, n, 93.75 + 33);
    // (0.65 + 0.35 m) modulation: sidebands at 0.35 / 0.65 / 2 = 0.27 of
    // the carrier, slightly shaped by the saturation and the 30 Hz high-pass.
    EXPECT_GT(carrier, 0.1);
    EXPECT_NEAR(lower / carrier, 0.27, 0.05);
    EXPECT_NEAR(upper / carrier, 0.27, 0.05);
    EXPECT_LT(ToneAmplitude(y, kSecond, n, 187.5), 0.02 * carrier);
    EXPECT_LT(ToneAmplitude(y, kSecond, n, 93.75 + 66), 0.1 * carrier);
    // A room comes with the voice even though the user's reverb is off.
    RoomValues room{0, 300, 0, 0.7};
    FxMonster(fx.get(), 0.0, &room);
    EXPECT_EQ(room.size, 0.6);
    EXPECT_EQ(room.revAmount, 0.15);
}

TEST(EffectsPitch, ChoraleStacksFourVoicesWithTheirGains) {
    auto fx = NewFxState();
    const int n = 3 * kSecond;
    auto y = RunEffect(fx.get(), EffectParams(21), Tone(375.0, 0.5, n));
    const struct { double ratio, gain; } voices[] = {{1.0, 0.6}, {1.2599, 0.42}, {1.4983, 0.38}, {0.7492, 0.3}};
    for (const auto &v : voices)
        EXPECT_NEAR(ToneAmplitude(y, kSecond, n, 375.0 * v.ratio), 0.5 * v.gain, 0.004) << "ratio " << v.ratio;

    auto quiet = NewFxState();
    auto s = RunEffect(quiet.get(), EffectParams(21), std::vector<double>(kSecond, 0.0));
    for (double v : s) ASSERT_EQ(v, 0.0);
}

TEST(EffectsPitch, AutoTunePullsToTheNearestNote) {
    const struct {
        double in, detected, out;
        double ratio;  // settled retuning ratio
    } cases[] = {
        {450.0, 450.0, 440.0, 440.0 / 450.0},     // pulled down to A
        {466.16, 466.16, 466.16, 1.0},            // A sharp is already a note
        {220.0, 220.0, 220.0, 1.0},
        {300.0, 300.0, 293.66, 293.66 / 300.0},   // to D
        // Above 500 Hz one period is shorter than the shortest lag: the
        // detector finds two periods, an octave down, and the voice is
        // still pulled to the nearest note (C), an octave up from there.
        {520.0, 260.0, 523.25, 261.626 / 260.0},
    };
    for (const auto &c : cases) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(19), Tone(c.in, 0.3, 5 * kSecond));
        EXPECT_EQ(fx->voiced, 1) << c.in;
        EXPECT_NEAR(fx->pitch.f0, c.detected, 0.05 * c.in / 100) << c.in;
        EXPECT_NEAR(fx->pitch.ratio, c.ratio, 2e-4) << c.in;
        // Each tap sits at the target; crossfades between taps that are not
        // in phase pull the mean frequency by a fraction of a hertz.
        EXPECT_NEAR(ZeroCrossingFreq(y, 2 * kSecond, 5 * kSecond), c.out, 1.0) << c.in;
    }
}

// A voice with an undertone an octave below: the shortest strongly periodic
// lag wins unless the double period correlates clearly better.
TEST(EffectsPitch, AutoTuneOctaveChoice) {
    const struct {
        double under, detected;
    } cases[] = {
        {0.2, 300.0},  // correlation at one period above 0.9: kept
        {0.4, 150.0},  // about 0.72 at one period, 1 at two: an octave down
    };
    for (const auto &c : cases) {
        auto fx = NewFxState();
        auto in = Tone(300.0, 0.3, kSecond), low = Tone(150.0, 0.3 * c.under, kSecond);
        for (size_t i = 0; i < in.size(); i++) in[i] += low[i];
        RunEffect(fx.get(), EffectParams(19), in);
        EXPECT_EQ(fx->voiced, 1) << c.under;
        EXPECT_NEAR(fx->pitch.f0, c.detected, 0.5) << c.under;
    }
}

TEST(EffectsPitch, AutoTuneLetsGoInSilence) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(19);
    RunEffect(fx.get(), p, Tone(450.0, 0.3, kSecond));
    ASSERT_LT(fx->pitch.ratio, 0.99);
    RunEffect(fx.get(), p, std::vector<double>(kSecond / 4, 0.0));
    EXPECT_EQ(fx->voiced, 0);
    EXPECT_NEAR(fx->pitch.ratio, 1.0, 1e-6);
}

TEST(EffectsPitch, CyborgHoldsThreeSamplesOnA24StepGrid) {
    // Straight from the routine: the blend would add rounding of its own.
    auto fx = NewFxState();
    auto in = Tone(300.0, 0.5, kSecond / 4);
    RoomValues room{0, 300, 0, 0.7};
    int changes = 0;
    double prev = 0;
    for (size_t i = 0; i < in.size(); i++) {
        double y = FxCyborg(fx.get(), in[i], &room);
        ASSERT_EQ(y * 24, std::round(y * 24)) << i;
        if (y != prev) {
            ASSERT_EQ(i % 3, 0u) << i;
            changes++;
        }
        prev = y;
    }
    EXPECT_GT(changes, 300);
}

}  // namespace
