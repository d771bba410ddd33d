/*
 * Tests the parameter table that maps each control row to a field of the voice record, with its
 * key, range, default, kind, column and label, plus the helpers built on it: formatting a value as
 * text, reading text back with clamping, converting between values and knob positions, and the on
 * and index thresholds. The last two tests cover the handover, where a writer publishes a whole
 * record and a reader takes it once per raised flag, alone and from two threads at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "params/params.h"
#include "test_util.h"

// Sets of field indices and keys catch rows that share either one. Each hidden row must have
// column 0 and an empty label, and each visible row a nonzero column and a label; comparing the
// two booleans enforces both directions.
TEST(ParamTable, RowsCoverEveryFieldOnceWithDefaultsInRange) {
    std::set<unsigned> fields;
    std::set<std::string> keys;
    VoiceParams d = DefaultVoiceParams();
    for (int r = 0; r < kParamCount; r++) {
        const ParamDesc &row = kParamTable[r];
        fields.insert(row.field);
        keys.insert(row.key);
        double v = ParamValue(d, r);
        EXPECT_GE(v, row.min) << row.key;
        EXPECT_LE(v, row.max) << row.key;
        EXPECT_EQ(row.kind == ParamKind::Hidden, row.column == 0) << row.key;
        EXPECT_EQ(row.kind == ParamKind::Hidden, std::strlen(row.label) == 0) << row.key;
    }
    // 69 distinct fields and 69 distinct keys over kParamCount rows; if the row count were larger,
    // some row would repeat a field or a key.
    EXPECT_EQ(fields.size(), 69u);
    EXPECT_EQ(keys.size(), 69u);
    // bypass is a record member with no table row (FindParamRow returns -1 for it below), so only
    // its default is checked here.
    EXPECT_EQ(d.bypass, 0);
}

TEST(ParamTable, FixedRowsAndFieldOrder) {
    // Row order is the file order and the control identifiers; field order is
    // the record layout. Spot checks at both ends and across the jumps.
    struct Case { int row; const char *key; unsigned field; double def; } cases[] = {
        {0, "in_db", 0, 6},       {8, "ceil_db", 20, -1},      {11, "multiband", 8, 1},
        {13, "ratio", 10, 7.6},   {23, "eq_on", 23, 1},        {24, "de_on", 39, 1},
        {28, "eq1_f", 24, 120},   {29, "eq1_g", 29, 0},        {30, "eq1_q", 34, 1},
        {42, "eq5_q", 38, 1},     {43, "fx_type", 59, 0},      {49, "pad_vol", 65, -6},
        {50, "ax_on", 43, 0},     {54, "bb_amt", 46, 4},       {64, "clip_db", 55, 3},
        {65, "rot_on", 56, 1},    {66, "ns_on", 66, 0},        {68, "ns_vad", 68, 0},
    };
    // Each case ties a row index to its key, its record field and its default, and checks that
    // looking the key up returns the same row.
    VoiceParams d = DefaultVoiceParams();
    for (const Case &c : cases) {
        EXPECT_STREQ(kParamTable[c.row].key, c.key);
        EXPECT_EQ(kParamTable[c.row].field, c.field) << c.key;
        EXPECT_EQ(ParamValue(d, c.row), c.def) << c.key;
        EXPECT_EQ(FindParamRow(c.key), c.row);
    }
    EXPECT_EQ(d.ratio, 7.6);
    EXPECT_EQ(d.pad_vol, -6);
    EXPECT_EQ(FindParamRow("bypass"), -1);
    // Labels and section titles are UTF-8 with accents and guillemets and are compared byte for
    // byte.
    EXPECT_STREQ(kParamTable[25].label, "Fréquence des « s »");
    EXPECT_STREQ(kSectionTitles[6], "DÉ-ESSEUR (calme les « s » qui sifflent)");
}

TEST(ParamTable, ValueTexts) {
    struct Case { const char *key; double v; const char *text; } cases[] = {
        {"att_ms", 9.5, "9.5 ms"},   {"rel_ms", 10, "10 ms"},       {"xlo_hz", 999, "999 Hz"},
        {"de_freq", 1000, "1.0 kHz"}, {"de_freq", 6000, "6.0 kHz"}, {"bass_db", 0, "+0.0 dB"},
        {"bass_db", -3.5, "-3.5 dB"}, {"ratio", 7.6, "7.6 : 1"},    {"fx_mix", 70, "70 %"},
        {"agc_on", 1, ""},            {"eq1_g", 3, ""},
    };
    // The text depends on the row, for example de_freq 1000 gives "1.0 kHz" and bass_db 0 gives
    // "+0.0 dB". The switch agc_on and the eq1_g gain give empty text.
    for (const Case &c : cases) EXPECT_EQ(FormatParamValue(FindParamRow(c.key), c.v), c.text) << c.key;
}

// Text is read as a number and clamped to the row's range: "500" on hpf_hz gives 250, and "99" on
// in_db gives 24. Non-numeric text reads as 0 before clamping, so "abc" gives 1 on ratio and 20 on
// hpf_hz. An overflowing 1e400 clamps to an end, while the literal "nan" and "inf" count as
// garbage.
TEST(ParamTable, TextToValueClampsAndTreatsGarbageAsZero) {
    struct Case { const char *key; const char *text; double v; } cases[] = {
        {"hpf_hz", "500", 250},   {"ratio", "0", 1},        {"ratio", "abc", 1},
        {"in_db", "99", 24},      {"in_db", "abc", 0},      {"hpf_hz", "abc", 20},
        {"in_db", " -3.5", -3.5}, {"in_db", "7.25xyz", 7.25}, {"in_db", "1e400", 24},
        {"in_db", "-1e400", -12}, {"in_db", "nan", 0},      {"in_db", "inf", 0},
        {"ratio", "7.600", 7.6},  {"thr_db", "-16.000", -16}, {"in_db", "+2", 2},
        {"in_db", ".5", 0.5},     {"in_db", "", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ParamFromText(FindParamRow(c.key), c.text), c.v) << c.key << "=" << c.text;
}

// For ratio, position 66 maps to 1 + 66 × 0.1 = 7.6, and the range holds no zero (-1). For in_db,
// 72 steps of 0.5 span -12 to 24, so 0 sits at position 24 (12 / 0.5).
TEST(ParamTable, KnobPositions) {
    int ratio = FindParamRow("ratio");
    EXPECT_EQ(ParamPosition(ratio, 7.6), 66);
    EXPECT_EQ(ParamFromPosition(ratio, 66), 1 + 66 * 0.1);
    EXPECT_EQ(ParamPositionCount(ratio), 190);
    EXPECT_EQ(ParamZeroPosition(ratio), -1);
    int in = FindParamRow("in_db");
    EXPECT_EQ(ParamPositionCount(in), 72);
    EXPECT_EQ(ParamZeroPosition(in), 24);
    EXPECT_EQ(ParamFromPosition(in, 24), 0.0);
    // Every default sits on a position that maps back within half a step.
    VoiceParams d = DefaultVoiceParams();
    // Positions run from 0 to ParamPositionCount inclusive. The 1e-9 absorbs rounding when a
    // default lies exactly half a step away.
    for (int r = 0; r < kParamCount; r++) {
        int pos = ParamPosition(r, ParamValue(d, r));
        EXPECT_GE(pos, 0);
        EXPECT_LE(pos, ParamPositionCount(r));
        EXPECT_NEAR(ParamFromPosition(r, pos), ParamValue(d, r), kParamTable[r].step / 2 + 1e-9) << kParamTable[r].key;
    }
}

TEST(ParamTable, SwitchAndIndexConventions) {
    // The switch threshold lies above 0.5, and 0.5 itself counts as off. EffectIndex rounds to the
    // nearest index.
    EXPECT_TRUE(IsOn(0.7));
    EXPECT_FALSE(IsOn(0.5));
    EXPECT_EQ(EffectIndex(2.6), 3);
    EXPECT_EQ(EffectIndex(2.4), 2);
}

TEST(ParamHandover, CopiesWholeRecordOnlyWhenFlagged) {
    ParamHandover h;
    VoiceParams live = DefaultVoiceParams();
    // InitHandover stores the record without raising the flag, so the first take reports nothing
    // new.
    InitHandover(&h, live);
    VoiceParams chain = live;
    EXPECT_FALSE(TakeParams(&h, &chain));
    live.ratio = 3;
    live.rot_on = 0;
    live.bypass = 1;
    // The whole record is published, including bypass, which has no table row.
    PublishParams(&h, live);
    EXPECT_TRUE(TakeParams(&h, &chain));
    EXPECT_TRUE(SameVoice(chain, live));
    EXPECT_FALSE(TakeParams(&h, &chain));  // taken once
}

// Whatever interleaving occurs, the last publish raises the flag after writing 20000. Either a
// take during the loop already copied that record, or the take after join does.
TEST(ParamHandover, ConcurrentWriterEndsWithLastValue) {
    // A change made during a copy is picked up by a later take because the
    // writer raises the flag after writing.
    ParamHandover h;
    VoiceParams live = DefaultVoiceParams();
    InitHandover(&h, live);
    VoiceParams chain = live;
    std::thread writer([&] {
        VoiceParams p = DefaultVoiceParams();
        for (int i = 1; i <= 20000; i++) {
            p.in_db = i;
            p.out_db = i;
            PublishParams(&h, p);
        }
    });
    for (int i = 0; i < 200000; i++) TakeParams(&h, &chain);
    writer.join();
    TakeParams(&h, &chain);
    EXPECT_EQ(chain.in_db, 20000);
    EXPECT_EQ(chain.out_db, 20000);
}
