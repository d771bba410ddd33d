// The program beside other programs: the global shortcuts seen by a window
// of this test process that holds the keyboard, the notification-area icon
// and its menu, and the autostart entry in the registry.
//
// Key events come two ways: from the X display as a keyboard makes them
// (xdotool, run as a Unix program; Wine hands them to the low-level hooks
// as real keys) and from SendInput (flagged as injected).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/tray_menu.h"
#include "gui_fixture_win.h"
#include "params/params.h"
#include "params/slots.h"
#include "ui/control_ids.h"

namespace {

const UINT kTrayMessage = WM_APP + 1;  // the main window's tray callback

// --- a window of this process that holds the keyboard and notes every key
// that reaches it ----------------------------------------------------------

struct SeenKey {
    UINT vk;
    bool down;
};
std::vector<SeenKey> seenKeys;

LRESULT CALLBACK SinkProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: seenKeys.push_back({(UINT)wp, true}); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: seenKeys.push_back({(UINT)wp, false}); return 0;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0;  // Alt alone must not start a menu loop
        break;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

// Runs this thread's messages for a while: the X events of the sink window
// are read (and handed to the hooks) only while its thread pumps.
void Pump(int ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        if (GetTickCount64() >= end) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool Seen(UINT vk, bool down) {
    for (const SeenKey &k : seenKeys)
        if (k.vk == vk && k.down == down) return true;
    return false;
}

// Runs xdotool on the test display. Wine starts a Unix program without a
// process handle, so its end is a file it writes. Returns its exit status,
// -1 when it never ended.
int Xdo(const std::string &args) {
    static int serial = 0;
    char done[128];
    std::snprintf(done, sizeof done, "/tmp/orvalen-xdo-%lu-%d", GetCurrentProcessId(), ++serial);
    std::string doneWin = std::string("Z:") + done;
    for (char &c : doneWin)
        if (c == '/') c = '\\';
    DeleteFileA(doneWin.c_str());
    std::wstring cmd = Widen("Z:\\bin\\sh -c \"xdotool " + args + "; echo $? > " + done + "\"");
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    for (int t = 0; t < 15000; t += 20) {
        bool exists = false;
        std::string status = ReadFileBytes(Widen(doneWin), &exists);
        if (exists && !status.empty()) {
            DeleteFileA(doneWin.c_str());
            return std::atoi(status.c_str());
        }
        Pump(20);
    }
    return -1;
}

// A key sequence for xdotool: each step pressed or released with a pause
// after it, longer than Wine's 50 ms cache of the asynchronous key state.
std::string Steps(std::initializer_list<const char *> steps) {
    std::string s;
    for (const char *st : steps) s += std::string(st) + " sleep 0.1 ";
    return s;
}

void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    for (const auto &k : keys) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.first;
        in.ki.dwFlags = k.second ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &in, sizeof in);
        Pump(80);
    }
}

// The platform's answer to a notification icon, asked by this process with
// a window of its own: what the program gets on the same display.
bool PlatformTrayAnswers(HWND owner) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner;
    nid.uID = 7;
    nid.uFlags = NIF_TIP;
    lstrcpynW(nid.szTip, L"probe", 128);
    const bool added = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
    if (added) Shell_NotifyIconW(NIM_DELETE, &nid);
    return added;
}

class ShellGuiTest : public ProgramTest {
protected:
    HWND sink = nullptr;

    void TearDown() override {
        ProgramTest::TearDown();
        if (sink) DestroyWindow(sink);
    }
    bool Checked(int id) { return IsChecked(Ctl(id)); }

    // The program's window to the top left, the sink window in the opposite
    // corner with the pointer and the keyboard.
    void MakeSink() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvalenTestKeySink";
        RegisterClassW(&wc);
        SetWindowPos(app.wnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The bottom right corner of the screen, above everything.
        const int x = GetSystemMetrics(SM_CXSCREEN) - 220, y = GetSystemMetrics(SM_CYSCREEN) - 120;
        sink = CreateWindowExW(WS_EX_TOPMOST, L"OrvalenTestKeySink", L"sink", WS_POPUP | WS_VISIBLE, x, y, 200, 100,
                               nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(sink, nullptr);
        ASSERT_EQ(Xdo("mousemove " + std::to_string(x + 100) + " " + std::to_string(y + 50)), 0)
            << "xdotool did not run (package xdotool)";
        SetForegroundWindow(sink);
        SetFocus(sink);
        Pump(300);
    }
    // Plays the keys, then lets both programs handle what they got.
    void Play(const std::string &steps) {
        seenKeys.clear();
        ASSERT_EQ(Xdo(steps), 0);
        Pump(200);
        Sync(app.wnd);
        Pump(100);
    }
};

// ---------------------------------------------------------------------------
// Global shortcuts with keys from the X display.

class GuiShortcuts : public ShellGuiTest {};

TEST_F(GuiShortcuts, KeyboardCombinationsActOrPassAsTheyShould) {
    // The second personal slot holds a voice with effect 7.
    VoiceParams slotVoice = DefaultVoiceParams();
    slotVoice.fx_type = 7;
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[opt]\r\nhotkeys=1\r\n"));
    ASSERT_TRUE(WriteSlot(Narrow(box.settingsPath), 1, slotVoice, "Voix test"));
    ASSERT_NE(Start(), nullptr);
    MakeSink();
    ASSERT_TRUE(Checked(IDC_FX_BASE + 0));

    struct Case {
        const char *what;
        std::string keys;
        UINT vk;              // the key whose press and release are looked at
        bool pressPasses;     // the sink sees the press
        bool releasePasses;   // the sink sees the release
        bool muted, bypass;   // the program's state afterwards
        int effect;
    } cases[] = {
        {"Ctrl+Alt+M mutes; only the press is taken",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown m", "keyup m", "keyup Alt_L", "keyup Control_L"}), 'M',
         false, true, true, false, 0},
        {"Shift is not looked at: Ctrl+Alt+Shift+M unmutes",
         Steps({"keydown Shift_L", "keydown Control_L", "keydown Alt_L", "keydown m", "keyup m", "keyup Alt_L",
                "keyup Control_L", "keyup Shift_L"}),
         'M', false, true, false, false, 0},
        {"AltGr (Ctrl + right Alt) + M does nothing and reaches the focused window",
         Steps({"keydown Control_L", "keydown Alt_R", "keydown m", "keyup m", "keyup Alt_R", "keyup Control_L"}), 'M',
         true, true, false, false, 0},
        {"Alt + M without Ctrl does nothing",
         Steps({"keydown Alt_L", "keydown m", "keyup m", "keyup Alt_L"}), 'M', true, true, false, false, 0},
        {"Ctrl+Alt+B switches the bypass on",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown b", "keyup b", "keyup Alt_L", "keyup Control_L"}), 'B',
         false, true, false, true, 0},
        {"Ctrl+Alt+E selects the next effect",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown e", "keyup e", "keyup Alt_L", "keyup Control_L"}), 'E',
         false, true, false, true, 1},
        {"a keypad digit is not a main-row digit",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown KP_0", "keyup KP_0", "keyup Alt_L", "keyup Control_L"}),
         0, true, true, false, true, 1},
        {"Ctrl+Alt+0 removes the effect",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown 0", "keyup 0", "keyup Alt_L", "keyup Control_L"}), '0',
         false, true, false, true, 0},
        {"Ctrl+Alt+R wraps to the last effect",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown r", "keyup r", "keyup Alt_L", "keyup Control_L"}), 'R',
         false, true, false, true, 33},
        {"Ctrl+Alt+F12 beyond the pack's nine sounds is still swallowed",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown F12", "keyup F12", "keyup Alt_L", "keyup Control_L"}),
         VK_F12, false, true, false, true, 33},
        {"Ctrl+Alt+Space sounds the beep: press and release are both taken",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown space", "keyup space", "keyup Alt_L",
                "keyup Control_L"}),
         VK_SPACE, false, false, false, true, 33},
        {"the beep outlives Ctrl and Alt until Space is released",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown space", "keyup Alt_L", "keyup Control_L",
                "keyup space"}),
         VK_SPACE, false, false, false, true, 33},
        {"Space alone afterwards is the focused window's: the beep was released",
         Steps({"keydown space", "keyup space"}), VK_SPACE, true, true, false, true, 33},
        {"Ctrl+Alt+2 loads the second personal slot (the bypass stays)",
         Steps({"keydown Control_L", "keydown Alt_L", "keydown 2", "keyup 2", "keyup Alt_L", "keyup Control_L"}), '2',
         false, true, false, true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Play(c.keys);
        if (c.vk) {
            EXPECT_EQ(Seen(c.vk, true), c.pressPasses) << "press";
            EXPECT_EQ(Seen(c.vk, false), c.releasePasses) << "release";
        } else {
            // The keypad key's code depends on Num Lock; whatever it is, it
            // reached the window: more presses than the two modifiers.
            int presses = 0;
            for (const SeenKey &k : seenKeys) presses += k.down && k.vk != VK_CONTROL && k.vk != VK_MENU &&
                                                         k.vk != VK_LCONTROL && k.vk != VK_LMENU;
            EXPECT_GE(presses, 1) << "the keypad key did not reach the focused window";
        }
        EXPECT_TRUE(Seen(VK_CONTROL, true) || Seen(VK_MENU, true) || Seen(VK_SPACE, true))
            << "the modifiers never reached the focused window: is it focused?";
        EXPECT_TRUE(WaitFor([&] { return Checked(IDC_MUTE) == c.muted; }, 2000)) << "mute";
        EXPECT_EQ(Checked(IDC_BYPASS), c.bypass) << "bypass";
        EXPECT_TRUE(Checked(IDC_FX_BASE + c.effect)) << "effect " << c.effect;
    }
    EXPECT_EQ(Close(), 0u);
}

// Software-injected keys (remote tools, macro programs) never trigger the
// posted shortcuts, but Space still drives the beep.
TEST_F(GuiShortcuts, InjectedKeysOnlyDriveTheBeep) {
    ASSERT_NE(Start(), nullptr);
    MakeSink();
    seenKeys.clear();
    SendKeys({{VK_CONTROL, true}, {VK_LMENU, true}, {'M', true}, {'M', false}, {'B', true}, {'B', false},
              {VK_LMENU, false}, {VK_CONTROL, false}});
    Sync(app.wnd);
    Pump(200);
    EXPECT_TRUE(Seen('M', true)) << "an injected Ctrl+Alt+M was swallowed";
    EXPECT_TRUE(Seen('B', true));
    EXPECT_FALSE(Checked(IDC_MUTE));
    EXPECT_FALSE(Checked(IDC_BYPASS));

    seenKeys.clear();
    SendKeys({{VK_CONTROL, true}, {VK_LMENU, true}, {VK_SPACE, true}, {VK_SPACE, false}, {VK_LMENU, false},
              {VK_CONTROL, false}, {VK_SPACE, true}, {VK_SPACE, false}});
    Pump(200);
    int spaceDown = 0, spaceUp = 0;
    for (const SeenKey &k : seenKeys)
        if (k.vk == VK_SPACE) (k.down ? spaceDown : spaceUp)++;
    // The first press and release went to the beep; the lone Space after it
    // reached the window.
    EXPECT_EQ(spaceDown, 1);
    EXPECT_EQ(spaceUp, 1);
    EXPECT_TRUE(Seen(VK_CONTROL, true)) << "the injected keys never reached the focused window";
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiShortcuts, OptionOffLetsEveryKeyThroughAndOnAgainTakesThem) {
    ASSERT_NE(Start(), nullptr);
    MakeSink();
    const std::string mute =
        Steps({"keydown Control_L", "keydown Alt_L", "keydown m", "keyup m", "keyup Alt_L", "keyup Control_L"});
    const std::string beep =
        Steps({"keydown Control_L", "keydown Alt_L", "keydown space", "keyup space", "keyup Alt_L", "keyup Control_L"});

    ASSERT_TRUE(Checked(IDC_HOTKEYS));
    ClickButton(Ctl(IDC_HOTKEYS));
    ASSERT_FALSE(Checked(IDC_HOTKEYS));
    std::string v;
    EXPECT_TRUE(IniFileValue(box.settingsPath, "opt", "hotkeys", &v) && v == "0") << "hotkeys=" << v;
    SetForegroundWindow(sink);
    Pump(200);
    Play(mute);
    EXPECT_TRUE(Seen('M', true));
    EXPECT_FALSE(Checked(IDC_MUTE));
    Play(beep);
    EXPECT_TRUE(Seen(VK_SPACE, true));
    EXPECT_TRUE(Seen(VK_SPACE, false));

    ClickButton(Ctl(IDC_HOTKEYS));
    ASSERT_TRUE(Checked(IDC_HOTKEYS));
    SetForegroundWindow(sink);
    Pump(200);
    Play(mute);
    EXPECT_FALSE(Seen('M', true));
    EXPECT_TRUE(WaitFor([&] { return Checked(IDC_MUTE); }, 2000)) << "a hook installed again does not act";
    EXPECT_EQ(Close(), 0u);
}

// ---------------------------------------------------------------------------
// Tray icon and autostart.

class GuiTray : public ShellGuiTest {
protected:
    HWND probe = nullptr;
    void TearDown() override {
        if (probe) DestroyWindow(probe);
        ShellGuiTest::TearDown();
    }
    bool PlatformTray() {
        probe = CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        return probe && PlatformTrayAnswers(probe);
    }
};

// A visible pop-up menu of the program's process, or null.
HWND ProcessMenuWindow(DWORD pid) {
    struct Find {
        DWORD pid;
        HWND found;
    } f = {pid, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            Find *f = reinterpret_cast<Find *>(lp);
            wchar_t cls[32] = L"";
            GetClassNameW(w, cls, 32);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == f->pid && lstrcmpW(cls, L"#32768") == 0 && IsWindowVisible(w)) {
                f->found = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&f);
    return f.found;
}

TEST_F(GuiTray, MinimiseHidesOnlyWhenTheIconExistsAndTheIconBringsItBack) {
    const bool tray = PlatformTray();
    std::printf("[   info   ] the notification area here %s icons\n", tray ? "takes" : "refuses");
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Checked(IDC_TRAYMIN));
    ShowWindow(w, SW_MINIMIZE);
    Sync(w);
    if (tray) {
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(w); }, 2000)) << "minimised with an icon: hidden";
    } else {
        EXPECT_TRUE(IsWindowVisible(w)) << "no icon to come back from: minimised, not hidden";
        EXPECT_TRUE(IsIconic(w));
    }
    // The icon's left click (as the shell reports it) shows and restores it.
    PostMessageW(w, kTrayMessage, 1, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) && !IsIconic(w); }, 3000));

    // Without the option the window minimises as any other.
    ClickButton(Ctl(IDC_TRAYMIN));
    ASSERT_FALSE(Checked(IDC_TRAYMIN));
    ShowWindow(w, SW_MINIMIZE);
    Sync(w);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(IsIconic(w));
    PostMessageW(w, kTrayMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) && !IsIconic(w); }, 3000));
    // Other mouse messages on the icon do nothing.
    ShowWindow(w, SW_MINIMIZE);
    Sync(w);
    PostMessageW(w, kTrayMessage, 1, WM_MOUSEMOVE);
    PostMessageW(w, kTrayMessage, 1, WM_LBUTTONDOWN);
    Sync(w);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(Close(), 0u);
}

// The program's icon (its window, id 1) as the notification area holds it:
// a change of its tip succeeds only while the icon is there.
bool ProgramIconPresent(HWND program) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof nid;
    nid.hWnd = program;
    nid.uID = 1;
    nid.uFlags = NIF_TIP;
    lstrcpynW(nid.szTip, L"Orvalen", 128);
    return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

TEST_F(GuiTray, ARestartedTaskbarGetsTheIconBack) {
    if (!PlatformTray()) GTEST_SKIP() << "the notification area here takes no icon";
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ProgramIconPresent(w); }, 3000));
    // The taskbar dies with every icon in it, then says it is back.
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof nid;
    nid.hWnd = w;
    nid.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
    ASSERT_FALSE(ProgramIconPresent(w));
    SendMessageW(w, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ProgramIconPresent(w); }, 3000)) << "icon not added again";
    // Announced while the icon is still there, it stays one icon that works:
    // minimising still hides the window in it.
    SendMessageW(w, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(ProgramIconPresent(w));
    ShowWindow(w, SW_MINIMIZE);
    Sync(w);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(w); }, 2000));
    PostMessageW(w, kTrayMessage, 1, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) && !IsIconic(w); }, 3000));
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiTray, TheEndOfTheSessionWritesWhatACloseWrites) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    const SIZE size = SetClientSize(w, 1300, 820);
    ASSERT_EQ(size.cx, 1300);
    Sync(w);
    RECT r;
    GetWindowRect(w, &r);
    std::string v;
    EXPECT_FALSE(IniFileValue(box.settingsPath, "win", "w", &v) && v == std::to_string(r.right - r.left));
    // Windows asks, then ends the session: the program may be ended without
    // a close after this, so the placement is written now.
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ASSERT_TRUE(IniFileValue(box.settingsPath, "win", "w", &v));
    EXPECT_EQ(v, std::to_string(r.right - r.left));
    ASSERT_TRUE(IniFileValue(box.settingsPath, "win", "h", &v));
    EXPECT_EQ(v, std::to_string(r.bottom - r.top));
    ASSERT_TRUE(IniFileValue(box.settingsPath, "dev", "running", &v));
    EXPECT_EQ(v, "0");
    // A session that goes on after all changes nothing, and the window lives.
    SendMessageW(w, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiTray, RightClickShowsTheMenuWithoutTheWindowAndItsItemsAct) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_HIDE);
    Sync(w);
    ASSERT_FALSE(IsWindowVisible(w));
    auto openMenu = [&]() -> HWND {
        PostMessageW(w, kTrayMessage, 1, WM_RBUTTONUP);
        HWND menu = nullptr;
        WaitFor([&] { return (menu = ProcessMenuWindow(app.pi.dwProcessId)) != nullptr; }, 3000);
        return menu;
    };
    // The menu walked with the keyboard: down skips the separators.
    auto choose = [&](HWND menu, std::initializer_list<UINT> keys) {
        for (UINT k : keys) PostMessageW(menu, WM_KEYDOWN, k, 0);
        WaitFor([&] { return ProcessMenuWindow(app.pi.dwProcessId) == nullptr; }, 3000);
        Sync(w);
    };

    HWND menu = openMenu();
    ASSERT_NE(menu, nullptr) << "no menu after a right click on the icon";
    EXPECT_FALSE(IsWindowVisible(w)) << "the menu showed the window";
    choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // "Muet"
    EXPECT_TRUE(WaitFor([&] { return IsChecked(Ctl(IDC_MUTE)); }, 2000)) << "the third item did not mute";
    EXPECT_FALSE(IsWindowVisible(w));

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // "Débruitage"
    EXPECT_TRUE(WaitFor([&] { return IsChecked(Ctl(IDC_PARAM_BASE + FindParamRow("ns_on"))); }, 2000))
        << "the fifth item did not switch the noise suppressor on";
    std::string v;
    EXPECT_TRUE(IniFileValue(box.settingsPath, "dsp", "ns_on", &v) && v == "1.000") << "ns_on=" << v;
    EXPECT_FALSE(IsWindowVisible(w));

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});  // "Effet", its second
    EXPECT_TRUE(WaitFor([&] { return IsChecked(Ctl(IDC_FX_BASE + 1)); }, 2000)) << "the effect sub-menu's second item";

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu, {VK_DOWN, VK_RETURN});  // "Afficher Orvalen"
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) && !IsIconic(w); }, 3000)) << "not shown by the first item";
    EXPECT_EQ(Close(), 0u);
}

std::wstring RunValue(bool *exists) {
    wchar_t data[600] = L"";
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS r = RegGetValueW(HKEY_CURRENT_USER, Widen(kAutostartKey).c_str(), Widen(kAutostartValueName).c_str(),
                                   RRF_RT_ANY, &type, data, &size);
    *exists = r == ERROR_SUCCESS;
    if (*exists && type != REG_SZ) return L"<not a string>";
    return *exists ? std::wstring(data) : L"";
}

void DeleteRunValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kAutostartKey).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, Widen(kAutostartValueName).c_str());
    RegCloseKey(key);
}

TEST_F(GuiTray, AutostartBoxWritesAndDeletesTheRunValueAndStartsFromIt) {
    DeleteRunValue();
    bool exists = true;
    RunValue(&exists);
    ASSERT_FALSE(exists);

    ASSERT_NE(Start(), nullptr);
    EXPECT_FALSE(Checked(IDC_AUTOSTART));
    ClickButton(Ctl(IDC_AUTOSTART));
    ASSERT_TRUE(Checked(IDC_AUTOSTART));
    const std::wstring data = RunValue(&exists);
    ASSERT_TRUE(exists) << "no Run value after checking the box";
    // The executable's full path in quotes, then the start option.
    wchar_t full[MAX_PATH] = L"";
    GetFullPathNameW(box.exe.c_str(), MAX_PATH, full, nullptr);
    const std::wstring want = L"\"" + std::wstring(full) + L"\" --minimized";
    EXPECT_EQ(lstrcmpiW(data.c_str(), want.c_str()), 0) << Narrow(data) << " vs " << Narrow(want);
    EXPECT_EQ(Close(), 0u);

    // The box shows what the registry holds at the next start.
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(Checked(IDC_AUTOSTART));
    ClickButton(Ctl(IDC_AUTOSTART));
    EXPECT_FALSE(Checked(IDC_AUTOSTART));
    RunValue(&exists);
    EXPECT_FALSE(exists) << "the Run value is still there";
    // Unchecking with no value left is no error: the registry stays as it is.
    const std::string before = ReadFileBytes(box.logPath);
    ClickButton(Ctl(IDC_AUTOSTART));
    ClickButton(Ctl(IDC_AUTOSTART));
    Sync(app.wnd);
    RunValue(&exists);
    EXPECT_FALSE(exists);
    EXPECT_EQ(ReadFileBytes(box.logPath), before) << "the autostart box logged something";
    EXPECT_EQ(Close(), 0u);
    DeleteRunValue();
}

// A Run key that cannot be opened: the box keeps what the user gave it,
// nothing is written (the key is not made) and nothing is said.
TEST_F(GuiTray, AutostartWithoutARunKeyIsSilent) {
    const std::wstring runKey = Widen(kAutostartKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD values = 0, subKeys = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    if (values != 0 || subKeys != 0) GTEST_SKIP() << "the prefix's Run key holds entries of its own; left alone";
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, runKey.c_str()), ERROR_SUCCESS);

    HWND w = Start();
    if (w) {
        EXPECT_FALSE(Checked(IDC_AUTOSTART));
        const std::string before = ReadFileBytes(box.logPath);
        ClickButton(Ctl(IDC_AUTOSTART));
        Sync(w);
        EXPECT_TRUE(Checked(IDC_AUTOSTART)) << "the box keeps the user's choice";
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS)
            << "the Run key was made";
        EXPECT_EQ(ReadFileBytes(box.logPath), before) << "a registry failure was logged";
        EXPECT_EQ(Close(), 0u);
    }
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The unattended run reports the notification area's answer as it is here
// (and the hook, which Wine grants); it ends by itself with 0.
TEST_F(GuiTray, SelfTestLineReportsThePlatformsTrayAnswer) {
    const bool tray = PlatformTray();
    std::string why;
    ASSERT_TRUE(LaunchProgram(&app, box, L"--selftest", {}, &why)) << why;
    DWORD code = 0xDEAD;
    ASSERT_TRUE(WaitProgramExit(&app, 60000, &code)) << "the run did not end by itself";
    KillProgram(&app);
    EXPECT_EQ(code, 0u);
    const std::string log = ReadFileBytes(box.logPath);
    const size_t line = log.find("AUTOTEST v3 ");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string summary = log.substr(line, log.find('\n', line) - line);
    EXPECT_NE(summary.find(tray ? " tray=1 " : " tray=0 "), std::string::npos) << summary;
    EXPECT_NE(summary.find(" hook=1"), std::string::npos) << summary;
}

// "--minimized" (what the Run value starts): hidden when the icon exists,
// else minimised, and the engine started. GuiTray has no sound server, so
// there no cable is found and the engine waits for one, saying so;
// GuiTrayLive runs on the private one.
void MinimizedStart(const GuiSandbox &box, GuiApp &app, bool serverAnswers) {
    HWND probe = CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const bool tray = probe && PlatformTrayAnswers(probe);
    if (probe) DestroyWindow(probe);
    std::string why;
    ASSERT_TRUE(LaunchProgram(&app, box, L"--minimized", {}, &why)) << why;
    HWND w = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (w = FindProcessWindow(app.pi.dwProcessId, L"OrvalenWnd")) != nullptr; },
                        kWindowTimeoutMs));
    app.wnd = w;
    // The creation handler starts the engine (which logs its outcome); the
    // window is shown, or not, right after it.
    const std::string outcome = serverAnswers ? "En marche" : "Micro virtuel VB-CABLE introuvable";
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(box.logPath).find(outcome) != std::string::npos; }, 30000))
        << "the engine was not asked to start:\n" << ReadFileBytes(box.logPath);
    ASSERT_TRUE(Sync(w, 20000));
    if (tray) {
        EXPECT_FALSE(IsWindowVisible(w)) << "an icon exists: the window stays hidden";
    } else {
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) && IsIconic(w); }, 3000))
            << "no icon: the window is minimised, not hidden";
    }
    if (serverAnswers) {
        EXPECT_EQ(WindowTextOf(ChildById(w, IDC_START)), "\xE2\x96\xA0   ARR\xC3\x8ATER");  // "■   ARRÊTER"
    }
}

TEST_F(GuiTray, MinimizedStartHidesOrMinimisesAndAwaitsTheCable) {
    MinimizedStart(box, app, false);
    EXPECT_EQ(Close(), 0u);
}

class GuiTrayLive : public ShellGuiTest {};

TEST_F(GuiTrayLive, MinimizedStartHidesOrMinimisesWithTheEngineRunning) {
    MinimizedStart(box, app, true);
    EXPECT_EQ(Close(), 0u);
}

}  // namespace
