#include "app/shortcuts.h"

#include "effects/select_effect.h"

bool ShortcutComboHeld(const ShortcutKeyEvent &ev) {
    return ev.ctrl && ev.leftAlt && !ev.rightAlt;
}

bool IsPostedShortcutKey(int vk) {
    switch (vk) {
    case kVkM: case kVkB: case kVkN: case kVkE: case kVkR: case kVkS:
        return true;
    default:
        return (vk >= kVk0 && vk <= kVk3) || (vk >= kVkF1 && vk <= kVkF12);
    }
}

ShortcutHookDecision DecideShortcutHook(int code, bool hotkeysEnabled, const ShortcutKeyEvent &ev,
                                        bool beepHeld) {
    ShortcutHookDecision d;
    if (code != 0 || !hotkeysEnabled) return d;
    if (ev.vk == kVkSpace) {
        // Remote and macro tools may drive the beep, so injected Space
        // counts. The release ignores the modifiers: letting go of Ctrl or
        // Alt first must not leave the beep stuck on.
        if (ev.down && ShortcutComboHeld(ev)) {
            d.beep = FlagChange::Set;
            d.swallow = true;
        } else if (!ev.down && beepHeld) {
            d.beep = FlagChange::Clear;
            d.swallow = true;
        }
        return d;
    }
    // Only the press is taken; the release goes on so that the focused
    // program does not see a key stuck down.
    if (ev.down && ShortcutComboHeld(ev) && !ev.injected && IsPostedShortcutKey(ev.vk)) {
        d.postVk = ev.vk;
        d.swallow = true;
    }
    return d;
}

ShortcutPlan PlanShortcut(int vk, int currentEffect, int padCount) {
    ShortcutPlan p;
    switch (vk) {
    case kVkM: p.action = ShortcutAction::ToggleMute; return p;
    case kVkB: p.action = ShortcutAction::ToggleBypass; return p;
    case kVkN: p.action = ShortcutAction::ToggleNoiseSuppression; return p;
    case kVkS: p.action = ShortcutAction::StopAllPads; return p;
    case kVkE: p.action = ShortcutAction::SelectEffect; p.index = WrapEffectIndex(currentEffect + 1); return p;
    case kVkR: p.action = ShortcutAction::SelectEffect; p.index = WrapEffectIndex(currentEffect - 1); return p;
    case kVk0: p.action = ShortcutAction::SelectEffect; p.index = 0; return p;
    default: break;
    }
    if (vk >= kVk1 && vk <= kVk3) {
        p.action = ShortcutAction::LoadSlot;
        p.index = vk - kVk1;
    } else if (vk >= kVkF1 && vk <= kVkF12 && vk - kVkF1 < padCount) {
        p.action = ShortcutAction::PlayPad;
        p.index = vk - kVkF1;
    }
    return p;
}
