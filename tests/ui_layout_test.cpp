/*
 * Checks the pixel layout that ComputeLayout derives from one shared Inventory and a LayoutInput
 * giving the window size, current page, pack and sound counts, and whether a page switch caused
 * the redraw. The fixture's helpers turn a control id into its item index through ItemOfId and
 * read rectangles and panels back from the LayoutResult. Most expectations are exact rectangles at
 * the minimum 1240×780 size, with spot checks at 1600×900. Other tests cover balanced knob grids,
 * which items each page shows and positions, repaint areas, tiny windows and the panel limit. Note
 * that UiRect braces give left, top, right and bottom, while RectXYWH takes x, y, width and
 * height.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ui/layout.h"

namespace {

struct UiLayout : ::testing::Test {
    // Built once per test; LayoutResult::items is indexed in the same order as inv.items, which is
    // why r.items[i] is read against inv.items[i] throughout.
    Inventory inv = BuildInventory(InventoryInput{});

    // With the defaults of 3 packs, 10 sounds and tabSwitch false, the result asks for a
    // whole-window repaint, as RepaintAndPanelLimits checks.
    LayoutResult Run(int w, int h, int tab, int packs = 3, int sounds = 10, bool tabSwitch = false) {
        LayoutInput in;
        in.width = w;
        in.height = h;
        in.currentTab = tab;
        in.packCount = packs;
        in.soundCount = sounds;
        in.tabSwitchRedraw = tabSwitch;
        return ComputeLayout(inv, in);
    }
    // When the id is unknown, EXPECT_GE records the failing id. The -1 then converts to a huge
    // size_t, so at() throws std::out_of_range instead of reading past the vector.
    const ItemPlacement &At(const LayoutResult &r, int id) {
        const int i = ItemOfId(inv, id);
        EXPECT_GE(i, 0) << id;
        return r.items.at(i);
    }
    UiRect RectOf(const LayoutResult &r, int id) { return At(r, id).rect; }
    // A match needs both the exact rectangle and the same titled flag, so a titled and an untitled
    // panel with equal bounds count as different.
    bool HasPanel(const LayoutResult &r, const UiRect &rect, int titled) {
        for (const Panel &p : r.panels)
            if (p.rect == rect && p.titled == titled) return true;
        return false;
    }
};

}  // namespace

TEST_F(UiLayout, ColumnsHeaderAndNamedRectanglesAtTheMinimumSize) {
    LayoutResult r = Run(1240, 780, 1);
    // These figures are consistent with x = xr + 10, W = 1240 − x = 850 and two columns of 415
    // with 10-pixel gaps (2·415 + 20 = 850); col2 is then 390 + 415 + 10 = 815.
    EXPECT_EQ(r.cols.xr, 380);
    EXPECT_EQ(r.cols.x, 390);
    EXPECT_EQ(r.cols.W, 850);
    EXPECT_EQ(r.cols.colw, 415);
    EXPECT_EQ(r.tabsLeft, 390);
    // Page buttons 105 wide at a pitch of 109, "Broadcast" third.
    const int order[6] = {160, 161, 165, 162, 163, 164};
    // Button k starts at 390 + 109k, so the sixth one spans 935 to 1040, which stays clear of the
    // full-screen button at 1052.
    for (int k = 0; k < 6; k++) EXPECT_EQ(RectOf(r, order[k]), RectXYWH(390 + 109 * k, 19, 105, 32)) << k;
    // 1052 + 168 = 1220 leaves 20 pixels to the window's right edge.
    EXPECT_EQ(RectOf(r, IDC_FULLSCREEN), RectXYWH(1052, 19, 168, 32));
    EXPECT_EQ(r.headerRect, (UiRect{10, 10, 1230, 60}));
    EXPECT_EQ(r.statusRect, (UiRect{10, 740, 1230, 770}));
    // The status line and credit link sit 6 pixels inside the status band (746 to 764 of 740 to
    // 770), with a 10-pixel gap between them at 976 and 986.
    EXPECT_EQ(r.items[inv.statusLine].rect, RectXYWH(24, 746, 952, 18));
    EXPECT_EQ(RectOf(r, IDC_CREDIT_LINK), RectXYWH(986, 746, 230, 18));
    // The graph lies 12 pixels inside the equaliser panel horizontally (390+12, 1230−12), from 110
    // down to 466, which is 10 above the panel's bottom of 476.
    EXPECT_EQ(r.eqGraphRect, (UiRect{402, 110, 1218, 466}));
    EXPECT_EQ(r.metersRect, (UiRect{22, 552, 368, 722}));
    // A logo is only placed on page 4 (see EachPageShowsItsOwnControlsOnly).
    EXPECT_TRUE(r.logoRect.empty());
    EXPECT_EQ(r.checkedTab, 1);
    // The left column.
    EXPECT_EQ(RectOf(r, IDC_DEV_OUT), RectXYWH(130, 144, 236, 300));
    EXPECT_EQ(RectOf(r, IDC_MON_VOL), RectXYWH(196, 208, 124, 28));
    EXPECT_EQ(r.items[inv.monVolText].rect, RectXYWH(322, 213, 44, 18));
    EXPECT_EQ(RectOf(r, IDC_AUTOSTART), RectXYWH(188, 309, 178, 22));
    // Preset buttons are 63 wide at a pitch of 69, so button 4 starts at 300.
    EXPECT_EQ(RectOf(r, IDC_PRESET_BASE + 4), RectXYWH(24 + 4 * 69, 394, 63, 30));
    EXPECT_EQ(r.slotFrames[2], (UiRect{24, 500, 194, 528}));
    // The slot's name edit sits 9 pixels in and 5 down from its frame.
    EXPECT_EQ(RectOf(r, IDC_SLOT_NAME_BASE + 2), RectXYWH(33, 505, 152, 19));
    EXPECT_EQ(RectOf(r, IDC_SLOT_SAVE_BASE + 2), RectXYWH(286, 500, 80, 28));
    // This untitled panel holds the meters; metersRect lies 12 pixels inside it at the sides, 4 at
    // the top and 8 at the bottom.
    EXPECT_TRUE(HasPanel(r, UiRect{10, 548, 380, 730}, 0));
    // The equaliser page: its titled panel, section 7 with the flat button
    // under it, section 6 beside it.
    ASSERT_GE(r.panels.size(), 5u);
    // Index 4 depends on how many panels are added before the equaliser's, and in what order;
    // reordering AddPanel calls breaks this line.
    EXPECT_EQ(r.panels[4].rect, (UiRect{390, 70, 1230, 476}));
    // The title is compared byte for byte as UTF-8 text.
    EXPECT_EQ(r.panels[4].title, "Égaliseur paramétrique (5 bandes · glisse les points · molette = largeur Q)");
    // Section 7's switch row starts at 486 + 42: a 32-pixel title plus a 10-pixel gap, the same
    // step used by every section.
    EXPECT_EQ(r.items[inv.paramControl[23]].rect, RectXYWH(404, 528, 387, 24));
    EXPECT_EQ(RectOf(r, IDC_EQ_FLAT), RectXYWH(404, 558, 250, 30));
    EXPECT_EQ(r.items[inv.bandText].rect, RectXYWH(404, 598, 387, 124));
    // The bottom works out to 486 + 244 = 730, which is 10 above the status band at 740.
    EXPECT_TRUE(HasPanel(r, UiRect{390, 486, 805, 486 + 42 + 28 + 168 + 6}, 1));
    // Section 6's title shares section 7's top but starts at col2 + 14 = 829, so the two sections
    // sit side by side.
    EXPECT_EQ(r.items[inv.sectionTitle[6]].rect, RectXYWH(829, 486, 387, 32));

    // At 1600 the left column widens to xr 448, which makes x 458 and W 1600 − 458 = 1142. The
    // meters rect keeps the same 58-pixel margin from the window bottom as at 780 (842 = 900 −
    // 58).
    LayoutResult big = Run(1600, 900, 1);
    EXPECT_EQ(big.cols.xr, 448);
    EXPECT_EQ(big.cols.W, 1142);
    EXPECT_EQ(big.eqGraphRect, (UiRect{470, 110, 1578, 586}));
    EXPECT_EQ(big.metersRect, (UiRect{22, 552, 436, 842}));
}

TEST_F(UiLayout, EffectButtonsPerRow) {
    struct Case {
        int w, h, perRow, bw;
    };
    // Each case gives width, height, buttons per row and button width. Six 130-wide buttons with
    // 6-pixel gaps take 810 pixels from 404, ending at 1214.
    for (const Case &c : {Case{1240, 780, 6, 130}, Case{1600, 900, 7, 152}}) {
        LayoutResult r = Run(c.w, c.h, 2);
        const int left = r.cols.xr + 24;
        EXPECT_EQ(RectOf(r, IDC_FX_BASE), RectXYWH(left, 112, c.bw, 36)) << c.w;
        EXPECT_EQ(RectOf(r, IDC_FX_BASE + c.perRow - 1), RectXYWH(left + (c.bw + 6) * (c.perRow - 1), 112, c.bw, 36));
        EXPECT_EQ(RectOf(r, IDC_FX_BASE + c.perRow), RectXYWH(left, 154, c.bw, 36)) << c.w;
        // This is a ceiling division over 34 effect buttons: 6 rows at six per row and 5 rows at
        // seven. The panel bottom is 42·rows + 120, i.e. 372 or 330.
        const int rows = (34 + c.perRow - 1) / c.perRow;
        EXPECT_TRUE(HasPanel(r, UiRect{r.cols.x, 70, c.w - 10, 42 * rows + 120}, 1)) << c.w;
        // The effect's sections start under the buttons' panel.
        EXPECT_EQ(r.items[inv.sectionTitle[8]].rect.top, 42 * rows + 130);
        // Section 9 opens in the right column, 14 pixels inside col2.
        EXPECT_EQ(r.items[inv.sectionTitle[9]].rect.left, r.cols.col2 + 14);
    }
}

TEST_F(UiLayout, KnobGridsAreBalanced) {
    struct Case {
        int k, width, cols, rows, cell;
    };
    // Each case is knob count, width, then the expected columns, rows and cell. In every case cell
    // is (width − 16) / cols truncated, e.g. (415 − 16) / 2 = 199 and (1000 − 16) / 7 = 140. Four
    // knobs take a 2×2 grid rather than 3 + 1, and a 100-wide column stacks three knobs.
    const Case cases[] = {{6, 415, 3, 2, 133}, {2, 415, 2, 1, 199}, {8, 415, 3, 3, 133}, {5, 415, 3, 2, 133},
                          {4, 415, 2, 2, 199}, {1, 415, 1, 1, 399}, {3, 100, 1, 3, 84},  {7, 1000, 7, 1, 140}};
    for (const Case &c : cases) {
        KnobGrid g = KnobGridFor(c.k, c.width);
        EXPECT_EQ(g.cols, c.cols) << c.k << " " << c.width;
        EXPECT_EQ(g.rows, c.rows) << c.k << " " << c.width;
        EXPECT_EQ(g.cell, c.cell) << c.k << " " << c.width;
    }
    // "Voix" at 1240 x 780: the compressor (a switch and six knobs) in the
    // right column, then the three-band section (five knobs, short last row).
    LayoutResult r = Run(1240, 780, 0);
    const int col2 = r.cols.col2;
    // Page 0 at 1240×780; the knob positions below are derived from this col2.
    ASSERT_EQ(col2, 815);
    EXPECT_EQ(r.items[inv.sectionTitle[4]].rect, RectXYWH(829, 70, 387, 32));
    // The switch sits one title step (42) below the section top; the knob grid starts 28 lower, at
    // 140.
    EXPECT_EQ(r.items[inv.paramControl[11]].rect, RectXYWH(829, 112, 387, 24));
    for (int i = 0; i < 6; i++) {
        // Cells start at col2 + 8, half the 16-pixel margin, at a pitch of 133. The 50-pixel knob
        // is centred by 41 = (133 − 50) / 2 truncated. Value and label follow at +49 and +68, and
        // 68 + 36 gives the 104-pixel row pitch.
        const int row = 12 + i, cx = 823 + 133 * (i % 3), cy = 140 + 104 * (i / 3);
        EXPECT_EQ(r.items[inv.paramControl[row]].rect, RectXYWH(cx + 41, cy, 50, 50)) << row;
        EXPECT_EQ(r.items[inv.paramValue[row]].rect, RectXYWH(cx, cy + 49, 133, 17)) << row;
        EXPECT_EQ(r.items[inv.paramLabel[row]].rect, RectXYWH(cx + 3, cy + 68, 127, 36)) << row;
    }
    // The bottom is 140 + 2·104 + 6 = 354, and the next section starts 10 lower at 364.
    EXPECT_TRUE(HasPanel(r, UiRect{815, 70, 1230, 354}, 1));
    EXPECT_EQ(r.items[inv.sectionTitle[5]].rect.top, 364);
    // Second grid row of section 5 holds two knobs, centred.
    EXPECT_EQ(r.items[inv.paramValue[21]].rect, RectXYWH(889, 364 + 42 + 104 + 49, 133, 17));
    EXPECT_EQ(r.items[inv.paramValue[22]].rect, RectXYWH(1022, 364 + 42 + 104 + 49, 133, 17));
    // Left column: two knobs in cells of 199.
    EXPECT_EQ(r.items[inv.paramValue[0]].rect, RectXYWH(398, 161, 199, 17));
    EXPECT_EQ(r.items[inv.paramValue[1]].rect, RectXYWH(597, 161, 199, 17));
}

TEST_F(UiLayout, SoundsPageWithPadsEmptyPackAndNoPack) {
    LayoutResult r = Run(1240, 780, 3, 3, 12);
    // 12 sounds: three pad rows of (740 - 374) / 3 = 122, held at 84.
    const int dw = (850 - 70) / 5;
    // Five pads per row, each (850 − 70) / 5 = 156 wide, 76 tall at a pitch of 84. Pad 11 is row
    // 2, column 1.
    EXPECT_EQ(RectOf(r, IDC_PAD_BASE + 0), RectXYWH(404, 152, dw, 76));
    EXPECT_EQ(RectOf(r, IDC_PAD_BASE + 11), RectXYWH(404 + (dw + 8), 152 + 2 * 84, dw, 76));
    EXPECT_TRUE(At(r, IDC_PAD_BASE + 11).visible);
    // Pads at or beyond soundCount are neither shown nor placed.
    EXPECT_FALSE(At(r, IDC_PAD_BASE + 12).visible);
    EXPECT_FALSE(At(r, IDC_PAD_BASE + 12).positioned);
    // Pack buttons are 190 wide at a pitch of 196, starting at 462; with packs = 3, the fourth is
    // hidden.
    EXPECT_EQ(RectOf(r, IDC_PACK_BASE + 2), RectXYWH(380 + 82 + 2 * 196, 112, 190, 30));
    EXPECT_FALSE(At(r, IDC_PACK_BASE + 3).visible);
    // Y is three pad rows (252). S = 265 splits the row into three buttons, so the reload button
    // spans 950 to 1215.
    const int Y = 3 * 84, S = (850 - 54) / 3;
    EXPECT_EQ(RectOf(r, IDC_STOP_SOUNDS), RectXYWH(404, Y + 154, S, 34));
    EXPECT_EQ(RectOf(r, IDC_RELOAD_SOUNDS), RectXYWH(380 + 2 * S + 40, Y + 154, S, 34));
    EXPECT_TRUE(HasPanel(r, UiRect{390, 70, 1230, Y + 198}, 1));
    EXPECT_EQ(r.items[inv.paramControl[49]].rect.top, Y + 208 + 42);
    // This titled section is only 196 wide and holds row 49 with one knob row: 42 + 104 + 6.
    EXPECT_TRUE(HasPanel(r, UiRect{390, Y + 208, 586, Y + 208 + 42 + 104 + 6}, 1));
    // The beep takes 42 % of W less 94.92: 262 pixels; the help the rest.
    EXPECT_TRUE(HasPanel(r, UiRect{596, Y + 208, 858, Y + 360}, 0));
    // The beep button is inset 14 on every side of its 262 × 152 panel.
    EXPECT_EQ(RectOf(r, IDC_BEEP), RectXYWH(610, Y + 222, 234, 124));
    EXPECT_TRUE(HasPanel(r, UiRect{868, Y + 208, 1230, Y + 360}, 0));
    EXPECT_EQ(r.items[inv.soundsHelp].rect, RectXYWH(882, Y + 220, 334, 130));

    // An empty pack: no pad, one pad row's height above the buttons.
    LayoutResult empty = Run(1240, 780, 3, 3, 0);
    for (int n = 0; n < 24; n++) EXPECT_FALSE(At(empty, IDC_PAD_BASE + n).visible) << n;
    EXPECT_EQ(RectOf(empty, IDC_STOP_SOUNDS).top, 84 + 154);
    // Together with the 122 → 84 case above, this shows the pad-row pitch is clamped between 42
    // and 84.
    LayoutResult shortWin = Run(1240, 440, 3, 3, 0);  // (400 - 374) held at 42
    EXPECT_EQ(RectOf(shortWin, IDC_STOP_SOUNDS).top, 42 + 154);

    // No pack at all: no pack button, the width formula still sane.
    LayoutResult none = Run(1240, 780, 3, 0, 0);
    for (int i = 0; i < 8; i++) {
        EXPECT_FALSE(At(none, IDC_PACK_BASE + i).visible);
        EXPECT_FALSE(At(none, IDC_PACK_BASE + i).positioned);
    }
    EXPECT_TRUE(none.items[inv.packLabel].visible);
    // Eight packs share the row.
    LayoutResult eight = Run(1240, 780, 3, 8, 24);
    // Eight packs share (850 − 48 − 90) / 8 = 89 pixels each; 24 sounds fill every pad, through
    // the last id IDC_PAD_BASE + 23.
    EXPECT_EQ(RectOf(eight, IDC_PACK_BASE + 7).width(), (850 - 48 - 90) / 8);
    EXPECT_TRUE(At(eight, IDC_PAD_BASE + 23).visible);
}

TEST_F(UiLayout, TestAndBroadcastPages) {
    LayoutResult t = Run(1240, 780, 4);
    // F is the column's inner width (415 − 28) and G the width of a half-row button.
    const int J = 404, colw = 415, F = 387, G = 189;
    EXPECT_EQ(RectOf(t, IDC_PLAY_RAW), RectXYWH(380 + G + 32, 160, G, 34));
    EXPECT_EQ(RectOf(t, IDC_IMPORT), RectXYWH(380 + G + 32, 334, G, 34));
    // Skins in three rows of three, the about panel below them ending above
    // the status band.
    EXPECT_EQ(RectOf(t, IDC_SKIN_BASE + 0), RectXYWH(J, 484, 125, 30));
    EXPECT_EQ(RectOf(t, IDC_SKIN_BASE + 4), RectXYWH(J + 131, 520, 125, 30));
    EXPECT_EQ(RectOf(t, IDC_SKIN_BASE + 8), RectXYWH(J + 2 * 131, 556, 125, 30));
    // The about text is colw − 178 = 237 wide, ending at 641, which leaves room for the logo at
    // 661 to 791.
    EXPECT_EQ(t.items[inv.aboutText].rect, RectXYWH(J, 642, colw - 178, 52));
    EXPECT_EQ(RectOf(t, IDC_SITE_LINK), RectXYWH(J, 698, colw - 178, 20));
    EXPECT_TRUE(HasPanel(t, UiRect{390, 606, 805, 730}, 1));
    // This ties the about panel's bottom to the status band: sb is 740.
    EXPECT_EQ(730, t.cols.sb - 10);
    EXPECT_EQ(t.items[inv.descriptionsColumn].rect, RectXYWH(390 + colw + 200, 146, colw - 204, 198));
    EXPECT_EQ(t.items[inv.tips].rect, RectXYWH(829, 356, F, 112));
    EXPECT_EQ(t.logoRect, (UiRect{661, 646, 791, 712}));
    EXPECT_TRUE(HasPanel(t, UiRect{815, 70, 1230, 474}, 1));
    // Page 4 yields nine panels in all.
    EXPECT_EQ(t.panels.size(), 4u + 5u);

    LayoutResult b = Run(1240, 780, 5);
    // Column 1: section 11 (two switches, six knobs), then the help panel.
    const int y1 = 70 + 42 + 2 * 28 + 2 * 104 + 6 + 10;
    EXPECT_EQ(b.items[inv.paramControl[52]].rect, RectXYWH(404, 140, 387, 24));
    EXPECT_TRUE(HasPanel(b, UiRect{390, y1, 805, y1 + 200}, 0));
    EXPECT_EQ(b.items[inv.broadcastHelp].rect, RectXYWH(404, y1 + 12, F, 178));
    // Column 2: section 12, section 13 (one switch, one row of knobs), then
    // the voice themes, whose panel still ends above the status band.
    const int y2 = 70 + 42 + 2 * 28 + 2 * 104 + 6 + 10 + 42 + 28 + 104 + 6 + 10;
    EXPECT_EQ(y2 + 134, 716);
    EXPECT_EQ(b.items[inv.themesTitle].rect, RectXYWH(829, y2, F, 32));
    EXPECT_EQ(RectOf(b, IDC_THEME_BASE + 3), RectXYWH(829 + G + 8, y2 + 86, G, 36));
    EXPECT_TRUE(HasPanel(b, UiRect{815, y2, 1230, y2 + 134}, 1));
    // An equaliser graph is only placed on page 1.
    EXPECT_TRUE(b.eqGraphRect.empty());
}

TEST_F(UiLayout, NoiseSuppressionSectionFollowsTheAudimaxOneAtBothSizes) {
    // Rows are looked up by name. Only onRow is asserted; the other two rows are assumed present.
    const int onRow = FindParamRow("ns_on"), dbRow = FindParamRow("ns_db"), vadRow = FindParamRow("ns_vad");
    ASSERT_GE(onRow, 0);
    for (const auto &size : {std::pair<int, int>{1240, 780}, std::pair<int, int>{1600, 900}}) {
        LayoutResult b = Run(size.first, size.second, 5);
        const UiRect title = b.items[inv.sectionTitle[13]].rect;
        const UiRect before = b.items[inv.sectionTitle[12]].rect;
        SCOPED_TRACE(size.first);
        EXPECT_TRUE(b.items[inv.sectionTitle[13]].visible);
        // Same column as "FAÇON AUDIMAX 362HD", below it; the switch, then
        // the two knobs side by side, all inside the section.
        EXPECT_EQ(title.left, before.left);
        EXPECT_GT(title.top, before.bottom);
        const UiRect sw = b.items[inv.paramControl[onRow]].rect;
        const UiRect db = b.items[inv.paramControl[dbRow]].rect;
        const UiRect vad = b.items[inv.paramControl[vadRow]].rect;
        EXPECT_GT(sw.top, title.top);
        // This is db.top ≥ sw.bottom: the knobs start at or below the switch's bottom edge.
        EXPECT_GT(db.top, sw.bottom - 1);
        EXPECT_EQ(db.top, vad.top);
        EXPECT_LT(db.right, vad.left);
        // The voice themes come after it and still end above the status band.
        const UiRect themes = b.items[inv.themesTitle].rect;
        EXPECT_GT(themes.top, db.bottom);
        EXPECT_LE(RectOf(b, IDC_THEME_BASE + 3).bottom, b.cols.sb - 10);
    }
}

TEST_F(UiLayout, EachPageShowsItsOwnControlsOnly) {
    for (int tab = 0; tab < 6; tab++) {
        LayoutResult r = Run(1360, 860, tab, 3, 5);
        EXPECT_EQ(r.checkedTab, tab);
        for (size_t i = 0; i < inv.items.size(); i++) {
            const ControlSpec &c = inv.items[i];
            const ItemPlacement &p = r.items[i];
            bool expected;
            // Reading the branches in order: the meters title item is never shown by the layout. A
            // section title shows when some row of its section with controls is on this tab. Pads
            // and packs show on page 3 up to the counts passed (5 sounds, 3 packs). Parameter rows
            // follow their row's tab. Anything else shows on its own page, and on every page when
            // page is negative.
            if ((int)i == inv.metersTitle) expected = false;
            else if (c.kind == ControlKind::Title && c.section >= 0) {
                expected = false;
                for (int row = 0; row < kParamCount; row++)
                    expected |= RowHasControls(row) && (int)kParamTable[row].section == c.section &&
                                (int)kParamTable[row].tab == tab;
            } else if (c.id >= IDC_PAD_BASE && c.id < IDC_PAD_BASE + 24) expected = tab == 3 && c.id - IDC_PAD_BASE < 5;
            else if (c.id >= IDC_PACK_BASE && c.id < IDC_PACK_BASE + 8) expected = tab == 3 && c.id - IDC_PACK_BASE < 3;
            else if (c.row >= 0) expected = (int)kParamTable[c.row].tab == tab;
            else expected = c.page < 0 || c.page == tab;
            EXPECT_EQ(p.visible, expected) << "tab " << tab << " item " << i << " " << c.caption;
            // Whatever is shown has a place; left column and frame always.
            if (expected) {
                // A shown item must have a place; the converse is not required.
                EXPECT_TRUE(p.positioned) << "tab " << tab << " item " << i << " " << c.caption;
            }
            // Items of another page are also left unplaced, except titles.
            if (c.page >= 0 && c.page != tab && c.kind != ControlKind::Title) {
                EXPECT_FALSE(p.positioned) << "tab " << tab << " item " << i << " " << c.caption;
            }
        }
        // Page 4 holds twenty controls plus the nine skin buttons.
        int onTest = 0;
        for (size_t i = 0; i < inv.items.size(); i++) onTest += inv.items[i].page == 4;
        // The count is over the inventory, so it is the same on every tab.
        EXPECT_EQ(onTest, 29);
        EXPECT_EQ(!r.logoRect.empty(), tab == 4);
        EXPECT_EQ(!r.eqGraphRect.empty(), tab == 1);
    }
    // A page beyond the six shows the frame only and checks no page button.
    LayoutResult odd = Run(1360, 860, 7);
    EXPECT_EQ(odd.checkedTab, -1);
    EXPECT_TRUE(odd.items[ItemOfId(inv, IDC_START)].visible);
    EXPECT_FALSE(odd.items[ItemOfId(inv, IDC_FX_BASE)].visible);
}

TEST_F(UiLayout, RepaintAndPanelLimits) {
    LayoutResult resize = Run(1240, 780, 2);
    EXPECT_TRUE(resize.invalidateWhole);
    // A page switch repaints only the header and the area right of the left column, to the
    // window's full right and bottom edges (1240, 780), not to the panels' 10-pixel inset.
    LayoutResult page = Run(1240, 780, 2, 3, 10, true);
    EXPECT_FALSE(page.invalidateWhole);
    EXPECT_EQ(page.invalidRects[0], (UiRect{10, 10, 1230, 60}));
    EXPECT_EQ(page.invalidRects[1], (UiRect{390, 70, 1240, 780}));

    // A tiny window: panels whose bottom is not below their top are dropped,
    // controls still get (non-negative) sizes.
    LayoutResult tiny = Run(200, 100, 5);
    for (const Panel &p : tiny.panels) EXPECT_GT(p.rect.bottom, p.rect.top);
    for (const ItemPlacement &p : tiny.items) {
        EXPECT_GE(p.rect.width(), 0);
        EXPECT_GE(p.rect.height(), 0);
    }
    EXPECT_FALSE(HasPanel(tiny, UiRect{10, 548, 380, 50}, 0));

    LayoutResult full;
    // The items vector must be sized to the inventory by hand, because LayoutSection writes
    // placements by item index.
    full.items.resize(inv.items.size());
    // Sixty additions stop at 48 panels; the extra ones are discarded.
    for (int i = 0; i < 60; i++) AddPanel(&full, UiRect{0, 0, 10, 10}, "", 0);
    EXPECT_EQ(full.panels.size(), 48u);
    // A section laid out into a full list still places its controls.
    const int next = LayoutSection(inv, &full, 0, 0, 1, 100, 200, 415, 0);
    EXPECT_EQ(full.panels.size(), 48u);
    EXPECT_EQ(next, 200 + 42 + 104 + 6 + 10);
    EXPECT_TRUE(full.items[inv.paramControl[0]].positioned);
}
