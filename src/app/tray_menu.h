// The notification-area icon's texts and right-click menu as data, and the
// autostart entry's registry value. The Windows layer turns the menu into a
// pop-up menu item by item and writes the value as it is given here.
#pragma once

#include <string>
#include <vector>

// Tooltip before the engine is first started or the microphone toggled.
extern const char *const kTrayInitialTip;  // "Orvalen"
// The platform's tooltip field holds 127 characters and a terminator.
constexpr int kTrayTipMaxChars = 127;
// Notification-icon identifier of the main window's icon.
constexpr int kTrayIconId = 1;

// The tooltip text itself is TrayTipText of the engine.

// The icon's callback: what a mouse message on the icon asks for.
enum class TrayClick { None, ShowWindow, Menu };
constexpr int kTrayLeftButtonUp = 0x0202;      // WM_LBUTTONUP
constexpr int kTrayLeftDoubleClick = 0x0203;   // WM_LBUTTONDBLCLK
constexpr int kTrayRightButtonUp = 0x0205;     // WM_RBUTTONUP
TrayClick TrayClickFor(int mouseMessage);

enum class TrayItemKind { Item, Separator, SubMenu };

struct TrayMenuItem {
    TrayItemKind kind = TrayItemKind::Item;
    int id = 0;            // command id; 0 for separators and the sub-menu
    std::string text;      // UTF-8; a tab right-aligns the shortcut text
    bool checked = false;
};

struct TrayMenu {
    std::vector<TrayMenuItem> items;    // top level, in order
    std::vector<TrayMenuItem> effects;  // the SubMenu item's entries, 200 + n
};

struct TrayMenuState {
    bool engineRunning = false;
    bool micMuted = false;
    bool bypass = false;
    bool noiseSuppression = false;  // ns_on of the live voice
    double fxType = 0.0;  // as in the live voice; rounded to pick the check
};

// siteHost: the maker's web site host shown by the last-but-one item.
TrayMenu BuildTrayMenu(const TrayMenuState &state, const std::string &siteHost);

// The per-user Run key and the value written there.
extern const char *const kAutostartKey;        // "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
extern const char *const kAutostartValueName;  // "Orvalen"
// Data of the autostart value: the executable's full path in double quotes
// (so that blanks in it survive), a blank and "--minimized".
std::string AutostartValueData(const std::string &exePath);
