/*
 * Checks text colouring in two steps. TextRolesOf gives each inventory item a TextRole, and the
 * items are found here by control id or by caption prefix. AnswerColourRequest then turns a skin,
 * a request kind and a role into a background, a text colour and a brush. The first test pins the
 * roles of chosen items and of every knob row. The second pins the answers for skins 0 and 5 and
 * checks that each answered brush paints the answered background.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/skin_colours.h"
#include "ui/skins.h"

namespace {

// First item whose caption starts with `prefix`, or -1.
int ItemStartingWith(const Inventory &inv, const std::string &prefix) {
    // The scan runs in item order, so when two captions share a prefix the lowest index wins.
    // compare(0, n, prefix) on a caption shorter than the prefix compares only the shorter text,
    // so it never matches.
    for (size_t i = 0; i < inv.items.size(); i++)
        if (inv.items[i].caption.compare(0, prefix.size(), prefix) == 0) return (int)i;
    // Returning -1 makes the ASSERT_GE in the case loop fail under the case's name instead of
    // indexing roles out of range.
    return -1;
}

}  // namespace

TEST(SkinColours, RolesFollowWhatTheControlShows) {
    const Inventory inv = BuildInventory(InventoryInput{});
    const std::vector<TextRole> roles = TextRolesOf(inv);
    // roles is indexed by item position below, so it needs exactly one entry per item.
    ASSERT_EQ(roles.size(), inv.items.size());
    struct Case {
        int item;
        TextRole role;
        const char *what;
    };
    const Case cases[] = {
        {ItemOfId(inv, IDC_SITE_LINK), TextRole::Highlight, "site link"},
        {ItemOfId(inv, IDC_CREDIT_LINK), TextRole::Highlight, "credit link"},
        {ItemStartingWith(inv, "Ctrl + Alt + M\n"), TextRole::Highlight, "shortcut keys"},
        {ItemStartingWith(inv, "80 %"), TextRole::Highlight, "monitor volume"},
        {ItemStartingWith(inv, "Pack :"), TextRole::Dim, "pack label"},
        {ItemStartingWith(inv, "Skins (sombres)"), TextRole::Dim, "skins label"},
        {ItemStartingWith(inv, "Astuces :"), TextRole::Dim, "tips"},
        {ItemStartingWith(inv, "Orvalen 3.7.0  "), TextRole::Dim, "about"},
        {ItemStartingWith(inv, "Micro (entr"), TextRole::Dim, "input device label"},
        {ItemStartingWith(inv, "Retour casque"), TextRole::Dim, "headset device label"},
        {ItemStartingWith(inv, "Deux cha"), TextRole::Dim, "broadcast help"},
        {ItemStartingWith(inv, "Ajoute tes sons"), TextRole::Dim, "sounds help"},
        {ItemStartingWith(inv, "La r\xC3\xA9\xC3\xA9" "coute"), TextRole::Dim, "replay help"},
        {ItemStartingWith(inv, "Pr\xC3\xAAt."), TextRole::Dim, "status line"},
        {ItemStartingWith(inv, "Couper / r"), TextRole::Normal, "shortcut descriptions"},
        {ItemOfId(inv, IDC_START), TextRole::Normal, "start button"},
        {ItemOfId(inv, IDC_SLOT_NAME_BASE), TextRole::Normal, "slot name"},
    };
    for (const Case &c : cases) {
        // ASSERT ends the test here, so roles is never read at index -1.
        ASSERT_GE(c.item, 0) << c.what;
        EXPECT_EQ(roles[(size_t)c.item], c.role) << c.what;
    }
    // Every knob's value text and nothing else of its row.
    int values = 0;
    // Rows whose role is None are checked only through the table above. Value rows must be
    // KnobValue, and every other parameter row must be Normal.
    for (size_t i = 0; i < inv.items.size(); i++) {
        const ControlSpec &s = inv.items[i];
        if (s.role == ParamRole::Value) {
            values++;
            EXPECT_EQ(roles[i], TextRole::KnobValue) << s.caption;
        } else if (s.role != ParamRole::None) {
            EXPECT_EQ(roles[i], TextRole::Normal) << s.caption;
        }
    }
    // Without at least one value row, the loop above would pass without checking anything.
    EXPECT_GT(values, 0);
}

TEST(SkinColours, AnswersPerRequestAndRole) {
    struct Case {
        int skin;
        ColourRequest request;
        TextRole role;
        uint32_t background, text;
        SkinBrush brush;
    };
    // In the KnobValue case, blue goes from 0xEF = 239 toward 0x7A = 122. The change is
    // −117·90/255 = −41.3, truncated to −41, which gives 198 = 0xC6. Red goes 232 + 8.1 → 240 =
    // 0xF0.
    const Case cases[] = {
        // Orvalen (dark).
        {0, ColourRequest::Edit, TextRole::Normal, 0x0B0C0F, 0xE8EAEF, SkinBrush::Field},
        {0, ColourRequest::ListBox, TextRole::Normal, 0x121419, 0xE8EAEF, SkinBrush::Panel},
        {0, ColourRequest::Static, TextRole::Normal, 0x121419, 0xE8EAEF, SkinBrush::Panel},
        {0, ColourRequest::Static, TextRole::Highlight, 0x121419, 0xFF8A7A, SkinBrush::Panel},
        {0, ColourRequest::Button, TextRole::Highlight, 0x121419, 0xFF8A7A, SkinBrush::Panel},
        {0, ColourRequest::Static, TextRole::Dim, 0x121419, 0x9AA1AD, SkinBrush::Panel},
        // E8EAEF toward FF8A7A by 90/255, each channel truncated toward zero.
        {0, ColourRequest::Static, TextRole::KnobValue, 0x121419, 0xF0C9C6, SkinBrush::Panel},
        // Atelier (light): the role never changes an edit box's answer.
        {5, ColourRequest::Edit, TextRole::Dim, 0xFDFCFA, 0x2A2622, SkinBrush::Field},
        {5, ColourRequest::ListBox, TextRole::Highlight, 0xF6F2EB, 0x2A2622, SkinBrush::Panel},
        {5, ColourRequest::Static, TextRole::Dim, 0xF6F2EB, 0x6B645A, SkinBrush::Panel},
        {5, ColourRequest::Button, TextRole::Normal, 0xF6F2EB, 0x2A2622, SkinBrush::Panel},
        {5, ColourRequest::Static, TextRole::Highlight, 0xF6F2EB, 0xA32222, SkinBrush::Panel},
    };
    // Edit is always answered with the Field brush and ListBox with Panel. Neither changes its
    // text colour with the role: skin 5's Dim edit box and Highlight list box keep the normal
    // text.
    for (const Case &c : cases) {
        const ColourAnswer a = AnswerColourRequest(SkinAt(c.skin), c.request, c.role);
        // Enums are cast to int only to label a failing case.
        const std::string where = "skin " + std::to_string(c.skin) + " request " + std::to_string((int)c.request) +
                                  " role " + std::to_string((int)c.role);
        EXPECT_EQ(a.background, c.background) << where;
        EXPECT_EQ(a.text, c.text) << where;
        EXPECT_EQ(a.brush, c.brush) << where;
        // The brush named in the answer must paint exactly the answered background in that skin.
        EXPECT_EQ(SkinBrushColour(SkinAt(c.skin), a.brush), a.background) << where;
    }
}
