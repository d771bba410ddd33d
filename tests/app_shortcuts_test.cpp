/*
 * Tests the pure decision functions behind the global Ctrl+Alt shortcuts. DecideShortcutHook
 * decides, for each key event, whether to swallow it, which key to post and how to change the
 * held-beep flag. PlanShortcut maps a posted key, the current effect and the pad count to an
 * action and an index. Combo builds a press with Ctrl and left Alt down, With changes one field of
 * a copy, and table rows check each rule. The beep test feeds events in order and carries the flag
 * between calls, applying Set and Clear itself the way a caller must.
 */
#include <gtest/gtest.h>

#include "app/shortcuts.h"

namespace {

// Negative cases: a keypad digit and a letter with no shortcut, both of which must pass through
// untouched.
constexpr int kVkNumpad1 = 0x61;
constexpr int kVkA = 0x41;

// Every row starts from Ctrl plus left Alt. The other fields keep what a default ShortcutKeyEvent
// gives them, and rows that need shift, right Alt or injection set those through With.
ShortcutKeyEvent Combo(int vk, bool down = true) {
    ShortcutKeyEvent ev;
    ev.vk = vk;
    ev.down = down;
    ev.ctrl = true;
    ev.leftAlt = true;
    return ev;
}

// One table row: the event, the beep flag the caller holds before it, and the expected posted key
// (0 for none), flag change and swallow decision. what names the row in failure messages.
struct HookCase {
    const char *what;
    ShortcutKeyEvent ev;
    bool beepHeld;
    int postVk;
    FlagChange beep;
    bool swallow;
};

// Takes the event by value so each row can start from a Combo and change one field. The
// non-capturing lambdas in the table convert to this function pointer.
ShortcutKeyEvent With(ShortcutKeyEvent ev, void (*change)(ShortcutKeyEvent &)) {
    change(ev);
    return ev;
}

TEST(ShortcutHook, TableOfEvents) {
    // Rules the rows pin down: Ctrl and left Alt are both needed, and any right Alt refuses, so
    // AltGr typing is left alone. Releases and injected events pass, except for Space. Only the
    // mapped letters, main-row 0 to 3 and F1 to F12 are posted. Space never posts a key: it sets
    // the flag on a combo press, even when repeated or injected. It clears the flag on a release
    // with no modifiers only while the flag is held.
    const HookCase cases[] = {
        {"Ctrl+Alt+M posts M", Combo(kVkM), false, kVkM, FlagChange::Keep, true},
        {"Ctrl+Alt+N posts N", Combo(kVkN), false, kVkN, FlagChange::Keep, true},
        {"Shift is not looked at", With(Combo(kVkM), [](ShortcutKeyEvent &e) { e.shift = true; }), false, kVkM,
         FlagChange::Keep, true},
        {"AltGr (Ctrl + right Alt) never", With(Combo(kVkM), [](ShortcutKeyEvent &e) { e.rightAlt = true; }),
         false, 0, FlagChange::Keep, false},
        {"right Alt alone with Ctrl", With(Combo(kVkE), [](ShortcutKeyEvent &e) {
             // Swapping rather than adding checks that right Alt cannot stand in for left Alt.
             e.leftAlt = false;
             e.rightAlt = true;
         }),
         false, 0, FlagChange::Keep, false},
        {"Alt without Ctrl", With(Combo(kVkB), [](ShortcutKeyEvent &e) { e.ctrl = false; }), false, 0,
         FlagChange::Keep, false},
        {"Ctrl without Alt", With(Combo(kVkB), [](ShortcutKeyEvent &e) { e.leftAlt = false; }), false, 0,
         FlagChange::Keep, false},
        {"release of a used key goes on", Combo(kVkM, false), false, 0, FlagChange::Keep, false},
        {"injected key is ignored", With(Combo(kVkM), [](ShortcutKeyEvent &e) { e.injected = true; }), false, 0,
         FlagChange::Keep, false},
        {"unused letter goes on", Combo(kVkA), false, 0, FlagChange::Keep, false},
        {"keypad digit is not a slot", Combo(kVkNumpad1), false, 0, FlagChange::Keep, false},
        {"main-row 0", Combo(kVk0), false, kVk0, FlagChange::Keep, true},
        {"main-row 3", Combo(kVk3), false, kVk3, FlagChange::Keep, true},
        {"digit 4 is not a slot", Combo(0x34), false, 0, FlagChange::Keep, false},
        {"F12", Combo(kVkF12), false, kVkF12, FlagChange::Keep, true},
        {"F13 is not a pad", Combo(0x7C), false, 0, FlagChange::Keep, false},
        {"Space press starts the beep", Combo(kVkSpace), false, 0, FlagChange::Set, true},
        {"Space auto-repeat keeps it", Combo(kVkSpace), true, 0, FlagChange::Set, true},
        {"injected Space starts the beep", With(Combo(kVkSpace), [](ShortcutKeyEvent &e) { e.injected = true; }),
         false, 0, FlagChange::Set, true},
        {"Space release stops it without modifiers", ShortcutKeyEvent{kVkSpace, false}, true, 0, FlagChange::Clear,
         true},
        {"injected Space release stops it", With(ShortcutKeyEvent{kVkSpace, false},
                                                 [](ShortcutKeyEvent &e) { e.injected = true; }),
         true, 0, FlagChange::Clear, true},
        {"Space release with no beep goes on", Combo(kVkSpace, false), false, 0, FlagChange::Keep, false},
        {"Space alone does not start it", ShortcutKeyEvent{kVkSpace, true}, false, 0, FlagChange::Keep, false},
        {"Space alone while held goes on", ShortcutKeyEvent{kVkSpace, true}, true, 0, FlagChange::Keep, false},
        {"AltGr Space goes on", With(Combo(kVkSpace), [](ShortcutKeyEvent &e) { e.rightAlt = true; }), false, 0,
         FlagChange::Keep, false},
    };
    // The first two arguments stay at 0 and true, the pair under which shortcuts act; changing
    // either is covered in OptionOffOrOtherCodePassesEverything.
    for (const HookCase &c : cases) {
        ShortcutHookDecision d = DecideShortcutHook(0, true, c.ev, c.beepHeld);
        EXPECT_EQ(d.postVk, c.postVk) << c.what;
        EXPECT_EQ(d.beep, c.beep) << c.what;
        EXPECT_EQ(d.swallow, c.swallow) << c.what;
    }
}

// Sweeps key codes 1 to 255 with the combo held. No key but Space touches the beep, and the count
// of swallowed keys must be exactly the shortcut set.
TEST(ShortcutHook, EveryPostedKeyIsTakenAndNothingElse) {
    int taken = 0;
    for (int vk = 1; vk < 256; ++vk) {
        // Space is skipped because it is swallowed without being posted, which would break the
        // equality checked below.
        if (vk == kVkSpace) continue;
        ShortcutHookDecision d = DecideShortcutHook(0, true, Combo(vk), false);
        // Ties swallowing to posting the same key, so the hook never eats a key it does not
        // forward and never forwards a different one.
        EXPECT_EQ(d.swallow, d.postVk == vk) << vk;
        EXPECT_EQ(d.beep, FlagChange::Keep) << vk;
        if (d.swallow) ++taken;
    }
    EXPECT_EQ(taken, 6 + 4 + 12);  // M B N E R S, 0..3, F1..F12
}

TEST(ShortcutHook, OptionOffOrOtherCodePassesEverything) {
    const ShortcutKeyEvent events[] = {Combo(kVkSpace), Combo(kVkSpace, false), Combo(kVkM), Combo(kVkF1)};
    for (const ShortcutKeyEvent &ev : events) {
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 turns the option off; pass 1 keeps it on but with first argument 1. beepHeld
            // is true in both, so even a held flag must not make a Space release swallowed or
            // cleared.
            ShortcutHookDecision d = pass == 0 ? DecideShortcutHook(0, false, ev, true)
                                               : DecideShortcutHook(1, true, ev, true);
            EXPECT_FALSE(d.swallow) << ev.vk;
            EXPECT_EQ(d.postVk, 0) << ev.vk;
            EXPECT_EQ(d.beep, FlagChange::Keep) << ev.vk;
        }
    }
}

TEST(ShortcutHook, BeepOutlivesTheModifiersUntilSpaceIsReleased) {
    bool held = false;
    // Stands in for the caller: it owns held, applies Set and Clear from each decision and returns
    // the swallow result.
    auto feed = [&](const ShortcutKeyEvent &ev) {
        ShortcutHookDecision d = DecideShortcutHook(0, true, ev, held);
        if (d.beep == FlagChange::Set) held = true;
        if (d.beep == FlagChange::Clear) held = false;
        return d.swallow;
    };
    EXPECT_TRUE(feed(Combo(kVkSpace)));
    // Ctrl and Alt let go; Space still repeats on its own.
    EXPECT_FALSE(feed(ShortcutKeyEvent{kVkSpace, true}));
    // A plain repeat is not swallowed, yet held stays set because only a release clears it.
    EXPECT_TRUE(held);
    // The release is swallowed and clears held although no modifiers are down, so the beep stops
    // when Space goes up.
    EXPECT_TRUE(feed(ShortcutKeyEvent{kVkSpace, false}));
    EXPECT_FALSE(held);
    // A plain Space afterwards is typing again.
    EXPECT_FALSE(feed(ShortcutKeyEvent{kVkSpace, true}));
    // With held false, a plain press and release both pass, matching the row "Space alone does not
    // start it".
    EXPECT_FALSE(feed(ShortcutKeyEvent{kVkSpace, false}));
    EXPECT_FALSE(held);
}

// Inputs are vk, the current effect index and the pad count; outputs are the expected action and
// index, which is 0 for actions that take none.
struct PlanCase {
    int vk, currentEffect, padCount;
    ShortcutAction action;
    int index;
};

// Derived indices: digits 1 to 3 are slots 0 to 2, so kVk3 gives 2, and 0 selects effect 0. E
// steps forward (5 to 6, 33 wraps to 0) and R steps back (5 to 4, 0 wraps to 33). F1 + n plays pad
// n only while n is below padCount, so F5 with three pads and F12 with eleven give None.
TEST(ShortcutPlan, TableOfKeys) {
    const PlanCase cases[] = {
        {kVkM, 5, 9, ShortcutAction::ToggleMute, 0},
        {kVkB, 5, 9, ShortcutAction::ToggleBypass, 0},
        {kVkN, 5, 9, ShortcutAction::ToggleNoiseSuppression, 0},
        {kVkS, 5, 9, ShortcutAction::StopAllPads, 0},
        {kVk1, 5, 9, ShortcutAction::LoadSlot, 0},
        {kVk3, 5, 9, ShortcutAction::LoadSlot, 2},
        {kVk0, 5, 9, ShortcutAction::SelectEffect, 0},
        {kVkE, 5, 9, ShortcutAction::SelectEffect, 6},
        {kVkE, 33, 9, ShortcutAction::SelectEffect, 0},
        {kVkR, 5, 9, ShortcutAction::SelectEffect, 4},
        {kVkR, 0, 9, ShortcutAction::SelectEffect, 33},
        {kVkF1, 0, 1, ShortcutAction::PlayPad, 0},
        {kVkF1 + 2, 0, 3, ShortcutAction::PlayPad, 2},
        {kVkF1 + 4, 0, 3, ShortcutAction::None, 0},  // F5 with three sounds
        {kVkF12, 0, 12, ShortcutAction::PlayPad, 11},
        {kVkF12, 0, 11, ShortcutAction::None, 0},
        {kVkF1, 0, 0, ShortcutAction::None, 0},
        {kVkSpace, 0, 9, ShortcutAction::None, 0},  // the beep never goes through the window
        {0x34, 0, 9, ShortcutAction::None, 0},
        {kVkNumpad1, 0, 9, ShortcutAction::None, 0},
    };
    for (const PlanCase &c : cases) {
        ShortcutPlan p = PlanShortcut(c.vk, c.currentEffect, c.padCount);
        EXPECT_EQ(p.action, c.action) << c.vk << " fx " << c.currentEffect << " pads " << c.padCount;
        EXPECT_EQ(p.index, c.index) << c.vk << " fx " << c.currentEffect;
    }
}

// Thirty-four E steps from 0 land back on 0, as do thirty-four R steps, which agrees with the
// wraps at 33 and 0 in the table. One step forward then back from 17 returns 17.
TEST(ShortcutPlan, NextEffectCyclesThroughAllThirtyFour) {
    int fx = 0;
    // padCount is 0 here because the effect keys do not use it in any table row.
    for (int i = 0; i < 34; ++i) fx = PlanShortcut(kVkE, fx, 0).index;
    EXPECT_EQ(fx, 0);
    for (int i = 0; i < 34; ++i) fx = PlanShortcut(kVkR, fx, 0).index;
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(PlanShortcut(kVkR, PlanShortcut(kVkE, 17, 0).index, 0).index, 17);
}

}  // namespace
