// Parametric equaliser and de-esser.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/deesser.h"
#include "dsp/equaliser.h"
#include "dsp_test_util.h"

static ChainState Prepared(const VoiceParams &p) {
    ChainState cs;
    ResetChainState(&cs, kTestRate);
    UpdateCoefficients(&cs, p);
    return cs;
}

static VoiceParams WithEqGains(double g1, double g2, double g3, double g4, double g5) {
    VoiceParams p = DefaultVoiceParams();
    p.eq_on = 1;
    p.eq1_g = g1;
    p.eq2_g = g2;
    p.eq3_g = g3;
    p.eq4_g = g4;
    p.eq5_g = g5;
    return p;
}

TEST(DspEqualiser, BandsWithinTheDeadZoneLeaveTheVoiceBitForBit) {
    std::vector<float> in = Noise(0.4, 4800, 7);
    VoiceParams off = DefaultVoiceParams();
    off.eq_on = 0;
    ChainRig ref(off);
    std::vector<float> want = ref.Run(in);

    ChainRig flat(WithEqGains(0, 0.05, -0.05, 0.04, -0.04));
    EXPECT_EQ(flat.Run(in), want);
    for (const Biquad &b : flat.ctx->chain.eq) {
        EXPECT_EQ(b.z1, 0.0);
        EXPECT_EQ(b.z2, 0.0);
    }

    // 0.06 dB is applied, and only that band's memories move.
    ChainRig small(WithEqGains(0, 0, 0.06, 0, 0));
    EXPECT_NE(small.Run(in), want);
    EXPECT_NE(small.ctx->chain.eq[2].z1, 0.0);
    EXPECT_EQ(small.ctx->chain.eq[0].z1, 0.0);
    EXPECT_EQ(small.ctx->chain.eq[4].z1, 0.0);
}

TEST(DspEqualiser, BandsInOrderAtTheirGains) {
    // Band 3 (1500 Hz) +6 dB and band 5 (10 kHz) -9 dB in cascade.
    ChainState cs;
    for (double f : {1500.0, 10000.0, 300.0}) {
        cs = Prepared(WithEqGains(0, 0, 6, 0, -9));
        std::vector<float> in = SineWave(f, 0.1, 24000), out = Through(&cs, in, EqualiserBlock);
        double want = 0.1 * BiquadMagnitude(cs.eq[2], f) * BiquadMagnitude(cs.eq[4], f);
        EXPECT_NEAR(ToneAmplitude(out, 12000, f), want, 1e-4) << f;
    }
    EXPECT_NEAR(BiquadMagnitude(cs.eq[2], 1500), std::pow(10.0, 6 / 20.0), 1e-9);
}

// Leaves the side-chain envelope at `db` above de_thr after one step of
// silence (which only releases it), and returns the reduction.
static double ReductionAt(double over_db, double range) {
    VoiceParams p = DefaultVoiceParams();  // de_thr -26
    p.de_range = range;
    ChainState cs = Prepared(p);
    cs.deess_env = std::pow(10.0, (-26 + over_db) / 20) / cs.deess_rel;
    Step(&cs, 0.0, DeEsser);
    return cs.deess_gr;
}

TEST(DspDeEsser, ReductionAndRange) {
    EXPECT_NEAR(ReductionAt(8, 8), 6, 1e-9);    // 4:1 above the threshold
    EXPECT_NEAR(ReductionAt(8, 5), 5, 1e-12);   // capped by the range
    EXPECT_NEAR(ReductionAt(20, 20), 15, 1e-9);
    EXPECT_EQ(ReductionAt(-1, 8), 0.0);
    EXPECT_EQ(ReductionAt(8, 0), 0.0);
}

TEST(DspDeEsser, OnlyTheUpperSpectrumIsTurnedDown) {
    VoiceParams p = DefaultVoiceParams();
    p.de_thr = -40;
    p.de_range = 20;
    ChainState cs = Prepared(p);
    std::vector<float> in = SineWave(200, 0.3, 48000), hiss = SineWave(9000, 0.3, 48000);
    for (size_t i = 0; i < in.size(); i++) in[i] += hiss[i];
    std::vector<float> out = Through(&cs, in, DeEsser);
    ASSERT_GT(cs.deess_gr, 10.0);
    // 200 Hz passes at its level whatever the reduction; 9 kHz, above the
    // split, is turned down by it: out = lp + (1 - lp) * gain.
    EXPECT_NEAR(20 * std::log10(ToneAmplitude(out, 24000, 200) / 0.3), 0.0, 0.1);
    std::complex<double> lp = BiquadResponse(cs.deess_lp, 9000);
    double want = 0.3 * std::abs(lp + (1.0 - lp) * std::pow(10.0, -cs.deess_gr / 20));
    EXPECT_LT(want, 0.3 * 0.5);
    EXPECT_NEAR(20 * std::log10(ToneAmplitude(out, 24000, 9000) / want), 0.0, 0.5);
}

TEST(DspDeEsser, MeterFollowsTheSwitch) {
    VoiceParams p = DefaultVoiceParams();
    p.de_thr = -45;
    ChainRig rig(p);
    rig.Run(Noise(0.5, 9600));
    EXPECT_GT(rig.meters->deesser_db.load(), 1.0f);
    // Switched off: the meter reads 0 at once, the side chain stays frozen.
    ParamHandover h;
    p.de_on = 0;
    InitHandover(&h, p);
    PublishParams(&h, p);
    rig.flags->handover = &h;
    double env = rig.ctx->chain.deess_env;
    rig.Run(Noise(0.5, 960));
    EXPECT_EQ(rig.meters->deesser_db.load(), 0.0f);
    EXPECT_EQ(rig.ctx->chain.deess_env, env);
}
