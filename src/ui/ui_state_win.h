// The main window's own state, beside AppState: the control inventory and
// the window handle of every item, the per-row handle arrays, the fonts and
// the last layout pass. One record lives as long as the main window.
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

struct AppState;
struct SoundBoard;

struct UiState {
    HWND mainWindow = nullptr;
    // The owner's own record: the hooks filled by FillAppHooks and
    // FillShellControlHooks receive this UiState as their user pointer, and
    // the hooks the owner adds beside them reach its record through here.
    void *owner = nullptr;
    // Filled by the start-up before CreateControls; indexed by FontId.
    HFONT fonts[kFontCount] = {};
    // What the layout and the refreshes read (the window's owner sets them).
    AppState *app = nullptr;
    const SoundBoard *sounds = nullptr;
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
