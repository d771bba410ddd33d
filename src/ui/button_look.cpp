/*
 * Turns a button's role and state into colours, marks and text places, with no drawing of its own.
 * ButtonRoleOfId picks the role from the control identifier. ComputeSwitchLook and ComputePushLook
 * then give the colours and marks, and the rectangle helpers place the captions for the Windows
 * layer to paint.
 */
#include "ui/button_look.h"

#include <algorithm>

#include "ui/control_ids.h"

// Each range is half-open, for example IDC_PAD_BASE up to IDC_PAD_BASE + kMaxPads − 1. Identifiers
// in no range are plain buttons.
ButtonRole ButtonRoleOfId(int id) {
    if (id == IDC_START) return ButtonRole::Start;
    if (id == IDC_BEEP) return ButtonRole::Beep;
    if (id >= IDC_TAB_BASE && id < IDC_TAB_BASE + kPageCount) return ButtonRole::Page;
    if (id >= IDC_PAD_BASE && id < IDC_PAD_BASE + kMaxPads) return ButtonRole::Pad;
    if (id >= IDC_SKIN_BASE && id < IDC_SKIN_BASE + kSkinButtons) return ButtonRole::Skin;
    return ButtonRole::Plain;
}

SwitchLook ComputeSwitchLook(const Skin &s, const ButtonState &st) {
    SwitchLook l;
    // The checked knob moves from 4 to 18. With its 10-pixel diameter it then spans 18 to 28,
    // inside the track's 1 to 31.
    if (st.checked) {
        l.trackFill = MixColour(s.panel, s.accent, 70);
        l.trackOutline = MixColour(s.panel, s.accent, 170);
        l.halo = true;
        l.knob = s.accentHi;
        l.knobLeft = 18;
    } else {
        l.trackFill = s.face;
        l.trackOutline = st.hot ? MixColour(s.faceBorder, s.text, 60) : s.faceBorder;
        l.knob = s.textFaint;
        l.knobLeft = 4;
    }
    l.text = st.disabled ? s.textFaint : s.text;
    return l;
}

// The rules apply in a fixed order, each later one overriding what it sets.
PushLook ComputePushLook(const Skin &s, ButtonRole role, const ButtonState &st, bool engineRunning, int w, int h) {
    PushLook l;
    const bool light = s.isLight != 0;
    l.fill = s.face;
    l.outline = s.faceBorder;
    l.text = s.text;
    if (st.hot) {
        l.fill = MixColour(s.face, s.text, light ? 10 : 14);
        l.outline = MixColour(s.faceBorder, s.text, 50);
    }

    // A pressed pad takes the checked colours, with a stronger accent mix while pressed (70
    // against 42).
    if (st.checked || (role == ButtonRole::Pad && st.pressed)) {
        l.fill = MixColour(s.panel, s.accent, st.pressed ? 70 : 42);
        l.outline = s.accent;
        l.text = s.accentHi;
    } else if (st.pressed) {
        l.fill = MixColour(s.face, s.panel, 120);
    }

    // The beep colours replace everything set above, in three steps of red: 30 at rest, 55 hot,
    // 110 pressed.
    if (role == ButtonRole::Beep) {
        const int t = st.pressed ? 110 : st.hot ? 55 : 30;
        l.fill = MixColour(s.panel, kBeepRed, t);
        l.outline = MixColour(s.panel, kBeepRed, 190);
        l.text = light ? kBeepTextLight : kBeepTextDark;
    }
    if (role == ButtonRole::Start && engineRunning) {
        l.fill = MixColour(s.panel, s.accent, st.hot ? 60 : 38);
        l.outline = s.accent;
        l.text = s.accentHi;
    }
    if (role == ButtonRole::Start && !engineRunning) {
        l.gradient = true;
        l.gradientTop = LightenColour(s.accent, st.hot ? 70 : 40);
        l.gradientBottom = st.pressed ? DarkenColour(s.accent, 40) : s.accent;
        l.outline = DarkenColour(s.accent, 50);
        l.text = light ? kStartTextLight : kStartTextDark;
        // The radius is at most 8 and at most half the smaller side: a 20×12 button gets 6, a
        // 120×40 one gets 8.
        l.radius = (float)std::max(0, std::min(8, std::min(w / 2, h / 2)));
    }
    // Unchecked page buttons blend into the panel unless hot. A checked one keeps the colours
    // above and gets an underline instead.
    if (role == ButtonRole::Page && !st.checked) {
        if (st.hot) {
            l.fill = s.face;
            l.outline = s.faceBorder;
            l.text = s.text;
        } else {
            l.fill = l.outline = s.panel;
            l.text = s.textDim;
        }
    }
    // Disabled comes last, so its fill, outline and text replace those of any role above.
    if (st.disabled) {
        l.fill = s.panel;
        l.outline = s.border;
        l.text = s.textFaint;
    }

    // Only checked buttons that are neither pages nor pads get the inner outline.
    l.innerMark = st.checked && role != ButtonRole::Page && role != ButtonRole::Pad;
    l.underline = st.checked && role == ButtonRole::Page;
    l.swatch = role == ButtonRole::Skin;
    // Pads never drop their text when pressed. Their key line shows the press through keyText
    // instead.
    l.textDrop = st.pressed && role != ButtonRole::Pad ? 1 : 0;
    l.keyText = st.pressed || st.checked ? s.accentHi : s.textFaint;
    return l;
}

UiRect ButtonTextRect(ButtonRole role, int w, int h, int textDrop) {
    // Page captions use the full width. Other captions are inset 4 pixels each side, and skin
    // buttons a further 20 on the left for the swatch.
    if (role == ButtonRole::Page) return UiRect{0, textDrop, w, h + textDrop};
    UiRect r{4, textDrop, w - 4, h + textDrop};
    if (role == ButtonRole::Skin) r.left += 20;
    return r;
}

PadCaption SplitPadCaption(const std::string &caption) {
    PadCaption c;
    const size_t nl = caption.find('\n');
    // Without a newline, the whole caption is the name and the key stays empty, so no key line is
    // drawn.
    if (nl == std::string::npos) {
        c.name = caption;
        return c;
    }
    c.name = caption.substr(0, nl);
    c.key = caption.substr(nl + 1);
    // A caption typed on Windows may carry "\r\n".
    if (!c.name.empty() && c.name.back() == '\r') c.name.pop_back();
    return c;
}

// With w = 100 and h = 60, the name gets {8, 4, 92, 56}, or {8, 4, 92, 48} with a key. The key's
// rectangle then ends at {92, 55}.
PadTextPlace PlacePadText(int w, int h, bool hasKey) {
    PadTextPlace p;
    p.nameRect = UiRect{8, 4, w - 8, h - 4};
    if (hasKey) {
        p.keyRect = UiRect{0, 0, w - 8, h - 5};
        p.nameRect.bottom -= 8;
    }
    return p;
}

// For a rect at top 10 and 40 tall, a 16-pixel block starts at 22. A block taller than the rect
// starts above its top.
int CentredTop(const UiRect &rect, int blockHeight) { return rect.top + (rect.height() - blockHeight) / 2; }

// For w = 80 and h = 30, this gives (12, 27, 56, 2): two pixels tall, 12 pixels in from each side.
UiRect PageUnderlineRect(int w, int h) { return RectXYWH(12, h - 3, w - 24, 2); }
