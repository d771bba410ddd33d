/*
 * Tests the pure colour and geometry functions behind owner-drawn buttons. They cover the role of
 * each control id, the switch look, and the push look per role and state. Further tests take the
 * Start gradient and corner radius, the marks and text drop, and the text rectangles for roles and
 * pad captions. Expected colours are built with the same MixColour, LightenColour and DarkenColour
 * calls on a dark and a light skin. The tests therefore pin which skin fields and mix amounts each
 * state uses, apart from a few fixed text colours.
 */
#include <gtest/gtest.h>

#include "ui/button_look.h"
#include "ui/control_ids.h"

namespace {

// Rows whose result differs by skin, such as the hot fill amount, the stopped Start text and the
// beep text, are run on both skins.
const Skin &Dark = kSkins[0];    // Orvalen
const Skin &Light = kSkins[5];   // Atelier

// Argument order is checked, pressed, hot, disabled; any other ButtonState field keeps its
// default.
ButtonState St(bool checked, bool pressed, bool hot, bool disabled) {
    ButtonState s;
    s.checked = checked;
    s.pressed = pressed;
    s.hot = hot;
    s.disabled = disabled;
    return s;
}

}  // namespace

// Each id range is bounded: six page tabs from IDC_TAB_BASE, 24 pads from IDC_PAD_BASE and nine
// skins from IDC_SKIN_BASE. The id just past each range, and ids such as IDC_FX_BASE, IDC_MUTE and
// IDC_STOP_SOUNDS, map to Plain.
TEST(ButtonLook, RoleOfIdentifier) {
    struct Case {
        int id;
        ButtonRole role;
    } cases[] = {
        {IDC_START, ButtonRole::Start},         {IDC_BEEP, ButtonRole::Beep},
        {IDC_TAB_BASE, ButtonRole::Page},       {IDC_TAB_BASE + 5, ButtonRole::Page},
        {IDC_TAB_BASE + 6, ButtonRole::Plain},  {IDC_PAD_BASE, ButtonRole::Pad},
        {IDC_PAD_BASE + 23, ButtonRole::Pad},   {IDC_PAD_BASE + 24, ButtonRole::Plain},
        {IDC_SKIN_BASE, ButtonRole::Skin},      {IDC_SKIN_BASE + 8, ButtonRole::Skin},
        {IDC_SKIN_BASE + 9, ButtonRole::Plain}, {IDC_FX_BASE, ButtonRole::Plain},
        {IDC_MUTE, ButtonRole::Plain},          {IDC_STOP_SOUNDS, ButtonRole::Plain},
    };
    for (const Case &c : cases) EXPECT_EQ(ButtonRoleOfId(c.id), c.role) << c.id;
}

// Checked puts the knob at 18 with a halo, on a track mixed 70 toward the accent with the outline
// mixed 170. Unchecked puts the knob at 4 on the face colours. Hot only mixes the unchecked
// outline 60 toward the text. Disabled keeps the track and knob but turns the label textFaint.
TEST(ButtonLook, SwitchPerState) {
    struct Case {
        const Skin *s;
        ButtonState st;
        uint32_t fill, outline, knob;
        float knobLeft;
        bool halo;
        uint32_t text;
    } cases[] = {
        {&Dark, St(true, false, false, false), MixColour(Dark.panel, Dark.accent, 70),
         MixColour(Dark.panel, Dark.accent, 170), Dark.accentHi, 18, true, Dark.text},
        // Hot changes only the unchecked outline.
        {&Dark, St(true, false, true, false), MixColour(Dark.panel, Dark.accent, 70),
         MixColour(Dark.panel, Dark.accent, 170), Dark.accentHi, 18, true, Dark.text},
        {&Dark, St(false, false, false, false), Dark.face, Dark.faceBorder, Dark.textFaint, 4, false, Dark.text},
        {&Dark, St(false, false, true, false), Dark.face, MixColour(Dark.faceBorder, Dark.text, 60), Dark.textFaint,
         4, false, Dark.text},
        {&Light, St(false, false, false, true), Light.face, Light.faceBorder, Light.textFaint, 4, false,
         Light.textFaint},
        {&Light, St(true, false, false, true), MixColour(Light.panel, Light.accent, 70),
         MixColour(Light.panel, Light.accent, 170), Light.accentHi, 18, true, Light.textFaint},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case &c = cases[i];
        SwitchLook l = ComputeSwitchLook(*c.s, c.st);
        EXPECT_EQ(l.trackFill, c.fill) << i;
        EXPECT_EQ(l.trackOutline, c.outline) << i;
        EXPECT_EQ(l.knob, c.knob) << i;
        EXPECT_EQ(l.knobLeft, c.knobLeft) << i;
        EXPECT_EQ(l.halo, c.halo) << i;
        EXPECT_EQ(l.text, c.text) << i;
    }
    // The checked track of the product's skin, worked by hand from #121419
    // toward #FF4B4B: 18 + 237 × 70 / 255 = 83, 20 + 55 × 70 / 255 = 35, 25 + 50 × 70 / 255 = 38.
    EXPECT_EQ(ComputeSwitchLook(Dark, St(true, false, false, false)).trackFill, 0x532326u);
}

// Hot plain mixes the fill 14 toward the text on the dark skin but 10 on the light one. Pressed
// plain keeps the hot outline, and checked and disabled each take precedence over hot. The beep
// mixes a fixed red by 30, 55 or 110 with a skin-dependent text colour. A stopped Start uses the
// face fill with a darkened accent outline.
TEST(ButtonLook, PushColoursPerKindAndState) {
    struct Case {
        const char *what;
        const Skin *s;
        ButtonRole role;
        ButtonState st;
        bool running;
        uint32_t fill, outline, text;
    } cases[] = {
        {"plain", &Dark, ButtonRole::Plain, St(false, false, false, false), false, Dark.face, Dark.faceBorder,
         Dark.text},
        {"plain hot", &Dark, ButtonRole::Plain, St(false, false, true, false), false,
         MixColour(Dark.face, Dark.text, 14), MixColour(Dark.faceBorder, Dark.text, 50), Dark.text},
        {"plain hot, light skin", &Light, ButtonRole::Plain, St(false, false, true, false), false,
         MixColour(Light.face, Light.text, 10), MixColour(Light.faceBorder, Light.text, 50), Light.text},
        {"plain pressed keeps the hot outline", &Dark, ButtonRole::Plain, St(false, true, true, false), false,
         MixColour(Dark.face, Dark.panel, 120), MixColour(Dark.faceBorder, Dark.text, 50), Dark.text},
        {"checked effect", &Dark, ButtonRole::Plain, St(true, false, true, false), false,
         MixColour(Dark.panel, Dark.accent, 42), Dark.accent, Dark.accentHi},
        {"checked and pressed", &Light, ButtonRole::Plain, St(true, true, false, false), false,
         MixColour(Light.panel, Light.accent, 70), Light.accent, Light.accentHi},
        {"pad pressed", &Dark, ButtonRole::Pad, St(false, true, false, false), false,
         MixColour(Dark.panel, Dark.accent, 70), Dark.accent, Dark.accentHi},
        {"beep", &Dark, ButtonRole::Beep, St(false, false, false, false), false, MixColour(Dark.panel, kBeepRed, 30),
         MixColour(Dark.panel, kBeepRed, 190), 0xFFB0B0},
        {"beep hot", &Dark, ButtonRole::Beep, St(false, false, true, false), false,
         MixColour(Dark.panel, kBeepRed, 55), MixColour(Dark.panel, kBeepRed, 190), 0xFFB0B0},
        {"beep pressed, light skin", &Light, ButtonRole::Beep, St(false, true, true, false), false,
         MixColour(Light.panel, kBeepRed, 110), MixColour(Light.panel, kBeepRed, 190), 0xB02020},
        {"start running", &Dark, ButtonRole::Start, St(false, false, false, false), true,
         MixColour(Dark.panel, Dark.accent, 38), Dark.accent, Dark.accentHi},
        {"start running hot", &Dark, ButtonRole::Start, St(false, false, true, false), true,
         MixColour(Dark.panel, Dark.accent, 60), Dark.accent, Dark.accentHi},
        {"start stopped", &Dark, ButtonRole::Start, St(false, false, false, false), false, Dark.face,
         DarkenColour(Dark.accent, 50), 0x1A0707},
        {"start stopped, light skin", &Light, ButtonRole::Start, St(false, false, false, false), false, Light.face,
         DarkenColour(Light.accent, 50), 0xFFFFFF},
        {"page unchecked", &Dark, ButtonRole::Page, St(false, false, false, false), false, Dark.panel, Dark.panel,
         Dark.textDim},
        {"page unchecked hot", &Dark, ButtonRole::Page, St(false, false, true, false), false, Dark.face,
         Dark.faceBorder, Dark.text},
        {"page unchecked pressed", &Dark, ButtonRole::Page, St(false, true, false, false), false, Dark.panel,
         Dark.panel, Dark.textDim},
        {"page checked", &Dark, ButtonRole::Page, St(true, false, true, false), false,
         MixColour(Dark.panel, Dark.accent, 42), Dark.accent, Dark.accentHi},
        {"disabled wins over hot", &Dark, ButtonRole::Plain, St(false, false, true, true), false, Dark.panel,
         Dark.border, Dark.textFaint},
        {"disabled, light skin", &Light, ButtonRole::Plain, St(false, false, false, true), false, Light.panel,
         Light.border, Light.textFaint},
    };
    for (const Case &c : cases) {
        // The size is held at 200 by 34 because these rows compare only colours and the gradient
        // flag.
        PushLook l = ComputePushLook(*c.s, c.role, c.st, c.running, 200, 34);
        EXPECT_EQ(l.fill, c.fill) << c.what;
        EXPECT_EQ(l.outline, c.outline) << c.what;
        EXPECT_EQ(l.text, c.text) << c.what;
        // The gradient is expected on exactly the rows whose role is Start and whose running is
        // false.
        EXPECT_EQ(l.gradient, c.role == ButtonRole::Start && !c.running) << c.what;
    }
}

// The stopped Start gradient lightens the accent by 40 at the top, or by 70 when hot, and a press
// darkens the bottom by 40. Its radius is 8 at height 40.
TEST(ButtonLook, StartGradientAndRadius) {
    struct Case {
        ButtonState st;
        uint32_t top, bottom;
    } cases[] = {
        {St(false, false, false, false), LightenColour(Dark.accent, 40), Dark.accent},
        {St(false, false, true, false), LightenColour(Dark.accent, 70), Dark.accent},
        {St(false, true, true, false), LightenColour(Dark.accent, 70), DarkenColour(Dark.accent, 40)},
    };
    for (const Case &c : cases) {
        PushLook l = ComputePushLook(Dark, ButtonRole::Start, c.st, false, 200, 40);
        EXPECT_EQ(l.gradientTop, c.top);
        EXPECT_EQ(l.gradientBottom, c.bottom);
        EXPECT_EQ(l.radius, 8);
    }
    // A short button rounds to half its height; the other buttons use 7.
    EXPECT_EQ(ComputePushLook(Dark, ButtonRole::Start, ButtonState(), false, 200, 12).radius, 6);
    EXPECT_EQ(ComputePushLook(Dark, ButtonRole::Start, ButtonState(), true, 200, 40).radius, 7);
    EXPECT_EQ(ComputePushLook(Dark, ButtonRole::Plain, ButtonState(), false, 200, 40).radius, 7);
}

// innerMark is set for checked Plain and Skin, the underline only for a checked Page, and the
// swatch for every Skin. A press drops the text one pixel for Skin, Page and Start but not for
// Pad. keyText is accentHi when checked or pressed and textFaint otherwise.
TEST(ButtonLook, MarksDropAndKeyColour) {
    struct Case {
        ButtonRole role;
        ButtonState st;
        bool inner, underline, swatch;
        int drop;
        uint32_t key;
    } cases[] = {
        {ButtonRole::Plain, St(true, false, false, false), true, false, false, 0, Dark.accentHi},
        {ButtonRole::Skin, St(true, true, false, false), true, false, true, 1, Dark.accentHi},
        {ButtonRole::Skin, St(false, false, false, false), false, false, true, 0, Dark.textFaint},
        {ButtonRole::Page, St(true, false, false, false), false, true, false, 0, Dark.accentHi},
        {ButtonRole::Page, St(false, true, false, false), false, false, false, 1, Dark.accentHi},
        {ButtonRole::Pad, St(false, true, false, false), false, false, false, 0, Dark.accentHi},
        {ButtonRole::Pad, St(false, false, true, false), false, false, false, 0, Dark.textFaint},
        {ButtonRole::Start, St(false, true, false, false), false, false, false, 1, Dark.accentHi},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case &c = cases[i];
        PushLook l = ComputePushLook(Dark, c.role, c.st, false, 120, 30);
        EXPECT_EQ(l.innerMark, c.inner) << i;
        EXPECT_EQ(l.underline, c.underline) << i;
        EXPECT_EQ(l.swatch, c.swatch) << i;
        EXPECT_EQ(l.textDrop, c.drop) << i;
        EXPECT_EQ(l.keyText, c.key) << i;
    }
    // For 120 by 30 the underline is inset 12 on each side and is two pixels tall, ending one
    // pixel above the bottom.
    EXPECT_EQ(PageUnderlineRect(120, 30), (UiRect{12, 27, 108, 29}));
}

// Plain text is inset 4 on both sides, Skin starts at 24 and Page spans the full width. A drop of
// 1 shifts both top and bottom down by one.
TEST(ButtonLook, TextPlaces) {
    EXPECT_EQ(ButtonTextRect(ButtonRole::Plain, 100, 30, 0), (UiRect{4, 0, 96, 30}));
    EXPECT_EQ(ButtonTextRect(ButtonRole::Plain, 100, 30, 1), (UiRect{4, 1, 96, 31}));
    EXPECT_EQ(ButtonTextRect(ButtonRole::Skin, 100, 30, 0), (UiRect{24, 0, 96, 30}));
    EXPECT_EQ(ButtonTextRect(ButtonRole::Page, 100, 30, 1), (UiRect{0, 1, 100, 31}));
    EXPECT_FALSE(ButtonTextCentred(ButtonRole::Skin));
    EXPECT_TRUE(ButtonTextCentred(ButtonRole::Pad));

    // A caption splits at its line break into name and key. A CR LF break loses the CR, a caption
    // with no break has an empty key, and an empty name is kept.
    struct Case {
        const char *caption, *name, *key;
    } cases[] = {
        {"Klaxon\nF3", "Klaxon", "F3"},
        {"Pluie douce", "Pluie douce", ""},
        {"Win\r\nF12", "Win", "F12"},
        {"\nF1", "", "F1"},
    };
    for (const Case &c : cases) {
        PadCaption p = SplitPadCaption(c.caption);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.key, c.key);
    }
    // With a key line, the name box ends at 58 instead of the keyless 66, and the key box spans
    // from the origin to 112 by 65.
    PadTextPlace keyed = PlacePadText(120, 70, true);
    EXPECT_EQ(keyed.nameRect, (UiRect{8, 4, 112, 58}));
    EXPECT_EQ(keyed.keyRect, (UiRect{0, 0, 112, 65}));
    EXPECT_EQ(PlacePadText(120, 70, false).nameRect, (UiRect{8, 4, 112, 66}));
    // A two-line name of 30 pixels in the keyless rectangle starts at y = 20.
    EXPECT_EQ(CentredTop(UiRect{8, 4, 112, 66}, 30), 20);
}
