// The voice setting: one record of 69 doubles plus the bypass switch, and the
// constant table that describes every field. Everything that loads, saves,
// shows or edits a parameter walks kParamTable; nothing lists them by hand.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kParamCount = 69;
// The fields a built-in preset or voice theme sets: all but the noise
// suppressor's, which belong to the room rather than to the voice.
constexpr int kVoiceFieldCount = 66;
constexpr int kSectionTitleCount = 14;

// Field order is the record layout; table rows refer to fields by index.
struct VoiceParams {
    double in_db, hpf_hz, agc_on, target_db, agc_ms, agc_max_db, silence_db, floor_db;
    double multiband, thr_db, ratio, knee_db, att_ms, rel_ms, makeup_db;
    double xlo_hz, xhi_hz, bass_db, mid_db, presence_db;
    double ceil_db, lim_rel_ms, out_db;
    double eq_on, eq1_f, eq2_f, eq3_f, eq4_f, eq5_f;
    double eq1_g, eq2_g, eq3_g, eq4_g, eq5_g;
    double eq1_q, eq2_q, eq3_q, eq4_q, eq5_q;
    double de_on, de_freq, de_thr, de_range;
    double ax_on, ax_amt, ax_freq, bb_amt, bb_freq, tube_amt;
    double er_on, er_rel, am_on, en_lo, en_mi, en_hi, clip_db, rot_on, deq_lo, deq_hi;
    double fx_type, fx_mix, echo_amt, echo_ms, rev_amt, rev_size, pad_vol;
    double ns_on, ns_db, ns_vad;
    int32_t bypass;
};
static_assert(sizeof(double) * kParamCount == offsetof(VoiceParams, bypass),
              "VoiceParams must be kParamCount contiguous doubles followed by bypass");

enum class ParamKind : uint8_t { Db = 0, Hz = 1, Ms = 2, Ratio = 3, Switch = 4, Hidden = 5, Percent = 6 };

struct ParamDesc {
    const char *key;    // settings key, ASCII
    const char *label;  // UTF-8; empty for rows without a control of their own
    double min, max, step;
    unsigned field;     // index into VoiceParams' doubles
    ParamKind kind;
    unsigned tab;       // 0..5 pages, 9 = on no page
    unsigned column;    // 0 = no control, 1 left, 2 right
    unsigned section;   // index into kSectionTitles
};

extern const ParamDesc kParamTable[kParamCount];
extern const char *const kSectionTitles[kSectionTitleCount];
extern const char *const kTabNames[6];

// The program defaults (equal to the built-in preset "Radio"), bypass off.
VoiceParams DefaultVoiceParams();

// Field access by index, the way the table refers to fields.
inline double *ParamField(VoiceParams *p, unsigned field) { return reinterpret_cast<double *>(p) + field; }
inline double ParamField(const VoiceParams &p, unsigned field) { return reinterpret_cast<const double *>(&p)[field]; }
inline double ParamValue(const VoiceParams &p, int row) { return ParamField(p, kParamTable[row].field); }

// Row of a settings key, or -1.
int FindParamRow(const std::string &key);

// Value text of a row for the given value ("%+.1f dB", "1.0 kHz", ...);
// empty for Switch and Hidden rows.
std::string FormatParamValue(int row, double value);

// Text from a settings file, slot or preset file to a value: read as a
// decimal number (not a number reads as 0), then clamped to [min, max].
// Locale-independent decimal reader behind every value read from a file.
double ParseDecimal(const std::string &text);
double ParamFromText(int row, const std::string &text);
double ClampParam(int row, double value);

// Knob mapping: range 0..ParamPositionCount, value = min + position * step.
int ParamPositionCount(int row);
int ParamPosition(int row, double value);
double ParamFromPosition(int row, int position);
// Zero position of a row whose range straddles 0, else -1.
int ParamZeroPosition(int row);

// Switch and index conventions shared by every reader of the record.
inline bool IsOn(double v) { return v > 0.5; }
inline int EffectIndex(double fx_type) { return (int)(fx_type + 0.5); }

// Hand-over of the voice setting from the interface thread to the audio
// thread. The writer publishes the whole record into atomic slots and then
// raises the flag; the audio thread takes the flag and copies the slots.
// The slots make the copy race-free even when a new change overlaps it; the
// writer raises the flag again afterwards, so the next block sees the rest.
struct ParamHandover {
    std::atomic<double> fields[kParamCount];
    std::atomic<int32_t> bypass;
    std::atomic<uint32_t> paramsChanged;
};

void InitHandover(ParamHandover *h, const VoiceParams &initial);
// Interface thread: store liveParams, then set paramsChanged with an exchange.
void PublishParams(ParamHandover *h, const VoiceParams &liveParams);
// Audio thread: if the flag was set, copy into chainParams and return true.
bool TakeParams(ParamHandover *h, VoiceParams *chainParams);
