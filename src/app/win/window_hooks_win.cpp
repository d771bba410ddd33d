/*
 * Connects the application's and the shell's hooks to the main window's controls, and fills the
 * three device combo boxes. Each hook is a lambda without captures that gets a void pointer, set
 * here to the UiState and cast back by Ui. The input list reads capture devices, while the output
 * and monitor lists both read playback devices.
 */
#include "app/win/window_hooks_win.h"

#include <string>
#include <vector>

#include "ui/controls_win.h"
#include "ui/layout_win.h"

const char *const kAbsentDeviceSuffix = "  (absent)";

namespace {

UiState *Ui(void *user) { return (UiState *)user; }

}  // namespace

// Any other value falls through the switch to 0.
int DeviceComboId(DeviceListId list) {
    switch (list) {
    case DeviceListId::Input: return IDC_DEV_IN;
    case DeviceListId::Output: return IDC_DEV_OUT;
    case DeviceListId::Monitor: return IDC_MON_DEV;
    }
    return 0;
}

void FillDeviceCombos(UiState *ui, const Engine *e) {
    const DeviceListId lists[3] = {DeviceListId::Input, DeviceListId::Output, DeviceListId::Monitor};
    for (DeviceListId list : lists) {
        std::vector<std::string> texts;
        // A null engine gives three empty boxes; with 2 capture and 3 playback devices the boxes
        // get 2, 3 and 3 entries.
        const uint32_t n = !e ? 0 : list == DeviceListId::Input ? e->captureCount : e->playbackCount;
        for (uint32_t i = 0; i < n; i++) texts.push_back(DeviceDisplayText(e, list, (int)i));
        SetComboItems(ui, DeviceComboId(list), texts);
    }
}

// Unlike FillDeviceCombos this reads e without a null check, so the engine must exist.
void RefillDeviceCombos(UiState *ui, const Engine *e) {
    const DeviceListId lists[3] = {DeviceListId::Input, DeviceListId::Output, DeviceListId::Monitor};
    for (DeviceListId list : lists) {
        std::vector<std::string> texts = DeviceTexts(e, list);
        int selected = e->choice.selected[(int)list];
        // A chosen device that left stays shown, and chosen, on a line of
        // its own after the present ones.
        if (ChosenDeviceAbsent(e, list)) {
            // Taken before the push, the size equals the new last line's index: with 3 present
            // devices the absent one is index 3.
            selected = (int)texts.size();
            texts.push_back(e->choice.names[(int)list] + kAbsentDeviceSuffix);
        }
        SetComboItems(ui, DeviceComboId(list), texts);
        // Items are set first, so the selection index refers to the new list.
        SetComboSelection(ui, DeviceComboId(list), selected);
    }
}

void FillAppHooks(UiState *ui, AppHooks *h) {
    h->user = ui;
    h->selectedDevice = [](void *u, DeviceListId list) { return GetComboSelectionText(Ui(u), DeviceComboId(list)); };
    // -1 when the monitor box has no window, so a caller can tell a missing box from an unchecked
    // one (0).
    h->monitorChecked = [](void *u) { return ControlWindow(Ui(u), IDC_MON_ON) ? (int)IsControlChecked(Ui(u), IDC_MON_ON) : -1; };
    h->showStatus = [](void *u, const std::string &t) { SetStatusLine(Ui(u), t); };
    h->setEffectButtons = [](void *u, int selected) { SetEffectButtons(Ui(u), selected); };
    h->refreshParamControls = [](void *u) {
        // Nothing is refreshed while the interface has no voice source.
        if (const VoiceParams *voice = Ui(u)->source.voice) RefreshParamControlsFrom(Ui(u), *voice);
    };
    h->setSlotUi = [](void *u, int slot, const std::string &name, bool enabled) { SetSlotUi(Ui(u), slot, name, enabled); };
}

void FillShellControlHooks(UiState *ui, ShellHooks *h) {
    h->user = ui;
    h->isChecked = [](void *u, int id) { return (int)IsControlChecked(Ui(u), id); };
    h->setChecked = [](void *u, int id, bool on) { SetControlChecked(Ui(u), id, on); };
    h->getText = [](void *u, int id) { return GetControlText(Ui(u), id); };
    h->setText = [](void *u, int id, const std::string &t) { SetControlText(Ui(u), id, t); };
    h->getSelection = [](void *u, int id) { return GetComboSelection(Ui(u), id); };
    h->setSelection = [](void *u, int id, int index) { SetComboSelection(Ui(u), id, index); };
    h->setValueText = [](void *u, int row, const std::string &t) { SetParamValueText(Ui(u), row, t); };
    h->setMonitorVolumeText = [](void *u, const std::string &t) { SetMonitorVolumeText(Ui(u), t); };
    h->refreshPadLabels = [](void *u) { RefreshPadLabels(Ui(u), Ui(u)->source.sounds); };
    // A page change raises tabSwitchRedraw before the layout; a plain resize leaves the flag as it
    // was.
    h->relayout = [](void *u, bool pageChange) {
        UiState *s = Ui(u);
        if (pageChange) s->tabSwitchRedraw = true;
        LayoutWindowClient(s);
    };
}
