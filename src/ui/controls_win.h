// The main window's child controls: creation from the portable inventory
// and the small operations the shell drives them with. Every operation skips a control that does
// not exist (a failed creation leaves a null handle).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "params/params.h"
#include "ui/ui_state_win.h"

// Builds ui->inventory from `in` and creates every control in order as a
// child of `parent`, with its font (ui->fonts), style, caption, check state,
// text limit, knob range, zero position and position; subclasses the beep
// button; gives the combo boxes the skin's theme. The knob class must be
// registered. Returns false when not a single control could be created.
[[nodiscard]] bool CreateControls(UiState *ui, HWND parent, HINSTANCE instance, const InventoryInput &in);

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

// Combo box `id`: its entries replaced by `texts`; the selected index (-1:
// none or no such box); selecting an index; the selected entry's text
// (empty when nothing is selected).
void SetComboItems(UiState *ui, int id, const std::vector<std::string> &texts);
int GetComboSelection(const UiState *ui, int id);
void SetComboSelection(UiState *ui, int id, int index);
std::string GetComboSelectionText(const UiState *ui, int id);
// "Explorer" on light skins, "DarkMode_CFD" on dark ones, then a
// theme-changed message to each combo box.
void ApplyComboThemes(UiState *ui, bool lightSkin);

// Row whose knob, check box or label is `window`, or -1 (value texts and
// other windows match nothing).
int ParamRowOfWindow(const UiState *ui, HWND window);
