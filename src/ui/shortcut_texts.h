// How the interface writes the global shortcuts (Ctrl + the left Alt key +
// a key) and the full-screen keys: each key's name once, the two written
// forms of a combination (compact in captions and the tray menu, spaced in
// the list), and the list on the "Test" page.
#pragma once

#include <string>

extern const char *const kKeyMute;          // "M"
extern const char *const kKeyBeep;          // "Espace"
extern const char *const kKeyBypass;        // "B"
extern const char *const kKeySlots;         // "1 / 2 / 3"
extern const char *const kKeyNextEffect;    // "E"
extern const char *const kKeyPreviousEffect;// "R"
extern const char *const kKeyNoEffect;      // "0"
extern const char *const kKeyFirstPad;      // "F1"
extern const char *const kKeyLastPad;       // "F12"
extern const char *const kKeyStopPads;      // "S"
extern const char *const kKeyFullScreen;    // "F11"
extern const char *const kKeyLeaveFullScreen;// "Échap"

// "Ctrl+Alt+M" and "Ctrl + Alt + M" for key "M".
std::string ShortcutCompact(const std::string &key);
std::string ShortcutSpaced(const std::string &key);

// The full-screen button's two captions.
extern const char *const kFullScreenText;      // "⛶  Plein écran  (F11)"
extern const char *const kLeaveFullScreenText; // "⛶  Quitter  (Échap)"

// One line of the list: the keys and what they do.
struct ShortcutLine {
    std::string keys;
    const char *description;
};
constexpr int kShortcutLineCount = 9;
// The list in its order, the full-screen keys last.
const ShortcutLine *ShortcutLines();
// The list's two columns, one line per shortcut, no trailing line break.
std::string ShortcutKeysColumn();
std::string ShortcutDescriptionsColumn();
