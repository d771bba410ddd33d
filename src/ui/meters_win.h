// The meters panel of the left column, painted from the portable rows of
// ui/meters.h into its own off-screen bitmap, and the 33 ms tick that runs
// the ballistics and repaints only that panel.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "ui/meters.h"
#include "ui/ui_state_win.h"

struct Engine;

// One tick of the interface timer, before the engine's own tick: the
// ballistics on ui->meters, then, without erasing, the title line and the
// rows of metersRect whose picture changed.
void TickMeters(UiState *ui, Engine *e);

// Part of WM_PAINT: the panel into metersRect, the title line and the rows
// that the update box (client coordinates, the paint's rcPaint) reaches.
// Nothing when the rect has no area.
void PaintMeters(HDC dc, const UiState *ui, const Engine *e, const RECT &update);

// One row in panel coordinates: label, bar (segmented or plain) and value.
void DrawMeterRow(HDC dc, Gdiplus::GpGraphics *g, const UiRect &rect, const MeterRow &row, int labelWidth,
                  const Skin &skin, const HFONT *fonts);
