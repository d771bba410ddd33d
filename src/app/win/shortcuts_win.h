// The global shortcuts: a low-level keyboard hook that sees every key on
// the desktop and posts the shortcuts it takes to the main window, and the
// actions the window then runs for them.
#pragma once

#include <windows.h>

struct Program;

// Installs the hook when the option is on and none is installed; removes
// it when the option is off. A hook the system refuses leaves none.
void UpdateKeyboardHook(Program *p);
// Removes the hook whatever the option says (the window's close).
void RemoveKeyboardHook(Program *p);
// The action of a posted shortcut key, on the user-interface thread.
void RunShortcut(Program *p, int vk);
