// The real Orvalen.exe under Wine on the private PulseAudio server while
// its devices come and go: the test unloads and loads the server's sinks
// as a user unplugs and plugs devices, drives the window from outside with
// orvalen_uidriver.exe (a combo box read back, a button pressed, a system
// message posted) and records the cable's monitor.
//
// Needs the Windows build (ORVALEN_WIN_EXE names its Orvalen.exe,
// ORVALEN_UIDRIVER its orvalen_uidriver.exe; CTest's entry wine.devices sets
// both) and an X display; without them the suite skips.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/engine_actions.h"
#include "pulse_harness.h"
#include "test_util.h"
#include "ui/control_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string WinPath(const std::string &unixPath) {
    std::string w = "Z:" + unixPath;
    for (char &c : w)
        if (c == '/') c = '\\';
    return w;
}

// Windows messages and codes the tests post.
constexpr unsigned kWmDeviceChange = 0x0219, kDbtDevNodesChanged = 0x0007;
constexpr unsigned kWmPowerBroadcast = 0x0218, kPbtSuspend = 0x0004, kPbtResumeAutomatic = 0x0012;
constexpr unsigned kWmSysCommand = 0x0112, kScMinimize = 0xF020;

const char kStartCaption[] = "▶   DÉMARRER";
const char kStopCaption[] = "■   ARRÊTER";
const char kRunningOnCable[] = "En marche  ·  ";

// Longest silence on the recorded cable from half a second after the first
// sound on: a monitor source that has just been opened begins with silence
// and delivers its first packets in fits. *at: where it begins, in seconds
// of the recording.
uint32_t LongestGap(const SourceTap &tap, uint32_t frames, double *at) {
    uint32_t first = 0;
    while (first < frames && std::fabs(tap.buf[first]) < 1e-3f) first++;
    uint32_t start = 0;
    const uint32_t gap = TapLongestQuietRun(&tap, first + 24000, frames, 1e-3f, &start);
    *at = start / 48000.0;
    std::printf("sound from %.3f s; longest quiet run %.1f ms at %.3f s\n", first / 48000.0, gap / 48.0, *at);
    return gap;
}

class WineDevices : public LiveTest {
protected:
    std::string root, exe, appData, logPath;

    void SetUp() override {
        if (!std::getenv("ORVALEN_WIN_EXE") || !std::getenv("ORVALEN_UIDRIVER") || !std::getenv("ORVALEN_SCAN_BENCH"))
            GTEST_SKIP() << "ORVALEN_WIN_EXE, ORVALEN_UIDRIVER and ORVALEN_SCAN_BENCH do not name the Windows build's "
                            "programs";
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display for Wine";
        LiveTest::SetUp();
#ifndef _WIN32
        // Each test runs a program under Wine for up to a minute and a half.
        alarm(300);
#endif
    }

    void TearDown() override {
        if (!root.empty()) {
            (void)Driver("close");
            // The machine as the next test expects it.
            std::string sinks;
            RunPactl(*server, "list short sinks", &sinks);
            if (sinks.find("\tcable\t") == std::string::npos) LoadSink(*server, "cable", kLiveCableName);
            if (sinks.find("\tcasque\t") == std::string::npos) LoadSink(*server, "casque", kLiveHeadsetName);
            std::error_code ec;
            if (!HasFailure()) std::filesystem::remove_all(root, ec);
        }
        LiveTest::TearDown();
    }

    // A private copy of the program (the built-in sounds) and a settings
    // file: the devices by name, the monitor's wish, the running state.
    void Prepare(bool running, bool monitor) {
        root = MakeTempFolder("wine_devices");
        exe = root + "/bin/Orvalen.exe";
        appData = root + "/AppData";
        logPath = appData + "/Orvalen/log.txt";
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(std::getenv("ORVALEN_WIN_EXE"), &bytes));
        CreateFolder(root + "/bin");
        CreateFolder(appData);
        CreateFolder(appData + "/Orvalen");
        ASSERT_TRUE(WriteFileReplacing(exe, bytes));
        const std::string settings = std::string("[opt]\r\ntraymin=1\r\nhotkeys=0\r\n[dev]\r\nin=") + kLiveMicName +
                                     "\r\nout=" + kLiveCableName + "\r\nrunning=" + (running ? "1" : "0") +
                                     "\r\n[mon]\r\non=" + (monitor ? "1" : "0") + "\r\ndev=" + kLiveHeadsetName +
                                     "\r\nvol=0.800\r\n";
        ASSERT_TRUE(WriteFileReplacing(appData + "/Orvalen/settings.ini", settings));
    }

    // One step of the UI driver; its standard output. Through a file, not
    // a pipe: the program it launches inherits the driver's output and
    // would hold a pipe open for as long as it runs.
    std::string Driver(const std::string &args) {
        const std::string outPath = root + "/driver.txt";
        const std::string cmd = std::string("wine '") + std::getenv("ORVALEN_UIDRIVER") + "' dev " + args + " >'" +
                                outPath + "' 2>/dev/null </dev/null";
        if (std::system(cmd.c_str()) == -1) return std::string();
        std::string out;
        for (char c : ReadText(outPath))
            if (c != '\r') out.push_back(c);
        return out;
    }

    void Launch(const std::string &args = "") {
        const std::string out =
            Driver("launch '" + WinPath(exe) + "' '" + WinPath(appData) + "'" + (args.empty() ? "" : " '" + args + "'"));
        ASSERT_NE(out.find("window: "), std::string::npos) << out;
    }

    std::vector<std::string> ComboItems(int id) {
        std::vector<std::string> items;
        const std::string out = Driver("combo " + std::to_string(id));
        size_t at = 0;
        while ((at = out.find("item: ", at)) != std::string::npos) {
            const size_t end = out.find('\n', at);
            items.push_back(out.substr(at + 6, end - at - 6));
            at = end;
        }
        return items;
    }
    bool ComboHas(int id, const std::string &text) {
        for (const std::string &s : ComboItems(id))
            if (s == text) return true;
        return false;
    }
    std::string Caption(int id) {
        const std::string out = Driver("text " + std::to_string(id));
        const size_t at = out.find("text: ");
        return at == std::string::npos ? std::string() : out.substr(at + 6, out.find('\n', at) - at - 6);
    }
    void Post(unsigned msg, unsigned wp) {
        const std::string out = Driver("post " + std::to_string(msg) + " " + std::to_string(wp) + " 0");
        EXPECT_NE(out.find("synced: 1"), std::string::npos) << out;
    }

    // Whether Wine's audio driver lists a sink loaded while a program runs:
    // the scan benchmark reads the lists, a sink is loaded, it reads them
    // again. Wine 8.0's PulseAudio driver reads them once per process.
    bool WineListsFollowTheServer() {
        const std::string outPath = root + "/follow.txt";
        const std::string cmd = std::string("wine '") + std::getenv("ORVALEN_SCAN_BENCH") + "' --follow >'" + outPath +
                                "' 2>/dev/null";
        FILE *p = popen(cmd.c_str(), "w");
        if (!p) return false;
        const auto t0 = Clock::now();
        while (ReadText(outPath).find("playback before: ") == std::string::npos && Since(t0) < 60) Pause(0.05);
        const bool loaded = LoadSink(*server, "probe", "Sonde");
        std::fputs("\n", p);
        std::fflush(p);
        pclose(p);
        if (loaded) UnloadSink(*server, "probe");
        unsigned before = 0, after = 0;
        const std::string out = ReadText(outPath);
        const size_t b = out.find("playback before: "), a = out.find("playback after: ");
        if (b == std::string::npos || a == std::string::npos) return false;
        before = (unsigned)std::strtoul(out.c_str() + b + 17, nullptr, 10);
        after = (unsigned)std::strtoul(out.c_str() + a + 16, nullptr, 10);
        std::printf("Wine's playback list in one process: %u, then %u after a sink was loaded\n", before, after);
        return after == before + 1;
    }

    std::string Log() { return ReadText(logPath); }
    // Waits until the log holds `text` after offset `from`; where it
    // starts, or npos after timeoutSec.
    size_t WaitLog(const std::string &text, size_t from, double timeoutSec) {
        const auto t0 = Clock::now();
        for (;;) {
            const std::string log = Log();
            const size_t at = log.size() > from ? log.find(text, from) : std::string::npos;
            if (at != std::string::npos || Since(t0) > timeoutSec) return at;
            Pause(0.05);
        }
    }
    size_t Count(const std::string &text, size_t from = 0) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) n++;
        return n;
    }

    // Starts with the settings' running state and waits for the stream.
    size_t StartRunning(const std::string &args = "") {
        Launch(args);
        const size_t at = WaitLog(kRunningOnCable, 0, 60);
        EXPECT_NE(at, std::string::npos) << Log();
        return at;
    }

    // Records the cable's monitor for `seconds`; `during` runs meanwhile.
    template <class F> void RecordCable(double seconds, SourceTap *tap, F during) {
        PulseClient pulse;
        ASSERT_TRUE(pulse.ok);
        ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", seconds, tap));
        during();
        ASSERT_TRUE(WaitTapFrames(tap, (uint32_t)(seconds * 48000) - 1, seconds + 30));
        CloseTap(tap);
    }
    void ExpectVoiceOnCable(const char *when) {
        SourceTap tap;
        RecordCable(2.0, &tap, [] {});
        EXPECT_GT(TapLoudestWindowDb(&tap, 0, 96000), -35.0) << when;
    }
    void UseTone() {
        std::string why;
        ASSERT_TRUE(StartTone(server, 440.0, 0.3, &why)) << why;
    }
    // The speech again for the suite's next test.
    void UseSpeech() {
        std::string why;
        StopSpeech(server);
        ASSERT_TRUE(StartSpeech(server, &why)) << why;
    }
};

// The cable unplugged while the engine runs: the error is logged and the
// start button says the engine stopped. Plugged back: running again within
// 3 s of its reappearance, "Périphérique revenu : CABLE Input" in the log
// and the voice on the cable. Once the user has stopped the engine, the
// cable going and coming changes nothing.
TEST_F(WineDevices, TheCableComesBackByItselfButNotAfterTheUsersStop) {
    Prepare(true, false);
    const size_t started = StartRunning();
    ASSERT_NE(started, std::string::npos);
    ExpectVoiceOnCable("before the loss");

    ASSERT_TRUE(UnloadSink(*server, "cable"));
    const size_t lost = WaitLog(kDeviceLostText, started, 15);
    ASSERT_NE(lost, std::string::npos) << Log();
    EXPECT_EQ(Caption(IDC_START), kStartCaption);

    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    const auto t0 = Clock::now();
    const size_t back = WaitLog(std::string(kDeviceBackPrefix) + kLiveCableName, lost, 15);
    const double backSeconds = Since(t0);
    ASSERT_NE(back, std::string::npos) << Log();
    std::printf("cable back after %.2f s\n", backSeconds);
    EXPECT_LE(backSeconds, 3.0);
    EXPECT_NE(WaitLog(kRunningOnCable, back, 5), std::string::npos) << Log();
    EXPECT_EQ(Caption(IDC_START), kStopCaption);
    ExpectVoiceOnCable("after the return");

    // The user's stop.
    EXPECT_NE(Driver("click " + std::to_string(IDC_START)).find("synced: 1"), std::string::npos);
    EXPECT_EQ(Caption(IDC_START), kStartCaption);
    const size_t stopped = Log().size();
    ASSERT_TRUE(UnloadSink(*server, "cable"));
    Pause(1.5);
    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    Pause(4.0);
    EXPECT_EQ(Count(kRunningOnCable, stopped), 0u) << Log();
    EXPECT_EQ(Count(kDeviceBackPrefix, stopped), 0u) << Log();
    EXPECT_EQ(Caption(IDC_START), kStartCaption);
}

// A sink loaded while the window is open is offered in the output list
// without a restart. Hidden (minimised to the tray) and awaiting nothing,
// the program does not read the lists each second; a posted
// WM_DEVICECHANGE makes it read them at once.
TEST_F(WineDevices, NewSinksAppearInTheListsAndANotificationReadsThemWhileHidden) {
    Prepare(false, false);
    if (!WineListsFollowTheServer())
        GTEST_SKIP() << "this Wine's audio driver lists the devices once per process: a sink loaded later never "
                        "reaches a running program (the native live tests cover the lists)";
    Launch();
    ASSERT_FALSE(ComboHas(IDC_DEV_OUT, "Casque USB"));
    ASSERT_TRUE(LoadSink(*server, "usb1", "Casque USB"));
    const auto t0 = Clock::now();
    bool shown = false;
    while (!shown && Since(t0) < 15) shown = ComboHas(IDC_DEV_OUT, "Casque USB");
    EXPECT_TRUE(shown) << "the new sink is not in the output list:\n" << Driver("combo " + std::to_string(IDC_DEV_OUT));
    std::printf("new sink listed after %.2f s\n", Since(t0));
    EXPECT_TRUE(ComboHas(IDC_MON_DEV, "Casque USB"));

    Post(kWmSysCommand, kScMinimize);
    ASSERT_NE(Driver("shown").find("shown: 0"), std::string::npos);
    ASSERT_TRUE(LoadSink(*server, "usb2", "Casque USB 2"));
    Pause(3.0);
    EXPECT_FALSE(ComboHas(IDC_DEV_OUT, "Casque USB 2")) << "the hidden window read the lists without being told";
    Post(kWmDeviceChange, kDbtDevNodesChanged);
    const auto t1 = Clock::now();
    shown = false;
    while (!shown && Since(t1) < 10) shown = ComboHas(IDC_DEV_OUT, "Casque USB 2");
    EXPECT_TRUE(shown) << "the notification did not read the lists";
    UnloadSink(*server, "usb1");
    UnloadSink(*server, "usb2");
}

// The headset's sink goes and comes back with the monitor on: the monitor
// stops and returns by itself, and the cable, fed a steady tone, never
// goes silent for longer than the sound path's own hiccups.
TEST_F(WineDevices, TheHeadsetComesAndGoesWithoutACutOnTheCable) {
    UseTone();
    Prepare(true, true);
    const size_t started = StartRunning();
    ASSERT_NE(started, std::string::npos);
    Pause(1.0);
    SourceTap tap;
    size_t lost = std::string::npos;
    RecordCable(9.0, &tap, [&] {
        Pause(1.5);
        ASSERT_TRUE(UnloadSink(*server, "casque"));
        lost = WaitLog(kMonitorLostText, started, 6);
        ASSERT_TRUE(LoadSink(*server, "casque", kLiveHeadsetName));
    });
    EXPECT_NE(lost, std::string::npos) << Log();
    EXPECT_NE(WaitLog(std::string(kDeviceBackPrefix) + kLiveHeadsetName, started, 10), std::string::npos) << Log();
    EXPECT_EQ(Count(kDeviceLostText), 0u) << Log();
    double gapAt = 0;
    const uint32_t gap = LongestGap(tap, 9 * 48000, &gapAt);
    // A stream stopped with the headset shows a second of silence at least
    // (the return waits a second); the sound path under Wine on a loaded
    // machine loses up to about 80 ms now and then (the native live test
    // holds the engine itself to one block).
    EXPECT_LT(gap, 48u * 250) << "the cable went silent for " << gap / 48.0 << " ms";
    EXPECT_GT(TapRms(&tap, 0, 9 * 48000), 0.05);
    UseSpeech();
}

// "Recharger les sons" with the engine running and a pad playing: the new
// pack is handed over at a block boundary and the engine is not restarted.
// The handing over itself leaves no gap longer than one block (the native
// live test holds it to that; under Wine on a quiet machine 0 to 5 ms were
// measured). Under Wine on a loaded two-core machine the cable has shown
// silences of 0 to 200 ms while the reload keeps a core
// busy for about half a second (Wine does not raise the audio threads'
// priority), so the bound here is that of a stream that never stopped:
// the restart a reload used to make silenced the cable for about 2 s.
TEST_F(WineDevices, APackReloadLeavesNoGapOnTheCable) {
    UseTone();
    Prepare(true, false);
    ASSERT_NE(StartRunning(), std::string::npos);
    Pause(1.0);
    // One driver for the four presses, ready before the recording begins:
    // the start of a Wine process burdens the machine enough to cost the
    // sound path a few milliseconds now and then, which is not the reload.
    std::string pressed;
    std::thread presses([&] {
        const std::string ids = std::to_string(IDC_PAD_BASE) + " " + std::to_string(IDC_RELOAD_SOUNDS) + " " +
                                std::to_string(IDC_PAD_BASE + 1) + " " + std::to_string(IDC_RELOAD_SOUNDS);
        pressed = Driver("clicks 1500 " + ids);
    });
    const auto t0 = Clock::now();
    while (ReadText(root + "/driver.txt").find("ready") == std::string::npos && Since(t0) < 60) Pause(0.01);
    SourceTap tap;
    RecordCable(5.0, &tap, [] {});
    presses.join();
    std::printf("%s", pressed.c_str());
    EXPECT_NE(pressed.find("synced: 1"), std::string::npos) << pressed;
    EXPECT_EQ(Count(kDeviceLostText), 0u) << Log();
    EXPECT_EQ(Count(kRunningOnCable), 1u) << "the engine was restarted:\n" << Log();
    double gapAt = 0;
    const uint32_t gap = LongestGap(tap, 5 * 48000, &gapAt);
    std::printf("[   info   ] longest silence on the cable: %.1f ms at %.2f s\n", gap / 48.0, gapAt);
    EXPECT_LE(gap, 48u * 500) << "the cable went silent for " << gap / 48.0 << " ms";
    UseSpeech();
}

// The log's lines "HH:MM:SS  text" holding `text`, by their second.
std::vector<std::string> SecondsOf(const std::string &log, const std::string &text, size_t from) {
    std::vector<std::string> seconds;
    for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) {
        const size_t line = log.rfind('\n', at);
        const size_t begin = line == std::string::npos ? 0 : line + 1;
        seconds.push_back(log.substr(begin + (log.compare(begin, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0), 8));
    }
    return seconds;
}

// A cable that flaps every 100 ms for 8 s: the engine starts at most once a
// second (no two starts in the same second of the log, and no more starts
// than seconds), and runs again once the cable stays.
TEST_F(WineDevices, AFlappingCableRestartsTheEngineAtMostOnceASecond) {
    Prepare(true, false);
    const size_t started = StartRunning();
    ASSERT_NE(started, std::string::npos);
    const size_t from = Log().size();
    const auto t0 = Clock::now();
    int flaps = 0;
    while (Since(t0) < 8.0) {
        ASSERT_TRUE(UnloadSink(*server, "cable"));
        Pause(0.1);
        ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
        Pause(0.1);
        flaps++;
    }
    const double span = Since(t0) + 3.0;
    Pause(3.0);
    const std::string log = Log();
    const std::vector<std::string> starts = SecondsOf(log, kRunningOnCable, from);
    std::printf("%d flaps, %zu starts, %zu losses\n", flaps, starts.size(), SecondsOf(log, kDeviceLostText, from).size());
    EXPECT_LE((double)starts.size(), span + 1) << log.substr(from);
    for (size_t i = 1; i < starts.size(); i++) EXPECT_NE(starts[i], starts[i - 1]) << log.substr(from);
    bool running = false;
    for (const auto t1 = Clock::now(); !running && Since(t1) < 10;) running = Caption(IDC_START) == kStopCaption;
    EXPECT_TRUE(running) << "not running once the cable stayed:\n" << Log().substr(from);
}

// The cable's sink comes back under another description: another device,
// so nothing starts on it; back under its own name, the engine returns.
TEST_F(WineDevices, ARenamedCableIsNotTaken) {
    Prepare(true, false);
    if (!WineListsFollowTheServer())
        GTEST_SKIP() << "this Wine's audio driver lists the devices once per process: it keeps showing the sink "
                        "under its first description (the native live tests cover the renamed device)";
    ASSERT_NE(StartRunning(), std::string::npos);
    // Renamed: not taken.
    const size_t beforeRename = Log().size();
    ASSERT_TRUE(UnloadSink(*server, "cable"));
    ASSERT_NE(WaitLog(kDeviceLostText, beforeRename, 15), std::string::npos) << Log().substr(beforeRename);
    const size_t renamedAt = Log().size();
    ASSERT_TRUE(LoadSink(*server, "cable", "CABLE Input 2"));
    bool listed = false;
    for (const auto t1 = Clock::now(); !listed && Since(t1) < 10;) listed = ComboHas(IDC_DEV_OUT, "CABLE Input 2");
    EXPECT_TRUE(listed);
    Pause(3.0);
    EXPECT_EQ(Count(kRunningOnCable, renamedAt), 0u) << Log().substr(renamedAt);
    EXPECT_EQ(Caption(IDC_START), kStartCaption);
    // Its own name again: back.
    ASSERT_TRUE(UnloadSink(*server, "cable"));
    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    EXPECT_NE(WaitLog(std::string(kDeviceBackPrefix) + kLiveCableName, renamedAt, 10), std::string::npos)
        << Log().substr(renamedAt);
}

// A sleep: the program is told, the sound server stands still for 5 s
// (longer than the stall watch's 3 s), and the resume follows. Nothing is
// taken for a loss and the voice is on the cable afterwards. Then a stream
// killed just before a resume (the cable gone and back at once) starts
// again at the resume, well before the stall watch would have seen it.
TEST_F(WineDevices, ASleepIsNoLossAndAResumeRestartsADeadStreamAtOnce) {
#ifndef _WIN32
    Prepare(true, false);
    const size_t started = StartRunning();
    ASSERT_NE(started, std::string::npos);
    Post(kWmPowerBroadcast, kPbtSuspend);
    ASSERT_EQ(kill(server->pid, SIGSTOP), 0);
    Pause(5.0);
    kill(server->pid, SIGCONT);
    Post(kWmPowerBroadcast, kPbtResumeAutomatic);
    Pause(1.0);
    ExpectVoiceOnCable("after the sleep");
    EXPECT_EQ(Count(kDeviceLostText, started), 0u) << Log();
    EXPECT_EQ(Caption(IDC_START), kStopCaption);

    const size_t before = Log().size();
    ASSERT_TRUE(UnloadSink(*server, "cable"));
    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    const auto t0 = Clock::now();
    Post(kWmPowerBroadcast, kPbtResumeAutomatic);
    const size_t back = WaitLog(std::string(kDeviceBackPrefix) + kLiveCableName, before, 15);
    const double backSeconds = Since(t0);
    ASSERT_NE(back, std::string::npos) << Log();
    std::printf("dead stream back %.2f s after the resume\n", backSeconds);
    EXPECT_LT(backSeconds, 2.5) << "not sooner than the stall watch";
    ExpectVoiceOnCable("after the resume");

    // A burst of device-change notifications (read at once, whatever the
    // window shows) leaves a running stream alone.
    const size_t beforeNotice = Log().size();
    for (int i = 0; i < 3; i++) Post(kWmDeviceChange, kDbtDevNodesChanged);
    Pause(1.5);
    EXPECT_EQ(Count(kRunningOnCable, beforeNotice), 0u) << Log().substr(beforeNotice);
    EXPECT_EQ(Count(kDeviceLostText, beforeNotice), 0u) << Log().substr(beforeNotice);
    EXPECT_EQ(Caption(IDC_START), kStopCaption);
#endif
}

}  // namespace
