// The program's state on the user-interface thread: the application state
// and the engine, the sound board, the main window's own record and the
// few window-level flags of the shell. One record lives for the whole run;
// the main window reaches it through UiState::owner.
#pragma once

#include <windows.h>

#include "app/command_line.h"
#include "app/commands.h"
#include "ui/logo_mask.h"
#include "app/settings.h"
#include "app/win/status_tip_win.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"
#include "ui/ui_state_win.h"

// Private messages and timers of the main window.
constexpr UINT WM_APP_TRAY = WM_APP + 1;
constexpr UINT WM_APP_SHORTCUT = WM_APP + 2;
constexpr UINT_PTR IDT_UI = 1;
constexpr UINT_PTR IDT_SELFTEST = 2;
constexpr UINT kUiTickMs = 33;
// Minimised or in the notification area no meter is seen: the tick only
// watches the devices, the stalls and the recorder, which a quarter of a
// second serves as well, and each tick under Wine is a trip to its server.
constexpr UINT kUiHiddenTickMs = 250;

extern const wchar_t kMainClassName[];  // L"OrvalenWnd"

struct Program {
    HINSTANCE instance = nullptr;
    CommandLineOptions options;
    AppState app;
    ParamHandover handover;
    Engine *engine = nullptr;  // large: on the heap
    SoundBoard sounds;
    UiState ui;
    Shell shell;
    LogoMask logo;            // absent when the resource is missing or short

    HWND mainWindow = nullptr;
    int trayIconAdded = 0;         // set and cleared by the tray icon's code alone
    HHOOK keyboardHook = nullptr;  // the global shortcuts' hook, or none
    HDEVNOTIFY deviceNotify = nullptr;  // audio interfaces' arrivals and removals
    UINT tickMs = 0;               // the UI timer's current period
    int selfTestStep = 0;          // the unattended run's next step
    int fullScreen = 0;
    WINDOWPLACEMENT savedPlacement = {};
    StatusTip statusTip;  // the engine's latency, over the status line

    Program() { savedPlacement.length = sizeof savedPlacement; }
};

// The main window (main_window_win.cpp).
[[nodiscard]] bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the main window; its creation handler builds the controls and
// may start the engine. Null when the window could not be created, also
// when not a single control could be.
[[nodiscard]] HWND CreateMainWindow(Program *p, int x, int y, int width, int height);
// Points the application's, the engine's and the command table's hooks at
// the window's controls and actions.
void ConnectWindowHooks(Program *p);

// Shared window-level actions.
void ShowMainWindow(HWND window);
void ToggleFullScreen(Program *p);
void OpenWebSite(Program *p);
