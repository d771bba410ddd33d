// orvalen_uidriver: drives a running program through its windows from the
// command line.
//
//   probe EXE CLASS [ARGS]     start any program, wait for its top-level
//                              window of CLASS, list its children, capture
//                              its client area to probe.bmp (proves the
//                              driver on a simple window such as notepad)
//   shots --exe E --appdata D --out DIR [--start] [--size WxH]
//         [--skin N] [--skins PAGE]
//                              start Orvalen.exe in place with APPDATA = D
//                              (in skin N with --skin), optionally start the
//                              engine, capture every page to DIR\page-N.bmp;
//                              with --skins, page PAGE once in each skin to
//                              DIR\skin-N.bmp, then back to the first skin;
//                              close the window
//   bench --exe E [--runs N] [--passes N]
//   cpu --exe E [--seconds S]
//                              start-up, layout pass and CPU figures
//   fonts FACE[:MONO] ...      how the captions fit the smallest window in
//                              each face (no program started)
//   dev launch EXE APPDATA [ARGS] | close | combo ID | text ID | click ID |
//       clicks DELAYMS ID... | post MSG WPARAM LPARAM | shown
//                              one step on the running program (started in
//                              place with APPDATA by launch): its window
//                              closed, a combo box's entries, a control's
//                              text, a button pressed, a message posted,
//                              whether it is shown
//
// Lines of the form "name: value" on standard output carry the results.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "caption_fit_win.h"
#include "gui_driver_win.h"
#include "ui/control_ids.h"
#include "ui/controls.h"
#include "ui/button_look.h"
#include "ui/fonts_win.h"
#include "ui/layout.h"

namespace {

const char kStopText[] = "\xE2\x96\xA0   ARR\xC3\x8ATER";

void Out(const char *fmt, ...) {
    va_list a;
    va_start(a, fmt);
    std::vprintf(fmt, a);
    va_end(a);
    std::fflush(stdout);
}

// Lets the repaint settle, then saves the client area as <out>\<kind>-<n>.bmp
// and reports it in the line scripts read ("<kind>: <n> <file>").
bool SaveShot(HWND wnd, const std::wstring &out, const char *kind, int n) {
    Sleep(400);
    Capture cap;
    const std::wstring file = out + L"\\" + Widen(kind) + L"-" + std::to_wstring(n) + L".bmp";
    if (CaptureClient(wnd, &cap) && SaveBmp(cap, file)) {
        Out("%s: %d %ls\n", kind, n, file.c_str());
        return true;
    }
    Out("error: %s %d not captured\n", kind, n);
    return false;
}

std::wstring Arg(int argc, wchar_t **argv, const wchar_t *name, const wchar_t *def = L"") {
    for (int i = 1; i + 1 < argc; i++)
        if (wcscmp(argv[i], name) == 0) return argv[i + 1];
    return def;
}

bool Flag(int argc, wchar_t **argv, const wchar_t *name) {
    for (int i = 1; i < argc; i++)
        if (wcscmp(argv[i], name) == 0) return true;
    return false;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Now() {
    static LARGE_INTEGER f{};
    if (!f.QuadPart) QueryPerformanceFrequency(&f);
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

void PrintChildren(HWND w) {
    for (const GuiChild &c : ReadChildren(w)) {
        std::string t = c.text.substr(0, 40);
        for (char &ch : t)
            if (ch == '\n' || ch == '\r') ch = '|';
        Out("child id=%d class=%s rect=%ld,%ld,%ld,%ld visible=%d text=\"%s\"\n", c.id, c.cls.c_str(), c.rect.left,
            c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, c.visible ? 1 : 0, t.c_str());
    }
}

int Probe(int argc, wchar_t **argv) {
    if (argc < 4) return 2;
    std::wstring cmd = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 4; i < argc; i++) cmd += L" " + std::wstring(argv[i]);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Out("error: cannot start %ls\n", argv[2]);
        return 1;
    }
    HWND w = nullptr;
    for (int i = 0; i < 1000 && !w; i++) {
        w = FindProcessWindow(pi.dwProcessId, argv[3]);
        if (w && !IsWindowVisible(w)) w = nullptr;
        if (!w) Sleep(20);
    }
    if (!w) {
        Out("error: no window of class %ls\n", argv[3]);
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    Sync(w);
    SIZE s = SetClientSize(w, 640, 400);
    Out("window: %p client %ldx%ld\n", (void *)w, s.cx, s.cy);
    PrintChildren(w);
    Capture cap;
    if (CaptureClient(w, &cap) && SaveBmp(cap, L"probe.bmp"))
        Out("capture: probe.bmp %dx%d centre=%06X\n", cap.width, cap.height, cap.Pixel(cap.width / 2, cap.height / 2));
    PostMessageW(w, WM_CLOSE, 0, 0);
    DWORD code = 0;
    bool ended = WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0;
    if (ended) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 1);
    Out("exit: %s %lu\n", ended ? "closed" : "killed", code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return 0;
}

// The program in place (its own Sons folder), with the given APPDATA.
GuiSandbox InPlace(const std::wstring &exe, const std::wstring &appData) {
    GuiSandbox box;
    box.exe = exe;
    size_t at = exe.find_last_of(L"\\/");
    box.binDir = at == std::wstring::npos ? L"." : exe.substr(0, at);
    box.appData = appData;
    box.settingsPath = appData + L"\\Orvalen\\settings.ini";
    box.logPath = appData + L"\\Orvalen\\log.txt";
    box.soundsDir = box.binDir + L"\\Sons";
    return box;
}

bool StartEngine(HWND w, int timeoutMs) {
    HWND start = ChildById(w, IDC_START);
    if (!start) return false;
    if (WindowTextOf(start) != kStopText) ClickButton(start);
    for (int t = 0; t < timeoutMs; t += 50) {
        if (WindowTextOf(start) == kStopText) return true;
        Sleep(50);
    }
    return false;
}

std::string StatusText(HWND w) {
    SIZE c = ClientSize(w);
    for (const GuiChild &k : ReadChildren(w))
        if (lstrcmpiA(k.cls.c_str(), "Static") == 0 && k.visible && k.rect.top >= c.cy - 40 &&
            (k.id == 0 || k.id == 0xFFFF || k.id == -1))
            return k.text;
    return "";
}

int Shots(int argc, wchar_t **argv) {
    std::wstring exe = Arg(argc, argv, L"--exe"), appData = Arg(argc, argv, L"--appdata"), out = Arg(argc, argv, L"--out");
    if (exe.empty() || appData.empty() || out.empty()) return 2;
    int w = 1360, h = 860;
    std::wstring size = Arg(argc, argv, L"--size");
    if (!size.empty()) swscanf(size.c_str(), L"%dx%d", &w, &h);
    GuiSandbox box = InPlace(exe, appData);
    CreateDirectoryW(appData.c_str(), nullptr);
    CreateDirectoryW(out.c_str(), nullptr);
    const std::wstring skin = Arg(argc, argv, L"--skin");
    const std::wstring skinsPage = Arg(argc, argv, L"--skins");
    GuiApp app;
    std::string why;
    if (!LaunchProgram(&app, box, skin.empty() ? L"" : L"--skin=" + skin, {}, &why)) {
        Out("error: %s\n", why.c_str());
        return 1;
    }
    HWND wnd = WaitMainWindow(&app, 60000);
    if (!wnd) {
        Out("error: no main window\n");
        KillProgram(&app);
        return 1;
    }
    SIZE got = SetClientSize(wnd, w, h);
    Out("window: client %ldx%ld\n", got.cx, got.cy);
    if (Flag(argc, argv, L"--start")) {
        bool on = StartEngine(wnd, 15000);
        Out("engine: %s\n", on ? "running" : "not running");
        Sleep(1500);  // let the meters move
    }
    Out("status: %s\n", StatusText(wnd).c_str());
    int failures = 0;
    for (int page = 0; page < kPageCount; page++) {
        ClickButton(ChildById(wnd, IDC_TAB_BASE + page));
        if (!SaveShot(wnd, out, "page", page)) failures++;
    }
    if (!skinsPage.empty()) {
        // The skin buttons live on page 4; the picture is taken on the
        // chosen page after each change.
        const int page = _wtoi(skinsPage.c_str());
        int first = 0;
        for (int n = 0; n < kSkinButtons; n++)
            if (IsChecked(ChildById(wnd, IDC_SKIN_BASE + n))) first = n;
        for (int n = 0; n <= kSkinButtons; n++) {
            const int to = n < kSkinButtons ? n : first;
            ClickButton(ChildById(wnd, IDC_TAB_BASE + 4));
            ClickButton(ChildById(wnd, IDC_SKIN_BASE + to));
            if (n == kSkinButtons) break;
            if (!IsChecked(ChildById(wnd, IDC_SKIN_BASE + n))) {
                Out("error: skin %d not applied\n", n);
                failures++;
            }
            ClickButton(ChildById(wnd, IDC_TAB_BASE + page));
            if (!SaveShot(wnd, out, "skin", n)) failures++;
        }
    }
    DWORD code = 0;
    bool closed = CloseProgram(&app, 30000, &code);
    Out("exit: %s %lu\n", closed ? "closed" : "did not close", code);
    KillProgram(&app);
    return closed && failures == 0 ? 0 : 1;
}

int Bench(int argc, wchar_t **argv) {
    std::wstring exe = Arg(argc, argv, L"--exe");
    int runs = _wtoi(Arg(argc, argv, L"--runs", L"5").c_str());
    int passes = _wtoi(Arg(argc, argv, L"--passes", L"200").c_str());
    if (exe.empty()) return 2;

    // 1. Process start to the first painted main window: the window is
    // visible and has no update region left (its first paint is done).
    std::vector<double> total, splash;
    for (int r = 0; r < runs; r++) {
        GuiSandbox box;
        std::string why;
        if (!MakeSandbox(&box, exe, &why)) {
            Out("error: %s\n", why.c_str());
            return 1;
        }
        GuiApp app;
        double t0 = Now();
        if (!LaunchProgram(&app, box, L"", {}, &why)) {
            Out("error: %s\n", why.c_str());
            return 1;
        }
        double splashOn = -1, splashOff = -1, painted = -1;
        HWND wnd = nullptr;
        while (Now() - t0 < 60) {
            HWND s = FindProcessWindow(app.pi.dwProcessId, L"OrvalenSplash");
            if (s && IsWindowVisible(s) && splashOn < 0) splashOn = Now();
            if (splashOn >= 0 && splashOff < 0 && !(s && IsWindowVisible(s))) splashOff = Now();
            if (!wnd) {
                HWND m = FindProcessWindow(app.pi.dwProcessId, L"OrvalenWnd");
                if (m && IsWindowVisible(m)) wnd = m;
            }
            if (wnd && !GetUpdateRect(wnd, nullptr, FALSE)) {
                painted = Now();
                break;
            }
            Sleep(1);
        }
        if (painted < 0) {
            Out("error: no painted window\n");
            KillProgram(&app);
            return 1;
        }
        double sp = splashOn >= 0 ? (splashOff >= 0 ? splashOff : painted) - splashOn : 0;
        total.push_back((painted - t0) * 1000);
        splash.push_back(sp * 1000);
        Out("run: %d start-to-paint %.0f ms, splash %.0f ms\n", r + 1, (painted - t0) * 1000, sp * 1000);
        app.wnd = wnd;
        CloseProgram(&app, 30000, nullptr);
        KillProgram(&app);
        RemoveSandbox(&box);
    }
    Out("start_to_paint_ms: %.0f\n", Median(total));
    Out("splash_ms: %.0f\n", Median(splash));
    Out("start_to_paint_without_splash_ms: %.0f\n", Median(total) - Median(splash));

    // 2. One layout pass: a WM_SIZE sent across processes runs LayoutWindow
    // for the given client size and returns when it is done; the repaint it
    // asks for follows later (timed separately, to an empty update region).
    // A WM_NULL round trip is the messaging cost to take off.
    GuiSandbox box;
    std::string why;
    if (!MakeSandbox(&box, exe, &why)) return 1;
    GuiApp app;
    if (!LaunchProgram(&app, box, L"", {}, &why)) return 1;
    HWND wnd = WaitMainWindow(&app, 60000);
    if (!wnd) {
        KillProgram(&app);
        return 1;
    }
    SIZE real = SetClientSize(wnd, 1360, 860);
    std::vector<double> sizeTimes, nullTimes, paintTimes;
    for (int i = 0; i < passes; i++) {
        LPARAM sz = (i & 1) ? MAKELPARAM(1600, 900) : MAKELPARAM(1240, 780);
        double a = Now();
        SendMessageW(wnd, WM_NULL, 0, 0);
        double b = Now();
        SendMessageW(wnd, WM_SIZE, SIZE_RESTORED, sz);
        double c = Now();
        while (GetUpdateRect(wnd, nullptr, FALSE) && Now() - c < 2) Sleep(0);
        double d = Now();
        nullTimes.push_back((b - a) * 1e6);
        sizeTimes.push_back((c - b) * 1e6);
        paintTimes.push_back((d - b) * 1e6);
    }
    SendMessageW(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(real.cx, real.cy));
    double pass = Median(sizeTimes) - Median(nullTimes);
    Out("message_round_trip_us: %.0f\n", Median(nullTimes));
    Out("layout_pass_us: %.0f\n", pass);
    Out("layout_pass_and_repaint_us: %.0f\n", Median(paintTimes) - Median(nullTimes));
    // The portable part alone, in this process.
    Inventory inv = BuildInventory(InventoryInput{});
    LayoutResult lr;
    double p0 = Now();
    const int reps = 2000;
    for (int i = 0; i < reps; i++) {
        LayoutInput in;
        in.width = (i & 1) ? 1600 : 1240;
        in.height = (i & 1) ? 900 : 780;
        in.currentTab = i % 6;
        in.packCount = 2;
        in.soundCount = 10;
        ComputeLayout(inv, in, &lr);
    }
    Out("portable_layout_us: %.1f\n", (Now() - p0) * 1e6 / reps);
    CloseProgram(&app, 30000, nullptr);
    KillProgram(&app);

    // 3. Paints on the equaliser page at 1240 x 780: the meters panel, the
    // EQ graph and the whole window with every child. Each is invalidated
    // from here and painted by an UpdateWindow, which sends the paint across
    // processes and returns when it is done; the WM_NULL round trip is taken
    // off.
    if (!LaunchProgram(&app, box, L"--tab=1", {}, &why)) return 1;
    wnd = WaitMainWindow(&app, 60000);
    if (!wnd) {
        KillProgram(&app);
        return 1;
    }
    SIZE pc = SetClientSize(wnd, 1240, 780);
    Sleep(500);
    LayoutInput pin;
    pin.width = pc.cx;
    pin.height = pc.cy;
    pin.currentTab = 1;
    const LayoutResult pl = ComputeLayout(inv, pin);
    struct PaintCase {
        const char *name;
        UiRect rect;  // empty: the whole window
    } paints[] = {{"paint_meters_us", pl.metersRect}, {"paint_eq_graph_us", pl.eqGraphRect}, {"repaint_window_us", UiRect{}}};
    std::vector<double> round;
    for (int i = 0; i < passes; i++) {
        double a = Now();
        SendMessageW(wnd, WM_NULL, 0, 0);
        round.push_back((Now() - a) * 1e6);
    }
    for (const PaintCase &pcase : paints) {
        std::vector<double> t;
        int leftOver = 0;
        for (int i = 0; i < passes; i++) {
            UpdateWindow(wnd);  // whatever the interface tick left
            double a = Now();
            if (pcase.rect.empty()) {
                RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            } else {
                RECT rc = {pcase.rect.left, pcase.rect.top, pcase.rect.right, pcase.rect.bottom};
                InvalidateRect(wnd, &rc, FALSE);
                UpdateWindow(wnd);
            }
            t.push_back((Now() - a) * 1e6);
            if (GetUpdateRect(wnd, nullptr, FALSE)) leftOver++;
        }
        Out("%s: %.0f (median of %d, round trip %.0f taken off; %d left an update region)\n", pcase.name,
            Median(t) - Median(round), passes, Median(round), leftOver);
    }
    CloseProgram(&app, 30000, nullptr);
    KillProgram(&app);

    RemoveSandbox(&box);
    return 0;
}


// The program's CPU on page "Voix" over spans of S seconds: the window
// shown with the engine stopped; the engine running with the window shown
// (the meters moving with the speaking microphone) and minimised (with
// the default settings the program then hides in the notification area;
// the line window_minimised says which); the window shown again at the
// end, so that a drift of the machine's load shows. GetProcessTimes of another process
// reads 0 under Wine, so bench/gui_bench.sh samples the process's /proc
// entry at each span's marks (and the command-line engine's beside it).
int Cpu(int argc, wchar_t **argv) {
    std::wstring exe = Arg(argc, argv, L"--exe");
    int seconds = _wtoi(Arg(argc, argv, L"--seconds", L"30").c_str());
    if (exe.empty() || seconds <= 0) return 2;
    GuiSandbox box;
    std::string why;
    if (!MakeSandbox(&box, exe, &why)) {
        Out("error: %s\n", why.c_str());
        return 1;
    }
    GuiApp run;
    if (!LaunchProgram(&run, box, L"--tab=0", {}, &why)) {
        Out("error: %s\n", why.c_str());
        return 1;
    }
    HWND w = WaitMainWindow(&run, 60000);
    if (!w) {
        KillProgram(&run);
        return 1;
    }
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct Span {
        const char *name;
        int show;  // ShowWindow's command before the span; 0: none
    } spans[] = {{"stopped", 0}, {"running", 0}, {"minimised", SW_MINIMIZE}, {"running_again", SW_RESTORE}};
    for (const Span &span : spans) {
        if (std::string(span.name) == "running") {
            bool on = StartEngine(w, 15000);
            Out("engine: %s (%s)\n", on ? "running" : "not running", StatusText(w).c_str());
        }
        if (span.show) ShowWindow(w, span.show);
        Sleep(2000);
        Out("window_%s: %s%s\n", span.name, IsWindowVisible(w) ? "visible" : "hidden", IsIconic(w) ? ", minimised" : "");
        Out("cpu_%s_start: %ls\n", span.name, box.root.c_str());
        Sleep(seconds * 1000);
        Out("cpu_%s_end: %ls\n", span.name, box.root.c_str());
    }
    Out("engine_after: %s\n", WindowTextOf(ChildById(w, IDC_START)) == kStopText ? "running" : "not running");
    CloseProgram(&run, 30000, nullptr);
    KillProgram(&run);
    RemoveSandbox(&box);
    return 0;
}

// For each UI face given (the monospaced face after a colon), lays the
// window out at its smallest size on every page and measures every caption
// in that face: how many do not fit, the tightest one, and how much of its
// room a one-line caption takes on average (the wider the face, the more).
int Fonts(int argc, wchar_t **argv) {
    if (argc < 3) return 2;
    const Inventory inv = BuildInventory(InventoryInput());
    HDC dc = CreateCompatibleDC(nullptr);
    for (int a = 2; a < argc; a++) {
        const std::wstring arg = argv[a];
        const size_t colon = arg.find(L':');
        const std::wstring ui = arg.substr(0, colon);
        const std::wstring mono = colon == std::wstring::npos ? MonoFaceName() : arg.substr(colon + 1);
        HFONT fonts[kFontCount] = {};
        CreateFontsWithFaces(fonts, ui, mono);
        int cut = 0, lines = 0;
        double fill = 0;
        std::string worst;
        int worstSlack = 1 << 20;
        for (int page = 0; page < kPageCount; page++) {
            LayoutInput in;
            in.width = 1240;
            in.height = 780;
            in.currentTab = page;
            const LayoutResult lr = ComputeLayout(inv, in);
            for (size_t i = 0; i < inv.items.size(); i++) {
                const ControlSpec &c = inv.items[i];
                const ItemPlacement &p = lr.items[i];
                const bool onPage = c.page == page || (c.page == -1 && page == 0);
                if (!onPage || !p.positioned || !p.visible || c.caption.empty() || (c.flags & kCtlHidden)) continue;
                if (c.kind == ControlKind::Edit || c.kind == ControlKind::ComboList || c.kind == ControlKind::Knob ||
                    c.kind == ControlKind::Bar)
                    continue;
                const CaptionKind kind = CaptionKindOfItem(c);
                const CaptionFit f =
                    MeasureCaption(dc, fonts, kind, c.id, c.font, c.caption, p.rect.width(), p.rect.height());
                if (f.need > f.room) cut++;
                if (kind != CaptionKind::Wrapped && kind != CaptionKind::KnobLabel && f.room > 0 &&
                    (kind != CaptionKind::Push || ButtonRoleOfId(c.id) != ButtonRole::Pad)) {
                    lines++;
                    fill += (double)f.need / f.room;
                    if (f.room - f.need < worstSlack) {
                        worstSlack = f.room - f.need;
                        worst = c.caption;
                    }
                }
            }
        }
        Out("face: %ls / %ls: %d cut, mean fill %.3f of %d one-line captions, tightest \"%s\" (%d px to spare)\n",
            ui.c_str(), mono.c_str(), cut, lines ? fill / lines : 0.0, lines, worst.c_str(), worstSlack);
        for (HFONT f : fonts) DeleteObject(f);
    }
    DeleteDC(dc);
    return 0;
}

// --- one step on a program already running, for tests driving it from
// outside Wine (the native live tests): each call does one thing and says
// what it saw on standard output.

HWND RunningWindow(int timeoutMs) {
    HWND w = nullptr;
    for (int t = 0; t <= timeoutMs && !w; t += 50) {
        w = FindWindowW(L"OrvalenWnd", nullptr);
        if (!w) Sleep(50);
    }
    return w;
}

int Dev(int argc, wchar_t **argv) {
    if (argc < 3) return 2;
    const std::wstring verb = argv[2];
    if (verb == L"launch") {
        // dev launch EXE APPDATA [ARGS]: starts it (hidden or not) and waits
        // for its main window.
        if (argc < 5) return 2;
        GuiSandbox box = InPlace(argv[3], argv[4]);
        GuiApp app;
        std::string why;
        if (!LaunchProgram(&app, box, argc > 5 ? argv[5] : L"", {}, &why)) {
            Out("error: %s\n", why.c_str());
            return 1;
        }
        HWND w = nullptr;
        for (int t = 0; t < 60000 && !w; t += 50) {
            w = FindProcessWindow(app.pi.dwProcessId, L"OrvalenWnd");
            if (!w) Sleep(50);
        }
        CloseHandle(app.pi.hThread);
        CloseHandle(app.pi.hProcess);
        if (!w) {
            Out("error: no window\n");
            return 1;
        }
        Sync(w, 30000);
        Out("window: %p\n", (void *)w);
        return 0;
    }
    HWND w = RunningWindow(verb == L"close" ? 0 : 10000);
    if (verb == L"close") {
        // dev close: as the user closes it; ended if it does not within 30 s.
        if (!w) {
            Out("exit: none\n");
            return 0;
        }
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid);
        PostMessageW(w, WM_CLOSE, 0, 0);
        const bool ended = h && WaitForSingleObject(h, 30000) == WAIT_OBJECT_0;
        if (!ended && h) TerminateProcess(h, 0xDEAD);
        if (h) CloseHandle(h);
        Out("exit: %s\n", ended ? "closed" : "killed");
        return ended ? 0 : 1;
    }
    if (!w) {
        Out("error: no window\n");
        return 1;
    }
    if (verb == L"combo" && argc >= 4) {
        // dev combo ID: every entry and the selected one.
        HWND c = ChildById(w, _wtoi(argv[3]));
        if (!c) return 1;
        const int n = (int)SendMessageW(c, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            const int len = (int)SendMessageW(c, CB_GETLBTEXTLEN, i, 0);
            std::wstring text(len > 0 ? (size_t)len + 1 : 1, L'\0');
            SendMessageW(c, CB_GETLBTEXT, i, (LPARAM)&text[0]);
            text.resize(wcslen(text.c_str()));
            Out("item: %s\n", Narrow(text).c_str());
        }
        Out("selected: %d\n", (int)SendMessageW(c, CB_GETCURSEL, 0, 0));
        return 0;
    }
    if (verb == L"text" && argc >= 4) {
        HWND c = ChildById(w, _wtoi(argv[3]));
        if (!c) return 1;
        Out("text: %s\n", WindowTextOf(c).c_str());
        return 0;
    }
    if (verb == L"click" && argc >= 4) {
        HWND c = ChildById(w, _wtoi(argv[3]));
        if (!c) return 1;
        ClickButton(c);
        Out("synced: %d\n", Sync(w, 30000) ? 1 : 0);
        return 0;
    }
    if (verb == L"clicks" && argc >= 5) {
        // dev clicks DELAYMS ID...: after the delay, each button in turn,
        // 300 ms apart; the driver's own start-up is over by then.
        Out("ready\n");
        Sleep((DWORD)_wtoi(argv[3]));
        for (int i = 4; i < argc; i++) {
            if (HWND c = ChildById(w, _wtoi(argv[i]))) ClickButton(c);
            Out("clicked: %d at %lu\n", _wtoi(argv[i]), (unsigned long)GetTickCount());
            if (i + 1 < argc) Sleep(300);
        }
        Out("synced: %d\n", Sync(w, 30000) ? 1 : 0);
        return 0;
    }
    if (verb == L"post" && argc >= 6) {
        // dev post MSG WPARAM LPARAM (numbers, 0x for hexadecimal).
        const UINT msg = (UINT)wcstoul(argv[3], nullptr, 0);
        PostMessageW(w, msg, (WPARAM)wcstoul(argv[4], nullptr, 0), (LPARAM)wcstol(argv[5], nullptr, 0));
        Out("synced: %d\n", Sync(w, 30000) ? 1 : 0);
        return 0;
    }
    if (verb == L"shown") {
        Out("shown: %d\n", IsWindowVisible(w) && !IsIconic(w) ? 1 : 0);
        return 0;
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc >= 2) {
        std::wstring cmd = argv[1];
        int rc = -1;
        if (cmd == L"probe") rc = Probe(argc, argv);
        else if (cmd == L"shots") rc = Shots(argc, argv);
        else if (cmd == L"bench") rc = Bench(argc, argv);
        else if (cmd == L"cpu") rc = Cpu(argc, argv);
        else if (cmd == L"fonts") rc = Fonts(argc, argv);
        else if (cmd == L"dev") rc = Dev(argc, argv);
        if (rc != 2 && rc != -1) return rc;
    }
    std::fprintf(stderr,
                 "usage: orvalen_uidriver probe EXE CLASS [ARGS]\n"
                 "       orvalen_uidriver shots --exe E --appdata D --out DIR [--start] [--size WxH] [--skin N]\n"
                 "                              [--skins PAGE]\n"
                 "       orvalen_uidriver bench --exe E [--runs N] [--passes N]\n"
                 "       orvalen_uidriver cpu --exe E [--seconds S]\n"
                 "       orvalen_uidriver fonts FACE[:MONO] ...\n"
                 "       orvalen_uidriver dev launch EXE APPDATA [ARGS] | close | combo ID | text ID | click ID |\n"
                 "                            clicks DELAYMS ID... | post MSG WPARAM LPARAM | shown\n");
    return 2;
}
