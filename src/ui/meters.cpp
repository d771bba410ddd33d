#include "ui/meters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/process_audio.h"

namespace {

constexpr uint32_t kBlue = 0x4FB3FF;    // (79, 179, 255)
constexpr uint32_t kGreen = 0x5FD38D;   // (95, 211, 141)
constexpr uint32_t kOrange = 0xFF8F5A;  // (255, 143, 90)
constexpr uint32_t kViolet = 0xB48CFF;  // (180, 140, 255)
constexpr uint32_t kRed = 0xFF5D5D;     // (255, 93, 93)
constexpr uint32_t kAmber = 0xE9B44C;   // (233, 180, 76)

std::string Format(const char *fmt, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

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

std::string MeterPeakText(float linear) {
    const double db = MeterPeakDb(linear);
    if (db < -90.0) return "\xE2\x80\x94";  // em dash
    return Format("%.0f dB", db);
}

std::string MeterSignedDbText(float db) {
    if (std::fabs(db) < 0.05f) return "0 dB";
    return Format("%+.1f dB", db);
}

std::string MeterReductionText(float db, int decimals) {
    if (db < 0.05f) return "0 dB";
    return Format(decimals == 0 ? "-%.0f dB" : "-%.1f dB", db);
}

MeterRow ComputeMeterRow(int i, const MeterDisplay &d, const MeterGains &g, const Skin &skin) {
    MeterRow r;
    auto reduction = [&](const char *label, const char *upper, float v, double full, uint32_t colour,
                         int decimals) {
        r.label = label;
        r.labelUpper = upper;
        r.fraction = v / full;
        r.colour = colour;
        r.valueText = MeterReductionText(v, decimals);
    };
    switch (i) {
    case 0:
    case 1: {
        const float v = i == 0 ? d.meterIn : d.meterOut;
        r.label = i == 0 ? "Entrée micro" : "Sortie";
        r.labelUpper = i == 0 ? "ENTRÉE MICRO" : "SORTIE";
        r.fraction = (MeterPeakDb(v) + 60.0) / 60.0;
        r.colour = i == 0 ? kBlue : kGreen;
        r.valueText = MeterPeakText(v);
        r.form = MeterForm::Segmented;
        if (i == 1) r.hold = (MeterPeakDb(d.meterOutHold) + 60.0) / 60.0;
        break;
    }
    case 2:
        r.label = "Remise à niveau";
        r.labelUpper = "REMISE À NIVEAU";
        r.fraction = std::fabs(g.agc_gain_db) / 30.0;
        r.colour = kBlue;
        r.valueText = MeterSignedDbText(g.agc_gain_db);
        break;
    case 3: reduction("Compr. graves", "COMPR. GRAVES", g.comp_lo_db, 24, kOrange, 1); break;
    case 4: reduction("Compr. médiums", "COMPR. MÉDIUMS", g.comp_mid_db, 24, kOrange, 1); break;
    case 5: reduction("Compr. aigus", "COMPR. AIGUS", g.comp_hi_db, 24, kOrange, 1); break;
    case 6: reduction("Dé-esseur", "DÉ-ESSEUR", g.deesser_db, 20, kViolet, 1); break;
    case 7: reduction("Limiteur", "LIMITEUR", g.limiter_db, 12, kRed, 1); break;
    case 8: reduction("Bruit coupé", "BRUIT COUPÉ", g.gate_db, 40, skin.textFaint, 0); break;
    default: break;
    }
    return r;
}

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

int MeterSegmentCount(int x0, int x1) { return (int)(0.25 * (x1 - x0)); }

int MeterLitSegments(double fraction, int n) { return (int)(Clamp01(fraction) * n + 0.5); }

uint32_t MeterSegmentColour(int i, int n) {
    const double p = n > 0 ? (double)i / n : 0.0;
    if (p > 0.9) return kRed;
    if (p > 0.7) return kAmber;
    return kGreen;
}

double MeterHoldMarkerX(int x0, int x1, double hold) {
    if (!(hold > 0)) return -1.0;
    return x0 + std::min(hold, 1.0) * (x1 - x0) - 1.5;
}

double MeterPlainFillWidth(int x0, int x1, double fraction) {
    const double o = Clamp01(fraction);
    if (!(o > 0.005)) return 0.0;
    return std::max(6.0, o * (x1 - x0));
}

MeterStateIndicator ComputeMeterState(bool micMuted, bool beepHeld, bool engineRunning,
                                      const char *fxName, const Skin &skin, int w) {
    MeterStateIndicator s;
    if (beepHeld || micMuted) {
        s.pill = true;
        s.colour = beepHeld ? kAmber : kRed;
        s.text = beepHeld ? "BIP EN COURS" : "MICRO COUPÉ";
        s.pillFill = MixColour(skin.panel, s.colour, 70);
        s.pillText = skin.isLight ? DarkenColour(s.colour, 90) : LightenColour(s.colour, 120);
        s.pillRect = RectXYWH(w - 150, 5, 150, 16);
        return s;
    }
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
