// The main window procedure: creation, the command table's dispatch, the
// knob notifications, the right-click reset, the interface tick, full
// screen, the minimum size and the close sequence.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dbt.h>
#include <shellapi.h>

#include <string>

#include "base/fileio.h"
#include "base/ini.h"
#include "app/engine_actions.h"
#include "app/self_test.h"
#include "app/voice_actions.h"
#include "app/win/autostart_win.h"
#include "app/win/program_win.h"
#include "app/win/self_test_win.h"
#include "app/win/shortcuts_win.h"
#include "app/win/tray_win.h"
#include "app/win/window_hooks_win.h"
#include "app/window_input.h"
#include "app/window_place.h"
#include "engine/device_list.h"
#include "ui/background_win.h"
#include "ui/buttons_win.h"
#include "ui/controls.h"
#include "ui/controls_win.h"
#include "ui/draw_win.h"
#include "ui/eq_graph_win.h"
#include "ui/knob.h"
#include "ui/layout_win.h"
#include "ui/meters_win.h"
#include "ui/skins.h"
#include "ui/shortcut_texts.h"
#include "ui/skins_win.h"

// RegisterMainWindowClass and CreateMainWindow both use this name, so the two must agree.
const wchar_t kMainClassName[] = L"OrvalenWnd";

namespace {

const wchar_t kMainTitle[] = L"Orvalen 3.7.0  \u2014  voix fa\u00e7on radio FM & effets fun  \u00b7  par zandrel";
// WS_CLIPCHILDREN keeps the window's own painting of the background, meters and graph off its
// child controls.
constexpr DWORD kMainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Full screen strips these bits; leaving full screen adds WS_OVERLAPPEDWINDOW back.
constexpr DWORD kFrameBits = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Hook user pointers are &p->ui, and ui.owner points back to the Program (set in
// ConnectWindowHooks); this cast relies on both.
Program *ProgramOf(void *uiUser) { return static_cast<Program *>(static_cast<UiState *>(uiUser)->owner); }

// Sets the UI timer's period for whether the window can be seen, and says
// whether it can.
bool KeepTickPace(Program *p, HWND w) {
    // Hidden into the notification area or minimized both count as unseen and get the slower pace.
    const bool seen = IsWindowVisible(w) && !IsIconic(w);
    const UINT ms = seen ? kUiTickMs : kUiHiddenTickMs;
    // SetTimer with the same id only changes the period. tickMs moves only when SetTimer succeeds,
    // so a failed change is tried again on the next call.
    if (p->tickMs != ms && SetTimer(w, IDT_UI, ms, nullptr)) p->tickMs = ms;
    return seen;
}

// --- window-level hooks of the command table ---------------------------------

const wchar_t kPresetFilter[] = L"Pr\u00e9r\u00e9glage Orvalen (*.ovset)\0*.ovset\0Tous les fichiers\0*.*\0";

bool PickPresetFile(Program *p, bool save, std::string *path) {
    // 260 wide characters, the size given in nMaxFile. Saving starts from a suggested name,
    // opening from an empty field.
    wchar_t file[260] = L"";
    if (save) lstrcpynW(file, L"Mon son Orvalen.ovset", 260);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = p->mainWindow;
    ofn.lpstrFilter = kPresetFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    ofn.lpstrDefExt = L"ovset";
    ofn.Flags = save ? (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST) : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    // A cancelled or failed dialog leaves *path untouched and returns false.
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return false;
    *path = WideToUtf8(file);
    return true;
}

void InvalidateLayoutRect(Program *p, const UiRect &r, BOOL erase) {
    const RECT rc = ToRECT(r);
    // Empty rectangles and calls before the window exists invalidate nothing.
    if (p->mainWindow && !r.empty()) InvalidateRect(p->mainWindow, &rc, erase);
}

// Every hook is a captureless lambda, so it converts to a plain function pointer and recovers the
// Program through ProgramOf.
void FillWindowHooks(Program *p) {
    ShellHooks &h = p->shell.hooks;
    FillShellControlHooks(&p->ui, &h);  // user = &p->ui; ui.owner = p
    h.showEqBandInfo = [](void *u) { ShowEqBandInfo(&ProgramOf(u)->ui); };
    h.invalidateEqGraph = [](void *u) { InvalidateLayoutRect(ProgramOf(u), ProgramOf(u)->ui.layout.eqGraphRect, FALSE); };
    h.toggleFullScreen = [](void *u) { ToggleFullScreen(ProgramOf(u)); };
    h.setTrayTip = [](void *u, const std::string &text) { SetTrayTip(ProgramOf(u), text); };
    h.showMainWindow = [](void *u) { ShowMainWindow(ProgramOf(u)->mainWindow); };
    // Sending WM_CLOSE runs the same OnClose sequence as the title bar's close button.
    h.closeMainWindow = [](void *u) { SendMessageW(ProgramOf(u)->mainWindow, WM_CLOSE, 0, 0); };
    h.openWebSite = [](void *u) { OpenWebSite(ProgramOf(u)); };
    h.openFolder = [](void *u, const std::string &folder) {
        ShellExecuteW(ProgramOf(u)->mainWindow, L"open", Utf8ToWide(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    h.pickSaveFile = [](void *u, std::string *path) { return PickPresetFile(ProgramOf(u), true, path); };
    h.pickOpenFile = [](void *u, std::string *path) { return PickPresetFile(ProgramOf(u), false, path); };
    h.applySkin = [](void *u) { ApplySkin(&ProgramOf(u)->ui); };
    h.setAutostart = [](void *, bool on) { SetAutostart(on); };
    h.updateKeyboardHook = [](void *u) { UpdateKeyboardHook(ProgramOf(u)); };
    h.refillDeviceLists = [](void *u) { RefillDeviceCombos(&ProgramOf(u)->ui, ProgramOf(u)->engine); };
}

// --- the system's device and power news ---------------------------------------

// KSCATEGORY_AUDIO: the interfaces of every audio device.
const GUID kAudioInterfaceClass = {0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// Top-level windows hear DBT_DEVNODES_CHANGED unasked; the arrival and
// removal of an audio interface needs this registration. Where neither
// comes (Wine), the periodic reading of the lists stands in.
HDEVNOTIFY RegisterAudioNotifications(HWND w) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kAudioInterfaceClass;
    // Returns null on failure; OnClose only unregisters a non-null handle.
    return RegisterDeviceNotificationW(w, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void OnDeviceChange(Program *p, WPARAM event) {
    // Arrival, removal and the general node change all lead to one notice; other device events are
    // ignored.
    if (event == DBT_DEVNODES_CHANGED || event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE)
        DevicesChangedNotice(&p->shell);
}

void OnPowerBroadcast(Program *p, WPARAM event) {
    if (event == PBT_APMSUSPEND) SystemSleepNotice(&p->shell);
    else if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) SystemResumedAndShow(&p->shell);
}

// --- creation -----------------------------------------------------------------

// False when the window has no controls at all: its creation then fails.
bool OnCreate(Program *p, HWND w) {
    // CreateWindowExW has not returned yet, so code run during WM_CREATE that needs the window
    // finds it here.
    p->mainWindow = w;
    p->ui.mainWindow = w;

    InventoryInput in;
    FillInventoryInput(&in, &p->app, &p->sounds);
    // The monitor flag comes from key "on" of section "mon", and the autostart box from the
    // registry itself.
    in.monitorOn = IniReadInt(p->app.settingsPath, "mon", "on", 0) != 0;
    in.autostart = AutostartEnabled() ? 1 : 0;
    ApplyTitleBarColours(w, UiSkinIndex(&p->ui));
    // Returning false makes WM_CREATE answer -1, so CreateWindowExW fails and returns null.
    if (!CreateControls(&p->ui, w, p->instance, in)) return false;
    // This comes after the controls exist, because setSlotUi writes into them.
    for (int slot = 0; slot < kSlotCount; slot++) RefreshSlot(&p->app, slot);
    EnumerateDevices(p->engine);
    FillDeviceCombos(&p->ui, p->engine);
    // Device names saved last time are matched only after the lists have been enumerated and
    // filled.
    ChooseDevicesAndShow(&p->shell, ReadSavedDeviceNames(p->app.settingsPath));
    p->engine->choice.monitorOn = in.monitorOn;

    // A negative startTab keeps the tab restored from the settings.
    if (p->options.startTab >= 0) p->app.currentTab = p->options.startTab;
    LayoutWindowClient(&p->ui);
    // Hands the voice loaded from the settings to the audio thread before any sound is made.
    CommitLiveParams(&p->app);
    ShowEqBandInfo(&p->ui);
    KeepTickPace(p, w);
    p->deviceNotify = RegisterAudioNotifications(w);
    AddTrayIcon(p);
    UpdateKeyboardHook(p);

    // The settings saved at close hold "running" in section "dev" while the engine still ran then.
    const bool runningAtClose = IniReadInt(p->app.settingsPath, "dev", "running", 0) != 0;
    // A self-test takes precedence; otherwise the engine resumes for a minimized start or when it
    // was running at the last close.
    if (p->options.selfTestMode) StartSelfTest(p);
    else if (p->options.startMinimized || runningAtClose) ResumeEngineAndShow(&p->shell);
    // Last, so that no other start-up message hides it.
    ReportSettingsLoad(&p->app);
    return true;
}

// --- close sequence -----------------------------------------------------------

// What a close keeps: the window's placement and, while the engine still
// runs, the settings with `running`. Also at the end of the user's session,
// when Windows may end the process without a close.
void SaveForNextStart(Program *p, HWND w) {
    // Self-test runs store nothing, so they leave the user's settings as they were.
    if (p->app.selfTestMode) return;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    // In full screen the stored size would be the monitor's, so the placement is skipped.
    // rcNormalPosition is the restored size even when maximized, which is why IsZoomed is saved
    // separately.
    if (!p->fullScreen && GetWindowPlacement(w, &wp)) {
        const RECT &r = wp.rcNormalPosition;
        SaveWindowPlacement(&p->app, r.right - r.left, r.bottom - r.top, IsZoomed(w) != 0);
    }
    SaveSettings(&p->app);
}

void OnClose(Program *p, HWND w) {
    // Before the engine stops, so that `running` says whether it ran.
    SaveForNextStart(p, w);
    // The replay stops before the engine does; then the tray icon, keyboard hook and device
    // registration go, and DestroyWindow leads to WM_DESTROY and the quit message.
    StopReplayAndShow(&p->shell);
    StopEngineAndShow(&p->shell);
    RemoveTrayIcon(p);
    RemoveKeyboardHook(p);
    if (p->deviceNotify) UnregisterDeviceNotification(p->deviceNotify);
    p->deviceNotify = nullptr;
    DestroyWindow(w);
}

// --- knobs and right-click ----------------------------------------------------

void OnHScroll(Program *p, HWND control, int code) {
    // A null lParam means the window's own scroll bar rather than a control.
    if (!control) return;
    const int pos = (int)SendMessageW(control, TBM_GETPOS, 0, 0);
    // The monitor volume slider is handled apart from the parameter rows.
    if (control == ControlWindow(&p->ui, IDC_MON_VOL)) {
        MonitorVolumeChanged(&p->shell, pos, code);
        return;
    }
    const int row = ParamRowOfWindow(&p->ui, control);
    // The row must map back to this very window before the knob change is passed on.
    if (row >= 0 && p->ui.paramControl[row] == control) ParamKnobChanged(&p->shell, row, pos, code);
}

// --- painting until the interface draws its own -----------------------------

ButtonPaintContext PaintContextOf(const Program *p) {
    // Built afresh for each draw, so buttons follow the current skin and the engine's running
    // state.
    ButtonPaintContext c;
    c.skin = &UiSkin(&p->ui);
    c.fonts = p->ui.fonts;
    c.engineRunning = p->engine->engineRunning;
    return c;
}

LRESULT CALLBACK MainWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // The first message of all, before the window knows its program: the
    // creation clamps the stored size with it, so it needs no state.
    if (msg == WM_GETMINMAXINFO) {
        // The minimum client size grows by the frame and caption, so the limit applies to the
        // whole window.
        RECT r = {0, 0, kMinClientWidth, kMinClientHeight};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        MINMAXINFO *mm = reinterpret_cast<MINMAXINFO *>(lp);
        mm->ptMinTrackSize.x = r.right - r.left;
        mm->ptMinTrackSize.y = r.bottom - r.top;
        return 0;
    }
    // Zero until WM_NCCREATE stores the pointer; messages before that go straight to
    // DefWindowProcW.
    Program *p = reinterpret_cast<Program *>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        // lpCreateParams is the Program passed as the last argument of CreateWindowExW.
        p = static_cast<Program *>(reinterpret_cast<CREATESTRUCTW *>(lp)->lpCreateParams);
        SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)p);
    }
    if (!p) return DefWindowProcW(w, msg, wp, lp);

    switch (msg) {
    case WM_CREATE: return OnCreate(p, w) ? 0 : -1;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        // The window is hidden only when the option is on and the icon really exists; otherwise it
        // could not be brought back.
        if (wp == SIZE_MINIMIZED && p->app.trayMinimize && p->trayIconAdded) {
            ShowWindow(w, SW_HIDE);  // lives on in the notification area
            KeepTickPace(p, w);
            return 0;
        }
        KeepTickPace(p, w);
        // Layout waits until the status-line control exists, since WM_SIZE can come before the
        // controls are made.
        if (p->ui.inventory.statusLine >= 0 && ItemWindow(&p->ui, p->ui.inventory.statusLine))
            LayoutWindow(&p->ui, LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_WINDOWPOSCHANGED:
        // Shown from the notification area or hidden into it.
        if (reinterpret_cast<const WINDOWPOS *>(lp)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) KeepTickPace(p, w);
        // Breaking lets DefWindowProcW turn the position change into WM_SIZE and WM_MOVE.
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        // The meters' 30 repaints a second must not drag the graph along:
        // each part paints only when the update region reaches it.
        const RECT meters = ToRECT(p->ui.layout.metersRect), graph = ToRECT(p->ui.layout.eqGraphRect);
        RECT overlap;
        if (IntersectRect(&overlap, &ps.rcPaint, &meters)) PaintMeters(dc, &p->ui, p->engine, ps.rcPaint);
        // The graph exists only on tab 1, so other tabs never paint it.
        if (p->app.currentTab == 1 && IntersectRect(&overlap, &ps.rcPaint, &graph)) PaintEqGraph(dc, &p->ui);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_CLOSE: OnClose(p, w); return 0;
    // Returning 1 tells Windows the background is already erased.
    case WM_ERASEBKGND: PaintBackground(&p->ui, &p->logo, w, (HDC)wp); return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_CAPTURECHANGED: {
        // The status tip follows clicks and moves, but not wheel turns or capture changes.
        if (msg != WM_MOUSEWHEEL && msg != WM_CAPTURECHANGED) RelayStatusTipMouse(p, w, msg, wp, lp);
        EqGesture gesture;
        // Messages that are no EQ gesture fall through to DefWindowProcW.
        if (!EqGestureOf(&p->ui, msg, wp, lp, &gesture)) break;
        const EqAction a = RunEqGesture(&p->shell, &p->ui.eq, EqGeometryOf(p->ui.layout.eqGraphRect), gesture);
        FollowEqCapture(&p->ui, a);
        if (a.handled) return 0;
        break;
    }
    case WM_SETCURSOR: {
        HWND over = (HWND)wp;
        if (over && (over == ControlWindow(&p->ui, IDC_CREDIT_LINK) || over == ControlWindow(&p->ui, IDC_SITE_LINK))) {
            // Over the two link controls the hand cursor shows; TRUE stops the default cursor from
            // replacing it.
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649) /* IDC_HAND */));
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
        // Only owner-drawn statics are drawn here, with title windows flagged for their own style.
        if (d->CtlType == ODT_STATIC) return DrawStaticItem(d, PaintContextOf(p), IsTitleWindow(&p->ui, d->hwndItem));
        break;
    }
    case WM_NOTIFY: {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lp);
        // Custom draw goes to the button painter; other notifications fall through.
        if (n && n->code == NM_CUSTOMDRAW)
            return DrawButton(reinterpret_cast<const NMCUSTOMDRAW *>(lp), PaintContextOf(p));
        break;
    }
    case WM_CONTEXTMENU: {
        // wParam is the window clicked; a right-click on a parameter control resets that row, and
        // anything else gets the default menu handling.
        const int row = ParamRowOfWindow(&p->ui, (HWND)wp);
        if (row < 0) break;
        ResetParamRow(&p->shell, row);
        return 0;
    }
    // LOWORD is the command id, HIWORD the notification code.
    case WM_COMMAND: RunCommand(&p->shell, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_TIMER:
        // The self-test has its own timer id; every other timer runs the interface tick.
        if (wp == IDT_SELFTEST) {
            SelfTestTick(p);
            return 0;
        }
        TickMeters(&p->ui, p->engine);
        // The device lists follow the machine while they can be seen.
        p->shell.listsShown = KeepTickPace(p, w);
        EngineTickAndShow(&p->shell);
        TickStatusTip(p);
        return 0;
    // TRUE lets the session end without asking the user.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        // A non-zero wParam means the session really ends, and the process may end without
        // WM_CLOSE.
        if (wp) SaveForNextStart(p, w);
        return 0;
    case WM_DEVICECHANGE: OnDeviceChange(p, wp); return TRUE;
    case WM_POWERBROADCAST: OnPowerBroadcast(p, wp); return TRUE;
    case WM_HSCROLL: OnHScroll(p, (HWND)lp, LOWORD(wp)); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return AnswerControlColour(&p->ui, msg, (HDC)wp, (HWND)lp);
    case kKnobAskSkin: return UiSkinIndex(&p->ui);
    case WM_APP_TRAY: OnTrayMessage(p, lp); return 0;
    case WM_APP_SHORTCUT: RunShortcut(p, (int)wp); return 0;
    }
    // A restarted taskbar has lost every notification-area icon.
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (msg == taskbarCreated && taskbarCreated) {
        RestoreTrayIcon(p);
        ShowTrayTip(&p->shell);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK arrives for the mouse case.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    // Icon resource 1 is loaded twice, at the system's large and small icon sizes.
    wc.hIcon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                 GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    wc.hIconSm = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    wc.lpszClassName = kMainClassName;
    return RegisterClassExW(&wc) != 0;
}

HWND CreateMainWindow(Program *p, int x, int y, int width, int height) {
    // Passing p as the create parameter is what lets WM_NCCREATE attach the Program.
    return CreateWindowExW(0, kMainClassName, kMainTitle, kMainStyle, x, y, width, height, nullptr, nullptr, p->instance,
                           p);
}

// OnCreate uses p->shell and p->app.hooks, so this wiring has to come before CreateMainWindow.
void ConnectWindowHooks(Program *p) {
    p->ui.owner = p;
    p->ui.source.page = &p->app.currentTab;
    p->ui.source.skin = &p->app.currentSkin;
    p->ui.source.voice = &p->app.liveParams;
    p->ui.source.sounds = &p->sounds;
    p->ui.beepHeld = &p->engine->flags.beepHeld;
    // Pointers into the engine let the application read the live flags without copying them.
    p->app.engineRunning = &p->engine->engineRunning;
    p->app.engineAwaited = &p->engine->watch.awaitStream;
    FillAppHooks(&p->ui, &p->app.hooks);
    p->shell.app = &p->app;
    p->shell.engine = p->engine;
    p->shell.sounds = &p->sounds;
    FillWindowHooks(p);
}

void ShowMainWindow(HWND window) {
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    // A window hidden while minimized comes back minimized after SW_SHOW, hence the restore.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

void ToggleFullScreen(Program *p) {
    HWND w = p->mainWindow;
    if (!w) return;
    if (!p->fullScreen) {
        // GetWindowPlacement needs length set first; the placement is kept for leaving full
        // screen.
        p->savedPlacement.length = sizeof(WINDOWPLACEMENT);
        const bool placed = GetWindowPlacement(w, &p->savedPlacement) != 0;
        HMONITOR mon = MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        if (placed && mon && GetMonitorInfoW(mon, &mi)) {
            // With the frame bits gone the client area covers the monitor. SWP_FRAMECHANGED makes
            // the style change take effect.
            SetWindowLongPtrW(w, GWL_STYLE, GetWindowLongPtrW(w, GWL_STYLE) & ~(LONG_PTR)kFrameBits);
            const RECT &r = mi.rcMonitor;
            SetWindowPos(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        }
        p->fullScreen = 1;
        SetControlText(&p->ui, IDC_FULLSCREEN, kLeaveFullScreenText);
    } else {
        SetWindowLongPtrW(w, GWL_STYLE, GetWindowLongPtrW(w, GWL_STYLE) | (LONG_PTR)WS_OVERLAPPEDWINDOW);
        // The style is restored first so that the saved placement is applied to a framed window.
        SetWindowPlacement(w, &p->savedPlacement);
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        p->fullScreen = 0;
        SetControlText(&p->ui, IDC_FULLSCREEN, kFullScreenText);
    }
}

void OpenWebSite(Program *p) {
    // The site host gets an https scheme, and the shell opens it with the default handler.
    const std::wstring url = L"https://" + Utf8ToWide(kSiteHost);
    ShellExecuteW(p->mainWindow, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
