// Input stage, AGC, silence gate, band split and the compressor paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/compressor.h"
#include "dsp/dynamics.h"
#include "dsp/input_stage.h"
#include "dsp_test_util.h"

static ChainState Prepared(const VoiceParams &p) {
    ChainState cs;
    ResetChainState(&cs, kTestRate);
    UpdateCoefficients(&cs, p);
    return cs;
}

TEST(DspCompressor, GainComputerAtTabledPoints) {
    struct Case {
        double ratio, knee, d, want;
    } cases[] = {
        {7.6, 6, 3, (1 - 1 / 7.6) * 36 / 12},  // soft knee, top edge
        {7.6, 6, 4, (1 - 1 / 7.6) * 4},        // above the knee
        {7.6, 6, 0, (1 - 1 / 7.6) * 9 / 12},   // at the threshold
        {7.6, 6, -2, (1 - 1 / 7.6) * 1 / 12},
        {7.6, 6, -3, 0},                       // bottom edge of the knee
        {7.6, 6, -10, 0},
        {2, 0, 0, 0},                          // hard knee, exactly at the threshold
        {2, 0, 5, 2.5},
        {2, 0, -0.5, 0},
        {1, 6, 20, 0},                         // ratio 1: never any reduction
        {1, 0, 40, 0},
        {4, 24, 11.9, 0.75 * 23.9 * 23.9 / 48},
    };
    for (const Case &k : cases) {
        CompBand b;
        SetCompBand(&b, -20, k.ratio, k.knee, 0, 0);  // poles 0: the envelope is |s|
        double gr = CompressorReduction(&b, -std::pow(10.0, (-20 + k.d) / 20));
        EXPECT_NEAR(gr, k.want, 1e-9) << "ratio " << k.ratio << " knee " << k.knee << " d " << k.d;
        EXPECT_EQ(b.gr, gr);
        // No reduction is a gain of exactly 1.
        EXPECT_EQ(FastDbToGain(-gr) == 1.0, gr == 0);
        EXPECT_NEAR(FastDbToGain(-gr), std::pow(10.0, -gr / 20), 1e-14);
    }
}

TEST(DspCompressor, EnvelopeAttackAndRelease) {
    CompBand b;
    double att = std::exp(-1 / (0.008 * kTestRate)), rel = std::exp(-1 / (0.12 * kTestRate));
    SetCompBand(&b, -20, 4, 0, att, rel);
    for (int i = 0; i < 384; i++) CompressorReduction(&b, 0.5);  // one attack time constant
    EXPECT_NEAR(b.env, 0.5 * (1 - std::pow(att, 384)), 1e-12);
    double top = b.env;
    for (int i = 0; i < 5760; i++) CompressorReduction(&b, 0.0);  // one release time constant
    EXPECT_NEAR(b.env, top * std::pow(rel, 5760), 1e-12);
}

TEST(DspDynamics, BandSplitAddsUpToTheInput) {
    ChainState cs = Prepared(DefaultVoiceParams());
    std::vector<float> x = Noise(0.8, 4800);
    double lowEnergy = 0, highEnergy = 0;
    std::vector<double> in(x.begin(), x.end()), low(x.size()), mid(x.size()), high(x.size());
    BandSplit(&cs, in.data(), low.data(), mid.data(), high.data(), (int)x.size());
    for (size_t i = 0; i < x.size(); i++) {
        EXPECT_NEAR(low[i] + mid[i] + high[i], in[i], 1e-15);
        lowEnergy += low[i] * low[i];
        highEnergy += high[i] * high[i];
    }
    // White noise: far more energy above 3 kHz than below 200 Hz.
    EXPECT_GT(highEnergy, 10 * lowEnergy);
}

TEST(DspDynamics, RatioOneKeepsBandGainsAndMakeup) {
    VoiceParams p = DefaultVoiceParams();
    p.ratio = 1;
    p.bass_db = 6;
    p.mid_db = -3;
    p.presence_db = 4;
    p.makeup_db = 5;
    for (double multiband : {0.0, 1.0}) {
        p.multiband = multiband;
        ChainState cs = Prepared(p), ref = cs;
        std::vector<double> x(kSpanFrames), lo(kSpanFrames), mi(kSpanFrames), hi(kSpanFrames);
        std::vector<float> n = Noise(0.9, kSpanFrames);
        for (size_t i = 0; i < x.size(); i++) x[i] = n[i];
        std::vector<double> in = x;
        BandSplit(&ref, in.data(), lo.data(), mi.data(), hi.data(), (int)x.size());
        if (multiband > 0.5) ThreeBandCompressor(&cs, x.data(), (int)x.size(), TestScratch());
        else SingleBandCompressor(&cs, x.data(), (int)x.size(), TestScratch());
        for (size_t i = 0; i < x.size(); i++) {
            double low = lo[i], mid = mi[i], high = hi[i];
            double want = multiband > 0.5 ? (mid * ref.mid_gain + low * ref.bass_gain + high * ref.presence_gain) * ref.makeup_gain
                                          : (low * ref.bass_gain + mid * ref.mid_gain + high * ref.presence_gain) * ref.makeup_gain;
            ASSERT_DOUBLE_EQ(x[i], want) << "multiband " << multiband << " sample " << i;
        }
        EXPECT_EQ(cs.comp_lo.gr, 0);
        EXPECT_EQ(cs.comp_mid.gr, 0);
        EXPECT_EQ(cs.comp_hi.gr, 0);
        EXPECT_EQ(cs.comp_wide.gr, 0);
    }
}

TEST(DspDynamics, MetersOfTheCompressorPaths) {
    std::vector<float> loud = Noise(0.7, 9600);
    VoiceParams p = DefaultVoiceParams();
    p.agc_on = 0;
    p.multiband = 0;  // single band: the three meters show the one reduction
    ChainRig single(p);
    single.Run(loud);
    EXPECT_GT(single.meters->comp_lo_db.load(), 1.0f);
    EXPECT_EQ(single.meters->comp_lo_db.load(), single.meters->comp_mid_db.load());
    EXPECT_EQ(single.meters->comp_lo_db.load(), single.meters->comp_hi_db.load());
    EXPECT_EQ(single.ctx->chain.comp_lo.gr, single.ctx->chain.comp_wide.gr);

    p.multiband = 1;  // three bands: each meter its own band, the wide one at 0
    ChainRig three(p);
    three.Run(loud);
    EXPECT_GT(three.meters->comp_hi_db.load(), 1.0f);
    EXPECT_NE(three.meters->comp_lo_db.load(), three.meters->comp_hi_db.load());
    EXPECT_EQ(three.ctx->chain.comp_wide.gr, 0);
}

// Mean square of a sine of the given RMS level in dB.
static double PowerOf(double db) { return std::pow(10.0, db / 10); }

TEST(DspAgc, RisesTowardsTheTargetWithItsTimeConstant) {
    VoiceParams p = DefaultVoiceParams();  // target -16, max +15, 1500 ms
    ChainState cs = Prepared(p);
    const double level = -26, amp = std::pow(10.0, level / 20) * std::sqrt(2.0);
    // Detectors already settled on the tone, so the target is a steady +10 dB.
    cs.agc_power = cs.sil_power = PowerOf(level);
    const int n = (int)(1.5 * kTestRate);
    for (int i = 0; i < n; i++) Step(&cs, amp * std::sin(2 * kPi * 1000 * i / kTestRate), AgcAndGate);
    double want = 10 * (1 - std::pow(1 - cs.agc_step, n));  // 6.32 dB after one time constant
    EXPECT_NEAR(cs.agc_gain_db, want, 0.02);
    for (int i = n; i < 20 * (int)kTestRate; i++) Step(&cs, amp * std::sin(2 * kPi * 1000 * i / kTestRate), AgcAndGate);
    EXPECT_NEAR(cs.agc_gain_db, 10, 0.02);
}

TEST(DspAgc, CutsAtMostTwelveAndLiftsAtMostMax) {
    struct Case {
        double level, max, want;
    } cases[] = {{-16 + 20, 15, -12}, {-40, 15, 15}, {-40, 6, 6}, {-20, 0, 0}};
    for (const Case &k : cases) {
        VoiceParams p = DefaultVoiceParams();
        p.agc_max_db = k.max;
        ChainState cs = Prepared(p);
        cs.agc_power = cs.sil_power = PowerOf(k.level);
        double amp = std::pow(10.0, k.level / 20) * std::sqrt(2.0);
        for (int i = 0; i < 30 * (int)kTestRate; i++) Step(&cs, amp * std::sin(2 * kPi * 500 * i / kTestRate), AgcAndGate);
        EXPECT_NEAR(cs.agc_gain_db, k.want, 0.02) << k.level << " / " << k.max;
    }
}

TEST(DspAgc, FrozenInSilenceAndGlidingBackWhenOff) {
    VoiceParams p = DefaultVoiceParams();
    ChainState cs = Prepared(p);
    cs.agc_power = cs.sil_power = PowerOf(-30);
    double amp = std::pow(10.0, -30 / 20.0) * std::sqrt(2.0);
    for (int i = 0; i < 48000; i++) Step(&cs, amp * std::sin(2 * kPi * 300 * i / kTestRate), AgcAndGate);
    ASSERT_GT(cs.agc_gain_db, 3);
    // Silence: once the short-term level is below silence_db the gain stays put.
    while (cs.sil_power > cs.sil_power_thr) Step(&cs, 0.0, AgcAndGate);
    double frozen = cs.agc_gain_db;
    for (int i = 0; i < 96000; i++) Step(&cs, 0.0, AgcAndGate);
    EXPECT_EQ(cs.agc_gain_db, frozen);

    // Switched off, it glides back to 0 dB with the same time constant.
    p.agc_on = 0;
    UpdateCoefficients(&cs, p);
    const int n = (int)(1.5 * kTestRate);
    for (int i = 0; i < n; i++) Step(&cs, 0.0, AgcAndGate);
    EXPECT_NEAR(cs.agc_gain_db, frozen * std::pow(1 - cs.agc_step, n), 1e-9);
}

TEST(DspGate, HoldsFor250msThenClosesAndOpens) {
    VoiceParams p = DefaultVoiceParams();  // silence -50 dB, floor -20 dB
    ChainState cs = Prepared(p);
    const double floorGain = std::pow(10.0, -20 / 20.0);
    cs.sil_power = cs.agc_power = 0.005;  // voiced from the first sample: the gate stays at 1
    for (int i = 0; i < 24000; i++) Step(&cs, 0.1 * std::sin(2 * kPi * 440 * i / kTestRate), AgcAndGate);
    // Zeros: find the last sample still above the threshold.
    int lastVoiced = -1;
    std::vector<double> gate;
    for (int i = 0; i < 96000; i++) {
        Step(&cs, 0.0, AgcAndGate);
        if (cs.sil_power > cs.sil_power_thr) lastVoiced = i;
        gate.push_back(cs.gate_gain);
    }
    ASSERT_GE(lastVoiced, 0);
    ASSERT_LT(lastVoiced, 20000);
    const int closeAt = lastVoiced + 12000;  // 250 ms of hold
    for (int i = 0; i < closeAt; i++) ASSERT_EQ(gate[i], 1.0) << i;
    EXPECT_DOUBLE_EQ(gate[closeAt], 1 + (floorGain - 1) * cs.gate_close);
    // 120 ms later it has covered 1 - 1/e of the way to the floor.
    EXPECT_NEAR(gate[closeAt + 5760], floorGain + (1 - floorGain) * std::pow(1 - cs.gate_close, 5761), 1e-12);
    EXPECT_NEAR((gate[closeAt + 5760] - floorGain) / (1 - floorGain), std::exp(-1.0), 2e-3);

    // Voice again: opens with the 5 ms step.
    for (int i = 0; i < 3 * 48000; i++) Step(&cs, 0.0, AgcAndGate);
    double closed = cs.gate_gain;
    EXPECT_NEAR(closed, floorGain, 1e-9);
    Step(&cs, 0.5, AgcAndGate);
    ASSERT_GT(cs.sil_power, cs.sil_power_thr);
    EXPECT_DOUBLE_EQ(cs.gate_gain, closed + (1 - closed) * cs.gate_open);
}

TEST(DspGate, ClosesAtOnceWhenARunStartsInSilence) {
    // The hold counter starts at 0: with no voice since the start, the
    // gate heads for the floor from the first sample, not after 250 ms.
    ChainState cs = Prepared(DefaultVoiceParams());
    Step(&cs, 0.0, AgcAndGate);
    EXPECT_DOUBLE_EQ(cs.gate_gain, 1 + (std::pow(10.0, -20 / 20.0) - 1) * cs.gate_close);
}

TEST(DspGate, SilenceShowsTheFloorOnTheMeter) {
    ChainRig rig;
    rig.Run(Noise(0.2, 4800));
    rig.Silence(48000 * 3);
    EXPECT_NEAR(rig.meters->gate_db.load(), 20.0f, 0.01f);
    EXPECT_EQ(rig.meters->in_peak.load(), 0.0f);
}

TEST(DspInputStage, GainAndHighPass) {
    VoiceParams p = DefaultVoiceParams();
    p.in_db = 12;
    p.hpf_hz = 100;
    ChainState cs = Prepared(p);
    std::vector<float> tone = SineWave(2000, 0.1, 9600), rumble = SineWave(20, 0.1, 48000);
    std::vector<float> out = Through(&cs, tone, InputStageBlock);
    EXPECT_NEAR(ToneAmplitude(out, 4800, 2000), 0.1 * std::pow(10.0, 12 / 20.0), 2e-3);
    ResetChainState(&cs, kTestRate);
    UpdateCoefficients(&cs, p);
    out = Through(&cs, rumble, InputStageBlock);
    // Fourth order at 100 Hz: 20 Hz is more than 50 dB down (gain included).
    EXPECT_LT(ToneAmplitude(out, 24000, 20), 0.1 * std::pow(10.0, (12 - 50) / 20.0));
}
