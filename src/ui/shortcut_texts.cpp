/*
 * Builds the shortcut texts the interface shows from a single name per key: the compact and spaced
 * forms of a combination, the nine-line list and that list's two columns. Both columns read the
 * list on every call, so its order sets theirs.
 */
#include "ui/shortcut_texts.h"

const char *const kKeyMute = "M";
const char *const kKeyBeep = "Espace";
const char *const kKeyBypass = "B";
const char *const kKeySlots = "1 / 2 / 3";
const char *const kKeyNextEffect = "E";
const char *const kKeyPreviousEffect = "R";
const char *const kKeyNoEffect = "0";
const char *const kKeyFirstPad = "F1";
const char *const kKeyLastPad = "F12";
const char *const kKeyStopPads = "S";
const char *const kKeyFullScreen = "F11";
const char *const kKeyLeaveFullScreen = "Échap";

const char *const kFullScreenText = "⛶  Plein écran  (F11)";
const char *const kLeaveFullScreenText = "⛶  Quitter  (Échap)";

std::string ShortcutCompact(const std::string &key) { return "Ctrl+Alt+" + key; }
std::string ShortcutSpaced(const std::string &key) { return "Ctrl + Alt + " + key; }

const ShortcutLine *ShortcutLines() {
    // A function-local static, so the strings are built on the first call and the returned pointer
    // stays valid for the rest of the program. Only the last line goes without the Ctrl + Alt
    // prefix, giving "F11  /  Échap".
    static const ShortcutLine kLines[kShortcutLineCount] = {
        {ShortcutSpaced(kKeyMute), "Couper / réactiver le micro"},
        {ShortcutSpaced(kKeyBeep), "BIP de censure (maintenir)"},
        {ShortcutSpaced(kKeyBypass), "Bypass (son brut)"},
        {ShortcutSpaced(kKeySlots), "Charger Perso 1 / 2 / 3"},
        {ShortcutSpaced(std::string(kKeyNextEffect) + " / " + kKeyPreviousEffect), "Effet suivant / précédent"},
        {ShortcutSpaced(kKeyNoEffect), "Aucun effet"},
        {ShortcutSpaced(std::string(kKeyFirstPad) + " … " + kKeyLastPad), "Jouer les sons 1 à 12"},
        {ShortcutSpaced(kKeyStopPads), "Stop tous les sons"},
        {std::string(kKeyFullScreen) + "  /  " + kKeyLeaveFullScreen, "Plein écran / quitter"},
    };
    return kLines;
}

std::string ShortcutKeysColumn() {
    std::string s;
    // The break goes before every line except the first, so nine lines give eight breaks and none
    // at the end.
    for (int i = 0; i < kShortcutLineCount; i++) s += (i ? "\n" : "") + ShortcutLines()[i].keys;
    return s;
}

std::string ShortcutDescriptionsColumn() {
    std::string s;
    for (int i = 0; i < kShortcutLineCount; i++) s += std::string(i ? "\n" : "") + ShortcutLines()[i].description;
    return s;
}
