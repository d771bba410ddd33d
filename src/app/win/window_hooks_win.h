// The hooks of the application state and the command table
// that only touch the main window's controls. Each sets its user pointer to
// the window's UiState; the window's owner adds the others (tray tip,
// window-level actions) with the same user pointer and finds its own
// record in UiState::owner.
#pragma once

#include "app/commands.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "ui/ui_state_win.h"

// The device combo box of a device list.
int DeviceComboId(DeviceListId list);
// The engine's device lists as the three combo boxes' entries.
void FillDeviceCombos(UiState *ui, const Engine *e);
// The same after the lists were read again, each box showing the engine's
// choice; a chosen device that left is its last line, with this suffix.
extern const char *const kAbsentDeviceSuffix;  // "  (absent)"
void RefillDeviceCombos(UiState *ui, const Engine *e);

void FillAppHooks(UiState *ui, AppHooks *hooks);        // every AppHooks member
// isChecked, setChecked, getText, setText, getSelection, setSelection, setValueText,
// setMonitorVolumeText, refreshPadLabels and relayout (the main window's
// client size; a page change repaints only the header and right area).
void FillShellControlHooks(UiState *ui, ShellHooks *h);
