// The real Orvalen.exe, started as its own process in a private folder and
// driven from outside through its windows. Each suite is one CTest entry;
// the engine suite runs on a private PulseAudio server (orvalen_pulse_run),
// the others with PULSE_SERVER pointing nowhere (no sound server at all).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/self_test.h"
#include "app/settings.h"
#include "gui_fixture_win.h"
#include "params/params.h"
#include "soundboard/sound_packs.h"
#include "ui/control_ids.h"
#include "ui/controls.h"
#include "ui/layout.h"

namespace {

// Where CTest points the suites that must find no sound server. Wine hands
// a new process the Unix environment of the one that starts it, so the
// sound server the program reaches is chosen outside this program.
const wchar_t kNoServerPrefix[] = L"unix:/nonexistent/";

const char kStartText[] = "\xE2\x96\xB6   D\xC3\x89MARRER";     // "▶   DÉMARRER"
const char kStopText[] = "\xE2\x96\xA0   ARR\xC3\x8ATER";       // "■   ARRÊTER"
const char kFullText[] = "\xE2\x9B\xB6  Plein \xC3\xA9" "cran  (F11)";
const char kLeaveFullText[] = "\xE2\x9B\xB6  Quitter  (\xC3\x89" "chap)";

int RowOfKey(const char *key) {
    for (int r = 0; r < kParamCount; r++)
        if (std::string(kParamTable[r].key) == key) return r;
    return -1;
}

int RangeOf(int row) {
    const ParamDesc &d = kParamTable[row];
    return (int)((d.max - d.min) / d.step + 0.5);
}

std::string Fixed3(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

const char *ClassOfKind(ControlKind k) {
    switch (k) {
    case ControlKind::Static:
    case ControlKind::Title: return "Static";
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::PushRadio: return "Button";
    case ControlKind::ComboList: return "ComboBox";
    case ControlKind::Edit: return "Edit";
    case ControlKind::Knob:
    case ControlKind::Bar: return "OVKnob";
    }
    return "?";
}

int NormalId(int id) { return (id == 0xFFFF || id == -1) ? 0 : id; }

std::string RectText(const RECT &r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top) << ")";
    return s.str();
}

std::string ItemName(const Inventory &inv, int i) {
    const ControlSpec &c = inv.items[i];
    std::ostringstream s;
    s << "item " << i << " id " << c.id << " " << ClassOfKind(c.kind);
    std::string cap = c.caption.substr(0, 30);
    for (char &ch : cap)
        if (ch == '\n') ch = '|';
    if (!cap.empty()) s << " \"" << cap << "\"";
    return s.str();
}

// Real child window of every inventory item (-1 = not found): the same
// position in z-order when the two lists agree, else by identifier, and
// for controls without one by class, caption and order.
std::vector<int> MatchItems(const Inventory &inv, const std::vector<GuiChild> &kids) {
    std::vector<int> match(inv.items.size(), -1);
    bool same = kids.size() == inv.items.size();
    for (size_t i = 0; same && i < kids.size(); i++)
        same = NormalId(kids[i].id) == inv.items[i].id &&
               lstrcmpiA(kids[i].cls.c_str(), ClassOfKind(inv.items[i].kind)) == 0;
    if (same) {
        for (size_t i = 0; i < kids.size(); i++) match[i] = (int)i;
        return match;
    }
    std::vector<bool> used(kids.size(), false);
    for (size_t i = 0; i < inv.items.size(); i++) {
        const ControlSpec &c = inv.items[i];
        for (size_t k = 0; k < kids.size(); k++) {
            if (used[k] || lstrcmpiA(kids[k].cls.c_str(), ClassOfKind(c.kind)) != 0) continue;
            bool hit = c.id != 0 ? NormalId(kids[k].id) == c.id
                                 : NormalId(kids[k].id) == 0 && kids[k].text == c.caption;
            if (hit) {
                match[i] = (int)k;
                used[k] = true;
                break;
            }
        }
    }
    return match;
}

// What the portable sound board makes of a sounds folder: the counts the
// layout needs.
void PackCounts(const GuiSandbox &box, int *packs, int *sounds) {
    SoundBoard *sb = new SoundBoard;
    ScanSoundPacksIn(sb, Narrow(box.soundsDir), "");
    LoadSoundPackIn(sb, Narrow(box.soundsDir));
    *packs = sb->packCount;
    *sounds = sb->padCount;
    delete sb;
}

class GuiTest : public ProgramTest {
protected:
    std::string Text(int id) { return WindowTextOf(Ctl(id)); }
    std::string Setting(const char *section, const char *key) {
        std::string v;
        return IniFileValue(box.settingsPath, section, key, &v) ? v : "<missing>";
    }
    std::string StatusLine() {
        // The status line is the one left-aligned, ellipsis static in the status band.
        std::vector<GuiChild> kids = ReadChildren(app.wnd);
        SIZE c = ClientSize(app.wnd);
        for (const GuiChild &k : kids)
            if (lstrcmpiA(k.cls.c_str(), "Static") == 0 && k.visible && k.rect.top >= c.cy - 40 &&
                NormalId(k.id) == 0)
                return k.text;
        return "<no status line>";
    }
    void SelectPage(int page) {
        HWND b = Ctl(IDC_TAB_BASE + page);
        ASSERT_NE(b, nullptr) << "no page button " << IDC_TAB_BASE + page;
        ClickButton(b);
    }
    void MakeSounds() {
        const char *packs[2] = {"01_Animaux", "02_Bruits"};
        int counts[2] = {7, 3};
        for (int p = 0; p < 2; p++)
            for (int i = 0; i < counts[p]; i++) {
                wchar_t name[64];
                swprintf(name, 64, L"\\%02d son %d.wav", i + 1, i + 1);
                ASSERT_TRUE(WriteFileBytes(box.soundsDir + L"\\" + Widen(packs[p]) + name, ToneWav(0.2, 300 + 50 * i)));
            }
    }
};

// ---------------------------------------------------------------------------
// Start-up: single instance and the command line.

class GuiStart : public GuiTest {};

TEST_F(GuiStart, SecondStartShowsTheFirstWindowAndExitsZero) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *how;
        int show;
    } cases[] = {{"hidden", SW_HIDE}, {"minimised", SW_MINIMIZE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ShowWindow(w, c.show);
        Sync(w);
        ASSERT_TRUE(c.show == SW_HIDE ? !IsWindowVisible(w) : IsIconic(w) != FALSE);
        bool hadLog = false, hadSettings = false;
        std::string log = ReadFileBytes(box.logPath, &hadLog);
        std::string settings = ReadFileBytes(box.settingsPath, &hadSettings);

        GuiApp second;
        std::string why;
        ASSERT_TRUE(LaunchProgram(&second, box, L"--tab=3", env, &why)) << why;
        DWORD code = 0xDEAD;
        bool ended = WaitProgramExit(&second, kExitTimeoutMs, &code);
        KillProgram(&second);
        ASSERT_TRUE(ended) << "the second start did not end";
        EXPECT_EQ(code, 0u);
        for (int i = 0; i < 100 && !(IsWindowVisible(w) && !IsIconic(w)); i++) Sleep(20);
        EXPECT_TRUE(IsWindowVisible(w)) << "the first window stays hidden";
        EXPECT_FALSE(IsIconic(w)) << "the first window stays minimised";
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == w; }, 2000)) << "not brought to the foreground";
        bool hasLog = false, hasSettings = false;
        EXPECT_EQ(ReadFileBytes(box.logPath, &hasLog), log) << "the second start wrote to the log";
        EXPECT_EQ(ReadFileBytes(box.settingsPath, &hasSettings), settings) << "the second start wrote the settings";
        EXPECT_EQ(hasLog, hadLog);
        EXPECT_EQ(hasSettings, hadSettings);
        EXPECT_FALSE(IsChecked(Ctl(IDC_TAB_BASE + 3))) << "the second start's --tab reached the first window";
    }
    EXPECT_EQ(Close(), 0u);
}

// A self-test started while a copy runs cannot test anything: it must not
// pass for a run. It ends with a non-zero code, says why on its standard
// error and in the log, and leaves the running copy and its files alone.
TEST_F(GuiStart, SecondSelfTestFailsAndSaysWhy) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    const std::string settings = ReadFileBytes(box.settingsPath);

    const std::wstring errPath = box.root + L"\\stderr.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(err, INVALID_HANDLE_VALUE);
    // The second copy inherits this process's environment, APPDATA included.
    wchar_t oldAppData[1024] = L"";
    const bool hadAppData = GetEnvironmentVariableW(L"APPDATA", oldAppData, 1024) != 0;
    SetEnvironmentVariableW(L"APPDATA", box.appData.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = err;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"" + box.exe + L"\" --selftest";
    const BOOL created = CreateProcessW(box.exe.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, box.binDir.c_str(),
                                        &si, &pi);
    SetEnvironmentVariableW(L"APPDATA", hadAppData ? oldAppData : nullptr);
    CloseHandle(err);
    ASSERT_TRUE(created);
    const DWORD waited = WaitForSingleObject(pi.hProcess, kExitTimeoutMs);
    DWORD code = 0xDEAD;
    GetExitCodeProcess(pi.hProcess, &code);
    if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the second self-test did not end";
    EXPECT_EQ(code, (DWORD)kSelfTestNotRunExitCode);
    EXPECT_NE(ReadFileBytes(errPath).find(kSelfTestAlreadyRunningText), std::string::npos) << ReadFileBytes(errPath);
    const std::string log = ReadFileBytes(box.logPath);
    EXPECT_NE(log.find(kSelfTestAlreadyRunningText), std::string::npos) << log;
    EXPECT_EQ(log.find("AUTOTEST"), std::string::npos) << "a summary line for a test that did not run";
    EXPECT_EQ(ReadFileBytes(box.settingsPath), settings);
    EXPECT_TRUE(IsWindow(w)) << "the running copy is gone";
    EXPECT_EQ(Close(), 0u);
}

// A page the window does not have, from the command line, follows the
// settings file's rule: the first page is shown and saved.
TEST_F(GuiStart, OutOfRangeTabOptionOpensTheFirstPage) {
    for (const wchar_t *arg : {L"--tab=6", L"--tab=99999999999"}) {
        SCOPED_TRACE(Narrow(arg));
        ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[opt]\r\ntab=4\r\n"));
        ASSERT_NE(Start(arg), nullptr);
        EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 0)));
        EXPECT_FALSE(IsChecked(Ctl(IDC_TAB_BASE + 4)));
        EXPECT_TRUE(IsWindowVisible(Ctl(IDC_PARAM_BASE + RowOfKey("in_db"))));
        EXPECT_EQ(Close(), 0u);
        EXPECT_EQ(Setting("opt", "tab"), "0");
    }
}

TEST_F(GuiStart, TabOptionOpensTheFunEffectsPage) {
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[opt]\r\ntab=4\r\n"));
    ASSERT_NE(Start(L"--tab=2"), nullptr);
    EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 2)));
    EXPECT_FALSE(IsChecked(Ctl(IDC_TAB_BASE + 4)));
    EXPECT_TRUE(IsWindowVisible(Ctl(IDC_FX_BASE + 0)));
    EXPECT_TRUE(IsWindowVisible(Ctl(IDC_FX_BASE + 33)));
    EXPECT_FALSE(IsWindowVisible(Ctl(IDC_REC)));
    EXPECT_EQ(Close(), 0u);
}

// Unknown options are ignored; "--tab=" without digits means page 0 and an
// out-of-range skin leaves the saved one; the window opens all the same.
TEST_F(GuiStart, GarbageOnTheCommandLineStillOpensTheWindow) {
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[opt]\r\ntab=4\r\nskin=2\r\n"));
    // Options are found anywhere, glued or not: "--minimizedX" starts it
    // minimised (hidden when the notification area took the icon), so the
    // window is looked for whether it shows or not.
    ASSERT_TRUE(Launch(L"--bogus -x /? --skin=99 x--tab=abc --minimizedX"));
    ASSERT_TRUE(WaitFor([&] { return (app.wnd = FindProcessWindow(app.pi.dwProcessId, L"OrvalenWnd")) != nullptr; },
                        kWindowTimeoutMs));
    ASSERT_TRUE(Sync(app.wnd, 20000));
    EXPECT_FALSE(IsWindowVisible(app.wnd) && !IsIconic(app.wnd)) << "started minimised or hidden";
    EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 0)));
    EXPECT_TRUE(IsChecked(Ctl(IDC_SKIN_BASE + 2)));
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("opt", "skin"), "2");
}

// ---------------------------------------------------------------------------
// Layout: the real child windows against the portable layout, every page,
// at the two sizes the layout's own examples use.

class GuiLayout : public GuiTest, public ::testing::WithParamInterface<SIZE> {};

TEST_P(GuiLayout, EveryPageMatchesThePortableLayout) {
    const SIZE want = GetParam();
    MakeSounds();
    int packs = 0, sounds = 0;
    PackCounts(box, &packs, &sounds);
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[opt]\r\ntab=0\r\n"));
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    SIZE got = SetClientSize(w, want.cx, want.cy);
    ASSERT_EQ(got.cx, want.cx) << "client width (is the screen large enough?)";
    ASSERT_EQ(got.cy, want.cy) << "client height";

    const Inventory inv = BuildInventory(InventoryInput{});
    int shown = 0;
    for (int page : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE("page " + std::to_string(page));
        SelectPage(page);
        LayoutInput in;
        in.width = want.cx;
        in.height = want.cy;
        in.currentTab = page;
        in.packCount = packs;
        in.soundCount = sounds;
        LayoutResult expect = ComputeLayout(inv, in);
        std::vector<GuiChild> kids = ReadChildren(w);
        ASSERT_EQ(kids.size(), inv.items.size()) << "child windows";
        std::vector<int> match = MatchItems(inv, kids);
        std::vector<std::string> wrong;
        for (size_t i = 0; i < inv.items.size(); i++) {
            if (match[i] < 0) {
                wrong.push_back(ItemName(inv, (int)i) + ": no such window");
                continue;
            }
            const GuiChild &k = kids[match[i]];
            const ItemPlacement &p = expect.items[i];
            if (k.visible != p.visible)
                wrong.push_back(ItemName(inv, (int)i) + (p.visible ? ": hidden, should be shown" : ": shown, should be hidden"));
            if (!p.positioned || !p.visible) continue;
            RECT r{p.rect.left, p.rect.top, p.rect.right, p.rect.bottom};
            // A combo box's window is its closed height; the layout's height
            // includes the drop-down list.
            bool combo = inv.items[i].kind == ControlKind::ComboList;
            bool same = k.rect.left == r.left && k.rect.top == r.top && k.rect.right == r.right &&
                        (combo || k.rect.bottom == r.bottom);
            if (!same) wrong.push_back(ItemName(inv, (int)i) + ": at " + RectText(k.rect) + ", layout " + RectText(r));
            shown++;
        }
        std::string all;
        for (size_t n = 0; n < wrong.size() && n < 25; n++) all += "\n  " + wrong[n];
        if (wrong.size() > 25) all += "\n  ... " + std::to_string(wrong.size() - 25) + " more";
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " controls differ:" << all;
    }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(Close(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GuiLayout, ::testing::Values(SIZE{1240, 780}, SIZE{1600, 900}),
                         [](const ::testing::TestParamInfo<SIZE> &i) {
                             return std::to_string(i.param.cx) + "x" + std::to_string(i.param.cy);
                         });

// A few of the layout's own figures read straight from the real windows,
// independent of the portable arithmetic.
class GuiControls : public GuiTest {};

TEST_F(GuiControls, LayoutFiguresAtTheTwoSizes) {
    HWND w = Start(L"--tab=2");
    ASSERT_NE(w, nullptr);
    struct Case {
        SIZE size;
        int tabWidth, fxWidth, perRow;
    } cases[] = {{{1240, 780}, 105, 130, 6}, {{1600, 900}, 153, 152, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.cx));
        SIZE got = SetClientSize(w, c.size.cx, c.size.cy);
        ASSERT_EQ(got.cx, c.size.cx);
        GuiChild tab = ReadChild(w, Ctl(IDC_TAB_BASE));
        EXPECT_EQ(tab.rect.right - tab.rect.left, c.tabWidth);
        int xr = c.size.cx * 28 / 100 < 380 ? 380 : c.size.cx * 28 / 100;
        EXPECT_EQ(tab.rect.left, xr + 10);
        GuiChild fx0 = ReadChild(w, Ctl(IDC_FX_BASE));
        GuiChild next = ReadChild(w, Ctl(IDC_FX_BASE + c.perRow));
        EXPECT_EQ(fx0.rect.right - fx0.rect.left, c.fxWidth);
        EXPECT_EQ(fx0.rect.left, xr + 24);
        EXPECT_EQ(fx0.rect.top, 112);
        EXPECT_EQ(next.rect.left, xr + 24) << "first button of the second row";
        EXPECT_EQ(next.rect.top, 154);
        GuiChild start = ReadChild(w, Ctl(IDC_START));
        EXPECT_EQ(RectText(start.rect), "(24,268 150x62)");
        GuiChild full = ReadChild(w, Ctl(IDC_FULLSCREEN));
        EXPECT_EQ(RectText(full.rect), "(" + std::to_string(c.size.cx - 188) + ",19 168x32)");
    }
    EXPECT_EQ(Close(), 0u);
}

// The children exist in the inventory's order with its identifiers,
// classes and fixed captions.
TEST_F(GuiControls, ChildrenFollowTheInventory) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    const Inventory inv = BuildInventory(InventoryInput{});
    std::vector<GuiChild> kids = ReadChildren(w);
    ASSERT_EQ(kids.size(), inv.items.size());
    std::vector<std::string> wrong;
    for (size_t i = 0; i < kids.size(); i++) {
        const ControlSpec &c = inv.items[i];
        if (NormalId(kids[i].id) != c.id || lstrcmpiA(kids[i].cls.c_str(), ClassOfKind(c.kind)) != 0) {
            wrong.push_back(ItemName(inv, (int)i) + ": window " + std::to_string(i) + " is id " +
                            std::to_string(kids[i].id) + " " + kids[i].cls);
            continue;
        }
        bool fixedCaption = c.kind == ControlKind::Title || c.kind == ControlKind::CheckBox ||
                            (c.kind == ControlKind::PushButton && c.id != IDC_START &&
                             !(c.id >= IDC_PAD_BASE && c.id < IDC_PAD_BASE + kMaxPads)) ||
                            (c.kind == ControlKind::PushRadio &&
                             !(c.id >= IDC_PACK_BASE && c.id < IDC_PACK_BASE + kPackButtons));
        if (fixedCaption && kids[i].text != c.caption)
            wrong.push_back(ItemName(inv, (int)i) + ": caption \"" + kids[i].text + "\"");
    }
    std::string all;
    for (size_t n = 0; n < wrong.size() && n < 25; n++) all += "\n  " + wrong[n];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " differences:" << all;
    EXPECT_EQ(Text(IDC_START), kStartText);
    EXPECT_EQ(Close(), 0u);
}

// ---------------------------------------------------------------------------
// Commands: page change, close sequence, full screen.

class GuiCommands : public GuiTest {};

TEST_F(GuiCommands, PageChangeWritesTheTabAtOnce) {
    ASSERT_NE(Start(), nullptr);
    SelectPage(3);
    EXPECT_EQ(Setting("opt", "tab"), "3");
    EXPECT_TRUE(IsWindowVisible(Ctl(IDC_STOP_SOUNDS)));
    SelectPage(5);
    EXPECT_EQ(Setting("opt", "tab"), "5");
    // The page already shown: nothing is written.
    ASSERT_TRUE(DeleteFileW(box.settingsPath.c_str()));
    SelectPage(5);
    EXPECT_FALSE(FileExists(box.settingsPath)) << "clicking the current page wrote the settings";
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("opt", "tab"), "5");
}

TEST_F(GuiCommands, CloseWritesTheWindowSizeAndRunning) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    SetClientSize(w, 1300, 820);
    RECT outer{};
    GetWindowRect(w, &outer);
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("win", "w"), std::to_string(outer.right - outer.left));
    EXPECT_EQ(Setting("win", "h"), std::to_string(outer.bottom - outer.top));
    EXPECT_EQ(Setting("win", "max"), "0");
    EXPECT_EQ(Setting("dev", "running"), "0");
    EXPECT_EQ(Setting("dsp", "in_db"), Fixed3(ParamValue(DefaultVoiceParams(), RowOfKey("in_db"))));

    // The saved size opens the next window.
    ASSERT_NE(Start(), nullptr);
    RECT again{};
    GetWindowRect(app.wnd, &again);
    EXPECT_EQ(again.right - again.left, outer.right - outer.left);
    EXPECT_EQ(again.bottom - again.top, outer.bottom - outer.top);
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiCommands, F11AndEscapeToggleFullScreen) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    RECT before{};
    GetWindowRect(w, &before);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY), &mi);
    HWND knob = Ctl(IDC_PARAM_BASE + RowOfKey("in_db"));
    ASSERT_NE(knob, nullptr);

    // Escape outside full screen changes nothing.
    PostKey(w, VK_ESCAPE);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    EXPECT_EQ(Text(IDC_FULLSCREEN), kFullText);

    // F11 while a knob has the keyboard focus.
    PostKey(knob, VK_F11);
    WaitFor([&] { return Text(IDC_FULLSCREEN) == kLeaveFullText; });
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &mi.rcMonitor)) << "window " << RectText(r) << ", monitor " << RectText(mi.rcMonitor);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(Text(IDC_FULLSCREEN), kLeaveFullText);

    PostKey(knob, VK_ESCAPE);
    WaitFor([&] { return Text(IDC_FULLSCREEN) == kFullText; });
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &before)) << "window " << RectText(r) << ", before " << RectText(before);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(Text(IDC_FULLSCREEN), kFullText);

    // F11 again, then the button leaves; closing in full screen keeps the
    // window size out of the settings.
    PostKey(w, VK_F11);
    EXPECT_TRUE(WaitFor([&] { return Text(IDC_FULLSCREEN) == kLeaveFullText; }));
    ClickButton(Ctl(IDC_FULLSCREEN));
    EXPECT_EQ(Text(IDC_FULLSCREEN), kFullText);
    PostKey(w, VK_F11);
    EXPECT_TRUE(WaitFor([&] { return Text(IDC_FULLSCREEN) == kLeaveFullText; }));
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("win", "w"), "<missing>");
    EXPECT_EQ(Setting("dev", "running"), "0");
}

// ---------------------------------------------------------------------------
// Knobs: drag, wheel, keys and the right-click reset, seen through the
// knob's position, its value text and the settings file (written only when
// a gesture ends).

class GuiKnob : public GuiTest {
protected:
    int row = -1;
    HWND knob = nullptr, label = nullptr, value = nullptr;

    void Find(const char *key) {
        row = RowOfKey(key);
        ASSERT_GE(row, 0);
        knob = Ctl(IDC_PARAM_BASE + row);
        ASSERT_NE(knob, nullptr);
        // The label and the value text have no identifier: the label is the
        // window just before the knob, the value text the one just after.
        label = GetWindow(knob, GW_HWNDPREV);
        value = GetWindow(knob, GW_HWNDNEXT);
        ASSERT_EQ(WindowTextOf(label), kParamTable[row].label);
    }
    double ValueAt(int pos) { return kParamTable[row].min + pos * kParamTable[row].step; }
    int DefaultPos() {
        return (int)((ParamValue(DefaultVoiceParams(), row) - kParamTable[row].min) / kParamTable[row].step + 0.5);
    }
    void ForgetSettings() {
        if (FileExists(box.settingsPath)) {
            ASSERT_TRUE(DeleteFileW(box.settingsPath.c_str()));
        }
    }
    void ExpectSaved(int pos) {
        EXPECT_EQ(Setting("dsp", kParamTable[row].key), Fixed3(ValueAt(pos)));
        EXPECT_EQ(WindowTextOf(value), FormatParamValue(row, ValueAt(pos)));
    }
};

TEST_F(GuiKnob, DragChangesTheValueAndSavesWhenItEnds) {
    ASSERT_NE(Start(), nullptr);
    Find("rel_ms");  // 10 .. 1000 ms in steps of 5: positions 0 .. 198
    const int range = RangeOf(row), p0 = KnobPos(knob);
    ASSERT_EQ(p0, DefaultPos());
    ForgetSettings();

    // Shift: 900 pixels for the whole range; 90 pixels up.
    auto clamp = [&](int p) { return p < 0 ? 0 : p > range ? range : p; };
    KnobPress(knob, 25, 125, true);
    KnobMove(knob, 25, 35, true);
    Sync(app.wnd);
    int fine = clamp(p0 + (int)std::floor(90.0 * range / 900 + 0.5));
    EXPECT_EQ(KnobPos(knob), fine);
    EXPECT_EQ(WindowTextOf(value), FormatParamValue(row, ValueAt(fine))) << "the value text follows the drag";
    EXPECT_FALSE(FileExists(box.settingsPath)) << "the settings were written during the drag";
    // Without Shift: 180 pixels for the whole range; 36 pixels down from
    // the press.
    KnobMove(knob, 25, 161, false);
    Sync(app.wnd);
    int coarse = clamp(p0 + (int)std::floor(-36.0 * range / 180 + 0.5));
    EXPECT_EQ(KnobPos(knob), coarse);
    EXPECT_FALSE(FileExists(box.settingsPath));
    KnobRelease(knob, 25, 161);
    ExpectSaved(coarse);
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("dsp", kParamTable[row].key), Fixed3(ValueAt(coarse)));
}

TEST_F(GuiKnob, WheelAndKeysMoveByTheirStepsAndSaveEveryTime) {
    ASSERT_NE(Start(), nullptr);
    Find("rel_ms");
    const int range = RangeOf(row);
    const int wheel = std::max(1, range / 50), page = std::max(1, range / 10);
    int pos = KnobPos(knob);
    struct Step {
        const char *what;
        UINT vk;      // 0 = wheel
        int notches;
        int expect;   // position after, computed from the one before
    };
    auto clamp = [&](int p) { return p < 0 ? 0 : p > range ? range : p; };
    const Step steps[] = {{"wheel up", 0, 1, 0},   {"wheel down x2", 0, -2, 0}, {"page up", VK_PRIOR, 0, 0},
                          {"page down", VK_NEXT, 0, 0}, {"up", VK_UP, 0, 0},      {"left", VK_LEFT, 0, 0},
                          {"end", VK_END, 0, 0},     {"home", VK_HOME, 0, 0},    {"home at min", VK_HOME, 0, 0}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        int want = pos;
        switch (s.vk) {
        case 0: want = clamp(pos + s.notches * wheel); break;
        case VK_PRIOR: want = clamp(pos + page); break;
        case VK_NEXT: want = clamp(pos - page); break;
        case VK_UP: want = clamp(pos + 1); break;
        case VK_LEFT: want = clamp(pos - 1); break;
        case VK_END: want = range; break;
        case VK_HOME: want = 0; break;
        }
        ForgetSettings();
        if (s.vk == 0) KnobWheel(knob, s.notches);
        else KnobKey(knob, s.vk);
        EXPECT_EQ(KnobPos(knob), want);
        // Every key and notch ends with the end-scroll notification, even
        // when the position did not move: the settings are written.
        ExpectSaved(want);
        pos = want;
    }
    // The monitor volume bar: a press at its ends jumps there; the release
    // saves the volume.
    HWND bar = Ctl(IDC_MON_VOL);
    ASSERT_NE(bar, nullptr);
    RECT br{};
    GetClientRect(bar, &br);
    for (int end : {0, 1}) {
        ForgetSettings();
        int x = end ? br.right - 8 : 8;
        // The press takes the mouse capture, and Wine may then report the
        // real pointer where an earlier test left it: put it on the press.
        POINT at = {x, br.bottom / 2};
        ClientToScreen(bar, &at);
        SetCursorPos(at.x, at.y);
        KnobPress(bar, x, br.bottom / 2);
        KnobRelease(bar, x, br.bottom / 2);
        EXPECT_EQ(KnobPos(bar), end ? 100 : 0);
        EXPECT_EQ(Setting("mon", "vol"), end ? "100" : "0");
        EXPECT_EQ(WindowTextOf(GetWindow(bar, GW_HWNDNEXT)), end ? "100 %" : "0 %");
    }
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiKnob, RightClickOnTheLabelOrKnobResets) {
    ASSERT_NE(Start(), nullptr);
    Find("out_db");  // -12 .. 12 dB: positions 0 .. 48, zero at 24
    const int def = DefaultPos();
    for (HWND target : {label, knob}) {
        KnobKey(knob, def > 0 ? VK_HOME : VK_END);
        ASSERT_NE(KnobPos(knob), def);
        int moved = KnobPos(knob);
        // A right-click on the value text does nothing.
        ForgetSettings();
        RightClick(value);
        EXPECT_EQ(KnobPos(knob), moved);
        EXPECT_FALSE(FileExists(box.settingsPath));
        RightClick(target);
        EXPECT_EQ(KnobPos(knob), def) << (target == label ? "label" : "knob");
        ExpectSaved(def);
    }
    EXPECT_EQ(Close(), 0u);
}

// ---------------------------------------------------------------------------
// Bad input: the window opens, nothing crashes, nothing is lost.

class GuiBadInput : public GuiTest {};

TEST_F(GuiBadInput, GarbageSettingsWithAbsurdSizesKeepEverythingElse) {
    std::string garbage = "\x01\x02 garbage without a section\r\n[win]\r\nw=99999\r\nh=-7\r\nmax=abc\r\n"
                          "[opt]\r\ntab=77\r\nskin=-3\r\nhotkeys=zz\r\n[dsp]\r\nin_db=abc\r\nhpf_hz=1e999\r\n"
                          "out_db=-99999999999999999999\r\n[preset1]\r\nname=Ma voix\r\nsaved=1\r\nin_db=3.000\r\n"
                          "[custom]\r\nkeep=me\r\n";
    garbage += std::string("\xff\xfe\0junk\r\n", 9);
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, garbage));
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    SIZE c = ClientSize(w);
    EXPECT_GE(c.cx, 1240);
    EXPECT_GE(c.cy, 780);
    EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 0)));
    EXPECT_TRUE(IsChecked(Ctl(IDC_SKIN_BASE + 0)));
    // Numbers are clamped into their rows: out_db's knob at its minimum.
    EXPECT_EQ(KnobPos(Ctl(IDC_PARAM_BASE + RowOfKey("out_db"))), 0);
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("preset1", "name"), "Ma voix");
    EXPECT_EQ(Setting("preset1", "in_db"), "3.000");
    EXPECT_EQ(Setting("custom", "keep"), "me");
    EXPECT_EQ(Setting("dsp", "out_db"), "-12.000");
    EXPECT_EQ(Setting("dsp", "hpf_hz"), Fixed3(kParamTable[RowOfKey("hpf_hz")].max));
    EXPECT_EQ(Setting("opt", "tab"), "0");
    // The size written back opens a usable window again.
    ASSERT_NE(Start(), nullptr);
    c = ClientSize(app.wnd);
    EXPECT_GE(c.cx, 1240);
    EXPECT_GE(c.cy, 780);
    EXPECT_EQ(Close(), 0u);
}

// The user's own file, as the tests below hand it to the program.
const char kUsersSettings[] =
    "[dsp]\r\nin_db=-3.500\r\nbypass=0\r\n[mon]\r\nvol=35\r\n[opt]\r\ntab=4\r\nskin=2\r\n[custom]\r\nkeep=me\r\n";

// Another program (a backup, a synchronisation client, a virus scan) holds
// settings.ini open without sharing while the program starts: it runs on
// the defaults, says so, and none of its saves replaces the user's file,
// even once the other program has let go.
TEST_F(GuiBadInput, SettingsHeldOpenAtStartAreNeverOverwritten) {
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, kUsersSettings));
    HANDLE held = CreateFileW(box.settingsPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND w = Start();
    CloseHandle(held);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(StatusLine(), kSettingsUnreadableText);
    EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 0))) << "the defaults are shown";
    EXPECT_TRUE(IsChecked(Ctl(IDC_SKIN_BASE + 0)));
    ClickButton(Ctl(IDC_BYPASS));
    SelectPage(4);
    ClickButton(Ctl(IDC_SKIN_BASE + 5));
    Sync(w);
    EXPECT_EQ(StatusLine(), kSettingsUnreadableText) << "a click claimed something else";
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(ReadFileBytes(box.settingsPath), kUsersSettings);
    const std::string log = ReadFileBytes(box.logPath);
    EXPECT_NE(log.find(kSettingsUnreadableText), std::string::npos) << log;
}

// A file saved as "Unicode" (UTF-16LE with its mark) by an older editor,
// with CR-only line ends in one part: read, and written back in UTF-16LE,
// with no byte added to the lines the program did not change.
TEST_F(GuiBadInput, UnicodeSettingsFileIsReadAndKeptInItsEncoding) {
    std::string text = "[opt]\rtab=4\rskin=2\r[mon]\r\nvol=35\r\n[custom]\r\nkeep=me\r\nnom=Micro \xC2\xAB Y\xC3\xA9ti \xC2\xBB\r\n";
    const std::wstring wide = Widen(text);
    std::string bytes = "\xFF\xFE";
    bytes.append((const char *)wide.data(), wide.size() * 2);
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, bytes));
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 4)));
    EXPECT_TRUE(IsChecked(Ctl(IDC_SKIN_BASE + 2)));
    EXPECT_EQ(KnobPos(Ctl(IDC_MON_VOL)), 35);
    ClickButton(Ctl(IDC_BYPASS));
    EXPECT_EQ(Close(), 0u);
    const std::string after = ReadFileBytes(box.settingsPath);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(after.size() % 2, 0u);
    // The user's lines, byte for byte, at the start of the file.
    const std::wstring kept = Widen("[opt]\rtab=4\rskin=2\r");
    EXPECT_EQ(after.compare(2, kept.size() * 2, (const char *)kept.data(), kept.size() * 2), 0);
    const std::wstring custom = Widen("[custom]\r\nkeep=me\r\nnom=Micro \xC2\xAB Y\xC3\xA9ti \xC2\xBB\r\n");
    EXPECT_NE(after.find(std::string((const char *)custom.data(), custom.size() * 2)), std::string::npos);
    EXPECT_EQ(after.find(std::string("\r\0\r\0\n\0", 6)), std::string::npos) << "a CR put before a line feed";
    EXPECT_EQ(Setting("dsp", "bypass"), "1");
    EXPECT_EQ(Setting("mon", "vol"), "35");
    EXPECT_EQ(Setting("custom", "keep"), "me");
}

// Numbers too large for their keys: the headset volume and the page are
// held in range on screen and in the file.
TEST_F(GuiBadInput, HugeVolumeAndPageAreHeldInRange) {
    for (const char *value : {"1000", "99999999999"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(WriteFileBytes(box.settingsPath, std::string("[mon]\r\nvol=") + value + "\r\n[opt]\r\ntab=" + value + "\r\n"));
        HWND w = Start();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(KnobPos(Ctl(IDC_MON_VOL)), 100);
        bool labelShown = false;
        for (const GuiChild &k : ReadChildren(w)) {
            if (k.text == "100 %") labelShown = true;
            EXPECT_EQ(k.text.find(std::string(value) + " %"), std::string::npos);
            EXPECT_EQ(k.text.find("-2147483648"), std::string::npos);
        }
        EXPECT_TRUE(labelShown) << "no \"100 %\" label";
        EXPECT_TRUE(IsChecked(Ctl(IDC_TAB_BASE + 0)));
        EXPECT_EQ(Close(), 0u);
        EXPECT_EQ(Setting("mon", "vol"), "100");
        EXPECT_EQ(Setting("opt", "tab"), "0");
    }
}

// Sound files that are not sounds, sparse gigabytes: skipped before they
// are opened, counted in the pack's line, and the start is not held up.
TEST_F(GuiBadInput, HugeFilesInAPackAreSkippedAndCounted) {
    for (const wchar_t *name : {L"\\a.wav", L"\\b.mp3", L"\\c.flac"}) {
        HANDLE h = CreateFileW((box.soundsDir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            CreateDirectoryW(box.soundsDir.c_str(), nullptr);
            h = CreateFileW((box.soundsDir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        }
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 2LL << 30;
        ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
        CloseHandle(h);
    }
    ASSERT_TRUE(WriteFileBytes(box.soundsDir + L"\\d.wav", ToneWav(0.2, 440)));
    ASSERT_NE(Start(L"--tab=3"), nullptr);
    const char line[] = "Table de sons : pack \xC2\xAB Mes sons \xC2\xBB, 1 sons, 3 fichiers de plus de 64 Mo ignor\xC3\xA9s.";
    EXPECT_NE(ReadFileBytes(box.logPath).find(line), std::string::npos) << ReadFileBytes(box.logPath);
    EXPECT_TRUE(IsWindowVisible(Ctl(IDC_PAD_BASE + 0)));
    EXPECT_FALSE(IsWindowVisible(Ctl(IDC_PAD_BASE + 1)));
    ClickButton(Ctl(IDC_RELOAD_SOUNDS));
    EXPECT_EQ(StatusLine(), "Table de sons recharg\xC3\xA9" "e : 1 sons.");
    EXPECT_EQ(Close(), 0u);
}

// ---------------------------------------------------------------------------
// A full disk: APPDATA on a 64 KiB tmpfs that CTest mounts for this suite
// (tests/gui/small_disk.sh) and that the test fills up. The log keeps room
// in its last block, so its lines still fit; a new settings file does not.

class GuiFullDisk : public GuiTest {
protected:
    std::wstring filler;
    void SetUp() override {
        GuiTest::SetUp();
        if (HasFatalFailure()) return;
        wchar_t disk[1024];
        if (!GetEnvironmentVariableW(L"ORVALEN_SMALL_DISK", disk, 1024))
            GTEST_SKIP() << "no small disk: run this suite through tests/gui/small_disk.sh (CTest does; it needs root)";
        std::wstring appData = L"Z:" + std::wstring(disk);
        for (wchar_t &c : appData)
            if (c == L'/') c = L'\\';
        box.appData = appData;
        box.settingsPath = appData + L"\\Orvalen\\settings.ini";
        box.logPath = appData + L"\\Orvalen\\log.txt";
        filler = appData + L"\\filler.bin";
    }
    void TearDown() override {
        GuiTest::TearDown();
        DeleteFileW(filler.c_str());
        DeleteFileW(box.settingsPath.c_str());
        DeleteFileW(box.logPath.c_str());
    }
    // Takes every free block of the disk.
    bool FillDisk() {
        HANDLE h = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        SetFilePointer(h, 0, nullptr, FILE_END);
        const std::string block(4096, 'x');
        DWORD written = 0;
        for (int i = 0; i < 1000 && WriteFile(h, block.data(), (DWORD)block.size(), &written, nullptr) && written; i++) {
        }
        for (int i = 0; i < 4096 && WriteFile(h, "x", 1, &written, nullptr) && written; i++) {
        }
        CloseHandle(h);
        return true;
    }
    int LogCount(const char *text) {
        const std::string log = ReadFileBytes(box.logPath);
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
        return n;
    }
};

TEST_F(GuiFullDisk, FailedSavesAreSaidOnceAndTheFileIsKept) {
    const std::string users = "[opt]\r\ntab=4\r\nskin=3\r\n";
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, users));
    ASSERT_TRUE(WriteFileBytes(box.logPath, "\xEF\xBB\xBF"));
    ASSERT_TRUE(FillDisk());
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(IsChecked(Ctl(IDC_SKIN_BASE + 3)));

    ClickButton(Ctl(IDC_SKIN_BASE + 5));
    Sync(w);
    EXPECT_EQ(StatusLine(), kSettingsSaveFailedText);
    ClickButton(Ctl(IDC_SKIN_BASE + 6));
    ClickButton(Ctl(IDC_BYPASS));
    Sync(w);
    EXPECT_EQ(StatusLine(), kSettingsSaveFailedText);
    EXPECT_EQ(LogCount(kSettingsSaveFailedText), 1) << "one line per failed click";
    EXPECT_EQ(ReadFileBytes(box.settingsPath), users);

    // Room again: the next save goes through.
    ASSERT_TRUE(DeleteFileW(filler.c_str()));
    ClickButton(Ctl(IDC_SKIN_BASE + 7));
    Sync(w);
    EXPECT_EQ(Setting("opt", "skin"), "7");
    EXPECT_EQ(Setting("dsp", "bypass"), "1");

    // Full again: said again, once.
    ASSERT_TRUE(FillDisk());
    ClickButton(Ctl(IDC_SKIN_BASE + 1));
    ClickButton(Ctl(IDC_SKIN_BASE + 2));
    Sync(w);
    EXPECT_EQ(StatusLine(), kSettingsSaveFailedText);
    EXPECT_EQ(LogCount(kSettingsSaveFailedText), 2);
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("opt", "skin"), "7") << "the last good save is what the file holds";
}

// The smallest stored size counts the frame; the window still opens with
// the client area the layout is made for.
TEST_F(GuiBadInput, SmallestStoredSizeStillGivesTheFullClientArea) {
    ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[win]\r\nw=1240\r\nh=780\r\n"));
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    SIZE c = ClientSize(w);
    EXPECT_GE(c.cx, 1240);
    EXPECT_GE(c.cy, 780);
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiBadInput, MissingOrEmptySoundFolderStillGivesPads) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty Sons" : "no Sons");
        if (empty) CreateDirectoryW(box.soundsDir.c_str(), nullptr);
        int packs = 0, sounds = 0;
        PackCounts(box, &packs, &sounds);
        ASSERT_NE(Start(L"--tab=3"), nullptr);
        int visiblePads = 0, visiblePacks = 0;
        for (int i = 0; i < kMaxPads; i++) visiblePads += IsWindowVisible(Ctl(IDC_PAD_BASE + i)) ? 1 : 0;
        for (int i = 0; i < kPackButtons; i++) visiblePacks += IsWindowVisible(Ctl(IDC_PACK_BASE + i)) ? 1 : 0;
        EXPECT_EQ(visiblePads, sounds);
        EXPECT_EQ(visiblePacks, packs);
        EXPECT_TRUE(IsWindowVisible(Ctl(IDC_RELOAD_SOUNDS)));
        ClickButton(Ctl(IDC_RELOAD_SOUNDS));
        EXPECT_EQ(StatusLine(), "Table de sons recharg\xC3\xA9" "e : " + std::to_string(sounds) + " sons.");
        EXPECT_EQ(Close(), 0u);
    }
}

TEST_F(GuiBadInput, NoSoundServerStartStopsWithAMessage) {
    wchar_t server[1024] = L"";
    GetEnvironmentVariableW(L"PULSE_SERVER", server, 1024);
    if (wcsncmp(server, kNoServerPrefix, wcslen(kNoServerPrefix)) != 0)
        GTEST_SKIP() << "a sound server may answer: set PULSE_SERVER=unix:/nonexistent/x (CTest does)";
    ASSERT_NE(Start(), nullptr);
    std::string log = ReadFileBytes(box.logPath);
    // No output list at all: the missing virtual cable is reported.
    EXPECT_NE(log.find("Micro virtuel VB-CABLE introuvable"), std::string::npos) << log;
    ClickButton(Ctl(IDC_START));
    Sleep(300);
    Sync(app.wnd);
    EXPECT_EQ(Text(IDC_START), kStartText);
    // Empty device lists: the start stops at its request for a choice.
    EXPECT_EQ(StatusLine(), "Choisis un micro et une sortie.");
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("dev", "running"), "0");
}

// ---------------------------------------------------------------------------
// The engine on the private PulseAudio server (PULSE_SERVER set by
// orvalen_pulse_run): the start button, its text, and `running` across a
// restart.

class GuiEngine : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (HasFatalFailure()) return;
        wchar_t server[1024];
        if (!GetEnvironmentVariableW(L"PULSE_SERVER", server, 1024))
            GTEST_SKIP() << "no private sound server: run this suite through orvalen_pulse_run";
    }
    bool WaitText(int id, const char *text, int ms) {
        for (int t = 0; t < ms; t += 50) {
            if (Text(id) == text) return true;
            Sleep(50);
        }
        return Text(id) == text;
    }
};

// The tool of the program's tooltip window `tip` for the main window `wnd`
// (the status line's, id 1): its text and rectangle, read through memory
// in the program's process, as the tooltip's messages carry pointers.
bool ReadStatusTool(DWORD pid, HWND tip, HWND wnd, std::string *text, RECT *rect) {
    HANDLE proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!proc) return false;
    const SIZE_T chars = 256;
    char *remote = (char *)VirtualAllocEx(proc, nullptr, sizeof(TTTOOLINFOW) + chars * sizeof(wchar_t),
                                          MEM_COMMIT, PAGE_READWRITE);
    bool ok = false;
    if (remote) {
        TTTOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.hwnd = wnd;
        ti.uId = 1;
        ti.lpszText = (wchar_t *)(remote + sizeof ti);
        wchar_t buf[chars] = {};
        TTTOOLINFOW back = {};
        ok = WriteProcessMemory(proc, remote, &ti, sizeof ti, nullptr) &&
             WriteProcessMemory(proc, remote + sizeof ti, buf, sizeof buf, nullptr) &&
             SendMessageW(tip, TTM_GETTOOLINFOW, 0, (LPARAM)remote) &&
             ReadProcessMemory(proc, remote, &back, sizeof back, nullptr);
        if (ok) *rect = back.rect;
        // The text, into the buffer again (the tool info may have pointed
        // lpszText at the tool's own copy).
        ok = ok && WriteProcessMemory(proc, remote, &ti, sizeof ti, nullptr);
        if (ok) SendMessageW(tip, TTM_GETTEXTW, chars, (LPARAM)remote);
        ok = ok && ReadProcessMemory(proc, remote + sizeof ti, buf, sizeof buf, nullptr);
        buf[chars - 1] = 0;
        if (ok) *text = Narrow(buf);
        VirtualFreeEx(proc, remote, 0, MEM_RELEASE);
    }
    CloseHandle(proc);
    return ok;
}

// The status line's tooltip gives the running engine's latency, over the
// status line's whole rectangle, and nothing once the engine stops.
TEST_F(GuiEngine, StatusLineTooltipShowsTheRunningEnginesLatency) {
    ASSERT_NE(Start(), nullptr);
    ClickButton(Ctl(IDC_START));
    ASSERT_TRUE(WaitText(IDC_START, kStopText, 10000)) << StatusLine();
    RECT status{};
    SIZE c = ClientSize(app.wnd);
    for (const GuiChild &k : ReadChildren(app.wnd))
        if (lstrcmpiA(k.cls.c_str(), "Static") == 0 && k.visible && k.rect.top >= c.cy - 40 && NormalId(k.id) == 0)
            status = k.rect;
    ASSERT_GT(status.right, status.left) << "no status line";
    HWND tip = FindProcessWindow(app.pi.dwProcessId, L"tooltips_class32");
    ASSERT_NE(tip, nullptr) << "no tooltip window";
    const std::string prefix = "Latence micro \xE2\x86\x92 c\xC3\xA2" "ble : ";  // "Latence micro → câble : "
    std::string text;
    RECT rect{};
    // Filled within about a second of the start.
    ASSERT_TRUE(WaitFor(
        [&] { return ReadStatusTool(app.pi.dwProcessId, tip, app.wnd, &text, &rect) && text.rfind(prefix, 0) == 0; },
        5000))
        << "tooltip: " << text;
    const int ms = std::atoi(text.c_str() + prefix.size());
    EXPECT_GE(ms, 10) << text;  // at least the capture period
    EXPECT_LE(ms, 500) << text;
    EXPECT_EQ(text.substr(text.size() - 3), " ms") << text;
    EXPECT_EQ(rect.left, status.left);
    EXPECT_EQ(rect.top, status.top);
    EXPECT_EQ(rect.right, status.right);
    EXPECT_EQ(rect.bottom, status.bottom);
    // The pointer resting on the status line shows the tip: the window's
    // mouse messages reach it.
    SetForegroundWindow(app.wnd);
    SetWindowPos(app.wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    POINT away = {status.left + 5, status.top - 60}, on = {(status.left + status.right) / 2, (status.top + status.bottom) / 2};
    ClientToScreen(app.wnd, &away);
    ClientToScreen(app.wnd, &on);
    SetCursorPos(away.x, away.y);
    Sleep(100);
    EXPECT_FALSE(IsWindowVisible(tip)) << "the tip shows away from the status line";
    for (int step = 0; step <= 4; step++) {  // a few moves, as a hand makes
        SetCursorPos(on.x - 4 + 2 * step, on.y);
        Sleep(50);
    }
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(tip) != FALSE; }, 5000)) << "the tip did not show on the status line";
    SetCursorPos(away.x, away.y);

    ClickButton(Ctl(IDC_START));
    ASSERT_TRUE(WaitText(IDC_START, kStartText, 10000));
    EXPECT_TRUE(WaitFor([&] { return ReadStatusTool(app.pi.dwProcessId, tip, app.wnd, &text, &rect) && text.empty(); },
                        5000))
        << "tooltip once stopped: " << text;
    EXPECT_EQ(Close(), 0u);
}

TEST_F(GuiEngine, StartButtonStartsTheEngineAndRunningSurvivesARestart) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(WindowTextOf(Ctl(IDC_DEV_OUT)), "CABLE Input") << "the virtual cable is chosen";
    EXPECT_EQ(Text(IDC_START), kStartText);
    ClickButton(Ctl(IDC_START));
    EXPECT_TRUE(WaitText(IDC_START, kStopText, 10000)) << Text(IDC_START) << " / " << StatusLine();
    EXPECT_EQ(StatusLine().rfind("En marche  \xC2\xB7  48000 Hz", 0), 0u) << StatusLine();
    EXPECT_NE(StatusLine().find("CABLE Input"), std::string::npos) << StatusLine();
    EXPECT_EQ(Setting("dev", "running"), "1");
    EXPECT_EQ(Setting("dev", "out"), "CABLE Input");
    EXPECT_EQ(Close(), 0u);
    EXPECT_EQ(Setting("dev", "running"), "1") << "closing while running keeps running=1";

    // The next start-up starts the engine by itself; the button stops it.
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(WaitText(IDC_START, kStopText, 10000)) << StatusLine();
    ClickButton(Ctl(IDC_START));
    EXPECT_TRUE(WaitText(IDC_START, kStartText, 10000));
    EXPECT_EQ(StatusLine(), "Arr\xC3\xAAt\xC3\xA9.");
    EXPECT_EQ(Setting("dev", "running"), "0");
    EXPECT_EQ(Close(), 0u);
}

}  // namespace
