// Filter sections, their designs and the coefficient update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dsp/chain.h"
#include "dsp/filter_design.h"
#include "dsp_test_util.h"

// The reference evaluates the difference equation directly, with the guards below treating samples
// before n = 0 as zero. The section must start from that same empty history and reproduce it.
TEST(DspFilterDesign, SectionRunsTheTransposedDirectForm) {
    // The impulse response of a section must follow its transfer function:
    // y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
    Biquad f;
    // A 7 dB boost at Q 2 gives a section that is not the identity a 0 dB design would be, so the
    // feed-forward and feedback terms all take part.
    DesignPeaking(&f, 900, 7, 2, kTestRate);
    std::vector<double> x(64, 0.0), want(64, 0.0);
    x[0] = 1;
    // A second impulse at n = 5, while the first response still rings, checks that the state
    // carried between calls sums both responses.
    x[5] = -0.5;
    for (int n = 0; n < 64; n++) {
        double v = f.b0 * x[n];
        if (n >= 1) v += f.b1 * x[n - 1] - f.a1 * want[n - 1];
        if (n >= 2) v += f.b2 * x[n - 2] - f.a2 * want[n - 2];
        want[n] = v;
    }
    // The tolerance is near double precision and not exact equality, because the section and this
    // reference add the same terms in a different order.
    for (int n = 0; n < 64; n++) EXPECT_NEAR(BiquadStep(&f, x[n]), want[n], 1e-14) << n;
}

TEST(DspFilterDesign, CornersAndLimits) {
    for (double fc : {20.0, 70.0, 250.0, 1000.0, 6000.0, 15000.0}) {
        Biquad hp, lp;
        DesignHighPass(&hp, fc, kTestRate);
        DesignLowPass(&lp, fc, kTestRate);
        // Q = 1.4142 / 2: the corner sits 3 dB down, the far end passes.
        EXPECT_NEAR(BiquadMagnitude(hp, fc), 0.7071, 1e-9) << fc;
        EXPECT_NEAR(BiquadMagnitude(lp, fc), 0.7071, 1e-9) << fc;
        // The numerator summed is H(z) at z = 1 without the denominator, so zero here means the
        // high-pass removes DC entirely.
        EXPECT_NEAR(hp.b0 + hp.b1 + hp.b2, 0.0, 1e-15);  // no DC
        // Low-pass DC gain is H(1) = (b0 + b1 + b2) / (1 + a1 + a2), and it must be unity.
        EXPECT_NEAR((lp.b0 + lp.b1 + lp.b2) / (1 + lp.a1 + lp.a2), 1.0, 1e-9);
    }
    // Anything above 0.45 * rate is designed at 21600 Hz.
    Biquad a, b, c;
    DesignLowPass(&a, 30000, kTestRate);
    DesignLowPass(&b, 21600, kTestRate);
    DesignLowPass(&c, 21000, kTestRate);
    // 30000 Hz and 21600 Hz must give byte-identical sections, because both come out of the clamp
    // at 0.45 × 48000.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // 21000 Hz lies below the clamp and gets its own design, which shows the clamp starts no lower
    // than that.
    EXPECT_NE(a.b0, c.b0);
    DesignHighPass(&a, 25000, kTestRate);
    DesignHighPass(&b, 21600, kTestRate);
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.a1, b.a1);
}

TEST(DspFilterDesign, PeakingGainAndIdentity) {
    Biquad f;
    DesignPeaking(&f, 1500, 6, 1, kTestRate);
    EXPECT_NEAR(BiquadMagnitude(f, 1500), std::pow(10.0, 6 / 20.0), 1e-9);
    EXPECT_NEAR(BiquadMagnitude(f, 20), 1.0, 0.01);
    DesignPeaking(&f, 1500, -12, 4, kTestRate);
    EXPECT_NEAR(BiquadMagnitude(f, 1500), std::pow(10.0, -12 / 20.0), 1e-9);
    // 0 dB is an identity section.
    DesignPeaking(&f, 3000, 0, 0.7, kTestRate);
    // At 0 dB the numerator equals the denominator with b0 = 1, so H(z) = 1 exactly and the
    // section passes its input unchanged.
    EXPECT_EQ(f.b0, 1.0);
    EXPECT_EQ(f.b1, f.a1);
    EXPECT_EQ(f.b2, f.a2);
}

TEST(DspFilterDesign, AllPassIsFlat) {
    for (double fc : {120.0, 180.0, 260.0, 380.0}) {
        Biquad f;
        DesignAllPass(&f, fc, kTestRate);
        for (double probe : {20.0, 100.0, fc, 1000.0, 10000.0, 20000.0})
            EXPECT_NEAR(BiquadMagnitude(f, probe), 1.0, 1e-12) << fc << " at " << probe;
    }
}

// Builds a chain state as the engine would: reset at the rate, then coefficients from p. It is
// returned by value, so each test works on its own copy.
static ChainState Prepared(const VoiceParams &p, double rate = kTestRate) {
    ChainState cs;
    ResetChainState(&cs, rate);
    UpdateCoefficients(&cs, p);
    return cs;
}

TEST(DspChainCoefficients, CrossoversAndCascades) {
    VoiceParams p = DefaultVoiceParams();
    p.xlo_hz = 500;
    p.xhi_hz = 800;  // below twice the low crossover: designed at 1000 Hz
    ChainState cs = Prepared(p);
    Biquad want;
    DesignLowPass(&want, 1000, kTestRate);
    // The high crossover is a cascade of two identical sections, and both must hold the clamped
    // 1000 Hz design.
    for (const Biquad &s : cs.xover_hi) {
        EXPECT_EQ(s.b0, want.b0);
        EXPECT_EQ(s.a1, want.a1);
        EXPECT_EQ(s.a2, want.a2);
    }
    // 3000 Hz is above twice 200 Hz, so no clamp applies and each crossover gets the frequency it
    // was given.
    p.xlo_hz = 200;
    p.xhi_hz = 3000;
    cs = Prepared(p);
    DesignLowPass(&want, 3000, kTestRate);
    EXPECT_EQ(cs.xover_hi[0].b0, want.b0);
    EXPECT_EQ(cs.xover_hi[1].b0, want.b0);
    DesignLowPass(&want, 200, kTestRate);
    EXPECT_EQ(cs.xover_lo[1].a1, want.a1);
    // With default params both high-pass sections are designed at 70 Hz.
    DesignHighPass(&want, 70, kTestRate);
    EXPECT_EQ(cs.hpf[0].b0, want.b0);
    EXPECT_EQ(cs.hpf[1].a2, want.a2);
}

TEST(DspChainCoefficients, CompressorBandsAndEnergyReleases) {
    VoiceParams p = DefaultVoiceParams();  // thr -20, att 8 ms, rel 120 ms
    ChainState cs = Prepared(p);
    // One-pole coefficient for a time constant of `seconds`. For example, 8 ms at 48000 Hz gives
    // exp(-1/384), about 0.9974.
    auto c = [](double seconds) { return std::exp(-1.0 / (seconds * kTestRate)); };
    // Per band, relative to the defaults: low attack ×3 (24 ms) and release ×2 (240 ms), high
    // attack ×0.4 (3.2 ms) and release ×0.7 (84 ms), high threshold 3 dB lower. Mid and wide take
    // the defaults.
    EXPECT_EQ(cs.comp_lo.thr, -20);
    EXPECT_EQ(cs.comp_hi.thr, -23);
    EXPECT_EQ(cs.comp_wide.thr, -20);
    EXPECT_DOUBLE_EQ(cs.comp_lo.att, c(0.024));
    EXPECT_DOUBLE_EQ(cs.comp_lo.rel, c(0.240));
    EXPECT_DOUBLE_EQ(cs.comp_mid.att, c(0.008));
    EXPECT_DOUBLE_EQ(cs.comp_mid.rel, c(0.120));
    EXPECT_DOUBLE_EQ(cs.comp_hi.att, c(0.0032));
    EXPECT_DOUBLE_EQ(cs.comp_hi.rel, c(0.084));
    EXPECT_DOUBLE_EQ(cs.comp_wide.rel, c(0.120));
    EXPECT_EQ(cs.comp_lo.ratio, 7.6);
    EXPECT_EQ(cs.comp_lo.knee, 6);

    // Audimax on: the band releases follow the energies, 0 slowest, 100 fastest.
    p.am_on = 1;
    p.en_lo = 0;
    p.en_mi = 50;
    p.en_hi = 100;
    cs = Prepared(p);
    // The energies set the releases: 0 gives 2.25 s on the low band, 50 gives 405 ms on the mid
    // band, and 100 gives 28 ms on the high band.
    EXPECT_DOUBLE_EQ(cs.comp_lo.rel, c(1.5 * 1.5));
    EXPECT_DOUBLE_EQ(cs.comp_mid.rel, c(0.405));
    EXPECT_DOUBLE_EQ(cs.comp_hi.rel, c(0.7 * 0.040));
    EXPECT_DOUBLE_EQ(cs.comp_lo.att, c(0.024));  // attacks unchanged
    EXPECT_DOUBLE_EQ(cs.comp_wide.rel, c(0.120));
}

TEST(DspChainCoefficients, RateConstants) {
    struct Case {
        double rate;
        int lookahead, hold;
    } cases[] = {{48000, 144, 12000}, {44100, 132, 11025}, {384000, 1024, 96000}};
    for (const Case &k : cases) {
        ChainState cs = Prepared(DefaultVoiceParams(), k.rate);
        EXPECT_EQ(cs.lookahead, k.lookahead) << k.rate;
        EXPECT_EQ(cs.sil_hold_len, k.hold) << k.rate;
        EXPECT_EQ(cs.gate_gain, 1.0);
        EXPECT_EQ(cs.lim_gain, 1.0);
    }
}

TEST(DspChainCoefficients, UpdateNeverTouchesMemories) {
    ChainRig rig;
    VoiceParams all = DefaultVoiceParams();
    all.ax_on = all.am_on = 1;
    all.tube_amt = 50;
    all.eq2_g = 3;
    rig.ctx->chainParams = all;
    UpdateCoefficients(&rig.ctx->chain, all);
    // Running noise first makes the memories nonzero; otherwise, before and after both being zero
    // would prove nothing.
    rig.Run(Noise(0.3, 9600));
    ChainState before = rig.ctx->chain;

    VoiceParams other = all;
    other.hpf_hz = 200;
    other.xlo_hz = 90;
    other.eq2_g = -9;
    other.de_freq = 9000;
    other.ax_freq = 1000;
    other.ratio = 2;
    UpdateCoefficients(&rig.ctx->chain, other);
    const ChainState &after = rig.ctx->chain;
    // This first check shows the new coefficients really took effect, so the unchanged memories
    // below do not come from a no-op update.
    EXPECT_NE(after.hpf[0].b0, before.hpf[0].b0);
    auto sameMem = [](const Biquad &a, const Biquad &b) { return a.z1 == b.z1 && a.z2 == b.z2; };
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(sameMem(after.hpf[i], before.hpf[i]));
        EXPECT_TRUE(sameMem(after.xover_lo[i], before.xover_lo[i]));
        EXPECT_TRUE(sameMem(after.xover_hi[i], before.xover_hi[i]));
        EXPECT_TRUE(sameMem(after.exc_hp[i], before.exc_hp[i]));
    }
    for (int i = 0; i < 5; i++) EXPECT_TRUE(sameMem(after.eq[i], before.eq[i]));
    for (int i = 0; i < 4; i++) EXPECT_TRUE(sameMem(after.rotator[i], before.rotator[i]));
    EXPECT_TRUE(sameMem(after.deess_hp, before.deess_hp));
    EXPECT_TRUE(sameMem(after.clip_lp, before.clip_lp));
    EXPECT_EQ(after.comp_mid.env, before.comp_mid.env);
    EXPECT_EQ(after.agc_gain_db, before.agc_gain_db);
    EXPECT_EQ(after.gate_gain, before.gate_gain);
    EXPECT_EQ(after.tube_out, before.tube_out);
    EXPECT_EQ(after.lim_gain, before.lim_gain);
    EXPECT_EQ(after.lim_write, before.lim_write);
    EXPECT_EQ(std::memcmp(after.lim_ring, before.lim_ring, sizeof after.lim_ring), 0);
}
