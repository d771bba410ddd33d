// The equaliser graph on the window: painting into eqGraphRect through an
// off-screen bitmap, the band text, and the mouse messages that edit the
// five bands (ui/eq_graph.h decides what each gesture does).
#pragma once

#include <windows.h>

#include "ui/ui_state_win.h"

// Part of WM_PAINT on the equaliser page: the graph of ui->app->liveParams.
void PaintEqGraph(HDC dc, const UiState *ui);

// Hands the bands to the audio thread, writes the selected band's text into
// the band text control and repaints the graph without erasing.
void ShowEqBandInfo(UiState *ui);

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_LBUTTONUP,
// WM_RBUTTONUP, WM_MOUSEWHEEL and WM_CAPTURECHANGED of the main window.
// True when the graph took the message; false: default handling.
bool EqGraphMouse(UiState *ui, UINT msg, WPARAM wp, LPARAM lp);
