// What the main window answers when a standard control asks for its
// colours: the background, the text colour and which of the skin's three
// brushes (window, panel, field) fills behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/controls.h"
#include "ui/skins.h"

// The three solid brushes every skin has; the index into a skin's set.
enum class SkinBrush : uint8_t { Window, Panel, Field };
constexpr int kSkinBrushCount = 3;
uint32_t SkinBrushColour(const Skin &skin, SkinBrush b);

// Which kind of control asks.
enum class ColourRequest : uint8_t { Edit, ListBox, Static, Button };

// How a static or button text is coloured, decided once per control.
enum class TextRole : uint8_t {
    Normal,     // main text colour
    Highlight,  // links, the shortcut keys column, the monitor volume text
    Dim,        // help texts, status line, band information, labels, about
    KnobValue,  // the value text under a knob
};

// One role per inventory item (index = item index).
std::vector<TextRole> TextRolesOf(const Inventory &inv);

struct ColourAnswer {
    uint32_t background = 0;
    uint32_t text = 0;
    SkinBrush brush = SkinBrush::Panel;
};
// The answer for a control of kind `request` with role `role` (the role
// only matters to statics and buttons).
ColourAnswer AnswerColourRequest(const Skin &skin, ColourRequest request, TextRole role);
