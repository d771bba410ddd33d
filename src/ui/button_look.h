// What a painted button looks like in each of its states: the colours of
// its switch or frame, its marks and where its texts go. The Windows layer
// only decodes the control's state and draws what these functions return.
#pragma once

#include <cstdint>
#include <string>

#include "ui/layout.h"
#include "ui/skins.h"

// Push buttons with colours or marks of their own, told apart by identifier.
enum class ButtonRole : uint8_t { Plain, Start, Beep, Page, Pad, Skin };
ButtonRole ButtonRoleOfId(int id);

struct ButtonState {
    bool checked = false;
    bool pressed = false;
    bool hot = false;
    bool disabled = false;
};

// Check boxes and plain radio buttons: a switch at the left, then the text.
struct SwitchLook {
    uint32_t trackFill = 0, trackOutline = 0;
    bool halo = false;        // accent disc behind the knob, opacity kSwitchHaloAlpha
    uint32_t knob = 0;
    float knobLeft = 0;       // left edge of the knob disc
    uint32_t text = 0;
};
// Geometry shared by every switch (item coordinates; cy = h / 2).
constexpr float kSwitchTrackX = 1, kSwitchTrackW = 30, kSwitchTrackH = 16, kSwitchTrackRadius = 8;
constexpr float kSwitchKnobDiameter = 10;
constexpr float kSwitchHaloX = 15, kSwitchHaloDiameter = 16;
constexpr int kSwitchHaloAlpha = 50;
constexpr int kSwitchTextLeft = 42;
SwitchLook ComputeSwitchLook(const Skin &skin, const ButtonState &state);

// Push buttons and push-like radio buttons.
struct PushLook {
    uint32_t fill = 0, outline = 0, text = 0;
    // The stopped start button: its frame is a vertical gradient instead
    // of the fill.
    bool gradient = false;
    uint32_t gradientTop = 0, gradientBottom = 0;
    float radius = 7;
    bool innerMark = false;   // checked effect, pack, skin...: inner accent outline
    bool underline = false;   // checked page button
    bool swatch = false;      // skin button: the colours of the skin it selects
    int textDrop = 0;         // pressed buttons other than pads: one pixel lower
    uint32_t keyText = 0;     // pads: the key line
};
constexpr int kInnerMarkAlpha = 60;
constexpr float kInnerMarkRadius = 6;
PushLook ComputePushLook(const Skin &skin, ButtonRole role, const ButtonState &state, bool engineRunning, int w,
                         int h);

// The censor-beep button's own red and texts.
constexpr uint32_t kBeepRed = 0xFF5D5D;
constexpr uint32_t kBeepTextDark = 0xFFB0B0;   // dark skins
constexpr uint32_t kBeepTextLight = 0xB02020;  // light skins
constexpr uint32_t kStartTextDark = 0x1A0707;  // stopped start button, dark skins
constexpr uint32_t kStartTextLight = 0xFFFFFF;

// Where a button's caption goes, in item coordinates (w × h), the pressed
// drop included. Pads are placed by PlacePadText instead.
UiRect ButtonTextRect(ButtonRole role, int w, int h, int textDrop);
inline bool ButtonTextCentred(ButtonRole role) { return role != ButtonRole::Skin; }

// A pad's caption: the sound's name, then an optional key line after "\n".
struct PadCaption {
    std::string name;
    std::string key;  // empty: no key line
};
PadCaption SplitPadCaption(const std::string &caption);
struct PadTextPlace {
    UiRect nameRect;  // the name is centred in it, word-wrapped
    UiRect keyRect;   // the key goes to its bottom-right corner; valid with a key
};
PadTextPlace PlacePadText(int w, int h, bool hasKey);
// Top of a text block of blockHeight centred vertically in rect.
int CentredTop(const UiRect &rect, int blockHeight);

// The skin button's swatch: two discs centred at (16, h / 2).
constexpr float kSwatchCentreX = 16, kSwatchOuter = 14, kSwatchInner = 9;
// The checked page button's underline: (12, h − 3, w − 24, 2), radius 1.
UiRect PageUnderlineRect(int w, int h);
