#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "params/params.h"
#include "ui/eq_graph.h"

namespace {

// Graph rectangles of the window at its minimum size and at 1600 x 900.
const UiRect kSmall{402, 110, 1218, 466};
const UiRect kLarge{470, 110, 1578, 586};

VoiceParams Flat() {
    VoiceParams p = DefaultVoiceParams();
    EqSetFlat(&p);
    p.eq_on = 1;
    return p;
}

// Magnitude in dB of the five sections in cascade, measured by running the
// difference equations on a sine of exactly 64 samples per period and
// comparing output and input power over whole periods once settled.
double MeasuredCascadeDb(const VoiceParams &p, double freq) {
    const double kPi = 3.14159265358979323846;
    double z1[kEqBandCount] = {}, z2[kEqBandCount] = {};
    double inPow = 0, outPow = 0;
    const int settle = 48000, measure = 64 * 200;
    double b0[kEqBandCount], b1[kEqBandCount], b2[kEqBandCount], a2[kEqBandCount];
    for (int i = 0; i < kEqBandCount; ++i) {
        const EqBand b = EqGetBand(p, i);
        const double w0 = 2 * kPi * b.f / 48000.0, A = std::pow(10.0, b.g / 40);
        const double alpha = std::sin(w0) / (2 * b.q), a0 = 1 + alpha / A;
        b0[i] = (1 + alpha * A) / a0;
        b1[i] = -2 * std::cos(w0) / a0;  // a1 is the same
        b2[i] = (1 - alpha * A) / a0;
        a2[i] = (1 - alpha / A) / a0;
    }
    for (int n = 0; n < settle + measure; ++n) {
        const double x = std::sin(2 * kPi * freq * n / 48000.0);
        double y = x;
        for (int i = 0; i < kEqBandCount; ++i) {
            const double out = b0[i] * y + z1[i];
            z1[i] = b1[i] * y - b1[i] * out + z2[i];
            z2[i] = b2[i] * y - a2[i] * out;
            y = out;
        }
        if (n >= settle) {
            inPow += x * x;
            outPow += y * y;
        }
    }
    return 10 * std::log10(outPow / inPow);
}

}  // namespace

TEST(EqGraphMapping, GeometryOfTheTwoWindowSizes) {
    const EqGeometry s = EqGeometryOf(kSmall), l = EqGeometryOf(kLarge);
    EXPECT_EQ(s.gw, 766);
    EXPECT_EQ(s.gh, 318);
    EXPECT_EQ(s.mid, 283);
    EXPECT_EQ(l.gw, 1058);
    EXPECT_EQ(l.gh, 438);
    EXPECT_EQ(l.mid, 343);

    struct Case { const EqGeometry *g; double f; int x; };
    const Case xs[] = {{&s, 20, 442}, {&s, 100, 620}, {&s, 400, 774}, {&s, 1000, 875},
                       {&s, 10000, 1131}, {&s, 20000, 1208}, {&l, 20, 510}, {&l, 50, 650},
                       {&l, 1000, 1109}, {&l, 10000, 1461}, {&l, 20000, 1568}};
    for (const Case &c : xs) EXPECT_EQ(EqFreqToX(*c.g, c.f), c.x) << c.f << " Hz";
    // Twenty kilohertz sits exactly 10 pixels inside the right edge.
    EXPECT_EQ(EqFreqToX(s, 20000), kSmall.right - 10);
    EXPECT_EQ(EqFreqToX(l, 20000), kLarge.right - 10);

    EXPECT_EQ(EqGainToY(s, 15), 124);
    EXPECT_EQ(EqGainToY(s, -15), 442);
    EXPECT_EQ(EqGainToY(s, 6), 220);   // 283 - int(63.6)
    EXPECT_EQ(EqGainToY(s, -6), 346);  // truncation toward zero on both sides
    EXPECT_EQ(EqGainToY(l, 15), 124);
    EXPECT_EQ(EqGainToY(l, -15), 562);
}

TEST(EqGraphMapping, InversesUndoTheForwardMapping) {
    const EqGeometry s = EqGeometryOf(kSmall);
    EXPECT_NEAR(EqXToFreq(s, 442), 20, 1e-9);
    EXPECT_NEAR(EqXToFreq(s, 1208), 20000, 1e-6);
    EXPECT_NEAR(EqXToFreq(s, 875), 992.7787, 1e-3);
    EXPECT_NEAR(EqYToGain(s, 283), 0, 1e-12);
    EXPECT_NEAR(EqYToGain(s, 124), 15, 1e-12);
    EXPECT_NEAR(EqYToGain(s, 442), -15, 1e-12);
    for (double f : {37.0, 440.0, 3333.0, 15000.0})
        EXPECT_NEAR(std::log10(EqXToFreq(s, EqFreqToX(s, f))), std::log10(f), 3.0 / 766);

    // A rectangle too small for a graph maps to the bottom of the range
    // instead of dividing by zero.
    const EqGeometry tiny = EqGeometryOf(UiRect{0, 0, 30, 20});
    EXPECT_EQ(EqXToFreq(tiny, 10), 20);
    EXPECT_EQ(EqYToGain(tiny, 10), 0);
}

TEST(EqGraphHitTest, NearestWithinEighteenPixelsTiesToTheLowerBand) {
    const EqGeometry g = EqGeometryOf(kSmall);
    VoiceParams p = Flat();  // band 2 (400 Hz, 0 dB) sits at (774, 283)
    struct Case { int dx, dy, band; };
    const Case cases[] = {{0, 0, 1}, {17, 0, 1}, {0, -17, 1}, {12, 12, 1},
                          {18, 0, -1}, {0, 18, -1}, {10, 15, -1}, {13, 13, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(EqHitTest(g, p, 774 + c.dx, 283 + c.dy), c.band) << c.dx << "," << c.dy;

    // Two points on the same spot: the lower-numbered band.
    p.eq4_f = 400;
    p.eq2_f = 400;
    EXPECT_EQ(EqHitTest(g, p, 776, 285), 1);
    // Equal distance to two different points: the lower-numbered band.
    p = Flat();
    p.eq3_f = p.eq4_f = 1000;
    p.eq3_g = 1;
    p.eq4_g = -1;
    const int y3 = EqGainToY(g, 1), y4 = EqGainToY(g, -1);  // 273 and 293
    ASSERT_EQ((y3 + y4) % 2, 0);
    EXPECT_EQ(EqHitTest(g, p, 875, (y3 + y4) / 2), 2);
    // The nearer point wins over an earlier one that is also in reach.
    EXPECT_EQ(EqHitTest(g, p, 875, y4 - 4), 3);  // 16 and 4 pixels away
}

TEST(EqGraphMouse, PressAwayFromEveryPointChangesNothing) {
    const EqGeometry g = EqGeometryOf(kSmall);
    VoiceParams p = Flat();
    EqGraphState s;
    for (EqAction a : {EqLeftDown(&s, g, p, 500, 150), EqLeftDoubleClick(&s, g, &p, 500, 150),
                       EqRightUp(&s, g, &p, 500, 150)}) {
        EXPECT_FALSE(a.handled);
        EXPECT_FALSE(a.showInfo || a.save || a.captureMouse);
    }
    EXPECT_EQ(s.selectedBand, 1);
    EXPECT_EQ(s.dragBand, -1);
    const VoiceParams untouched = Flat();
    for (unsigned f = 0; f < (unsigned)kParamCount; ++f) EXPECT_EQ(ParamField(p, f), ParamField(untouched, f));
    // Outside the rect nothing reacts, even on a point's position.
    const EqGeometry off = EqGeometryOf(UiRect{});
    EXPECT_FALSE(EqLeftDown(&s, off, p, 774, 283).handled);
    EXPECT_FALSE(EqWheel(&s, off, &p, 774, 283, 120).handled);
    EXPECT_EQ(p.eq2_q, 1);
}

TEST(EqGraphMouse, DragClampsSnapsAndRounds) {
    const EqGeometry g = EqGeometryOf(kSmall);
    VoiceParams p = Flat();
    EqGraphState s;
    EqAction a = EqLeftDown(&s, g, p, 920, 283);  // band 3 at 1500 Hz
    EXPECT_TRUE(a.handled && a.captureMouse && a.showInfo);
    EXPECT_EQ(s.selectedBand, 2);
    EXPECT_EQ(s.dragBand, 2);

    struct Case { int x, y; double f, gain; };
    const Case cases[] = {
        {875, 283, 993, 0},        // 992.78 Hz rounds to 993
        {600, 279, 83, 0},         // +0.38 dB snaps to 0
        {600, 287, 83, 0},         // -0.38 dB snaps to 0
        {600, 278, 83, 0.5},       // +0.47 dB rounds to 0.5
        {1000, 270, 3065, 1.2},    // +1.23 dB
        {1000, 300, 3065, -1.6},   // -1.60 dB
        {300, 20, 20, 15},         // left of and above the graph
        {5000, 900, 20000, -15},   // beyond the right end and below
        {1208, 283, 20000, 0},     // right end exactly
    };
    for (const Case &c : cases) {
        a = EqMouseMove(&s, g, &p, c.x, c.y);  // anywhere while dragging
        EXPECT_TRUE(a.handled && a.showInfo);
        EXPECT_FALSE(a.save);
        EXPECT_EQ(p.eq3_f, c.f) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p.eq3_g, c.gain) << c.x << "," << c.y;
    }
    EXPECT_EQ(p.eq3_q, 1);
    EXPECT_EQ(p.eq2_f, 400);  // the other bands stay

    a = EqLeftUp(&s);
    EXPECT_TRUE(a.handled && a.releaseCapture && a.save);
    EXPECT_EQ(s.dragBand, -1);
    // No drag: moves and releases are not ours.
    EXPECT_FALSE(EqMouseMove(&s, g, &p, 875, 283).handled);
    EXPECT_FALSE(EqLeftUp(&s).handled);
    EXPECT_EQ(p.eq3_f, 20000);
}

TEST(EqGraphMouse, DoubleClickZeroesGainAndRightClickResetsTheBand) {
    const EqGeometry g = EqGeometryOf(kLarge);
    VoiceParams p = Flat();
    p.eq5_f = 9000;
    p.eq5_g = 6;
    p.eq5_q = 3;
    EqGraphState s;
    const EqPoint pt = EqBandPoint(g, p, 4);
    EqAction a = EqLeftDoubleClick(&s, g, &p, pt.x, pt.y);
    EXPECT_TRUE(a.handled && a.showInfo && a.save);
    EXPECT_FALSE(a.captureMouse);
    EXPECT_EQ(s.dragBand, -1);
    EXPECT_EQ(s.selectedBand, 4);
    EXPECT_EQ(p.eq5_g, 0);
    EXPECT_EQ(p.eq5_f, 9000);
    EXPECT_EQ(p.eq5_q, 3);

    p.eq1_f = 300;
    p.eq1_g = -9;
    p.eq1_q = 5;
    const EqPoint p1 = EqBandPoint(g, p, 0);
    a = EqRightUp(&s, g, &p, p1.x, p1.y);
    EXPECT_TRUE(a.handled && a.showInfo && a.save);
    EXPECT_EQ(s.selectedBand, 0);
    EXPECT_EQ(p.eq1_f, 120);
    EXPECT_EQ(p.eq1_g, 0);
    EXPECT_EQ(p.eq1_q, 1);
}

TEST(EqGraphMouse, WheelStepsQOnAPointOrOnTheSelectedBand) {
    const EqGeometry g = EqGeometryOf(kSmall);
    VoiceParams p = Flat();
    EqGraphState s;
    for (int i = 0; i < 10; ++i) {
        const EqAction a = EqWheel(&s, g, &p, 1131, 283, 120);  // band 5
        EXPECT_TRUE(a.handled && a.showInfo && a.save);
    }
    EXPECT_EQ(s.selectedBand, 4);
    EXPECT_NEAR(p.eq5_q, 3.106, 5e-4);
    EXPECT_NEAR(p.eq5_q, std::pow(1.12, 10), 1e-12);
    for (int i = 0; i < 10; ++i) EqWheel(&s, g, &p, 1131, 283, -120);
    EXPECT_NEAR(p.eq5_q, 1, 1e-12);

    // Empty space: the selected band's Q moves, the selection stays.
    EqWheel(&s, g, &p, 500, 150, -120);
    EXPECT_EQ(s.selectedBand, 4);
    EXPECT_NEAR(p.eq5_q, 1 / 1.12, 1e-12);
    EXPECT_EQ(p.eq1_q, 1);

    // Q never leaves 0.3 .. 8.
    EXPECT_EQ(EqWheelQ(7.5, 120), 8);
    EXPECT_EQ(EqWheelQ(0.31, -120), 0.3);
    EXPECT_EQ(EqWheelQ(8, 120), 8);
}

TEST(EqGraphCurve, MatchesTheFiltersMeasuredInTheTimeDomain) {
    VoiceParams p = Flat();
    p.eq2_f = 600;
    p.eq2_g = 9;
    p.eq2_q = 2;
    p.eq3_f = 1500;
    p.eq3_g = -6;
    p.eq3_q = 0.7;
    p.eq5_g = 4;
    for (double f : {750.0, 1500.0, 3000.0})  // whole periods of 64, 32, 16 samples
        EXPECT_NEAR(EqResponseDb(p, f), MeasuredCascadeDb(p, f), 0.01) << f << " Hz";

    // A single band peaks at exactly its gain at its own frequency.
    VoiceParams one = Flat();
    one.eq4_f = 4000;
    one.eq4_g = -11.5;
    one.eq4_q = 6;
    EXPECT_NEAR(EqResponseDb(one, 4000), -11.5, 1e-9);

    // Switched off: 0 dB everywhere.
    p.eq_on = 0.5;
    EXPECT_EQ(EqResponseDb(p, 600), 0);
}

TEST(EqGraphCurve, PointsStepTwoPixelsAndClamp) {
    VoiceParams p = Flat();
    p.eq1_f = 100;
    p.eq1_g = 15;
    p.eq2_f = 150;
    p.eq2_g = 15;  // two overlapping boosts exceed the graph
    const EqGeometry g = EqGeometryOf(kSmall);
    std::vector<EqPoint> pts = EqCurvePoints(g, p);
    ASSERT_EQ(pts.size(), 383u);  // 442, 444, ... 1206
    EXPECT_EQ(pts.front().x, 442);
    EXPECT_EQ(pts.back().x, 1206);
    int top = 1 << 30;
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, 442 + 2 * (int)i);
        top = std::min(top, pts[i].y);
    }
    EXPECT_EQ(top, EqGainToY(g, 15));
    const int x = 1100;
    const double db = EqResponseDb(p, EqXToFreq(g, x));
    ASSERT_LT(db, 15);
    EXPECT_EQ(pts[(x - 442) / 2].y, EqGainToY(g, db));

    p.eq_on = 0;  // off: a flat line at 0 dB
    for (const EqPoint &pt : EqCurvePoints(EqGeometryOf(kLarge), p)) EXPECT_EQ(pt.y, 343);
    EXPECT_EQ(EqCurvePoints(EqGeometryOf(kLarge), p).size(), 529u);

    // Very wide rectangles stop at the point limit.
    EXPECT_EQ(EqCurvePoints(EqGeometryOf(UiRect{0, 0, 3000, 400}), p).size(), 1290u);
}

TEST(EqGraphText, BandInfoAndFlatValues) {
    VoiceParams p = DefaultVoiceParams();
    p.eq3_f = 1234.4;
    p.eq3_g = -2.26;
    p.eq3_q = 3.1058;
    EXPECT_EQ(EqBandInfoText(p, 2),
              "Bande 3 sélectionnée :  1234 Hz   ·   -2.3 dB   ·   Q 3.11\n\n"
              "Glisse un point = fréquence + gain.  Molette dessus = largeur (Q).\n"
              "Double-clic sur un point = remettre son gain à 0.  Clic droit = réinitialiser la bande.");
    EXPECT_EQ(EqBandInfoText(p, 0).rfind("Bande 1 sélectionnée :  120 Hz   ·   +0.0 dB   ·   Q 1.00\n", 0), 0u);

    VoiceParams q = DefaultVoiceParams();
    for (int i = 0; i < kEqBandCount; ++i) EqSetBand(&q, i, EqBand{55.0 * (i + 1), 7, 4});
    q.eq_on = 0;
    EqSetFlat(&q);
    EXPECT_EQ(q.eq_on, 0);  // the switch is not a band value
    const double freqs[kEqBandCount] = {120, 400, 1500, 4000, 10000};
    for (int i = 0; i < kEqBandCount; ++i) {
        const EqBand b = EqGetBand(q, i);
        EXPECT_EQ(b.f, freqs[i]);
        EXPECT_EQ(b.g, 0);
        EXPECT_EQ(b.q, 1);
    }
}

TEST(EqGraphMouse, GesturesRunTheirFunctionAndALostCaptureEndsTheDragWithoutReleasing) {
    const EqGeometry g = EqGeometryOf(kSmall);
    VoiceParams p = Flat();
    EqGraphState s;
    const auto run = [&](EqGestureKind kind, int x, int y, int delta = 0) {
        EqGesture e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.wheelDelta = delta;
        return EqApplyGesture(&s, g, &p, e);
    };
    EqAction a = run(EqGestureKind::LeftDown, 920, 283);  // band 3 at 1500 Hz
    EXPECT_TRUE(a.handled && a.captureMouse && a.showInfo);
    EXPECT_EQ(s.dragBand, 2);
    a = run(EqGestureKind::Move, 1000, 270);
    EXPECT_TRUE(a.handled && a.showInfo && !a.save);
    EXPECT_EQ(p.eq3_f, 3065);
    EXPECT_DOUBLE_EQ(p.eq3_g, 1.2);

    a = run(EqGestureKind::CaptureLost, 0, 0);
    EXPECT_TRUE(a.handled && a.save);
    EXPECT_FALSE(a.releaseCapture);
    EXPECT_EQ(s.dragBand, -1);
    EXPECT_FALSE(run(EqGestureKind::CaptureLost, 0, 0).handled);  // no drag left to end
    EXPECT_FALSE(run(EqGestureKind::LeftUp, 0, 0).handled);

    const EqPoint b5 = EqBandPoint(g, p, 4);
    a = run(EqGestureKind::Wheel, b5.x, b5.y, 120);
    EXPECT_TRUE(a.handled && a.save);
    EXPECT_DOUBLE_EQ(p.eq5_q, EqWheelQ(1, 120));
    EXPECT_EQ(s.selectedBand, 4);

    const EqPoint b3 = EqBandPoint(g, p, 2);
    a = run(EqGestureKind::DoubleClick, b3.x, b3.y);
    EXPECT_TRUE(a.handled && a.save);
    EXPECT_EQ(p.eq3_g, 0);
    EXPECT_EQ(p.eq3_f, 3065);
    a = run(EqGestureKind::RightUp, b3.x, b3.y);
    EXPECT_TRUE(a.handled && a.save);
    EXPECT_EQ(p.eq3_f, 1500);
}
