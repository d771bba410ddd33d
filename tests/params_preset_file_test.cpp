#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/ini.h"
#include "app/voice_actions.h"
#include "params/preset_file.h"
#include "params/presets.h"
#include "params_files_test_util.h"

static const char kRefused[] = "Ce fichier n'est pas un préréglage Orvalen.";
static const char kImported[] = "Préréglage importé. Clique « Sauver » sur un emplacement Perso pour le garder.";

static std::vector<std::string> SplitCrlf(const std::string &text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find("\r\n", pos);
        if (e == std::string::npos) { lines.push_back(text.substr(pos)); break; }
        lines.push_back(text.substr(pos, e - pos));
        pos = e + 2;
    }
    return lines;
}

TEST(PresetFile, ExportWritesVersionThenTableOrderWithCrlf) {
    RecordingApp r;
    InitRecordingApp(&r, "export");
    std::string path = r.app.dataFolder + kPathSep + "Mon son Orvalen.ovset";
    // An older file with keys of its own must not leave any of them behind.
    WriteText(path, "[orvalen]\r\nold_key=1\r\n[other]\r\nx=y\r\n");
    r.app.liveParams.thr_db = -16;
    r.app.liveParams.att_ms = 0.1;
    r.app.liveParams.eq2_q = 0.37;
    r.app.liveParams.bypass = 1;
    ASSERT_TRUE(ExportPresetTo(&r.app, path));
    EXPECT_EQ(r.LastStatus(), "Préréglage exporté.");

    std::string text = ReadText(path);
    // Every line ends in CR LF, and there is no other line feed.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') { lf++; crlf += i > 0 && text[i - 1] == '\r'; }
    EXPECT_EQ(lf, crlf);
    std::vector<std::string> lines = SplitCrlf(text);
    ASSERT_EQ(lines.size(), 71u);
    EXPECT_EQ(lines[0], "[orvalen]");
    EXPECT_EQ(lines[1], "version=3.7.0");
    for (int row = 0; row < kParamCount; row++)
        EXPECT_EQ(lines[2 + row].substr(0, lines[2 + row].find('=')), kParamTable[row].key);
    EXPECT_EQ(lines[2], "in_db=6.000");
    EXPECT_EQ(lines[2 + 12], "thr_db=-16.000");
    EXPECT_EQ(lines[2 + 13], "ratio=7.600");
    EXPECT_EQ(lines[2 + 15], "att_ms=0.100");
    EXPECT_EQ(lines[2 + 33], "eq2_q=0.370");
    EXPECT_EQ(lines[2 + 65], "rot_on=1.000");
    EXPECT_EQ(text.find("bypass"), std::string::npos);
    EXPECT_EQ(text, PresetFileText(r.app.liveParams));
}

TEST(PresetFile, ExportThenImportGivesBackEveryParameterButNotBypass) {
    RecordingApp r;
    InitRecordingApp(&r, "roundtrip");
    std::string path = r.app.dataFolder + kPathSep + "voix.ovset";
    for (unsigned seed : {1u, 2u, 3u}) {
        VoiceParams voice = UnusualVoice(seed);
        voice.bypass = 0;
        r.app.liveParams = voice;
        ASSERT_TRUE(ExportPresetTo(&r.app, path));

        r.app.liveParams = UnusualVoice(seed + 100);
        r.app.liveParams.bypass = 1;
        r.refreshes = 0;
        r.TakeChanged();
        ASSERT_TRUE(ImportPresetFrom(&r.app, path));
        EXPECT_EQ(r.LastStatus(), kImported);
        for (int row = 0; row < kParamCount; row++)
            EXPECT_NEAR(ParamValue(r.app.liveParams, row), ParamValue(voice, row), 1e-9) << kParamTable[row].key;
        EXPECT_EQ(r.app.liveParams.bypass, 1);
        EXPECT_EQ(r.refreshes, 1);
        EXPECT_TRUE(r.TakeChanged());
        // Re-exporting the imported voice writes the same bytes.
        EXPECT_EQ(PresetFileText(r.app.liveParams), ReadText(path));
    }
    // The imported voice is now the saved one.
    IniDoc doc;
    ASSERT_TRUE(IniLoad(r.app.settingsPath, &doc));
    std::string v;
    ASSERT_TRUE(IniGet(doc, "dsp", "ratio", &v));
    EXPECT_EQ(v, FormatParamForFile(r.app.liveParams.ratio));
}

// Files that are not presets change nothing: no voice, no controls, no
// audio-thread flag, no settings write.
TEST(PresetFile, FilesWithFourKeysOrFewerAreRefused) {
    const char *const kNotPresets[] = {
        "",
        "\xEF\xBB\xBF",
        "just some text\r\nwithout=sections\r\n",
        // The voice of the settings file is in [dsp], not [orvalen].
        "[dsp]\r\nin_db=3\r\nhpf_hz=80\r\nratio=2\r\nthr_db=-10\r\nknee_db=3\r\nout_db=1\r\n",
        // Four parameter keys; version and foreign keys do not count.
        "[orvalen]\r\nversion=3.7.0\r\nin_db=3\r\nhpf_hz=80\r\nratio=2\r\nthr_db=-10\r\nname=x\r\nbypass=1\r\n",
        // Empty values do not count.
        "[orvalen]\r\nin_db=3\r\nhpf_hz=80\r\nratio=2\r\nthr_db=-10\r\nknee_db=\r\nout_db=  \r\n",
        // Keys after the section ended belong to the next one.
        "[orvalen]\r\nin_db=3\r\nhpf_hz=80\r\n[x]\r\nratio=2\r\nthr_db=-10\r\nknee_db=3\r\n",
    };
    for (const char *text : kNotPresets) {
        SCOPED_TRACE(text);
        RecordingApp r;
        InitRecordingApp(&r, "refused");
        std::string path = r.app.dataFolder + kPathSep + "x.ovset";
        WriteText(path, text);
        VoiceParams before = UnusualVoice(21);
        r.app.liveParams = before;
        EXPECT_FALSE(ImportPresetFrom(&r.app, path));
        EXPECT_EQ(r.LastStatus(), kRefused);
        EXPECT_TRUE(SameVoice(r.app.liveParams, before));
        EXPECT_EQ(r.refreshes, 0);
        EXPECT_FALSE(r.TakeChanged());
        EXPECT_FALSE(FileExists(r.app.settingsPath));
    }
    // A file that cannot be read is no preset either.
    RecordingApp r;
    InitRecordingApp(&r, "missing");
    EXPECT_FALSE(ImportPresetFrom(&r.app, r.app.dataFolder + kPathSep + "absent.ovset"));
    EXPECT_EQ(r.LastStatus(), kRefused);
}

TEST(PresetFile, FiveKeysAreEnoughAndEverythingElseIsReset) {
    // No version line, keys in another order and case, a foreign section first.
    const std::string text =
        "[other]\nin_db=24\n"
        "[Orvalen]\nRATIO=2\nhpf_hz=80\n  thr_db = -10 \nknee_db=3\nout_db=1\nunknown=5\n";
    VoiceParams p = UnusualVoice(5);
    EXPECT_EQ(ReadPresetText(text, &p), 5);
    VoiceParams want = DefaultVoiceParams();
    want.ratio = 2;
    want.hpf_hz = 80;
    want.thr_db = -10;
    want.knee_db = 3;
    want.out_db = 1;
    want.bypass = 1;  // untouched
    EXPECT_TRUE(SameVoice(p, want));
}

// Value texts as an edited or damaged file may hold them.
TEST(PresetFile, ValuesAreClampedAndGarbageReadsAsZero) {
    struct Case {
        const char *key, *text;
        double want;
    };
    const Case kCases[] = {
        {"in_db", "99", 24},                 // above the range
        {"in_db", "abc", 0},                 // not a number: 0, inside the range
        {"hpf_hz", "abc", 20},               // not a number: 0, clamped up
        {"ratio", "0", 1},
        {"ratio", "1e999", 20},              // too large for a double
        {"thr_db", "-1e999", -50},
        {"eq1_f", "123456789012345678901234567890", 20000},
        {"eq1_q", "nan", 0.3},
        {"eq1_q", "inf", 0.3},
        {"fx_type", "2.6", 2.6},             // no rounding to the step on load
        {"att_ms", "\"7.5\"", 7.5},           // one pair of quotes is stripped
        {"de_freq", "4000 Hz", 4000},        // trailing text ignored
        {"echo_ms", "1,5e2", 50},            // a comma ends the number: 1, clamped
        {"out_db", "-0", 0},
        // Only 39 characters are read: 40 characters of "...015" read as 1.
        {"de_range", "000000000000000000000000000000000000015", 15},
        {"de_range", "0000000000000000000000000000000000000015", 1},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // Five other keys make the text a preset whatever the tested value does.
        std::string text = "[orvalen]\r\nagc_ms=1500\r\nxlo_hz=200\r\nxhi_hz=3000\r\nbass_db=3\r\npresence_db=4\r\n" +
                           std::string(c.key) + "=" + c.text + "\r\n";
        VoiceParams p = DefaultVoiceParams();
        EXPECT_EQ(ReadPresetText(text, &p), 6);
        EXPECT_EQ(ParamValue(p, FindParamRow(c.key)), c.want);
    }
}

// Preset files as other editors and other hands leave them: every form an
// editor saves is imported alike; a file over the size limit is refused
// with the usual message without being read, however large it is.
TEST(PresetFile, HostileFilesAreImportedOrRefusedAsAWhole) {
    const VoiceParams users = UnusualVoice(5);
    const std::string crlf = PresetFileText(users);
    std::string lf, cr;
    for (char ch : crlf) {
        if (ch != '\r') lf += ch;
        if (ch != '\n') cr += ch;
    }
    std::string overLimit = crlf;
    overLimit.resize(kIniMaxBytes + 1, '\n');  // a real preset, then blank lines
    std::string atLimit = crlf;
    atLimit.resize(kIniMaxBytes, '\n');
    struct Case {
        const char *name;
        std::string bytes;
        long long sparseBytes;  // instead of bytes: a sparse file of this size
        bool accepted;
    };
    const Case cases[] = {
        {"UTF-8, CR LF", crlf, 0, true},
        {"UTF-8, LF", lf, 0, true},
        {"UTF-8, CR only", cr, 0, true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + crlf, 0, true},
        {"UTF-16LE", Utf16Bytes(crlf), 0, true},
        {"UTF-16LE, CR only", Utf16Bytes(cr), 0, true},
        {"UTF-16BE", Utf16Bytes(crlf, true), 0, true},
        {"1 MiB exactly", atLimit, 0, true},
        {"1 MiB and one byte", overLimit, 0, false},
        {"32 MiB of blank lines", std::string(32u << 20, '\n'), 0, false},
        {"2 GiB of zeros", "", 2LL << 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingApp r;
        InitRecordingApp(&r, "hostile");
        const std::string path = r.app.dataFolder + kPathSep + "x.ovset";
        if (c.sparseBytes > 0) ASSERT_TRUE(MakeSparseFile(path, c.sparseBytes));
        else WriteText(path, c.bytes);
        const VoiceParams before = DefaultVoiceParams();
        r.app.liveParams = before;
        EXPECT_EQ(ImportPresetFrom(&r.app, path), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(r.LastStatus(), kImported);
            // Every parameter of the file, to the three decimals written.
            EXPECT_EQ(PresetFileText(r.app.liveParams), crlf);
            EXPECT_EQ(r.app.liveParams.bypass, before.bypass);
        } else {
            EXPECT_EQ(r.LastStatus(), kRefused);
            EXPECT_TRUE(SameVoice(r.app.liveParams, before));
            VoiceParams p = before;
            EXPECT_EQ(LoadPresetFile(path, &p), PresetFileResult::TooLarge);
        }
    }
}

TEST(PresetFile, UnwritableExportIsReportedAsAFailure) {
    RecordingApp r;
    InitRecordingApp(&r, "unwritable");
    std::string path = r.app.dataFolder + kPathSep + "no such folder" + kPathSep + "x.ovset";
    EXPECT_FALSE(ExportPresetTo(&r.app, path));
    EXPECT_EQ(r.LastStatus(), "Impossible d'écrire le fichier de préréglage.");
    EXPECT_FALSE(FileExists(path));

    // A write that fails over an existing file leaves it as it was: a
    // folder where the new file would be written makes the write fail.
    const std::string kept = r.app.dataFolder + kPathSep + "Mon son.ovset";
    WriteText(kept, "[orvalen]\r\nin_db=3\r\n");
    ASSERT_TRUE(CreateFolder(kept + ".tmp"));
    EXPECT_FALSE(ExportPresetTo(&r.app, kept));
    EXPECT_EQ(r.LastStatus(), "Impossible d'écrire le fichier de préréglage.");
    EXPECT_EQ(ReadText(kept), "[orvalen]\r\nin_db=3\r\n");
}

#ifndef _WIN32
#include <sys/wait.h>

// orvalen export: the same bytes as the program's export, voice options in
// the order defaults, --preset, --settings, --ovset, --set.
static int RunCli(const std::string &args) {
    int st = std::system((std::string("'") + ORVALEN_CLI_PATH + "' " + args + " 2>/dev/null").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(PresetFileCli, ExportResolvesTheVoiceOptionsInOrder) {
    std::string dir = MakeTempFolder("cli");
    std::string a = dir + "/a.ovset", b = dir + "/b.ovset", c = dir + "/c.ovset", ini = dir + "/s.ini";

    ASSERT_EQ(RunCli("export '" + a + "' --set ratio=2 --preset 6"), 0);
    VoiceParams want = DefaultVoiceParams();
    PresetValues(6, &want);
    want.ratio = 2;
    EXPECT_EQ(ReadText(a), PresetFileText(want));

    // The preset file replaces what the preset and the settings gave; --set
    // comes after it.
    WriteText(ini, "[dsp]\r\nin_db=1\r\nbypass=1\r\n");
    ASSERT_EQ(RunCli("export '" + b + "' --preset 8 --settings '" + ini + "' --ovset '" + a + "' --set out_db=2"), 0);
    want.out_db = 2;
    EXPECT_EQ(ReadText(b), PresetFileText(want));

    // Without --ovset the settings file lands on top of the preset.
    ASSERT_EQ(RunCli("export '" + c + "' --preset 8 --settings '" + ini + "'"), 0);
    VoiceParams retro = DefaultVoiceParams();
    PresetValues(8, &retro);
    retro.in_db = 1;
    EXPECT_EQ(ReadText(c), PresetFileText(retro));

    // Errors: exit status 2 and no file.
    std::string bad = dir + "/bad.ovset", out = dir + "/out.ovset";
    WriteText(bad, "[orvalen]\r\nin_db=1\r\nhpf_hz=80\r\n");
    EXPECT_EQ(RunCli("export '" + out + "' --ovset '" + bad + "'"), 2);
    EXPECT_EQ(RunCli("export '" + out + "' --ovset '" + dir + "/absent.ovset'"), 2);
    EXPECT_EQ(RunCli("export '" + out + "' --preset 9"), 2);
    EXPECT_EQ(RunCli("export '" + out + "' --set nokey=1"), 2);
    EXPECT_EQ(RunCli("export"), 2);
    EXPECT_EQ(RunCli("export '" + dir + "/no/such/folder.ovset'"), 2);
    EXPECT_FALSE(FileExists(out));
    // The other commands take the same options.
    EXPECT_EQ(RunCli("params --preset 3 --ovset '" + a + "' >/dev/null"), 0);
    EXPECT_EQ(RunCli("params --ovset '" + bad + "'"), 2);
}
#endif
