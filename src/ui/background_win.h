// The main window's own background: the window colour, the header and
// status bands, the rounded panels with their titles, the slot frames, the
// header's name, subtitle and logo, and the logo of the about page. Painted
// when the window's background is erased, off-screen and copied in one
// block.
#pragma once

#include <windows.h>

#include "ui/logo_mask.h"
#include "ui/ui_state_win.h"

// Answers WM_ERASEBKGND of `window` with `dc`. A device context of another
// window (a child forwarding its erase) gets its clip box filled with the
// panel colour instead. logo may be null or unusable (no logo drawn).
void PaintBackground(const UiState *ui, const LogoMask *logo, HWND window, HDC dc);

