// The window layout as a pure function: for a client size, a page and the
// sound counts it gives every control of the inventory its rectangle and
// visibility, and records the panels and named rectangles that the main
// window paints. The Windows layer (LayoutWindow) applies the result.
#pragma once

#include <string>
#include <vector>

#include "ui/controls.h"

struct UiRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};
inline bool operator==(const UiRect &a, const UiRect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const UiRect &a, const UiRect &b) { return !(a == b); }
inline UiRect RectXYWH(int x, int y, int w, int h) { return UiRect{x, y, x + w, y + h}; }

// One rounded panel painted behind a group of controls.
struct Panel {
    UiRect rect;
    std::string title;   // UTF-8, painted in the top-left; empty = none
    int titled = 0;      // 1: separator line 32 pixels under the top
};
constexpr int kMaxPanels = 48;

struct LayoutInput {
    int width = 0;             // client width
    int height = 0;            // client height
    int currentTab = 0;
    int packCount = 0;
    int soundCount = 0;        // sounds of the current pack
    bool tabSwitchRedraw = false;  // set by a change of page
};

// Where one inventory item goes.
struct ItemPlacement {
    bool positioned = false;   // false: the pass leaves the window where it is
    UiRect rect;               // valid when positioned
    bool visible = true;       // shown (without activation) or hidden
};

// The columns every page measures from.
struct LayoutColumns {
    int xr = 0;     // right edge of the left column
    int x = 0;      // left edge of the right area (= tabsLeft)
    int W = 0;      // width of the right area
    int colw = 0;   // one of its two columns
    int F = 0;      // colw - 28
    int G = 0;      // (colw - 36) / 2
    int sb = 0;     // top of the status band
    int col2 = 0;   // left edge of the second column
};

struct LayoutResult {
    LayoutColumns cols;
    std::vector<ItemPlacement> items;  // parallel to Inventory::items
    std::vector<Panel> panels;         // at most kMaxPanels
    UiRect slotFrames[kSlotCount];
    UiRect headerRect, statusRect, eqGraphRect, metersRect, logoRect;
    int tabsLeft = 0;
    int checkedTab = -1;               // page button to check (others unchecked); -1 = none
    // Repaint after the pass: a page change repaints the header and the
    // right area only (invalidRects[0..1]); anything else the whole window.
    bool invalidateWhole = true;
    UiRect invalidRects[2];
};

// The whole pass. The result's tabSwitchRedraw is consumed: the caller
// clears its flag after applying the result.
LayoutResult ComputeLayout(const Inventory &inv, const LayoutInput &in);
void ComputeLayout(const Inventory &inv, const LayoutInput &in, LayoutResult *out);

// Adds a panel unless the list is full or its bottom is not below its top.
void AddPanel(LayoutResult *out, const UiRect &rect, const std::string &title, int titled);

// Lays out one section of parameter controls (title, check boxes, balanced
// knob grid) at (x, y) with the given width, adds its titled panel and
// returns the top for the next section; *outY (optional) receives the y just
// below the section's controls.
int LayoutSection(const Inventory &inv, LayoutResult *out, int section, int tab, int column,
                  int x, int y, int width, int extraHeight, int *outY = nullptr);

// Geometry of the knob grid of k knobs in a section of the given width.
struct KnobGrid {
    int cols = 0, rows = 0, cell = 0;
};
KnobGrid KnobGridFor(int k, int width);
