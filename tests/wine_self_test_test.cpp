// The real Orvalen.exe started with "--selftest" under Wine, end to end:
// on the private PulseAudio server (virtual cable, headset, a microphone
// that speaks) with a private APPDATA and a prepared settings file, the
// cable recorded while it runs. The run must exit with 0, leave the
// settings file as it was, log its steps and its summary line, and the
// cable must carry the voice, pad 0, the censor beep and the mute gap at
// the run's own times (aligned on the beep, the one event the recording
// shows to the sample).
//
// Needs the Windows build: ORVALEN_WIN_EXE names its Orvalen.exe (CTest's
// entry wine.selftest sets it); without it the suite skips.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <string>
#include <vector>

#include "pulse_harness.h"
#include "soundboard/builtin_sounds.h"
#include "test_util.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

std::string WinPath(const std::string &unixPath) {
    std::string w = "Z:" + unixPath;
    for (char &c : w)
        if (c == '/') c = '\\';
    return w;
}

// A private program folder (no sound folder beside the executable: the
// nine built-in sounds) and a private APPDATA with a settings file.
// The folder goes at the end unless a check failed (then it is kept, with
// the recording, for a look).
struct SelfTestRun {
    std::string root, exe, appData, settingsPath, logPath;
    int exitCode = -1;
    ~SelfTestRun() {
        std::error_code ec;
        if (!root.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(root, ec);
    }
};

const char kSettings[] =
    "[dsp]\r\nin_db=0.000\r\nfx_type=5.000\r\npad_vol=-6.000\r\n[opt]\r\nhotkeys=%d\r\ntraymin=1\r\ntab=2\r\n"
    "[mon]\r\non=0\r\nvol=0.800\r\n; a comment the program must not rewrite\r\n";

bool Prepare(SelfTestRun *r, bool hotkeys) {
    const char *exe = std::getenv("ORVALEN_WIN_EXE");
    r->root = MakeTempFolder("selftest");
    r->exe = r->root + "/bin/Orvalen.exe";
    r->appData = r->root + "/AppData";
    r->settingsPath = r->appData + "/Orvalen/settings.ini";
    r->logPath = r->appData + "/Orvalen/log.txt";
    std::string bytes;
    if (!exe || !ReadWholeFile(exe, &bytes)) return false;
    CreateFolder(r->root + "/bin");
    CreateFolder(r->appData);
    CreateFolder(r->appData + "/Orvalen");
    char settings[512];
    std::snprintf(settings, sizeof settings, kSettings, hotkeys ? 1 : 0);
    return WriteFileReplacing(r->exe, bytes) && WriteFileReplacing(r->settingsPath, settings);
}

// Runs the program under Wine with APPDATA set for it alone (a Windows
// variable: Wine derives its own at start-up), on the X display given or on
// a private one, with extra Unix variables (the sound server it reaches).
void RunUnderWine(SelfTestRun *r, const std::string &unixEnv) {
    const char *display = std::getenv("DISPLAY");
    const std::string x = (display && *display) ? "" : "xvfb-run -a -s '-screen 0 1600x1000x24' ";
    const std::string cmd = "cd '" + r->root + "' && " + unixEnv + " " + x + "wine cmd /c 'set APPDATA=" +
                            WinPath(r->appData) + "&& " + WinPath(r->exe) + " --selftest' >/dev/null 2>&1";
#ifdef _WIN32
    (void)cmd;  // the suite skips there: no ORVALEN_WIN_EXE
#else
    const int st = std::system(cmd.c_str());
    r->exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
#endif
}

// The "AUTOTEST v3 ..." line's fields by name.
bool SummaryField(const std::string &log, const std::string &name, std::string *value) {
    std::smatch m;
    const std::regex line("AUTOTEST v3 [^\r\n]*");
    if (!std::regex_search(log, m, line)) return false;
    const std::string s = m.str();
    const std::regex field("(^| )" + name + "=([^ ]*)");
    std::smatch f;
    if (!std::regex_search(s, f, field)) return false;
    *value = f[2].str();
    return true;
}

std::string Field(const std::string &log, const char *name) {
    std::string v;
    return SummaryField(log, name, &v) ? v : "<missing>";
}

// Log lines appear in this order (each found after the previous one).
void ExpectInOrder(const std::string &log, std::initializer_list<const char *> texts) {
    size_t at = 0;
    for (const char *t : texts) {
        const size_t found = log.find(t, at);
        EXPECT_NE(found, std::string::npos) << "\"" << t << "\" missing or out of order in:\n" << log;
        if (found == std::string::npos) return;
        at = found + 1;
    }
}

// --- the recording ----------------------------------------------------------

// Amplitude of the 1 kHz component of [from, from + n).
double ToneAmplitude(const std::vector<float> &x, size_t from, size_t n) {
    const double c = 2.0 * std::cos(2.0 * kPi * 1000.0 / kRate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + n; i++) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2.0 * std::sqrt(std::fmax(s1 * s1 + s2 * s2 - c * s1 * s2, 0.0)) / (double)n;
}

struct Beep {
    bool found = false;
    size_t start = 0, end = 0;  // samples
};

// The one long stretch where a 1 kHz tone dominates (0.35 of full scale
// while held): 10 ms windows, edges at half that amplitude. A hole of up to
// 60 ms does not end it: under load the audio path now and then loses a
// few milliseconds, which the sound server fills with silence.
Beep FindBeep(const std::vector<float> &x) {
    const size_t w = kRate / 100, hop = w / 2, hole = 6 * kRate / 100;
    Beep best;
    bool in = false;
    size_t runStart = 0, lastOn = 0;
    for (size_t i = 0; i + w <= x.size(); i += hop) {
        const bool on = ToneAmplitude(x, i, w) > 0.175;
        if (on) {
            if (!in || i - lastOn > hole) runStart = i;
            in = true;
            lastOn = i;
            if (lastOn + w - runStart > best.end - best.start) {
                best.found = true;
                best.start = runStart;
                best.end = lastOn + w;
            }
        }
    }
    return best;
}

// Normalised correlation of the recording at `lag` with the template.
double Correlation(const std::vector<float> &x, size_t lag, const float *t, size_t n) {
    double c = 0, ex = 0, et = 0;
    for (size_t j = 0; j < n && lag + j < x.size(); j++) {
        c += (double)x[lag + j] * t[j];
        ex += (double)x[lag + j] * x[lag + j];
        et += (double)t[j] * t[j];
    }
    return ex > 0 && et > 0 ? c / std::sqrt(ex * et) : 0.0;
}

// Where a pad's sound lies in the recording: the lag (in [from, to), every
// `step` samples) where the sound's first n samples correlate best, and
// the gain that fits them there (least squares; 0.5 for a pad at -6 dB).
struct PadFit {
    double rho = 0;
    size_t lag = 0;
    double gain = 0;
};

PadFit FitPad(const std::vector<float> &x, long from, long to, const PadSound &pad, size_t n, long step = 1) {
    PadFit m;
    double et = 0;
    for (size_t j = 0; j < n; j++) et += (double)pad.samples[j] * pad.samples[j];
    for (long lag = std::max(0L, from); lag < to && (size_t)lag + n <= x.size(); lag += step) {
        const double r = Correlation(x, (size_t)lag, pad.samples, n);
        if (r > m.rho) {
            m.rho = r;
            m.lag = (size_t)lag;
        }
    }
    double c = 0;
    for (size_t j = 0; j < n && m.lag + j < x.size(); j++) c += (double)x[m.lag + j] * pad.samples[j];
    m.gain = et > 0 ? c / et : 0;
    return m;
}

double RmsDb(const std::vector<float> &x, size_t from, size_t to) {
    double s = 0;
    for (size_t i = from; i < to && i < x.size(); i++) s += (double)x[i] * x[i];
    return 10.0 * std::log10(s / (double)std::max<size_t>(1, to - from) + 1e-20);
}

// Loudest 100 ms window of [from, to), in dBFS.
double LoudestDb(const std::vector<float> &x, size_t from, size_t to) {
    double best = -200;
    for (size_t i = from; i + kRate / 10 <= to && i + kRate / 10 <= x.size(); i += kRate / 100)
        best = std::fmax(best, RmsDb(x, i, i + kRate / 10));
    return best;
}

class WineSelfTest : public LiveTest {
protected:
    void SetUp() override {
        if (!std::getenv("ORVALEN_WIN_EXE")) GTEST_SKIP() << "ORVALEN_WIN_EXE does not name the Windows build's Orvalen.exe";
        LiveTest::SetUp();
    }
};

// One unattended run under Wine, its log line and the cable's recording.
static void CheckSelfTestRun() {
    SelfTestRun run;
    ASSERT_TRUE(Prepare(&run, true));
    const std::string settingsBefore = ReadText(run.settingsPath);

    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap cable;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 90, &cable));
    RunUnderWine(&run, "");
    CloseTap(&cable);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(run.settingsPath), settingsBefore) << "the run changed the settings file";
    const std::string log = ReadText(run.logPath);
    EXPECT_EQ(Field(log, "running"), "1") << log;
    EXPECT_GT(std::atoll(Field(log, "frames").c_str()), (long long)kRate) << "seconds of processed frames";
    EXPECT_EQ(Field(log, "retour"), "1");
    EXPECT_GT(std::atoll(Field(log, "frames_retour").c_str()), 0LL);
    EXPECT_EQ(Field(log, "effets"), "34");
    EXPECT_EQ(Field(log, "sons"), "9");
    EXPECT_EQ(Field(log, "hook"), "1") << "the shortcuts option is on";
    EXPECT_TRUE(Field(log, "tray") == "0" || Field(log, "tray") == "1") << Field(log, "tray");
    ExpectInOrder(log, {"demarre", "En marche", "Micro coup\xC3\xA9.", "Micro r\xC3\xA9" "activ\xC3\xA9.", "AUTOTEST v3"});

    std::vector<float> x(cable.buf.begin(), cable.buf.begin() + cable.frames.load());
    // Beside the run's files, for a look when a check below fails.
    const std::string recording = run.root + "/cable-48k-mono-f32.raw";
    WriteFileReplacing(recording, std::string((const char *)x.data(), x.size() * sizeof(float)));
    SCOPED_TRACE("recording: " + recording);
    const Beep beep = FindBeep(x);
    ASSERT_TRUE(beep.found) << "no 1 kHz beep on the cable";
    // Steps 6 to 8: two ticks, 0.8 s of beep. A timer message is the last
    // one a busy thread gets, so on a loaded machine the tick that ends it
    // can come a few hundred milliseconds late (seen: 0.955 s while the
    // other tests ran beside it); it never comes early.
    const double beepSeconds = (double)(beep.end - beep.start) / kRate;
    EXPECT_GT(beepSeconds, 0.75);
    EXPECT_LT(beepSeconds, 1.2);
    const long tb = (long)beep.start;  // 2.8 s after the run began
    const long tol = kRate * 15 / 100;  // 150 ms: late ticks, lost milliseconds

    // Pad 0 starts 1.2 s before the beep, at the pads' volume (-6 dB): its
    // start is found there, with its gain.
    static BuiltinSounds sounds;
    MakeBuiltinSounds(&sounds);
    // The pads' first 300 ms: a stretch the audio path under Wine drops
    // later in the second (seen once: 120 ms gone after pad 0 started)
    // then neither pulls the fit off the pad's start nor lowers its gain.
    const size_t tn = kRate * 3 / 10;
    const PadFit pad0 = FitPad(x, tb - 12 * kRate / 10 - tol, tb - 12 * kRate / 10 + tol, sounds.sounds[0], tn);
    EXPECT_NEAR(pad0.gain, 0.5, 0.2) << "pad 0 not on the cable 1.2 s before the beep";

    // Pad 3 starts 0.4 s before the mute and plays through it.
    const PadSound &p3 = sounds.sounds[3];
    const PadFit pad3 = FitPad(x, tb + 12 * kRate / 10 - tol, tb + 12 * kRate / 10 + tol, p3, tn);
    EXPECT_NEAR(pad3.gain, 0.5, 0.2) << "pad 3 not on the cable 1.2 s after the beep";

    // The voice, once the microphone is back (pad 3 has faded by then).
    // (Before pad 0 there may be too little of it: the device takes its
    // time to start under Wine.)
    const double voiceAfter = LoudestDb(x, (size_t)(tb + 26 * kRate / 10), (size_t)(tb + 10 * kRate));
    EXPECT_GT(voiceAfter, -35.0) << "no voice on the cable after the microphone came back";

    // Muted from 1.6 s to 2.4 s after the beep's start: each 50 ms of it is
    // pad 3 alone. What the pad (best lag near its start, best gain) leaves
    // unexplained is the voice; the median window keeps a glitch of the
    // audio path (a few samples lost) from counting.
    std::vector<double> unexplained;
    const size_t w = kRate / 20;
    for (size_t i = (size_t)(tb + 17 * kRate / 10); i + w <= (size_t)(tb + 235 * kRate / 100); i += w) {
        double best = 0, ex = 0;
        for (size_t j = i; j < i + w && j < x.size(); j++) ex += (double)x[j] * x[j];
        for (long d = -kRate / 100; d <= kRate / 100; d++) {
            const long k0 = (long)i - (long)pad3.lag + d;
            if (k0 < 0 || k0 + (long)w > p3.frames) continue;
            best = std::fmax(best, Correlation(x, i, p3.samples + k0, w));
        }
        unexplained.push_back(10.0 * std::log10(std::fmax(ex * (1.0 - best * best), 0.0) / (double)w + 1e-20));
    }
    ASSERT_FALSE(unexplained.empty());
    std::sort(unexplained.begin(), unexplained.end());
    const double gapDb = unexplained[unexplained.size() / 2];
    EXPECT_LT(gapDb, voiceAfter - 25.0) << "the voice is still there while the microphone is muted";

    std::printf("[   info   ] beep %.3f s long; pad 0 gain %.3f at %+.1f ms, pad 3 gain %.3f at %+.1f ms; "
                "voice %.1f dBFS, mute gap %.1f dBFS\n",
                beepSeconds, pad0.gain, 1000.0 * ((double)pad0.lag - (tb - 1.2 * kRate)) / kRate, pad3.gain,
                1000.0 * ((double)pad3.lag - (tb + 1.2 * kRate)) / kRate, voiceAfter, gapDb);
}

// Wine's audio path runs without real-time priority: now and then it drops
// a stretch of the cable's sound or plays a pad a few ticks late, and a
// timeline check fails although the program took every step (seen on a
// quiet machine about one run in ten). A first run that fails is shown and
// the run is made once more; that one must pass. A program that misses a
// step fails both.
TEST_F(WineSelfTest, RunsEveryStepLogsItsLineAndTheCableCarriesTheTimeline) {
    ::testing::TestPartResultArray first;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &first);
        CheckSelfTestRun();
    }
    bool failed = false;
    for (int i = 0; i < first.size(); i++) {
        const ::testing::TestPartResult &r = first.GetTestPartResult(i);
        if (r.skipped()) GTEST_SKIP() << r.message();
        if (!r.failed()) continue;
        failed = true;
        std::printf("[  retry   ] first run: %s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                    r.message());
    }
    if (!failed) return;
    std::printf("[  retry   ] the first run failed; running it once more\n");
    CheckSelfTestRun();
}

// No sound server and the shortcuts off: the run still goes through every
// step, writes its line with what it found and exits with 0.
TEST_F(WineSelfTest, WithoutSoundServerOrShortcutsTheLineIsStillWritten) {
    SelfTestRun run;
    ASSERT_TRUE(Prepare(&run, false));
    const std::string settingsBefore = ReadText(run.settingsPath);
    RunUnderWine(&run, "PULSE_SERVER=unix:/nonexistent/orvalen-no-sound-server");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(run.settingsPath), settingsBefore);
    const std::string log = ReadText(run.logPath);
    EXPECT_EQ(Field(log, "running"), "0") << log;
    EXPECT_EQ(Field(log, "frames"), "0");
    EXPECT_EQ(Field(log, "retour"), "0");
    EXPECT_EQ(Field(log, "pic_sortie"), "-140.0dB");
    EXPECT_EQ(Field(log, "sons"), "9");
    EXPECT_EQ(Field(log, "hook"), "0") << "the shortcuts option is off";
    ExpectInOrder(log, {"demarre", "Choisis un micro et une sortie.", "Micro coup\xC3\xA9.",
                        "Micro r\xC3\xA9" "activ\xC3\xA9.", "AUTOTEST v3"});
}

}  // namespace
