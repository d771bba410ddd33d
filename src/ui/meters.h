// The meters panel of the left column as numbers: what each of the nine
// rows shows for the engine's published values, where the rows and their
// parts sit inside metersRect, the peak ballistics run on the 33 ms
// interface timer, and the state indicator on the title line. The Windows
// layer only draws what these functions return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/layout.h"
#include "ui/skins.h"

struct EngineMeters;

constexpr int kMeterRowCount = 9;
constexpr int kMeterHoldTicks = 45;        // ticks the output peak is held
constexpr float kMeterPeakFall = 0.85f;    // per tick, once the peak passed
constexpr float kMeterHoldFall = 0.92f;    // per tick, once the hold expired
constexpr int kMeterTitleHeight = 32;      // rows start under the title
constexpr int kMeterMaxRowHeight = 30;

// Display state owned by the interface thread; starts at zero.
struct MeterDisplay {
    float meterIn = 0;
    float meterOut = 0;
    float meterOutHold = 0;
    int32_t meterHoldTicks = 0;
};

// The seven gain-reduction and gain readings, in dB as the engine gives them.
struct MeterGains {
    float agc_gain_db = 0;
    float comp_lo_db = 0;
    float comp_mid_db = 0;
    float comp_hi_db = 0;
    float deesser_db = 0;
    float limiter_db = 0;
    float gate_db = 0;
};

MeterGains ReadMeterGains(const EngineMeters &m);

// One tick of the ballistics: the peaks jump up and fall by 15 % per tick,
// the output hold stays 45 ticks and then falls by 8 % per tick. While the
// engine is stopped both peaks read as silence.
void TickMeterBallistics(MeterDisplay *d, float inPeak, float outPeak, bool engineRunning);
// The whole timer step: reads the peaks, runs the ballistics and, while the
// engine is stopped (its callback no longer runs), empties the gain meters.
void TickMeters(MeterDisplay *d, EngineMeters *m, bool engineRunning);

// Peak in dB, floored at 1e-7 so silence is finite (−140 dB).
double MeterPeakDb(float linear);

enum class MeterForm { Segmented, Plain };

struct MeterRow {
    const char *label = "";      // UTF-8, as stored; drawn upper-cased
    const char *labelUpper = ""; // the same in capitals
    double fraction = 0;         // unclamped; the drawing clamps to 0..1
    uint32_t colour = 0;         // 0xRRGGBB
    std::string valueText;       // UTF-8
    MeterForm form = MeterForm::Plain;
    double hold = 0;             // hold marker fraction; > 0 draws it
};

// The values the texts show. The bars follow every tick; the numbers are
// taken again every kMeterReadoutTicks ticks (ten times a second): a number
// that changes thirty times a second cannot be read, and each change is a
// repaint of its row.
constexpr int kMeterReadoutTicks = 3;
struct MeterReadout {
    MeterDisplay display;
    MeterGains gains;
    int32_t age = kMeterReadoutTicks;  // ticks since they were taken; due now
};
// One tick: takes d and g when due. True when a text may read otherwise.
bool TickMeterReadout(MeterReadout *r, const MeterDisplay &d, const MeterGains &g);

// Row i (0..8) from the display state, the gains and the skin (the noise
// gate's bar takes the skin's faint text colour); the value text from the
// readout, or from d and g without one.
MeterRow ComputeMeterRow(int i, const MeterDisplay &d, const MeterGains &g, const MeterReadout &text,
                         const Skin &skin);
MeterRow ComputeMeterRow(int i, const MeterDisplay &d, const MeterGains &g, const Skin &skin);

// Value texts of the three kinds of rows.
std::string MeterPeakText(float linear);   // "%.0f dB", "—" below −90 dB
std::string MeterSignedDbText(float db);   // "%+.1f dB", "0 dB" near zero
std::string MeterReductionText(float db, int decimals);  // "-%.1f dB" / "-%.0f dB", "0 dB" below 0.05

// The same texts into a caller's buffer, so that the 33 ms tick builds no
// string; every value text fits in kMeterTextSize bytes.
constexpr size_t kMeterTextSize = 16;
void FormatMeterPeak(float linear, char *out, size_t size);
void FormatMeterSignedDb(float db, char *out, size_t size);
void FormatMeterReduction(float db, int decimals, char *out, size_t size);
// Row i's value text, fraction (unclamped) and hold marker fraction.
void FormatMeterValue(int i, const MeterDisplay &d, const MeterGains &g, char *out, size_t size);
double MeterRowFraction(int i, const MeterDisplay &d, const MeterGains &g);
double MeterRowHold(int i, const MeterDisplay &d);

// What row i of a w × h panel shows, in whole drawing steps and its value
// text: two equal pictures paint the same pixels. The peaks keep falling by
// 15 % a tick long after they look empty, so comparing the values instead
// would repaint forever. bar: lit segments, or the plain fill's width in
// quarter pixels; mark: the hold marker's left edge in quarter pixels
// (negative: none); both -1 while the bar is hidden.
struct MeterPartPicture {
    int32_t bar = -1;
    int32_t mark = -1;
    char text[kMeterTextSize] = {};
};
bool operator==(const MeterPartPicture &a, const MeterPartPicture &b);
inline bool operator!=(const MeterPartPicture &a, const MeterPartPicture &b) { return !(a == b); }
MeterPartPicture ComputeMeterRowPicture(int i, const MeterDisplay &d, const MeterGains &g, const MeterReadout &text,
                                        int w, int h);
MeterPartPicture ComputeMeterRowPicture(int i, const MeterDisplay &d, const MeterGains &g, int w, int h);

// Row height for a meters panel of height h (title included).
int MeterRowHeight(int h);
// Row i's rectangle in panel coordinates (0, 0, w, h).
UiRect MeterRowRect(int w, int h, int i);
int MeterLabelWidth(int w);

// The parts of one row inside its rectangle.
struct MeterRowGeometry {
    UiRect labelRect;
    int x0 = 0, x1 = 0;      // bar area
    bool barVisible = false; // only when wider than 10 pixels
    int yc = 0;              // top of a plain track, segment centre line
    UiRect valueRect;
};
MeterRowGeometry ComputeMeterRowGeometry(const UiRect &row, int labelWidth);

// Segmented form: how many segments fit, how many are lit, and the colour
// of a lit one (green, amber over 70 %, red over 90 %).
int MeterSegmentCount(int x0, int x1);
int MeterLitSegments(double fraction, int n);
uint32_t MeterSegmentColour(int i, int n);
// Left edge of the hold marker, or a negative value when none is drawn.
double MeterHoldMarkerX(int x0, int x1, double hold);
// Width of the plain bar's fill; 0 when it is too small to draw.
double MeterPlainFillWidth(int x0, int x1, double fraction);

// The indicator right of the meters title.
struct MeterStateIndicator {
    bool pill = false;          // muted or beep held
    std::string text;           // UTF-8; for the pill already upper-cased
    uint32_t colour = 0;        // state colour (dot, text without pill, pill outline)
    uint32_t pillFill = 0;
    uint32_t pillText = 0;
    UiRect pillRect;
    bool halo = false;          // the engine runs
};
// fxName: the selected effect's name, or null/empty when none.
MeterStateIndicator ComputeMeterState(bool micMuted, bool beepHeld, bool engineRunning,
                                      const char *fxName, const Skin &skin, int w);
// Centre of the state dot for a right-aligned text of width tw.
inline int MeterStateDotX(int w, int tw) { return w - tw - 10; }
constexpr int kMeterStateDotY = 13;
