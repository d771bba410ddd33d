/*
 * Decides the colours a control is painted with. TextRolesOf assigns one text role to each
 * inventory item. AnswerColourRequest then combines the kind of request, that role and the skin
 * into a background, a text colour and one of the three brushes.
 */
#include "ui/skin_colours.h"

uint32_t SkinBrushColour(const Skin &skin, SkinBrush b) {
    switch (b) {
    case SkinBrush::Window: return skin.window;
    case SkinBrush::Field: return skin.field;
    case SkinBrush::Panel: break;
    }
    // Panel, and any value outside the enum, falls through to the panel colour.
    return skin.panel;
}

std::vector<TextRole> TextRolesOf(const Inventory &inv) {
    std::vector<TextRole> roles(inv.items.size(), TextRole::Normal);
    auto set = [&roles](int item, TextRole role) {
        // An index outside the list, such as a negative one, is skipped.
        if (item >= 0 && (size_t)item < roles.size()) roles[(size_t)item] = role;
    };
    for (size_t i = 0; i < inv.items.size(); i++) {
        const int id = inv.items[i].id;
        if (id == IDC_SITE_LINK || id == IDC_CREDIT_LINK) roles[i] = TextRole::Highlight;
    }
    set(inv.keysColumn, TextRole::Highlight);
    set(inv.monVolText, TextRole::Highlight);
    const int dim[] = {inv.broadcastHelp, inv.soundsHelp, inv.replayHelp, inv.tips,     inv.statusLine,
                       inv.bandText,      inv.skinsLabel, inv.aboutText,  inv.packLabel, inv.deviceLabel[0],
                       inv.deviceLabel[1], inv.deviceLabel[2]};
    // These are set after the highlights, so an item named in both lists ends up Dim. Knob values
    // come last and win over both.
    for (int item : dim) set(item, TextRole::Dim);
    for (int r = 0; r < kParamCount; r++) set(inv.paramValue[r], TextRole::KnobValue);
    return roles;
}

ColourAnswer AnswerColourRequest(const Skin &skin, ColourRequest request, TextRole role) {
    ColourAnswer a;
    switch (request) {
    // Edit boxes and list boxes return here, so the role never affects them.
    case ColourRequest::Edit: return ColourAnswer{skin.field, skin.text, SkinBrush::Field};
    case ColourRequest::ListBox: return ColourAnswer{skin.panel, skin.text, SkinBrush::Panel};
    case ColourRequest::Static:
    case ColourRequest::Button: break;
    }
    a.background = skin.panel;
    a.brush = SkinBrush::Panel;
    switch (role) {
    case TextRole::Highlight: a.text = skin.accentHi; break;
    case TextRole::Dim: a.text = skin.textDim; break;
    // 90/255 of the way from text to accentHi. A channel of 200 going toward 100 gives 200 + (−100
    // × 90) / 255 = 200 − 35 = 165.
    case TextRole::KnobValue: a.text = MixColour(skin.text, skin.accentHi, 90); break;
    case TextRole::Normal: a.text = skin.text; break;
    }
    return a;
}
