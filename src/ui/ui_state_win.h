// The main window's own state: the control inventory and the window handle
// of every item, the per-row handle arrays, the fonts, the last layout pass
// and the interaction state of the meters and the EQ graph. One record
// lives as long as the main window. What the window shows of the shell's
// own facts (page, skin, voice, sound board) it reads through UiSource and
// never keeps a copy of.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/eq_graph.h"
#include "ui/layout.h"
#include "ui/meters.h"
#include "ui/skins.h"

struct SoundBoard;

// The shell's facts the window shows. The shell points these at its own
// records once, before the controls exist; the interface only reads them.
// A null pointer reads as page 0, skin 0, no voice and no sound board.
struct UiSource {
    const int *page = nullptr;           // the page shown, 0..5
    const int *skin = nullptr;           // the skin everything paints with, 0..8
    const VoiceParams *voice = nullptr;  // the live voice setting
    const SoundBoard *sounds = nullptr;  // the loaded pack
};

struct UiState {
    HWND mainWindow = nullptr;
    // The owner's own record: the shell's hooks receive this UiState as
    // their user pointer and reach the owner's record through here.
    void *owner = nullptr;
    // Filled by the start-up before CreateControls; indexed by FontId.
    HFONT fonts[kFontCount] = {};
    UiSource source;
    // The engine's beep flag, held while the beep button is pressed (read at
    // every press and release; null: the button beeps nothing).
    std::atomic<int32_t> *beepHeld = nullptr;

    Inventory inventory;
    std::vector<HWND> items;  // parallel to inventory.items; null: creation failed
    // Per kParamTable row; null where the row has no such window.
    HWND paramControl[kParamCount] = {};
    HWND paramLabel[kParamCount] = {};
    HWND paramValue[kParamCount] = {};

    LayoutResult layout;          // what the last pass left
    bool tabSwitchRedraw = false; // set by a change of page, consumed by the layout

    MeterDisplay meters;  // smoothed peaks, run on the interface tick
    // What the meters title line and each row showed at the last repaint request.
    std::vector<std::string> metersPicture;
    EqGraphState eq;      // selected and dragged band of the EQ graph
};

// The one way every painter gets the page, the skin and the voice.
inline int UiPage(const UiState *ui) { return ui->source.page ? *ui->source.page : 0; }
inline int UiSkinIndex(const UiState *ui) { return ui->source.skin ? *ui->source.skin : 0; }
inline const Skin &UiSkin(const UiState *ui) { return SkinAt(UiSkinIndex(ui)); }
