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
#include "ui/draw_win.h"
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

// What the meters panel showed at the last repaint request: the title
// line's facts and each row's picture, with the frame (size and skin) they
// were drawn in, and the inputs they came from, so that a tick whose inputs
// did not move computes nothing. Invalid until the first tick that sees the
// window, and again while it is minimised or hidden.
struct MeterPanelPicture {
    bool valid = false;
    int width = 0, height = 0, skin = -1;
    int effect = 0;
    bool micMuted = false, beepHeld = false, running = false;
    MeterDisplay display;
    MeterGains gains;
    MeterPartPicture rows[kMeterRowCount];
};

// The meters paint's own buffers, made again only when the panel's size,
// the skin or the fonts change: the back buffer, the still layer (panel,
// title line, labels, unlit segments and empty tracks: everything but what
// moves) and the lit layer (the segmented rows fully lit). A paint copies
// the still layer, the lit columns of each segmented row, and draws only
// the hold marker, the plain fills, the values and the state on top.
//
// Under Wine, GDI+ saves and restores the device context around every
// shape, which selects its font again, and the X11 driver looks up the X
// resources at each selection of a font of default or ClearType quality
// (re-reading two files when the X server has none). So no font is
// selected at a tick: the back buffer keeps shapesFont, a plain
// anti-aliased font the driver takes as it is and that draws no text
// there, and the values are drawn in their own buffer, which keeps the
// monospaced font, and copied into the back buffer.
struct MeterPaintCache {
    Offscreen back, still, lit, values;
    int width = 0, height = 0, skin = -1;
    HFONT fonts[kFontCount] = {};
    HFONT shapesFont = nullptr;  // made once, kept for the program's life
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
    MeterReadout metersReadout;       // what the value texts show
    MeterPanelPicture metersPicture;  // what the panel showed at the last repaint request
    MeterPaintCache metersCache;      // the meters' buffers, kept between paints
    EqGraphState eq;      // selected and dragged band of the EQ graph
};

// The one way every painter gets the page, the skin and the voice.
inline int UiPage(const UiState *ui) { return ui->source.page ? *ui->source.page : 0; }
inline int UiSkinIndex(const UiState *ui) { return ui->source.skin ? *ui->source.skin : 0; }
inline const Skin &UiSkin(const UiState *ui) { return SkinAt(UiSkinIndex(ui)); }
