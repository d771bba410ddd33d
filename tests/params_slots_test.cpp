#include <gtest/gtest.h>

#include <string>

#include "base/ini.h"
#include "app/voice_actions.h"
#include "params/slots.h"
#include "params_files_test_util.h"

static const char kEmptyMsg[] = "Emplacement vide : règle le son puis clique « Sauver ».";

static std::string SlotKey(const AppState &app, int slot, const char *key) {
    IniDoc doc;
    IniLoad(app.settingsPath, &doc);
    std::string v = "<absent>";
    IniGet(doc, SlotSection(slot), key, &v);
    return v;
}

TEST(Slots, SaveThenLoadRoundTripsTheVoiceButNotBypass) {
    RecordingApp r;
    InitRecordingApp(&r, "roundtrip");
    // Another section must survive the slot's write untouched.
    WriteText(r.app.settingsPath, "[opt]\r\nskin=4\r\n");
    VoiceParams saved = UnusualVoice(11);
    saved.bypass = 0;
    r.app.liveParams = saved;

    ASSERT_TRUE(SaveSlot(&r.app, 1, "Ma voix"));
    EXPECT_EQ(r.LastStatus(), "Préréglage « Ma voix » sauvegardé.");
    ASSERT_EQ(r.slotUi.size(), 1u);
    EXPECT_EQ(r.slotUi[0].slot, 1);
    EXPECT_EQ(r.slotUi[0].name, "Ma voix");
    EXPECT_TRUE(r.slotUi[0].loadEnabled);

    // Section preset2: the 66 keys in table order as "%.3f", then name and saved.
    IniDoc doc;
    ASSERT_TRUE(IniLoad(r.app.settingsPath, &doc));
    std::vector<std::string> keys = IniKeys(doc, "preset2");
    ASSERT_EQ(keys.size(), (size_t)kParamCount + 2);
    for (int row = 0; row < kParamCount; row++) EXPECT_EQ(keys[row], kParamTable[row].key);
    EXPECT_EQ(keys[kParamCount], "name");
    EXPECT_EQ(keys[kParamCount + 1], "saved");
    EXPECT_EQ(SlotKey(r.app, 1, "ratio"), FormatParamForFile(saved.ratio));
    EXPECT_EQ(SlotKey(r.app, 1, "saved"), "1");
    EXPECT_EQ(SlotKey(r.app, 1, "bypass"), "<absent>");
    std::string skin;
    EXPECT_TRUE(IniGet(doc, "opt", "skin", &skin) && skin == "4");

    // Something else is in use, bypass on; the box was renamed but not saved.
    r.app.liveParams = UnusualVoice(99);
    r.app.liveParams.bypass = 1;
    ASSERT_TRUE(LoadSlot(&r.app, 1, "Renommé"));
    for (int row = 0; row < kParamCount; row++)
        EXPECT_NEAR(ParamValue(r.app.liveParams, row), ParamValue(saved, row), 1e-9) << kParamTable[row].key;
    EXPECT_EQ(r.app.liveParams.bypass, 1);
    EXPECT_EQ(r.LastStatus(), "Préréglage « Renommé » chargé.");
    EXPECT_EQ(SlotKey(r.app, 1, "name"), "Ma voix");
    EXPECT_EQ(r.refreshes, 1);
    EXPECT_TRUE(r.TakeChanged());
    // The loaded voice was saved as the current one.
    IniLoad(r.app.settingsPath, &doc);
    std::string v;
    ASSERT_TRUE(IniGet(doc, "dsp", "ratio", &v));
    EXPECT_EQ(v, FormatParamForFile(saved.ratio));

    // The other slots are still empty and show their default names.
    RefreshSlot(&r.app, 0);
    RefreshSlot(&r.app, 1);
    ASSERT_EQ(r.slotUi.size(), 3u);
    EXPECT_EQ(r.slotUi[1].name, "Perso 1");
    EXPECT_FALSE(r.slotUi[1].loadEnabled);
    EXPECT_EQ(r.slotUi[2].name, "Ma voix");
    EXPECT_TRUE(r.slotUi[2].loadEnabled);
}

TEST(Slots, EmptySlotRefusesToLoad) {
    RecordingApp r;
    InitRecordingApp(&r, "empty");
    VoiceParams before = UnusualVoice(4);
    r.app.liveParams = before;
    // No file at all, then a slot whose "saved" is 0 (keys present anyway).
    EXPECT_FALSE(LoadSlot(&r.app, 0, "Perso 1"));
    EXPECT_EQ(r.LastStatus(), kEmptyMsg);
    WriteText(r.app.settingsPath, "[preset3]\r\nin_db=20\r\nsaved=0\r\n");
    EXPECT_FALSE(LoadSlot(&r.app, 2, "Perso 3"));
    EXPECT_EQ(r.LastStatus(), kEmptyMsg);
    EXPECT_TRUE(SameVoice(r.app.liveParams, before));
    EXPECT_EQ(r.refreshes, 0);
    EXPECT_FALSE(r.TakeChanged());
    EXPECT_EQ(ReadText(r.app.settingsPath), "[preset3]\r\nin_db=20\r\nsaved=0\r\n");
}

TEST(Slots, EmptyNameBoxSavesAsPersoN) {
    RecordingApp r;
    InitRecordingApp(&r, "noname");
    ASSERT_TRUE(SaveSlot(&r.app, 1, ""));
    EXPECT_EQ(SlotKey(r.app, 1, "name"), "Perso 2");
    EXPECT_EQ(r.LastStatus(), "Préréglage « Perso 2 » sauvegardé.");
    EXPECT_EQ(r.slotUi.back().name, "Perso 2");
}

// A slot written by hand or by an older version: missing keys take the
// program defaults (not the values in use), numbers are clamped, text that
// is not a number reads as 0, an empty value keeps the default, and a
// bypass key in the section is not the slot's business.
TEST(Slots, HandEditedSlotLoadsClampedOverDefaults) {
    RecordingApp r;
    InitRecordingApp(&r, "handedit");
    WriteText(r.app.settingsPath,
              "[preset1]\r\n"
              "out_db=40\r\n"
              "hpf_hz=abc\r\n"
              "ratio=1e999\r\n"
              "thr_db=-1e999\r\n"
              "eq1_q=nan\r\n"
              "in_db=\r\n"
              "att_ms=  2.5ms\r\n"
              "bypass=1\r\n"
              "saved=1\r\n");
    r.app.liveParams = UnusualVoice(8);
    r.app.liveParams.bypass = 0;
    ASSERT_TRUE(LoadSlot(&r.app, 0, "Perso 1"));
    VoiceParams want = DefaultVoiceParams();
    want.out_db = 12;
    want.hpf_hz = 20;
    want.ratio = 20;
    want.thr_db = -50;
    want.eq1_q = 0.3;
    want.att_ms = 2.5;
    EXPECT_TRUE(SameVoice(r.app.liveParams, want));
}

TEST(Slots, NamesAreCutAndKeptOnOneLine) {
    RecordingApp r;
    InitRecordingApp(&r, "names");
    // 70 two-byte characters: 63 of them are kept, none split.
    std::string longName;
    for (int i = 0; i < 70; i++) longName += "é";
    ASSERT_TRUE(SaveSlot(&r.app, 0, longName));
    std::string kept;
    for (int i = 0; i < 63; i++) kept += "é";
    EXPECT_EQ(SlotKey(r.app, 0, "name"), kept);
    EXPECT_EQ(r.slotUi.back().name, kept);

    // An emoji takes two of the 63 units: 31 of them fit, with one "a" after.
    std::string emoji, emojiKept;
    for (int i = 0; i < 40; i++) emoji += "\xF0\x9F\x8E\xA4";  // 🎤
    for (int i = 0; i < 31; i++) emojiKept += "\xF0\x9F\x8E\xA4";
    ASSERT_TRUE(SaveSlot(&r.app, 2, "a" + emoji));
    EXPECT_EQ(SlotKey(r.app, 2, "name"), "a" + emojiKept);
    EXPECT_EQ(r.slotUi.back().name, "a" + emojiKept);

    // A pasted line break cannot plant keys or sections in the settings file.
    ASSERT_TRUE(SaveSlot(&r.app, 1, "a\r\n[dsp]\r\nin_db=24"));
    IniDoc doc;
    IniLoad(r.app.settingsPath, &doc);
    std::string v;
    EXPECT_FALSE(IniGet(doc, "dsp", "in_db", &v));
    EXPECT_EQ(SlotKey(r.app, 1, "name"), "a  [dsp]  in_db=24");

    // A longer name written by hand is shown cut too.
    WriteText(r.app.settingsPath, "[preset3]\r\nname=" + longName + "\r\nsaved=1\r\n");
    RefreshSlot(&r.app, 2);
    EXPECT_EQ(r.slotUi.back().name, kept);
}

TEST(Slots, UnwritableSettingsFileIsReportedNotClaimedSaved) {
    RecordingApp r;
    InitRecordingApp(&r, "unwritable");
    r.app.settingsPath = r.app.dataFolder + kPathSep + "missing" + kPathSep + "settings.ini";
    EXPECT_FALSE(SaveSlot(&r.app, 0, "Ma voix"));
    EXPECT_EQ(r.LastStatus(), "Impossible d'enregistrer le préréglage « Ma voix » dans le fichier de réglages.");
    EXPECT_FALSE(r.slotUi.back().loadEnabled);
}
