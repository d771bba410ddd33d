// Offline rendering: RenderVoice and the `orvalen render` command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "engine/render.h"
#include "dsp_test_util.h"
#include "miniaudio.h"
#include "soundboard/decode.h"
#include "soundboard/encode.h"
#include "soundboard_test_util.h"
#include "test_util.h"

// A voice-like stretch: syllables of a buzzy tone with hiss, and a pause.
static std::vector<float> TestSpeech(size_t frames) {
    std::vector<float> n = Noise(0.05, frames, 77), out(frames);
    double phase = 0;
    for (size_t i = 0; i < frames; i++) {
        double t = (double)i / kTestRate;
        // The pitch glides between 120 and 160 Hz at half a hertz; the phase is kept in cycles and
        // grows by frequency / rate on each sample, so the glide has no jumps.
        phase += (140 + 20 * std::sin(2 * kPi * 0.5 * t)) / kTestRate;
        // Sound for the first 0.35 s of every 0.5 s and nothing for the other 0.15 s, which gives
        // syllables with pauses between them.
        double env = std::fmod(t, 0.5) < 0.35 ? 1.0 : 0.0;
        // The second sine runs at three times the fundamental with a third of its amplitude; env
        // multiplies the noise too, so the pauses are exact zeros.
        out[i] = (float)(env * (0.3 * std::sin(2 * kPi * phase) + 0.1 * std::sin(6 * kPi * phase) + n[i]));
    }
    return out;
}

static std::vector<float> Render(const std::vector<float> &in, const VoiceParams &p, int block) {
    // Prefilled with -9 so that any sample RenderVoice leaves unwritten stands out in the exact
    // comparisons.
    std::vector<float> out(in.size(), -9.0f);
    EXPECT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), p, block, out.data(), nullptr));
    return out;
}

TEST(DspRender, SameSamplesWhateverTheBlockSize) {
    std::vector<float> in = TestSpeech(48000);
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = p.am_on = 1;
    p.tube_amt = 40;
    p.bb_amt = 4;
    p.eq2_g = 3;
    // Block 480 is the reference. Sizes 1, 7 and 257 do not divide 48000, so the last block is
    // short; 4096 is the largest size accepted, since 4097 is rejected below.
    std::vector<float> want = Render(in, p, 480);
    for (int block : {1, 7, 256, 257, 4096}) EXPECT_EQ(Render(in, p, block), want) << block;
    // Guards against a render that is silent or nearly so, which would make the equalities above
    // pass trivially.
    EXPECT_GT(PeakOf(want), 0.1);
}

TEST(DspRender, BypassGivesTheInputBackAndPeaksAreReported) {
    std::vector<float> in = TestSpeech(24000);
    in[100] = 1.5f;  // above full scale: passed on unchanged
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 1;
    std::vector<float> out(in.size());
    RenderPeaks peaks;
    ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), p, 480, out.data(), &peaks));
    EXPECT_EQ(out, in);
    // Peaks are absolute maxima. TestSpeech stays under about 0.45, so the 1.5 planted at sample
    // 100 is the peak on both sides.
    EXPECT_EQ(peaks.in_peak, 1.5f);
    EXPECT_EQ(peaks.out_peak, 1.5f);

    // Through the chain the limiter holds the ceiling.
    p.bypass = 0;
    ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), p, 480, out.data(), &peaks));
    // 10^(-1/20) is about 0.891, a -1 dBFS ceiling for the default settings.
    EXPECT_LE(peaks.out_peak, (float)std::pow(10.0, -1 / 20.0));
    // The reported output peak is exactly the largest magnitude among the written samples.
    EXPECT_EQ(peaks.out_peak, (float)PeakOf(out));
}

// The command streams a file through one render piece by piece (in place);
// the pieces must not show in the samples or the peaks.
TEST(DspRender, PiecesGiveTheSamplesOfOneCall) {
    // The extra 31 frames make the length 48031, which is not a multiple of 480, so the last piece
    // is short.
    std::vector<float> in = TestSpeech(48000 + 31);
    VoiceParams p = DefaultVoiceParams();
    p.fx_type = 20;  // a voice with a span path of its own
    p.rev_amt = 30;
    RenderPeaks want;
    std::vector<float> whole(in.size());
    ASSERT_TRUE(RenderVoice(in.data(), (int64_t)in.size(), p, 480, whole.data(), &want));

    std::vector<float> buf = in;
    VoiceRender r;
    ASSERT_TRUE(BeginVoiceRender(&r, p, 480));
    // The piece sizes are 8160, 480, 1440 and 19200, taken in turn. After five pieces 37440 frames
    // are done; the seventh piece ends at 39360, and the eighth is cut to the remaining 8671.
    const int64_t pieces[] = {480 * 17, 480, 480 * 3, 480 * 40};
    int64_t done = 0;
    for (int k = 0; done < (int64_t)buf.size(); k++) {
        int64_t n = std::min<int64_t>(pieces[k % 4], (int64_t)buf.size() - done);
        // Input and output point at the same memory, the in-place use the command relies on.
        RenderFrames(&r, buf.data() + done, n, buf.data() + done);
        done += n;
    }
    RenderPeaks got;
    EndVoiceRender(&r, &got);
    // EndVoiceRender releases the render context and clears the pointer.
    EXPECT_EQ(r.ctx, nullptr);
    EXPECT_EQ(buf, whole);
    EXPECT_EQ(got.in_peak, want.in_peak);
    EXPECT_EQ(got.out_peak, want.out_peak);
}

#ifndef _WIN32
// A write that fails anywhere (here every one: /dev/full) is reported, also
// when only the final flush and header update hit it.
TEST(DspRender, FailedWavWritesAreReported) {
    // Writes to /dev/full fail with no space left, so every write path can be made to fail without
    // filling a disk.
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::vector<float> frames(100, 0.25f);
    EXPECT_FALSE(WriteFloatWav("/dev/full", frames.data(), (int64_t)frames.size(), 1, 48000));
    WavWriter w;
    ASSERT_TRUE(OpenFloatWavWriter("/dev/full", 1, 48000, &w));
    WriteWavFrames(&w, frames.data(), (int64_t)frames.size());  // may still sit in the buffer
    // The failure has to surface at close, from the flush or the header update.
    EXPECT_FALSE(CloseWavWriter(&w));
    EXPECT_EQ(w.impl, nullptr);
    // Closing an already closed writer fails again instead of touching the released handle.
    EXPECT_FALSE(CloseWavWriter(&w));
}
#endif

TEST(DspRender, RejectsBadBlockSizes) {
    // The output is preset so the test can show that rejected calls write nothing.
    std::vector<float> in(100, 0.1f), out(100, -9.0f);
    for (int block : {0, -1, 4097})
        EXPECT_FALSE(RenderVoice(in.data(), 100, DefaultVoiceParams(), block, out.data(), nullptr)) << block;
    EXPECT_EQ(out[0], -9.0f);
    // Zero frames with a valid block size is a successful, empty render.
    EXPECT_TRUE(RenderVoice(in.data(), 0, DefaultVoiceParams(), 480, out.data(), nullptr));
}

#ifndef _WIN32
#include <sys/wait.h>


// status holds the exit code, or -1 when the process did not exit normally, for example when
// killed by a signal.
struct CliResult {
    int status;
    std::string out, err;
};

static CliResult RunRender(const std::string &dir, const std::string &args) {
    std::string o = dir + "/stdout.txt", e = dir + "/stderr.txt";
    // Paths are single-quoted so names with spaces reach the command whole. Both streams go to
    // files in dir, which is why FilesIn leaves them out.
    int st = std::system((std::string("'") + ORVALEN_CLI_PATH + "' render " + args + " >'" + o + "' 2>'" + e + "'").c_str());
    return CliResult{WIFEXITED(st) ? WEXITSTATUS(st) : -1, ReadText(o), ReadText(e)};
}

static std::string Q(const std::string &path) { return "'" + path + "'"; }

static std::vector<float> Decoded(const std::string &path) {
    std::vector<float> v;
    EXPECT_EQ(DecodeSoundFile(path, 0, &v), DecodeResult::Ok) << path;
    return v;
}

// Files in a folder besides the command's own stdout/stderr captures.
static std::vector<std::string> FilesIn(const std::string &dir) {
    std::vector<DirEntry> entries;
    ListFolder(dir, &entries);
    std::vector<std::string> names;
    for (const DirEntry &e : entries)
        if (e.name != "stdout.txt" && e.name != "stderr.txt") names.push_back(e.name);
    // Sorted so the folder listing can be compared regardless of the order ListFolder returns.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DspRenderCli, RendersAWavExactlyAsTheChain) {
    std::string dir = MakeTempFolder("render");
    std::vector<float> in = TestSpeech(48000 + 123);
    WriteWav(dir + "/in.wav", in, 1, 48000, true);
    CliResult r = RunRender(dir, Q(dir + "/in.wav") + " " + Q(dir + "/out.wav"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("48123 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dBFS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("real time"), std::string::npos) << r.out;
    // An exact match with Render at 480 means the command's default block size gives these very
    // samples.
    EXPECT_EQ(Decoded(dir + "/out.wav"), Render(in, DefaultVoiceParams(), 480));

    // Options in order: settings file (its bypass key too), then each --set.
    WriteText(dir + "/s.ini", "[dsp]\r\nout_db=-3\r\nbypass=1\r\n");
    // A bypass key in the settings file alone has to make the output equal the input.
    r = RunRender(dir, Q(dir + "/in.wav") + " " + Q(dir + "/byp.wav") + " --settings " + Q(dir + "/s.ini"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Decoded(dir + "/byp.wav"), in);

    WriteText(dir + "/s.ini", "[dsp]\r\nout_db=-3\r\n");
    // The later --set out_db overrides the file's -3; the result has to match a render with out_db
    // -12 and ratio 2 at block 100.
    r = RunRender(dir, Q(dir + "/in.wav") + " " + Q(dir + "/set.wav") + " --block 100 --settings " + Q(dir + "/s.ini") +
                           " --set out_db=-100 --set ratio=2");
    ASSERT_EQ(r.status, 0) << r.err;
    VoiceParams p = DefaultVoiceParams();
    p.out_db = -12;  // clamped like a settings value
    p.ratio = 2;
    EXPECT_EQ(Decoded(dir + "/set.wav"), Render(in, p, 100));

    r = RunRender(dir, "--bypass " + Q(dir + "/in.wav") + " " + Q(dir + "/out.wav"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Decoded(dir + "/out.wav"), in);  // an existing OUT is replaced
    // Only the expected files remain, so the command leaves no temporary files behind.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"byp.wav", "in.wav", "out.wav", "s.ini", "set.wav"}));
}

TEST(DspRenderCli, OtherRatesAndChannelsAreDecodedLikeThePads) {
    std::string dir = MakeTempFolder("render44");
    std::vector<float> mono = TestSpeech(44100), stereo;
    for (float s : mono) {
        stereo.push_back(s);
        // The right channel differs from the left, so the file is a real stereo signal and not one
        // channel copied twice.
        stereo.push_back(-0.5f * s);
    }
    WriteWav(dir + "/in.wav", stereo, 2, 44100, false);
    CliResult r = RunRender(dir, Q(dir + "/in.wav") + " " + Q(dir + "/out.wav") + " --bypass");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<float> want = Decoded(dir + "/in.wav");
    // 44100 stereo frames decode to one channel at about 48000 samples, the same result the pads
    // get.
    EXPECT_NEAR((double)want.size(), 48000, 2);
    std::vector<float> got = Decoded(dir + "/out.wav");
    ASSERT_EQ(got.size(), want.size());
    // Bypass hands the samples back as decoded; only subnormal ones (the
    // resampler's fade-in) are flushed to zero by the chain's float mode.
    for (size_t i = 0; i < got.size(); i++) {
        if (std::fpclassify(want[i]) == FP_SUBNORMAL) ASSERT_EQ(got[i], 0.0f) << i;
        else ASSERT_EQ(got[i], want[i]) << i;
    }
}

TEST(DspRenderCli, BadInputIsStatusTwoAndNoFile) {
    std::string dir = MakeTempFolder("renderbad");
    WriteWav(dir + "/in.wav", TestSpeech(4800), 1, 48000, true);
    WriteText(dir + "/text.wav", "this is not a sound file at all\n");
    // Each case reuses the same input and output paths; none of the cases may create out.wav.
    const std::string in = Q(dir + "/in.wav"), out = Q(dir + "/out.wav");
    struct Case {
        std::string args, message;
    } cases[] = {
        {Q(dir + "/missing.wav") + " " + out, "cannot open or decode"},
        {Q(dir + "/text.wav") + " " + out, "cannot open or decode"},
        {in + " " + out + " --set nonsense=1", "unknown parameter 'nonsense'"},
        {in + " " + out + " --set ratio", "KEY=VALUE"},
        {in + " " + out + " --block 0", "--block"},
        {in + " " + out + " --block 4097", "--block"},
        {in + " " + out + " --block 12x", "--block"},
        {in + " " + out + " --block", "--block"},
        {in + " " + out + " --settings " + Q(dir + "/none.ini"), "settings"},
        {in + " " + out + " --frobnicate", "unknown option"},
        {in, "expected an input and an output"},
        {in + " " + Q(dir + "/no such folder/out.wav"), "cannot write"},
        {in + " " + Q(dir), "cannot write"},  // OUT is a folder
    };
    // Every failure has to exit with status 2, name its cause on stderr, print nothing on stdout
    // and leave the folder as it was.
    for (const Case &c : cases) {
        CliResult r = RunRender(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"in.wav", "text.wav"})) << c.args;
    }
}

// FLAC and MP3 inputs, when the command-line encoders are installed.
TEST(DspRenderCli, FlacAndMp3Inputs) {
    // The shell's command -v reports whether each encoder is on the PATH.
    bool flac = std::system("command -v flac >/dev/null 2>&1") == 0;
    bool lame = std::system("command -v lame >/dev/null 2>&1") == 0;
    if (!flac && !lame) GTEST_SKIP() << "neither flac nor lame installed";
    std::string dir = MakeTempFolder("rendercodecs");
    std::vector<float> in = TestSpeech(48000);
    WriteWav(dir + "/in16.wav", in, 1, 48000, false);
    if (flac) {
        ASSERT_EQ(std::system(("flac -s -f -o " + Q(dir + "/in.flac") + " " + Q(dir + "/in16.wav")).c_str()), 0);
        CliResult r = RunRender(dir, Q(dir + "/in.flac") + " " + Q(dir + "/flac.wav"));
        ASSERT_EQ(r.status, 0) << r.err;
        // The reference is the FLAC as decoded, so only the render is checked and not the
        // encoder's quantization.
        std::vector<float> src = Decoded(dir + "/in.flac");
        EXPECT_EQ(src.size(), in.size());
        EXPECT_EQ(Decoded(dir + "/flac.wav"), Render(src, DefaultVoiceParams(), 480));
    }
    if (lame) {
        ASSERT_EQ(std::system(("lame --quiet " + Q(dir + "/in16.wav") + " " + Q(dir + "/in.mp3")).c_str()), 0);
        CliResult r = RunRender(dir, Q(dir + "/in.mp3") + " " + Q(dir + "/mp3.wav"));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<float> src = Decoded(dir + "/in.mp3");
        // Decoded MP3 length can differ from the source's because of the codec's framing, so it is
        // only required not to fall far short.
        EXPECT_GT(src.size(), in.size() - 2000);
        EXPECT_EQ(Decoded(dir + "/mp3.wav"), Render(src, DefaultVoiceParams(), 480));
    }
}
#endif
