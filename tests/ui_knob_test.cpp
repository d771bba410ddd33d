#include <gtest/gtest.h>

#include <vector>

#include "params/params.h"
#include "ui/knob.h"

namespace {

KnobState Knob(int min, int max, int pos) {
    KnobState k;
    KnobSetRange(&k, min, max);
    KnobSetPos(&k, pos);
    return k;
}

std::vector<int> Codes(const KnobEvents &ev) { return std::vector<int>(ev.codes, ev.codes + ev.count); }

constexpr int kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

}  // namespace

TEST(UiKnob, ParameterRangesAndZeroPositionDrawTheArcFromZero) {
    // "Gain de sortie": -12..12 dB in 0.5 steps.
    const int outRow = FindParamRow("out_db");
    KnobState k = Knob(0, ParamPositionCount(outRow), 0);
    KnobSetZeroPos(&k, ParamZeroPosition(outRow));
    EXPECT_EQ(k.max, 48);
    EXPECT_EQ(k.zeroPos, 24);
    EXPECT_DOUBLE_EQ(KnobStartAngle(k), 270.0);
    KnobSetPos(&k, 24);
    KnobDial d = KnobDialGeometry(k, 50, 50);
    EXPECT_FALSE(d.hasArc);
    KnobSetPos(&k, 0);  // negative values light the arc to the left of the top
    d = KnobDialGeometry(k, 50, 50);
    EXPECT_TRUE(d.hasArc);
    EXPECT_FLOAT_EQ(d.arcFrom, 135.0f);
    EXPECT_FLOAT_EQ(d.arcSweep, 135.0f);
    KnobSetPos(&k, 48);
    d = KnobDialGeometry(k, 50, 50);
    EXPECT_FLOAT_EQ(d.arcFrom, 270.0f);
    EXPECT_FLOAT_EQ(d.arcSweep, 135.0f);
    EXPECT_FLOAT_EQ(d.r, 22.0f);
    EXPECT_FLOAT_EQ(d.rb, 15.5f);

    // "Attaque" never goes below 0: no zero position, arc from the start.
    const int attRow = FindParamRow("att_ms");
    EXPECT_EQ(ParamPositionCount(attRow), 999);
    EXPECT_EQ(ParamZeroPosition(attRow), -1);
    KnobState a = Knob(0, 999, 500);
    KnobSetZeroPos(&a, -1);
    EXPECT_DOUBLE_EQ(KnobStartAngle(a), 135.0);
    // A zero position on an end of the range is as none.
    KnobSetZeroPos(&a, 999);
    EXPECT_DOUBLE_EQ(KnobStartAngle(a), 135.0);
}

TEST(UiKnob, RangeMessagesClampOnlyWhereTheProtocolSays) {
    KnobState k;
    EXPECT_EQ(k.min, 0);
    EXPECT_EQ(k.max, 100);
    EXPECT_EQ(k.zeroPos, -1);
    int64_t result = 0;
    bool repaint = false;
    ASSERT_TRUE(KnobMessage(&k, kKnobMsgSetPos, 0, 150, &result, &repaint));
    EXPECT_EQ(k.pos, 100);
    EXPECT_TRUE(repaint);
    // Low word min, high word max, each unsigned 16 bits; pos re-clamped.
    ASSERT_TRUE(KnobMessage(&k, kKnobMsgSetRange, 0, (int64_t)((48u << 16) | 10u), &result, &repaint));
    EXPECT_EQ(k.min, 10);
    EXPECT_EQ(k.max, 48);
    EXPECT_EQ(k.pos, 48);
    EXPECT_FALSE(repaint);
    KnobMessage(&k, kKnobMsgSetRange, 1, (int64_t)0xFFFF0000u, &result, &repaint);
    EXPECT_EQ(k.min, 0);
    EXPECT_EQ(k.max, 65535);
    EXPECT_TRUE(repaint);
    // Setting one end does not re-clamp.
    KnobMessage(&k, kKnobMsgSetRangeMax, 0, 20, &result, &repaint);
    EXPECT_EQ(k.max, 20);
    EXPECT_EQ(k.pos, 48);
    KnobMessage(&k, kKnobMsgSetRangeMin, 1, 60, &result, &repaint);
    EXPECT_EQ(k.min, 60);
    EXPECT_EQ(k.pos, 48);
    KnobMessage(&k, kKnobMsgGetPos, 0, 0, &result, &repaint);
    EXPECT_EQ(result, 48);
    KnobMessage(&k, kKnobMsgSetZeroPos, 0, 7, &result, &repaint);
    EXPECT_EQ(k.zeroPos, 7);
    EXPECT_FALSE(KnobMessage(&k, 0x0400 + 1, 0, 0, &result, &repaint));
    // An empty range shows nothing lit.
    EXPECT_DOUBLE_EQ(KnobFraction(Knob(5, 5, 5)), 0.0);
}

TEST(UiKnob, WheelAndKeyStepsWithTheirNotifications) {
    struct Case {
        int max, start, key;  // key 0 = one wheel notch up, -1 = one notch down
        int pos;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {48, 10, 0, 11, {4, 8}},
        {999, 10, 0, 29, {4, 8}},
        {999, 10, -1, 0, {4, 8}},
        {999, 0, -1, 0, {8}},         // at the end: only the end of scroll
        {48, 10, kPageUp, 14, {4, 8}},
        {999, 10, kPageUp, 109, {4, 8}},
        {999, 950, kPageUp, 999, {4, 8}},
        {48, 10, kPageDown, 6, {4, 8}},
        {48, 10, kEnd, 48, {4, 8}},
        {48, 10, kHome, 0, {4, 8}},
        {48, 0, kHome, 0, {8}},
        {48, 10, kUp, 11, {4, 8}},
        {48, 10, kRight, 11, {4, 8}},
        {48, 10, kLeft, 9, {4, 8}},
        {48, 10, kDown, 9, {4, 8}},
        {0, 0, kUp, 0, {8}},          // a range 0..0 ignores everything
        {0, 0, 0, 0, {8}},
        {5, 2, 0, 3, {4, 8}},         // a small range still moves by one
    };
    for (const Case &c : cases) {
        KnobState k = Knob(0, c.max, c.start);
        KnobEvents ev;
        if (c.key == 0) ev = KnobWheel(&k, 120);
        else if (c.key == -1) ev = KnobWheel(&k, -120);
        else ASSERT_TRUE(KnobKeyDown(&k, c.key, &ev));
        EXPECT_EQ(k.pos, c.pos) << c.max << " " << c.start << " " << c.key;
        EXPECT_EQ(Codes(ev), c.codes) << c.max << " " << c.start << " " << c.key;
        EXPECT_EQ(ev.repaint, c.codes.size() == 2);
    }
    KnobState k = Knob(0, 48, 10);
    KnobEvents ev;
    EXPECT_FALSE(KnobKeyDown(&k, 0x0D, &ev));  // Enter goes on to the default handling
    EXPECT_EQ(ev.count, 0);
}

TEST(UiKnob, VerticalDragWithShiftIsFiveTimesFiner) {
    struct Case {
        int dy;  // pixels moved upward
        bool shift;
        int pos;
    };
    const Case cases[] = {{90, true, 60}, {90, false, 100}, {180, false, 100}, {-90, false, 0},
                          {-90, true, 40}, {1, false, 51}, {4, true, 50}, {5, true, 51}};
    for (const Case &c : cases) {
        KnobState k = Knob(0, 100, 50);
        EXPECT_EQ(KnobButtonDown(&k, false, 25, 200, 50).count, 0);  // no jump on a knob
        KnobEvents ev = KnobMouseMove(&k, false, 40, 200 - c.dy, 50, c.shift);  // sideways moves do nothing
        EXPECT_EQ(k.pos, c.pos) << c.dy << " " << c.shift;
        EXPECT_EQ(Codes(ev), c.pos == 50 ? std::vector<int>{} : std::vector<int>{5});
    }
    // The drag measures from the press: going back restores the position,
    // and the release ends with one end-of-scroll notification.
    KnobState k = Knob(0, 100, 0);
    KnobButtonDown(&k, false, 25, 300, 50);
    KnobMouseMove(&k, false, 25, 210, 50, false);
    EXPECT_EQ(k.pos, 50);
    KnobMouseMove(&k, false, 25, 300, 50, false);
    EXPECT_EQ(k.pos, 0);
    EXPECT_TRUE(KnobButtonUp(k));
    EXPECT_EQ(Codes(KnobCaptureLost(&k)), std::vector<int>{8});
    EXPECT_EQ(k.dragging, 0);
    EXPECT_FALSE(KnobButtonUp(k));
    KnobEvents lost = KnobCaptureLost(&k);
    EXPECT_EQ(lost.count, 0);
    EXPECT_TRUE(lost.repaint);
    // Moving without a press changes nothing but the hover state; the first
    // move after entering asks for the leave notification.
    KnobMouseLeave(&k);
    EXPECT_EQ(k.hover, 0);
    KnobEvents hover = KnobMouseMove(&k, false, 25, 0, 50, false);
    EXPECT_EQ(k.pos, 0);
    EXPECT_TRUE(hover.trackLeave);
    EXPECT_EQ(k.hover, 1);
    EXPECT_FALSE(KnobMouseMove(&k, false, 25, 1, 50, false).trackLeave);
}

TEST(UiKnob, BarClickJumpsToTheClickedPositionAndEnds) {
    const int w = 216;  // 200 pixels of travel
    struct Case {
        int x, pos;
    };
    const Case cases[] = {{8, 0}, {w - 8, 100}, {0, 0}, {w, 100}, {108, 50}, {109, 51}, {9, 1}};
    for (const Case &c : cases) {
        KnobState k = Knob(0, 100, 30);
        KnobEvents ev = KnobButtonDown(&k, true, c.x, 14, w);
        EXPECT_EQ(k.pos, c.pos) << c.x;
        EXPECT_EQ(Codes(ev), std::vector<int>{5}) << c.x;
    }
    KnobState k = Knob(0, 100, 30);
    EXPECT_EQ(KnobButtonDown(&k, true, 68, 14, w).count, 0);  // already there
    KnobMouseMove(&k, true, 158, 50, w, false);                // the bar follows x, not y
    EXPECT_EQ(k.pos, 75);
    KnobState narrow = Knob(0, 100, 30);
    KnobButtonDown(&narrow, true, 8, 14, 16);
    EXPECT_EQ(narrow.pos, 30);
    KnobBar g = KnobBarGeometry(Knob(0, 100, 0), w, 28);
    EXPECT_FLOAT_EQ(g.thumbX, 8.0f);
    EXPECT_FLOAT_EQ(g.fillW, 0.0f);
    g = KnobBarGeometry(Knob(0, 100, 100), w, 28);
    EXPECT_FLOAT_EQ(g.thumbX, w - 8.0f);
    EXPECT_FLOAT_EQ(g.trackW, w - 12.0f);
}
