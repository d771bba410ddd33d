// The main window's control inventory as a portable table: every child
// control in creation order with its identifier, kind, styles, caption,
// font, page and initial state. The Windows layer walks the table once and
// creates one window per entry; the layout refers to the entries by their
// position in the table (the item index), which never changes while the
// window lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "params/params.h"
#include "ui/control_ids.h"

struct SoundBoard;

// The nine fonts, created once at start-up.
enum class FontId : uint8_t { Ui, UiSemibold, Section, Label, Start, Header, Value, Mono, Link };
constexpr int kFontCount = 9;

// How a font is made: face family, character height in pixels (not scaled
// for DPI), weight, underline.
enum class FontFace : uint8_t { Ui, Mono };
struct FontSpec {
    FontFace face;
    int height;
    int weight;
    bool underline;
};
extern const FontSpec kFontSpecs[kFontCount];  // indexed by FontId
// Preferred faces and their fall-backs when the family is not installed.
extern const char *const kUiFace;          // "Segoe UI Variable Text"
extern const char *const kUiFaceFallback;  // "Segoe UI"
extern const char *const kMonoFace;        // "Cascadia Mono"
extern const char *const kMonoFaceFallback;// "Consolas"

// Window class and base style of a control.
enum class ControlKind : uint8_t {
    Static,      // plain static text
    Title,       // owner-drawn section title (static, owner draw, no prefix)
    PushButton,  // plain push button
    CheckBox,    // auto check box
    PushRadio,   // auto radio button, push-like
    ComboList,   // combo box, drop-down list, vertical scroll
    Edit,        // single-line edit
    Knob,        // OVKnob, knob form (style bit 0 set)
    Bar,         // OVKnob, bar form (style bit 0 clear)
};

// Extra styles, mapped one to one onto the platform's style bits.
enum ControlFlag : uint32_t {
    kCtlTabStop = 1u << 0,
    kCtlGroup = 1u << 1,        // starts a group (first radio of a family)
    kCtlOwnerDraw = 1u << 2,    // static painted by the parent
    kCtlNotify = 1u << 3,       // static reports clicks
    kCtlNoPrefix = 1u << 4,     // "&" is shown as it is
    kCtlCentre = 1u << 5,       // centred static text
    kCtlRight = 1u << 6,        // right-aligned static text
    kCtlLeftNoWrap = 1u << 7,   // left-aligned static without word wrap
    kCtlEndEllipsis = 1u << 8,  // "…" where the text is cut
    kCtlMultiLine = 1u << 9,    // button caption on several lines
    kCtlAutoHScroll = 1u << 10, // edit box scrolls horizontally
    kCtlVScroll = 1u << 11,     // combo list with a vertical scroll bar
    kCtlBeepFilter = 1u << 12,  // window procedure replaced by the beep filter
    kCtlHidden = 1u << 13,      // created hidden and never shown
};

// Which per-row array an entry belongs to.
enum class ParamRole : uint8_t { None, Control, Label, Value };

struct ControlSpec {
    int id = 0;                       // IDC_* or 0 for none
    ControlKind kind = ControlKind::Static;
    uint32_t flags = 0;               // ControlFlag bits
    std::string caption;              // UTF-8
    FontId font = FontId::Ui;
    int page = -1;                    // -1 = every page, else 0..5
    int row = -1;                     // kParamTable row of a per-row control
    ParamRole role = ParamRole::None;
    int section = -1;                 // section index of a section title
    // Initial state.
    int checked = -1;                 // check boxes and radios: 0/1; -1 = not checkable
    bool enabled = true;
    int rangeMin = 0, rangeMax = 0;   // knobs and bar
    int position = 0;                 // knobs and bar
    int zeroPos = -1;                 // knobs whose range straddles 0, else -1
    int textLimit = 0;                // edit boxes, 0 = none
};

// The data the captions and check states come from.
struct InventoryInput {
    VoiceParams params = DefaultVoiceParams();  // liveParams, bypass included
    float monitorVolume = 0.8f;
    int monitorOn = 0;                // key `on` of section `mon`
    int autostart = 0;                // autostart entry present
    int trayMinimize = 1;
    int hotkeysEnabled = 1;
    int currentTab = 0;
    int currentSkin = 0;
    // Sound packs: labels of packs 0..packCount-1, the checked one, and the
    // pad captions (already formatted "name\nF1" ...) of the current pack.
    int packCount = 0;
    std::string packLabels[kPackButtons];
    int currentPack = 0;
    int padCount = 0;
    std::string padCaptions[kMaxPads];  // PadButtonText of the sound board
    // Personal slots: name shown in the box and whether "Charger" is enabled.
    std::string slotNames[kSlotCount];
    bool slotLoadEnabled[kSlotCount] = {false, false, false};
    // Host shown by IDC_SITE_LINK.
    std::string siteHost;
};

// Maker's web site host, shown by IDC_SITE_LINK and opened by both links.
extern const char *const kSiteHost;
// Text after "Packs fournis sous licence CC0 (domaine public) : " in the
// sounds help text.
extern const char *const kSoundsCredits;

struct Inventory {
    std::vector<ControlSpec> items;   // creation order; index = item index

    // Item indices of the controls without an identifier (and of a few with
    // one that the layout names); -1 = absent.
    int devicesTitle = -1;
    int deviceLabel[3] = {-1, -1, -1};  // "Micro (entrée)", "Sortie (micro virt.)", "Retour casque"
    int monVolText = -1;
    int presetsTitle = -1;
    int themesTitle = -1;
    int broadcastHelp = -1;
    int metersTitle = -1;
    int sectionTitle[kSectionCount];
    int paramControl[kParamCount];
    int paramLabel[kParamCount];
    int paramValue[kParamCount];
    int bandText = -1;
    int effectsTitle = -1;
    int soundsTitle = -1;
    int packLabel = -1;                 // "Pack :"
    int soundsHelp = -1;
    int testTitle = -1;
    int replayHelp = -1;
    int filePresetsTitle = -1;
    int windowTitle = -1;
    int skinsLabel = -1;
    int shortcutsTitle = -1;
    int keysColumn = -1;
    int descriptionsColumn = -1;
    int tips = -1;
    int aboutTitle = -1;
    int aboutText = -1;
    int statusLine = -1;

    Inventory();
};

// Builds the whole inventory in creation order.
Inventory BuildInventory(const InventoryInput &in);

// Item index of the control with this identifier, or -1 (0 finds nothing).
int ItemOfId(const Inventory &inv, int id);

