/*
 * Builds each built-in preset as the program defaults plus a short list of changes, each named by
 * its settings key. PresetValues resets the voice fields to the defaults, then resolves each
 * listed key through FindParamRow and writes its value into the field found. Fields from
 * kVoiceFieldCount on, and bypass, are never touched, so noise-suppressor settings survive a
 * change of preset.
 */
#include "params/presets.h"

// The names share their index with kPresets below, so the two arrays must keep one order and the
// same count.
const char *const kPresetNames[kPresetCount] = {
    "Naturel", "Radio", "Skyrock", "Aphex", "Audimax",
    "Animateur FM", "Podcast", "Streamer gaming", "Rétro AM",
};

namespace {

// One change against the defaults, by settings key: the lists read like the
// settings file, and the key is resolved through kParamTable, so no list
// depends on the record's field order.
struct PresetValue {
    // Must match a key of kParamTable; a key that does not is skipped without notice.
    const char *key;
    double value;
};

// Count is the number of entries in values; {nullptr, 0} means no change at all.
struct PresetDef {
    const PresetValue *values;
    int count;
};

// Every key left out of a list keeps its default value, i.e. the value it has in "Radio".
const PresetValue kNaturel[] = {
    {"in_db", 3}, {"target_db", -18}, {"agc_max_db", 10}, {"silence_db", -55}, {"floor_db", -10},
    {"thr_db", -16}, {"ratio", 3}, {"knee_db", 10}, {"att_ms", 10}, {"rel_ms", 150},
    {"makeup_db", 2}, {"bass_db", 1}, {"presence_db", 2}, {"de_range", 5},
};

const PresetValue kSkyrock[] = {
    {"in_db", 8}, {"target_db", -14}, {"agc_max_db", 18}, {"silence_db", -48}, {"floor_db", -25},
    {"thr_db", -24}, {"ratio", 12}, {"knee_db", 4}, {"att_ms", 3}, {"rel_ms", 80},
    {"makeup_db", 7}, {"bass_db", 5}, {"mid_db", -1}, {"presence_db", 6}, {"ceil_db", -0.5},
    {"lim_rel_ms", 40}, {"eq1_g", 2.5}, {"eq4_g", 2}, {"de_thr", -28}, {"de_range", 10},
};

const PresetValue kAphex[] = {
    {"in_db", 5}, {"agc_ms", 2500}, {"agc_max_db", 14}, {"silence_db", -52}, {"floor_db", -15},
    {"thr_db", -22}, {"ratio", 4}, {"knee_db", 12}, {"att_ms", 15}, {"rel_ms", 250},
    {"makeup_db", 4.5}, {"bass_db", 2}, {"presence_db", 2}, {"de_thr", -27}, {"de_range", 9},
    {"ax_on", 1}, {"ax_freq", 3000}, {"tube_amt", 35}, {"er_on", 1},
};

const PresetValue kAudimax[] = {
    {"target_db", -15}, {"agc_ms", 3000}, {"agc_max_db", 30}, {"thr_db", -22}, {"ratio", 5},
    {"knee_db", 4}, {"att_ms", 5}, {"makeup_db", 6}, {"bass_db", 2}, {"presence_db", 3},
    {"ceil_db", -0.5}, {"lim_rel_ms", 50}, {"am_on", 1}, {"en_lo", 45}, {"en_mi", 60},
    {"en_hi", 70}, {"clip_db", 4}, {"deq_hi", 5},
};

const PresetValue kAnimateurFm[] = {
    {"in_db", 7}, {"target_db", -14}, {"agc_ms", 2500}, {"agc_max_db", 24}, {"floor_db", -22},
    {"thr_db", -24}, {"ratio", 6}, {"knee_db", 5}, {"att_ms", 4}, {"rel_ms", 110},
    {"makeup_db", 6.5}, {"bass_db", 4}, {"mid_db", -1}, {"presence_db", 5}, {"ceil_db", -0.5},
    {"de_thr", -28}, {"de_range", 10}, {"ax_on", 1}, {"ax_amt", 4}, {"ax_freq", 3000},
    {"bb_amt", 5}, {"bb_freq", 100}, {"tube_amt", 20}, {"am_on", 1}, {"en_lo", 55},
    {"en_mi", 65}, {"en_hi", 75}, {"clip_db", 5},
};

const PresetValue kPodcast[] = {
    {"in_db", 4}, {"target_db", -18}, {"agc_ms", 3000}, {"agc_max_db", 12}, {"silence_db", -55},
    {"floor_db", -12}, {"multiband", 0}, {"thr_db", -18}, {"ratio", 3}, {"knee_db", 12},
    {"att_ms", 12}, {"rel_ms", 220}, {"makeup_db", 3}, {"bass_db", 1.5}, {"presence_db", 2},
    {"de_range", 7}, {"ax_on", 1}, {"ax_amt", 2}, {"bb_amt", 3}, {"bb_freq", 120},
    {"tube_amt", 25},
};

const PresetValue kStreamerGaming[] = {
    {"hpf_hz", 100}, {"target_db", -15}, {"agc_ms", 1200}, {"silence_db", -44}, {"floor_db", -35},
    {"thr_db", -22}, {"ratio", 6}, {"att_ms", 3}, {"rel_ms", 90}, {"makeup_db", 5.5},
    {"bass_db", 1}, {"mid_db", -1}, {"presence_db", 5}, {"de_thr", -27}, {"de_range", 9},
    {"ax_on", 1}, {"ax_freq", 2500}, {"bb_amt", 2}, {"bb_freq", 110},
};

const PresetValue kRetroAm[] = {
    {"hpf_hz", 250}, {"target_db", -15}, {"agc_max_db", 18}, {"thr_db", -26}, {"ratio", 10},
    {"knee_db", 4}, {"att_ms", 5}, {"rel_ms", 150}, {"makeup_db", 7}, {"bass_db", -6},
    {"mid_db", 4}, {"presence_db", -3}, {"eq1_f", 150}, {"eq4_f", 3800}, {"eq5_f", 7000},
    {"eq1_g", -10}, {"eq3_g", 4}, {"eq4_g", -9}, {"eq5_g", -15}, {"eq5_q", 0.7},
    {"de_on", 0}, {"ax_on", 1}, {"ax_amt", 0}, {"bb_amt", 0}, {"tube_amt", 75},
    {"am_on", 1}, {"en_lo", 40}, {"en_mi", 70}, {"en_hi", 40}, {"clip_db", 7},
    {"deq_lo", 0}, {"deq_hi", 0},
};

// Gives the element count of a real array; it would give a wrong count if handed a pointer.
#define DEF(a) {a, (int)(sizeof a / sizeof a[0])}
// With a count of 0, the loop in PresetValues never reads values, so "Radio" gets exactly the
// defaults.
const PresetDef kPresets[kPresetCount] = {
    DEF(kNaturel), {nullptr, 0} /* Radio: the defaults */, DEF(kSkyrock), DEF(kAphex), DEF(kAudimax),
    DEF(kAnimateurFm), DEF(kPodcast), DEF(kStreamerGaming), DEF(kRetroAm),
};
#undef DEF

}  // namespace

void PresetValues(int index, VoiceParams *p) {
    // The voice fields only: the noise suppressor's settings stay as the
    // user left them, since the noise belongs to the room.
    const VoiceParams defaults = DefaultVoiceParams();
    // Field indexes below kVoiceFieldCount are all but the last three doubles, which are ns_on,
    // ns_db and ns_vad.
    for (unsigned f = 0; f < (unsigned)kVoiceFieldCount; f++) *ParamField(p, f) = ParamField(defaults, f);
    // An index out of range still resets the voice fields, so the caller gets the plain defaults.
    if (index < 0 || index >= kPresetCount) return;
    const PresetDef &d = kPresets[index];
    for (int i = 0; i < d.count; i++) {
        // A linear search for each value; when one key is listed twice, the later entry wins.
        int row = FindParamRow(d.values[i].key);
        // The field test drops any listed noise-suppressor key. Values are written as given,
        // without ClampParam.
        if (row >= 0 && kParamTable[row].field < (unsigned)kVoiceFieldCount)
            *ParamField(p, kParamTable[row].field) = d.values[i].value;
    }
}
