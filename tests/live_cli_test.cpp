// The command-line program on the private PulseAudio machine: it finds the
// server through PULSE_SERVER like any client, with the device library's
// default backend order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/engine_actions.h"
#include "pulse_harness.h"
#include "test_util.h"

class LiveCli : public LiveTest {};

namespace {

// Runs the command-line program; returns its exit status, *out its stdout.
int RunCli(const std::string &args, std::string *out) {
    out->clear();
#ifdef _WIN32
    (void)args;
    return -1;
#else
    std::string cmd = std::string("'") + ORVALEN_CLI_PATH + "' " + args + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out->append(chunk, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

#ifndef _WIN32
// The command-line program in the background, its standard output going to
// a file the test reads while it runs.
struct BackgroundCli {
    pid_t pid = -1;
    std::string outPath;
    ~BackgroundCli() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Start(const std::string &args) {
        outPath = MakeTempFolder("cli") + "/out.txt";
        pid = fork();
        if (pid == 0) {
            const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl("/bin/sh", "sh", "-c", (std::string("exec '") + ORVALEN_CLI_PATH + "' " + args).c_str(), (char *)nullptr);
            _exit(127);
        }
        return pid > 0;
    }
    std::string Out() const { return ReadText(outPath); }
    // Waits until the output holds `text` after offset `from`; the
    // position where it starts, or npos after timeoutSec.
    size_t WaitFor(const std::string &text, size_t from, double timeoutSec) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
        for (;;) {
            const std::string out = Out();
            const size_t at = out.size() > from ? out.find(text, from) : std::string::npos;
            if (at != std::string::npos || std::chrono::steady_clock::now() > end) return at;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};
#endif

#ifndef _WIN32
// The processed voice is on the cable: recorded from its monitor.
void ExpectVoiceOnCable(const char *when) {
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap tap;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 2.0, &tap)) << when;
    ASSERT_TRUE(WaitTapFrames(&tap, 96000, 20.0)) << when;
    CloseTap(&tap);
    EXPECT_GT(TapLoudestWindowDb(&tap, 0, 96000), -35.0) << when;
}
#endif

}  // namespace

TEST_F(LiveCli, DevicesShowsTheListsAndTheAutomaticChoice) {
    std::string out;
    ASSERT_EQ(RunCli("devices", &out), 0) << out;
    EXPECT_NE(out.find(std::string("] ") + kLiveSpeakersName + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("] ") + kLiveCableName + "\nHeadset: ["), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Microphone: [")), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("] ") + kLiveMicName + "\nOutput: ["), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("] ") + kLiveHeadsetName + "\n", out.find("Headset: [")), std::string::npos) << out;
}

// Three seconds of `orvalen run` with the monitor: the start message names
// the chosen devices, the meter lines show processed speech under the
// limiter's ceiling (-1 dBFS by default) and the monitor's frames growing.
TEST_F(LiveCli, RunProcessesTheSpeechIntoTheCable) {
    std::string out;
    ASSERT_EQ(RunCli("run --seconds 3 --monitor Casque", &out), 0) << out;
    EXPECT_NE(out.find(std::string("En marche  ·  48000 Hz  ·  ") + kLiveMicName + "  →  " + kLiveCableName),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Arrêté."), std::string::npos) << out;
    double loudest = -200;
    unsigned long long lastFrames = 0;
    int lines = 0;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        double in, o, agc, lim;
        unsigned long long frames, under;
        if (std::sscanf(line.c_str(), "in %lf dBFS out %lf dBFS agc %lf dB lim %lf dB mon %llu frames, %llu underruns",
                        &in, &o, &agc, &lim, &frames, &under) != 6)
            continue;
        lines++;
        loudest = std::max(loudest, o);
        EXPECT_LE(o, -1.0 + 0.05) << line;
        EXPECT_GE(frames, lastFrames) << line;
        lastFrames = frames;
    }
    EXPECT_GE(lines, 2) << out;
    EXPECT_GT(loudest, -20.0) << out;
    EXPECT_GT(lastFrames, 0u) << out;
}

// The cable unplugged under a running `orvalen run`: the loss on a line,
// then, once the cable is back, the return on a line within 3 s of its
// reappearance and the voice on it again; the run ends normally.
TEST_F(LiveCli, RunWaitsForALostCableAndTheVoiceComesBack) {
#ifdef _WIN32
    GTEST_SKIP();
#else
    BackgroundCli cli;
    ASSERT_TRUE(cli.Start("run --seconds 13"));
    const size_t started = cli.WaitFor("En marche", 0, 20);
    ASSERT_NE(started, std::string::npos) << cli.Out();
    ExpectVoiceOnCable("before the loss");

    ASSERT_TRUE(UnloadSink(*server, "cable"));
    const size_t lost = cli.WaitFor(kDeviceLostText, started, 10);
    ASSERT_NE(lost, std::string::npos) << cli.Out();

    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    const auto back0 = std::chrono::steady_clock::now();
    const size_t back = cli.WaitFor(std::string(kDeviceBackPrefix) + kLiveCableName + "\n", lost, 10);
    const double backSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - back0).count();
    ASSERT_NE(back, std::string::npos) << cli.Out();
    EXPECT_LE(backSeconds, 3.0) << cli.Out();
    std::printf("cable back after %.2f s\n", backSeconds);
    const size_t running = cli.WaitFor(std::string("En marche  ·  48000 Hz  ·  ") + kLiveMicName + "  →  " + kLiveCableName,
                                       back, 5);
    EXPECT_EQ(running, back + std::strlen(kDeviceBackPrefix) + std::strlen(kLiveCableName) + 1) << cli.Out();
    ExpectVoiceOnCable("after the return");

    EXPECT_EQ(cli.Wait(), 0) << cli.Out();
    const std::string out = cli.Out();
    EXPECT_NE(out.find("Arrêté.", back), std::string::npos) << out;
    // One loss, one return: no start and stop in a loop.
    size_t losses = 0;
    for (size_t at = out.find(kDeviceLostText); at != std::string::npos; at = out.find(kDeviceLostText, at + 1)) losses++;
    EXPECT_EQ(losses, 1u) << out;
#endif
}
