// Creation of the main window's controls from the portable inventory, and
// the operations that drive them. Captions are UTF-8 until the Win32 call.
#include "ui/controls_win.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "base/fileio.h"
#include "soundboard/sound_packs.h"
#include "ui/draw_win.h"
#include "ui/knob.h"
#include "ui/knob_win.h"
#include "ui/layout_win.h"
#include "ui/skins.h"

namespace {

// Turns an entry into Win32 styles: WS_CHILD plus the tab stop and group bits, then kind-specific
// bits. For statics only one alignment applies, chosen in the order owner draw, centre, right,
// left-no-wrap. kCtlHidden and kCtlBeepFilter map to no style here; CreateControls handles them.
DWORD StyleOf(const ControlSpec &c) {
    DWORD s = WS_CHILD;
    const uint32_t f = c.flags;
    if (f & kCtlTabStop) s |= WS_TABSTOP;
    if (f & kCtlGroup) s |= WS_GROUP;
    switch (c.kind) {
    case ControlKind::Static:
    case ControlKind::Title:
        if (f & kCtlOwnerDraw) s |= SS_OWNERDRAW;
        else if (f & kCtlCentre) s |= SS_CENTER;
        else if (f & kCtlRight) s |= SS_RIGHT;
        else if (f & kCtlLeftNoWrap) s |= SS_LEFTNOWORDWRAP;
        if (f & kCtlNotify) s |= SS_NOTIFY;
        if (f & kCtlNoPrefix) s |= SS_NOPREFIX;
        if (f & kCtlEndEllipsis) s |= SS_ENDELLIPSIS;
        break;
    case ControlKind::PushButton: s |= BS_PUSHBUTTON; break;
    case ControlKind::CheckBox: s |= BS_AUTOCHECKBOX; break;
    case ControlKind::PushRadio: s |= BS_AUTORADIOBUTTON | BS_PUSHLIKE; break;
    case ControlKind::ComboList: s |= CBS_DROPDOWNLIST; break;
    case ControlKind::Edit: break;
    // The knob class reads style bit 0 as knob form; Bar leaves it clear to get the bar form.
    case ControlKind::Knob: s |= kKnobStyleKnobForm; break;
    case ControlKind::Bar: break;
    }
    // These three bits are added whatever the kind; the inventory only sets them on pad buttons,
    // the slot name boxes and the device lists.
    if (f & kCtlMultiLine) s |= BS_MULTILINE;
    if (f & kCtlAutoHScroll) s |= ES_AUTOHSCROLL;
    if (f & kCtlVScroll) s |= WS_VSCROLL;
    return s;
}

const wchar_t *ClassOf(ControlKind k) {
    switch (k) {
    case ControlKind::Static:
    case ControlKind::Title: return L"STATIC";
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::PushRadio: return L"BUTTON";
    case ControlKind::ComboList: return L"COMBOBOX";
    case ControlKind::Edit: return L"EDIT";
    case ControlKind::Knob:
    case ControlKind::Bar: return kKnobClassName;
    }
    // Reached only for a value outside the enumeration; such an entry becomes a plain static.
    return L"STATIC";
}

// The beep sounds exactly while the button is held: press raises the flag,
// release, focus loss and capture loss lower it; the button still sees
// every message. A quick second press arrives as a double-click and holds
// the button just the same.
LRESULT CALLBACK BeepFilter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    // The subclass reference data is the UiState pointer given in CreateControls. With no beepHeld
    // flag the filter only forwards messages.
    std::atomic<int32_t> *flag = ((const UiState *)ref)->beepHeld;
    if (flag) {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
            flag->exchange(1);
        else if (msg == WM_LBUTTONUP || msg == WM_KILLFOCUS || msg == WM_CAPTURECHANGED)
            flag->exchange(0);
    }
    // Removes this subclass (id 1) as the button is destroyed, then still forwards the message.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, BeepFilter, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

std::string WindowText(HWND w) {
    if (!w) return std::string();
    // The reported length excludes the terminator, so the buffer holds n + 1 characters; it is
    // then cut to the count actually copied, or to empty when nothing was copied.
    int n = GetWindowTextLengthW(w);
    if (n <= 0) return std::string();
    std::wstring buf((size_t)n + 1, L'\0');
    int got = GetWindowTextW(w, &buf[0], n + 1);
    buf.resize(got > 0 ? (size_t)got : 0);
    return WideToUtf8(buf);
}

void SetWindowTextUtf8(HWND w, const std::string &text) {
    if (w) SetWindowTextW(w, Utf8ToWide(text).c_str());
}

// A null window is ignored, so callers may pass the result of a failed lookup.
void SetCheck(HWND w, bool on) {
    if (w) SendMessageW(w, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

bool CreateControls(UiState *ui, HWND parent, HINSTANCE instance, const InventoryInput &in) {
    // The inventory is stored in ui before any window exists, so ControlWindow lookups work during
    // creation, e.g. in ApplyComboThemes.
    ui->mainWindow = parent;
    ui->inventory = BuildInventory(in);
    const Inventory &inv = ui->inventory;
    // One slot per entry, all null first; a failed creation leaves null at its index, so item
    // indices and window slots stay aligned.
    ui->items.assign(inv.items.size(), nullptr);
    for (int r = 0; r < kParamCount; r++) ui->paramControl[r] = ui->paramLabel[r] = ui->paramValue[r] = nullptr;

    int created = 0;
    for (size_t i = 0; i < inv.items.size(); i++) {
        const ControlSpec &c = inv.items[i];
        DWORD style = StyleOf(c);
        // Only what the first page shows starts visible; the layout owns
        // visibility from then on.
        if (!(c.flags & kCtlHidden) && (c.page < 0 || c.page == in.currentTab)) style |= WS_VISIBLE;
        // Every control starts as a 10 by 10 window at the origin, with its identifier passed as
        // the child id; identifier-less entries all get id 0.
        HWND w = CreateWindowExW(0, ClassOf(c.kind), Utf8ToWide(c.caption).c_str(), style, 0, 0, 10, 10, parent,
                                 (HMENU)(INT_PTR)c.id, instance, nullptr);
        ui->items[i] = w;
        if (!w) continue;
        created++;

        HFONT font = ui->fonts[(int)c.font];
        if (font) SendMessageW(w, WM_SETFONT, (WPARAM)font, FALSE);
        if (c.textLimit > 0) SendMessageW(w, EM_SETLIMITTEXT, (WPARAM)c.textLimit, 0);
        if (c.checked >= 0) SetCheck(w, c.checked != 0);
        if (!c.enabled) EnableWindow(w, FALSE);
        if (c.kind == ControlKind::Knob || c.kind == ControlKind::Bar) {
            // The range is sent before the position so the position is checked against the entry's
            // own range; MAKELPARAM packs min and max into 16 bits each.
            SendMessageW(w, kKnobMsgSetRange, TRUE, MAKELPARAM(c.rangeMin, c.rangeMax));
            if (c.zeroPos >= 0) SendMessageW(w, kKnobMsgSetZeroPos, 0, c.zeroPos);
            SendMessageW(w, kKnobMsgSetPos, TRUE, c.position);
        }
        // Installs BeepFilter as subclass id 1, the id it removes itself with.
        if (c.flags & kCtlBeepFilter) SetWindowSubclass(w, BeepFilter, 1, (DWORD_PTR)ui);

        // Fills the per-row window arrays from each entry's row and role, mirroring the index
        // arrays of the inventory.
        if (c.row >= 0 && c.row < kParamCount) {
            if (c.role == ParamRole::Control) ui->paramControl[c.row] = w;
            else if (c.role == ParamRole::Label) ui->paramLabel[c.row] = w;
            else if (c.role == ParamRole::Value) ui->paramValue[c.row] = w;
        }
    }
    // Runs after the loop because it finds the three device lists by identifier.
    ApplyComboThemes(ui, SkinAt(in.currentSkin).isLight != 0);
    // Succeeds when at least one control was created.
    return created > 0;
}

// Out-of-range indices, including -1 for absent items, give a null window.
HWND ItemWindow(const UiState *ui, int item) {
    return item >= 0 && item < (int)ui->items.size() ? ui->items[item] : nullptr;
}

HWND ControlWindow(const UiState *ui, int id) { return ItemWindow(ui, ItemOfId(ui->inventory, id)); }

// A missing control reads as unchecked.
bool IsControlChecked(const UiState *ui, int id) {
    HWND w = ControlWindow(ui, id);
    return w && SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetControlChecked(UiState *ui, int id, bool on) { SetCheck(ControlWindow(ui, id), on); }

std::string GetControlText(const UiState *ui, int id) { return WindowText(ControlWindow(ui, id)); }

void SetControlText(UiState *ui, int id, const std::string &text) { SetWindowTextUtf8(ControlWindow(ui, id), text); }

void SetItemText(UiState *ui, int item, const std::string &text) { SetWindowTextUtf8(ItemWindow(ui, item), text); }

void SetStatusLine(UiState *ui, const std::string &text) { SetItemText(ui, ui->inventory.statusLine, text); }

void SetParamValueText(UiState *ui, int row, const std::string &text) {
    // Rows with a switch or without controls have no value window; the null is ignored by
    // SetWindowTextUtf8.
    if (row >= 0 && row < kParamCount) SetWindowTextUtf8(ui->paramValue[row], text);
}

void SetMonitorVolumeText(UiState *ui, const std::string &text) { SetItemText(ui, ui->inventory.monVolText, text); }

// Pushes a full parameter set into the widgets: rows without a window are skipped, switches only
// change their check, knobs get their position and a freshly formatted value text. The bypass box
// and effect radios follow the same parameters.
void RefreshParamControlsFrom(UiState *ui, const VoiceParams &p) {
    for (int r = 0; r < kParamCount; r++) {
        HWND c = ui->paramControl[r];
        if (!c) continue;
        double v = ParamValue(p, r);
        if (kParamTable[r].kind == ParamKind::Switch) {
            SetCheck(c, IsOn(v));
            continue;
        }
        SendMessageW(c, kKnobMsgSetPos, TRUE, ParamPosition(r, v));
        SetWindowTextUtf8(ui->paramValue[r], FormatParamValue(r, v));
    }
    SetControlChecked(ui, IDC_BYPASS, p.bypass != 0);
    SetEffectButtons(ui, EffectIndex(p.fx_type));
    // The rows without controls are not covered by the loop; the EQ graph area is invalidated
    // without erasing so the parent repaints it from the new values.
    const UiRect &g = ui->layout.eqGraphRect;
    if (ui->mainWindow && !g.empty()) {
        const RECT rc = ToRECT(g);
        InvalidateRect(ui->mainWindow, &rc, FALSE);
    }
}

void SetEffectButtons(UiState *ui, int selected) {
    // Exactly one effect radio ends checked; a selected index outside 0..kEffectCount-1, such as
    // -1, unchecks them all.
    for (int e = 0; e < kEffectCount; e++) SetControlChecked(ui, IDC_FX_BASE + e, e == selected);
}

void SetSlotUi(UiState *ui, int slot, const std::string &name, bool loadEnabled) {
    // Slot numbers outside 0..2 are ignored.
    if (slot < 0 || slot >= kSlotCount) return;
    SetControlText(ui, IDC_SLOT_NAME_BASE + slot, name);
    if (HWND w = ControlWindow(ui, IDC_SLOT_LOAD_BASE + slot)) EnableWindow(w, loadEnabled ? TRUE : FALSE);
}

std::string GetSlotName(const UiState *ui, int slot) {
    if (slot < 0 || slot >= kSlotCount) return std::string();
    return GetControlText(ui, IDC_SLOT_NAME_BASE + slot);
}

void RefreshPadLabels(UiState *ui, const SoundBoard *sounds) {
    if (!sounds) return;
    // Only pads below the board's padCount get a new caption; later pads keep whatever text they
    // had.
    for (int i = 0; i < kMaxPads && i < sounds->padCount; i++)
        SetControlText(ui, IDC_PAD_BASE + i, PadButtonText(sounds, i));
}

void SetPageButtons(UiState *ui, int page) {
    for (int p = 0; p < kPageCount; p++) SetControlChecked(ui, IDC_TAB_BASE + p, p == page);
}

void SetSkinButtons(UiState *ui, int skin) {
    for (int s = 0; s < kSkinButtons; s++) SetControlChecked(ui, IDC_SKIN_BASE + s, s == skin);
}

void SetComboItems(UiState *ui, int id, const std::vector<std::string> &texts) {
    HWND w = ControlWindow(ui, id);
    if (!w) return;
    // The lists are created without sorting, so after the reset each string lands at its index in
    // texts and selection indices match the vector.
    SendMessageW(w, CB_RESETCONTENT, 0, 0);
    for (const std::string &t : texts) SendMessageW(w, CB_ADDSTRING, 0, (LPARAM)Utf8ToWide(t).c_str());
}

int GetComboSelection(const UiState *ui, int id) {
    HWND w = ControlWindow(ui, id);
    if (!w) return -1;
    LRESULT r = SendMessageW(w, CB_GETCURSEL, 0, 0);
    // CB_ERR, returned when nothing is selected, is reported as -1.
    return r == CB_ERR ? -1 : (int)r;
}

void SetComboSelection(UiState *ui, int id, int index) {
    // An index of -1 clears the selection.
    if (HWND w = ControlWindow(ui, id)) SendMessageW(w, CB_SETCURSEL, (WPARAM)index, 0);
}

std::string GetComboSelectionText(const UiState *ui, int id) {
    HWND w = ControlWindow(ui, id);
    // Needs both a window and a real selection; otherwise the result is empty.
    const int sel = GetComboSelection(ui, id);
    if (!w || sel < 0) return std::string();
    // The length excludes the terminator, hence the n + 1 buffer, cut afterwards to the copied
    // count.
    LRESULT n = SendMessageW(w, CB_GETLBTEXTLEN, (WPARAM)sel, 0);
    if (n == CB_ERR || n <= 0) return std::string();
    std::wstring buf((size_t)n + 1, L'\0');
    LRESULT got = SendMessageW(w, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)&buf[0]);
    buf.resize(got == CB_ERR ? 0 : (size_t)got);
    return WideToUtf8(buf);
}

void ApplyComboThemes(UiState *ui, bool lightSkin) {
    const int ids[3] = {IDC_DEV_IN, IDC_DEV_OUT, IDC_MON_DEV};
    for (int id : ids) {
        HWND w = ControlWindow(ui, id);
        if (!w) continue;
        // Light skins get the Explorer theme and dark ones the dark common-dialog theme;
        // WM_THEMECHANGED makes each list pick it up at once.
        SetWindowTheme(w, lightSkin ? L"Explorer" : L"DarkMode_CFD", nullptr);
        SendMessageW(w, WM_THEMECHANGED, 0, 0);
    }
}

int ParamRowOfWindow(const UiState *ui, HWND window) {
    if (!window) return -1;
    // Matches a row's knob or check box and its label, but not its value text.
    for (int r = 0; r < kParamCount; r++)
        if (ui->paramControl[r] == window || ui->paramLabel[r] == window) return r;
    return -1;
}
