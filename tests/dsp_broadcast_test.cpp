// The Aphex Channel and Audimax imitations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/broadcast.h"
#include "dsp_test_util.h"

static ChainState Prepared(const VoiceParams &p) {
    ChainState cs;
    ResetChainState(&cs, kTestRate);
    UpdateCoefficients(&cs, p);
    return cs;
}

// A voice-like test signal: noise bursts and a low tone, loud enough for
// every block to act.
static const std::vector<float> &TestVoice() {
    static std::vector<float> v = [] {
        std::vector<float> n = Noise(0.3, 24000, 3), t = SineWave(110, 0.4, 24000);
        for (size_t i = 0; i < n.size(); i++) n[i] = (float)(n[i] * (((i / 2400) % 2) ? 1.0 : 0.2) + t[i]);
        return n;
    }();
    return v;
}

static std::vector<float> RunVoice(const VoiceParams &p) {
    ChainRig rig(p);
    return rig.Run(TestVoice());
}

TEST(DspBroadcast, SwitchThresholds) {
    // Each pair: a value at or below the switch point gives exactly the
    // output of the block switched off; just above it, the block acts.
    struct Case {
        const char *key;
        double offValue, atThreshold, above;
    } cases[] = {
        {"tube_amt", 0, 0.5, 0.6},
        {"bb_amt", 0, 0.5, 1.0},
        {"ax_amt", 0, 0.5, 1.0},
        {"clip_db", 0, 0.05, 0.1},
    };
    for (const Case &k : cases) {
        VoiceParams p = DefaultVoiceParams();
        p.ax_on = 1;
        p.am_on = 1;
        p.tube_amt = p.bb_amt = p.ax_amt = p.clip_db = 0;
        double *field = ParamField(&p, kParamTable[FindParamRow(k.key)].field);
        *field = k.offValue;
        std::vector<float> off = RunVoice(p);
        *field = k.atThreshold;
        EXPECT_EQ(RunVoice(p), off) << k.key;
        *field = k.above;
        EXPECT_NE(RunVoice(p), off) << k.key;
    }
    // The group switches gate their blocks: tube, Big Bottom and exciter need
    // ax_on, rotator and clipper am_on.
    VoiceParams p = DefaultVoiceParams();
    p.tube_amt = 80;
    p.bb_amt = 10;
    p.ax_amt = 10;
    p.clip_db = 10;
    p.rot_on = 1;
    EXPECT_EQ(RunVoice(p), RunVoice(DefaultVoiceParams()));
}

TEST(DspBroadcast, TubeKeepsSmallSignalGainAndRemovesItsOffset) {
    VoiceParams p = DefaultVoiceParams();
    p.tube_amt = 100;
    ChainState cs = Prepared(p);
    EXPECT_EQ(Step(&cs, 0.0, TubePreamp), 0.0);  // silence stays exactly silent
    std::vector<float> in = SineWave(1000, 0.001, 48000), out = Through(&cs, in, TubePreamp);
    EXPECT_NEAR(ToneAmplitude(out, 24000, 1000), 0.001, 0.001 * 0.01);
    // Driven hard: even harmonics from the bias, and no offset once the
    // blocker has settled.
    cs = Prepared(p);
    in = SineWave(500, 0.5, 96000);
    out = Through(&cs, in, TubePreamp);
    EXPECT_GT(ToneAmplitude(out, 48000, 1000), 0.01);
    double mean = 0;
    for (size_t i = 48000; i < out.size(); i++) mean += out[i];
    EXPECT_NEAR(mean / 48000, 0.0, 1e-3);
}

TEST(DspBroadcast, ClipperDriveTrimAndUntouchedBass) {
    VoiceParams p = DefaultVoiceParams();
    p.clip_db = 6;
    ChainState cs = Prepared(p);
    EXPECT_NEAR(cs.clip_drive, 1.995, 5e-4);
    EXPECT_NEAR(cs.clip_trim, 0.708, 5e-4);

    // Small signals: tanh is linear, the output is the input + 3 dB.
    std::vector<float> in = SineWave(5000, 0.01, 24000), out = Through(&cs, in, AntiImClipper);
    EXPECT_NEAR(ToneAmplitude(out, 12000, 5000), 0.01 * std::pow(10.0, 3 / 20.0), 1e-5);

    // Loud highs are clipped to 0.5, trimmed.
    cs = Prepared(p);
    in = SineWave(5000, 0.8, 24000);
    out = Through(&cs, in, AntiImClipper);
    EXPECT_LT(PeakOf(out, 12000), 0.5 * 0.708 + 0.01);

    // Loud bass comes from the unclipped signal: far above the clip level.
    cs = Prepared(p);
    in = SineWave(60, 0.8, 48000);
    out = Through(&cs, in, AntiImClipper);
    EXPECT_NEAR(ToneAmplitude(out, 24000, 60) / (0.8 * std::pow(10.0, 3 / 20.0)), 1.0, 0.05);
}

// Leaves the EasyRider envelope `d` dB from thr_db after one step of
// silence and returns the applied reduction.
static double EasyRiderReduction(double d) {
    VoiceParams p = DefaultVoiceParams();  // thr -20
    ChainState cs = Prepared(p);
    cs.er_env = std::pow(10.0, (-20 + d) / 20) / (1 - cs.er_fast_rel);
    Step(&cs, 0.0, EasyRider);
    return cs.er_gr;
}

TEST(DspBroadcast, EasyRiderGainComputer) {
    EXPECT_EQ(EasyRiderReduction(-4), 0.0);
    EXPECT_EQ(EasyRiderReduction(-3.01), 0.0);
    EXPECT_NEAR(EasyRiderReduction(0), 0.75 * 9 / 12, 1e-9);
    EXPECT_NEAR(EasyRiderReduction(2), 0.75 * 25 / 12, 1e-9);
    EXPECT_NEAR(EasyRiderReduction(3), 2.25, 1e-9);
    EXPECT_NEAR(EasyRiderReduction(8), 6, 1e-9);
}

TEST(DspBroadcast, EasyRiderRunsWithoutTheAphexSwitch) {
    VoiceParams p = DefaultVoiceParams();
    p.er_on = 1;
    p.ax_on = 0;
    ChainRig rig(p);
    std::vector<float> out = rig.Run(TestVoice());
    const ChainState &cs = rig.ctx->chain;
    EXPECT_GT(cs.er_gr, 0.5);
    EXPECT_EQ(rig.meters->comp_lo_db.load(), (float)cs.er_gr);
    EXPECT_EQ(rig.meters->comp_hi_db.load(), (float)cs.er_gr);
    EXPECT_EQ(cs.comp_wide.gr, cs.er_gr);
    EXPECT_NE(out, RunVoice(DefaultVoiceParams()));
    // The slow reduction falls six times slower than er_rel, once the
    // instant one is gone.
    ChainState st;
    ResetChainState(&st, kTestRate);
    UpdateCoefficients(&st, p);
    st.er_slow = 10;
    Through(&st, std::vector<float>(4800, 0.0f), EasyRider);
    double k = 1 - std::exp(-1 / (6 * p.er_rel / 1000 * kTestRate));
    EXPECT_NEAR(st.er_slow, 10 * std::pow(1 - k, 4800), 1e-9);
    EXPECT_EQ(st.er_gr, st.er_slow);
}

TEST(DspBroadcast, DynamicEqOnlyInTheThreeBandPath) {
    struct Case {
        double multiband, er_on;
        bool acts;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
    for (const Case &k : cases) {
        VoiceParams p = DefaultVoiceParams();
        p.am_on = 1;
        p.multiband = k.multiband;
        p.er_on = k.er_on;
        p.deq_lo = p.deq_hi = 0;
        std::vector<float> flat = RunVoice(p);
        p.deq_lo = p.deq_hi = 12;
        EXPECT_EQ(RunVoice(p) != flat, k.acts) << k.multiband << " " << k.er_on;
    }
    // The boost fades linearly with the band's reduction, gone at 12 dB
    // (the gain includes the reduction itself).
    EXPECT_NEAR(DynamicEqGain(0, 4), std::pow(10.0, 4 / 20.0), 1e-15);
    EXPECT_NEAR(DynamicEqGain(6, 4), std::pow(10.0, (2 - 6) / 20.0), 1e-15);
    EXPECT_NEAR(DynamicEqGain(12, 4), std::pow(10.0, -12 / 20.0), 1e-15);
    EXPECT_NEAR(DynamicEqGain(13, 4), std::pow(10.0, -13 / 20.0), 1e-15);
}

TEST(DspBroadcast, BigBottomAndItsMeter) {
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = 1;
    p.bb_amt = 6;
    ChainState cs = Prepared(p);
    std::vector<float> in = SineWave(70, 0.3, 48000), out = Through(&cs, in, BigBottom);
    EXPECT_GT(cs.bb_gr, 3.0);  // the fixed -34 dB compressor works on the bass
    EXPECT_GT(ToneAmplitude(out, 24000, 70), 0.3 * 1.05);
    EXPECT_NEAR(cs.bb_mix, (std::pow(10.0, 6 / 20.0) - 1) * 1.6 / 3, 1e-15);
    EXPECT_NEAR(cs.bb_drive, 5.011872336272722, 1e-15);

    // Through the chain: off (bb_amt 0) reads 0 on the next block.
    ChainRig rig(p);
    rig.Run(TestVoice());
    EXPECT_GT(rig.ctx->chain.bb_gr, 0.0);
    ParamHandover h;
    p.bb_amt = 0;
    InitHandover(&h, p);
    PublishParams(&h, p);
    rig.flags->handover = &h;
    rig.Run(Noise(0.1, 480));
    EXPECT_EQ(rig.ctx->chain.bb_gr, 0.0);
}

TEST(DspBroadcast, ExciterAddsEvenHarmonicsAboveItsFrequency) {
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = 1;
    p.ax_amt = 6;
    p.ax_freq = 3500;
    ChainState cs = Prepared(p);
    std::vector<float> in = SineWave(4000, 0.2, 48000), out = Through(&cs, in, AuralExciter);
    EXPECT_GT(ToneAmplitude(out, 24000, 8000), 0.02);  // second harmonic
    EXPECT_LT(ToneAmplitude(out, 24000, 12000), 0.002);  // no odd one
    // Below its frequency it adds next to nothing.
    cs = Prepared(p);
    in = SineWave(300, 0.2, 48000);
    out = Through(&cs, in, AuralExciter);
    EXPECT_NEAR(ToneAmplitude(out, 24000, 300), 0.2, 1e-3);
    EXPECT_LT(ToneAmplitude(out, 24000, 600), 1e-4);
}
