// The main window's command table and the actions it runs. The table maps
// a control identifier (and, for a few controls, the notification code) to
// an action; the actions drive the engine, the voice setting, the sound
// packs and the settings file, and reach the window only through
// ShellHooks, so the whole table runs (and is tested) without a window.
// The Windows layer fills the hooks with its controls and forwards
// WM_COMMAND, the knob notifications and the right-click reset here.
#pragma once

#include <string>

#include "ui/eq_graph.h"

struct AppState;
struct Engine;
struct SoundBoard;

enum class Command {
    None,
    DeviceChanged,         // 101, 102 with code 1
    MonitorDeviceChanged,  // 103 with code 1
    MonitorToggle,         // 104
    ToggleEngine,          // 106, tray 901
    Bypass,                // 107 (the check box's state)
    Mute,                  // 108 (the check box's state)
    Autostart,             // 109
    FullScreen,            // 110
    Preset,                // 120..124: built-in preset n
    SlotLoad,              // 140..142
    SlotSave,              // 150..152
    Page,                  // 160..165
    EqFlat,                // 170
    Effect,                // 200..233
    StopSounds,            // 260
    OpenSounds,            // 262
    ReloadSounds,          // 263
    Record,                // 270
    PlayProcessed,         // 271
    PlayRaw,               // 272
    PlayStop,              // 273
    Export,                // 280
    Import,                // 281
    Hotkeys,               // 282
    TrayMinimize,          // 283
    Skin,                  // 290..298
    ParamSwitch,           // 300..365, Switch rows only
    Pad,                   // 400..423
    Pack,                  // 440..447
    Theme,                 // 450..453: preset 5 + n
    ShowWindow,            // tray 900
    ToggleMute,            // tray 902
    ToggleBypass,          // tray 903
    ToggleNoiseSuppression,// tray 904
    Quit,                  // tray 905
    WebSite,               // tray 906; 950, 951 with code 0
};

struct CommandRef {
    Command command = Command::None;
    int index = 0;  // n of a family (preset, slot, page, effect, row, pad, ...)
};

// Tray menu identifiers.
constexpr int IDM_TRAY_SHOW = 900;
constexpr int IDM_TRAY_ENGINE = 901;
constexpr int IDM_TRAY_MUTE = 902;
constexpr int IDM_TRAY_BYPASS = 903;
constexpr int IDM_TRAY_NOISE = 904;
constexpr int IDM_TRAY_QUIT = 905;
constexpr int IDM_TRAY_SITE = 906;

// id = LOWORD(wParam), code = HIWORD(wParam) of a command message. Any id
// or code outside the table gives Command::None.
CommandRef DecodeCommand(int id, int code);

// What the actions need from the window. This table is the shell's one
// way to the window: it stays a table of function pointers because it lets
// the whole command table run, and be tested, without a window (the tests
// fill it with a fake, the Windows layer with its controls and window-level
// actions). A missing hook does nothing and reads as unchecked / empty /
// cancelled.
struct ShellHooks {
    void *user = nullptr;
    int (*isChecked)(void *user, int id) = nullptr;
    void (*setChecked)(void *user, int id, bool on) = nullptr;
    std::string (*getText)(void *user, int id) = nullptr;
    void (*setText)(void *user, int id, const std::string &text) = nullptr;
    // Selected entry of a combo box (-1: none); selects one.
    int (*getSelection)(void *user, int id) = nullptr;
    void (*setSelection)(void *user, int id, int index) = nullptr;
    // The tray icon's tooltip (nothing while there is no icon).
    void (*setTrayTip)(void *user, const std::string &text) = nullptr;
    // The value text under row r's knob; the monitor volume text.
    void (*setValueText)(void *user, int row, const std::string &text) = nullptr;
    void (*setMonitorVolumeText)(void *user, const std::string &text) = nullptr;
    // LayoutWindow for the client size; pageChange: only the page changed.
    void (*relayout)(void *user, bool pageChange) = nullptr;
    // The EQ band text and graph after the bands changed; the graph alone.
    void (*showEqBandInfo)(void *user) = nullptr;
    void (*invalidateEqGraph)(void *user) = nullptr;
    // Pad captions after a pack load.
    void (*refreshPadLabels)(void *user) = nullptr;
    void (*toggleFullScreen)(void *user) = nullptr;
    void (*showMainWindow)(void *user) = nullptr;
    void (*closeMainWindow)(void *user) = nullptr;
    void (*openWebSite)(void *user) = nullptr;
    void (*openFolder)(void *user, const std::string &path) = nullptr;
    // The system's save and open dialogs for preset files; false: cancelled.
    bool (*pickSaveFile)(void *user, std::string *path) = nullptr;
    bool (*pickOpenFile)(void *user, std::string *path) = nullptr;
    // Repaints the interface in the skin already stored in currentSkin.
    void (*applySkin)(void *user) = nullptr;
    void (*setAutostart)(void *user, bool on) = nullptr;
    void (*updateKeyboardHook)(void *user) = nullptr;
    // The three device combo boxes filled again from the engine's lists and
    // choice (a chosen device that left shows as absent).
    void (*refillDeviceLists)(void *user) = nullptr;
};

// The program's state as the command table sees it.
struct Shell {
    AppState *app = nullptr;
    Engine *engine = nullptr;
    SoundBoard *sounds = nullptr;
    ShellHooks hooks;
    // The device lists are on screen (the window is shown): they follow the
    // machine's devices by a re-enumeration every second.
    bool listsShown = false;
};

// Runs the command of a command message.
void RunCommand(Shell *s, int id, int code);
void RunCommand(Shell *s, CommandRef c);

// Shared actions (buttons, tray menu, global shortcuts).
void ToggleEngine(Shell *s);
void SetMute(Shell *s, bool on);
void ToggleBypass(Shell *s);
// Switches the noise suppressor (ns_on) like its check box: the control,
// the audio thread and the settings file follow.
void ToggleNoiseSuppression(Shell *s);
void RefreshPackButtons(Shell *s);
// Switches to page n unless it is already shown; writes `opt`/`tab`
// outside self-test mode.
void ChangePage(Shell *s, int page);

// A knob of row r moved to `position` (end of a drag: code 8, which saves).
// Switch rows and rows without a knob are ignored.
void ParamKnobChanged(Shell *s, int row, int position, int code);
// The monitor volume bar moved to `position` (0..100).
void MonitorVolumeChanged(Shell *s, int position, int code);
// Right-click on a row's knob, check box or label: back to its default.
void ResetParamRow(Shell *s, int row);

// A gesture on the EQ graph: the bands in liveParams change as the graph's
// arithmetic says (the interaction state `eq` with them), the audio thread
// takes them, the band text and the graph show them, and the settings file
// is written where the gesture ends. The action tells the window whether
// the gesture was taken and what to do with the mouse capture.
EqAction RunEqGesture(Shell *s, EqGraphState *eq, const EqGeometry &geometry, const EqGesture &gesture);

// "%d %%" of a monitor volume position.
std::string MonitorVolumeText(int position);
// The monitor volume bar's position for a volume (0.8 -> 80).
int MonitorVolumePosition(float volume);

// Texts of the shared actions.
extern const char *const kStoppedText;        // "Arrêté."
extern const char *const kMutedText;          // "Micro coupé."
extern const char *const kUnmutedText;        // "Micro réactivé."
extern const char *const kBypassOnText;       // "Bypass : son brut."
extern const char *const kBypassOffText;      // "Bypass coupé : son traité."
