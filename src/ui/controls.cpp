/*
 * Builds the portable table of every main-window child control in creation order, plus the font
 * recipes, face names and fixed texts the Windows layer reads alongside it. A private Builder
 * appends one ControlSpec per control and returns its index; BuildInventory calls it in a fixed
 * order, storing in the Inventory fields the indices of entries the layout must find without an
 * identifier. Captions, check states and knob positions come from the InventoryInput at build
 * time. ItemOfId then maps an identifier back to its index with a linear search.
 */
#include "ui/controls.h"

#include <cstdio>

#include "effects/fun_effect.h"
#include "params/presets.h"
#include "soundboard/sound_packs.h"
#include "ui/shortcut_texts.h"
#include "ui/skins.h"

// The sizes of the button families are checked at compile time against the tables they index, so
// changing a table size without its family stops the build instead of reading past an array.
static_assert(kPackButtons == kMaxPacks, "one pack button per pack");
static_assert(kSkinButtons == kSkinCount, "one skin button per skin");
static_assert(kPresetButtons + kThemeButtons == kPresetCount, "presets and themes share one table");

// Entries follow the order of the FontId enumerators, because the font array built from this table
// is indexed by (int)FontId; inserting a font here without the same change in FontId shifts every
// later font.
const FontSpec kFontSpecs[kFontCount] = {
    {FontFace::Ui, 13, 400, false},    // Ui
    {FontFace::Ui, 13, 600, false},    // UiSemibold
    {FontFace::Ui, 11, 600, false},    // Section
    {FontFace::Ui, 10, 600, false},    // Label
    {FontFace::Ui, 15, 700, false},    // Start
    {FontFace::Ui, 14, 700, false},    // Header
    {FontFace::Mono, 12, 400, false},  // Value
    {FontFace::Mono, 10, 400, false},  // Mono
    {FontFace::Ui, 12, 600, true},     // Link
};
const char *const kUiFace = "Segoe UI Variable Text";
const char *const kUiFaceFallback = "Segoe UI";
const char *const kMonoFace = "Cascadia Mono";
const char *const kMonoFaceFallback = "Consolas";

const char *const kSiteHost = "zandrel.example";
const char *const kSoundsCredits =
    "leurs auteurs et les licences sont cités dans le fichier CREDITS.txt du dossier Sons.";

// The per-row and per-section index arrays have no default member initialisers, so they are filled
// with -1 here; a row that never gets a control, label or value text keeps -1.
Inventory::Inventory() {
    for (int &i : sectionTitle) i = -1;
    for (int r = 0; r < kParamCount; r++) paramControl[r] = paramLabel[r] = paramValue[r] = -1;
}

namespace {

// Collects entries in an append-only vector. Callers keep integer indices rather than references
// or pointers, since a later push_back may reallocate the vector; code that edits an entry after
// adding it goes through inv.items[index].
struct Builder {
    Inventory inv;

    // Returns the index of the new entry, which is also its item index in the finished inventory.
    int add(ControlSpec c) {
        inv.items.push_back(std::move(c));
        return (int)inv.items.size() - 1;
    }
    // Titles carry no identifier (id stays 0), so ItemOfId cannot find them; their indices are
    // kept in Inventory fields instead.
    int title(const std::string &text, int page) {
        ControlSpec c;
        c.kind = ControlKind::Title;
        c.flags = kCtlOwnerDraw | kCtlNoPrefix;
        c.caption = text;
        c.font = FontId::Section;
        c.page = page;
        return add(c);
    }
    int text(const std::string &caption, int page, uint32_t flags, FontId font = FontId::Ui) {
        ControlSpec c;
        c.kind = ControlKind::Static;
        c.flags = flags;
        c.caption = caption;
        c.font = font;
        c.page = page;
        return add(c);
    }
    int push(int id, const std::string &caption, int page, FontId font = FontId::Ui, uint32_t flags = 0) {
        ControlSpec c;
        c.id = id;
        c.kind = ControlKind::PushButton;
        c.flags = flags;
        c.caption = caption;
        c.font = font;
        c.page = page;
        return add(c);
    }
    int check(int id, const std::string &caption, int page, bool checked, uint32_t flags) {
        ControlSpec c;
        c.id = id;
        c.kind = ControlKind::CheckBox;
        c.flags = flags;
        c.caption = caption;
        c.page = page;
        c.checked = checked ? 1 : 0;
        return add(c);
    }
    // Only the first radio of a family gets kCtlGroup, which starts a new radio group so each
    // family (pages, effects, packs, skins) toggles independently of the others.
    int radio(int id, const std::string &caption, int page, bool first, bool checked, FontId font) {
        ControlSpec c;
        c.id = id;
        c.kind = ControlKind::PushRadio;
        c.flags = first ? (uint32_t)kCtlGroup : 0u;
        c.caption = caption;
        c.font = font;
        c.page = page;
        c.checked = checked ? 1 : 0;
        return add(c);
    }
};

// Page of a section title: the page of the first row with controls in it.
int SectionPage(int section) {
    // Returns the page of the first row in table order that both has controls and belongs to the
    // section; rows 28..43 are ignored. With no such row it returns -1.
    for (int r = 0; r < kParamCount; r++)
        if (RowHasControls(r) && (int)kParamTable[r].section == section) return (int)kParamTable[r].tab;
    return -1;
}

}  // namespace

// A page of -1 means the control belongs to every page; pages 0..5 are the tabs.
Inventory BuildInventory(const InventoryInput &in) {
    Builder b;
    Inventory &inv = b.inv;
    // Named constant for page -1, the value ControlSpec treats as every page.
    const int always = -1;

    // Left column and frame.
    inv.devicesTitle = b.title("PÉRIPHÉRIQUES", always);
    // Each device gets a caption-less static label followed by its drop-down list; the lists start
    // empty and are filled after creation.
    const char *devLabels[3] = {"Micro (entrée)", "Sortie (micro virt.)", "Retour casque"};
    const int devIds[3] = {IDC_DEV_IN, IDC_DEV_OUT, IDC_MON_DEV};
    for (int i = 0; i < 3; i++) {
        inv.deviceLabel[i] = b.text(devLabels[i], always, 0);
        ControlSpec c;
        c.id = devIds[i];
        c.kind = ControlKind::ComboList;
        c.flags = kCtlVScroll | kCtlTabStop;
        b.add(c);
    }
    b.check(IDC_MON_ON, "M'écouter  (retour)", always, in.monitorOn != 0, kCtlTabStop);
    // Rounds the 0..1 volume to a percentage, e.g. 0.8 * 100 + 0.5 = 80.5, truncated to 80. The
    // bar position is clamped to 0..100, while the text below uses the unclamped number.
    int vol = (int)(in.monitorVolume * 100 + 0.5);
    {
        ControlSpec c;
        c.id = IDC_MON_VOL;
        c.kind = ControlKind::Bar;
        c.flags = kCtlTabStop;
        c.rangeMin = 0;
        c.rangeMax = 100;
        c.position = vol < 0 ? 0 : (vol > 100 ? 100 : vol);
        b.add(c);
    }
    inv.monVolText = b.text(std::to_string(vol) + " %", always, kCtlRight, FontId::Value);
    b.push(IDC_START, "▶   DÉMARRER", always, FontId::Start, kCtlTabStop);
    b.check(IDC_MUTE, "Muet  (" + ShortcutCompact(kKeyMute) + ")", always, false, kCtlTabStop);
    b.check(IDC_BYPASS, "Bypass  (" + ShortcutCompact(kKeyBypass) + ")", always, in.params.bypass != 0, kCtlTabStop);
    b.check(IDC_AUTOSTART, "Lancer avec Windows", always, in.autostart != 0, kCtlTabStop);
    b.push(IDC_FULLSCREEN, kFullScreenText, always);
    inv.presetsTitle = b.title("PRÉRÉGLAGES", always);
    for (int i = 0; i < kPresetButtons; i++) b.push(IDC_PRESET_BASE + i, kPresetNames[i], always);
    // Theme buttons live on page 5 and take their captions from kPresetNames after the five
    // built-in presets, i.e. entries 5..8 of the shared table.
    inv.themesTitle = b.title("THÈMES DE VOIX (profil complet en un clic)", 5);
    for (int i = 0; i < kThemeButtons; i++)
        b.push(IDC_THEME_BASE + i, kPresetNames[kPresetButtons + i], 5, FontId::UiSemibold);
    inv.broadcastHelp = b.text(
        "Deux chaînes de studio radio, à activer séparément ou ensemble.\n"
        "• Aphex Channel : chaleur de lampe, compresseur EasyRider, graves Big Bottom et brillance Aural Exciter.\n"
        "• Audimax 362HD : son « FM » dense, 3 bandes à énergie réglable, EQ dynamique et écrêteur sans distorsion dans les graves.\n"
        "Raccourci : boutons « Aphex » et « Audimax » dans Préréglages. (Émulations, non affiliées aux marques.)",
        5, kCtlNoPrefix);
    // Each slot adds three entries in a row: the name box, the load button and the save button.
    // The load button's enabled state is set through its returned index after the push.
    for (int n = 0; n < kSlotCount; n++) {
        ControlSpec e;
        e.id = IDC_SLOT_NAME_BASE + n;
        e.kind = ControlKind::Edit;
        e.flags = kCtlAutoHScroll | kCtlTabStop;
        e.caption = in.slotNames[n];
        e.textLimit = kSlotNameChars;
        b.add(e);
        int load = b.push(IDC_SLOT_LOAD_BASE + n, "Charger", always);
        inv.items[load].enabled = in.slotLoadEnabled[n];
        b.push(IDC_SLOT_SAVE_BASE + n, "Sauver", always);
    }
    inv.metersTitle = b.title("VUMÈTRES", always);
    // The meters title is created but carries kCtlHidden, so it never gets WS_VISIBLE.
    inv.items[inv.metersTitle].flags |= kCtlHidden;
    for (int p = 0; p < kPageCount; p++) {
        // The tab radio matching in.currentTab is checked; its return value is not needed.
        int i = b.radio(IDC_TAB_BASE + p, kTabNames[p], always, p == 0, p == in.currentTab, FontId::UiSemibold);
        (void)i;
    }

    // Section titles, then the parameter controls in row order.
    for (int s = 0; s < kSectionCount; s++) {
        // A title's page comes from SectionPage, and its section index is stored on the entry so
        // the painting code can tell section titles apart.
        inv.sectionTitle[s] = b.title(kSectionTitles[s], SectionPage(s));
        inv.items[inv.sectionTitle[s]].section = s;
    }
    for (int r = 0; r < kParamCount; r++) {
        // Rows 28..43 get no control; every other row gets either one check box or a label, a knob
        // and a value text, in that order.
        if (!RowHasControls(r)) continue;
        const ParamDesc &d = kParamTable[r];
        double value = ParamValue(in.params, r);
        if (d.kind == ParamKind::Switch) {
            // Switch rows become a single check box whose role is Control; they have no label or
            // value text, so paramLabel and paramValue stay -1 for them.
            int i = b.check(IDC_PARAM_BASE + r, d.label, (int)d.tab, IsOn(value), kCtlTabStop);
            inv.items[i].row = r;
            inv.items[i].role = ParamRole::Control;
            inv.paramControl[r] = i;
            continue;
        }
        // The label is owner-drawn and reports clicks (kCtlNotify), which lets a click on the
        // label be traced back to its row.
        int l = b.text(d.label, (int)d.tab, kCtlOwnerDraw | kCtlNotify | kCtlNoPrefix, FontId::Label);
        inv.items[l].row = r;
        inv.items[l].role = ParamRole::Label;
        inv.paramLabel[r] = l;

        ControlSpec k;
        k.id = IDC_PARAM_BASE + r;
        k.kind = ControlKind::Knob;
        k.flags = kCtlTabStop;
        k.page = (int)d.tab;
        k.row = r;
        k.role = ParamRole::Control;
        k.rangeMin = 0;
        // The knob works in positions 0..ParamPositionCount(r); the converted value is clamped
        // into that range so an out-of-range stored value cannot put the knob outside its scale.
        k.rangeMax = ParamPositionCount(r);
        k.position = ParamPosition(r, value);
        if (k.position < k.rangeMin) k.position = k.rangeMin;
        if (k.position > k.rangeMax) k.position = k.rangeMax;
        // ParamZeroPosition gives the position of 0 for ranges that straddle it, or -1 otherwise.
        k.zeroPos = ParamZeroPosition(r);
        inv.paramControl[r] = b.add(k);

        // The value text shows the value formatted from the unclamped parameter, centred under the
        // knob.
        int v = b.text(FormatParamValue(r, value), (int)d.tab, kCtlCentre, FontId::Value);
        inv.items[v].row = r;
        inv.items[v].role = ParamRole::Value;
        inv.paramValue[r] = v;
    }

    // Page 1.
    b.push(IDC_EQ_FLAT, "↺  Remettre l'égaliseur à plat", 1);
    // Starts empty on page 1 and is filled after creation.
    inv.bandText = b.text("", 1, kCtlNoPrefix);
    // Page 2.
    inv.effectsTitle = b.title(
        "EFFETS FUN (un seul à la fois · " + ShortcutCompact(kKeyNextEffect) + " = suivant, " +
            ShortcutCompact(kKeyPreviousEffect) + " = précédent, " + ShortcutCompact(kKeyNoEffect) + " = aucun)",
        2);
    // The effect radio whose index EffectIndex returns for the stored fx_type starts checked; the
    // first effect is set in the semibold font.
    int fx = EffectIndex(in.params.fx_type);
    for (int e = 0; e < kEffectCount; e++)
        b.radio(IDC_FX_BASE + e, kEffectNames[e], 2, e == 0, e == fx, e == 0 ? FontId::UiSemibold : FontId::Ui);
    // Page 3.
    inv.soundsTitle = b.title(
        "TABLE DE SONS (vrais sons libres de droits · " + ShortcutCompact(kKeyFirstPad) + " à " + kKeyLastPad +
            " pour les 12 premiers)",
        3);
    // All kMaxPads pad buttons are always created so the identifier family stays complete; pads at
    // or beyond padCount get an empty caption.
    for (int n = 0; n < kMaxPads; n++)
        b.push(IDC_PAD_BASE + n, n < in.padCount ? in.padCaptions[n] : std::string(), 3, FontId::UiSemibold,
               kCtlMultiLine);
    inv.packLabel = b.text("Pack :", 3, kCtlNoPrefix, FontId::UiSemibold);
    // A pack radio is checked only when it is both a real pack (below packCount) and the current
    // one, so a currentPack outside the list leaves every pack unchecked.
    for (int i = 0; i < kPackButtons; i++)
        b.radio(IDC_PACK_BASE + i, i < in.packCount ? in.packLabels[i] : std::string(), 3, i == 0,
                i < in.packCount && i == in.currentPack, FontId::UiSemibold);
    b.push(IDC_STOP_SOUNDS, "⏹  Stop tous les sons  (" + ShortcutCompact(kKeyStopPads) + ")", 3);
    b.push(IDC_OPEN_SOUNDS, "Ouvrir le dossier des sons", 3);
    b.push(IDC_RELOAD_SOUNDS, "↻  Recharger les sons", 3);
    inv.soundsHelp = b.text(
        std::string("Ajoute tes sons : dépose des .mp3, .wav ou .flac dans le dossier du pack, puis « Recharger » "
                    "(24 max par pack). Un nouveau dossier dans Sons = un nouveau pack.\n"
                    "Packs fournis sous licence CC0 (domaine public) : ") +
            kSoundsCredits,
        3, kCtlNoPrefix);
    // The beep button carries kCtlBeepFilter, so the Windows layer installs the press-and-hold
    // filter on it.
    b.push(IDC_BEEP, "BIP CENSURE  (maintenir · " + ShortcutCompact(kKeyBeep) + ")", 3, FontId::UiSemibold,
           kCtlBeepFilter);
    // Page 4.
    inv.testTitle = b.title("TEST MICRO (enregistre-toi et réécoute)", 4);
    b.push(IDC_REC, "⏺   Enregistrer 10 secondes", 4, FontId::UiSemibold);
    b.push(IDC_PLAY_PROCESSED, "▶  Réécouter TRAITÉ", 4);
    b.push(IDC_PLAY_RAW, "▶  Réécouter BRUT", 4);
    b.push(IDC_PLAY_STOP, "⏹  Arrêter la réécoute", 4);
    inv.replayHelp = b.text(
        "La réécoute passe dans ton casque (« Retour casque »), sans délai, pour juger ton son tranquillement.", 4,
        kCtlNoPrefix);
    inv.filePresetsTitle = b.title("PRÉRÉGLAGES EN FICHIER", 4);
    b.push(IDC_EXPORT, "Exporter le son actuel…", 4);
    b.push(IDC_IMPORT, "Importer un fichier…", 4);
    inv.windowTitle = b.title("FENÊTRE ET THÈMES", 4);
    b.check(IDC_TRAYMIN, "Réduire près de l'horloge  (icône de la barre des tâches)", 4, in.trayMinimize != 0, 0);
    inv.skinsLabel = b.text("Skins (sombres) et thèmes d'interface :", 4, kCtlNoPrefix);
    for (int i = 0; i < kSkinButtons; i++)
        b.radio(IDC_SKIN_BASE + i, kSkins[i].name, 4, i == 0, i == in.currentSkin, FontId::Ui);
    inv.shortcutsTitle = b.title("RACCOURCIS CLAVIER (marchent même en jeu)", 4);
    b.check(IDC_HOTKEYS, "Activer les raccourcis globaux", 4, in.hotkeysEnabled != 0, 0);
    inv.keysColumn = b.text(ShortcutKeysColumn(), 4, kCtlNoPrefix, FontId::Mono);
    inv.descriptionsColumn = b.text(ShortcutDescriptionsColumn(), 4, kCtlNoPrefix);
    inv.tips = b.text(
        "Astuces :\n• Clic droit sur un curseur = valeur par défaut.\n"
        "• Égaliseur : glisse les points, molette = largeur (Q), double-clic = remettre à 0.\n"
        "• Dans Discord / CoD / Streamlabs, choisis le micro « CABLE Output ».",
        4, kCtlNoPrefix);
    inv.aboutTitle = b.title("À PROPOS", 4);
    inv.aboutText = b.text("Orvalen 3.7.0  —  voix façon radio FM & effets fun.\nDéveloppée par zandrel.", 4,
                           kCtlNoPrefix);
    {
        ControlSpec c;
        c.id = IDC_SITE_LINK;
        c.kind = ControlKind::Static;
        c.flags = kCtlNotify | kCtlNoPrefix;
        // An empty in.siteHost falls back to the built-in host text.
        c.caption = in.siteHost.empty() ? std::string(kSiteHost) : in.siteHost;
        c.font = FontId::Link;
        c.page = 4;
        b.add(c);
    }
    {
        // No page is set, so the credit link keeps page -1 and shows on every page, right-aligned.
        ControlSpec c;
        c.id = IDC_CREDIT_LINK;
        c.kind = ControlKind::Static;
        c.flags = kCtlRight | kCtlNotify | kCtlNoPrefix;
        c.caption = "Développée par zandrel";
        c.font = FontId::Link;
        b.add(c);
    }
    // The status line is on every page, stays on one line and ends with an ellipsis where it is
    // cut.
    inv.statusLine = b.text("Prêt.", always, kCtlNoPrefix | kCtlLeftNoWrap | kCtlEndEllipsis);
    return inv;
}

int ItemOfId(const Inventory &inv, int id) {
    // Entries without an identifier all hold id 0, so 0 is refused instead of returning the first
    // of them. Otherwise the first entry with a matching id wins.
    if (id == 0) return -1;
    for (size_t i = 0; i < inv.items.size(); i++)
        if (inv.items[i].id == id) return (int)i;
    return -1;
}
