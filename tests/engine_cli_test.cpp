// orvalen devices / run: what they refuse before touching any device.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <cstdlib>
#include <string>

// Runs the built CLI through the shell with its output discarded. It returns the exit status, or
// -1 when the process did not exit normally, so a crash never passes as status 2.
static int RunCli(const std::string &args) {
    int st = std::system((std::string("'") + ORVALEN_CLI_PATH + "' " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(EngineCli, BadArgumentsAreRefusedWithStatus2) {
    const char *bad[] = {
        "devices extra",
        "run --bogus",
        "run --seconds",
        "run --seconds 0",
        "run --seconds -1",
        "run --seconds 2x",
        "run --in",
        "run --set nosuchkey=1",
        "run --preset 99",
        "run --bypass",
    };
    // Each entry has a missing, malformed, out-of-range or unknown argument, and each must be
    // refused with status 2.
    for (const char *args : bad) EXPECT_EQ(RunCli(args), 2) << args;
}
#endif
