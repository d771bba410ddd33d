#include "ui/layout_win.h"

#include <algorithm>

#include "soundboard/sound_packs.h"
#include "ui/controls_win.h"
#include "ui/draw_win.h"

namespace {

// Moves, shows and hides every window in one batch; without repaint, since
// the pass ends with one invalidation of everything that may have changed.
void ApplyPlacements(UiState *ui) {
    const std::vector<ItemPlacement> &place = ui->layout.items;
    const size_t n = std::min(place.size(), ui->items.size());
    HDWP batch = BeginDeferWindowPos((int)n);
    for (size_t i = 0; i < n; i++) {
        HWND w = ui->items[i];
        if (!w) continue;
        const ItemPlacement &p = place[i];
        const bool shown = (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER;
        if (!p.positioned) flags |= SWP_NOMOVE | SWP_NOSIZE;
        if (p.visible && !shown) flags |= SWP_SHOWWINDOW;
        if (!p.visible && shown) flags |= SWP_HIDEWINDOW;
        if (!p.positioned && p.visible == shown) continue;
        const UiRect &r = p.rect;
        if (batch) batch = DeferWindowPos(batch, w, nullptr, r.left, r.top, r.width(), r.height(), flags);
        // A batch that failed is gone; the rest goes one window at a time.
        if (!batch) SetWindowPos(w, nullptr, r.left, r.top, r.width(), r.height(), flags);
    }
    if (batch) EndDeferWindowPos(batch);
}

}  // namespace

void LayoutWindow(UiState *ui, int width, int height) {
    LayoutInput in;
    in.width = width;
    in.height = height;
    in.currentTab = UiPage(ui);
    if (const SoundBoard *sounds = ui->source.sounds) {
        in.packCount = sounds->packCount;
        in.soundCount = sounds->padCount;
    }
    in.tabSwitchRedraw = ui->tabSwitchRedraw;
    ui->tabSwitchRedraw = false;
    ComputeLayout(ui->inventory, in, &ui->layout);

    HWND main = ui->mainWindow;
    // Switching redrawing back on marks a window visible; a window not shown
    // yet (the pass during its creation, a start hidden in the tray) paints
    // nothing anyway and must stay hidden for its first real show.
    const bool shown = main && (GetWindowLongPtrW(main, GWL_STYLE) & WS_VISIBLE);
    if (shown) SendMessageW(main, WM_SETREDRAW, FALSE, 0);
    ApplyPlacements(ui);
    SetPageButtons(ui, ui->layout.checkedTab);
    if (!main) return;
    if (shown) SendMessageW(main, WM_SETREDRAW, TRUE, 0);

    const UINT how = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;
    if (ui->layout.invalidateWhole) {
        RedrawWindow(main, nullptr, nullptr, how | RDW_FRAME);
    } else {
        for (const UiRect &r : ui->layout.invalidRects) {
            if (r.empty()) continue;
            const RECT rc = ToRECT(r);
            RedrawWindow(main, &rc, nullptr, how);
        }
    }
}

void LayoutWindowClient(UiState *ui) {
    RECT rc = {0, 0, 0, 0};
    if (ui->mainWindow) GetClientRect(ui->mainWindow, &rc);
    LayoutWindow(ui, rc.right, rc.bottom);
}
