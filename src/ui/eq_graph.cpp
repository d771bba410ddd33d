/*
 * Pure arithmetic behind the five-band equaliser graph, with no window calls. Each band's
 * frequency, gain and Q live in VoiceParams fields reached through member-pointer tables indexed
 * by band. EqGeometryOf turns the graph rectangle into the scales that every pixel mapping uses.
 * Each mouse gesture updates EqGraphState (the selected band and the band being dragged) and the
 * bands, then returns an EqAction for the window to carry out. A drag runs press → moves →
 * release, and only the release asks for a save. The display curve sums one peaking section per
 * band, evaluated at a fixed 48 kHz rate.
 */
#include "ui/eq_graph.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

const double kEqDefaultFreqs[kEqBandCount] = {120, 400, 1500, 4000, 10000};

const EqColour kEqBandColours[kEqBandCount] = {
    {255, 93, 93}, {233, 180, 76}, {95, 211, 141}, {79, 179, 255}, {180, 140, 255}};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinF = 20, kMaxF = 20000, kMaxG = 15, kMinQ = 0.3, kMaxQ = 8;

// The three tables share the band index, so band i's frequency, gain and Q are entries i of each;
// kGainField is also written directly by the gesture handlers.
double VoiceParams::*const kFreqField[kEqBandCount] = {&VoiceParams::eq1_f, &VoiceParams::eq2_f,
                                                       &VoiceParams::eq3_f, &VoiceParams::eq4_f,
                                                       &VoiceParams::eq5_f};
double VoiceParams::*const kGainField[kEqBandCount] = {&VoiceParams::eq1_g, &VoiceParams::eq2_g,
                                                       &VoiceParams::eq3_g, &VoiceParams::eq4_g,
                                                       &VoiceParams::eq5_g};
double VoiceParams::*const kQField[kEqBandCount] = {&VoiceParams::eq1_q, &VoiceParams::eq2_q,
                                                    &VoiceParams::eq3_q, &VoiceParams::eq4_q,
                                                    &VoiceParams::eq5_q};

bool ValidBand(int band) { return band >= 0 && band < kEqBandCount; }

}  // namespace

EqBand EqGetBand(const VoiceParams &p, int band) {
    EqBand b;
    // An out-of-range band returns the EqBand defaults (1000 Hz, 0 dB, Q 1) and leaves p unread.
    if (!ValidBand(band)) return b;
    b.f = p.*kFreqField[band];
    b.g = p.*kGainField[band];
    b.q = p.*kQField[band];
    return b;
}

void EqSetBand(VoiceParams *p, int band, const EqBand &b) {
    if (!ValidBand(band)) return;
    p->*kFreqField[band] = b.f;
    p->*kGainField[band] = b.g;
    p->*kQField[band] = b.q;
}

// The plot keeps a 40-pixel left margin for gain labels and a 10-pixel right margin, and gives up
// 38 pixels of height to the frequency labels. For a 550 × 338 rect at (0, 0): gw = 500, gh = 300,
// mid = 164.
EqGeometry EqGeometryOf(const UiRect &rect) {
    EqGeometry g;
    g.rect = rect;
    g.gw = rect.right - rect.left - 50;
    g.gh = rect.bottom - rect.top - 38;
    g.mid = (rect.top + rect.bottom - 10) / 2;
    return g;
}

int EqFreqToX(const EqGeometry &g, double freq) {
    // log10 of a non-positive frequency is not a number; such a value can
    // only come from a damaged record, so it is pinned to the left end.
    const double f = freq > 0 ? freq : kMinF;
    // Three decades starting at 20 Hz span gw pixels, so 20 Hz maps to left + 40 and 20 kHz to
    // left + 40 + gw. With gw = 500, 1000 Hz gives 500 · (3 − 1.301) / 3 ≈ 283.2, which truncates
    // to x = 323.
    return g.rect.left + 40 + (int)(g.gw * (std::log10(f) - std::log10(kMinF)) / 3);
}

int EqGainToY(const EqGeometry &g, double gainDb) {
    // ±15 dB covers half of gh on each side of mid, and the cast truncates toward zero. With gh =
    // 300 and mid = 164, +6 dB lands at y = 104 and −6 dB at y = 224.
    return g.mid - (int)(g.gh * (gainDb / kMaxG) * 0.5);
}

double EqXToFreq(const EqGeometry &g, double x) {
    if (g.gw <= 0) return kMinF;
    return std::pow(10.0, (x - g.rect.left - 40) / g.gw * 3 + std::log10(kMinF));
}

double EqYToGain(const EqGeometry &g, double y) {
    if (g.gh <= 0) return 0;
    // The centre here is the exact half-pixel midpoint, not the truncated mid, so a drag on an
    // odd-sum rect reads gains up to half a pixel away from EqGainToY's zero.
    return -kMaxG * (y - (g.rect.top + g.rect.bottom - 10) * 0.5) / (g.gh * 0.5);
}

EqPoint EqBandPoint(const EqGeometry &g, const VoiceParams &p, int band) {
    const EqBand b = EqGetBand(p, band);
    return EqPoint{EqFreqToX(g, b.f), EqGainToY(g, b.g)};
}

int EqHitTest(const EqGeometry &g, const VoiceParams &p, int x, int y) {
    // The search starts at the squared radius with a strict comparison. A point exactly 18 pixels
    // away misses, and on equal distances the lower band wins. The 64-bit arithmetic keeps far-off
    // coordinates from overflowing, and the int cast is exact because d is below 324 by then.
    int best = kEqHitRadius * kEqHitRadius;
    int hit = -1;
    for (int i = 0; i < kEqBandCount; ++i) {
        const EqPoint pt = EqBandPoint(g, p, i);
        const long long dx = (long long)x - pt.x, dy = (long long)y - pt.y;
        const long long d = dx * dx + dy * dy;
        if (d < best) {
            best = (int)d;
            hit = i;
        }
    }
    return hit;
}

EqDragValue EqDragValueAt(const EqGeometry &g, int x, int y) {
    EqDragValue v;
    const double f = std::min(std::max(EqXToFreq(g, x), kMinF), kMaxF);
    const double gain = std::min(std::max(EqYToGain(g, y), -kMaxG), kMaxG);
    v.f = std::floor(f + 0.5);
    // Rounding is half-up through floor. A gain of 0.37 snaps to 0, 2.34 becomes 2.3, and −2.36
    // becomes floor(−23.1) / 10 = −2.4.
    v.g = std::fabs(gain) < 0.4 ? 0.0 : std::floor(gain * 10 + 0.5) / 10;
    return v;
}

double EqWheelQ(double q, int wheelDelta) {
    // Each notch multiplies or divides Q by 1.12, so Q 1 goes to 1.12 upward; the clamp keeps
    // repeated notches inside 0.3..8.
    const double next = q * (wheelDelta > 0 ? kEqWheelUp : kEqWheelDown);
    return std::min(std::max(next, kMinQ), kMaxQ);
}

bool EqRectContains(const UiRect &r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The band a press or click at (x, y) is on: -1 outside the graph or away
// from every point.
static int PointedBand(const EqGeometry &g, const VoiceParams &p, int x, int y) {
    return EqRectContains(g.rect, x, y) ? EqHitTest(g, p, x, y) : -1;
}

EqAction EqLeftDown(EqGraphState *s, const EqGeometry &g, const VoiceParams &p, int x, int y) {
    EqAction a;
    const int hit = PointedBand(g, p, x, y);
    if (hit < 0) return a;
    a.handled = true;
    // A press only selects the band and starts the drag. The values change on the following moves,
    // and the save waits for the release.
    s->selectedBand = hit;
    s->dragBand = hit;
    a.captureMouse = true;
    a.showInfo = true;
    return a;
}

EqAction EqLeftDoubleClick(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y) {
    EqAction a;
    const int hit = PointedBand(g, *p, x, y);
    if (hit < 0) return a;
    a.handled = true;
    s->selectedBand = hit;
    // Only the gain is zeroed; the band's frequency and Q are kept.
    p->*kGainField[hit] = 0;
    a.showInfo = true;
    a.save = true;
    return a;
}

EqAction EqMouseMove(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y) {
    EqAction a;
    // Moves with no drag in progress do nothing and stay unhandled, so hovering gets the default
    // handling.
    if (!ValidBand(s->dragBand)) return a;
    const EqDragValue v = EqDragValueAt(g, x, y);
    p->*kFreqField[s->dragBand] = v.f;
    p->*kGainField[s->dragBand] = v.g;
    a.handled = true;
    a.showInfo = true;
    return a;
}

EqAction EqLeftUp(EqGraphState *s) {
    EqAction a;
    // A release with no drag running (for example, after a capture loss already ended it) is left
    // to the default handling.
    if (s->dragBand < 0) return a;
    s->dragBand = -1;
    a.handled = true;
    a.releaseCapture = true;
    a.save = true;
    return a;
}

EqAction EqRightUp(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y) {
    EqAction a;
    const int hit = PointedBand(g, *p, x, y);
    if (hit < 0) return a;
    a.handled = true;
    s->selectedBand = hit;
    EqBand b;
    b.f = kEqDefaultFreqs[hit];
    b.g = 0;
    b.q = 1;
    EqSetBand(p, hit, b);
    a.showInfo = true;
    a.save = true;
    return a;
}

EqAction EqWheel(EqGraphState *s, const EqGeometry &g, VoiceParams *p, int x, int y, int wheelDelta) {
    EqAction a;
    if (!EqRectContains(g.rect, x, y)) return a;
    int band = EqHitTest(g, *p, x, y);
    // The wheel acts anywhere inside the graph. Away from every point it changes the selected
    // band's Q, or band 0's if the selection is invalid.
    if (band < 0) band = ValidBand(s->selectedBand) ? s->selectedBand : 0;
    s->selectedBand = band;
    p->*kQField[band] = EqWheelQ(p->*kQField[band], wheelDelta);
    a.handled = true;
    a.showInfo = true;
    a.save = true;
    return a;
}

EqAction EqApplyGesture(EqGraphState *s, const EqGeometry &g, VoiceParams *p, const EqGesture &e) {
    switch (e.kind) {
    case EqGestureKind::LeftDown: return EqLeftDown(s, g, *p, e.x, e.y);
    case EqGestureKind::DoubleClick: return EqLeftDoubleClick(s, g, p, e.x, e.y);
    case EqGestureKind::Move: return EqMouseMove(s, g, p, e.x, e.y);
    case EqGestureKind::LeftUp: return EqLeftUp(s);
    case EqGestureKind::RightUp: return EqRightUp(s, g, p, e.x, e.y);
    case EqGestureKind::Wheel: return EqWheel(s, g, p, e.x, e.y, e.wheelDelta);
    case EqGestureKind::CaptureLost: {
        EqAction a = EqLeftUp(s);
        // The capture is already gone, but the drag still ends and the values are saved as on a
        // release.
        a.releaseCapture = false;
        return a;
    }
    }
    // Reached only for a kind value outside the enumeration; it returns an unhandled action.
    return EqAction();
}

void EqSetFlat(VoiceParams *p) {
    for (int i = 0; i < kEqBandCount; ++i) {
        EqBand b;
        b.f = kEqDefaultFreqs[i];
        b.g = 0;
        b.q = 1;
        EqSetBand(p, i, b);
    }
}

EqPeaking EqDisplayPeaking(const EqBand &b) {
    // Capping the centre at 21.6 kHz keeps w0 below π at the 48 kHz display rate, where sin(w0)
    // and the section would otherwise degenerate.
    const double f0 = std::min(b.f, 21600.0);
    const double w0 = 2 * kPi * f0 / kEqDisplayRate;
    // A is the square root of the linear gain (g / 40, not g / 20), and alpha sets the bandwidth
    // from Q. Dividing every coefficient by a0 makes the denominator's first term 1. At g = 0, A =
    // 1, so b0 = 1 and b2 = a2: numerator and denominator match and the band is flat at 0 dB.
    const double A = std::pow(10.0, b.g / 40);
    const double alpha = std::sin(w0) / (2 * b.q);
    const double a0 = 1 + alpha / A;
    EqPeaking c;
    c.b0 = (1 + alpha * A) / a0;
    c.b1 = -2 * std::cos(w0) / a0;
    c.b2 = (1 - alpha * A) / a0;
    // A peaking section shares its middle coefficient between numerator and denominator.
    c.a1 = c.b1;
    c.a2 = (1 - alpha / A) / a0;
    return c;
}

double EqPeakingResponseDb(const EqPeaking &c, double freq) {
    const double w = 2 * kPi * freq / kEqDisplayRate;
    // The transfer function is evaluated on the unit circle at z⁻¹ = e^(−jw). std::norm gives
    // squared magnitudes, so 10·log10 yields dB. The 1e-30 keeps a zero numerator from producing
    // log10(0).
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    const std::complex<double> n = c.b0 + c.b1 * z1 + c.b2 * z2;
    const std::complex<double> d = 1.0 + c.a1 * z1 + c.a2 * z2;
    return 10 * std::log10(std::norm(n) / std::norm(d) + 1e-30);
}

double EqResponseDb(const VoiceParams &p, double freq) {
    if (!IsOn(p.eq_on)) return 0;
    double sum = 0;
    // Cascaded sections multiply their magnitudes, so their dB values add.
    for (int i = 0; i < kEqBandCount; ++i) sum += EqPeakingResponseDb(EqDisplayPeaking(EqGetBand(p, i)), freq);
    return sum;
}

std::vector<EqPoint> EqCurvePoints(const EqGeometry &g, const VoiceParams &p) {
    std::vector<EqPoint> pts;
    EqPeaking sections[kEqBandCount];
    // The five sections are built once, not once per column.
    for (int i = 0; i < kEqBandCount; ++i) sections[i] = EqDisplayPeaking(EqGetBand(p, i));
    const bool on = IsOn(p.eq_on);
    // Columns step by 2 pixels from left + 40 while below right − 10, capped at kEqCurveMaxPoints.
    // The 550-wide example gives x = 40..538, which is 250 points.
    for (int x = g.rect.left + 40; x < g.rect.right - 10 && (int)pts.size() < kEqCurveMaxPoints; x += 2) {
        double db = 0;
        // With the equaliser off, every point sits at 0 dB, giving a flat line at mid.
        if (on) {
            const double f = EqXToFreq(g, x);
            for (const EqPeaking &c : sections) db += EqPeakingResponseDb(c, f);
        }
        db = std::min(std::max(db, -kMaxG), kMaxG);
        pts.push_back(EqPoint{x, EqGainToY(g, db)});
    }
    return pts;
}

std::string EqBandInfoText(const VoiceParams &p, int band) {
    // An invalid band shows band 1's text rather than failing.
    if (!ValidBand(band)) band = 0;
    const EqBand b = EqGetBand(p, band);
    char buf[512];
    // The band number is shown 1-based; snprintf truncates the text to fit the 512-byte buffer.
    std::snprintf(buf, sizeof buf,
                  "Bande %d sélectionnée :  %.0f Hz   ·   %+.1f dB   ·   Q %.2f\n\n"
                  "Glisse un point = fréquence + gain.  Molette dessus = largeur (Q).\n"
                  "Double-clic sur un point = remettre son gain à 0.  Clic droit = réinitialiser la bande.",
                  band + 1, b.f, b.g, b.q);
    return buf;
}
