/*
 * Turns the engine's published peaks and gain readings into what the meters panel shows.
 * TickMeters reads the peaks into a caller-owned MeterDisplay through the ballistics, and
 * TickMeterReadout copies that display and the gains into a MeterReadout at most once every
 * kMeterReadoutTicks ticks. ComputeMeterRow and ComputeMeterRowPicture then take bars and hold
 * markers from the live display but value texts from the readout. The geometry functions place
 * each row's label, bar and value inside the panel, and ComputeMeterState picks the indicator for
 * the title line.
 */
#include "ui/meters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/process_audio.h"

namespace {

constexpr uint32_t kBlue = 0x4FB3FF;    // (79, 179, 255)
constexpr uint32_t kGreen = 0x5FD38D;   // (95, 211, 141)
constexpr uint32_t kOrange = 0xFF8F5A;  // (255, 143, 90)
constexpr uint32_t kViolet = 0xB48CFF;  // (180, 140, 255)
constexpr uint32_t kRed = 0xFF5D5D;     // (255, 93, 93)
constexpr uint32_t kAmber = 0xE9B44C;   // (233, 180, 76)

// snprintf writes at most size bytes including the terminator, so a text that is too long is cut
// rather than overflowing.
void Format(char *out, size_t size, const char *fmt, double v) { std::snprintf(out, size, fmt, v); }

void Copy(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text); }

}  // namespace

// Each reading is a separate relaxed load, so the seven values are not one snapshot and may come
// from different engine callbacks.
MeterGains ReadMeterGains(const EngineMeters &m) {
    MeterGains g;
    g.agc_gain_db = m.agc_gain_db.load(std::memory_order_relaxed);
    g.comp_lo_db = m.comp_lo_db.load(std::memory_order_relaxed);
    g.comp_mid_db = m.comp_mid_db.load(std::memory_order_relaxed);
    g.comp_hi_db = m.comp_hi_db.load(std::memory_order_relaxed);
    g.deesser_db = m.deesser_db.load(std::memory_order_relaxed);
    g.limiter_db = m.limiter_db.load(std::memory_order_relaxed);
    g.gate_db = m.gate_db.load(std::memory_order_relaxed);
    return g;
}

void TickMeterBallistics(MeterDisplay *d, float inPeak, float outPeak, bool engineRunning) {
    const float in = engineRunning ? inPeak : 0.0f;
    const float out = engineRunning ? outPeak : 0.0f;
    d->meterIn = in > d->meterIn ? in : d->meterIn * kMeterPeakFall;
    d->meterOut = out > d->meterOut ? out : d->meterOut * kMeterPeakFall;
    // An equal peak also re-arms the hold. After a rise the counter runs 45 → 0 over 45 ticks, and
    // only the tick after that starts the fall.
    if (out >= d->meterOutHold) {
        d->meterOutHold = out;
        d->meterHoldTicks = kMeterHoldTicks;
    } else if (d->meterHoldTicks < 1) {
        d->meterOutHold *= kMeterHoldFall;
    } else {
        d->meterHoldTicks -= 1;
    }
}

void TickMeters(MeterDisplay *d, EngineMeters *m, bool engineRunning) {
    TickMeterBallistics(d, m->in_peak.load(std::memory_order_relaxed),
                        m->out_peak.load(std::memory_order_relaxed), engineRunning);
    // The stored atomics themselves are zeroed, so every later ReadMeterGains also sees zeros
    // until the engine writes again.
    if (!engineRunning) {
        m->agc_gain_db.store(0, std::memory_order_relaxed);
        m->comp_lo_db.store(0, std::memory_order_relaxed);
        m->comp_mid_db.store(0, std::memory_order_relaxed);
        m->comp_hi_db.store(0, std::memory_order_relaxed);
        m->deesser_db.store(0, std::memory_order_relaxed);
        m->limiter_db.store(0, std::memory_order_relaxed);
        m->gate_db.store(0, std::memory_order_relaxed);
    }
}

double MeterPeakDb(float linear) { return 20.0 * std::log10(std::max((double)linear, 1e-7)); }

void FormatMeterPeak(float linear, char *out, size_t size) {
    const double db = MeterPeakDb(linear);
    // Below −90 dB, which is a linear value under about 3.2e-5, a dash is shown instead of a
    // number.
    if (db < -90.0) return Copy(out, size, "\xE2\x80\x94");  // em dash
    Format(out, size, "%.0f dB", db);
}

void FormatMeterSignedDb(float db, char *out, size_t size) {
    // Without this case, a value near zero would print as "+0.0 dB" or "-0.0 dB".
    if (std::fabs(db) < 0.05f) return Copy(out, size, "0 dB");
    Format(out, size, "%+.1f dB", db);
}

void FormatMeterReduction(float db, int decimals, char *out, size_t size) {
    // The reduction arrives positive and the minus sign comes from the format. Any value under
    // 0.05, negative ones included, reads "0 dB".
    if (db < 0.05f) return Copy(out, size, "0 dB");
    Format(out, size, decimals == 0 ? "-%.0f dB" : "-%.1f dB", db);
}

std::string MeterPeakText(float linear) {
    char buf[kMeterTextSize];
    FormatMeterPeak(linear, buf, sizeof buf);
    return buf;
}

std::string MeterSignedDbText(float db) {
    char buf[kMeterTextSize];
    FormatMeterSignedDb(db, buf, sizeof buf);
    return buf;
}

std::string MeterReductionText(float db, int decimals) {
    char buf[kMeterTextSize];
    FormatMeterReduction(db, decimals, buf, sizeof buf);
    return buf;
}

namespace {

// Rows 3 to 8: the reading, its full scale and its decimals.
struct ReductionRow {
    // A pointer to member, so each table row selects its own field of MeterGains.
    float MeterGains::*db;
    double full;
    int decimals;
};
constexpr ReductionRow kReductionRows[6] = {
    {&MeterGains::comp_lo_db, 24, 1},  {&MeterGains::comp_mid_db, 24, 1}, {&MeterGains::comp_hi_db, 24, 1},
    {&MeterGains::deesser_db, 20, 1},  {&MeterGains::limiter_db, 12, 1},  {&MeterGains::gate_db, 40, 0},
};

}  // namespace

double MeterRowFraction(int i, const MeterDisplay &d, const MeterGains &g) {
    // −60 dB maps to 0 and 0 dB maps to 1. Example: linear 0.1 is −20 dB, giving (−20 + 60) / 60 ≈
    // 0.667. Quieter peaks go negative and hotter ones exceed 1.
    if (i == 0 || i == 1) return (MeterPeakDb(i == 0 ? d.meterIn : d.meterOut) + 60.0) / 60.0;
    // The absolute value is used, so +6 dB and −6 dB both give 0.2.
    if (i == 2) return std::fabs(g.agc_gain_db) / 30.0;
    // Example: a limiter reading of 3 dB over its 12 dB full scale gives 0.25.
    if (i >= 3 && i < kMeterRowCount) return g.*kReductionRows[i - 3].db / kReductionRows[i - 3].full;
    return 0;
}

// Only the output row has a hold marker; 0 means none is drawn.
double MeterRowHold(int i, const MeterDisplay &d) {
    return i == 1 ? (MeterPeakDb(d.meterOutHold) + 60.0) / 60.0 : 0.0;
}

void FormatMeterValue(int i, const MeterDisplay &d, const MeterGains &g, char *out, size_t size) {
    // An index outside 0..8 leaves an empty text.
    if (size > 0) out[0] = 0;
    if (i == 0 || i == 1) return FormatMeterPeak(i == 0 ? d.meterIn : d.meterOut, out, size);
    if (i == 2) return FormatMeterSignedDb(g.agc_gain_db, out, size);
    if (i >= 3 && i < kMeterRowCount) FormatMeterReduction(g.*kReductionRows[i - 3].db, kReductionRows[i - 3].decimals, out, size);
}

bool TickMeterReadout(MeterReadout *r, const MeterDisplay &d, const MeterGains &g) {
    // age starts at kMeterReadoutTicks, so the first call is already due. After that, every third
    // call takes new values.
    if (++r->age < kMeterReadoutTicks) return false;
    r->age = 0;
    // The comparison is byte by byte, so 0.0 and −0.0 count as different.
    const bool same = std::memcmp(&r->display, &d, sizeof d) == 0 && std::memcmp(&r->gains, &g, sizeof g) == 0;
    r->display = d;
    r->gains = g;
    return !same;
}

MeterRow ComputeMeterRow(int i, const MeterDisplay &d, const MeterGains &g, const Skin &skin) {
    // With a readout made of d and g themselves, the texts follow the live values.
    return ComputeMeterRow(i, d, g, MeterReadout{d, g, 0}, skin);
}

MeterRow ComputeMeterRow(int i, const MeterDisplay &d, const MeterGains &g, const MeterReadout &text,
                         const Skin &skin) {
    static const char *const kLabels[kMeterRowCount][2] = {
        {"Entrée micro", "ENTRÉE MICRO"},   {"Sortie", "SORTIE"},
        {"Remise à niveau", "REMISE À NIVEAU"}, {"Compr. graves", "COMPR. GRAVES"},
        {"Compr. médiums", "COMPR. MÉDIUMS"}, {"Compr. aigus", "COMPR. AIGUS"},
        {"Dé-esseur", "DÉ-ESSEUR"},         {"Limiteur", "LIMITEUR"},
        {"Bruit coupé", "BRUIT COUPÉ"},
    };
    // This array is not static because the last colour comes from the skin passed in.
    const uint32_t kColours[kMeterRowCount] = {kBlue, kGreen, kBlue, kOrange, kOrange, kOrange, kViolet, kRed,
                                               skin.textFaint};
    MeterRow r;
    // An out-of-range row keeps its defaults: empty labels and a zero fraction.
    if (i < 0 || i >= kMeterRowCount) return r;
    r.label = kLabels[i][0];
    r.labelUpper = kLabels[i][1];
    r.fraction = MeterRowFraction(i, d, g);
    r.colour = kColours[i];
    char buffer[kMeterTextSize];
    // Bar and hold come from the live d, while the text comes from the readout.
    FormatMeterValue(i, text.display, text.gains, buffer, sizeof buffer);
    r.valueText = buffer;
    r.form = i < 2 ? MeterForm::Segmented : MeterForm::Plain;
    r.hold = MeterRowHold(i, d);
    return r;
}

MeterPartPicture ComputeMeterRowPicture(int i, const MeterDisplay &d, const MeterGains &g, int w, int h) {
    return ComputeMeterRowPicture(i, d, g, MeterReadout{d, g, 0}, w, h);
}

MeterPartPicture ComputeMeterRowPicture(int i, const MeterDisplay &d, const MeterGains &g, const MeterReadout &text,
                                        int w, int h) {
    MeterPartPicture p;
    // The text is formatted even when the bar is hidden; bar and mark then stay −1.
    FormatMeterValue(i, text.display, text.gains, p.text, sizeof p.text);
    const MeterRowGeometry geo = ComputeMeterRowGeometry(MeterRowRect(w, h, i), MeterLabelWidth(w));
    if (!geo.barVisible) return p;
    const double fraction = MeterRowFraction(i, d, g);
    if (i < 2) {
        p.bar = MeterLitSegments(fraction, MeterSegmentCount(geo.x0, geo.x1));
        // Positions are kept in quarter pixels. Example: a marker at 100.25 is stored as 401, so
        // changes smaller than a quarter pixel compare equal.
        p.mark = (int32_t)std::lround(MeterHoldMarkerX(geo.x0, geo.x1, MeterRowHold(i, d)) * 4);
    } else {
        p.bar = (int32_t)std::lround(MeterPlainFillWidth(geo.x0, geo.x1, fraction) * 4);
    }
    return p;
}

bool operator==(const MeterPartPicture &a, const MeterPartPicture &b) {
    return a.bar == b.bar && a.mark == b.mark && std::strcmp(a.text, b.text) == 0;
}

// Example: h = 302 gives (302 − 32) / 9 = 30, and h = 200 gives 168 / 9 = 18.
int MeterRowHeight(int h) { return std::min(kMeterMaxRowHeight, (h - kMeterTitleHeight) / kMeterRowCount); }

UiRect MeterRowRect(int w, int h, int i) {
    const int rh = MeterRowHeight(h);
    return UiRect{0, kMeterTitleHeight + i * rh, w, kMeterTitleHeight + (i + 1) * rh};
}

int MeterLabelWidth(int w) { return w * 44 / 100; }

MeterRowGeometry ComputeMeterRowGeometry(const UiRect &row, int labelWidth) {
    MeterRowGeometry g;
    g.labelRect = UiRect{row.left, row.top, row.left + labelWidth - 6, row.bottom};
    g.x0 = row.left + labelWidth;
    g.x1 = row.right - 66;
    g.barVisible = g.x1 > g.x0 + 10;
    g.yc = (row.top + row.bottom) / 2 - 3;
    g.valueRect = UiRect{row.right - 62, row.top, row.right, row.bottom};
    return g;
}

static double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// One segment per 4 pixels. Example: a bar from 110 to 184 gives (int)18.5 = 18.
int MeterSegmentCount(int x0, int x1) { return (int)(0.25 * (x1 - x0)); }

// Rounds to the nearest count. Example: 0.667 × 18 + 0.5 = 12.5, which gives 12.
int MeterLitSegments(double fraction, int n) { return (int)(Clamp01(fraction) * n + 0.5); }

uint32_t MeterSegmentColour(int i, int n) {
    const double p = n > 0 ? (double)i / n : 0.0;
    if (p > 0.9) return kRed;
    if (p > 0.7) return kAmber;
    return kGreen;
}

double MeterHoldMarkerX(int x0, int x1, double hold) {
    // The negated test also rejects NaN. The −1.5 centres the 3-pixel marker on its position.
    if (!(hold > 0)) return -1.0;
    return x0 + std::min(hold, 1.0) * (x1 - x0) - 1.5;
}

double MeterPlainFillWidth(int x0, int x1, double fraction) {
    const double o = Clamp01(fraction);
    // A fill under 0.5 % is left out, and any other fill is at least 6 pixels wide. Example: 0.01
    // × 74 = 0.74 is widened to 6.
    if (!(o > 0.005)) return 0.0;
    return std::max(6.0, o * (x1 - x0));
}

MeterStateIndicator ComputeMeterState(bool micMuted, bool beepHeld, bool engineRunning,
                                      const char *fxName, const Skin &skin, int w) {
    MeterStateIndicator s;
    // A held beep wins over mute for both colour and text. The pill is placed 150 pixels wide at
    // the panel's right edge.
    if (beepHeld || micMuted) {
        s.pill = true;
        s.colour = beepHeld ? kAmber : kRed;
        s.text = beepHeld ? "BIP EN COURS" : "MICRO COUPÉ";
        s.pillFill = MixColour(skin.panel, s.colour, 70);
        s.pillText = skin.isLight ? DarkenColour(s.colour, 90) : LightenColour(s.colour, 120);
        s.pillRect = RectXYWH(w - 150, 5, 150, 16);
        return s;
    }
    // A stopped engine gets no halo and the skin's faint colour.
    if (!engineRunning) {
        s.text = "arrêté";
        s.colour = skin.textFaint;
        return s;
    }
    s.halo = true;
    if (fxName && *fxName) {
        s.text = std::string(fxName) + "  \xC2\xB7  en direct";
        s.colour = kAmber;
    } else {
        s.text = "en direct";
        s.colour = kGreen;
    }
    return s;
}
