// orvalen_scan_bench [--scans N] | --follow
// What the periodic reading of the device lists costs: the program's own
// RefreshDevices (enumerate, compare, keep the choice by name) N times on
// the context the program would create (default backend order), after one
// reading to warm up. Prints the wall time and this process's CPU time per
// reading, and the share of one core that one reading per second takes.
// --follow: prints the playback devices' count, waits for a line on
// standard input, reads the lists again and prints the count: whether the
// platform's lists follow devices added while a program runs (Wine 8.0's
// PulseAudio driver reads them once per process).
// Run it on the live tests' private sound server:
//   orvalen_pulse_run -- build/bin/orvalen_scan_bench
//   orvalen_pulse_run -- wine build/win/orvalen_scan_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "engine/device_list.h"
#include "engine/engine.h"

namespace {

// CPU seconds (user + system) of this process so far.
double ProcessCpuSeconds() {
#ifdef _WIN32
    FILETIME c, x, k, u;
    if (!GetProcessTimes(GetCurrentProcess(), &c, &x, &k, &u)) return 0;
    auto sec = [](const FILETIME &f) { return (double)(((uint64_t)f.dwHighDateTime << 32) | f.dwLowDateTime) * 1e-7; };
    return sec(k) + sec(u);
#else
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (double)r.ru_utime.tv_sec + r.ru_utime.tv_usec * 1e-6 + (double)r.ru_stime.tv_sec + r.ru_stime.tv_usec * 1e-6;
#endif
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(q * (double)(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char **argv) {
    int scans = 200;
    bool follow = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--scans") == 0 && i + 1 < argc) scans = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--follow") == 0) follow = true;
    }
    std::unique_ptr<Engine> e(new Engine);
    if (!InitEngine(e.get()) || !e->contextOk) {
        std::fprintf(stderr, "orvalen_scan_bench: no device library context\n");
        return 1;
    }
    std::printf("backend: %s\n", ma_get_backend_name(e->context.backend));
    EnumerateDevices(e.get());
    std::printf("devices: %u capture, %u playback\n", (unsigned)e->captureCount, (unsigned)e->playbackCount);
    if (follow) {
        std::printf("playback before: %u\n", (unsigned)e->playbackCount);
        std::fflush(stdout);
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) return 1;
        (void)RefreshDevices(e.get());
        std::printf("playback after: %u\n", (unsigned)e->playbackCount);
        ShutdownEngine(e.get());
        return 0;
    }
    (void)RefreshDevices(e.get());

    std::vector<double> wall;
    wall.reserve((size_t)scans);
    const double cpu0 = ProcessCpuSeconds();
    for (int i = 0; i < scans; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        (void)RefreshDevices(e.get());
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double cpu = (ProcessCpuSeconds() - cpu0) / scans;
    double sum = 0;
    for (double w : wall) sum += w;
    const double mean = sum / scans;
    std::printf("scans: %d\n", scans);
    std::printf("wall per reading: median %.2f ms, p90 %.2f ms, worst %.2f ms, mean %.2f ms\n",
                Percentile(wall, 0.5) * 1e3, Percentile(wall, 0.9) * 1e3, Percentile(wall, 1.0) * 1e3, mean * 1e3);
    std::printf("cpu per reading (this process): %.2f ms\n", cpu * 1e3);
    std::printf("share of one core at one reading a second: %.3f %% (cpu), %.3f %% (wall)\n", cpu * 100.0,
                mean * 100.0);
    ShutdownEngine(e.get());
    return 0;
}
