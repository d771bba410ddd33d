// Skins applied to the real window (colours the standard controls are
// given, the skin buttons, --skin=, the saved choice) and the start-up
// splash (its window, its size and place, its lifetime around the load).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "gui_fixture_win.h"
#include "ui/control_ids.h"
#include "ui/skins.h"

namespace {

class SkinsGuiTest : public ProgramTest {
protected:
    std::string Setting(const char *section, const char *key) {
        std::string v;
        return IniFileValue(box.settingsPath, section, key, &v) ? v : "<missing>";
    }
    RECT ChildRect(int id) {
        HWND c = ChildById(app.wnd, id);
        EXPECT_NE(c, nullptr) << "no control " << id;
        return c ? ReadChild(app.wnd, c).rect : RECT{0, 0, 0, 0};
    }
};

// The colour most pixels of the rectangle have: a control's background.
uint32_t MainColour(const Capture &c, RECT r) {
    std::map<uint32_t, int> count;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, c.height); y++)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, c.width); x++) count[c.Pixel(x, y)]++;
    uint32_t best = 0xFFFFFFFF;
    int most = 0;
    for (const auto &kv : count)
        if (kv.second > most) {
            most = kv.second;
            best = kv.first;
        }
    return best;
}

bool HasColour(const Capture &c, RECT r, uint32_t colour) {
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, c.height); y++)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, c.width); x++)
            if (c.Pixel(x, y) == colour) return true;
    return false;
}

// ---------------------------------------------------------------------------

class GuiSkins : public SkinsGuiTest {
protected:
    // The colours read from the screen: a slot name box and the site link
    // (the standard controls' colour requests), the window background and
    // an accent mark.
    void ExpectControlColours(int skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        const Skin &s = SkinAt(skin);
        Capture cap;
        ASSERT_TRUE(CaptureClient(app.wnd, &cap));
        RECT edit = ChildRect(IDC_SLOT_NAME_BASE);
        InflateRect(&edit, -3, -3);  // inside the box's own frame
        EXPECT_EQ(Hex(MainColour(cap, edit)), Hex(s.field)) << "slot name box";
        const RECT link = ChildRect(IDC_SITE_LINK);
        EXPECT_EQ(Hex(MainColour(cap, link)), Hex(s.panel)) << "behind the site link";
        EXPECT_TRUE(HasColour(cap, link, s.accentHi)) << "the site link is not in " << Hex(s.accentHi);
        // The window's own painting follows as well: its background in the
        // corner, an accent mark (section title dots) in the left column.
        EXPECT_EQ(Hex(cap.Pixel(3, 3)), Hex(s.window)) << "window corner";
        EXPECT_TRUE(HasColour(cap, RECT{0, 0, cap.width / 3, cap.height}, s.accent)) << "no " << Hex(s.accent);
    }
};

TEST_F(GuiSkins, CommandLineAndSavedSkinColourTheControls) {
    struct Case {
        const char *settings;
        const wchar_t *args;
        int skin;
    } cases[] = {
        {"", L"--tab=4 --skin=5", 5},                       // light, from the command line
        {"[opt]\r\nskin=2\r\ntab=4\r\n", L"", 2},            // dark, from the settings
        {"[opt]\r\nskin=2\r\ntab=4\r\n", L"--skin=7", 7},    // the command line wins
        {"[opt]\r\nskin=42\r\ntab=4\r\n", L"--skin=9", 0},   // both out of range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.args) + " over \"" + c.settings + "\"");
        if (*c.settings) ASSERT_TRUE(WriteFileBytes(box.settingsPath, c.settings));
        ASSERT_NE(Start(c.args), nullptr);
        for (int i = 0; i < kSkinCount; i++)
            EXPECT_EQ(IsChecked(ChildById(app.wnd, IDC_SKIN_BASE + i)), i == c.skin) << "skin button " << i;
        ExpectControlColours(c.skin);
        DWORD code = 0;
        ASSERT_TRUE(CloseProgram(&app, kExitTimeoutMs, &code));
        KillProgram(&app);
    }
}

TEST_F(GuiSkins, SkinButtonRepaintsAtOnceAndSaves) {
    ASSERT_NE(Start(L"--tab=4 --skin=0"), nullptr);
    ExpectControlColours(0);
    // To the light skin and back to a dark one, then the same one again:
    // each click repaints without a restart and writes the choice.
    for (int skin : {5, 1, 1}) {
        SCOPED_TRACE("to skin " + std::to_string(skin));
        ASSERT_TRUE(DeleteFileW(box.settingsPath.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
        ClickButton(ChildById(app.wnd, IDC_SKIN_BASE + skin));
        Sync(app.wnd);
        EXPECT_TRUE(IsChecked(ChildById(app.wnd, IDC_SKIN_BASE + skin)));
        EXPECT_FALSE(IsChecked(ChildById(app.wnd, IDC_SKIN_BASE + (skin == 5 ? 0 : 5))));
        EXPECT_EQ(Setting("opt", "skin"), std::to_string(skin));
        ExpectControlColours(skin);
    }
}

// ---------------------------------------------------------------------------

struct SplashSeen {
    bool seen = false;
    LONG style = 0, exStyle = 0;
    RECT rect{};
    std::string title;
    int minAlpha = 256, maxAlpha = -1;
    ULONGLONG firstTick = 0, goneTick = 0;
    bool presentWithMainWindow = false;
    HWND main = nullptr;  // visible main window, once found
};

// Watches the start of a program: the splash from its first appearance to
// its end, until the main window (visible or not) exists.
SplashSeen WatchStart(GuiApp *app, bool needVisibleMain) {
    SplashSeen s;
    const ULONGLONG end = GetTickCount64() + kWindowTimeoutMs;
    while (GetTickCount64() < end) {
        HWND splash = FindProcessWindow(app->pi.dwProcessId, L"OrvalenSplash");
        HWND main = FindProcessWindow(app->pi.dwProcessId, L"OrvalenWnd");
        const bool mainReady = main && (!needVisibleMain || IsWindowVisible(main));
        const ULONGLONG now = GetTickCount64();
        if (splash) {
            if (!s.seen) {
                s.seen = true;
                s.firstTick = now;
                s.style = GetWindowLongW(splash, GWL_STYLE);
                s.exStyle = GetWindowLongW(splash, GWL_EXSTYLE);
                GetWindowRect(splash, &s.rect);
                s.title = WindowTextOf(splash);
            }
            BYTE alpha = 0;
            DWORD flags = 0;
            if (GetLayeredWindowAttributes(splash, nullptr, &alpha, &flags) && (flags & LWA_ALPHA)) {
                s.minAlpha = std::min<int>(s.minAlpha, alpha);
                s.maxAlpha = std::max<int>(s.maxAlpha, alpha);
            }
            if (mainReady && IsWindowVisible(splash)) s.presentWithMainWindow = true;
        } else if (s.seen && !s.goneTick) {
            s.goneTick = now;
        }
        if (mainReady) {
            s.main = main;
            if (!s.goneTick && s.seen && !splash) s.goneTick = now;
            break;
        }
        if (WaitForSingleObject(app->pi.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(5);
    }
    return s;
}

class GuiSplash : public SkinsGuiTest {};

TEST_F(GuiSplash, NormalStartShowsTheSplashCutToTheWorkAreaAndCentred) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int ww = work.right - work.left, wh = work.bottom - work.top;
    ASSERT_GE(ww, 1240);
    ASSERT_GE(wh, 780);
    struct Case {
        int w, h;           // stored size
        int expectW, expectH;
    } cases[] = {
        {1240, 780, 1240, 780},
        {ww + 400, wh + 300, ww, wh},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ASSERT_TRUE(WriteFileBytes(box.settingsPath, "[win]\r\nw=" + std::to_string(c.w) + "\r\nh=" +
                                                         std::to_string(c.h) + "\r\n"));
        ASSERT_TRUE(Launch(L""));
        const SplashSeen s = WatchStart(&app, true);
        app.wnd = s.main;
        ASSERT_TRUE(s.seen) << "no OrvalenSplash window during the start";
        ASSERT_NE(s.main, nullptr) << "no main window after the splash";
        EXPECT_TRUE(s.style & WS_POPUP);
        EXPECT_FALSE(s.style & WS_CAPTION);
        EXPECT_TRUE(s.exStyle & WS_EX_LAYERED);
        EXPECT_TRUE(s.exStyle & WS_EX_TOOLWINDOW);
        EXPECT_EQ(s.title, "Orvalen");
        EXPECT_EQ(s.rect.right - s.rect.left, c.expectW);
        EXPECT_EQ(s.rect.bottom - s.rect.top, c.expectH);
        EXPECT_EQ(s.rect.left, work.left + (ww - c.expectW) / 2);
        EXPECT_EQ(s.rect.top, work.top + (wh - c.expectH) / 2);
        EXPECT_FALSE(s.presentWithMainWindow) << "the splash was still up beside the main window";
        // It fades in from transparent to opaque.
        EXPECT_LT(s.minAlpha, 255);
        EXPECT_EQ(s.maxAlpha, 255);
        // Short loading work: the splash stays its full 1.5 s (less the
        // first moments before it was found).
        ASSERT_NE(s.goneTick, 0u);
        EXPECT_GE(s.goneTick - s.firstTick, 1300u);
        DWORD code = 0;
        ASSERT_TRUE(CloseProgram(&app, kExitTimeoutMs, &code));
        KillProgram(&app);
    }
}

TEST_F(GuiSplash, MinimizedAndSelfTestStartsShowNone) {
    for (const wchar_t *args : {L"--minimized", L"--selftest"}) {
        SCOPED_TRACE(Narrow(args));
        ASSERT_TRUE(Launch(args));
        const SplashSeen s = WatchStart(&app, false);
        EXPECT_NE(s.main, nullptr) << "no main window";
        EXPECT_FALSE(s.seen) << "a splash was shown";
        KillProgram(&app);
    }
}

}  // namespace
