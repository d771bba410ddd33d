// Applying a skin to the main window: its cached brushes, the title bar
// through the desktop window manager, the combo themes, the repaint and the
// colours the standard controls ask for.
#pragma once

#include <windows.h>

#include "ui/skin_colours.h"
#include "ui/ui_state_win.h"

// Brush `b` of skin n (0..8, anything else: skin 0), created on first use
// and kept for the program's lifetime; null only when the system refused it.
HBRUSH SkinBrushOf(int skin, SkinBrush b);

// Shows the skin the source now names: the skin buttons, the title bar,
// the combo themes and every child repainted at once. A skin outside 0..8
// is ignored.
void ApplySkin(UiState *ui);

// Dark or light title bar with the skin's caption colours, when the desktop
// window manager offers them; otherwise the system's title bar stays.
void ApplyTitleBarColours(HWND window, int skin);

// The answer to WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC and
// WM_CTLCOLORBTN (`msg`) from `control` painting into `dc`: colours set on
// the device context, the brush returned.
LRESULT AnswerControlColour(UiState *ui, UINT msg, HDC dc, HWND control);
