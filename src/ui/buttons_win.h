// The main window paints its buttons and owner-drawn statics itself: every
// button-class child through its custom-draw notification, every section
// title and knob label through its owner-draw request. The colours come
// from ui/button_look.h; this file only decodes the control and draws.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ui/skins.h"

struct UiState;

// What a drawing needs besides the control itself, read at each request.
struct ButtonPaintContext {
    const Skin *skin = nullptr;
    const HFONT *fonts = nullptr;  // the window's fonts, indexed by FontId
    bool engineRunning = false;    // the start button's two looks
};

// Answer to NM_CUSTOMDRAW from a "Button" class control: draws the whole
// control at the pre-paint stage and skips the default drawing; any other
// stage, or a control of another class, gets CDRF_DODEFAULT.
LRESULT DrawButton(const NMCUSTOMDRAW *request, const ButtonPaintContext &ctx);

// Answer to the owner-draw request of a static: section and group titles
// (isTitle) with their accent dot, knob labels upper-cased and centred.
// Returns TRUE (handled).
BOOL DrawStaticItem(const DRAWITEMSTRUCT *item, const ButtonPaintContext &ctx, bool isTitle);

// Whether `window` is one of the owner-drawn titles of the inventory.
bool IsTitleWindow(const UiState *ui, HWND window);
