#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/fileio.h"
#include "base/ini.h"
#include "app/settings.h"
#include "test_util.h"

#ifdef _WIN32
#include <direct.h>
#define chdir _chdir
#define getcwd _getcwd
#else
#include <unistd.h>
#endif

static AppState AppIn(const std::string &dir) {
    AppState app;
    InitPaths(&app, dir, dir);
    return app;
}

TEST(Paths, BuiltFromAppdataAndFolderCreated) {
    std::string base = MakeTempFolder("appdata");
    AppState app;
    InitPaths(&app, base, "C:");
    std::string sep(1, kPathSep);
    EXPECT_EQ(app.dataFolder, base + sep + "Orvalen");
    EXPECT_EQ(app.settingsPath, base + sep + "Orvalen" + sep + "settings.ini");
    EXPECT_EQ(app.logPath, base + sep + "Orvalen" + sep + "log.txt");
    EXPECT_EQ(app.soundsDir, "C:" + sep + "Sons");
    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListFolder(base, &entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].isDir);
    // An existing folder is no error, and nothing inside it is touched.
    WriteText(app.settingsPath, "[opt]\r\ntab=2\r\n");
    InitPaths(&app, base, "C:");
    EXPECT_EQ(ReadText(app.settingsPath), "[opt]\r\ntab=2\r\n");
}

TEST(Paths, FromTheSystemEnvironment) {
    std::string base = MakeTempFolder("env");
    SetEnv("APPDATA", base.c_str());
    AppState app;
    InitPathsFromSystem(&app);
    EXPECT_EQ(app.settingsPath, base + kPathSep + "Orvalen" + kPathSep + "settings.ini");
    EXPECT_EQ(app.soundsDir.substr(app.soundsDir.size() - 5), std::string(1, kPathSep) + "Sons");

    // Without APPDATA both files live under bare names in the current folder.
    SetEnv("APPDATA", nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(base.c_str()), 0);
    AppState bare;
    InitPathsFromSystem(&bare);
    EXPECT_EQ(bare.settingsPath, "settings.ini");
    EXPECT_EQ(bare.logPath, "log.txt");
    EXPECT_TRUE(bare.dataFolder.empty());
    SaveSettings(&bare);
    AppendLog(&bare, "bonjour");
    EXPECT_TRUE(FileExists(base + kPathSep + "settings.ini"));
    EXPECT_TRUE(FileExists(base + kPathSep + "log.txt"));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(Settings, RoundTripOfEveryKey) {
    std::string dir = MakeTempFolder("rt");
    AppState a = AppIn(dir);
    a.liveParams.in_db = -3.5;
    a.liveParams.ratio = 12.3;
    a.liveParams.fx_type = 21;
    a.liveParams.bypass = 1;
    a.monitorVolume = 0.35f;
    a.hotkeysEnabled = 0;
    a.trayMinimize = 0;
    a.currentTab = 5;
    a.currentSkin = 8;
    const bool running = true;  // the engine's own flag
    a.engineRunning = &running;
    SaveSettings(&a);

    std::string text = ReadText(a.settingsPath);
    EXPECT_EQ(text.find("\n[dsp]"), std::string::npos);  // the first section starts the file
    EXPECT_EQ(text.rfind("[dsp]\r\nin_db=-3.500\r\nhpf_hz=70.000\r\n", 0), 0u);
    EXPECT_NE(text.find("thr_db=-20.000\r\n"), std::string::npos);
    EXPECT_NE(text.find("bypass=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("[mon]\r\nvol=35\r\n"), std::string::npos);
    EXPECT_NE(text.find("[dev]\r\nrunning=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("[opt]\r\nhotkeys=0\r\ntraymin=0\r\ntab=5\r\nskin=8\r\n"), std::string::npos);
    // No device list and no monitor check box yet: their keys stay unwritten.
    EXPECT_EQ(text.find("\nin="), std::string::npos);
    EXPECT_EQ(text.find("\non="), std::string::npos);

    AppState b = AppIn(dir);
    LoadSettings(&b);
    for (int r = 0; r < kParamCount; r++)
        EXPECT_NEAR(ParamValue(b.liveParams, r), ParamValue(a.liveParams, r), 0.0005) << kParamTable[r].key;
    EXPECT_EQ(b.liveParams.bypass, 1);
    EXPECT_FLOAT_EQ(b.monitorVolume, 0.35f);
    EXPECT_EQ(b.hotkeysEnabled, 0);
    EXPECT_EQ(b.trayMinimize, 0);
    EXPECT_EQ(b.currentTab, 5);
    EXPECT_EQ(b.currentSkin, 8);
}

TEST(Settings, DamagedValuesLoadAsDocumented) {
    std::string dir = MakeTempFolder("damaged");
    AppState app = AppIn(dir);
    WriteText(app.settingsPath,
              "[DSP]\r\nin_db=99\r\nratio = abc\r\nhpf_hz=abc\r\nthr_db=\r\nfx_type=2.6\r\nagc_on=0.7\r\n"
              "knee_db=123456789012345678901234567890123456789012345678\r\n"
              "[opt]\r\ntab=7\r\nskin=9\r\n");
    LoadSettings(&app);
    const VoiceParams &p = app.liveParams;
    EXPECT_EQ(p.in_db, 24);
    EXPECT_EQ(p.ratio, 1);     // abc reads as 0, clamped to the minimum
    EXPECT_EQ(p.hpf_hz, 20);
    EXPECT_EQ(p.thr_db, -20);  // empty keeps the default
    EXPECT_EQ(EffectIndex(p.fx_type), 3);
    EXPECT_TRUE(IsOn(p.agc_on));
    EXPECT_EQ(p.knee_db, 24);
    EXPECT_EQ(app.currentTab, 0);
    EXPECT_EQ(app.currentSkin, 0);
    EXPECT_FLOAT_EQ(app.monitorVolume, 0.8f);  // missing vol
    EXPECT_EQ(app.hotkeysEnabled, 1);

    for (const char *tab : {"-1", "6", "x"}) {
        WriteText(app.settingsPath, std::string("[opt]\r\ntab=") + tab + "\r\n");
        app.currentTab = 3;
        LoadSettings(&app);
        EXPECT_EQ(app.currentTab, 0) << tab;
    }
    // A missing file gives the program defaults.
    DeleteFileAt(app.settingsPath);
    LoadSettings(&app);
    EXPECT_TRUE(SameVoice(app.liveParams, DefaultVoiceParams()));
}

TEST(Settings, SavingKeepsForeignKeysAndUnselectedDevices) {
    std::string dir = MakeTempFolder("keep");
    AppState app = AppIn(dir);
    WriteText(app.settingsPath,
              "; hand-written\r\n[dev]\r\nin=Microphone (USB)\r\nout=CABLE Input (VB-Audio Virtual Cable)\r\n"
              "[preset2]\r\nname=Le soir\r\nsaved=1\r\n[win]\r\nw=1500\r\n[custom]\r\nx=1\r\n");
    struct Fake {
        static std::string Sel(void *, DeviceListId id) {
            return id == DeviceListId::Monitor ? "Casque — Écouteurs 🎧" : "";
        }
        static int Mon(void *) { return 1; }
    };
    app.hooks.selectedDevice = Fake::Sel;
    app.hooks.monitorChecked = Fake::Mon;
    SaveSettings(&app);
    std::string text = ReadText(app.settingsPath);
    EXPECT_EQ(text.rfind("; hand-written\r\n[dev]\r\nin=Microphone (USB)\r\nout=CABLE Input (VB-Audio Virtual Cable)\r\nrunning=0\r\n", 0), 0u);
    EXPECT_NE(text.find("[preset2]\r\nname=Le soir\r\nsaved=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("[win]\r\nw=1500\r\n"), std::string::npos);
    EXPECT_NE(text.find("[custom]\r\nx=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("dev=Casque — Écouteurs 🎧\r\n"), std::string::npos);
    EXPECT_NE(text.find("on=1\r\n"), std::string::npos);
    EXPECT_EQ(IniReadString(app.settingsPath, "MON", "Dev", ""), "Casque — Écouteurs 🎧");
    EXPECT_EQ(IniReadInt(app.settingsPath, "win", "w", 1360), 1500);
}

TEST(Settings, SelfTestModeNeverWrites) {
    std::string dir = MakeTempFolder("selftest");
    AppState app = AppIn(dir);
    app.selfTestMode = true;
    SaveSettings(&app);
    EXPECT_FALSE(FileExists(app.settingsPath));
}

TEST(Settings, MonitorVolumeDefaultSavesBackAsEighty) {
    std::string dir = MakeTempFolder("vol");
    AppState app = AppIn(dir);
    LoadSettings(&app);
    SaveSettings(&app);
    EXPECT_EQ(IniReadString(app.settingsPath, "mon", "vol", ""), "80");
}

TEST(Log, TimeStampedLinesWithBomOnlyAtCreation) {
    std::string dir = MakeTempFolder("log");
    AppState app = AppIn(dir);
    std::string shown;
    app.hooks.user = &shown;
    app.hooks.showStatus = [](void *u, const std::string &t) { *static_cast<std::string *>(u) = t; };
    AppendLog(&app, "--- Orvalen 3.7.0 (zandrel) demarre");
    SetStatus(&app, "Effet : 🤖 Robot");
    EXPECT_EQ(shown, "Effet : 🤖 Robot");
    std::string log = ReadText(app.logPath);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
    std::string body = log.substr(3);
    // "HH:MM:SS  text\r\n" twice, in call order, with no second byte-order mark.
    ASSERT_EQ(body.size(), 10 + 35 + 2 + 10 + std::string("Effet : 🤖 Robot").size() + 2);
    EXPECT_EQ(body[2], ':');
    EXPECT_EQ(body.substr(8, 2), "  ");
    EXPECT_EQ(body.substr(10, 37), "--- Orvalen 3.7.0 (zandrel) demarre\r\n");
    EXPECT_EQ(body.substr(57), "Effet : 🤖 Robot\r\n");
}

TEST(Log, UnwritableLogIsIgnored) {
    AppState app;
    std::string dir = MakeTempFolder("nolog");
    app.logPath = dir + kPathSep + "missing" + kPathSep + "log.txt";
    SetStatus(&app, "rien");  // must neither crash nor create the folder
    EXPECT_FALSE(FileExists(app.logPath));
}

// --- hostile and unlucky settings files -----------------------------------------

namespace {

// Status lines and log lines of one AppState in a fresh folder.
struct Watched {
    AppState app;
    std::vector<std::string> statuses;
    explicit Watched(const std::string &name) {
        std::string dir = MakeTempFolder(name);
        InitPaths(&app, dir, dir);
        app.hooks.user = &statuses;
        app.hooks.showStatus = [](void *u, const std::string &t) {
            static_cast<std::vector<std::string> *>(u)->push_back(t);
        };
    }
    int LogLinesWith(const std::string &text) const {
        const std::string log = ReadText(app.logPath);
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
        return n;
    }
};

std::string Replace(std::string s, const std::string &from, const std::string &to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// A setting far from every default, as SaveSettings writes it.
std::string UsersSettingsText(const std::string &dir) {
    AppState a;
    InitPaths(&a, dir, dir);
    a.liveParams.in_db = -3.5;
    a.liveParams.fx_type = 21;
    a.liveParams.agc_on = 0;
    a.monitorVolume = 0.35f;
    a.hotkeysEnabled = 0;
    a.currentTab = 4;
    a.currentSkin = 7;
    EXPECT_TRUE(SaveSettings(&a));
    std::string text = ReadText(a.settingsPath);
    DeleteFileAt(a.settingsPath);
    // A device name beyond ASCII, and lines the program does not know.
    EXPECT_NE(text.find("[dev]\r\n"), std::string::npos);
    return Replace(text, "[dev]\r\n", "[dev]\r\nin=Micro « Yéti »\r\n") + "; à garder\r\n[autre]\r\nx=1\r\n";
}

void ExpectUsersValues(const AppState &a) {
    EXPECT_EQ(a.liveParams.in_db, -3.5);
    EXPECT_EQ(a.liveParams.fx_type, 21);
    EXPECT_EQ(a.liveParams.agc_on, 0);
    EXPECT_FLOAT_EQ(a.monitorVolume, 0.35f);
    EXPECT_EQ(a.hotkeysEnabled, 0);
    EXPECT_EQ(a.currentTab, 4);
    EXPECT_EQ(a.currentSkin, 7);
}


}  // namespace

// The user's file in every form an editor may have saved it: the program
// shows the user's values, a save without a change leaves the very same
// bytes, and a change touches its own line only, in the file's encoding.
TEST(SettingsFiles, EveryEncodingAndLineEndKeepsTheUsersValuesAndBytes) {
    const std::string crlf = UsersSettingsText(MakeTempFolder("users"));
    struct Case {
        const char *name;
        std::string (*form)(const std::string &crlfText);  // the file as that editor saves it
    };
    const Case cases[] = {
        {"UTF-8, CR LF", [](const std::string &t) { return t; }},
        {"UTF-8, LF", [](const std::string &t) { return Replace(t, "\r\n", "\n"); }},
        {"UTF-8, CR only", [](const std::string &t) { return Replace(t, "\r\n", "\r"); }},
        {"UTF-8 with its mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; }},
        {"UTF-16LE", [](const std::string &t) { return Utf16Bytes(t); }},
        {"UTF-16LE, CR only", [](const std::string &t) { return Utf16Bytes(Replace(t, "\r\n", "\r")); }},
        {"UTF-16BE", [](const std::string &t) { return Utf16Bytes(t, true); }},
    };
    ASSERT_NE(crlf.find("bypass=0\r\n"), std::string::npos);
    const std::string changed = Replace(crlf, "bypass=0\r\n", "bypass=1\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Watched w("encodings");
        const std::string bytes = c.form(crlf);
        WriteText(w.app.settingsPath, bytes);
        EXPECT_EQ(LoadSettings(&w.app), FileRead::Ok);
        ExpectUsersValues(w.app);
        EXPECT_EQ(IniReadString(w.app.settingsPath, "dev", "in", ""), "Micro « Yéti »");

        ASSERT_TRUE(SaveSettings(&w.app));
        EXPECT_EQ(ReadText(w.app.settingsPath), bytes) << "a save without a change altered the file";

        w.app.liveParams.bypass = 1;  // a click on Bypass
        ASSERT_TRUE(SaveSettings(&w.app));
        EXPECT_EQ(ReadText(w.app.settingsPath), c.form(changed)) << "a change reached beyond its own line";
        EXPECT_TRUE(w.statuses.empty());
    }
}

// Values out of every range a key has: the program shows them clamped and
// writes them back in range, whatever their size.
TEST(SettingsFiles, OutOfRangeValuesOfEveryKindOfKeyAreHeldInRange) {
    struct Case {
        const char *section, *key, *value;
        const char *shown;  // what the program holds, as the file would write it
    };
    const Case cases[] = {
        {"mon", "vol", "1000", "100"},
        {"mon", "vol", "99999999999", "100"},
        {"mon", "vol", "-99999999999", "0"},
        {"mon", "vol", "-5", "0"},
        {"mon", "vol", "abc", "0"},
        {"opt", "tab", "6", "0"},
        {"opt", "tab", "99999999999", "0"},
        {"opt", "tab", "-1", "0"},
        {"opt", "skin", "9", "0"},
        {"opt", "skin", "-2147483649", "0"},
        {"opt", "hotkeys", "99999999999", "1"},
        {"opt", "traymin", "-99999999999", "1"},
        {"dsp", "bypass", "4294967296", "1"},
        {"dsp", "in_db", "1e308", "24.000"},
        {"dsp", "in_db", "-1e999", "-12.000"},
        {"dsp", "fx_type", "99999999999", "33.000"},
        {"dsp", "agc_on", "7", "1.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        Watched w("ranges");
        WriteText(w.app.settingsPath, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        LoadSettings(&w.app);
        EXPECT_GE(w.app.monitorVolume, 0.0f);
        EXPECT_LE(w.app.monitorVolume, 1.0f);
        ASSERT_TRUE(SaveSettings(&w.app));
        EXPECT_EQ(IniReadString(w.app.settingsPath, c.section, c.key, ""), c.shown);
        // And once in range it stays: a second load and save agree.
        LoadSettings(&w.app);
        ASSERT_TRUE(SaveSettings(&w.app));
        EXPECT_EQ(IniReadString(w.app.settingsPath, c.section, c.key, ""), c.shown);
    }
}

// A file that is there but cannot be read at start-up (held open by another
// program: here a folder stands in its way, which no read gets through),
// or one over the size limit: the program runs on the defaults, says so
// once, and none of its writes replaces what the user keeps there, even
// after the file has become readable.
TEST(SettingsFiles, UnreadableOrOversizedFileRunsOnDefaultsAndIsNeverWritten) {
    const std::string users = UsersSettingsText(MakeTempFolder("users"));
    std::string oversized = users;
    oversized.resize(kIniMaxBytes + 1, '\n');
    struct Case {
        const char *name;
        bool folderInTheWay;  // else the oversized file
        FileRead read;
        const char *status;
    };
    const Case cases[] = {
        {"held open", true, FileRead::Unreadable, kSettingsUnreadableText},
        {"over 1 MiB", false, FileRead::TooLarge, kSettingsTooLargeText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Watched w("unreadable");
        if (c.folderInTheWay) ASSERT_TRUE(CreateFolder(w.app.settingsPath));
        else WriteText(w.app.settingsPath, oversized);

        SettingsReadRetry quick;
        quick.attempts = 3;
        quick.pauseMs = 1;
        EXPECT_EQ(LoadSettings(&w.app, quick), c.read);
        EXPECT_TRUE(SameVoice(w.app.liveParams, DefaultVoiceParams()));
        EXPECT_FLOAT_EQ(w.app.monitorVolume, 0.8f);
        ReportSettingsLoad(&w.app);
        EXPECT_EQ(w.statuses, std::vector<std::string>{c.status});
        EXPECT_EQ(w.LogLinesWith(c.status), 1);

        // The other program lets go: the user's file is readable again.
        if (c.folderInTheWay) {
            std::error_code ec;
            std::filesystem::remove(std::filesystem::u8path(w.app.settingsPath), ec);
            WriteText(w.app.settingsPath, users);
        }
        const std::string before = ReadText(w.app.settingsPath);
        w.app.liveParams.bypass = 1;  // a click on Bypass
        EXPECT_FALSE(SaveSettings(&w.app));
        EXPECT_FALSE(SaveSettingsKey(&w.app, "opt", "tab", "2"));
        EXPECT_FALSE(SaveWindowPlacement(&w.app, 1500, 900, false));
        EXPECT_EQ(ReadText(w.app.settingsPath), before);
        EXPECT_EQ(w.statuses.size(), 1u) << "said once at start-up, not at every click";
    }
    // Neither text is shown for a file that was read or is not there yet.
    EXPECT_EQ(SettingsLoadText(FileRead::Ok), "");
    EXPECT_EQ(SettingsLoadText(FileRead::Missing), "");
}

#ifndef _WIN32
// The read is tried again for a while: a file held for a moment by another
// program is read once it is free. (A link to a folder cannot be read; the
// rename puts the user's file in its place at once, with no moment where
// there is no file at all.)
TEST(SettingsFiles, FileHeldForAMomentIsReadOnceFree) {
    Watched w("retry");
    const std::string dir = w.app.dataFolder;
    ASSERT_TRUE(CreateFolder(dir + "/elsewhere"));
    ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), w.app.settingsPath.c_str()), 0);
    WriteText(dir + "/free.ini", UsersSettingsText(MakeTempFolder("users")));
    std::thread other([&] {
        SleepMilliseconds(50);
        std::rename((dir + "/free.ini").c_str(), w.app.settingsPath.c_str());
    });
    SettingsReadRetry patient;
    patient.attempts = 500;
    patient.pauseMs = 10;
    const FileRead r = LoadSettings(&w.app, patient);
    other.join();
    EXPECT_EQ(r, FileRead::Ok);
    ExpectUsersValues(w.app);
    ReportSettingsLoad(&w.app);
    EXPECT_TRUE(w.statuses.empty());
}
#endif

// A save that fails (a full disk; here a folder where the temporary file
// should go) is said once, in the status line and the log, until a save
// succeeds again; the file keeps what it had.
TEST(SettingsFiles, FailedSavesAreReportedOnceUntilOneSucceeds) {
    Watched w("savefail");
    const std::string blocker = w.app.settingsPath + ".tmp";
    WriteText(w.app.settingsPath, "[opt]\r\nskin=3\r\n");
    LoadSettings(&w.app);
    ASSERT_TRUE(CreateFolder(blocker));

    w.app.currentSkin = 5;
    EXPECT_FALSE(SaveSettings(&w.app));
    EXPECT_FALSE(SaveSettings(&w.app));
    EXPECT_FALSE(SaveSettingsKey(&w.app, "opt", "tab", "1"));
    EXPECT_FALSE(SaveWindowPlacement(&w.app, 1500, 900, false));
    EXPECT_EQ(w.statuses, std::vector<std::string>{kSettingsSaveFailedText});
    EXPECT_EQ(w.LogLinesWith(kSettingsSaveFailedText), 1);
    EXPECT_EQ(ReadText(w.app.settingsPath), "[opt]\r\nskin=3\r\n");

    std::error_code ec;
    std::filesystem::remove(std::filesystem::u8path(blocker), ec);
    EXPECT_TRUE(SaveSettings(&w.app));
    EXPECT_EQ(IniReadString(w.app.settingsPath, "opt", "skin", ""), "5");
    EXPECT_EQ(w.statuses.size(), 1u);

    ASSERT_TRUE(CreateFolder(blocker));
    EXPECT_FALSE(SaveSettingsKey(&w.app, "opt", "tab", "2"));
    EXPECT_FALSE(SaveSettings(&w.app));
    EXPECT_EQ(w.statuses.size(), 2u) << "a new run of failures is said again, once";
    EXPECT_EQ(w.LogLinesWith(kSettingsSaveFailedText), 2);
    std::filesystem::remove(std::filesystem::u8path(blocker), ec);
}
