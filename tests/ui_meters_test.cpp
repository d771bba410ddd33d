/*
 * Checks the meter calculations without drawing anything. ComputeMeterRow turns peak levels
 * (MeterDisplay) or gain reductions (MeterGains) into a row's text, fill fraction, colour and
 * form, and the geometry helpers place each row's label, bar and value. TickMeterBallistics decays
 * the peaks and the held output peak, and TickMeterReadout limits how often the value texts
 * change. ComputeMeterRowPicture reduces a row to what is actually drawn, so its equality can
 * decide whether a repaint is needed. ComputeMeterState chooses the status text and its pill or
 * halo.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/process_audio.h"
#include "ui/meters.h"

TEST(Meters, PeakRowsShowDbTextAndFraction) {
    struct Case {
        float peak;
        const char *text;
        double fraction;
        int lit;  // of 40 segments
    } cases[] = {
        {1.0f, "0 dB", 1.0, 40},
        {0.001f, "-60 dB", 0.0, 0},
        {0.0f, "\xE2\x80\x94", -4.0 / 3.0, 0},      // floor 1e-7: −140 dB
        {0.1f, "-20 dB", 2.0 / 3.0, 27},
        {3.0e-5f, "\xE2\x80\x94", -0.5076, 0},      // −90.5 dB: below the text's floor
    };
    const Skin &skin = SkinAt(0);
    for (const Case &c : cases) {
        MeterDisplay d;
        d.meterIn = c.peak;
        // In every case the fraction matches (dB + 60) / 60. For example, 0.1 is −20 dB and gives
        // 40 / 60 = 2/3, which 40 segments show as 27 lit. Silence goes to a floor of 1e-7, i.e.
        // −140 dB, giving −4/3. The text switches to a placeholder below its own floor, while the
        // fraction keeps going negative.
        MeterRow r = ComputeMeterRow(0, d, MeterGains{}, skin);
        EXPECT_EQ(r.valueText, c.text) << c.peak;
        EXPECT_NEAR(r.fraction, c.fraction, 1e-3) << c.peak;
        EXPECT_EQ(r.form, MeterForm::Segmented);
        EXPECT_EQ(MeterLitSegments(r.fraction, 40), c.lit) << c.peak;
    }
    // Row 1 is the output row. With zero hold, hold is not positive, which means no marker is
    // drawn.
    MeterRow out = ComputeMeterRow(1, MeterDisplay{}, MeterGains{}, skin);
    EXPECT_STREQ(out.labelUpper, "SORTIE");
    EXPECT_LE(out.hold, 0.0);  // no marker while the hold is silent
}

TEST(Meters, GainRowsTextsFractionsAndColours) {
    MeterGains g;
    g.agc_gain_db = -6.0f;
    g.comp_lo_db = 12.0f;
    g.comp_mid_db = 0.04f;
    g.comp_hi_db = 2.3f;
    g.deesser_db = 5.0f;
    g.limiter_db = 3.0f;
    g.gate_db = 20.0f;
    const Skin &skin = SkinAt(3);
    struct Case {
        int row;
        const char *text;
        double fraction;
        uint32_t colour;
    } cases[] = {
        {2, "-6.0 dB", 0.2, 0x4FB3FF},  {3, "-12.0 dB", 0.5, 0xFF8F5A}, {4, "0 dB", 0.04 / 24, 0xFF8F5A},
        {5, "-2.3 dB", 2.3 / 24, 0xFF8F5A}, {6, "-5.0 dB", 0.25, 0xB48CFF}, {7, "-3.0 dB", 0.25, 0xFF5D5D},
        {8, "-20 dB", 0.5, skin.textFaint},
    };
    for (const Case &c : cases) {
        // The fractions imply full scales per row of 30 (AGC), 24 (each compressor band), 20
        // (de-esser), 12 (limiter) and 40 (gate): 12 / 24 = 0.5 and 3 / 12 = 0.25. Reductions are
        // shown negated. A value that rounds to 0.0 shows as plain "0 dB". The gate uses whole
        // decibels.
        MeterRow r = ComputeMeterRow(c.row, MeterDisplay{}, g, skin);
        EXPECT_EQ(r.valueText, c.text) << c.row;
        EXPECT_NEAR(r.fraction, c.fraction, 1e-6) << c.row;
        EXPECT_EQ(r.colour, c.colour) << c.row;
        EXPECT_EQ(r.form, MeterForm::Plain) << c.row;
    }
    // Positive values get a plus sign; a value that rounds to zero drops both the sign and the
    // decimal.
    EXPECT_EQ(MeterSignedDbText(4.0f), "+4.0 dB");
    EXPECT_EQ(MeterSignedDbText(-0.04f), "0 dB");
    EXPECT_STREQ(ComputeMeterRow(8, MeterDisplay{}, g, skin).labelUpper, "BRUIT COUPÉ");
}

TEST(Meters, RowGeometry) {
    // The heights match (h − 32) / 9 capped at 30: (185 − 32) / 9 = 17, while 400 would give 40
    // and is held at 30. MeterRowRect places row k at 32 + k·height.
    EXPECT_EQ(MeterRowHeight(302), 30);
    EXPECT_EQ(MeterRowHeight(400), 30);
    EXPECT_EQ(MeterRowHeight(185), 17);
    EXPECT_EQ(MeterRowRect(250, 185, 8), (UiRect{0, 32 + 8 * 17, 250, 32 + 9 * 17}));

    const int lw = MeterLabelWidth(250);
    EXPECT_EQ(lw, 110);
    // For row 1 at 302 the row spans 62 to 92. The label ends 6 pixels before lw, the bar runs
    // from lw = 110 to 184, the value starts 4 pixels after the bar, and yc is 12 below the row
    // top.
    MeterRowGeometry g = ComputeMeterRowGeometry(MeterRowRect(250, 302, 1), lw);
    EXPECT_EQ(g.labelRect, (UiRect{0, 62, 104, 92}));
    EXPECT_EQ(g.x0, 110);
    EXPECT_EQ(g.x1, 184);
    EXPECT_TRUE(g.barVisible);
    EXPECT_EQ(g.yc, 74);
    EXPECT_EQ(g.valueRect, (UiRect{188, 62, 250, 92}));
    // Too narrow a panel drops the bar but keeps label and value.
    EXPECT_FALSE(ComputeMeterRowGeometry(UiRect{0, 0, 130, 30}, MeterLabelWidth(130)).barVisible);
}

TEST(Meters, SegmentsMarkerAndPlainFill) {
    // A 74-pixel bar gives 18 segments.
    EXPECT_EQ(MeterSegmentCount(110, 184), 18);
    // Colour zones by i / n: green to 70 %, amber to 90 %, red above.
    EXPECT_EQ(MeterSegmentColour(7, 10), 0x5FD38Du);
    EXPECT_EQ(MeterSegmentColour(8, 10), 0xE9B44Cu);
    EXPECT_EQ(MeterSegmentColour(9, 10), 0xE9B44Cu);
    EXPECT_EQ(MeterSegmentColour(19, 20), 0xFF5D5Du);
    EXPECT_EQ(MeterLitSegments(1.7, 18), 18);
    EXPECT_EQ(MeterLitSegments(-0.5, 18), 0);

    // The marker x is x0 + fraction·(x1 − x0) − 1.5, with the fraction clamped to 1. A zero
    // fraction returns a negative x, which means no marker.
    EXPECT_DOUBLE_EQ(MeterHoldMarkerX(100, 200, 0.5), 148.5);
    EXPECT_DOUBLE_EQ(MeterHoldMarkerX(100, 200, 2.0), 198.5);
    EXPECT_LT(MeterHoldMarkerX(100, 200, 0.0), 0.0);

    // Over 100 pixels: 0.4 of a pixel gives no fill, 2 pixels are raised to 6, 50 stays 50, and
    // fractions above 1 fill all 100.
    EXPECT_DOUBLE_EQ(MeterPlainFillWidth(100, 200, 0.004), 0.0);
    EXPECT_DOUBLE_EQ(MeterPlainFillWidth(100, 200, 0.02), 6.0);
    EXPECT_DOUBLE_EQ(MeterPlainFillWidth(100, 200, 0.5), 50.0);
    EXPECT_DOUBLE_EQ(MeterPlainFillWidth(100, 200, 3.0), 100.0);
}

TEST(Meters, HoldStaysFortyFiveTicksThenFallsEightPercent) {
    MeterDisplay d;
    // The first tick takes the new input and output peaks directly and arms the hold for 45 ticks.
    TickMeterBallistics(&d, 0.5f, 0.8f, true);
    EXPECT_FLOAT_EQ(d.meterIn, 0.5f);
    EXPECT_FLOAT_EQ(d.meterOutHold, 0.8f);
    EXPECT_EQ(d.meterHoldTicks, 45);
    for (int t = 1; t <= 45; ++t) {
        TickMeterBallistics(&d, 0.0f, 0.01f, true);
        ASSERT_FLOAT_EQ(d.meterOutHold, 0.8f) << t;
    }
    // The input falls by ×0.85 every tick while the hold stays flat, then the hold falls by ×0.92
    // per tick.
    EXPECT_FLOAT_EQ(d.meterIn, 0.5f * std::pow(0.85f, 45));
    TickMeterBallistics(&d, 0.0f, 0.01f, true);
    EXPECT_FLOAT_EQ(d.meterOutHold, 0.8f * 0.92f);
    TickMeterBallistics(&d, 0.0f, 0.01f, true);
    EXPECT_FLOAT_EQ(d.meterOutHold, 0.8f * 0.92f * 0.92f);
    // A new peak at or above the falling hold takes it over and rearms it.
    TickMeterBallistics(&d, 0.0f, 0.7f, true);
    EXPECT_FLOAT_EQ(d.meterOutHold, 0.7f);
    EXPECT_EQ(d.meterHoldTicks, 45);
}

TEST(Meters, ValueTextsAreTakenEveryThirdTickWhileTheBarsFollowEveryOne) {
    // Tick by tick: the limiter's reduction the engine gives, whether the
    // tick says a text may have changed, and the row's text and fraction.
    struct Step {
        float limiterDb;
        bool newTexts;
        const char *text;
    } steps[] = {
        {3.0f, true, "-3.0 dB"},    // a fresh readout is due at once
        {6.0f, false, "-3.0 dB"},   // the bar follows, the number waits
        {9.0f, false, "-3.0 dB"},
        {9.0f, true, "-9.0 dB"},    // the third tick takes the values
        {9.0f, false, "-9.0 dB"},
        {9.0f, false, "-9.0 dB"},
        {9.0f, false, "-9.0 dB"},   // due again, but nothing moved
        {0.0f, false, "-9.0 dB"},
        {0.0f, false, "-9.0 dB"},
        {0.0f, true, "0 dB"},
    };
    const int limiterRow = 7;
    MeterReadout readout;
    MeterDisplay d;
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE("tick " + std::to_string(n++));
        MeterGains g;
        g.limiter_db = s.limiterDb;
        // TickMeterReadout returns true only on a tick where the shown text changes. It refreshes
        // at most every third tick; a due tick whose values are unchanged returns false.
        EXPECT_EQ(TickMeterReadout(&readout, d, g), s.newTexts);
        const MeterRow row = ComputeMeterRow(limiterRow, d, g, readout, SkinAt(0));
        EXPECT_EQ(row.valueText, s.text);
        // The readout only delays the text: the fraction, and so the bar, is the same as without
        // it.
        EXPECT_DOUBLE_EQ(row.fraction, ComputeMeterRow(limiterRow, d, g, SkinAt(0)).fraction);
        const MeterPartPicture pic = ComputeMeterRowPicture(limiterRow, d, g, readout, 290, 330);
        EXPECT_STREQ(pic.text, s.text);
        EXPECT_EQ(pic.bar, ComputeMeterRowPicture(limiterRow, d, g, 290, 330).bar);
    }
}

TEST(Meters, StoppedEngineFallsPeaksAndEmptiesGains) {
    EngineMeters m;
    m.in_peak = 0.9f;
    m.out_peak = 0.9f;
    m.comp_lo_db = 6.0f;
    m.gate_db = 30.0f;
    MeterDisplay d;
    // A running tick takes the engine's peaks directly.
    TickMeters(&d, &m, true);
    EXPECT_FLOAT_EQ(d.meterOut, 0.9f);
    EXPECT_FLOAT_EQ(ReadMeterGains(m).comp_lo_db, 6.0f);
    // A stopped tick lets the peaks fall by ×0.85. The same EngineMeters then reads back zero
    // gains, so the stopped tick clears them in m itself.
    TickMeters(&d, &m, false);  // stale peaks of the last block are ignored
    EXPECT_FLOAT_EQ(d.meterIn, 0.9f * 0.85f);
    EXPECT_FLOAT_EQ(d.meterOut, 0.9f * 0.85f);
    MeterGains g = ReadMeterGains(m);
    EXPECT_EQ(g.comp_lo_db, 0.0f);
    EXPECT_EQ(g.gate_db, 0.0f);
}

TEST(Meters, StateIndicator) {
    const Skin &dark = SkinAt(0);
    const Skin &light = SkinAt(5);
    ASSERT_FALSE(dark.isLight);
    ASSERT_TRUE(light.isLight);
    // The beep takes precedence over the mute.
    MeterStateIndicator s = ComputeMeterState(true, true, true, "Robot", dark, 300);
    EXPECT_TRUE(s.pill);
    EXPECT_EQ(s.text, "BIP EN COURS");
    EXPECT_EQ(s.colour, 0xE9B44Cu);
    EXPECT_EQ(s.pillFill, MixColour(dark.panel, 0xE9B44C, 70));
    EXPECT_EQ(s.pillText, LightenColour(0xE9B44C, 120));
    EXPECT_EQ(s.pillRect, (UiRect{150, 5, 300, 21}));
    s = ComputeMeterState(true, false, false, nullptr, light, 300);
    EXPECT_EQ(s.text, "MICRO COUPÉ");
    EXPECT_EQ(s.pillText, DarkenColour(0xFF5D5D, 90));

    // When stopped there is no pill or halo, only faint text.
    s = ComputeMeterState(false, false, false, "Robot", dark, 300);
    EXPECT_FALSE(s.pill);
    EXPECT_FALSE(s.halo);
    EXPECT_EQ(s.text, "arrêté");
    EXPECT_EQ(s.colour, dark.textFaint);
    // While live, a named effect gets its name before the suffix and an amber colour; an empty
    // name gives only the suffix, in green, with a halo.
    s = ComputeMeterState(false, false, true, "Robot", dark, 300);
    EXPECT_EQ(s.text, "Robot  \xC2\xB7  en direct");
    EXPECT_EQ(s.colour, 0xE9B44Cu);
    EXPECT_TRUE(s.halo);
    s = ComputeMeterState(false, false, true, "", dark, 300);
    EXPECT_EQ(s.text, "en direct");
    EXPECT_EQ(s.colour, 0x5FD38Du);
}

// The tick repaints a row only when its picture changes: a change that
// moves a pixel or a digit must change it, one that moves neither must not
// (the peaks fall for seconds below what the row can show).
TEST(Meters, RowPictureChangesExactlyWithWhatIsDrawn) {
    // The braced cases rely on field order, as their names show: MeterDisplay is input, output,
    // hold, hold ticks; MeterGains is AGC, low, mid, high, de-esser, limiter, gate.
    const int w = 290, h = 330;
    struct Case {
        const char *what;
        int row;
        MeterDisplay a, b;
        MeterGains ga, gb;
        bool differ;
    } cases[] = {
        {"input falls below the text's floor and the first segment", 0, {1e-5f}, {8.5e-6f}, {}, {}, false},
        {"input rises by a segment", 0, {0.01f}, {0.1f}, {}, {}, true},
        {"input's dB digit only", 0, {0.5f}, {0.45f}, {}, {}, true},
        {"output hold marker moves", 1, {0, 0.5f, 0.9f}, {0, 0.5f, 0.5f}, {}, {}, true},
        {"output hold below the bar's floor keeps falling", 1, {0, 0, 1e-4f}, {0, 0, 8e-5f}, {}, {}, false},
        {"hold ticks alone draw nothing", 1, {0, 0.5f, 0.5f, 40}, {0, 0.5f, 0.5f, 39}, {}, {}, false},
        {"limiter's tenth of a dB", 7, {}, {}, {0, 0, 0, 0, 0, 2.0f}, {0, 0, 0, 0, 0, 2.1f}, true},
        {"limiter below what shows", 7, {}, {}, {0, 0, 0, 0, 0, 0.01f}, {0, 0, 0, 0, 0, 0.02f}, false},
        {"gate's bar moves by a quarter pixel", 8, {}, {}, {0, 0, 0, 0, 0, 0, 20.1f}, {0, 0, 0, 0, 0, 0, 20.2f}, true},
        {"gate below what shows", 8, {}, {}, {0, 0, 0, 0, 0, 0, 0.01f}, {0, 0, 0, 0, 0, 0, 0.04f}, false},
        {"gain sign", 2, {}, {}, {3.0f}, {-3.0f}, true},
        {"another row's value", 3, {}, {}, {0, 1}, {0, 1, 5}, false},
    };
    for (const Case &c : cases) {
        const MeterPartPicture a = ComputeMeterRowPicture(c.row, c.a, c.ga, w, h);
        const MeterPartPicture b = ComputeMeterRowPicture(c.row, c.b, c.gb, w, h);
        // Equal pictures must mean identical pixels. The gate case shows that a quarter-pixel move
        // of the bar already counts as a change.
        EXPECT_EQ(a != b, c.differ) << c.what << ": " << a.text << " / " << b.text;
        // The picture's text is the row's own value text.
        EXPECT_EQ(std::string(b.text), ComputeMeterRow(c.row, c.b, c.gb, SkinAt(0)).valueText) << c.what;
    }
    // A panel too narrow for the bars still shows the values.
    const MeterPartPicture narrow = ComputeMeterRowPicture(0, MeterDisplay{0.5f}, MeterGains{}, 130, h);
    EXPECT_EQ(narrow.bar, -1);
    EXPECT_STREQ(narrow.text, "-6 dB");
}
