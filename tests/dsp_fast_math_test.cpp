// The chain's exp2/log2/tanh, their span versions, and the span blocks
// against one sample at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/fast_math.h"
#include "dsp_test_util.h"

// Reproducible doubles spread over [lo, hi).
static std::vector<double> Spread(double lo, double hi, size_t n, uint32_t seed) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; i++) {
        // A linear congruential step; uint32_t arithmetic wraps mod 2^32, and dividing by 2^32
        // maps the seed into [0, 1), so each seed always gives the same values in [lo, hi).
        seed = seed * 1664525u + 1013904223u;
        v[i] = lo + (hi - lo) * (double)seed / 4294967296.0;
    }
    return v;
}

TEST(DspFastMath, AccurateFarBelowFloatPrecision) {
    // Exponents in [-60, 30) make x span 2^-60 to 2^30, so the log is checked over a wide range of
    // magnitudes with an absolute bound.
    for (double e : Spread(-60, 30, 20000, 1)) {
        double x = std::pow(2.0, e);
        ASSERT_NEAR(FastLog2(x), std::log2(x), 1e-14) << x;
    }
    // The ratio is used because exp2 over [-700, 700) spans far too many magnitudes for an
    // absolute bound.
    for (double x : Spread(-700, 700, 20000, 2)) ASSERT_NEAR(FastExp2(x) / std::exp2(x), 1.0, 1e-15) << x;
    for (double db : Spread(-150, 150, 20000, 3)) {
        ASSERT_NEAR(FastDbToGain(db) / std::pow(10.0, db / 20), 1.0, 1e-14) << db;
        ASSERT_NEAR(FastGainToDb(std::pow(10.0, db / 20)), db, 1e-12) << db;
    }
    // x runs from 1e-12 up to about 25, covering both the near-linear region and full saturation
    // of tanh.
    for (double e : Spread(-12, 1.4, 20000, 4)) {
        double x = std::pow(10.0, e);
        ASSERT_NEAR(FastTanh(x) / std::tanh(x), 1.0, 1e-13) << x;
        ASSERT_EQ(FastTanh(-x), -FastTanh(x));
        ASSERT_NEAR(FastExpm1(x) / std::expm1(x), 1.0, 1e-13) << x;
        ASSERT_NEAR(FastExpm1(-x) / std::expm1(-x), 1.0, 1e-13) << x;
    }
    // Exact where the chain relies on it.
    EXPECT_EQ(FastExp2(0.0), 1.0);
    // Negative zero must give exactly 1, since a reduction of 0 dB is negated before conversion
    // and must leave the signal untouched.
    EXPECT_EQ(FastDbToGain(-0.0), 1.0);
    EXPECT_EQ(FastTanh(0.0), 0.0);
    EXPECT_EQ(FastTanh(25.0), 1.0);
    EXPECT_EQ(FastTanh(-1e6), -1.0);
    EXPECT_NEAR(FastLog2(1.0), 0.0, 1e-16);
    EXPECT_NEAR(FastLog2(0.25), -2.0, 1e-15);
}

TEST(DspFastMath, SpansGiveTheBitsOfSingleValues) {
    // Counts include 0 and odd sizes so span code with short or uneven lengths is exercised.
    for (int n : {0, 1, 2, 7, 128}) {
        std::vector<double> g = Spread(1e-9, 4, (size_t)n, 10 + n), d = Spread(-90, 30, (size_t)n, 20 + n),
                            t = Spread(-30, 30, (size_t)n, 30 + n);
        // A zero gain must be clamped to the 1e-7 floor, matching the max() in the comparison
        // below.
        g.push_back(0);  // below the floor
        std::vector<double> gs = g, ds = d, ts = t;
        GainToDbSpan(gs.data(), (int)gs.size(), 1e-7);
        DbToGainSpan(ds.data(), (int)ds.size());
        TanhSpan(ts.data(), (int)ts.size());
        // ASSERT_EQ demands identical bits, not closeness.
        for (size_t i = 0; i < g.size(); i++) ASSERT_EQ(gs[i], FastGainToDb(std::max(g[i], 1e-7))) << i;
        for (size_t i = 0; i < d.size(); i++) ASSERT_EQ(ds[i], FastDbToGain(d[i])) << i;
        for (size_t i = 0; i < t.size(); i++) ASSERT_EQ(ts[i], FastTanh(t[i])) << i;
    }
}

// Every block run over spans gives exactly what it gives one sample at a time.
TEST(DspFastMath, SpanBlocksEqualOneSampleAtATime) {
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = p.am_on = 1;
    p.tube_amt = 60;
    p.bb_amt = 8;
    p.ax_amt = 6;
    p.clip_db = 9;
    p.eq2_g = 4;
    p.eq4_g = -5;
    p.de_thr = -40;
    p.thr_db = -35;
    p.en_lo = 90;
    std::vector<float> in = Noise(0.6, 3000, 41);
    // Alternating 700-sample stretches at full and 5% level make envelopes, gates and the AGC both
    // attack and release.
    for (size_t i = 0; i < in.size(); i++) in[i] = (float)(in[i] * (((i / 700) % 2) ? 1.0 : 0.05));

    using Block = void (*)(ChainState *, double *, int, SpanScratch *);
    struct Case {
        const char *name;
        Block block;
        double multiband;
    } cases[] = {
        {"input", InputStageBlock, 1}, {"rotator", RotatorBlock, 1},   {"tube", TubePreamp, 1},
        {"agc", AgcAndGate, 1},        {"three bands", ThreeBandCompressor, 1},
        {"one band", SingleBandCompressor, 0},                         {"easyrider", EasyRider, 1},
        {"eq", EqualiserBlock, 1},     {"deesser", DeEsser, 1},        {"big bottom", BigBottom, 1},
        {"exciter", AuralExciter, 1},  {"clipper", AntiImClipper, 1},
    };
    for (const Case &k : cases) {
        // Set before UpdateCoefficients, so the coefficients match the compressor path under test.
        p.multiband = k.multiband;
        ChainState a, b;
        ResetChainState(&a, kTestRate);
        UpdateCoefficients(&a, p);
        // Copying a gives both runs identical starting state.
        b = a;
        std::vector<float> spans = Through(&a, in, k.block), single = Through(&b, in, k.block, 1);
        EXPECT_EQ(spans, single) << k.name;
        // A non-trivial peak ensures equality is not just two silent outputs.
        EXPECT_GT(PeakOf(spans), 0.01) << k.name;
        // And the same state afterwards, down to the last bit.
        EXPECT_EQ(ChainMemories(a), ChainMemories(b)) << k.name;
    }
}
