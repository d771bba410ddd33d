// The header band's logo under Wine: PaintBackground draws it beside the
// product name when the band leaves room before the page buttons, and not
// at all when it does not. The window is real (shown on the test display)
// so the picture is read back from its device context.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ui/logo_mask.h"
#include "ui/background_win.h"
#include "ui/skins.h"

namespace {

// The longest run of exactly `colour` (0xRRGGBB) along row y of the window.
int LongestRun(HWND w, int y, int x0, int x1, uint32_t colour) {
    HDC dc = GetDC(w);
    int best = 0, run = 0;
    for (int x = x0; x < x1; x++) {
        const COLORREF c = GetPixel(dc, x, y);
        const uint32_t rgb = MakeColour(GetRValue(c), GetGValue(c), GetBValue(c));
        run = rgb == colour ? run + 1 : 0;
        if (run > best) best = run;
    }
    ReleaseDC(w, dc);
    return best;
}

TEST(HeaderLogoWindow, DrawnWhenTheHeaderLeavesRoomAndNotOtherwise) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = inst;
    wc.lpszClassName = L"HeaderLogoTest";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"HeaderLogoTest", L"", WS_POPUP, 0, 0, 900, 120, nullptr, nullptr, inst, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_SHOWNOACTIVATE);

    // A fully inked mask: the logo is a solid block of the ink colour.
    const uint32_t mw = 66, mh = 22;
    std::vector<uint8_t> coverage(mw * mh, 255);
    LogoMask mask;
    mask.width = mw;
    mask.height = mh;
    mask.coverage = coverage.data();

    const int skinIndex = 0, page = 0;  // the paint reads the skin and the page
    UiState ui;
    ui.source.skin = &skinIndex;
    ui.source.page = &page;
    ui.mainWindow = w;
    ui.layout.headerRect = UiRect{10, 10, 890, 90};
    const Skin &skin = SkinAt(0);
    const uint32_t ink = MixColour(skin.panel, skin.text, 170);
    const int m = (10 + 90) / 2;

    struct Case {
        int tabsLeft;
        bool logo;
    } cases[] = {{800, true}, {150, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tabsLeft);
        ui.layout.tabsLeft = c.tabsLeft;
        HDC dc = GetDC(w);
        PaintBackground(&ui, &mask, w, dc);
        ReleaseDC(w, dc);
        GdiFlush();
        const int run = LongestRun(w, m, 10, 890, ink);
        if (c.logo)
            EXPECT_GE(run, 60) << "a solid logo 66 pixels wide sits in the header";
        else
            EXPECT_EQ(run, 0) << "no logo without room before the page buttons";
    }
    // Without a usable mask nothing is drawn even with room.
    ui.layout.tabsLeft = 800;
    LogoMask none;
    HDC dc = GetDC(w);
    PaintBackground(&ui, &none, w, dc);
    ReleaseDC(w, dc);
    EXPECT_EQ(LongestRun(w, m, 10, 890, ink), 0);
    DestroyWindow(w);
}

}  // namespace

#endif
