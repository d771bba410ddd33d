// The main window's controls under Wine: creation from the inventory, the
// beep button's filter and one layout pass applied to the child windows.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "base/fileio.h"
#include "ui/controls_win.h"
#include "ui/knob.h"
#include "ui/knob_win.h"
#include "ui/layout_win.h"

namespace {

// All fixture state is static and shared, so each test sees the window and controls as the earlier
// tests left them.
class ControlsWindow : public ::testing::Test {
protected:
    // One hidden main window for the suite: creating and destroying
    // top-level windows is slow under Wine without a window manager.
    static void SetUpTestSuite() {
        HINSTANCE inst = GetModuleHandleW(nullptr);
        // The knob class has to be registered before CreateControls, because knob and bar items
        // are checked below to have the class OVKnob.
        ASSERT_TRUE(RegisterKnobClass(inst));
        WNDCLASSW wc = {};
        // The main window only has to exist as a parent, so default message handling is enough.
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = inst;
        wc.lpszClassName = L"ControlsTestMain";
        RegisterClassW(&wc);
        // The window is created without WS_VISIBLE and is never shown, which the layout test
        // relies on.
        main = CreateWindowExW(0, L"ControlsTestMain", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1240, 780,
                               nullptr, nullptr, inst, nullptr);
        ui = new UiState;
        // The UI reads the page and writes the beep state through these pointers, so the tests can
        // set page and read beep directly.
        ui->source.page = &page;
        ui->beepHeld = &beep;
        InventoryInput in;
        in.currentTab = 0;
        in.slotNames[1] = "Soirée";
        // The result is kept and checked by the first test rather than asserted here.
        created = CreateControls(ui, main, inst, in);
    }
    static void TearDownTestSuite() {
        DestroyWindow(main);
        delete ui;
    }

    static HWND main;
    static UiState *ui;
    static int page;  // the shell's page, as the layout reads it
    // Written by the beep button: 1 while it is held and 0 once it is released.
    static std::atomic<int32_t> beep;
    static bool created;
};
HWND ControlsWindow::main = nullptr;
UiState *ControlsWindow::ui = nullptr;
int ControlsWindow::page = 0;
std::atomic<int32_t> ControlsWindow::beep{0};
bool ControlsWindow::created = false;

// Class name of w, cut to 63 characters.
std::wstring ClassName(HWND w) {
    wchar_t buf[64] = {};
    GetClassNameW(w, buf, 64);
    return buf;
}

TEST_F(ControlsWindow, EveryItemBecomesItsWindow) {
    ASSERT_TRUE(created);
    const Inventory &inv = ui->inventory;
    ASSERT_EQ(ui->items.size(), inv.items.size());
    for (size_t i = 0; i < inv.items.size(); i++) {
        const ControlSpec &c = inv.items[i];
        HWND w = ui->items[i];
        ASSERT_NE(w, nullptr) << i;
        EXPECT_EQ(GetParent(w), main);
        EXPECT_EQ(GetDlgCtrlID(w), c.id) << i;
        if (c.kind == ControlKind::Knob || c.kind == ControlKind::Bar) {
            EXPECT_EQ(ClassName(w), L"OVKnob");
            EXPECT_EQ(SendMessageW(w, kKnobMsgGetPos, 0, 0), c.position) << i;
            // Knobs and bars share the class and differ by style bit 1, which is set only for a
            // knob.
            EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & 1) != 0, c.kind == ControlKind::Knob);
        } else if (c.kind != ControlKind::ComboList) {
            wchar_t text[512] = {};
            GetWindowTextW(w, text, 512);
            EXPECT_EQ(WideToUtf8(text), c.caption) << i;
        }
        // A negative checked value means the check state is not compared.
        if (c.checked >= 0)
            EXPECT_EQ(SendMessageW(w, BM_GETCHECK, 0, 0), c.checked ? BST_CHECKED : BST_UNCHECKED) << i;
    }
    // UTF-8 captions reach the platform as UTF-16.
    wchar_t buf[32] = {};
    GetWindowTextW(ItemWindow(ui, inv.devicesTitle), buf, 32);
    EXPECT_STREQ(buf, L"P\u00C9RIPH\u00C9RIQUES");
    EXPECT_EQ(GetSlotName(ui, 1), "Soirée");
    EXPECT_EQ(SendMessageW(ControlWindow(ui, IDC_SLOT_NAME_BASE + 1), EM_GETLIMITTEXT, 0, 0), 40);
    EXPECT_FALSE(IsWindowEnabled(ControlWindow(ui, IDC_SLOT_LOAD_BASE)));
    // Per-row arrays: a knob row has all three, a switch row only its box.
    int knobRow = FindParamRow("out_db"), switchRow = FindParamRow("agc_on");
    ASSERT_GE(knobRow, 0);
    ASSERT_GE(switchRow, 0);
    EXPECT_EQ(ui->paramControl[knobRow], ControlWindow(ui, IDC_PARAM_BASE + knobRow));
    EXPECT_NE(ui->paramLabel[knobRow], nullptr);
    EXPECT_NE(ui->paramValue[knobRow], nullptr);
    EXPECT_EQ(ParamRowOfWindow(ui, ui->paramLabel[knobRow]), knobRow);
    // A knob row's label maps back to its row, but its value text does not.
    EXPECT_EQ(ParamRowOfWindow(ui, ui->paramValue[knobRow]), -1);
    EXPECT_NE(ui->paramControl[switchRow], nullptr);
    EXPECT_EQ(ui->paramLabel[switchRow], nullptr);
    // Row 28 lies in the range 28 to 43, which has no controls.
    EXPECT_EQ(ui->paramControl[28], nullptr);
}

TEST_F(ControlsWindow, BeepIsHeldWhileTheButtonIs) {
    HWND b = ControlWindow(ui, IDC_BEEP);
    ASSERT_NE(b, nullptr);
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(beep.load(), 1);
    SendMessageW(b, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(beep.load(), 0);
    // A double click presses the button again, and losing focus releases the beep just as a button
    // release does.
    SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_EQ(beep.load(), 1);
    SendMessageW(b, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(beep.load(), 0);
}

TEST_F(ControlsWindow, LayoutPassMovesAndShowsWhatTheLayoutSays) {
    // Sets the page through the shared int that the layout reads; it is reset to 0 at the end so
    // later tests start on the first page.
    page = 3;
    ui->tabSwitchRedraw = true;
    LayoutWindow(ui, 1240, 780);
    // The layout pass clears the redraw request.
    EXPECT_FALSE(ui->tabSwitchRedraw);
    // A window not shown yet stays hidden through the pass.
    EXPECT_FALSE(GetWindowLongW(main, GWL_STYLE) & WS_VISIBLE);
    ASSERT_EQ(ui->layout.items.size(), ui->items.size());
    int checked = 0;
    for (size_t i = 0; i < ui->items.size(); i++) {
        const ItemPlacement &p = ui->layout.items[i];
        HWND w = ui->items[i];
        EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0, p.visible) << i;
        if (!p.positioned) continue;
        checked++;
        RECT rc;
        GetWindowRect(w, &rc);
        // Converts screen coordinates to the main window's client coordinates so they can be
        // compared with the layout's rectangles.
        MapWindowPoints(nullptr, main, (POINT *)&rc, 2);
        if (ui->inventory.items[i].kind == ControlKind::ComboList) {
            // A closed combo box keeps its own height; the list takes the rest.
            EXPECT_EQ(rc.left, p.rect.left) << i;
            EXPECT_EQ(rc.top, p.rect.top) << i;
            continue;
        }
        EXPECT_EQ(rc.left, p.rect.left) << i;
        EXPECT_EQ(rc.top, p.rect.top) << i;
        EXPECT_EQ(rc.right, p.rect.right) << i;
        EXPECT_EQ(rc.bottom, p.rect.bottom) << i;
    }
    // Makes sure the pass positioned enough controls for the comparisons above to mean something.
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(IsControlChecked(ui, IDC_TAB_BASE + 3));
    EXPECT_FALSE(IsControlChecked(ui, IDC_TAB_BASE + 0));
    page = 0;
}

}  // namespace

#endif
