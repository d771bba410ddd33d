/*
 * Computes, from the window size and the current page, a rectangle and a visibility flag for each
 * inventory item, plus the background panels and a few painted areas, without touching any window.
 * ComputeLayout resets the result and derives the column geometry. It then places the header, the
 * status band and the fixed left column, and sets visibility by page before dispatching to one
 * page's layout. Controls are placed by id through Pass, which maps ids to inventory indices.
 * Parameter rows are stacked section by section through LayoutSection, whose return value is the y
 * where the next section starts.
 */
#include "ui/layout.h"

#include <algorithm>

namespace {

// Moves an item; a size below zero becomes zero, as the window manager
// would take it.
void Place(LayoutResult *out, int index, int x, int y, int w, int h) {
    // Every id lookup that fails yields -1, so controls absent from the inventory are skipped here
    // rather than written out of range.
    if (index < 0 || index >= (int)out->items.size()) return;
    ItemPlacement &p = out->items[index];
    p.positioned = true;
    p.rect = RectXYWH(x, y, std::max(0, w), std::max(0, h));
}

struct Pass {
    const Inventory &inv;
    LayoutResult *out;
    // Index of the first inventory item with each id from 1 to 999, or -1; ids outside that range
    // and later duplicates are never found.
    int byId[1000];

    Pass(const Inventory &i, LayoutResult *o) : inv(i), out(o) {
        std::fill(std::begin(byId), std::end(byId), -1);
        for (size_t k = 0; k < inv.items.size(); k++) {
            int id = inv.items[k].id;
            if (id > 0 && id < 1000 && byId[id] < 0) byId[id] = (int)k;
        }
    }
    // Unknown or out-of-range ids give -1, which place and show then ignore.
    int item(int id) const { return id > 0 && id < 1000 ? byId[id] : -1; }

    void place(int index, int x, int y, int w, int h) { Place(out, index, x, y, w, h); }
    void placeId(int id, int x, int y, int w, int h) { place(item(id), x, y, w, h); }
    void show(int index, bool visible) {
        if (index >= 0 && index < (int)out->items.size()) out->items[index].visible = visible;
    }
    void showId(int id, bool visible) { show(item(id), visible); }
};

// A row belongs to a section only when it has controls and its tab, column and section all match.
bool RowIn(int row, int tab, int column, int section) {
    const ParamDesc &d = kParamTable[row];
    return RowHasControls(row) && (int)d.tab == tab && (int)d.column == column && (int)d.section == section;
}

bool SectionExists(int section, int tab, int column) {
    for (int r = 0; r < kParamCount; r++)
        if (RowIn(r, tab, column, section)) return true;
    return false;
}

// The sections of one column of a page, in index order, one under the other.
int LayoutColumn(const Inventory &inv, LayoutResult *out, int tab, int column, int x, int y, int width) {
    // Sections with no matching rows take no space, so a column's y advances only past the
    // sections that exist.
    for (int s = 0; s < kSectionCount; s++)
        if (SectionExists(s, tab, column)) y = LayoutSection(inv, out, s, tab, column, x, y, width, 0);
    return y;
}

void LayoutLeftColumn(Pass &p, const LayoutColumns &c) {
    const Inventory &inv = p.inv;
    const int xr = c.xr;
    // The left column uses fixed y positions; only widths follow xr, the column's right edge.
    p.place(inv.devicesTitle, 24, 70, xr - 38, 32);
    const int devIds[3] = {IDC_DEV_IN, IDC_DEV_OUT, IDC_MON_DEV};
    for (int i = 0; i < 3; i++) {
        p.place(inv.deviceLabel[i], 24, 116 + 32 * i, 104, 20);
        p.placeId(devIds[i], 130, 112 + 32 * i, xr - 144, 300);
    }
    p.placeId(IDC_MON_ON, 24, 210, 168, 24);
    p.placeId(IDC_MON_VOL, 196, 208, xr - 256, 28);
    p.place(inv.monVolText, xr - 58, 213, 44, 18);
    p.placeId(IDC_START, 24, 268, 150, 62);
    p.placeId(IDC_MUTE, 188, 267, xr - 202, 22);
    p.placeId(IDC_BYPASS, 188, 288, xr - 202, 22);
    p.placeId(IDC_AUTOSTART, 188, 309, xr - 202, 22);
    p.place(inv.presetsTitle, 24, 352, xr - 38, 32);
    // Five buttons with 6-pixel gaps share the row: with xr = 448, pw = (448 - 62) / 5 = 77.
    const int pw = (xr - 62) / 5;
    for (int i = 0; i < kPresetButtons; i++) p.placeId(IDC_PRESET_BASE + i, 24 + i * (pw + 6), 394, pw, 30);
    for (int n = 0; n < kSlotCount; n++) {
        const int y = 432 + 34 * n;
        p.out->slotFrames[n] = UiRect{24, y, xr - 186, y + 28};
        p.placeId(IDC_SLOT_NAME_BASE + n, 33, y + 5, xr - 228, 19);
        p.placeId(IDC_SLOT_LOAD_BASE + n, xr - 180, y, 80, 28);
        p.placeId(IDC_SLOT_SAVE_BASE + n, xr - 94, y, 80, 28);
    }
    AddPanel(p.out, UiRect{10, 70, xr, 246}, "", 1);
    AddPanel(p.out, UiRect{10, 256, xr, 342}, "", 0);
    AddPanel(p.out, UiRect{10, 352, xr, 538}, "", 1);
    // The meters panel is added only when at least 10 pixels remain above the status band, but
    // metersRect is set in every case.
    if (c.sb > 558) AddPanel(p.out, UiRect{10, 548, xr, c.sb - 10}, "", 0);
    p.out->metersRect = UiRect{22, 552, xr - 12, c.sb - 18};
    p.show(inv.metersTitle, false);
}

void ShowByPage(Pass &p, const LayoutInput &in) {
    const Inventory &inv = p.inv;
    const int tab = in.currentTab;
    for (size_t i = 0; i < inv.items.size(); i++) {
        const ControlSpec &c = inv.items[i];
        // Items tied to a page show only on that page; page-less items flagged hidden are hidden;
        // other page-less items keep the visibility they already had.
        if (c.page >= 0) p.show((int)i, c.page == tab);
        else if (c.flags & kCtlHidden) p.show((int)i, false);
    }
    // A section title follows the rows under it, not a fixed page.
    for (int s = 0; s < kSectionCount; s++) {
        bool on = false;
        for (int r = 0; r < kParamCount && !on; r++)
            on = RowHasControls(r) && (int)kParamTable[r].section == s && (int)kParamTable[r].tab == tab;
        p.show(inv.sectionTitle[s], on);
    }
    for (int r = 0; r < kParamCount; r++) {
        if (!RowHasControls(r)) continue;
        const bool on = (int)kParamTable[r].tab == tab;
        p.show(inv.paramControl[r], on);
        p.show(inv.paramLabel[r], on);
        p.show(inv.paramValue[r], on);
    }
    // Pack and pad buttons show only on page 3 and only up to the current counts, so unused slots
    // stay hidden.
    for (int i = 0; i < kPackButtons; i++) p.showId(IDC_PACK_BASE + i, tab == 3 && i < in.packCount);
    for (int n = 0; n < kMaxPads; n++) p.showId(IDC_PAD_BASE + n, tab == 3 && n < in.soundCount);
}

void LayoutEqualiser(Pass &p, const LayoutInput &in, const LayoutColumns &c) {
    const int a = in.width;
    // L keeps the equaliser page from collapsing below a 554-pixel status line on short windows.
    const int L = std::max(554, c.sb);
    if (c.W > 10)
        AddPanel(p.out, UiRect{c.x, 70, a - 10, L - 264},
                 "Égaliseur paramétrique (5 bandes · glisse les points · molette = largeur Q)", 1);
    p.out->eqGraphRect = UiRect{c.x + 12, 110, a - 22, L - 274};
    int o = L - 254;
    // o receives the y below the section's rows, before its 168 extra pixels, so the flat button
    // and band text fill that reserved space.
    LayoutSection(p.inv, p.out, 7, 1, 1, c.x, L - 254, c.colw, 168, &o);
    p.placeId(IDC_EQ_FLAT, c.xr + 24, o + 2, 250, 30);
    p.place(p.inv.bandText, c.xr + 24, o + 42, c.F, L - o - 60);
    LayoutSection(p.inv, p.out, 6, 1, 2, c.col2, L - 254, c.colw, 64);
}

void LayoutEffects(Pass &p, const LayoutInput &in, const LayoutColumns &c) {
    // Seven buttons per row once the area is wider than 1009 pixels: W = 1142 gives bw = (1142 -
    // 38 - 36) / 7 = 152.
    const int cols = c.W > 1009 ? 7 : 6;
    const int bw = (c.W - 38 - 6 * (cols - 1)) / cols;
    // rows is the ceiling of kEffectCount / cols, and the sections below start just under the last
    // button row.
    const int rows = (kEffectCount + cols - 1) / cols;
    p.place(p.inv.effectsTitle, c.xr + 24, 70, c.W - 38, 32);
    for (int k = 0; k < kEffectCount; k++)
        p.placeId(IDC_FX_BASE + k, c.xr + 24 + (bw + 6) * (k % cols), 112 + 42 * (k / cols), bw, 36);
    if (c.W > 10) AddPanel(p.out, UiRect{c.x, 70, in.width - 10, 42 * rows + 120}, "", 1);
    LayoutColumn(p.inv, p.out, 2, 1, c.x, 42 * rows + 130, c.colw);
    LayoutColumn(p.inv, p.out, 2, 2, c.col2, 42 * rows + 130, c.colw);
}

void LayoutSounds(Pass &p, const LayoutInput &in, const LayoutColumns &c) {
    const int a = in.width, xr = c.xr, W = c.W;
    const int n = std::max(0, std::min(in.packCount, kPackButtons));
    const int s = std::max(0, std::min(in.soundCount, kMaxPads));
    // One pad row is kept even with no sounds, so the buttons below still have a place.
    const int padRows = s <= 0 ? 1 : (s + 4) / 5;
    p.place(p.inv.soundsTitle, xr + 24, 70, W - 38, 32);
    p.place(p.inv.packLabel, xr + 24, 118, 54, 20);
    const int pw = std::min(190, (W - 6 * n - 90) / std::max(n, 1));
    for (int i = 0; i < n; i++) p.placeId(IDC_PACK_BASE + i, xr + 82 + i * (pw + 6), 112, pw, 30);
    // Pad row height is clamped to 42..84: with sb = 800 and 4 rows, (800 - 374) / 4 = 106 becomes
    // 84.
    const int R = std::min(84, std::max(42, (c.sb - 374) / padRows));
    const int dw = (W - 70) / 5;
    for (int j = 0; j < s; j++) p.placeId(IDC_PAD_BASE + j, xr + 24 + (j % 5) * (dw + 8), 152 + (j / 5) * R, dw, R - 8);
    const int Y = R * padRows;
    const int S = (W - 54) / 3;
    p.placeId(IDC_STOP_SOUNDS, xr + 24, Y + 154, S, 34);
    p.placeId(IDC_OPEN_SOUNDS, xr + S + 32, Y + 154, S, 34);
    p.placeId(IDC_RELOAD_SOUNDS, xr + 2 * S + 40, Y + 154, S, 34);
    if (W > 10) AddPanel(p.out, UiRect{c.x, 70, a - 10, Y + 198}, "", 1);
    if (SectionExists(10, 3, 1)) LayoutSection(p.inv, p.out, 10, 3, 1, c.x, Y + 208, 196, 0);
    // The beep button takes 42 % of the area, less a fixed margin.
    const int Z = 42 * W - 9492;
    const int bw = Z / 100;
    if (Z > 99) AddPanel(p.out, UiRect{xr + 216, Y + 208, xr + 216 + bw, Y + 360}, "", 0);
    p.placeId(IDC_BEEP, xr + 230, Y + 222, bw - 28, 124);
    // The help panel takes the width left after the beep panel and is omitted when none remains.
    const int hl = xr + bw + 226;
    const int hw = (a - 10) - hl;
    if (hw > 0) AddPanel(p.out, UiRect{hl, Y + 208, a - 10, Y + 360}, "", 0);
    p.place(p.inv.soundsHelp, xr + bw + 240, Y + 220, hw - 28, 130);
}

void LayoutTest(Pass &p, const LayoutColumns &c) {
    const Inventory &inv = p.inv;
    const int xr = c.xr, x = c.x, colw = c.colw, F = c.F, G = c.G;
    const int J = xr + 24;
    p.place(inv.testTitle, J, 70, F, 32);
    p.placeId(IDC_REC, J, 112, F, 40);
    p.placeId(IDC_PLAY_PROCESSED, J, 160, G, 34);
    p.placeId(IDC_PLAY_RAW, xr + G + 32, 160, G, 34);
    p.placeId(IDC_PLAY_STOP, J, 202, F, 30);
    p.place(inv.replayHelp, J, 240, F, 38);
    p.place(inv.filePresetsTitle, J, 292, F, 32);
    p.placeId(IDC_EXPORT, J, 334, G, 34);
    p.placeId(IDC_IMPORT, xr + G + 32, 334, G, 34);
    p.place(inv.windowTitle, J, 388, F, 32);
    p.placeId(IDC_TRAYMIN, J, 430, F, 24);
    p.place(inv.skinsLabel, J, 460, F, 18);
    // Three rows of three: at the smallest window a row of five leaves a
    // skin button 44 pixels for its name, less than "Synthwave" takes.
    const int sw = (F - 12) / 3;
    for (int i = 0; i < kSkinButtons; i++)
        p.placeId(IDC_SKIN_BASE + i, J + (i % 3) * (sw + 6), 484 + (i / 3) * 36, sw, 30);
    // The about text wraps to three lines beside the logo.
    p.place(inv.aboutTitle, J, 606, F, 32);
    p.place(inv.aboutText, J, 642, colw - 178, 52);
    p.placeId(IDC_SITE_LINK, J, 698, colw - 178, 20);
    const int r = x + colw + 24;
    p.place(inv.shortcutsTitle, r, 70, F, 32);
    p.placeId(IDC_HOTKEYS, r, 112, F, 24);
    p.place(inv.keysColumn, r, 146, 170, 198);
    p.place(inv.descriptionsColumn, x + colw + 200, 146, colw - 204, 198);
    p.place(inv.tips, r, 356, F, 112);
    // Panels are drawn only when the area is wider than 21 pixels, but the controls are placed in
    // every case.
    if (c.W > 21) {
        AddPanel(p.out, UiRect{x, 70, x + colw, 282}, "", 1);
        AddPanel(p.out, UiRect{x, 292, x + colw, 378}, "", 1);
        AddPanel(p.out, UiRect{x, 388, x + colw, 596}, "", 1);
        AddPanel(p.out, UiRect{x, 606, x + colw, 730}, "", 1);
        AddPanel(p.out, UiRect{c.col2, 70, c.col2 + colw, 474}, "", 1);
    }
    p.out->logoRect = UiRect{J + colw - 158, 646, J + colw - 28, 712};
}

void LayoutBroadcast(Pass &p, const LayoutColumns &c) {
    const Inventory &inv = p.inv;
    const int y1 = LayoutColumn(inv, p.out, 5, 1, c.x, 70, c.colw);
    // The help panel is at most 200 pixels high and is added only when space remains above the
    // status band.
    const int h = std::min(200, c.sb - 10 - y1);
    if (c.W > 21 && c.sb - 10 - y1 > 0) AddPanel(p.out, UiRect{c.x, y1, c.x + c.colw, y1 + h}, "", 0);
    p.place(inv.broadcastHelp, c.xr + 24, y1 + 12, c.F, h - 22);
    const int y2 = LayoutColumn(inv, p.out, 5, 2, c.col2, 70, c.colw);
    const int r = c.x + c.colw + 24;
    p.place(inv.themesTitle, r, y2, c.F, 32);
    p.placeId(IDC_THEME_BASE + 0, r, y2 + 42, c.G, 36);
    p.placeId(IDC_THEME_BASE + 1, r + c.G + 8, y2 + 42, c.G, 36);
    p.placeId(IDC_THEME_BASE + 2, r, y2 + 86, c.G, 36);
    p.placeId(IDC_THEME_BASE + 3, r + c.G + 8, y2 + 86, c.G, 36);
    if (c.W > 21) AddPanel(p.out, UiRect{c.col2, y2, c.col2 + c.colw, y2 + 134}, "", 1);
}

}  // namespace

void AddPanel(LayoutResult *out, const UiRect &rect, const std::string &title, int titled) {
    // The panel count is capped at kMaxPanels and empty or inverted rectangles are dropped, so
    // callers may pass degenerate sizes.
    if ((int)out->panels.size() >= kMaxPanels || rect.bottom <= rect.top) return;
    out->panels.push_back(Panel{rect, title, titled});
}

// Picks at most one column per 104 pixels, then rebalances so the rows are as even as possible.
// For example, k = 4 and width = 330 give e = 314, c = 3, 2 rows, 2 columns and a cell of 157
// rather than rows of 3 and 1.
KnobGrid KnobGridFor(int k, int width) {
    KnobGrid g;
    if (k <= 0) return g;
    const int e = width - 16;
    const int c = std::min(k, std::max(1, e / 104));
    g.rows = (k + c - 1) / c;
    g.cols = (k + g.rows - 1) / g.rows;
    g.cell = e / g.cols;
    return g;
}

int LayoutSection(const Inventory &inv, LayoutResult *out, int section, int tab, int column, int x, int y,
                  int width, int extraHeight, int *outY) {
    // LayoutSection can be called on its own, so it sizes the result to the inventory first.
    if (out->items.size() != inv.items.size()) out->items.resize(inv.items.size());
    if (section >= 0 && section < kSectionCount) Place(out, inv.sectionTitle[section], x + 14, y, width - 28, 32);
    int yy = y + 42;
    int k = 0;
    for (int r = 0; r < kParamCount; r++) {
        if (!RowIn(r, tab, column, section)) continue;
        // Switches are stacked first, 28 pixels each; the other rows are only counted and then
        // laid out as a knob grid below them.
        if (kParamTable[r].kind == ParamKind::Switch) {
            Place(out, inv.paramControl[r], x + 14, yy, width - 28, 24);
            yy += 28;
        } else {
            k++;
        }
    }
    if (k > 0) {
        const KnobGrid g = KnobGridFor(k, width);
        const int e = width - 16;
        int i = 0;
        for (int r = 0; r < kParamCount; r++) {
            if (!RowIn(r, tab, column, section) || kParamTable[r].kind == ParamKind::Switch) continue;
            const int gr = i / g.cols, q = i % g.cols;
            // The last row may hold fewer knobs and is centred by its own count. With k = 5, e =
            // 314 and a cell of 104, the first row is offset (314 - 312) / 2 = 1 and the last row
            // (314 - 208) / 2 = 53.
            const int n = gr == g.rows - 1 ? k - g.cols * gr : g.cols;
            const int cx = q * g.cell + x + 8 + (e - n * g.cell) / 2;
            const int cy = yy + 104 * gr;
            // Each 104-pixel cell holds a 50-pixel knob centred in the cell, its value text at +49
            // and a two-line label at +68.
            Place(out, inv.paramControl[r], cx + (g.cell - 50) / 2, cy, 50, 50);
            Place(out, inv.paramValue[r], cx, cy + 49, g.cell, 17);
            Place(out, inv.paramLabel[r], cx + 3, cy + 68, g.cell - 6, 36);
            i++;
        }
        yy += g.rows * 104;
    }
    if (outY) *outY = yy;
    const int bottom = yy + extraHeight + 6;
    // The panel spans from the title to 6 pixels past the content plus extraHeight; the next
    // section starts 10 pixels lower.
    if (bottom > y && width > 0) AddPanel(out, UiRect{x, y, x + width, bottom}, "", 1);
    return bottom + 10;
}

void ComputeLayout(const Inventory &inv, const LayoutInput &in, LayoutResult *out) {
    const int a = in.width, b = in.height;
    // Every placement is reset first, so an item a page does not place stays unpositioned.
    out->items.assign(inv.items.size(), ItemPlacement{});
    out->panels.clear();
    for (UiRect &r : out->slotFrames) r = UiRect{};
    out->logoRect = UiRect{};
    out->eqGraphRect = UiRect{};
    out->headerRect = UiRect{10, 10, a - 10, 60};
    out->statusRect = UiRect{10, b - 40, a - 10, b - 10};

    LayoutColumns c;
    c.sb = b - 40;
    // The left column takes 28% of the width but never less than 380. With a = 1600: xr = 448, x =
    // 458, W = 1142, colw = 561, F = 533, G = 262, col2 = 1029.
    c.xr = std::max(380, a * 28 / 100);
    c.x = c.xr + 10;
    c.W = a - c.x;
    c.colw = (c.W - 20) / 2;
    c.F = c.colw - 28;
    c.G = (c.colw - 36) / 2;
    c.col2 = c.x + c.colw + 10;
    out->cols = c;
    out->tabsLeft = c.x;

    Pass p(inv, out);
    // Header: the page buttons, "Broadcast" in third place, then full screen.
    static const int kTabOrder[kPageCount] = {0, 1, 5, 2, 3, 4};
    // Six equal tab buttons fit between the left column and the full-screen button: (1600 - 448 -
    // 230) / 6 = 153.
    const int tw = (a - c.xr - 230) / 6;
    for (int k = 0; k < kPageCount; k++) p.placeId(IDC_TAB_BASE + kTabOrder[k], c.x + k * (tw + 4), 19, tw, 32);
    p.placeId(IDC_FULLSCREEN, a - 188, 19, 168, 32);
    // Status band.
    p.place(inv.statusLine, 24, c.sb + 6, a - 288, 18);
    p.placeId(IDC_CREDIT_LINK, a - 254, c.sb + 6, 230, 18);

    // The left column and page visibility come before the page layout, which places only its own
    // page's controls.
    LayoutLeftColumn(p, c);
    ShowByPage(p, in);
    switch (in.currentTab) {
    case 0:
        LayoutColumn(inv, out, 0, 1, c.x, 70, c.colw);
        LayoutColumn(inv, out, 0, 2, c.col2, 70, c.colw);
        break;
    case 1: LayoutEqualiser(p, in, c); break;
    case 2: LayoutEffects(p, in, c); break;
    case 3: LayoutSounds(p, in, c); break;
    case 4: LayoutTest(p, c); break;
    case 5: LayoutBroadcast(p, c); break;
    default: break;  // a page beyond the six shows only the frame
    }
    // An out-of-range page leaves no tab checked.
    out->checkedTab = in.currentTab >= 0 && in.currentTab < kPageCount ? in.currentTab : -1;

    out->invalidateWhole = !in.tabSwitchRedraw;
    // A tab switch invalidates only the header and the page area, since the left column does not
    // change with the page.
    if (in.tabSwitchRedraw) {
        out->invalidRects[0] = out->headerRect;
        out->invalidRects[1] = UiRect{c.x, 70, a, b};
    } else {
        out->invalidRects[0] = out->invalidRects[1] = UiRect{};
    }
}

LayoutResult ComputeLayout(const Inventory &inv, const LayoutInput &in) {
    LayoutResult r;
    ComputeLayout(inv, in, &r);
    return r;
}
