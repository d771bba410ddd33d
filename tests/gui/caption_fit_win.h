// How much room a caption needs in the program's own fonts and how much its
// control's drawing gives it: the measure behind the captions test (which
// reads the real window) and the driver's face comparison (which lays the
// window out itself).
#pragma once

#include <windows.h>

#include <string>

#include "ui/controls.h"

// How a control draws its caption.
enum class CaptionKind {
    Switch,     // check box: the main part after the switch
    Push,       // push button or push-like radio (its role by identifier)
    Title,      // section title: upper case, spaced
    KnobLabel,  // owner-drawn label: upper case, wrapped
    Line,       // static on one line
    Wrapped,    // static that wraps within its height
};

// The kind of a child as its class and style say (item: its inventory entry).
CaptionKind CaptionKindOfWindow(const std::string &cls, LONG style, const ControlSpec &item);
// The kind the inventory gives an item.
CaptionKind CaptionKindOfItem(const ControlSpec &item);

struct CaptionFit {
    int need = 0, room = 0;  // widths, or heights for text that wraps by design
    const char *what = "";
};

// fonts: the nine fonts, as CreateFonts makes them (or with other faces).
CaptionFit MeasureCaption(HDC dc, const HFONT *fonts, CaptionKind kind, int id, FontId font, const std::string &text,
                          int w, int h);
