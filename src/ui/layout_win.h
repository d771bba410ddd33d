// Applies the portable layout to the main window's controls.
#pragma once

#include "ui/ui_state_win.h"

// One layout pass for a client area of width × height and the current page
// and the pack and sound counts (ui->source): moves, shows and hides the
// controls with the main window's redrawing switched off, checks the page
// button, keeps the result in ui->layout, then repaints the header and the
// right area after a change of page (ui->tabSwitchRedraw, consumed here) or
// the whole window otherwise.
void LayoutWindow(UiState *ui, int width, int height);
// The same for the main window's current client size.
void LayoutWindowClient(UiState *ui);
