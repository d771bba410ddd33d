// The command-line program on the private PulseAudio machine: it finds the
// server through PULSE_SERVER like any client, with the device library's
// default backend order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "pulse_harness.h"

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
