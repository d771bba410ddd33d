/*
 * Logic behind a knob control drawn either as a dial or as a horizontal bar, with no window calls.
 * KnobState holds the range, position, neutral position and the hover, focus and drag flags.
 * Messages, mouse, wheel, keyboard and focus handlers change it through KnobClamp and MoveTo,
 * returning KnobEvents that say whether to repaint and which notifications to send. The dial
 * sweeps 270 degrees starting at 135 (screen angles with y down, so lower-left to lower-right over
 * the top). A drag needs KnobButtonDown first, since the moves measure from the values it records.
 */
#include "ui/knob.h"

#include <cmath>

// Taking a 64-bit value lets callers add steps without overflowing before the clamp. Max is tested
// first, so an inverted range yields min.
int32_t KnobClamp(const KnobState &k, int64_t v) {
    if (v > k.max) v = k.max;
    if (v < k.min) v = k.min;
    return (int32_t)v;
}

double KnobFraction(const KnobState &k) {
    // An empty or inverted range reads as the start of the sweep, which also avoids dividing by
    // zero.
    if (k.min >= k.max) return 0.0;
    return ((double)k.pos - k.min) / ((double)k.max - k.min);
}

double KnobValueAngle(const KnobState &k) { return 135.0 + 270.0 * KnobFraction(k); }

double KnobStartAngle(const KnobState &k) {
    // The arc starts from zeroPos only when it lies strictly inside the range. With −100..100 and
    // zero 0, it starts at 270°, the top, and grows either way.
    if (k.min < k.zeroPos && k.zeroPos < k.max)
        return 135.0 + 270.0 * ((double)k.zeroPos - k.min) / ((double)k.max - k.min);
    return 135.0;
}

void KnobSetPos(KnobState *k, int64_t v) { k->pos = KnobClamp(*k, v); }

void KnobSetRange(KnobState *k, int32_t min, int32_t max) {
    k->min = min;
    k->max = max;
    k->pos = KnobClamp(*k, k->pos);
}

void KnobSetRangePacked(KnobState *k, uint32_t lParam) {
    // Both halves are unsigned 16-bit values, so a packed range only spans 0..65535.
    KnobSetRange(k, (int32_t)(lParam & 0xFFFF), (int32_t)(lParam >> 16));
}

void KnobSetRangeMin(KnobState *k, int32_t min) { k->min = min; }
void KnobSetRangeMax(KnobState *k, int32_t max) { k->max = max; }
void KnobSetZeroPos(KnobState *k, int32_t zeroPos) { k->zeroPos = zeroPos; }

bool KnobMessage(KnobState *k, unsigned msg, uint64_t wParam, int64_t lParam, int64_t *result, bool *repaint) {
    *result = 0;
    *repaint = false;
    switch (msg) {
    case kKnobMsgGetPos: *result = k->pos; return true;
    case kKnobMsgSetPos: KnobSetPos(k, lParam); *repaint = true; return true;
    // Range changes repaint only when wParam asks for it. Position and zero changes always
    // repaint.
    case kKnobMsgSetRange: KnobSetRangePacked(k, (uint32_t)lParam); *repaint = wParam != 0; return true;
    case kKnobMsgSetRangeMin: KnobSetRangeMin(k, (int32_t)lParam); *repaint = wParam != 0; return true;
    case kKnobMsgSetRangeMax: KnobSetRangeMax(k, (int32_t)lParam); *repaint = wParam != 0; return true;
    case kKnobMsgSetZeroPos: KnobSetZeroPos(k, (int32_t)lParam); *repaint = true; return true;
    default: return false;
    }
}

namespace {

// Sets a new position; a change repaints and sends `code`.
void MoveTo(KnobState *k, int64_t v, int code, KnobEvents *ev) {
    const int32_t p = KnobClamp(*k, v);
    // Clamping first means a move past the end (Up at max, for example) causes no repaint and no
    // notification.
    if (p == k->pos) return;
    k->pos = p;
    ev->repaint = true;
    ev->add(code);
}

}  // namespace

int32_t KnobBarPosition(const KnobState &k, int x, int w) {
    // The track runs from 8 pixels in to 8 from the right edge, and a control 16 pixels wide or
    // less keeps its position. With w = 116 on 0..100, x = 58 gives 100 · 50 / 100 = 50.
    if (w <= 16) return k.pos;
    const double span = (double)k.max - k.min;
    return KnobClamp(k, (int64_t)k.min + (int64_t)std::floor(span * (x - 8) / (w - 16) + 0.5));
}

KnobEvents KnobMouseMove(KnobState *k, bool bar, int x, int y, int w, bool shift) {
    KnobEvents ev;
    if (!k->hover) {
        k->hover = 1;
        // The first move into the control turns hover on and asks the window to request a leave
        // notification.
        ev.trackLeave = true;
        ev.repaint = true;
    }
    if (!k->dragging) return ev;
    int64_t target;
    if (bar) {
        target = KnobBarPosition(*k, x, w);
    } else {
        const double s = shift ? kKnobFineDragPixels : kKnobDragPixels;
        // The value is measured from the press point and the value at the press, not step by step,
        // so rounding does not accumulate. Moving up by s pixels covers the whole range; Shift
        // uses the fine scale.
        target = (int64_t)k->dragPos +
                 (int64_t)std::floor(((double)k->dragY - y) * ((double)k->max - k->min) / s + 0.5);
    }
    MoveTo(k, target, kKnobThumbTrack, &ev);
    return ev;
}

KnobEvents KnobButtonDown(KnobState *k, bool bar, int x, int y, int w) {
    KnobEvents ev;
    k->dragging = 1;
    k->dragX = x;
    k->dragY = y;
    k->dragPos = k->pos;
    // A bar jumps to the pressed point at once, while a dial only records where the drag started.
    if (bar) MoveTo(k, KnobBarPosition(*k, x, w), kKnobThumbTrack, &ev);
    return ev;
}

// Only reports whether a drag was running, without clearing it. The drag ends in KnobCaptureLost,
// which also sends the end notification.
bool KnobButtonUp(const KnobState &k) { return k.dragging != 0; }

KnobEvents KnobCaptureLost(KnobState *k) {
    KnobEvents ev;
    if (k->dragging) {
        k->dragging = 0;
        ev.add(kKnobEndScroll);
    }
    ev.repaint = true;
    return ev;
}

KnobEvents KnobMouseLeave(KnobState *k) {
    KnobEvents ev;
    k->hover = 0;
    ev.repaint = true;
    return ev;
}

KnobEvents KnobWheel(KnobState *k, int delta) {
    KnobEvents ev;
    const int64_t span = (int64_t)k->max - k->min;
    // Each notch moves a fiftieth of the span, at least 1: 20 on 0..1000. The end notification is
    // sent even when the position did not change.
    const int64_t step = span / 50 > 1 ? span / 50 : 1;
    MoveTo(k, (int64_t)k->pos + (delta > 0 ? step : -step), kKnobThumbPosition, &ev);
    ev.add(kKnobEndScroll);
    return ev;
}

bool KnobKeyDown(KnobState *k, int virtualKey, KnobEvents *ev) {
    *ev = KnobEvents{};
    const int64_t span = (int64_t)k->max - k->min;
    // Page keys move a tenth of the span, at least 1. Any other key returns false and gets the
    // default handling.
    const int64_t step = span / 10 > 1 ? span / 10 : 1;
    int64_t v = k->pos;
    switch (virtualKey) {
    case 0x21: v += step; break;      // Page Up
    case 0x22: v -= step; break;      // Page Down
    case 0x23: v = k->max; break;     // End
    case 0x24: v = k->min; break;     // Home
    case 0x25: v -= 1; break;         // Left
    case 0x26: v += 1; break;         // Up
    case 0x27: v += 1; break;         // Right
    case 0x28: v -= 1; break;         // Down
    default: return false;
    }
    MoveTo(k, v, kKnobThumbPosition, ev);
    ev->add(kKnobEndScroll);
    return true;
}

KnobEvents KnobFocus(KnobState *k, bool focused) {
    KnobEvents ev;
    k->focused = focused ? 1 : 0;
    ev.repaint = true;
    return ev;
}

KnobDial KnobDialGeometry(const KnobState &k, int w, int h) {
    KnobDial g;
    g.cx = w / 2.0f;
    g.cy = h / 2.0f;
    // The dial is the smaller side less 6 pixels. The arc ring sits 6.5 pixels inside its edge.
    g.d = (float)((w < h ? w : h) - 6);
    g.r = g.d / 2;
    g.rb = g.r - 6.5f;
    g.valueAngle = (float)KnobValueAngle(k);
    g.startAngle = (float)KnobStartAngle(k);
    const float diff = std::fabs(g.valueAngle - g.startAngle);
    // Differences of half a degree or less draw no arc. The arc starts from the smaller angle so
    // the sweep is always positive.
    g.hasArc = diff > 0.5f;
    g.arcFrom = g.valueAngle < g.startAngle ? g.valueAngle : g.startAngle;
    g.arcSweep = diff;
    const double th = g.valueAngle * 3.14159265358979323846 / 180.0;
    const float c = (float)std::cos(th), s = (float)std::sin(th);
    // The pointer runs from 30 % to 82 % of the ring radius along the value angle.
    g.px0 = g.cx + c * g.rb * 0.3f;
    g.py0 = g.cy + s * g.rb * 0.3f;
    g.px1 = g.cx + c * g.rb * 0.82f;
    g.py1 = g.cy + s * g.rb * 0.82f;
    return g;
}

KnobBar KnobBarGeometry(const KnobState &k, int w, int h) {
    KnobBar g;
    g.cy = h / 2.0f;
    g.trackX = 6;
    g.trackY = g.cy - 2;
    // The track is the 8..w−8 thumb span widened by 2 pixels at each end. At min the thumb sits at
    // 8 and the fill width is 0; otherwise the fill reaches 2 pixels past the thumb.
    g.trackW = (float)(w - 16) + 4;
    g.trackH = 4;
    g.thumbX = (float)KnobFraction(k) * (float)(w - 16) + 8;
    g.fillW = g.thumbX > 8 ? g.thumbX - 8 + 4 : 0;
    return g;
}
