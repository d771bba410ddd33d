// Echo, reverb and the room values the effects impose on them.
#include <gtest/gtest.h>

#include <vector>

#include "effects/echo_reverb.h"
#include "effects/fx_common.h"
#include "effects_test_util.h"

namespace {

std::vector<double> Noise(int n, uint32_t seed) {
    std::vector<double> v(n);
    for (int i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = 0.3 * ((seed >> 8) * (1.0 / 8388608.0) - 1.0);
    }
    return v;
}

// With fx_mix at 0 an effect is inaudible, so what remains is the room it
// sets: the output must equal, sample for sample, "Aucun" with the expected
// room values typed in as the user's own.
TEST(EffectsRoom, EffectRoomValuesHoldAtZeroMix) {
    const struct {
        int index;
        double echo, ms, rev, size;              // the user's settings (percent, ms)
        double wantEcho, wantMs, wantRev, wantSize;  // what the room runs with
    } cases[] = {
        {4, 0, 300, 10, 20, 0, 300, 25, 90},      // Géant: reverb raised
        {4, 40, 300, 60, 20, 40, 300, 60, 90},    // ... a higher user reverb stays
        {5, 0, 300, 0, 100, 0, 300, 20, 50},      // Ténèbres: size also lowered
        {16, 0, 300, 0, 0, 0, 300, 70, 92},       // Fantôme
        {17, 0, 700, 0, 0, 30, 290, 50, 85},      // Stade: echo replaced, time too
        {17, 30, 700, 0, 0, 30, 700, 50, 85},     // ... not when the user's is at the floor
        {18, 44, 100, 0, 0, 45, 480, 85, 97},     // Grotte
        {18, 90, 100, 90, 0, 90, 100, 90, 97},    // ... user's higher echo and reverb kept
        {23, 0, 300, 0, 0, 0, 300, 15, 60},       // Monstre
        {32, 10, 600, 0, 0, 20, 180, 55, 78},     // Annonce gare
        {32, 50, 600, 0, 0, 50, 600, 55, 78},     // ... user's echo 0.5 keeps its time
        {33, 0, 300, 0, 0, 0, 300, 95, 100},      // Cathédrale
        {33, 70, 300, 0, 0, 70, 300, 95, 100},    // ... echo always the user's
    };
    auto in = Noise(kTestSecond, 7);
    for (const auto &c : cases) {
        VoiceParams p = EffectParams(c.index, 0);
        p.echo_amt = c.echo, p.echo_ms = c.ms, p.rev_amt = c.rev, p.rev_size = c.size;
        VoiceParams ref = EffectParams(0, 100);
        ref.echo_amt = c.wantEcho, ref.echo_ms = c.wantMs, ref.rev_amt = c.wantRev, ref.rev_size = c.wantSize;
        auto a = NewFxState(), b = NewFxState();
        auto ya = RunEffect(a.get(), p, in), yb = RunEffect(b.get(), ref, in);
        int mismatch = 0;
        for (size_t i = 0; i < in.size(); i++) mismatch += ya[i] != yb[i];
        EXPECT_EQ(mismatch, 0) << "effect " << c.index << " echo " << c.echo << " rev " << c.rev;
    }
}

TEST(EffectsRoom, EchoRingRecordsWhileTheAmountIsZero) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(0);
    p.echo_ms = 100;  // 4800 samples
    p.echo_amt = 0;
    std::vector<double> out;
    for (int i = 0; i < 12000; i++) {
        if (i == 4000) p.echo_amt = 100;  // raised after the click went by unheard
        out.push_back(ProcessFunEffect(fx.get(), p, i == 0 ? 1.0 : 0.0));
    }
    EXPECT_EQ(out[0], 1.0);
    for (int i = 1; i < 4800; i++) ASSERT_EQ(out[i], 0.0) << i;
    EXPECT_EQ(out[4800], 1.0);  // the recorded click, at full amount
    // Its repeat has been through the damping low-pass and the 0.42 feedback.
    EXPECT_NEAR(out[9600], 0.42 * 0.65, 1e-6);
    EXPECT_NEAR(out[9601], 0.42 * 0.35 * 0.65, 1e-6);
}

TEST(EffectsRoom, EchoTimeFollowsTheParameterAtOnce) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(0);
    p.echo_amt = 50;
    p.echo_ms = 1000;
    std::vector<double> out;
    for (int i = 0; i < 3000; i++) {
        if (i == 1000) p.echo_ms = 50;  // 2400 samples: the tap jumps, no glide
        out.push_back(ProcessFunEffect(fx.get(), p, i == 0 ? 1.0 : 0.0));
    }
    EXPECT_EQ(out[2400], 0.5);
}

// A tail keeps decaying while the reverb is off: after it comes back on,
// the output is exactly what a reverb left on all along would give.
TEST(EffectsRoom, ReverbTailDecaysWhileTheAmountIsZero) {
    auto in = Noise(kTestSecond / 2, 3);
    in.resize(kTestSecond * 2, 0.0);
    VoiceParams on = EffectParams(0);
    on.rev_amt = 100;
    on.rev_size = 100;
    VoiceParams off = on;
    off.rev_amt = 0;

    auto a = NewFxState(), b = NewFxState();
    std::vector<double> ya, yb;
    for (size_t i = 0; i < in.size(); i++) {
        bool muted = i >= in.size() / 4 + 100 && i < in.size() / 2;
        ya.push_back(ProcessFunEffect(a.get(), on, in[i]));
        yb.push_back(ProcessFunEffect(b.get(), muted ? off : on, in[i]));
        if (muted) {
            ASSERT_EQ(yb.back(), 0.0) << i;
        }
    }
    double tail = 0;
    for (size_t i = in.size() / 2; i < in.size(); i++) {
        ASSERT_EQ(ya[i], yb[i]) << i;
        tail = std::max(tail, std::fabs(yb[i]));
    }
    EXPECT_GT(tail, 1e-3);  // still ringing when it is heard again
}

TEST(EffectsRoom, ReverbLengthsScaleWithTheRate) {
    const struct {
        double rate;
        int comb[6], allPass[2];
    } cases[] = {
        {48000, {1214, 1293, 1389, 1475, 1547, 1622}, {605, 480}},
        {44100, {1116, 1188, 1277, 1356, 1422, 1491}, {556, 441}},
        {96000, {2047, 2047, 2047, 2047, 2047, 2047}, {1023, 960}},
    };
    for (const auto &c : cases) {
        auto fx = NewFxState(c.rate);
        for (int i = 0; i < 6; i++) EXPECT_EQ(fx->reverb.comb[i].len, c.comb[i]) << c.rate;
        for (int i = 0; i < 2; i++) EXPECT_EQ(fx->reverb.allPass[i].len, c.allPass[i]) << c.rate;
    }
}

}  // namespace
