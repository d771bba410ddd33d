// The hook reads the modifiers as the physical key state at the event, not
// from the event, so that Ctrl and Alt pressed in any order (or held while
// another program had the focus) count, and AltGr can be told from the
// left Alt. It only decides and posts: it runs inside the user-interface
// thread's message loop and must return at once.
#include "app/win/shortcuts_win.h"

#include "app/commands.h"
#include "app/shortcuts.h"
#include "app/win/program_win.h"

namespace {

// One hook per process and one program per process: the hook procedure
// gets no user pointer, so it finds the program here.
Program *hookProgram = nullptr;

bool PhysicallyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

LRESULT CALLBACK ShortcutHookProc(int code, WPARAM wp, LPARAM lp) {
    Program *p = hookProgram;
    if (code != HC_ACTION || !p) return CallNextHookEx(nullptr, code, wp, lp);
    const KBDLLHOOKSTRUCT *k = reinterpret_cast<const KBDLLHOOKSTRUCT *>(lp);
    ShortcutKeyEvent ev;
    ev.vk = (int)k->vkCode;
    ev.down = wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN;
    ev.ctrl = PhysicallyDown(VK_CONTROL);
    ev.leftAlt = PhysicallyDown(VK_LMENU);
    ev.rightAlt = PhysicallyDown(VK_RMENU);
    ev.shift = PhysicallyDown(VK_SHIFT);
    ev.injected = (k->flags & LLKHF_INJECTED) != 0;
    std::atomic<int32_t> &beep = p->engine->flags.beepHeld;
    const ShortcutHookDecision d = DecideShortcutHook(code, p->app.hotkeysEnabled != 0, ev, beep.load() != 0);
    if (d.beep == FlagChange::Set) beep.exchange(1);
    if (d.beep == FlagChange::Clear) beep.exchange(0);
    if (d.postVk) PostMessageW(p->mainWindow, WM_APP_SHORTCUT, (WPARAM)d.postVk, 0);
    if (d.swallow) return 1;
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void UpdateKeyboardHook(Program *p) {
    if (p->app.hotkeysEnabled && !p->keyboardHook) {
        hookProgram = p;
        p->keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, ShortcutHookProc, p->instance, 0);
    } else if (!p->app.hotkeysEnabled && p->keyboardHook) {
        RemoveKeyboardHook(p);
    }
}

void RemoveKeyboardHook(Program *p) {
    if (p->keyboardHook) UnhookWindowsHookEx(p->keyboardHook);
    p->keyboardHook = nullptr;
}

void RunShortcut(Program *p, int vk) {
    const int effect = (int)(p->app.liveParams.fx_type + 0.5);
    const ShortcutPlan plan = PlanShortcut(vk, effect, p->sounds.padCount);
    // The same actions as the buttons, through the command table.
    CommandRef c;
    c.index = plan.index;
    switch (plan.action) {
    case ShortcutAction::None: return;
    case ShortcutAction::ToggleMute: c.command = Command::ToggleMute; break;
    case ShortcutAction::ToggleBypass: c.command = Command::ToggleBypass; break;
    case ShortcutAction::ToggleNoiseSuppression: c.command = Command::ToggleNoiseSuppression; break;
    case ShortcutAction::LoadSlot: c.command = Command::SlotLoad; break;
    case ShortcutAction::SelectEffect: c.command = Command::Effect; break;
    case ShortcutAction::PlayPad: c.command = Command::Pad; break;
    case ShortcutAction::StopAllPads: c.command = Command::StopSounds; break;
    }
    RunCommand(&p->shell, c);
}
