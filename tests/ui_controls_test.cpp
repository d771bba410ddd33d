/*
 * Checks the inventory that BuildInventory makes from an InventoryInput: the creation order and
 * identifiers of the controls, the per-row parameter controls taken from kParamTable, captions,
 * fonts and initial states filled from app and soundboard state by FillInventoryInput, and the
 * exact text of the shortcut captions. Each test builds its own inventory and reads it only
 * through items and the index fields the inventory exposes, such as sectionTitle, paramControl,
 * packLabel, soundsHelp and statusLine.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/window_input.h"
#include "soundboard/sound_packs.h"
#include "ui/controls.h"
#include "ui/shortcut_texts.h"
#include "ui/skins.h"

namespace {

// Records a non-fatal failure naming the identifier when ItemOfId finds no control, and returns
// ItemOfId's result either way.
int Item(const Inventory &inv, int id) {
    int i = ItemOfId(inv, id);
    EXPECT_GE(i, 0) << id;
    return i;
}

}  // namespace

TEST(UiControls, CreationOrderAndIdentifiers) {
    // A default input is used, so this test checks only the order and identifiers that the builder
    // produces for default values.
    const Inventory inv = BuildInventory(InventoryInput{});
    // The left column in creation order, unnamed controls as 0.
    const std::vector<int> head = {0,   0,   101, 0,   102, 0,   103, 104, 105, 0,   106, 108, 107, 109, 110,
                                   0,   120, 121, 122, 123, 124, 0,   450, 451, 452, 453, 0,   130, 140, 150,
                                   131, 141, 151, 132, 142, 152, 0,   160, 161, 162, 163, 164, 165};
    // The check is strictly greater because the section titles and the rest of the controls must
    // follow the left column.
    ASSERT_GT(inv.items.size(), head.size());
    for (size_t i = 0; i < head.size(); i++) EXPECT_EQ(inv.items[i].id, head[i]) << i;
    // Index 36 is one of the zeros in head: the meters title is an unnamed control that is created
    // hidden.
    EXPECT_EQ(inv.metersTitle, 36);
    EXPECT_TRUE(inv.items[inv.metersTitle].flags & kCtlHidden);
    // Then the thirteen section titles in index order.
    for (int s = 0; s < kSectionCount; s++) {
        // Section titles follow the left column directly, so section s is at index 43 + s.
        EXPECT_EQ(inv.sectionTitle[s], (int)head.size() + s);
        EXPECT_EQ(inv.items[inv.sectionTitle[s]].caption, kSectionTitles[s]);
        EXPECT_EQ(inv.items[inv.sectionTitle[s]].kind, ControlKind::Title);
    }
    // Every identifier once; the families complete; the last three in place.
    std::set<int> ids;
    // Unnamed controls (id 0) are skipped, and every other identifier must be new to the set.
    for (const ControlSpec &c : inv.items) {
        if (c.id) {
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        }
    }
    // These are the single identifiers, and the families and parameter rows are added below. The
    // found set must equal this set exactly, so any new named control needs an entry here.
    std::set<int> expected = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 170, 260, 261, 262, 263, 270,
                              271, 272, 273, 280, 281, 282, 283, 950, 951};
    // Adds the n consecutive identifiers base through base + n - 1.
    auto family = [&](int base, int n) { for (int i = 0; i < n; i++) expected.insert(base + i); };
    family(IDC_PRESET_BASE, 5);
    family(IDC_SLOT_NAME_BASE, 3);
    family(IDC_SLOT_LOAD_BASE, 3);
    family(IDC_SLOT_SAVE_BASE, 3);
    family(IDC_TAB_BASE, 6);
    family(IDC_FX_BASE, 34);
    family(IDC_SKIN_BASE, 9);
    family(IDC_PAD_BASE, 24);
    family(IDC_PACK_BASE, 8);
    family(IDC_THEME_BASE, 4);
    // Parameter rows 28 to 43 get no control, so their identifiers must be absent from the set.
    for (int r = 0; r < kParamCount; r++)
        if (r < 28 || r > 43) expected.insert(IDC_PARAM_BASE + r);
    EXPECT_EQ(ids, expected);
    const size_t n = inv.items.size();
    // The inventory ends with the two links and then the status line, in that order.
    EXPECT_EQ(inv.items[n - 3].id, IDC_SITE_LINK);
    EXPECT_EQ(inv.items[n - 2].id, IDC_CREDIT_LINK);
    EXPECT_EQ(inv.statusLine, (int)n - 1);
    EXPECT_EQ(inv.items[inv.statusLine].caption, "Prêt.");
    // Page 3 keeps its order: pads, "Pack :", packs, 260, 262, 263, help, beep.
    const int pack = inv.packLabel;
    // The control just before the pack label is the last of the 24 pads.
    EXPECT_EQ(inv.items[pack - 1].id, IDC_PAD_BASE + 23);
    // The eight packs fill pack + 1 to pack + 8, so the stop and open buttons follow at + 9 and +
    // 10, and + 12 is the unnamed help text.
    EXPECT_EQ(inv.items[pack + 9].id, IDC_STOP_SOUNDS);
    EXPECT_EQ(inv.items[pack + 10].id, IDC_OPEN_SOUNDS);
    EXPECT_EQ(inv.items[pack + 12].id, 0);
    EXPECT_EQ(inv.items[pack + 13].id, IDC_BEEP);
    EXPECT_TRUE(inv.items[pack + 13].flags & kCtlBeepFilter);
}

TEST(UiControls, ParameterRowsFromTheTable) {
    InventoryInput in;
    in.params.out_db = -3;
    in.params.ratio = 7.6;
    // The checks at the end expect row 2 checked and row 11 unchecked.
    in.params.agc_on = 0.7;  // counts as on
    in.params.multiband = 0;
    const Inventory inv = BuildInventory(in);
    // Item index of the previous row's last control, so rows must appear in increasing item order.
    int previous = -1;
    for (int r = 0; r < kParamCount; r++) {
        const ParamDesc &d = kParamTable[r];
        // Rows 28 to 43 have no label, knob or value text, and no item carries their identifier.
        if (r >= 28 && r <= 43) {
            EXPECT_EQ(inv.paramControl[r], -1) << r;
            EXPECT_EQ(inv.paramLabel[r], -1) << r;
            EXPECT_EQ(inv.paramValue[r], -1) << r;
            EXPECT_EQ(ItemOfId(inv, IDC_PARAM_BASE + r), -1) << r;
            continue;
        }
        const int c = inv.paramControl[r];
        ASSERT_GE(c, 0) << r;
        EXPECT_EQ(inv.items[c].id, IDC_PARAM_BASE + r);
        EXPECT_EQ(inv.items[c].page, (int)d.tab);
        EXPECT_EQ(inv.items[c].row, r);
        // A switch is one check box that carries the row's label itself, with no separate label or
        // value text.
        if (d.kind == ParamKind::Switch) {
            EXPECT_EQ(inv.items[c].kind, ControlKind::CheckBox);
            EXPECT_EQ(inv.items[c].caption, d.label);
            EXPECT_EQ(inv.paramLabel[r], -1);
            EXPECT_EQ(inv.paramValue[r], -1);
            EXPECT_GT(c, previous);
            previous = c;
            continue;
        }
        // Label, knob, value text, one after the other, in row order.
        EXPECT_EQ(inv.paramLabel[r], c - 1);
        EXPECT_EQ(inv.paramValue[r], c + 1);
        EXPECT_GT(c - 1, previous);
        previous = c + 1;
        const ControlSpec &l = inv.items[c - 1], &k = inv.items[c], &v = inv.items[c + 1];
        EXPECT_EQ(l.caption, d.label);
        EXPECT_EQ(l.font, FontId::Label);
        EXPECT_EQ(l.flags, (uint32_t)(kCtlOwnerDraw | kCtlNotify | kCtlNoPrefix));
        EXPECT_EQ(l.role, ParamRole::Label);
        EXPECT_EQ(k.kind, ControlKind::Knob);
        EXPECT_EQ(k.rangeMax, ParamPositionCount(r));
        // The zero mark is set only for ranges that cross zero, and it is -1 otherwise.
        EXPECT_EQ(k.zeroPos, d.min < 0 && d.max > 0 ? ParamZeroPosition(r) : -1) << r;
        EXPECT_EQ(v.font, FontId::Value);
        EXPECT_EQ(v.flags, (uint32_t)kCtlCentre);
        EXPECT_EQ(v.id, 0);
    }
    // Row 10 with out_db = -3 expects position 18, six positions below the zero at 24 on a
    // 48-position range, and a value text of -3.0 dB.
    const int out = inv.paramControl[10];
    EXPECT_EQ(inv.items[out].rangeMax, 48);
    EXPECT_EQ(inv.items[out].zeroPos, 24);
    EXPECT_EQ(inv.items[out].position, 18);
    EXPECT_EQ(inv.items[out + 1].caption, "-3.0 dB");
    EXPECT_EQ(inv.items[inv.paramControl[13]].position, 66);
    EXPECT_EQ(inv.items[inv.paramControl[2]].checked, 1);
    EXPECT_EQ(inv.items[inv.paramControl[11]].checked, 0);
}

TEST(UiControls, CaptionsFontsAndInitialStates) {
    SoundBoard sb;
    sb.packCount = 2;
    sb.packLabels[0] = "Mes sons";
    sb.packLabels[1] = "Animaux";
    sb.currentPack = 1;
    sb.padCount = 13;
    for (int i = 0; i < 13; i++) sb.padNames[i] = "Son " + std::to_string(i + 1);
    AppState app;
    app.monitorVolume = 0.8f;
    app.currentSkin = 6;
    app.currentTab = 3;
    app.trayMinimize = 0;
    app.liveParams.fx_type = 2.6;  // selects effect 3
    app.liveParams.bypass = 1;
    InventoryInput in;
    FillInventoryInput(&in, &app, &sb);
    // These slot fields are set after FillInventoryInput, so they override whatever it filled in.
    in.slotNames[1] = "Ma voix";
    in.slotLoadEnabled[1] = true;
    const Inventory inv = BuildInventory(in);
    // Looks up a control by identifier, with Item recording a failure when it is missing.
    auto at = [&](int id) -> const ControlSpec & { return inv.items[Item(inv, id)]; };

    EXPECT_EQ(at(IDC_START).caption, "▶   DÉMARRER");
    EXPECT_EQ(at(IDC_START).font, FontId::Start);
    EXPECT_EQ(at(IDC_MON_ON).caption, "M'écouter  (retour)");
    EXPECT_EQ(at(IDC_FULLSCREEN).caption, "⛶  Plein écran  (F11)");
    EXPECT_EQ(at(IDC_REC).caption, "⏺   Enregistrer 10 secondes");
    EXPECT_EQ(at(IDC_BYPASS).checked, 1);
    EXPECT_EQ(at(IDC_TRAYMIN).checked, 0);
    // The tray-minimize box is expected to be left out of the tab order.
    EXPECT_EQ(at(IDC_TRAYMIN).flags & kCtlTabStop, 0u);
    EXPECT_EQ(at(IDC_HOTKEYS).checked, 1);
    EXPECT_EQ(at(IDC_DEV_IN).kind, ControlKind::ComboList);
    // Monitor volume bar and its text.
    EXPECT_EQ(at(IDC_MON_VOL).kind, ControlKind::Bar);
    // A monitor volume of 0.8 becomes position 80 on a range of 100 and the text "80 %".
    EXPECT_EQ(at(IDC_MON_VOL).position, 80);
    EXPECT_EQ(at(IDC_MON_VOL).rangeMax, 100);
    EXPECT_EQ(inv.items[inv.monVolText].caption, "80 %");
    EXPECT_EQ(inv.items[inv.monVolText].flags, (uint32_t)kCtlRight);
    // Slots.
    EXPECT_EQ(at(IDC_SLOT_NAME_BASE + 1).caption, "Ma voix");
    EXPECT_EQ(at(IDC_SLOT_NAME_BASE + 1).textLimit, 40);
    EXPECT_TRUE(at(IDC_SLOT_LOAD_BASE + 1).enabled);
    EXPECT_FALSE(at(IDC_SLOT_LOAD_BASE + 0).enabled);
    // Page buttons: one group, the current page checked.
    for (int p = 0; p < 6; p++) {
        EXPECT_EQ(at(IDC_TAB_BASE + p).caption, kTabNames[p]);
        EXPECT_EQ(at(IDC_TAB_BASE + p).checked, p == 3 ? 1 : 0);
        // Only the first page button starts a group, so the six buttons behave as one set with the
        // current page checked.
        EXPECT_EQ((at(IDC_TAB_BASE + p).flags & kCtlGroup) != 0, p == 0);
    }
    // Effects: "Aucun" in semibold, the selected effect checked.
    EXPECT_EQ(at(IDC_FX_BASE).caption, "Aucun");
    EXPECT_EQ(at(IDC_FX_BASE).font, FontId::UiSemibold);
    EXPECT_EQ(at(IDC_FX_BASE + 1).font, FontId::Ui);
    // Exactly one of the 34 effect buttons is checked.
    for (int e = 0; e < 34; e++) EXPECT_EQ(at(IDC_FX_BASE + e).checked, e == 3 ? 1 : 0) << e;
    // Pads: name and shortcut for the first twelve, the name alone after.
    EXPECT_EQ(at(IDC_PAD_BASE + 0).caption, "Son 1\nF1");
    EXPECT_EQ(at(IDC_PAD_BASE + 11).caption, "Son 12\nF12");
    EXPECT_EQ(at(IDC_PAD_BASE + 12).caption, "Son 13");
    EXPECT_EQ(at(IDC_PAD_BASE + 13).caption, "");
    EXPECT_TRUE(at(IDC_PAD_BASE).flags & kCtlMultiLine);
    // Packs: captions below the count, the current one checked.
    EXPECT_EQ(at(IDC_PACK_BASE + 1).caption, "Animaux");
    EXPECT_EQ(at(IDC_PACK_BASE + 1).checked, 1);
    EXPECT_EQ(at(IDC_PACK_BASE + 0).checked, 0);
    // With packCount 2, every pack button from index 2 on has an empty caption.
    EXPECT_EQ(at(IDC_PACK_BASE + 2).caption, "");
    // Skins.
    for (int s = 0; s < 9; s++) {
        EXPECT_EQ(at(IDC_SKIN_BASE + s).caption, kSkins[s].name);
        EXPECT_EQ(at(IDC_SKIN_BASE + s).checked, s == 6 ? 1 : 0);
    }
    EXPECT_EQ(at(IDC_THEME_BASE).caption, "Animateur FM");
    EXPECT_EQ(at(IDC_THEME_BASE).page, 5);
    EXPECT_EQ(at(IDC_PRESET_BASE + 4).caption, "Audimax");
    EXPECT_EQ(at(IDC_CREDIT_LINK).font, FontId::Link);
    EXPECT_EQ(at(IDC_CREDIT_LINK).flags, (uint32_t)(kCtlRight | kCtlNotify | kCtlNoPrefix));
    // Only the start of the help text is compared: rfind at position 0 succeeds only for a prefix,
    // so the text after the licence line is left free.
    const std::string help = inv.items[inv.soundsHelp].caption;
    EXPECT_EQ(help.rfind("Ajoute tes sons : dépose des .mp3, .wav ou .flac dans le dossier du pack, puis « Recharger » "
                         "(24 max par pack). Un nouveau dossier dans Sons = un nouveau pack.\n"
                         "Packs fournis sous licence CC0 (domaine public) : ",
                         0),
              0u);
    EXPECT_EQ(inv.items[inv.keysColumn].font, FontId::Mono);
    EXPECT_EQ(inv.items[inv.keysColumn].caption.back(), 'p');  // no trailing line break
    // The font table is checked directly as well, for the link underline and the start button's
    // height.
    EXPECT_EQ(kFontSpecs[(int)FontId::Link].underline, true);
    EXPECT_EQ(kFontSpecs[(int)FontId::Start].height, 15);
}

TEST(UiControls, ShortcutTextsAreWrittenOutExactly) {
    const Inventory inv = BuildInventory(InventoryInput());
    const auto caption = [&](int id) { return inv.items[Item(inv, id)].caption; };
    // Returns the first caption that starts with start, or an empty string, which then fails the
    // comparison below.
    const auto titleStarting = [&](const std::string &start) {
        for (const ControlSpec &c : inv.items)
            if (c.caption.compare(0, start.size(), start) == 0) return c.caption;
        return std::string();
    };
    const struct {
        std::string built;
        const char *expected;
    } cases[] = {
        {caption(IDC_MUTE), "Muet  (Ctrl+Alt+M)"},
        {caption(IDC_BYPASS), "Bypass  (Ctrl+Alt+B)"},
        {caption(IDC_FULLSCREEN), "⛶  Plein écran  (F11)"},
        {kLeaveFullScreenText, "⛶  Quitter  (Échap)"},
        {caption(IDC_STOP_SOUNDS), "⏹  Stop tous les sons  (Ctrl+Alt+S)"},
        {caption(IDC_BEEP), "BIP CENSURE  (maintenir · Ctrl+Alt+Espace)"},
        {titleStarting("EFFETS FUN"),
         "EFFETS FUN (un seul à la fois · Ctrl+Alt+E = suivant, Ctrl+Alt+R = précédent, Ctrl+Alt+0 = aucun)"},
        {titleStarting("TABLE DE SONS"),
         "TABLE DE SONS (vrais sons libres de droits · Ctrl+Alt+F1 à F12 pour les 12 premiers)"},
        {inv.items[inv.keysColumn].caption,
         "Ctrl + Alt + M\nCtrl + Alt + Espace\nCtrl + Alt + B\nCtrl + Alt + 1 / 2 / 3\nCtrl + Alt + E / R\n"
         "Ctrl + Alt + 0\nCtrl + Alt + F1 … F12\nCtrl + Alt + S\nF11  /  Échap"},
        {inv.items[inv.descriptionsColumn].caption,
         "Couper / réactiver le micro\nBIP de censure (maintenir)\nBypass (son brut)\nCharger Perso 1 / 2 / 3\n"
         "Effet suivant / précédent\nAucun effet\nJouer les sons 1 à 12\nStop tous les sons\nPlein écran / quitter"},
    };
    // Each built caption must match its literal character for character, so any change in shortcut
    // wording fails here.
    for (const auto &c : cases) EXPECT_EQ(c.built, c.expected);
}
