/*
 * Shows the start-up splash with Win32: it registers a window class once, creates a layered tool
 * window that carries a SplashArt pointer in its user data, and steps the window's alpha through
 * the times defined in splash.h. ShowSplash drives everything on the calling thread and pumps
 * messages between sleeps so paints get through. The window procedure paints each frame
 * off-screen, using the positions from ComputeSplashLayout. The loading work runs synchronously
 * between the fade-in loop and the hold-and-fade-out loop.
 */
#include "ui/splash_win.h"

#include <string>

#include "base/fileio.h"
#include "ui/controls.h"
#include "ui/draw_win.h"
#include "ui/logo_win.h"
#include "ui/skins.h"
#include "ui/splash.h"

namespace {

constexpr DWORD kDwmWindowCornerPreference = 33;
constexpr DWORD kDwmCornerRound = 2;

void PaintSplash(HWND w, HDC target, const SplashArt &art) {
    RECT client;
    GetClientRect(w, &client);
    const int width = client.right, height = client.bottom;
    Offscreen o;
    // If the back buffer can't be made nothing is painted, and because WM_ERASEBKGND returns 1 the
    // area keeps whatever it showed before.
    if (!BeginOffscreen(&o, target, width, height)) return;
    const Skin &s = SkinAt(art.skin);
    FillSolid(o.dc, client, s.window);

    // An empty mask stands for a missing logo, so the layout gets a logo height of 0 and the texts
    // centre on the window.
    const LogoMask noLogo;
    const LogoMask &mask = art.logo ? *art.logo : noLogo;
    const SplashLayout l = ComputeSplashLayout(width, height, mask);
    DrawLogo(mask, o.dc, l.logoX, l.logoY, l.logoWidth, s.accentHi, s.window, 255);

    // Without fonts, only the background, logo and border are painted.
    if (art.fonts) {
        const UINT line = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        DrawTextW2(o.dc, art.fonts[(int)FontId::Section], s.textDim, UpperWide("Orvalen"), ToRECT(l.nameRect), line,
                   5);
        DrawTextUtf8(o.dc, art.fonts[(int)FontId::Mono], s.textFaint,
                     std::string("v3.7.0  \xC2\xB7  ") + kSiteHost, ToRECT(l.versionRect), line);
    }
    // The condition tests the owner's handle, so the frame is skipped when the brush can't be
    // created.
    if (const BrushOwner border{CreateSolidBrush(ColourToBgr(s.border))}) FrameRect(o.dc, &client, border.handle);
    EndOffscreen(&o, target, 0, 0);
}

LRESULT CALLBACK SplashProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE brings the create parameter, which is stored here. Any message before it reads a
    // null art, which is why WM_PAINT checks the pointer.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)reinterpret_cast<CREATESTRUCTW *>(lp)->lpCreateParams);
    const SplashArt *art = reinterpret_cast<const SplashArt *>(GetWindowLongPtrW(w, GWLP_USERDATA));
    switch (msg) {
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (art) PaintSplash(w, dc, *art);
        EndPaint(w, &ps);
        return 0;
    }
    }
    return DefWindowProcW(w, msg, wp, lp);
}

bool RegisterSplashClass(HINSTANCE instance) {
    // The flag turns true only after a successful registration, so a failed attempt is tried again
    // on the next call.
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32650) /* IDC_APPSTARTING */);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kSplashClassName;
    registered = RegisterClassExW(&wc) != 0;
    return registered;
}

void PumpMessages() {
    MSG m;
    // Drains every queued message for the thread without blocking, so the splash repaints while
    // the caller sleeps in its loops.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void RoundCorners(HWND w) {
    using SetAttributeFn = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
    // Loaded at run time: without the library or the export, the corners simply stay square.
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    if (!dwm) return;
    auto set = reinterpret_cast<SetAttributeFn>(reinterpret_cast<void *>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    const DWORD round = kDwmCornerRound;
    if (set) set(w, kDwmWindowCornerPreference, &round, sizeof round);  // refused before Windows 11: square stays
}

void SetOpacity(HWND w, int opacity) { SetLayeredWindowAttributes(w, 0, (BYTE)opacity, LWA_ALPHA); }

}  // namespace

void ShowSplash(HINSTANCE instance, const SplashArt &art, const RECT &where, void (*loadWork)(void *), void *user) {
    HWND w = nullptr;
    // The art pointer becomes lpCreateParams, so art must outlive the window.
    if (RegisterSplashClass(instance))
        w = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kSplashClassName, L"Orvalen", WS_POPUP, where.left,
                            where.top, where.right - where.left, where.bottom - where.top, nullptr, nullptr, instance,
                            const_cast<SplashArt *>(&art));
    // Without a window the work still runs, just with no splash.
    if (!w) {
        loadWork(user);
        return;
    }
    RoundCorners(w);
    // Alpha is set to 0 before the window is shown, so its first frame is invisible.
    SetOpacity(w, 0);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    UpdateWindow(w);

    const ULONGLONG t0 = GetTickCount64();
    for (;;) {
        const int64_t m = (int64_t)(GetTickCount64() - t0);
        // Opacity is set before the exit test, so the step that ends the loop (m ≥ 350) leaves the
        // window at 255.
        SetOpacity(w, SplashFadeInOpacity(m));
        PumpMessages();
        if (m >= kSplashFadeInMs) break;
        Sleep(kSplashStepMs);
    }

    // No messages are pumped while the work runs; the window stays at full opacity.
    loadWork(user);

    for (;;) {
        const int64_t m = (int64_t)(GetTickCount64() - t0);
        // If the work ended at 1500 ms or later this loop never runs, and the window is destroyed
        // while fully opaque.
        if (!SplashHoldRunning(m)) break;
        SetOpacity(w, SplashHoldOpacity(m));
        PumpMessages();
        Sleep(kSplashStepMs);
    }
    DestroyWindow(w);
    // Dispatches what destruction queued before returning.
    PumpMessages();
}
