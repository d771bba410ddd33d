/*
 * Holds the constant description of every voice parameter and the helpers built on it: lookup by
 * settings key, value text, clamping and locale-free reading of file text, knob positions, and the
 * hand-over of the whole record to the audio thread. Table rows and record fields are two separate
 * orders, linked only by each row's field index, so code that walks rows must go through that
 * index and never take a row number for a field number. Text read from a file goes through
 * ParseDecimal and then ClampParam. The interface thread calls PublishParams after a change, and
 * the audio thread picks it up with TakeParams.
 */
#include "params/params.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a member name into its index among the record's doubles, e.g. hpf_hz lies 8 bytes in, so
// it is field 1; this holds only because the record is contiguous doubles, as the header's
// static_assert checks.
#define F(name) (unsigned)(offsetof(VoiceParams, name) / sizeof(double))
using K = ParamKind;

// Row order, not field order, is the order that walks over the table see (ceil_db is row 8 but
// field 20). Each row gives key, label, min, max, step, field, kind, tab, column and section;
// Hidden rows sit on tab 9 with column 0 and no label.
const ParamDesc kParamTable[kParamCount] = {
    {"in_db", "Gain d'entrée", -12, 24, 0.5, F(in_db), K::Db, 0, 1, 0},
    {"hpf_hz", "Coupe-bas (passe-haut)", 20, 250, 5, F(hpf_hz), K::Hz, 0, 1, 0},
    {"agc_on", "Remise à niveau automatique", 0, 1, 1, F(agc_on), K::Switch, 0, 1, 1},
    {"target_db", "Niveau cible", -30, -6, 0.5, F(target_db), K::Db, 0, 1, 1},
    {"agc_ms", "Vitesse de réaction", 200, 5000, 100, F(agc_ms), K::Ms, 0, 1, 1},
    {"agc_max_db", "Remontée maximum", 0, 30, 1, F(agc_max_db), K::Db, 0, 1, 1},
    {"silence_db", "Seuil de silence", -80, -30, 1, F(silence_db), K::Db, 0, 1, 2},
    {"floor_db", "Atténuation des silences", -40, 0, 1, F(floor_db), K::Db, 0, 1, 2},
    {"ceil_db", "Plafond du limiteur", -12, 0, 0.1, F(ceil_db), K::Db, 0, 1, 3},
    {"lim_rel_ms", "Relâchement du limiteur", 10, 500, 5, F(lim_rel_ms), K::Ms, 0, 1, 3},
    {"out_db", "Gain de sortie", -12, 12, 0.5, F(out_db), K::Db, 0, 1, 3},
    {"multiband", "Multibande (3 compresseurs)", 0, 1, 1, F(multiband), K::Switch, 0, 2, 4},
    {"thr_db", "Seuil", -50, 0, 0.5, F(thr_db), K::Db, 0, 2, 4},
    {"ratio", "Ratio", 1, 20, 0.1, F(ratio), K::Ratio, 0, 2, 4},
    {"knee_db", "Genou (douceur)", 0, 24, 0.5, F(knee_db), K::Db, 0, 2, 4},
    {"att_ms", "Attaque", 0.1, 100, 0.1, F(att_ms), K::Ms, 0, 2, 4},
    {"rel_ms", "Relâchement", 10, 1000, 5, F(rel_ms), K::Ms, 0, 2, 4},
    {"makeup_db", "Gain de compensation", 0, 24, 0.5, F(makeup_db), K::Db, 0, 2, 4},
    {"xlo_hz", "Croisement graves / médiums", 80, 500, 10, F(xlo_hz), K::Hz, 0, 2, 5},
    {"xhi_hz", "Croisement médiums / aigus", 1000, 8000, 100, F(xhi_hz), K::Hz, 0, 2, 5},
    {"bass_db", "Graves", -12, 12, 0.5, F(bass_db), K::Db, 0, 2, 5},
    {"mid_db", "Médiums", -12, 12, 0.5, F(mid_db), K::Db, 0, 2, 5},
    {"presence_db", "Aigus / présence", -12, 12, 0.5, F(presence_db), K::Db, 0, 2, 5},
    {"eq_on", "Égaliseur actif", 0, 1, 1, F(eq_on), K::Switch, 1, 1, 7},
    {"de_on", "Dé-esseur actif", 0, 1, 1, F(de_on), K::Switch, 1, 2, 6},
    {"de_freq", "Fréquence des « s »", 3000, 10000, 100, F(de_freq), K::Hz, 1, 2, 6},
    {"de_thr", "Seuil", -50, 0, 0.5, F(de_thr), K::Db, 1, 2, 6},
    {"de_range", "Réduction maximum", 0, 20, 0.5, F(de_range), K::Db, 1, 2, 6},
    {"eq1_f", "", 20, 20000, 1, F(eq1_f), K::Hidden, 9, 0, 0},
    {"eq1_g", "", -15, 15, 0.1, F(eq1_g), K::Hidden, 9, 0, 0},
    {"eq1_q", "", 0.3, 8, 0.01, F(eq1_q), K::Hidden, 9, 0, 0},
    {"eq2_f", "", 20, 20000, 1, F(eq2_f), K::Hidden, 9, 0, 0},
    {"eq2_g", "", -15, 15, 0.1, F(eq2_g), K::Hidden, 9, 0, 0},
    {"eq2_q", "", 0.3, 8, 0.01, F(eq2_q), K::Hidden, 9, 0, 0},
    {"eq3_f", "", 20, 20000, 1, F(eq3_f), K::Hidden, 9, 0, 0},
    {"eq3_g", "", -15, 15, 0.1, F(eq3_g), K::Hidden, 9, 0, 0},
    {"eq3_q", "", 0.3, 8, 0.01, F(eq3_q), K::Hidden, 9, 0, 0},
    {"eq4_f", "", 20, 20000, 1, F(eq4_f), K::Hidden, 9, 0, 0},
    {"eq4_g", "", -15, 15, 0.1, F(eq4_g), K::Hidden, 9, 0, 0},
    {"eq4_q", "", 0.3, 8, 0.01, F(eq4_q), K::Hidden, 9, 0, 0},
    {"eq5_f", "", 20, 20000, 1, F(eq5_f), K::Hidden, 9, 0, 0},
    {"eq5_g", "", -15, 15, 0.1, F(eq5_g), K::Hidden, 9, 0, 0},
    {"eq5_q", "", 0.3, 8, 0.01, F(eq5_q), K::Hidden, 9, 0, 0},
    {"fx_type", "", 0, 33, 1, F(fx_type), K::Hidden, 9, 0, 0},
    {"fx_mix", "Intensité de l'effet", 0, 100, 1, F(fx_mix), K::Percent, 2, 1, 8},
    {"echo_amt", "Écho", 0, 100, 1, F(echo_amt), K::Percent, 2, 2, 9},
    {"echo_ms", "Temps de l'écho", 50, 1000, 10, F(echo_ms), K::Ms, 2, 2, 9},
    {"rev_amt", "Réverbération", 0, 100, 1, F(rev_amt), K::Percent, 2, 2, 9},
    {"rev_size", "Taille de la salle", 0, 100, 1, F(rev_size), K::Percent, 2, 2, 9},
    {"pad_vol", "Volume des sons", -30, 6, 0.5, F(pad_vol), K::Db, 3, 1, 10},
    {"ax_on", "Aphex Channel actif", 0, 1, 1, F(ax_on), K::Switch, 5, 1, 11},
    {"tube_amt", "Préampli à lampe (RPA)", 0, 100, 1, F(tube_amt), K::Percent, 5, 1, 11},
    {"er_on", "Compresseur EasyRider (4:1, auto)", 0, 1, 1, F(er_on), K::Switch, 5, 1, 11},
    {"er_rel", "Relâchement de base", 30, 1000, 5, F(er_rel), K::Ms, 5, 1, 11},
    {"bb_amt", "Big Bottom (tune)", 0, 12, 0.5, F(bb_amt), K::Db, 5, 1, 11},
    {"bb_freq", "Fréquence Big Bottom", 50, 280, 5, F(bb_freq), K::Hz, 5, 1, 11},
    {"ax_amt", "Aural Exciter (mix)", 0, 12, 0.5, F(ax_amt), K::Db, 5, 1, 11},
    {"ax_freq", "Fréquence de l'exciter", 500, 5000, 50, F(ax_freq), K::Hz, 5, 1, 11},
    {"am_on", "Audimax actif", 0, 1, 1, F(am_on), K::Switch, 5, 2, 12},
    {"en_lo", "Énergie graves", 0, 100, 1, F(en_lo), K::Percent, 5, 2, 12},
    {"en_mi", "Énergie médiums", 0, 100, 1, F(en_mi), K::Percent, 5, 2, 12},
    {"en_hi", "Énergie aigus", 0, 100, 1, F(en_hi), K::Percent, 5, 2, 12},
    {"deq_lo", "EQ dynamique graves", 0, 12, 0.5, F(deq_lo), K::Db, 5, 2, 12},
    {"deq_hi", "EQ dynamique aigus", 0, 12, 0.5, F(deq_hi), K::Db, 5, 2, 12},
    {"clip_db", "Écrêteur anti-IM", 0, 12, 0.5, F(clip_db), K::Db, 5, 2, 12},
    {"rot_on", "Correcteur d'asymétrie (rotateur de phase)", 0, 1, 1, F(rot_on), K::Switch, 5, 2, 12},
    {"ns_on", "Débruitage IA", 0, 1, 1, F(ns_on), K::Switch, 5, 2, 13},
    {"ns_db", "Réduction max.", 0, 60, 1, F(ns_db), K::Db, 5, 2, 13},
    {"ns_vad", "Seuil de voix", 0, 95, 5, F(ns_vad), K::Percent, 5, 2, 13},
};
#undef F

// Indexed by a row's section value, 0 to 13.
const char *const kSectionTitles[kSectionTitleCount] = {
    "ENTRÉE",
    "REMISE À NIVEAU (AGC)",
    "SILENCES",
    "LIMITEUR & SORTIE",
    "COMPRESSEUR",
    "ÉGALISATION PAR BANDES",
    "DÉ-ESSEUR (calme les « s » qui sifflent)",
    "ÉGALISEUR",
    "RÉGLAGES DE L'EFFET",
    "ÉCHO & RÉVERBÉRATION",
    "VOLUME DES SONS",
    "FAÇON APHEX CHANNEL (lampe, EasyRider, Big Bottom, Exciter)",
    "FAÇON AUDIMAX 362HD (processeur FM 3 bandes)",
    "DÉBRUITAGE (ventilateur, clavier, rue)",
};

// Indexed by a row's tab value 0 to 5; tab 9 has no entry, so only the first six pages can be
// named from this array.
const char *const kTabNames[6] = {"Voix", "Égaliseur", "Effets fun", "Sons", "Test", "Broadcast"};

// The array follows field order, not table order: the trailing comments name the record's members,
// and the values total kParamCount.
VoiceParams DefaultVoiceParams() {
    // Field order; equals the built-in preset "Radio".
    static const double kDefaults[kParamCount] = {
        6, 70, 1, -16, 1500, 15, -50, -20,              // in_db .. floor_db
        1, -20, 7.6, 6, 8, 120, 4.2,                    // multiband .. makeup_db
        200, 3000, 3, 0, 4,                             // xlo_hz .. presence_db
        -1, 60, 0,                                      // ceil_db, lim_rel_ms, out_db
        1, 120, 400, 1500, 4000, 10000,                 // eq_on, eq1_f .. eq5_f
        0, 0, 0, 0, 0,                                  // eq gains
        1, 1, 1, 1, 1,                                  // eq Q
        1, 6000, -26, 8,                                // de-esser
        0, 5, 3500, 4, 90, 0,                           // ax_on .. tube_amt
        0, 150, 0, 50, 50, 50, 3, 1, 4, 4,              // er_on .. deq_hi
        0, 100, 0, 300, 0, 70, -6,                      // fx_type .. pad_vol
        0, 30, 0,                                       // ns_on, ns_db, ns_vad
    };
    VoiceParams p;
    // The copy covers only the doubles, which is why bypass is set on its own below.
    std::memcpy(&p, kDefaults, sizeof kDefaults);
    p.bypass = 0;
    return p;
}

// Linear, case-sensitive, exact match over all 69 rows; the first match wins, and an unknown key
// gives -1.
int FindParamRow(const std::string &key) {
    for (int i = 0; i < kParamCount; i++)
        if (key == kParamTable[i].key) return i;
    return -1;
}

// The row must be a valid index, since it is not checked; the 64-byte buffer easily holds any of
// these formats.
std::string FormatParamValue(int row, double v) {
    char buf[64];
    switch (kParamTable[row].kind) {
    case K::Db: std::snprintf(buf, sizeof buf, "%+.1f dB", v); break;
    // For example, 70 gives "70 Hz" and 1500 gives "1.5 kHz".
    case K::Hz:
        if (v < 1000) std::snprintf(buf, sizeof buf, "%.0f Hz", v);
        else std::snprintf(buf, sizeof buf, "%.1f kHz", v / 1000);
        break;
    // Below 10 ms one decimal is kept, so 4.2 shows "4.2 ms" while 120 shows "120 ms".
    case K::Ms:
        if (v < 10) std::snprintf(buf, sizeof buf, "%.1f ms", v);
        else std::snprintf(buf, sizeof buf, "%.0f ms", v);
        break;
    case K::Ratio: std::snprintf(buf, sizeof buf, "%.1f : 1", v); break;
    case K::Percent: std::snprintf(buf, sizeof buf, "%.0f %%", v); break;
    // Switch and Hidden rows land here and give an empty string.
    default: buf[0] = 0; break;
    }
    return buf;
}

double ClampParam(int row, double v) {
    const ParamDesc &d = kParamTable[row];
    // A NaN would survive both comparisons; treat it like any non-number.
    if (std::isnan(v)) v = 0;
    // An infinity lands on the nearer bound, and a NaN, now 0, becomes min for a row whose range
    // leaves out 0 (hpf_hz gives 20).
    return v < d.min ? d.min : (v > d.max ? d.max : v);
}

// Reads a decimal number with a point whatever the process locale (strtod
// would follow the C locale's separator); leading blanks are skipped and
// anything after the number is ignored. Text that is not a number reads as 0,
// and so do words such as "inf" and "nan"; a number too large for a double
// reads as an infinity of its sign, which the clamp then brings into range.
double ParseDecimal(const std::string &text) {
    const char *s = text.c_str();
    const char *end = s + text.size();
    while (s < end && (*s == ' ' || *s == '\t')) s++;
    bool negative = false;
    // The sign is taken here because from_chars would refuse a leading '+'; a second sign, as in
    // "+-3", then fails the digit test below and reads as 0.
    if (s < end && (*s == '+' || *s == '-')) { negative = *s == '-'; s++; }
    // Demanding a digit, or a point followed by a digit, keeps from_chars from accepting "inf",
    // "nan" and their variants; ".5" passes, while "." and "e5" read as 0.
    bool digit = s < end && ((*s >= '0' && *s <= '9') || (*s == '.' && s + 1 < end && s[1] >= '0' && s[1] <= '9'));
    if (!digit) return 0;
    double v = 0;
    // The general format takes both plain ("12.5") and exponent ("1.2e3") forms; r.ptr marks where
    // the number stopped, and whatever follows is ignored.
    std::from_chars_result r = std::from_chars(s, end, v, std::chars_format::general);
    // On this error from_chars leaves v unchanged, so the result is rebuilt from the exponent's
    // sign: "1e-400" gives 0, "1e400" gives HUGE_VAL, and "-1e400" gives minus infinity after the
    // negation.
    if (r.ec == std::errc::result_out_of_range) {
        // Tiny exponents underflow to zero, huge ones overflow.
        const char *e = s;
        while (e < r.ptr && *e != 'e' && *e != 'E') e++;
        // e[1] is in bounds because e lies before r.ptr, and the text ends with its terminating
        // null.
        v = (e < r.ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        return 0;
    }
    return negative ? -v : v;
}

double ParamFromText(int row, const std::string &text) { return ClampParam(row, ParseDecimal(text)); }

// Rounded to the nearest whole step, so a range that is not an exact multiple of step still gets a
// whole count: in_db gives (24 + 12) / 0.5 = 72, i.e. positions 0 to 72; att_ms gives 999.
int ParamPositionCount(int row) {
    const ParamDesc &d = kParamTable[row];
    return (int)((d.max - d.min) / d.step + 0.5);
}

// floor(x + 0.5) rounds to the nearest position, below zero too; the value is not clamped first,
// so an out-of-range value gives a position outside 0..count. In_db 6 gives (6 + 12) / 0.5 = 36.
int ParamPosition(int row, double value) {
    const ParamDesc &d = kParamTable[row];
    return (int)std::floor((value - d.min) / d.step + 0.5);
}

// The inverse mapping, also unclamped: in_db position 36 gives -12 + 36 × 0.5 = 6.
double ParamFromPosition(int row, int position) {
    const ParamDesc &d = kParamTable[row];
    return d.min + position * d.step;
}

// Only ranges strictly on both sides of 0 qualify: target_db (-30..-6) and ceil_db (-12..0) give
// -1. In_db gives floor(0.5 + 24) = 24, which maps back to exactly 0.
int ParamZeroPosition(int row) {
    const ParamDesc &d = kParamTable[row];
    if (d.min < 0 && d.max > 0) return (int)std::floor(0.5 - d.min / d.step);
    return -1;
}

// Relaxed stores are enough for the slots, because the release store of the flag orders them
// before any reader that acquires it.
void InitHandover(ParamHandover *h, const VoiceParams &initial) {
    for (int i = 0; i < kParamCount; i++) h->fields[i].store(ParamField(initial, i), std::memory_order_relaxed);
    h->bypass.store(initial.bypass, std::memory_order_relaxed);
    h->paramsChanged.store(0, std::memory_order_release);
}

// The slots are indexed by field, not by row; the acq_rel exchange publishes all the relaxed slot
// stores to the TakeParams that next sees the flag at 1.
void PublishParams(ParamHandover *h, const VoiceParams &live) {
    for (int i = 0; i < kParamCount; i++) h->fields[i].store(ParamField(live, i), std::memory_order_relaxed);
    h->bypass.store(live.bypass, std::memory_order_relaxed);
    h->paramsChanged.exchange(1, std::memory_order_acq_rel);
}

bool TakeParams(ParamHandover *h, VoiceParams *chain) {
    // The flag is cleared before the copy, so a publish that overlaps the copy sets it again, and
    // the next call copies once more; each double is loaded atomically, so no field is ever torn,
    // though fields may mix two publishes until then.
    if (h->paramsChanged.exchange(0, std::memory_order_acq_rel) == 0) return false;
    for (int i = 0; i < kParamCount; i++) *ParamField(chain, i) = h->fields[i].load(std::memory_order_relaxed);
    chain->bypass = h->bypass.load(std::memory_order_relaxed);
    return true;
}
