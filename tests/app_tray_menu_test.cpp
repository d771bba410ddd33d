/*
 * Checks the pure pieces of the tray icon. These are the tooltip text for the running and muted
 * states, which mouse message codes open the window or the menu, and the items BuildTrayMenu
 * produces from a TrayMenuState. The autostart value written under the Windows Run key is checked
 * too. Describe flattens each item to one string, so a whole menu compares as a list of strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/engine_actions.h"
#include "app/tray_menu.h"
#include "effects/fun_effect.h"
#include "engine/engine.h"

namespace {

// All four combinations of running and muted are checked, and each text must not exceed
// kTrayTipMaxChars bytes, including the multi-byte characters.
TEST(TrayMenuTip, FourStates) {
    struct Case {
        bool running, muted;
        const char *tip;
    } cases[] = {
        {true, true, "Orvalen — en marche · MUET"},
        {true, false, "Orvalen — en marche"},
        {false, true, "Orvalen — arrêté · MUET"},
        {false, false, "Orvalen — arrêté"},
    };
    for (const Case &c : cases) {
        std::string tip = TrayTipText(c.running, c.muted);
        EXPECT_EQ(tip, c.tip);
        EXPECT_LE(tip.size(), size_t(kTrayTipMaxChars));
    }
    EXPECT_STREQ(kTrayInitialTip, "Orvalen");
}

// Only three codes produce an action, two for showing the window and one for the menu; the
// neighbouring codes listed all map to None.
TEST(TrayMenuClick, MouseMessages) {
    EXPECT_EQ(TrayClickFor(0x0202), TrayClick::ShowWindow);
    EXPECT_EQ(TrayClickFor(0x0203), TrayClick::ShowWindow);
    EXPECT_EQ(TrayClickFor(0x0205), TrayClick::Menu);
    for (int msg : {0x0200, 0x0201, 0x0204, 0x0206, 0x0207, 0x0208})
        EXPECT_EQ(TrayClickFor(msg), TrayClick::None) << msg;
}

// A separator becomes "-" and a submenu ">" plus its text. Any other item gives its id, then "*"
// if checked or a space, then its text, e.g. "902*Muet" for a checked mute item.
std::string Describe(const TrayMenuItem &it) {
    switch (it.kind) {
    case TrayItemKind::Separator: return "-";
    case TrayItemKind::SubMenu: return ">" + it.text;
    default: return std::to_string(it.id) + (it.checked ? "*" : " ") + it.text;
    }
}

// Two opposite states show that the engine label and the checks on the three toggles follow the
// state. The eleven-item layout, the ids 900 to 906 and the effect submenu stay fixed.
TEST(TrayMenuItems, TopLevelFollowsTheState) {
    struct Case {
        TrayMenuState state;
        const char *engine, *mute, *bypass, *noise;
    } cases[] = {
        {{false, false, false, false, 0.0}, "901 ▶ Démarrer", "902 Muet\tCtrl+Alt+M", "903 Bypass\tCtrl+Alt+B",
         "904 Débruitage\tCtrl+Alt+N"},
        {{true, true, true, true, 0.0}, "901 ■ Arrêter", "902*Muet\tCtrl+Alt+M", "903*Bypass\tCtrl+Alt+B",
         "904*Débruitage\tCtrl+Alt+N"},
    };
    for (const Case &c : cases) {
        // The second argument only shows up inside the about item's text, after the separator dot.
        TrayMenu m = BuildTrayMenu(c.state, "example.org");
        ASSERT_EQ(m.items.size(), 11u);
        const std::string want[] = {"900 Afficher Orvalen",
                                    "-",
                                    c.engine,
                                    c.mute,
                                    c.bypass,
                                    c.noise,
                                    ">Effet",
                                    "-",
                                    "906 Développée par zandrel  ·  example.org",
                                    "-",
                                    "905 Quitter"};
        for (size_t i = 0; i < m.items.size(); ++i) EXPECT_EQ(Describe(m.items[i]), want[i]) << i;
    }
}

// The checked effect is fxType rounded to the nearest index with halves going up: 0.49 checks 0,
// 0.5 checks 1 and 32.6 checks 33. Effect n has id 200 + n, and exactly one entry carries a check.
TEST(TrayMenuEffects, AllThirtyFourWithExactlyTheRoundedOneChecked) {
    struct Case {
        double fx;
        int checked;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {12.0, 12}, {32.6, 33}, {33.0, 33}};
    for (const Case &c : cases) {
        TrayMenuState s;
        s.fxType = c.fx;
        TrayMenu m = BuildTrayMenu(s, "h");
        ASSERT_EQ(m.effects.size(), size_t(kEffectCount));
        EXPECT_EQ(m.effects[0].text, "Aucun");
        int checks = 0;
        for (int n = 0; n < kEffectCount; ++n) {
            const TrayMenuItem &it = m.effects[n];
            EXPECT_EQ(it.kind, TrayItemKind::Item);
            EXPECT_EQ(it.id, 200 + n);
            EXPECT_EQ(it.text, kEffectNames[n]);
            checks += it.checked;
            if (it.checked) {
                EXPECT_EQ(n, c.checked) << c.fx;
            }
        }
        EXPECT_EQ(checks, 1) << c.fx;
    }
}

// The path is quoted so a path with spaces stays one command-line argument, and --minimized
// follows it.
TEST(TrayMenuAutostart, PathIsQuoted) {
    EXPECT_EQ(AutostartValueData("C:\\Program Files\\Orvalen\\Orvalen.exe"),
              "\"C:\\Program Files\\Orvalen\\Orvalen.exe\" --minimized");
    EXPECT_STREQ(kAutostartKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_STREQ(kAutostartValueName, "Orvalen");
}

}  // namespace
