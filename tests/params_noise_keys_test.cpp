// The noise suppressor's three keys: their rows, how files, slots, presets
// and the command line carry them, and what older files without them give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/ini.h"
#include "params/preset_file.h"
#include "params/presets.h"
#include "params/slots.h"
#include "params_files_test_util.h"

TEST(NoiseKeys, RowsOnTheBroadcastPageUnderTheirOwnTitle) {
    struct Row {
        const char *key, *label;
        double min, max, step, def;
        ParamKind kind;
    } rows[] = {
        {"ns_on", "Débruitage IA", 0, 1, 1, 0, ParamKind::Switch},
        {"ns_db", "Réduction max.", 0, 60, 1, 30, ParamKind::Db},
        {"ns_vad", "Seuil de voix", 0, 95, 5, 0, ParamKind::Percent},
    };
    const VoiceParams d = DefaultVoiceParams();
    for (int k = 0; k < 3; k++) {
        const Row &w = rows[k];
        SCOPED_TRACE(w.key);
        int row = FindParamRow(w.key);
        ASSERT_EQ(row, 66 + k) << "after every older row, so control 300 + row is new";
        const ParamDesc &r = kParamTable[row];
        EXPECT_STREQ(r.label, w.label);
        EXPECT_EQ(r.min, w.min);
        EXPECT_EQ(r.max, w.max);
        EXPECT_EQ(r.step, w.step);
        EXPECT_EQ(r.kind, w.kind);
        EXPECT_EQ(r.field, (unsigned)(66 + k));
        EXPECT_EQ(r.tab, 5u);
        EXPECT_EQ(r.column, 2u);
        EXPECT_EQ(r.section, 13u);
        EXPECT_EQ(ParamValue(d, row), w.def);
    }
    EXPECT_STREQ(kSectionTitles[13], "DÉBRUITAGE (ventilateur, clavier, rue)");
}

TEST(NoiseKeys, BadValuesAreClamped) {
    struct Case {
        const char *key, *text;
        double want;
    } cases[] = {
        {"ns_on", "7", 1},     {"ns_on", "-1", 0},   {"ns_on", "x", 0},      {"ns_db", "500", 60},
        {"ns_db", "-3", 0},    {"ns_db", "nan", 0},  {"ns_db", "24", 24},    {"ns_vad", "100", 95},
        {"ns_vad", "-5", 0},   {"ns_vad", "1e999", 95}, {"ns_vad", "50", 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        EXPECT_EQ(ParamFromText(FindParamRow(c.key), c.text), c.want);
    }
}

// The noise belongs to the room: a preset or a voice theme leaves the
// suppressor as the user set it, and still resets every voice field.
TEST(NoiseKeys, PresetsAndThemesLeaveThemAlone) {
    for (int i = 0; i < kPresetCount; i++) {
        SCOPED_TRACE(kPresetNames[i]);
        VoiceParams p = DefaultVoiceParams();
        p.ns_on = 1;
        p.ns_db = 17;
        p.ns_vad = 45;
        p.ratio = 19.5;  // not the value of any preset
        PresetValues(i, &p);
        EXPECT_EQ(p.ns_on, 1);
        EXPECT_EQ(p.ns_db, 17);
        EXPECT_EQ(p.ns_vad, 45);
        EXPECT_NE(p.ratio, 19.5);
    }
}

// Files written before the keys existed: the keys read as the defaults,
// whatever the record held before; files with them carry them.
TEST(NoiseKeys, OlderFilesReadAsDefaultsAndNewOnesCarryThem) {
    VoiceParams with = DefaultVoiceParams();
    with.ns_on = 1;
    with.ns_db = 42;
    with.ns_vad = 35;

    // Preset file.
    std::string text = PresetFileText(with);
    EXPECT_NE(text.find("\r\nns_on=1.000\r\nns_db=42.000\r\nns_vad=35.000\r\n"), std::string::npos);
    VoiceParams p = DefaultVoiceParams();
    ASSERT_TRUE(PresetTextAccepted(ReadPresetText(text, &p)));
    EXPECT_TRUE(SameVoice(p, with));
    std::string older = "[orvalen]\r\nversion=3.7.0\r\nin_db=3\r\nhpf_hz=80\r\nratio=4\r\nthr_db=-25\r\nout_db=1\r\n";
    ASSERT_TRUE(PresetTextAccepted(ReadPresetText(older, &p)));
    EXPECT_EQ(p.ns_on, 0);
    EXPECT_EQ(p.ns_db, 30);
    EXPECT_EQ(p.ns_vad, 0);
    EXPECT_EQ(p.ratio, 4);

    // Personal slot: written with the keys, and an older slot without them.
    RecordingApp r;
    InitRecordingApp(&r, "noise_keys");
    ASSERT_TRUE(WriteSlot(r.app.settingsPath, 0, with, "Avec"));
    VoiceParams s = DefaultVoiceParams();
    ASSERT_TRUE(ReadSlotVoice(r.app.settingsPath, 0, &s));
    EXPECT_EQ(s.ns_on, 1);
    EXPECT_EQ(s.ns_db, 42);
    EXPECT_EQ(s.ns_vad, 35);
    WriteText(r.app.settingsPath, "[preset2]\r\nin_db=3\r\nratio=4\r\nname=Ancien\r\nsaved=1\r\n");
    s = with;
    ASSERT_TRUE(ReadSlotVoice(r.app.settingsPath, 1, &s));
    EXPECT_EQ(s.ns_on, 0);
    EXPECT_EQ(s.ns_db, 30);
    EXPECT_EQ(s.ns_vad, 0);
    EXPECT_EQ(s.ratio, 4);

    // Settings file.
    r.app.liveParams = with;
    SaveSettings(&r.app);
    IniDoc doc;
    ASSERT_TRUE(IniLoad(r.app.settingsPath, &doc));
    std::string v;
    EXPECT_TRUE(IniGet(doc, "dsp", "ns_db", &v) && v == "42.000");
    r.app.liveParams = DefaultVoiceParams();
    LoadSettings(&r.app);
    EXPECT_TRUE(SameVoice(r.app.liveParams, with));
    WriteText(r.app.settingsPath, "[dsp]\r\nratio=4\r\n");
    LoadSettings(&r.app);
    EXPECT_EQ(r.app.liveParams.ns_on, 0);
    EXPECT_EQ(r.app.liveParams.ns_db, 30);
    EXPECT_EQ(r.app.liveParams.ns_vad, 0);
}

#ifndef _WIN32
#include <sys/wait.h>

// The command line's --set takes the keys, clamped like a file's values.
TEST(NoiseKeysCli, SetTakesTheKeys) {
    std::string dir = MakeTempFolder("noise_cli");
    std::string out = dir + "/a.ovset";
    std::string cmd = std::string("'") + ORVALEN_CLI_PATH + "' export '" + out +
                      "' --set ns_on=1 --set ns_db=500 --set ns_vad=55 2>/dev/null";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    VoiceParams p = DefaultVoiceParams();
    ASSERT_TRUE(PresetTextAccepted(ReadPresetText(ReadText(out), &p)));
    EXPECT_EQ(p.ns_on, 1);
    EXPECT_EQ(p.ns_db, 60);
    EXPECT_EQ(p.ns_vad, 55);
}
#endif
