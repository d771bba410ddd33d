// The meters panel of the left column, painted from the portable rows of
// ui/meters.h, and the 33 ms tick that runs the ballistics and repaints
// only the parts of that panel whose picture changed.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "ui/meters.h"
#include "ui/ui_state_win.h"

struct Engine;

// One tick of the interface timer, before the engine's own tick: the
// ballistics on ui->meters, then the title line and the rows of metersRect
// whose picture changed, painted at once through a window DC (no
// invalidation, no WM_PAINT). Nothing more while the window is minimised
// or hidden, or when no input moved.
void TickMeters(UiState *ui, Engine *e);

// Part of WM_PAINT: the parts of the panel (the title line, the rows) that
// the update box (client coordinates, the paint's rcPaint) reaches, drawn
// in ui->metersCache's back buffer from its layers and copied to metersRect.
// Nothing when the rect has no area.
void PaintMeters(HDC dc, UiState *ui, const Engine *e, const RECT &update);

// The whole panel drawn shape by shape in a buffer of its own, without the
// layers: what PaintMeters falls back to when they cannot be made, and the
// picture its layers must give.
void PaintMetersDirect(HDC dc, const UiState *ui, const Engine *e);

// One row in panel coordinates: label, bar (segmented or plain) and value.
void DrawMeterRow(HDC dc, Gdiplus::GpGraphics *g, const UiRect &rect, const MeterRow &row, int labelWidth,
                  const Skin &skin, const HFONT *fonts);
