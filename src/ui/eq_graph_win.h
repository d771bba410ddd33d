// The equaliser graph on the window: painting into eqGraphRect through an
// off-screen bitmap, the band text, and the mouse messages read as gestures
// (ui/eq_graph.h decides what each gesture does; the command table applies
// it to the voice and saves).
#pragma once

#include <windows.h>

#include "ui/eq_graph.h"
#include "ui/ui_state_win.h"

// Part of WM_PAINT on the equaliser page: the graph of the shown voice.
void PaintEqGraph(HDC dc, const UiState *ui);

// Writes the selected band's text into the band text control and repaints
// the graph without erasing.
void ShowEqBandInfo(UiState *ui);

// Reads WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_LBUTTONUP,
// WM_RBUTTONUP, WM_MOUSEWHEEL (its screen point moved into client
// coordinates) and WM_CAPTURECHANGED (when another window takes the mouse)
// of the main window as a graph gesture. False for any other message: it
// gets the default handling.
bool EqGestureOf(const UiState *ui, UINT msg, WPARAM wp, LPARAM lp, EqGesture *gesture);
// Takes or gives back the mouse as the gesture's outcome asks.
void FollowEqCapture(const UiState *ui, const EqAction &a);
