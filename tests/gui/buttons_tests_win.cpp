// The painted buttons and labels of the real window, read back from its
// client area: the switch of a check box, the start button's two looks, the
// page underline, the censor beep's red, a disabled button and a section
// title's dot. Expected colours come from the portable look functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "gui_fixture_win.h"
#include "ui/button_look.h"
#include "ui/control_ids.h"
#include "ui/skins.h"

namespace {

// Anti-aliasing and the gradient's sampling leave a few steps of slack.
const int kTolerance = 3;

bool Near(uint32_t a, uint32_t b, int tol = kTolerance) { return ColourDistance(a, b) <= tol; }

int Brightness(uint32_t c) { return ColourR(c) + ColourG(c) + ColourB(c); }

uint32_t Lerp(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int x, int y) { return (int)(x + (y - x) * t + 0.5); };
    return MakeColour(ch(ColourR(a), ColourR(b)), ch(ColourG(a), ColourG(b)), ch(ColourB(a), ColourB(b)));
}

// The one-pixel outline of a frame lands on its first or its second column
// depending on how the renderer offsets pixel centres.
uint32_t EdgeNear(const Capture &c, int left, int y, uint32_t expected) {
    const uint32_t a = c.Pixel(left, y), b = c.Pixel(left + 1, y);
    return Near(a, expected) ? a : b;
}

#define EXPECT_COLOUR(actual, expected, tol)                                                             \
    EXPECT_TRUE(Near((actual), (expected), (tol))) << #actual << " = " << Hex(actual) << ", expected " \
                                                   << Hex(expected)

class ButtonsTest : public ProgramTest {
protected:
    HWND Start(const std::wstring &args = L"") {
        HWND w = ProgramTest::Start(args);
        if (!w) return nullptr;
        SetClientSize(w, 1240, 780);
        // Nothing may be hot: the pointer leaves the window.
        SetCursorPos(0, 0);
        Sync(w);
        return w;
    }
    // The child's rectangle (parent client coordinates), which must be shown.
    RECT Rect(int id) {
        HWND c = ChildById(app.wnd, id);
        EXPECT_NE(c, nullptr) << "no control " << id;
        if (!c) return RECT{};
        GuiChild k = ReadChild(app.wnd, c);
        EXPECT_TRUE(k.visible) << "control " << id << " is hidden";
        return k.rect;
    }
    Capture Shot() {
        Capture cap;
        EXPECT_TRUE(CaptureClient(app.wnd, &cap));
        return cap;
    }
};

class GuiButtons : public ButtonsTest {};

// The knob disc sits at the left of the track while unchecked and at its
// right, with the accent halo behind it, once checked.
TEST_F(GuiButtons, SwitchKnobMovesAndTrackTakesTheAccent) {
    for (int skin : {0, 5}) {
        SCOPED_TRACE(skin);
        ASSERT_NE(Start(L"--skin=" + std::to_wstring(skin)), nullptr);
        const Skin &s = kSkins[skin];
        HWND mute = ChildById(app.wnd, IDC_MUTE);
        ASSERT_NE(mute, nullptr);
        ASSERT_FALSE(IsChecked(mute));
        const RECT r = Rect(IDC_MUTE);
        const int cy = r.top + (r.bottom - r.top) / 2;
        const int leftKnob = r.left + 9, rightKnob = r.left + 23;

        ButtonState off;
        const SwitchLook offLook = ComputeSwitchLook(s, off);
        Capture a = Shot();
        EXPECT_COLOUR(a.Pixel(leftKnob, cy), offLook.knob, kTolerance);
        EXPECT_COLOUR(a.Pixel(rightKnob, cy), offLook.trackFill, kTolerance);
        EXPECT_COLOUR(a.Pixel(r.left + 40, cy), s.panel, 0);

        ClickButton(mute);
        Sync(app.wnd);
        ASSERT_TRUE(IsChecked(mute));
        ButtonState on;
        on.checked = true;
        const SwitchLook onLook = ComputeSwitchLook(s, on);
        Capture b = Shot();
        EXPECT_COLOUR(b.Pixel(rightKnob, cy), onLook.knob, kTolerance);
        EXPECT_COLOUR(b.Pixel(leftKnob, cy), onLook.trackFill, kTolerance);
        // Between the knob's edge and the track's end the halo tints the fill.
        const uint32_t halo = b.Pixel(rightKnob + 6, cy);
        EXPECT_FALSE(Near(halo, onLook.trackFill, kTolerance)) << Hex(halo);
        ClickButton(mute);  // leaves the saved settings as they were
        DWORD code = 0;
        EXPECT_TRUE(CloseProgram(&app, kExitTimeoutMs, &code));
        KillProgram(&app);
    }
}

// Stopped, the start button is a vertical gradient from the lightened
// accent down to the accent, outlined in the darkened accent.
TEST_F(GuiButtons, StoppedStartButtonIsAnAccentGradient) {
    ASSERT_NE(Start(), nullptr);
    const Skin &s = kSkins[0];
    const RECT r = Rect(IDC_START);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const PushLook l = ComputePushLook(s, ButtonRole::Start, ButtonState(), false, w, h);
    ASSERT_TRUE(l.gradient);
    Capture c = Shot();
    const int x = r.left + 12;
    const int yTop = 3, yBottom = h - 4;
    const uint32_t top = c.Pixel(x, r.top + yTop), bottom = c.Pixel(x, r.top + yBottom);
    EXPECT_COLOUR(top, Lerp(l.gradientTop, l.gradientBottom, (yTop + 0.5) / h), 6);
    EXPECT_COLOUR(bottom, Lerp(l.gradientTop, l.gradientBottom, (yBottom + 0.5) / h), 6);
    EXPECT_GT(Brightness(top), Brightness(bottom) + 20) << Hex(top) << " over " << Hex(bottom);
    EXPECT_COLOUR(EdgeNear(c, r.left, r.top + h / 2, l.outline), l.outline, kTolerance);
}

// The current page's button carries the accent underline; the others sit
// flat on the panel.
TEST_F(GuiButtons, CheckedPageButtonHasTheAccentUnderline) {
    ASSERT_NE(Start(), nullptr);
    const Skin &s = kSkins[0];
    Capture c = Shot();
    for (int page : {0, 1}) {
        const RECT r = Rect(IDC_TAB_BASE + page);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const UiRect u = PageUnderlineRect(w, h);
        const uint32_t under = c.Pixel(r.left + u.left + 3, r.top + u.top);
        const uint32_t face = c.Pixel(r.left + 4, r.top + h / 2);
        if (page == 0) {
            EXPECT_COLOUR(under, s.accent, kTolerance);
            EXPECT_COLOUR(face, MixColour(s.panel, s.accent, 42), kTolerance);
        } else {
            EXPECT_COLOUR(under, s.panel, kTolerance);
            EXPECT_COLOUR(face, s.panel, kTolerance);
        }
    }
}

// The censor beep is red on every skin; an empty slot's "Charger" is
// disabled: border outline, panel fill, and no text brighter than faint.
TEST_F(GuiButtons, BeepIsRedAndEmptySlotLoadLooksDisabled) {
    ASSERT_NE(Start(L"--tab=3"), nullptr);
    const Skin &s = kSkins[0];
    Capture c = Shot();
    const RECT beep = Rect(IDC_BEEP);
    const PushLook l = ComputePushLook(s, ButtonRole::Beep, ButtonState(), false, 0, 0);
    const int cy = beep.top + (beep.bottom - beep.top) / 2;
    EXPECT_COLOUR(c.Pixel(beep.left + 3, cy), l.fill, kTolerance);
    EXPECT_COLOUR(EdgeNear(c, beep.left, cy, l.outline), l.outline, kTolerance);
    EXPECT_GT(ColourR(l.outline), ColourG(l.outline) + 60) << "red";

    HWND load = ChildById(app.wnd, IDC_SLOT_LOAD_BASE);
    ASSERT_NE(load, nullptr);
    ASSERT_FALSE(IsWindowEnabled(load)) << "a fresh start has empty slots";
    const RECT r = Rect(IDC_SLOT_LOAD_BASE);
    const int my = r.top + (r.bottom - r.top) / 2;
    EXPECT_COLOUR(EdgeNear(c, r.left, my, s.border), s.border, kTolerance);
    EXPECT_COLOUR(c.Pixel(r.left + 3, my), s.panel, kTolerance);
    int brightest = 0;
    for (int y = r.top + 2; y < r.bottom - 2; y++)
        for (int x = r.left + 2; x < r.right - 2; x++) brightest = std::max(brightest, Brightness(c.Pixel(x, y)));
    EXPECT_GT(brightest, Brightness(s.panel) + 40) << "the caption is drawn";
    EXPECT_LE(brightest, Brightness(s.textFaint) + 3 * kTolerance) << "no text in the normal colour";
}

// A section title: the accent dot at its left, the panel behind the rest.
TEST_F(GuiButtons, SectionTitleShowsItsAccentDot) {
    ASSERT_NE(Start(), nullptr);
    const Skin &s = kSkins[0];
    Capture c = Shot();
    const std::string title = "P\xC3\x89RIPH\xC3\x89RIQUES";
    bool found = false;
    for (const GuiChild &k : ReadChildren(app.wnd)) {
        if (k.text != title) continue;
        found = true;
        const int cy = (k.rect.top + k.rect.bottom) / 2;
        EXPECT_COLOUR(c.Pixel(k.rect.left + 3, cy), s.accent, kTolerance + 3);
        EXPECT_COLOUR(c.Pixel(k.rect.right - 2, cy), s.panel, 0);
    }
    EXPECT_TRUE(found) << "no devices title";
}

// ---------------------------------------------------------------------------
// Looks that need the engine running (private PulseAudio server).

// Its own suite name: other files have GuiLive suites with fixtures of their
// own, and the live CTest entry takes every suite ending in GuiLive.
class ButtonsGuiLive : public ButtonsTest {
protected:
    void SetUp() override {
        ButtonsTest::SetUp();
        if (HasFatalFailure()) return;
        RequireSoundServer();
    }
};

// Running, the start button loses its gradient for a flat accent tint.
TEST_F(ButtonsGuiLive, RunningStartButtonIsTintedFlat) {
    ASSERT_NE(Start(), nullptr);
    const Skin &s = kSkins[0];
    HWND start = ChildById(app.wnd, IDC_START);
    ASSERT_NE(start, nullptr);
    const std::string stoppedText = WindowTextOf(start);
    ClickButton(start);
    ASSERT_TRUE(WaitFor([&] { return WindowTextOf(start) != stoppedText; }, 10000)) << "the engine did not start";
    SetCursorPos(0, 0);
    Sync(app.wnd);
    const RECT r = Rect(IDC_START);
    const int h = r.bottom - r.top;
    const PushLook l = ComputePushLook(s, ButtonRole::Start, ButtonState(), true, r.right - r.left, h);
    Capture c = Shot();
    const int x = r.left + 12;
    EXPECT_COLOUR(c.Pixel(x, r.top + 3), l.fill, kTolerance);
    EXPECT_COLOUR(c.Pixel(x, r.top + h - 4), l.fill, kTolerance);
    EXPECT_COLOUR(EdgeNear(c, r.left, r.top + h / 2, s.accent), s.accent, kTolerance);

    // And back to the gradient once stopped.
    ClickButton(start);
    ASSERT_TRUE(WaitFor([&] { return WindowTextOf(start) == stoppedText; }, 10000));
    Capture d = Shot();
    EXPECT_GT(Brightness(d.Pixel(x, r.top + 3)), Brightness(d.Pixel(x, r.top + h - 4)) + 20);
}

}  // namespace
