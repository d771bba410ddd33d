// The knob window class under Wine: what its messages turn into
// (notifications, trackbar answers) and what it paints.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <gdiplus.h>
#include <vector>

#include "ui/knob.h"
#include "ui/knob_win.h"
#include "ui/skins.h"

namespace {

struct Note {
    int code, pos;
    HWND from;
};
std::vector<Note> g_notes;
int g_skin = 0;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kKnobAskSkin) return g_skin;
    if (m == WM_HSCROLL) {
        g_notes.push_back({(int)LOWORD(w), (int)HIWORD(w), (HWND)l});
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class KnobWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static ULONG_PTR token = 0;
        if (!token) {
            Gdiplus::GdiplusStartupInput in;
            Gdiplus::GdiplusStartup(&token, &in, nullptr);
        }
        HINSTANCE inst = GetModuleHandleW(nullptr);
        ASSERT_TRUE(RegisterKnobClass(inst));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = inst;
        wc.lpszClassName = L"KnobTestParent";
        RegisterClassW(&wc);
    }
    // One parent for the suite: showing and destroying a top-level window
    // costs Wine seconds without a window manager.
    static void TearDownTestSuite() {
        if (parent) DestroyWindow(parent);
        parent = nullptr;
    }
    void SetUp() override {
        g_notes.clear();
        g_skin = 0;
        if (!parent)
            parent = CreateWindowExW(0, L"KnobTestParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        for (HWND k : made) DestroyWindow(k);
        made.clear();
    }

    HWND Make(bool knobForm, int w, int h, int min, int max, int pos, int zero = -1) {
        HWND k = CreateWindowExW(0, kKnobClassName, L"", WS_CHILD | WS_VISIBLE | (knobForm ? kKnobStyleKnobForm : 0),
                                 10, 10, w, h, parent, (HMENU)(INT_PTR)300, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(k, nullptr);
        made.push_back(k);
        SendMessageW(k, kKnobMsgSetRange, TRUE, MAKELPARAM(min, max));
        if (zero >= 0) SendMessageW(k, kKnobMsgSetZeroPos, 0, zero);
        SendMessageW(k, kKnobMsgSetPos, TRUE, pos);
        g_notes.clear();
        return k;
    }
    static LPARAM At(int x, int y) { return MAKELPARAM((WORD)(short)x, (WORD)(short)y); }
    // The notifications so far as (code, position) pairs, then forgets them.
    std::vector<std::pair<int, int>> Take(HWND from) {
        std::vector<std::pair<int, int>> r;
        for (const Note &n : g_notes) {
            EXPECT_EQ(n.from, from);
            r.push_back({n.code, n.pos});
        }
        g_notes.clear();
        return r;
    }
    using Notes = std::vector<std::pair<int, int>>;

    static HWND parent;
    std::vector<HWND> made;
};
HWND KnobWindow::parent = nullptr;

TEST_F(KnobWindow, DragTracksFromThePressAndEndsOnCaptureLoss) {
    HWND k = Make(true, 50, 50, 0, 100, 50);
    SendMessageW(k, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 25));
    EXPECT_EQ(GetCapture(), k);
    EXPECT_EQ(GetFocus(), k);
    EXPECT_TRUE(Take(k).empty());  // a press never jumps the knob
    // 90 pixels up with Shift: a fifth of the normal speed.
    SendMessageW(k, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(25, -65));
    EXPECT_EQ(Take(k), (Notes{{5, 60}}));
    SendMessageW(k, WM_MOUSEMOVE, MK_LBUTTON, At(25, -65));
    EXPECT_EQ(Take(k), (Notes{{5, 100}}));
    SendMessageW(k, WM_MOUSEMOVE, MK_LBUTTON, At(25, -200));  // clamped: no change, no note
    EXPECT_TRUE(Take(k).empty());
    SendMessageW(k, WM_LBUTTONUP, 0, At(25, -200));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Take(k), (Notes{{8, 100}}));
    EXPECT_EQ(SendMessageW(k, kKnobMsgGetPos, 0, 0), 100);
}

TEST_F(KnobWindow, KeysAndWheelNotifyPositionThenEnd) {
    HWND k = Make(true, 50, 50, 0, 48, 24, 24);
    EXPECT_EQ(SendMessageW(k, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    SendMessageW(k, WM_KEYDOWN, VK_HOME, 0);
    SendMessageW(k, WM_KEYDOWN, VK_HOME, 0);
    SendMessageW(k, WM_KEYDOWN, VK_PRIOR, 0);
    SendMessageW(k, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    SendMessageW(k, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0);
    SendMessageW(k, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Take(k), (Notes{{4, 0}, {8, 0}, {8, 0}, {4, 4}, {8, 4}, {4, 5}, {8, 5}, {4, 4}, {8, 4}, {4, 48}, {8, 48}}));
    SendMessageW(k, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(Take(k).empty());
}

TEST_F(KnobWindow, BarJumpsUnderTheMouse) {
    HWND b = Make(false, 216, 28, 0, 100, 30);
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, At(8, 14));
    SendMessageW(b, WM_MOUSEMOVE, MK_LBUTTON, At(208, 14));
    SendMessageW(b, WM_MOUSEMOVE, MK_LBUTTON, At(108, 14));
    SendMessageW(b, WM_LBUTTONUP, 0, At(108, 14));
    EXPECT_EQ(Take(b), (Notes{{5, 0}, {5, 100}, {5, 50}, {8, 50}}));
}

TEST_F(KnobWindow, TrackbarMessages) {
    HWND k = Make(true, 50, 50, 0, 100, 80);
    SendMessageW(k, kKnobMsgSetRange, FALSE, MAKELPARAM(10, 40));  // clamps the position
    EXPECT_EQ(SendMessageW(k, kKnobMsgGetPos, 0, 0), 40);
    SendMessageW(k, kKnobMsgSetPos, TRUE, 5);
    EXPECT_EQ(SendMessageW(k, kKnobMsgGetPos, 0, 0), 10);
    SendMessageW(k, kKnobMsgSetRangeMin, FALSE, 20);  // one end only: no re-clamp
    EXPECT_EQ(SendMessageW(k, kKnobMsgGetPos, 0, 0), 10);
    EXPECT_TRUE(Take(k).empty());  // none of them notifies
    EXPECT_EQ(SendMessageW(k, WM_ERASEBKGND, 0, 0), 1);
}

// Paints the window into a 32-bit bitmap and returns its pixels (0xRRGGBB).
std::vector<uint32_t> Print(HWND w, int width, int height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageW(w, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    GdiFlush();
    std::vector<uint32_t> px((size_t)width * height);
    for (size_t i = 0; i < px.size(); i++) px[i] = ((const uint32_t *)bits)[i] & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return px;
}

bool Near(uint32_t a, uint32_t b) {
    return std::abs(ColourR(a) - ColourR(b)) <= 24 && std::abs(ColourG(a) - ColourG(b)) <= 24 &&
           std::abs(ColourB(a) - ColourB(b)) <= 24;
}

TEST_F(KnobWindow, PaintsInTheCurrentSkin) {
    // 0 … 48 with its zero at 24, at the top end: the value arc runs from
    // the top of the scale over the right side; the left side shows track.
    const int n = 60;
    HWND k = Make(true, n, n, 0, 48, 48, 24);
    for (int skin : {0, 5}) {
        g_skin = skin;
        const Skin &s = SkinAt(skin);
        std::vector<uint32_t> px = Print(k, n, n);
        auto at = [&](int x, int y) { return px[(size_t)y * n + x]; };
        // Track circle: diameter 54 around (30, 30); the pen is 3.5 wide.
        EXPECT_EQ(at(1, 1), s.panel) << skin;
        EXPECT_TRUE(Near(at(56, 29), s.accent)) << skin << " " << std::hex << at(56, 29);
        EXPECT_TRUE(Near(at(3, 29), s.track)) << skin << " " << std::hex << at(3, 29);
        // Body between the rim and the pointer's start: the gradient.
        uint32_t top = s.isLight ? 0xFFFFFFu : LightenColour(s.face, 28);
        EXPECT_TRUE(Near(at(30, 12), top)) << skin << " " << std::hex << at(30, 12);
    }
    // The bar: track on both sides of the thumb, accent up to it.
    g_skin = 0;
    HWND b = Make(false, 216, 28, 0, 100, 50);
    std::vector<uint32_t> px = Print(b, 216, 28);
    EXPECT_TRUE(Near(px[14 * 216 + 40], SkinAt(0).accent)) << std::hex << px[14 * 216 + 40];
    EXPECT_TRUE(Near(px[14 * 216 + 180], SkinAt(0).track)) << std::hex << px[14 * 216 + 180];
    EXPECT_EQ(px[2 * 216 + 100], SkinAt(0).panel);
}

}  // namespace

#endif
