// The nine colour schemes the whole interface is painted from, and the
// integer colour arithmetic every drawing shares. Colours are 0xRRGGBB.
#pragma once

#include <cstdint>

constexpr int kSkinCount = 9;

struct Skin {
    const char *name;  // UTF-8, the caption of the skin's button
    uint32_t window;      // window background
    uint32_t panel;       // bands, panels, control, graph and knob backgrounds
    uint32_t face;        // button face, switch track, knob body
    uint32_t border;      // outlines of bands and panels, separators
    uint32_t faceBorder;  // outline of buttons, switches and slot frames
    uint32_t field;       // edit boxes, slot frames, the EQ graph area
    uint32_t grid;        // EQ graph grid lines
    uint32_t track;       // knob and bar tracks, unlit meter segments
    uint32_t accent;
    uint32_t accentHi;    // hover, links, highlighted texts
    uint32_t text;
    uint32_t textDim;     // labels and help texts
    uint32_t textFaint;   // axis labels, idle states, disabled texts
    int isLight;          // 1: Atelier and Pastel
};

extern const Skin kSkins[kSkinCount];

// Skin n; an index outside 0..8 gives skin 0, so a stray value can never
// read past the table.
const Skin &SkinAt(int n);

inline int ColourR(uint32_t c) { return (int)((c >> 16) & 0xFF); }
inline int ColourG(uint32_t c) { return (int)((c >> 8) & 0xFF); }
inline int ColourB(uint32_t c) { return (int)(c & 0xFF); }
inline uint32_t MakeColour(int r, int g, int b) {
    return ((uint32_t)(r & 0xFF) << 16) | ((uint32_t)(g & 0xFF) << 8) | (uint32_t)(b & 0xFF);
}

// a + (b − a) × t / 255 per channel, truncated toward zero; t in 0..255.
uint32_t MixColour(uint32_t a, uint32_t b, int t);
// Mixed toward white / toward black by t.
uint32_t LightenColour(uint32_t c, int t);
uint32_t DarkenColour(uint32_t c, int t);

// The same colour in the platform's byte order (0x00BBGGRR) and as an
// ARGB value with opacity `alpha` (0..255) for the vector graphics.
inline uint32_t ColourToBgr(uint32_t c) { return MakeColour(ColourB(c), ColourG(c), ColourR(c)); }
inline uint32_t ColourArgb(uint32_t c, int alpha) { return ((uint32_t)(alpha & 0xFF) << 24) | (c & 0xFFFFFF); }
