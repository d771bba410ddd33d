// The global shortcuts (Ctrl + left Alt + key) as pure decisions, so that
// the low-level keyboard hook and the user-interface thread stay thin and
// every rule can be checked without a keyboard.
//
// Two halves: DecideShortcutHook is what the hook does with one keyboard
// event (post a key to the main window, flip the censor beep, swallow the
// event or pass it on); PlanShortcut is what the user-interface thread then
// does with a posted key.
#pragma once

// Virtual-key codes the shortcuts use (the Windows values).
constexpr int kVkSpace = 0x20;
constexpr int kVk0 = 0x30;  // main keyboard row; the keypad has its own codes
constexpr int kVk1 = 0x31;
constexpr int kVk3 = 0x33;
constexpr int kVkB = 0x42;
constexpr int kVkE = 0x45;
constexpr int kVkM = 0x4D;
constexpr int kVkN = 0x4E;
constexpr int kVkR = 0x52;
constexpr int kVkS = 0x53;
constexpr int kVkF1 = 0x70;
constexpr int kVkF12 = 0x7B;

// One keyboard event as the hook sees it. The modifiers are the physical
// key states at the moment of the event, not the event's own flags.
struct ShortcutKeyEvent {
    int vk = 0;
    bool down = false;     // key down or system key down; else a release
    bool ctrl = false;     // either Ctrl key
    bool leftAlt = false;
    bool rightAlt = false; // AltGr
    bool shift = false;    // never looked at
    bool injected = false; // synthesised by software
};

enum class FlagChange { Keep, Set, Clear };

struct ShortcutHookDecision {
    int postVk = 0;                    // 0: nothing to post
    FlagChange beep = FlagChange::Keep;
    bool swallow = false;              // true: the focused program never sees it
};

// Ctrl (either) and the left Alt held, AltGr not.
bool ShortcutComboHeld(const ShortcutKeyEvent &ev);
// The keys that post a shortcut (M, B, N, E, R, S, 0..3, F1..F12).
bool IsPostedShortcutKey(int vk);

// The hook's answer to one event. code is the hook code (only 0 is acted
// on); beepHeld is the censor beep flag as it is now.
ShortcutHookDecision DecideShortcutHook(int code, bool hotkeysEnabled, const ShortcutKeyEvent &ev,
                                        bool beepHeld);

enum class ShortcutAction {
    None,
    ToggleMute,     // M
    ToggleBypass,   // B
    ToggleNoiseSuppression,  // N
    LoadSlot,       // 1..3: index = slot 0..2
    SelectEffect,   // E, R, 0: index = the effect to select
    PlayPad,        // F1..F12: index = pad, only when the pack has it
    StopAllPads,    // S
};

struct ShortcutPlan {
    ShortcutAction action = ShortcutAction::None;
    int index = 0;
};

// What a posted key does: currentEffect is the rounded fx_type of the live
// voice, padCount the loaded pack's sound count. A function key beyond the
// pack, like any unknown code, gives None.
ShortcutPlan PlanShortcut(int vk, int currentEffect, int padCount);
