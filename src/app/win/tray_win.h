// The notification-area icon: added once with the main window, its tooltip
// kept in step with the engine and the microphone, its mouse messages and
// its right-click menu, and its removal at close.
#pragma once

#include <windows.h>

#include <string>

struct Program;

// Adds the icon; the platform's answer goes to p->trayIconAdded, the one
// record of whether the icon exists. A refused icon leaves it at 0.
void AddTrayIcon(Program *p);
// After the taskbar announced itself ("TaskbarCreated"): the icon added
// again, or kept when it was still there.
void RestoreTrayIcon(Program *p);
// Replaces the tooltip (at most 127 characters); nothing without an icon.
void SetTrayTip(Program *p, const std::string &text);
// WM_APP_TRAY: lParam is the mouse message on the icon.
void OnTrayMessage(Program *p, LPARAM mouseMessage);
// Builds, shows and destroys the right-click menu at the cursor.
void ShowTrayMenu(Program *p);
void RemoveTrayIcon(Program *p);
