// The main window's child controls: creation from the portable inventory
// and the small operations the window procedure, the engine and the
// command table drive them with. Every operation skips a control that does
// not exist (a failed creation leaves a null handle).
#pragma once

#include <windows.h>

#include <string>

#include "app/settings.h"
#include "ui/ui_state_win.h"

struct Engine;
struct EngineUi;
struct ShellHooks;

// Builds ui->inventory from `in` and creates every control in order as a
// child of `parent`, with its font (ui->fonts), style, caption, check state,
// text limit, knob range, zero position and position; subclasses the beep
// button; gives the combo boxes the skin's theme. The knob class must be
// registered. Returns false when not a single control could be created.
bool CreateControls(UiState *ui, HWND parent, HINSTANCE instance, const InventoryInput &in);

// Window of an identifier / of an item index; null when absent.
HWND ControlWindow(const UiState *ui, int id);
HWND ItemWindow(const UiState *ui, int item);

bool IsControlChecked(const UiState *ui, int id);
void SetControlChecked(UiState *ui, int id, bool on);
std::string GetControlText(const UiState *ui, int id);
void SetControlText(UiState *ui, int id, const std::string &text);
void SetItemText(UiState *ui, int item, const std::string &text);

// The status line (it has no identifier).
void SetStatusLine(UiState *ui, const std::string &text);
// The value text under row r's knob; the monitor volume text.
void SetParamValueText(UiState *ui, int row, const std::string &text);
void SetMonitorVolumeText(UiState *ui, const std::string &text);

// Every parameter control from the record: check boxes, knob positions and
// value texts, the bypass box, the effect buttons; the EQ graph repaints.
void RefreshParamControlsFrom(UiState *ui, const VoiceParams &p);
// Checks effect button `selected`, unchecks the 33 others.
void SetEffectButtons(UiState *ui, int selected);
// A personal slot's name box and the enabled state of its "Charger".
void SetSlotUi(UiState *ui, int slot, const std::string &name, bool loadEnabled);
// Text of a slot's name box.
std::string GetSlotName(const UiState *ui, int slot);

// Pad captions of the loaded pack (pads beyond its count keep their text).
void RefreshPadLabels(UiState *ui, const SoundBoard *sounds);
// Page button of `page` checked, the five others not.
void SetPageButtons(UiState *ui, int page);
// Skin button of `skin` checked, the eight others not.
void SetSkinButtons(UiState *ui, int skin);

// Device combo boxes: the engine's lists as display texts.
void FillDeviceCombos(UiState *ui, const Engine *e);
int GetDeviceSelection(const UiState *ui, DeviceListId list);
void SetDeviceSelection(UiState *ui, DeviceListId list, int index);
// "Explorer" on light skins, "DarkMode_CFD" on dark ones, then a
// theme-changed message to each combo box.
void ApplyComboThemes(UiState *ui, bool lightSkin);

// Row whose knob, check box or label is `window`, or -1 (value texts and
// other windows match nothing).
int ParamRowOfWindow(const UiState *ui, HWND window);

// Hooks that only touch controls; each sets the user pointer to `ui`. The
// window's owner adds the others (tray tip, window-level actions) with the
// same user pointer and finds its own record in ui->owner.
void FillAppHooks(UiState *ui, AppHooks *hooks);        // every AppHooks member
void FillEngineUi(UiState *ui, EngineUi *engineUi);     // all but setTrayTip
// isChecked, setChecked, getText, setText, setValueText,
// setMonitorVolumeText, refreshPadLabels and relayout (the main window's
// client size; a page change repaints only the header and right area).
void FillShellControlHooks(UiState *ui, ShellHooks *h);
