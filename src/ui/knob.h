// The knob control's state and arithmetic: position within a range, zero
// position, drag (Shift = fine), wheel, keys and bar clicks, with the
// trackbar-style notification codes each input produces. The Windows window
// procedure only translates messages into these calls, repaints when told
// and sends the listed notifications (wParam = (pos << 16) | code).
#pragma once

#include <cstdint>

// Notification codes of the horizontal-scroll message.
constexpr int kKnobThumbTrack = 5;     // each change during a drag, a bar jump
constexpr int kKnobThumbPosition = 4;  // a change by key or wheel
constexpr int kKnobEndScroll = 8;      // after a key, a wheel notch, a drag

// Message numbers (the trackbar's, plus the knob's own zero position).
constexpr unsigned kKnobMsgGetPos = 0x0400 + 0;
constexpr unsigned kKnobMsgSetPos = 0x0400 + 5;
constexpr unsigned kKnobMsgSetRange = 0x0400 + 6;
constexpr unsigned kKnobMsgSetRangeMin = 0x0400 + 7;
constexpr unsigned kKnobMsgSetRangeMax = 0x0400 + 8;
constexpr unsigned kKnobMsgSetZeroPos = 0x0400 + 200;
// Sent by a knob to its parent before each paint, as the standard controls
// ask for their colours: the parent answers the index of the skin to paint
// with. A parent that does not know the message answers 0, skin 0.
constexpr unsigned kKnobAskSkin = 0x8000 + 16;  // WM_APP + 16

// Style bit 0: set = knob form, clear = bar form.
constexpr unsigned kKnobStyleKnobForm = 1;

// Drag distance (pixels) that covers the whole range; Shift is five times finer.
constexpr int kKnobDragPixels = 180;
constexpr int kKnobFineDragPixels = 900;

struct KnobState {
    int32_t min = 0;
    int32_t max = 100;
    int32_t pos = 0;
    int32_t zeroPos = -1;   // outside (min, max): the arc starts at the scale's beginning
    int32_t dragging = 0;
    int32_t dragY = 0, dragX = 0;
    int32_t dragPos = 0;
    int32_t hover = 0;
    int32_t focused = 0;
};

// What an input asks of the window: repaint (before notifying), request a
// mouse-leave notification, and the notifications to send in this order,
// all with the knob's position after the input.
struct KnobEvents {
    bool repaint = false;
    bool trackLeave = false;
    int count = 0;
    int codes[2] = {0, 0};
    void add(int code) { if (count < 2) codes[count++] = code; }
};

// pos clamped into [min, max] (min wins when the range is reversed).
int32_t KnobClamp(const KnobState &k, int64_t v);
// (pos - min) / (max - min), 0 when max <= min.
double KnobFraction(const KnobState &k);
// Value angle 135 + 270 f and start angle of the value arc, in degrees.
double KnobValueAngle(const KnobState &k);
double KnobStartAngle(const KnobState &k);

// Trackbar protocol. Set position: clamp, repaint, no notification.
void KnobSetPos(KnobState *k, int64_t v);
// Set range: both ends, pos clamped into the new range.
void KnobSetRange(KnobState *k, int32_t min, int32_t max);
// Low word = min, high word = max, unsigned 16-bit each.
void KnobSetRangePacked(KnobState *k, uint32_t lParam);
// Set one end only (no re-clamp).
void KnobSetRangeMin(KnobState *k, int32_t min);
void KnobSetRangeMax(KnobState *k, int32_t max);
void KnobSetZeroPos(KnobState *k, int32_t zeroPos);
// Handles the six messages above; false for any other message. *result is
// the message's return value; *repaint tells whether to repaint.
bool KnobMessage(KnobState *k, unsigned msg, uint64_t wParam, int64_t lParam, int64_t *result,
                 bool *repaint);

// Mouse. `bar` selects the bar form, w is the client width.
KnobEvents KnobMouseMove(KnobState *k, bool bar, int x, int y, int w, bool shift);
// Left-button press or double-click (the window also takes focus and capture).
KnobEvents KnobButtonDown(KnobState *k, bool bar, int x, int y, int w);
// Left-button release: true when the capture is to be released.
bool KnobButtonUp(const KnobState &k);
// Loss of mouse capture: ends a drag (code 8); always repaints.
KnobEvents KnobCaptureLost(KnobState *k);
KnobEvents KnobMouseLeave(KnobState *k);
// One wheel message: delta > 0 moves up by one step.
KnobEvents KnobWheel(KnobState *k, int delta);
// Key-down with a virtual key: Page Up (0x21) .. Down arrow (0x28) are
// handled (returns true); other keys go to the default handling.
bool KnobKeyDown(KnobState *k, int virtualKey, KnobEvents *ev);
KnobEvents KnobFocus(KnobState *k, bool focused);

// Position under the mouse on the bar: min + floor((max - min)(x - 8) /
// (w - 16) + 0.5), clamped; the current position when w <= 16.
int32_t KnobBarPosition(const KnobState &k, int x, int w);

// Painting geometry (floats, client coordinates).
struct KnobDial {
    float cx, cy;        // centre
    float d, r;          // track circle diameter and radius
    float rb;            // body radius
    float valueAngle;    // u, degrees
    float startAngle;    // t, degrees
    bool hasArc;         // |u - t| > 0.5
    float arcFrom, arcSweep;  // min(u, t) and |u - t|
    float px0, py0, px1, py1; // pointer line
};
KnobDial KnobDialGeometry(const KnobState &k, int w, int h);

struct KnobBar {
    float cy;
    float trackX, trackY, trackW, trackH;  // rounded track (radius 2)
    float fillW;                           // 0 = no fill
    float thumbX;                          // centre of the thumb
};
KnobBar KnobBarGeometry(const KnobState &k, int w, int h);
