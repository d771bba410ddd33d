// The parametric equaliser graph as pure arithmetic: the mapping between
// (frequency, gain) and graph pixels, the hit test, what each mouse gesture
// does to the five bands, the display curve and the band information text.
// The Windows layer paints what these return and carries out the actions
// (capture, paramsChanged, invalidation, saving) that EqAction asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "params/params.h"
#include "ui/layout.h"

constexpr int kEqBandCount = 5;
constexpr int kEqHitRadius = 18;        // pixels around a point that still hit it
constexpr int kEqCurveMaxPoints = 1290;
constexpr double kEqDisplayRate = 48000.0;
constexpr double kEqWheelUp = 1.12;
constexpr double kEqWheelDown = 0.8928571428571428;  // 1 / 1.12

extern const double kEqDefaultFreqs[kEqBandCount];  // 120, 400, 1500, 4000, 10000 Hz

struct EqColour {
    uint8_t r, g, b;
};
extern const EqColour kEqBandColours[kEqBandCount];

// One band's values as stored in the voice setting.
struct EqBand {
    double f = 1000, g = 0, q = 1;
};
EqBand EqGetBand(const VoiceParams &p, int band);
void EqSetBand(VoiceParams *p, int band, const EqBand &b);

// Graph geometry derived from the graph rectangle.
struct EqGeometry {
    UiRect rect;
    int gw = 0;   // width of the three decades
    int gh = 0;   // height of the -15..+15 dB span
    int mid = 0;  // y of 0 dB (integer centre)
};
EqGeometry EqGeometryOf(const UiRect &rect);

// Forward mapping to pixels (truncating) and the floating-point inverses used
// while dragging. The inverses are unclamped; a degenerate rect gives 20 Hz
// and 0 dB.
int EqFreqToX(const EqGeometry &g, double freq);
int EqGainToY(const EqGeometry &g, double gainDb);
double EqXToFreq(const EqGeometry &g, double x);
double EqYToGain(const EqGeometry &g, double y);

struct EqPoint {
    int x = 0, y = 0;
};
EqPoint EqBandPoint(const EqGeometry &g, const VoiceParams &p, int band);

// The band whose point is nearest to (x, y) within kEqHitRadius pixels, ties
// to the lower band, or -1.
int EqHitTest(const EqGeometry &g, const VoiceParams &p, int x, int y);

// Values a drag to (x, y) stores: frequency rounded to 1 Hz in 20..20000,
// gain in -15..15 rounded to 0.1 dB and snapped to 0 inside +-0.4 dB.
struct EqDragValue {
    double f = 0, g = 0;
};
EqDragValue EqDragValueAt(const EqGeometry &g, int x, int y);

// Q after one wheel notch (positive delta widens Q upward), clamped to 0.3..8.
double EqWheelQ(double q, int wheelDelta);

// Interaction state; lives for the program's lifetime, never saved.
struct EqGraphState {
    int selectedBand = 1;
    int dragBand = -1;
};

// What the window must do after a gesture. showInfo means: raise
// paramsChanged, rewrite the band text for selectedBand and invalidate the
// graph without erasing.
struct EqAction {
    bool handled = false;        // false: the message gets the default handling
    bool showInfo = false;
    bool save = false;           // write the settings file
    bool captureMouse = false;
    bool releaseCapture = false;
};

bool EqRectContains(const UiRect &r, int x, int y);

// Mouse gestures. Presses, double-clicks, right-button releases and the
// wheel act only inside the rect (which is empty off the equaliser page);
// moves and releases act while a drag is running, wherever the mouse is.
EqAction EqLeftDown(EqGraphState *s, const EqGeometry &g, const VoiceParams &p, int x, int y);
EqAction EqLeftDoubleClick(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y);
EqAction EqMouseMove(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y);
EqAction EqLeftUp(EqGraphState *s);
EqAction EqRightUp(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y);
// (x, y) already in client coordinates.
EqAction EqWheel(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y, int wheelDelta);

// A mouse gesture on the graph as the window saw it, in client coordinates.
enum class EqGestureKind : uint8_t { LeftDown, DoubleClick, Move, LeftUp, RightUp, Wheel, CaptureLost };
struct EqGesture {
    EqGestureKind kind = EqGestureKind::Move;
    int x = 0, y = 0;
    int wheelDelta = 0;  // Wheel only
};
// The gesture's effect on the state and the bands, through the functions
// above. Losing the mouse capture ends a drag as a release does, except that
// there is no capture left to release.
EqAction EqApplyGesture(EqGraphState *s, const EqGeometry &g, VoiceParams *p, const EqGesture &gesture);

// Every band back to its default frequency, gain 0, Q 1. The caller then
// shows the band text and saves.
void EqSetFlat(VoiceParams *p);

// Normalised peaking section used for the display (a0 = 1).
struct EqPeaking {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
EqPeaking EqDisplayPeaking(const EqBand &b);
// 10 log10(|H|^2 + 1e-30) of one section at freq, at the display rate.
double EqPeakingResponseDb(const EqPeaking &c, double freq);
// Sum of the five bands in dB at freq; 0 when the equaliser is off.
double EqResponseDb(const VoiceParams &p, double freq);

// The curve's points from L + 40 in steps of 2 while x < R - 10, the
// response clamped to -15..15 dB. Painting closes the fill through
// (last x, mid) and (first x, mid).
std::vector<EqPoint> EqCurvePoints(const EqGeometry &g, const VoiceParams &p);

// The band text for the given band (UTF-8).
std::string EqBandInfoText(const VoiceParams &p, int band);
