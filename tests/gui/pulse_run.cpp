// orvalen_pulse_run [--speech] [--print] -- COMMAND ARGS...
// Runs one command on the live tests' private PulseAudio server (the same
// machine of sinks and sources: speakers, headset, "CABLE Input", and a
// microphone that hears the voice feed), with PULSE_SERVER and friends set
// for it, then stops the server. --speech plays espeak-ng speech into the
// microphone while the command runs. The command's exit status is returned
// (125 when the server could not start). Used to run the Windows program's
// engine tests under Wine and by scripts/run on a machine without sound.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "pulse_harness.h"

namespace {
volatile sig_atomic_t gotSignal = 0;
pid_t child = -1;
void OnSignal(int sig) {
    gotSignal = sig;
    if (child > 0) kill(child, SIGTERM);
}
}  // namespace

int main(int argc, char **argv) {
    bool speech = false;
    int at = 1;
    for (; at < argc; at++) {
        if (std::strcmp(argv[at], "--speech") == 0) speech = true;
        else if (std::strcmp(argv[at], "--") == 0) {
            at++;
            break;
        } else {
            std::fprintf(stderr, "usage: orvalen_pulse_run [--speech] -- COMMAND ARGS...\n");
            return 2;
        }
    }
    if (at >= argc) {
        std::fprintf(stderr, "orvalen_pulse_run: no command\n");
        return 2;
    }
    PulseServer server;
    std::string why;
    if (!StartPulseServer(&server, &why)) {
        std::fprintf(stderr, "orvalen_pulse_run: %s\n", why.c_str());
        return 125;
    }
    if (speech && !StartSpeech(&server, &why)) {
        std::fprintf(stderr, "orvalen_pulse_run: %s\n", why.c_str());
        StopPulseServer(&server);
        return 125;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    child = fork();
    if (child == 0) {
        execvp(argv[at], argv + at);
        std::perror("orvalen_pulse_run: exec");
        _exit(127);
    }
    int status = 0, rc = 1;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    StopPulseServer(&server);
    return rc;
}
