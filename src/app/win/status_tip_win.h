// The status line's tooltip: how long the voice takes through the running
// engine (LatencyTipText), read again once a second by the interface tick.
// The tool is a rectangle of the main window over the status line, which
// as a static control does not take the mouse itself.
#pragma once

#include <windows.h>

#include <string>

struct Program;

struct StatusTip {
    HWND tip = nullptr;
    std::string text;  // what the tool shows now
    RECT rect = {};    // the status line in the main window's client area
    int ticks = 0;
};

// One interface tick: creates the tooltip the first time, and every 30th
// tick follows the status line's place and the engine's latency.
void TickStatusTip(Program *p);
// Hands one of the main window's mouse messages to the tip, which shows
// and hides itself from them.
void RelayStatusTipMouse(Program *p, HWND w, UINT msg, WPARAM wp, LPARAM lp);
