/*
 * Maps tray mouse messages to actions, describes the tray menu as plain data and formats the
 * autostart value. BuildTrayMenu lays out the fixed top-level items in order, with one SubMenu
 * placeholder whose entries go into the separate effects list, one per effect.
 */
#include "app/tray_menu.h"

#include "app/commands.h"
#include "effects/fun_effect.h"
#include "params/params.h"
#include "ui/control_ids.h"
#include "ui/shortcut_texts.h"

const char *const kTrayInitialTip = "Orvalen";
const char *const kAutostartKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char *const kAutostartValueName = "Orvalen";

TrayClick TrayClickFor(int mouseMessage) {
    switch (mouseMessage) {
    case kTrayLeftButtonUp:
    // A double click shows the window just as a single click does, so both messages give the same
    // answer.
    case kTrayLeftDoubleClick:
        return TrayClick::ShowWindow;
    case kTrayRightButtonUp:
        return TrayClick::Menu;
    default:
        return TrayClick::None;
    }
}

namespace {

TrayMenuItem Item(int id, std::string text, bool checked = false) {
    TrayMenuItem it;
    it.id = id;
    it.text = std::move(text);
    it.checked = checked;
    return it;
}

TrayMenuItem Separator() {
    TrayMenuItem it;
    it.kind = TrayItemKind::Separator;
    return it;
}

}  // namespace

TrayMenu BuildTrayMenu(const TrayMenuState &state, const std::string &siteHost) {
    TrayMenu m;
    m.items.push_back(Item(IDM_TRAY_SHOW, "Afficher Orvalen"));
    m.items.push_back(Separator());
    // The first action flips with the engine state, so the same command id both starts and stops
    // it.
    m.items.push_back(Item(IDM_TRAY_ENGINE, state.engineRunning ? "■ Arrêter" : "▶ Démarrer"));
    m.items.push_back(Item(IDM_TRAY_MUTE, "Muet\t" + ShortcutCompact(kKeyMute), state.micMuted));
    m.items.push_back(Item(IDM_TRAY_BYPASS, "Bypass\t" + ShortcutCompact(kKeyBypass), state.bypass));
    TrayMenuItem sub;
    sub.kind = TrayItemKind::SubMenu;
    sub.text = "Effet";
    m.items.push_back(sub);
    m.items.push_back(Separator());
    m.items.push_back(Item(IDM_TRAY_SITE, "Développée par zandrel  ·  " + siteHost));
    m.items.push_back(Separator());
    m.items.push_back(Item(IDM_TRAY_QUIT, "Quitter"));

    // Only the entry whose index equals the rounded effect is checked. An index outside
    // 0..kEffectCount-1 leaves every entry unchecked.
    const int current = EffectIndex(state.fxType);
    for (int n = 0; n < kEffectCount; ++n)
        m.effects.push_back(Item(IDC_FX_BASE + n, kEffectNames[n], n == current));
    return m;
}

std::string AutostartValueData(const std::string &exePath) {
    // For example, C:\Program Files\x.exe becomes "C:\Program Files\x.exe" --minimized.
    return "\"" + exePath + "\" --minimized";
}
