// orvalen sounds: the pads the program would load, written as WAV files.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>

#include "soundboard/sound_packs.h"
#include "soundboard_test_util.h"

namespace {

// Runs the command-line program; returns its exit status and its stdout.
int RunSounds(const std::string &args, std::string *out) {
    // Each argument is single-quoted by the caller; stderr is thrown away, so only what the
    // program writes to stdout is compared.
    std::string cmd = std::string("'") + ORVALEN_CLI_PATH + "' sounds " + args + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    // pclose gives the wait status. A child killed by a signal, or a failed popen, yields -1,
    // which can never match the statuses 0 and 2 the tests expect.
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The WAV file holds exactly these samples, as 32-bit float mono 48000 Hz.
void ExpectWavHolds(const std::string &path, const PadSound &s) {
    ma_decoder dec;
    ASSERT_EQ(ma_decoder_init_file(path.c_str(), nullptr, &dec), MA_SUCCESS) << path;
    ma_format fmt;
    ma_uint32 channels, rate;
    ma_decoder_get_data_format(&dec, &fmt, &channels, &rate, nullptr, 0);
    EXPECT_EQ(fmt, ma_format_f32);
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(rate, 48000u);
    // The buffer is 16 frames longer than the sound, so a file holding extra frames shows up in
    // the read count instead of being cut off silently.
    std::vector<float> got((size_t)s.frames + 16);
    ma_uint64 read = 0;
    ma_decoder_read_pcm_frames(&dec, got.data(), got.size(), &read);
    ma_decoder_uninit(&dec);
    ASSERT_EQ(read, (ma_uint64)s.frames) << path;
    EXPECT_EQ(std::memcmp(got.data(), s.samples, (size_t)s.frames * sizeof(float)), 0) << path;
}

}  // namespace

// The pack name "02_CRIS" matches "02_Cris" without regard to case. Its pads sort as "1 - Chat"
// before "2 - Loup", and racine.wav adds the root pack "Mes sons" last. Each pack line gives the
// index, folder, label and a 1 for the selected pack.
TEST(SoundsCli, WritesThePadsOfTheRememberedPack) {
    SoundTmp t("cli");
    std::string sons = t.Path("Sons"), out = t.Path("out");
    MakeDir(sons);
    MakeDir(sons + "/01_Fun");
    MakeDir(sons + "/02_Cris");
    WriteWav(sons + "/01_Fun/x.wav", Sine(4800, 48000, 440.0, {0.5}), 1, 48000, false);
    WriteWav(sons + "/02_Cris/2 - Loup.wav", Sine(30000, 44100, 300.0, {0.7, 0.2}), 2, 44100, false);
    WriteWav(sons + "/02_Cris/1 - Chat.wav", Sine(9000, 48000, 600.0, {0.1}), 1, 48000, true);
    // An empty file is no usable sound, so Chat still takes pad 0.
    WriteBytes(sons + "/02_Cris/0 - vide.wav", "");
    WriteWav(sons + "/racine.wav", Sine(4800, 48000, 440.0, {0.5}), 1, 48000, false);

    std::string text;
    ASSERT_EQ(RunSounds("'" + out + "' --sounds-dir '" + sons + "' --pack 02_CRIS", &text), 0);

    // What the program itself loads.
    std::unique_ptr<SoundBoard> sb(new SoundBoard);
    // The same scan and load run in-process give the frame counts and samples to compare, so none
    // are written into the test by hand.
    ScanSoundPacksIn(sb.get(), sons, "02_CRIS");
    LoadSoundPackIn(sb.get(), sons);
    ASSERT_EQ(sb->padCount, 2);
    std::string want = "pack\t0\t01_Fun\tFun\t0\n"
                       "pack\t1\t02_Cris\tCris\t1\n"
                       "pack\t2\t\tMes sons\t0\n"
                       "pad\t0\t" + std::to_string(sb->padSounds[0].frames) + "\tChat\n"
                       "pad\t1\t" + std::to_string(sb->padSounds[1].frames) + "\tLoup\n"
                       "log\tTable de sons : pack \xC2\xAB Cris \xC2\xBB, 2 sons.\n";
    EXPECT_EQ(text, want);
    ExpectWavHolds(out + "/pad00.wav", sb->padSounds[0]);
    ExpectWavHolds(out + "/pad01.wav", sb->padSounds[1]);
    // Two pads give exactly pad00.wav and pad01.wav.
    EXPECT_FALSE(FileExists(out + "/pad02.wav"));
}

TEST(SoundsCli, WithoutASoundsFolderTheBuiltinSoundsAreWritten) {
    SoundTmp t("clibuiltin");
    std::string out = t.Path("out");
    std::string text;
    // With no --sounds-dir and an unknown pack, the nine built-in sounds are expected, written as
    // pad00 to pad08.
    ASSERT_EQ(RunSounds("'" + out + "' --pack Rien", &text), 0);
    std::unique_ptr<BuiltinSounds> b(new BuiltinSounds);
    MakeBuiltinSounds(b.get());
    for (int i = 0; i < kBuiltinCount; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "/pad%02d.wav", i);
        ExpectWavHolds(out + name, b->sounds[i]);
    }
    EXPECT_FALSE(FileExists(out + "/pad09.wav"));
    // Only the root pack is listed, and it is selected.
    EXPECT_EQ(text.substr(0, text.find('\n')), "pack\t0\t\tMes sons\t1");
    // 40800 is the length the built-in test gives the last built-in sound.
    EXPECT_NE(text.find("pad\t8\t40800\tLaser pew pew\n"), std::string::npos);
    EXPECT_NE(text.find("log\tTable de sons : pack \xC2\xAB Mes sons \xC2\xBB, 9 sons (sons int\xC3\xA9gr\xC3\xA9s).\n"),
              std::string::npos);
    // A sounds folder that does not exist is no error either.
    ASSERT_EQ(RunSounds("'" + out + "' --sounds-dir '" + t.Path("absent") + "'", &text), 0);
    EXPECT_NE(text.find("9 sons (sons"), std::string::npos);
}

TEST(SoundsCli, BadUseExitsWithTwo) {
    SoundTmp t("clierr");
    WriteBytes(t.Path("file"), "x");
    std::string text;
    // Each case must exit with status 2 and print nothing to stdout. The last one puts the output
    // folder under a regular file, where no folder can be made.
    const std::string cases[] = {
        "",                                          // no output folder
        "'" + t.Path("a") + "' --bogus",             // unknown option
        "'" + t.Path("a") + "' --pack",              // option without its value
        "'" + t.Path("a") + "' '" + t.Path("b") + "'",  // two output folders
        "'" + t.Path("file", "sub") + "'",           // cannot be created
    };
    for (const std::string &args : cases) {
        EXPECT_EQ(RunSounds(args, &text), 2) << args;
        EXPECT_EQ(text, "") << args;
    }
}
#endif
