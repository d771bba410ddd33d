// orvalen_window_floor [SECONDS]
// What any window pays under Wine for a 33 ms tick, whatever it draws: a
// bare top-level window, run for SECONDS (20) in each of these forms in
// turn, prints this process's CPU time as a share of one core:
//   idle        no timer
//   timer       a 33 ms timer whose handler does nothing
//   timer+dc    the same, the handler taking a window DC, filling a
//               50 x 10 rectangle and releasing the DC (the meters' way)
//   timer+paint the same rectangle invalidated and filled in WM_PAINT
// The program's window adds its meters' drawing to "timer+dc".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

enum Form { kIdle, kTimer, kTimerDc, kTimerPaint, kForms };
const char *const kNames[kForms] = {"idle", "timer", "timer+dc", "timer+paint"};

Form g_form = kIdle;
int g_flip = 0;

void FillFlip(HDC dc) {
    const RECT r = {10, 10, 60, 20};
    g_flip ^= 1;
    FillRect(dc, &r, (HBRUSH)GetStockObject(g_flip ? BLACK_BRUSH : WHITE_BRUSH));
}

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_TIMER) {
        if (g_form == kTimerDc) {
            HDC dc = GetDC(w);
            FillFlip(dc);
            ReleaseDC(w, dc);
        } else if (g_form == kTimerPaint) {
            const RECT r = {10, 10, 60, 20};
            InvalidateRect(w, &r, FALSE);
        }
        return 0;
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (g_form == kTimerPaint) FillFlip(dc);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

double CpuSeconds() {
    FILETIME c, x, k, u;
    if (!GetProcessTimes(GetCurrentProcess(), &c, &x, &k, &u)) return 0;
    auto sec = [](const FILETIME &f) { return (double)(((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) * 1e-7; };
    return sec(k) + sec(u);
}

}  // namespace

int main(int argc, char **argv) {
    const DWORD seconds = argc > 1 ? (DWORD)std::atoi(argv[1]) : 20;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"OrvalenWindowFloor";
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"OrvalenWindowFloor", L"floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                           nullptr, instance, nullptr);
    if (!w) return 1;
    for (int f = kIdle; f < kForms; f++) {
        g_form = (Form)f;
        if (g_form != kIdle) SetTimer(w, 1, 33, nullptr);
        const ULONGLONG start = GetTickCount64();
        const double cpu0 = CpuSeconds();
        MSG msg;
        while (GetTickCount64() - start < seconds * 1000ULL) {
            // Wakes at least every 100 ms to look at the clock, even idle.
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0)
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        const double used = CpuSeconds() - cpu0, wall = (double)(GetTickCount64() - start) / 1000.0;
        KillTimer(w, 1);
        std::printf("%-12s %.2f %% of a core over %.0f s\n", kNames[f], 100.0 * used / wall, wall);
        std::fflush(stdout);
    }
    DestroyWindow(w);
    return 0;
}
