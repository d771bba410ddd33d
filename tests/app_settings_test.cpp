#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(Ini, ReadAndWriteRules) {
    IniDoc doc;
    IniParse("\xEF\xBB\xBF[a]\nk = v \n\n[b]\r\nk=2\r\n", &doc);
    std::string v;
    ASSERT_TRUE(IniGet(doc, "A", "K", &v));
    EXPECT_EQ(v, "v");
    IniSet(&doc, "a", "new", "x");
    IniSet(&doc, "b", "k", "3");
    IniSet(&doc, "c", "z", "1");
    EXPECT_EQ(IniSerialize(doc), "\xEF\xBB\xBF[a]\r\nk = v \r\nnew=x\r\n\r\n[b]\r\nk=3\r\n[c]\r\nz=1\r\n");
    EXPECT_FALSE(IniGet(doc, "b", "missing", &v));
    EXPECT_EQ(IniParseInt("42abc"), 42);
    EXPECT_EQ(IniParseInt("abc"), 0);
    EXPECT_EQ(IniParseInt("-5"), -5);
}
