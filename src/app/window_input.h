// What the main window's controls are built from: the inventory input
// filled from the application state and the loaded sound board.
#pragma once

#include "ui/controls.h"

struct AppState;
struct SoundBoard;

// Fills the input from the application state and the loaded sound board
// (either may be null; what is missing keeps the defaults). The monitor
// switch, the autostart entry and the slots are not kept there: the caller
// sets monitorOn, autostart, slotNames and slotLoadEnabled itself.
void FillInventoryInput(InventoryInput *in, const AppState *app, const SoundBoard *sounds);
