#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "base/ini.h"
#include "app/settings.h"
#include "app/sound_pack_actions.h"
#include "engine_test_util.h"
#include "soundboard/sound_packs.h"
#include "soundboard_test_util.h"

namespace {

// A short valid sound: 0.1 s of sine, 16-bit mono at 48000 Hz.
void WriteShortWav(const std::string &path, double amp = 0.5) {
    WriteWav(path, Sine(4800, 48000, 440.0, {amp}), 1, 48000, false);
}

std::unique_ptr<SoundBoard> NewBoard() { return std::unique_ptr<SoundBoard>(new SoundBoard); }

std::vector<std::string> Folders(const SoundBoard &sb) {
    return std::vector<std::string>(sb.packFolders, sb.packFolders + sb.packCount);
}
std::vector<std::string> Labels(const SoundBoard &sb) {
    return std::vector<std::string>(sb.packLabels, sb.packLabels + sb.packCount);
}
std::vector<std::string> Names(const SoundBoard &sb) {
    return std::vector<std::string>(sb.padNames, sb.padNames + sb.padCount);
}

// Runs fn on a thread and waits for it at most `seconds`. A call still
// running then cannot be stopped: the test program exits with a failure
// rather than hang the whole run.
template <class F> void FinishesWithin(int seconds, const char *what, F fn) {
    std::packaged_task<void()> task(fn);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not return within %d s\n", what, seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    worker.join();
}

// A folder where a seek far past the end of a file succeeds, as it does on
// tmpfs (/dev/shm; the Windows build under Wine sees it as Z:\dev\shm).
// A disk file system refuses such a seek early and would hide a reader
// that seeks on and on. Empty (the temporary folder) when there is none.
std::string SeekFriendlyBase() {
#ifdef _WIN32
    const char *shm = "Z:\\dev\\shm";
#else
    const char *shm = "/dev/shm";
#endif
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::u8path(shm), ec) ? shm : "";
}

// 440 bytes: a 16-bit mono 48000 Hz WAV whose 'fact' chunk claims 1 byte,
// less than the 4-byte sample count such a chunk holds, followed by 193
// frames of data. Taking 4 off that size wraps it around to almost 2^64.
std::string WrappedFactWav() {
    std::string body = "WAVEfmt ";
    PutLe(&body, 16, 4);
    PutLe(&body, 1, 2);  // PCM
    PutLe(&body, 1, 2);
    PutLe(&body, 48000, 4);
    PutLe(&body, 96000, 4);
    PutLe(&body, 2, 2);
    PutLe(&body, 16, 2);
    body += "fact";
    PutLe(&body, 1, 4);
    body += std::string(2, '\0');  // the byte and its pad byte
    body += "data";
    PutLe(&body, 193 * 2, 4);
    for (int n = 0; n < 193; n++) PutLe(&body, (uint32_t)(int16_t)(8000.0 * std::sin(n * 0.2)), 2);
    std::string s = "RIFF";
    PutLe(&s, (uint32_t)body.size(), 4);
    return s + body;
}

}  // namespace

TEST(SoundPackNames, PackLabelsAndPadNames) {
    struct { const char *folder, *label; } packs[] = {
        {"02_Animaux", "Animaux"},
        {"2024", "2024"},             // only digits: the whole name
        {"01.Animaux", ".Animaux"},   // a dot is no separator for packs
        {"7 - _Cris", "Cris"},        // every blank, "-" and "_" after the number
        {"12 - ", "12 - "},           // nothing left after the separators
        {"Bruitages", "Bruitages"},
        {"A1 Sons", "A1 Sons"},       // the number must come first
        {"v1.2", "v1.2"},             // never cut at a dot
        {"", "Mes sons"},             // the root pack
    };
    for (const auto &c : packs) EXPECT_EQ(PackLabelFromFolder(c.folder), c.label) << c.folder;

    struct { const char *file, *name; } pads[] = {
        {"01 - Intro.mp3", "Intro"},
        {"Applause.wav", "Applause"},
        {"2024.mp3", "mp3"},                  // the dot after the number is a separator
        {"05_Coq.chant.flac", "Coq.chant"},   // cut at the last dot only
        {"3.14.wav", "14"},
        {"99 .wav", "wav"},
        {"Sans extension", "Sans extension"},
        {"12", "12"},
    };
    for (const auto &c : pads) EXPECT_EQ(PadNameFromFile(c.file), c.name) << c.file;

    // At most 63 characters are kept; for pad names the cut comes before the
    // extension is dropped, so a long name keeps a piece of it.
    std::string longName(62, 'a');
    EXPECT_EQ(PadNameFromFile(longName + ".wav"), longName);
    EXPECT_EQ(PadNameFromFile(std::string(70, 'b') + ".wav"), std::string(63, 'b'));
    EXPECT_EQ(PackLabelFromFolder("01_" + std::string(80, 'c')), std::string(63, 'c'));
    // Characters, not bytes: "é" is one; an emoji (two UTF-16 units) that
    // would not fit whole is left out rather than split.
    std::string e62;
    for (int i = 0; i < 62; i++) e62 += "\xC3\xA9";
    EXPECT_EQ(PackLabelFromFolder(e62 + "xyz"), e62 + "x");
    EXPECT_EQ(PackLabelFromFolder(e62 + "\xF0\x9F\x94\xAB"), e62);
    EXPECT_EQ(PackLabelFromFolder("03 - \xC3\x89" "chos"), "\xC3\x89" "chos");
}

TEST(SoundPackNames, SoundExtensionsAndOrder) {
    struct { const char *name; bool sound; } exts[] = {
        {"a.mp3", true}, {"b.WAV", true}, {"c.Flac", true}, {".wav", true}, {"d.wav.txt", false},
        {"e.mp4", false}, {"wav", false}, {"f.fla", false}, {"g.", false}, {"h.mp3 ", false},
    };
    for (const auto &c : exts) EXPECT_EQ(IsSoundFileName(c.name), c.sound) << c.name;

    // Without regard to case, as lower case: "_" sorts before letters.
    std::vector<std::string> v = {"b.wav", "A_b.wav", "aC.wav", "B.wav", "a.wav", "10.wav", "9.wav"};
    std::stable_sort(v.begin(), v.end(), [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; });
    EXPECT_EQ(v, (std::vector<std::string>{"10.wav", "9.wav", "a.wav", "A_b.wav", "aC.wav", "b.wav", "B.wav"}));
}

TEST(SoundPackScan, OrderLabelsAndRootPack) {
    SoundTmp t("scan");
    std::string sons = t.Path("Sons");
    MakeDir(sons);
    for (const char *d : {"b_pack", "02_Animaux", "Zoo", "A pack", "aC", "a_b", ".cache"}) MakeDir(sons + kPathSep + d);
    WriteBytes(sons + kPathSep + "readme.txt", "hello");

    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "");
    // No sound file in the root: no root pack.
    // Without regard to case, compared as lower case ("_" before letters).
    EXPECT_EQ(Folders(*sb), (std::vector<std::string>{"02_Animaux", "A pack", "a_b", "aC", "b_pack", "Zoo"}));
    EXPECT_EQ(Labels(*sb), (std::vector<std::string>{"Animaux", "A pack", "a_b", "aC", "b_pack", "Zoo"}));
    EXPECT_EQ(sb->currentPack, 0);

    // A hidden sound file does not count; a visible one adds "Mes sons" last.
    WriteShortWav(sons + kPathSep + ".hidden.wav");
    ScanSoundPacksIn(sb.get(), sons, "");
    EXPECT_EQ(sb->packCount, 6);
    WriteShortWav(sons + kPathSep + "Top.WAV");
    ScanSoundPacksIn(sb.get(), sons, "");
    ASSERT_EQ(sb->packCount, 7);
    EXPECT_EQ(sb->packFolders[6], "");
    EXPECT_EQ(sb->packLabels[6], "Mes sons");
    // The empty remembered name is the root pack's.
    EXPECT_EQ(sb->currentPack, 6);
    // Remembered names match without regard to case.
    ScanSoundPacksIn(sb.get(), sons, "B_PACK");
    EXPECT_EQ(sb->currentPack, 4);
    // A remembered pack that is gone selects the first.
    ScanSoundPacksIn(sb.get(), sons, "Disparu");
    EXPECT_EQ(sb->currentPack, 0);

    // A missing or empty sounds folder gives the root pack alone.
    for (const std::string &dir : {t.Path("nowhere"), t.Path("Vide")}) {
        if (dir == t.Path("Vide")) MakeDir(dir);
        ScanSoundPacksIn(sb.get(), dir, "b_pack");
        ASSERT_EQ(sb->packCount, 1) << dir;
        EXPECT_EQ(sb->packFolders[0], "");
        EXPECT_EQ(sb->packLabels[0], "Mes sons");
        EXPECT_EQ(sb->currentPack, 0);
        EXPECT_EQ(CurrentPackFolder(sb.get(), dir), dir);
    }
}

TEST(SoundPackScan, AtMostSevenSubfoldersPlusRoot) {
    SoundTmp t("seven");
    std::string sons = t.Path("Sons");
    MakeDir(sons);
    for (int i = 0; i < 10; i++) MakeDir(sons + kPathSep + "p" + std::to_string(i));
    WriteShortWav(sons + kPathSep + "x.wav");
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "");
    ASSERT_EQ(sb->packCount, kMaxPacks);
    // Which seven depends on the order the system lists them; they are sorted.
    for (int j = 0; j + 1 < 7; j++) EXPECT_LT(CompareNoCase(sb->packFolders[j], sb->packFolders[j + 1]), 0);
    EXPECT_EQ(sb->packFolders[7], "");
}

TEST(SoundPackScan, RememberedPackComesFromSettingsOnlyOnTheFirstScan) {
    SoundTmp t("remember");
    AppState app;
    app.soundsDir = t.Path("Sons");
    app.settingsPath = t.Path("settings.ini");
    app.logPath = t.Path("log.txt");
    MakeDir(app.soundsDir);
    for (const char *d : {"01_Fun", "02_Animaux", "03_Films"}) MakeDir(app.soundsDir + kPathSep + d);
    ASSERT_TRUE(IniWriteString(app.settingsPath, "opt", "pack", "02_animaux"));

    auto sb = NewBoard();
    ScanSoundPacks(sb.get(), &app);
    EXPECT_EQ(sb->currentPack, 1);
    // A later scan keeps the current pack by its folder name, whatever the
    // file says, even when a new folder shifts the indices.
    sb->currentPack = 2;
    ASSERT_TRUE(IniWriteString(app.settingsPath, "opt", "pack", "01_Fun"));
    MakeDir(app.soundsDir + kPathSep + "00_Neuf");
    ScanSoundPacks(sb.get(), &app);
    EXPECT_EQ(sb->packFolders[sb->currentPack], "03_Films");
    EXPECT_EQ(sb->currentPack, 3);
}

TEST(SoundPackLoad, ThirtyFilesGiveTheFirstTwentyFourNames) {
    SoundTmp t("thirty");
    std::string pack = t.Path("Sons", "Gros");
    MakeDir(t.Path("Sons"));
    MakeDir(pack);
    std::vector<std::string> files;
    for (int i = 0; i < 30; i++) {
        char name[32];
        // Mixed case, so a case-sensitive sort would give another order.
        std::snprintf(name, sizeof name, i % 2 ? "s%02d.wav" : "S%02d.WAV", 29 - i);
        files.push_back(name);
        WriteShortWav(pack + kPathSep + name, 0.2 + 0.01 * i);
    }
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), t.Path("Sons"), "");
    ASSERT_EQ(sb->packFolders[sb->currentPack], "Gros");
    std::string line = LoadSoundPackIn(sb.get(), t.Path("Sons"));
    ASSERT_EQ(sb->padCount, 24);
    EXPECT_TRUE(sb->filesLoaded);
    for (int i = 0; i < 24; i++) {
        char want[8];
        std::snprintf(want, sizeof want, "S%02d", i);
        EXPECT_EQ(CompareNoCase(sb->padNames[i], want), 0) << i << " " << sb->padNames[i];
        EXPECT_EQ(sb->padSounds[i].frames, 4800);
        EXPECT_EQ(sb->padSounds[i].samples, sb->padBlocks[i].data());
        // Levelled to -16 dBFS whatever the file's own level.
        EXPECT_NEAR(Rms(sb->padSounds[i].samples, 4800), 0.15848931924611134, 1e-4);
    }
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB Gros \xC2\xBB, 24 sons.");
}

TEST(SoundPackLoad, AtMostSixtyFourSoundNamesAreLookedAt) {
    SoundTmp t("sixtyfour");
    for (int i = 0; i < 70; i++) WriteBytes(t.Path("f" + std::to_string(i) + (i % 3 ? ".mp3" : ".flac")), "");
    MakeDir(t.Path("dossier.wav"));
    WriteBytes(t.Path("notes.txt"), "x");
    std::vector<std::string> names;
    ListPackSoundFiles(t.dir, &names);
    ASSERT_EQ(names.size(), 64u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; }));
    for (const std::string &n : names) EXPECT_TRUE(IsSoundFileName(n) && n[0] == 'f') << n;
}

// Files a pack may hold that are no usable sound. None may crash the load,
// hang it or make it allocate without bound; each is skipped, and the next
// file takes its slot.
TEST(SoundPackLoad, BrokenFilesAreSkipped) {
    SoundTmp t("broken");
    std::string sons = t.Path("Sons"), bad = t.Path("Sons", "Casse"), mixed = t.Path("Sons", "Melange");
    MakeDir(sons);
    MakeDir(bad);
    MakeDir(mixed);

    std::string valid;
    {
        WriteShortWav(t.Path("ref.wav"));
        ASSERT_TRUE(ReadWholeFile(t.Path("ref.wav"), &valid));
    }
    for (const std::string &dir : {bad, mixed}) {
        WriteBytes(dir + kPathSep + "a_empty.wav", "");
        WriteBytes(dir + kPathSep + "b_truncated.wav", valid.substr(0, 30));
        WriteBytes(dir + kPathSep + "c_noise.mp3", NoiseBytes(20000, 12345));
        WriteBytes(dir + kPathSep + "d_text.flac", "This is not a FLAC file, just some text.\n");
        WriteBytes(dir + kPathSep + "e_headeronly.wav", HandMadeWav(0xFFFFFFF0u, 0xFFFFFFC8u, 2, 48000, 0));
        WriteWav(dir + kPathSep + "f_short.wav", Sine(200, 48000, 440.0, {0.5}), 1, 48000, true);
        WriteBytes(dir + kPathSep + "g_text.wav", "RIFF....WAVEfmt nothing here");
        WriteBytes(dir + kPathSep + "h_noise.wav", NoiseBytes(5000, 999));
        MakeDir(dir + kPathSep + "i_folder.mp3");
#ifndef _WIN32
        // A named pipe nobody writes to: opening it for reading would block.
        ASSERT_EQ(mkfifo((dir + kPathSep + "j_pipe.wav").c_str(), 0600), 0);
#endif
    }
    // Usable despite lies in their headers: sizes far beyond the file, and
    // a sample rate of 1 Hz (resampling would make hours of sound from
    // 300 frames; the 30-second cap bounds it).
    WriteBytes(mixed + kPathSep + "x_hugesizes.wav", HandMadeWav(0xFFFFFFF0u, 0xFFFFFFC8u, 1, 48000, 1000));
    WriteBytes(mixed + kPathSep + "y_onehertz.wav", HandMadeWav(36 + 600, 600, 1, 1, 300));
    // A float WAV holding NaN and infinity.
    std::vector<float> nan = Sine(4800, 48000, 300.0, {0.5});
    nan[10] = std::nanf("");
    nan[20] = INFINITY;
    nan[30] = -INFINITY;
    WriteWav(mixed + kPathSep + "z_nan.wav", nan, 1, 48000, true);

    AppState app;
    app.soundsDir = sons;
    app.logPath = t.Path("log.txt");
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "Casse");
    ASSERT_EQ(sb->packFolders[sb->currentPack], "Casse");
    std::string line = LoadSoundPack(sb.get(), &app);
    // Nothing usable: the built-in sounds take over.
    EXPECT_EQ(sb->padCount, 9);
    EXPECT_FALSE(sb->filesLoaded);
    EXPECT_EQ(sb->padNames[0], "Corne de brume");
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB Casse \xC2\xBB, 9 sons (sons int\xC3\xA9gr\xC3\xA9s).");

    ScanSoundPacksIn(sb.get(), sons, "melange");
    line = LoadSoundPack(sb.get(), &app);
    EXPECT_TRUE(sb->filesLoaded);
    ASSERT_EQ(Names(*sb), (std::vector<std::string>{"x_hugesizes", "y_onehertz", "z_nan"}));
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB Melange \xC2\xBB, 3 sons.");
    // Only the frames that are really there.
    EXPECT_EQ(sb->padSounds[0].frames, 1000);
    // Bounded by the cap (plus at most one read's worth).
    EXPECT_GE(sb->padSounds[1].frames, kPadMaxFrames);
    EXPECT_LT(sb->padSounds[1].frames, kPadMaxFrames + 4800);
    // Non-finite samples become silence; the rest is levelled as usual.
    const PadSound &z = sb->padSounds[2];
    ASSERT_EQ(z.frames, 4800);
    for (int i = 0; i < z.frames; i++) ASSERT_TRUE(std::isfinite(z.samples[i])) << i;
    EXPECT_EQ(z.samples[10], 0.0f);
    EXPECT_EQ(z.samples[20], 0.0f);
    EXPECT_NEAR(Rms(z.samples, z.frames), 0.15848931924611134, 1e-4);
    for (int i = 3; i < kMaxPads; i++) {
        EXPECT_EQ(sb->padSounds[i].samples, nullptr);
        EXPECT_EQ(sb->padSounds[i].frames, 0);
    }

    // Both summaries went to the log, in order.
    std::string log = ReadText(app.logPath);
    size_t first = log.find("Casse"), second = log.find("Melange");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

// A reader that took the wrapped size at its word would skip the chunk by
// seeking forward 2 GiB at a time, 2^32 times on tmpfs. The load must come
// back at once and give the next file the slot.
TEST(SoundPackLoad, ChunkSizeThatWrapsAroundIsSkippedAtOnce) {
    SoundTmp t("wrapped", SeekFriendlyBase());
    const std::string bad = t.Path("a_fact.wav");
    const std::string bytes = WrappedFactWav();
    ASSERT_EQ(bytes.size(), 440u);
    WriteBytes(bad, bytes);
    WriteShortWav(t.Path("b_ok.wav"));

    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), t.dir, "");
    std::string line;
    FinishesWithin(20, "a pack load", [&] { line = LoadSoundPackIn(sb.get(), t.dir); });
    EXPECT_EQ(Names(*sb), (std::vector<std::string>{"b_ok"}));
    EXPECT_TRUE(sb->filesLoaded);

    // The whole-file decode that renders use, with no cap, as well.
    std::vector<float> pcm;
    FinishesWithin(20, "a whole-file decode", [&] { DecodeSoundFile(bad, 0, &pcm); });
    EXPECT_LE(pcm.size(), 193u);
}

// The audio thread reads the pads' blocks while the engine runs, so a load
// then (which frees them) is refused and changes nothing; it goes through
// again once the engine has stopped, however it stopped.
TEST(SoundPackLoad, RefusedWhileTheEnginePlaysFromTheBoard) {
    SoundTmp t("busy");
    const std::string sons = t.Path("Sons");
    MakeDir(sons);
    MakeDir(sons + kPathSep + "1_Un");
    MakeDir(sons + kPathSep + "2_Deux");
    WriteShortWav(sons + kPathSep + "1_Un" + kPathSep + "un.wav");
    WriteShortWav(sons + kPathSep + "2_Deux" + kPathSep + "deux.wav");

    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input"};
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    app.soundsDir = sons;
    app.settingsPath = t.Path("settings.ini");
    app.logPath = t.Path("log.txt");
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    e->choice.selected[(int)DeviceListId::Input] = 0;
    e->choice.selected[(int)DeviceListId::Output] = 0;

    auto sb = NewBoard();
    ScanSoundPacks(sb.get(), &app);
    ASSERT_FALSE(LoadSoundPack(sb.get(), &app).empty());
    ASSERT_EQ(Names(*sb), (std::vector<std::string>{"un"}));
    const float *block = sb->padSounds[0].samples;
    e->sounds = sb.get();

    auto expectRefused = [&](const char *when) {
        SCOPED_TRACE(when);
        const size_t shown = ui.statuses.size();
        sb->currentPack = 1;
        EXPECT_EQ(LoadSoundPackIn(sb.get(), sons), "");
        EXPECT_EQ(LoadSoundPack(sb.get(), &app), "");
        ASSERT_EQ(ui.statuses.size(), shown + 1);
        EXPECT_EQ(ui.statuses.back(), "Sons non recharg\xC3\xA9s : arr\xC3\xAAte d'abord le traitement.");
        EXPECT_EQ(sb->padCount, 1);
        EXPECT_EQ(sb->padSounds[0].samples, block);
        EXPECT_EQ(sb->padBlocks[0].data(), block);
        EXPECT_EQ(sb->padNames[0], "un");
        sb->currentPack = 0;
    };
    auto expectLoads = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_NE(LoadSoundPackIn(sb.get(), sons), "");
        EXPECT_EQ(Names(*sb), (std::vector<std::string>{"un"}));
        block = sb->padSounds[0].samples;
    };

    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    expectRefused("running");
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));  // a restart: still playing from it
    expectRefused("restarted");
    StopEngineAndShow(&ui.shell);
    expectLoads("stopped");

    // A start that fails leaves the board free.
    fake.startResult = MA_ERROR;
    EXPECT_FALSE(StartEngineAndShow(&ui.shell));
    expectLoads("failed start");
    fake.startResult = MA_SUCCESS;

    // A device lost while running stops the engine at the next tick.
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    expectRefused("running again");
    fake.unplugged = 1;
    for (int i = 0; i < 500 && e->engineRunning; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EngineTickAndShow(&ui.shell);
    }
    ASSERT_FALSE(e->engineRunning);
    expectLoads("device lost");
    fake.unplugged = 0;

    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ShutdownEngine(e);
    expectLoads("shut down");

    // Only the loads that went through were logged as such.
    std::string log = ReadText(app.logPath);
    size_t count = 0;
    for (size_t at = log.find("Table de sons"); at != std::string::npos; at = log.find("Table de sons", at + 1)) count++;
    EXPECT_EQ(count, 1u);
    EXPECT_NE(log.find("arr\xC3\xAAte d'abord le traitement."), std::string::npos);

    delete e;
    CurrentFake() = nullptr;
}

TEST(SoundPackLoad, FortyFiveSecondsAreCutToThirty) {
    SoundTmp t("long");
    WriteWav(t.Path("long.wav"), Sine(45 * 48000, 48000, 220.0, {0.3}), 1, 48000, false);
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), t.dir, "");
    LoadSoundPackIn(sb.get(), t.dir);
    ASSERT_EQ(sb->padCount, 1);
    EXPECT_EQ(sb->padSounds[0].frames, 1440000);
    EXPECT_EQ(sb->padNames[0], "long");
}

// Every pad of a pack made of one-second 440 Hz tones: mono 48000 Hz, one
// second long (MP3 adds its encoder delay and padding) and levelled to the
// same loudness whatever the file's format, rate and channels.
static void ExpectEquallyLoudTones(const std::string &packDir, int expected) {
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), packDir, "");
    LoadSoundPackIn(sb.get(), packDir);
    ASSERT_EQ(sb->padCount, expected);
    for (int i = 0; i < sb->padCount; i++) {
        const PadSound &s = sb->padSounds[i];
        SCOPED_TRACE(sb->padNames[i]);
        bool mp3 = sb->padNames[i].find("mp3") != std::string::npos;
        EXPECT_NEAR(s.frames, 48000, mp3 ? 3000 : 10);
        EXPECT_NEAR(Rms(s.samples, s.frames), 0.15848931924611134, 0.01 * 0.15848931924611134);
        EXPECT_NEAR(Peak(s.samples, s.frames), 0.15848931924611134 * std::sqrt(2.0), 0.01);
    }
}

TEST(SoundPackLoad, WavFormatsEndUpEquallyLoud) {
    SoundTmp t("formats");
    std::string p = t.Path("Pack");
    MakeDir(p);
    WriteWav(p + kPathSep + "a_mono44.wav", Sine(44100, 44100, 440.0, {0.5}), 1, 44100, false);
    // Left and right differ; the decoder averages them.
    WriteWav(p + kPathSep + "b_stereo48.wav", Sine(48000, 48000, 440.0, {0.9, 0.1}), 2, 48000, true);
    WriteWav(p + kPathSep + "c_quiet22.wav", Sine(22050, 22050, 440.0, {0.01}), 1, 22050, false);
    ExpectEquallyLoudTones(p, 3);

    // A quiet sound with one click would need its click pushed far above
    // full scale: its peak is held to 0.9 instead.
    std::vector<float> click = Sine(48000, 48000, 440.0, {0.01});
    click[100] = 0.95f;
    WriteWav(t.Path("click.wav"), click, 1, 48000, true);
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), t.dir, "");
    LoadSoundPackIn(sb.get(), t.dir);
    ASSERT_EQ(sb->padCount, 1);
    EXPECT_NEAR(Peak(sb->padSounds[0].samples, 48000), 0.9, 1e-6);
    EXPECT_LT(Rms(sb->padSounds[0].samples, 48000), 0.05);
}

TEST(SoundPackLoad, Mp3AndFlacEndUpEquallyLoud) {
    if (!HaveTool("lame") || !HaveTool("flac")) GTEST_SKIP() << "lame or flac is not installed";
    SoundTmp t("encoded");
    std::string p = t.Path("Pack");
    MakeDir(p);
    WriteWav(t.Path("st.wav"), Sine(48000, 48000, 440.0, {0.5, 0.5}), 2, 48000, false);
    std::string cmd = "lame --quiet -b 192 '" + t.Path("st.wav") + "' '" + p + kPathSep + "stereo48 mp3.mp3'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    WriteWav(t.Path("mono.wav"), Sine(44100, 44100, 440.0, {0.5}), 1, 44100, false);
    cmd = "flac --silent -o '" + p + kPathSep + "mono44.flac' '" + t.Path("mono.wav") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    WriteWav(p + kPathSep + "ref.wav", Sine(44100, 44100, 440.0, {0.5}), 1, 44100, false);
    ExpectEquallyLoudTones(p, 3);
}

TEST(SoundPackLoad, SwitchingPacksFreesAndReusesBlocks) {
    SoundTmp t("switch");
    std::string sons = t.Path("Sons");
    MakeDir(sons);
    MakeDir(sons + kPathSep + "1_Plein");
    MakeDir(sons + kPathSep + "2_Vide");
    WriteShortWav(sons + kPathSep + "1_Plein" + kPathSep + "un.wav");
    WriteShortWav(sons + kPathSep + "1_Plein" + kPathSep + "deux.wav");

    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "2_Vide");
    LoadSoundPackIn(sb.get(), sons);
    ASSERT_EQ(sb->padCount, 9);
    const float *builtin0 = sb->padSounds[0].samples;
    EXPECT_EQ(builtin0, sb->builtin.sounds[0].samples);

    sb->currentPack = 0;
    LoadSoundPackIn(sb.get(), sons);
    ASSERT_EQ(sb->padCount, 2);
    EXPECT_EQ(Names(*sb), (std::vector<std::string>{"deux", "un"}));
    for (int i = 2; i < kMaxPads; i++) EXPECT_EQ(sb->padSounds[i].samples, nullptr);
    // The built-in blocks stay alive for the next fallback and are not remade.
    EXPECT_EQ(sb->builtin.sounds[0].samples, builtin0);

    sb->currentPack = 1;
    LoadSoundPackIn(sb.get(), sons);
    EXPECT_EQ(sb->padSounds[0].samples, builtin0);
    for (int i = 0; i < kMaxPads; i++) EXPECT_TRUE(sb->padBlocks[i].empty()) << i;
}

TEST(SoundPackLoad, NonAsciiNamesAndButtonTexts) {
    SoundTmp t("utf8");
    std::string sons = t.Path("Sons");
    std::string pack = sons + kPathSep + "03 - \xC3\x89" "chos";  // "Échos"
    MakeDir(sons);
    MakeDir(pack);
    WriteShortWav(pack + kPathSep + "01_\xC3\x89t\xC3\xA9 \xE2\x98\x80.wav");  // "Été ☀"
    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "");
    std::string line = LoadSoundPackIn(sb.get(), sons);
    ASSERT_EQ(sb->padCount, 1);
    EXPECT_EQ(sb->padNames[0], "\xC3\x89t\xC3\xA9 \xE2\x98\x80");
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB \xC3\x89" "chos \xC2\xBB, 1 sons.");

    // F1 to F12 under the first twelve pads' names only.
    for (int i = 0; i < kMaxPads; i++) sb->padNames[i] = "P" + std::to_string(i);
    EXPECT_EQ(PadButtonText(sb.get(), 0), "P0\nF1");
    EXPECT_EQ(PadButtonText(sb.get(), 11), "P11\nF12");
    EXPECT_EQ(PadButtonText(sb.get(), 12), "P12");
    EXPECT_EQ(PadButtonText(sb.get(), 23), "P23");
}

TEST(SoundPackLoad, LogLineIsTimeStamped) {
    SoundTmp t("log");
    AppState app;
    app.soundsDir = t.Path("absent");
    app.logPath = t.Path("log.txt");
    app.settingsPath = t.Path("settings.ini");
    auto sb = NewBoard();
    ScanSoundPacks(sb.get(), &app);
    LoadSoundPack(sb.get(), &app);
    std::string log = ReadText(app.logPath);
    // BOM, "HH:MM:SS", two blanks, the text, CR LF.
    const std::string text = "Table de sons : pack \xC2\xAB Mes sons \xC2\xBB, 9 sons (sons int\xC3\xA9gr\xC3\xA9s).\r\n";
    ASSERT_EQ(log.size(), 3 + 10 + text.size());
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(log[5], ':');
    EXPECT_EQ(log[8], ':');
    EXPECT_EQ(log.substr(11, 2), "  ");
    EXPECT_EQ(log.substr(13), text);
}

// Files too large to be pads are skipped before the decoder sees them, so
// that a pack of sparse gigabytes costs no more than a look at each size;
// the summary line counts them. A real sound padded to the limit itself is
// still a pad.
TEST(SoundPackLoad, OversizedFilesAreSkippedUnopenedAndCounted) {
    SoundTmp t("oversized");
    const std::string sons = t.Path("Sons"), many = t.Path("Sons", "1_Gros"), one = t.Path("Sons", "2_Seul");
    MakeDir(sons);
    MakeDir(many);
    MakeDir(one);
    for (const char *name : {"a_big.wav", "b_big.mp3", "c_big.flac"})
        ASSERT_TRUE(MakeSparseFile(many + kPathSep + name, 2LL << 30));
    // A valid WAV with zeros after its data, up to the limit and one byte beyond.
    const std::string limitWav = many + kPathSep + "d_limit.wav", overWav = many + kPathSep + "e_over.wav";
    WriteShortWav(limitWav);
    WriteShortWav(overWav);
    for (const auto &f : {std::make_pair(limitWav, kMaxSoundFileBytes), std::make_pair(overWav, kMaxSoundFileBytes + 1)}) {
        FILE *h = std::fopen(f.first.c_str(), "r+b");
        ASSERT_NE(h, nullptr);
#ifdef _WIN32
        ASSERT_EQ(_fseeki64(h, f.second - 1, SEEK_SET), 0);
#else
        ASSERT_EQ(fseeko(h, (off_t)(f.second - 1), SEEK_SET), 0);
#endif
        ASSERT_EQ(std::fputc(0, h), 0);
        ASSERT_EQ(std::fclose(h), 0);
        ASSERT_EQ(RegularFileSize(f.first), f.second);
    }
    WriteShortWav(many + kPathSep + "f_ok.wav");
    ASSERT_TRUE(MakeSparseFile(one + kPathSep + "seul.mp3", 2LL << 30));

    auto sb = NewBoard();
    ScanSoundPacksIn(sb.get(), sons, "1_Gros");
    std::string line;
    FinishesWithin(60, "a pack of sparse gigabytes", [&] { line = LoadSoundPackIn(sb.get(), sons); });
    EXPECT_EQ(Names(*sb), (std::vector<std::string>{"d_limit", "f_ok"}));
    EXPECT_EQ(sb->oversizeSkipped, 4);
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB Gros \xC2\xBB, 2 sons, 4 fichiers de plus de 64 Mo ignor\xC3\xA9s.");

    ScanSoundPacksIn(sb.get(), sons, "2_Seul");
    FinishesWithin(60, "a pack of one sparse gigabyte file", [&] { line = LoadSoundPackIn(sb.get(), sons); });
    EXPECT_EQ(sb->padCount, kBuiltinCount);
    EXPECT_EQ(line, "Table de sons : pack \xC2\xAB Seul \xC2\xBB, 9 sons (sons int\xC3\xA9gr\xC3\xA9s), "
                    "1 fichier de plus de 64 Mo ignor\xC3\xA9.");
}
