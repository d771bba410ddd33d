// Identifiers of the main window's child controls, grouped in numeric
// families, and the counts of the repeated families. The Windows layer and
// the portable inventory share these numbers; they never change.
#pragma once

#include "effects/fun_effect.h"   // kEffectCount (34 effect buttons)
#include "params/params.h"        // kParamCount (one identifier per row)
#include "params/slots.h"         // kSlotCount (three personal slots)
#include "soundboard/pad_sound.h" // kMaxPads (24 pads)

// Left column and header.
constexpr int IDC_DEV_IN = 101;
constexpr int IDC_DEV_OUT = 102;
constexpr int IDC_MON_DEV = 103;
constexpr int IDC_MON_ON = 104;
constexpr int IDC_MON_VOL = 105;
constexpr int IDC_START = 106;
constexpr int IDC_BYPASS = 107;
constexpr int IDC_MUTE = 108;
constexpr int IDC_AUTOSTART = 109;
constexpr int IDC_FULLSCREEN = 110;
constexpr int IDC_PRESET_BASE = 120;     // + preset 0..4
constexpr int IDC_SLOT_NAME_BASE = 130;  // + slot 0..2
constexpr int IDC_SLOT_LOAD_BASE = 140;  // + slot 0..2
constexpr int IDC_SLOT_SAVE_BASE = 150;  // + slot 0..2
constexpr int IDC_TAB_BASE = 160;        // + page 0..5

// Page 1 "Égaliseur".
constexpr int IDC_EQ_FLAT = 170;
// Page 2 "Effets fun".
constexpr int IDC_FX_BASE = 200;         // + effect 0..33
// Page 3 "Sons".
constexpr int IDC_STOP_SOUNDS = 260;
constexpr int IDC_BEEP = 261;
constexpr int IDC_OPEN_SOUNDS = 262;
constexpr int IDC_RELOAD_SOUNDS = 263;
// Page 4 "Test".
constexpr int IDC_REC = 270;
constexpr int IDC_PLAY_PROCESSED = 271;
constexpr int IDC_PLAY_RAW = 272;
constexpr int IDC_PLAY_STOP = 273;
constexpr int IDC_EXPORT = 280;
constexpr int IDC_IMPORT = 281;
constexpr int IDC_HOTKEYS = 282;
constexpr int IDC_TRAYMIN = 283;
constexpr int IDC_SKIN_BASE = 290;       // + skin 0..8
// Parameter controls: knob or check box of kParamTable row r.
constexpr int IDC_PARAM_BASE = 300;      // + row 0..65
// Page 3 again: pads and pack buttons.
constexpr int IDC_PAD_BASE = 400;        // + pad 0..23
constexpr int IDC_PACK_BASE = 440;       // + pack 0..7
// Page 5 "Broadcast": voice themes.
constexpr int IDC_THEME_BASE = 450;      // + theme 0..3
// Status band and about panel links.
constexpr int IDC_CREDIT_LINK = 950;
constexpr int IDC_SITE_LINK = 951;

// Sizes of the families.
constexpr int kPageCount = 6;          // 0 "Voix" .. 5 "Broadcast"
constexpr int kPresetButtons = 5;      // built-in presets 0..4 (kPresetNames 0..4)
constexpr int kThemeButtons = 4;       // voice themes 0..3 (kPresetNames 5..8)
constexpr int kPackButtons = 8;        // equals kMaxPacks of the sound board
constexpr int kSkinButtons = 9;        // one per skin
constexpr int kSectionCount = kSectionTitleCount;  // section titles of kParamTable
constexpr int kSlotNameChars = 40;     // text limit of a slot name box

// Parameter rows with no control of their own (EQ bands and fx_type).
constexpr int kFirstRowWithoutControl = 28;
constexpr int kLastRowWithoutControl = 43;
inline bool RowHasControls(int row) {
    return row >= 0 && row < kParamCount && (row < kFirstRowWithoutControl || row > kLastRowWithoutControl);
}
