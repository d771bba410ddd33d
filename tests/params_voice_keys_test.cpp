// One reader of the 66 voice keys: the settings file, a slot and a preset
// file read the same text to the same value.
#include <gtest/gtest.h>

#include <string>

#include "base/ini.h"
#include "app/settings.h"
#include "base/text.h"
#include "params/preset_file.h"
#include "params/slots.h"
#include "params/voice_keys.h"
#include "test_util.h"

namespace {

std::string Repeat(const char *s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

TEST(VoiceKeys, SettingsSlotAndPresetFileReadAValueAlike) {
    const struct {
        const char *key;
        std::string text;
        double want;
    } cases[] = {
        {"de_range", "000000000000000000000000000000000000015", 15},   // 39 characters
        {"de_range", "0000000000000000000000000000000000000015", 1},   // the 40th is not read
        {"in_db", "1.5 " + Repeat("\xF0\x9F\x8E\xA4", 30), 1.5},        // 🎤 after the number
        {"ratio", Repeat("é", 45), 1},                                 // not a number: 0, clamped
        {"thr_db", "", -20},                                           // empty: the default
    };
    const std::string dir = MakeTempFolder("voicekeys");
    const std::string ini = dir + kPathSep + "settings.ini";
    // Five other keys make the preset text a preset whatever the value does.
    const std::string others = "agc_ms=1500\r\nxlo_hz=200\r\nxhi_hz=3000\r\nbass_db=3\r\npresence_db=4\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        const int row = FindParamRow(c.key);
        const std::string line = std::string(c.key) + "=" + c.text + "\r\n";
        WriteText(ini, "[dsp]\r\n" + line + "[preset1]\r\n" + line + "saved=1\r\n");

        AppState app;
        app.settingsPath = ini;
        LoadSettings(&app);
        EXPECT_EQ(ParamValue(app.liveParams, row), c.want);

        VoiceParams slot = DefaultVoiceParams();
        ASSERT_TRUE(ReadSlotVoice(ini, 0, &slot));
        EXPECT_EQ(ParamValue(slot, row), c.want);

        VoiceParams preset = DefaultVoiceParams();
        EXPECT_EQ(ReadPresetText("[orvalen]\r\n" + others + line, &preset), c.text.empty() ? 5 : 6);
        EXPECT_EQ(ParamValue(preset, row), c.want);
    }
}

TEST(VoiceKeys, ValuesAreCutInUtf16UnitsNeverInsideACharacter) {
    const std::string mic = "\xF0\x9F\x8E\xA4";  // 🎤, two UTF-16 units
    const struct {
        std::string text, kept;
    } cases[] = {
        {Repeat("é", 45), Repeat("é", 39)},  // 39 characters, 78 bytes
        {Repeat(mic.c_str(), 25), Repeat(mic.c_str(), 19)},
        {"a" + Repeat(mic.c_str(), 25), "a" + Repeat(mic.c_str(), 19)},
        {"12345", "12345"},
    };
    for (const auto &c : cases) EXPECT_EQ(KeepUtf16Units(c.text, kParamValueUnits), c.kept) << c.text;
}

}  // namespace
