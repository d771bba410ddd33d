// orvalen run [--in TEXT] [--out TEXT] [--monitor TEXT] [--seconds S]
// [--preset N] [--settings FILE] [--ovset FILE] [--set KEY=VALUE]...:
// chooses the devices as the program does (a given TEXT stands for the name
// saved in the settings), runs the engine, and the headset monitor when
// --monitor is given, printing the status texts and one line of meters per
// second, until S seconds have passed or Ctrl+C. A device lost on the way
// is waited for: when it is back (same name) the engine starts again by
// itself, each event on a line of its own. Writes no file. Exit status 1
// when the engine could not start, or was still waiting for its device at
// the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli/cli_shell.h"
#include "cli/commands.h"
#include "cli/voice_args.h"
#include "engine/device_list.h"
#include "engine/latency.h"
#include "soundboard/sound_packs.h"

static const char kRunUsage[] =
    "usage: orvalen run [--in TEXT] [--out TEXT] [--monitor TEXT] [--seconds S]\n"
    "                   [--preset N] [--settings FILE] [--ovset FILE] [--set KEY=VALUE]...\n";

static volatile std::sig_atomic_t g_interrupted = 0;
static void OnInterrupt(int) { g_interrupted = 1; }

static double Dbfs(float peak) { return peak > 0 ? 20.0 * std::log10((double)peak) : -120.0; }

int CmdRun(int argc, char **argv) {
    VoiceArgs voice;
    SavedDeviceNames saved;
    bool monitor = false;
    double seconds = -1;
    for (int i = 0; i < argc; i++) {
        int taken = TakeVoiceArg(argc, argv, &i, &voice, false);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if ((a == "--in" || a == "--out" || a == "--monitor" || a == "--seconds") && !hasValue) {
            std::fprintf(stderr, "orvalen run: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--in") saved.in = KeepUtf16Units(argv[++i], kDeviceTextUnits);
        else if (a == "--out") saved.out = KeepUtf16Units(argv[++i], kDeviceTextUnits);
        else if (a == "--monitor") { saved.mon = KeepUtf16Units(argv[++i], kDeviceTextUnits); monitor = true; }
        else if (a == "--seconds") {
            char *end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!*argv[i] || *end || !(seconds > 0) || seconds > 1e6) {
                std::fprintf(stderr, "orvalen run: --seconds needs a positive number, not '%s'\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "orvalen run: unknown option '%s'\n%s", a.c_str(), kRunUsage);
            return 2;
        }
    }

    Engine *e = new Engine;
    CliShell cli;
    InitCliShell(&cli, e);
    AppState &app = cli.app;
    if (!ResolveVoiceArgs(voice, "orvalen run", &app.liveParams)) {
        delete e;
        return 2;
    }
    ParamHandover handover;
    InitHandover(&handover, app.liveParams);
    app.handover = &handover;

    if (!InitEngine(e)) {
        std::fprintf(stderr, "orvalen run: out of memory\n");
        delete e;
        return 1;
    }
    e->monitorVolume.store(app.monitorVolume);
    e->choice.monitorOn = monitor;
    EnumerateDevices(e);
    ChooseDevicesAndShow(&cli.shell, saved);

    int status = 0;
    if (!StartEngineAndShow(&cli.shell)) {
        status = 1;
    } else {
        std::signal(SIGINT, OnInterrupt);
        const auto t0 = std::chrono::steady_clock::now();
        auto nextLine = t0 + std::chrono::seconds(1);
        float inPeak = 0, outPeak = 0;
        while (!g_interrupted) {
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
            EngineTickAndShow(&cli.shell);
            inPeak = std::max(inPeak, e->meters.in_peak.load());
            outPeak = std::max(outPeak, e->meters.out_peak.load());
            auto now = std::chrono::steady_clock::now();
            if (now >= nextLine) {
                if (e->engineRunning) {
                    const LatencyParts lat = ReadLatencyParts(e);
                    std::printf("in %6.1f dBFS  out %6.1f dBFS  agc %+5.1f dB  lim %4.1f dB  mon %llu frames, %llu underruns"
                                "  cable %llu underruns  latency %d ms",
                                Dbfs(inPeak), Dbfs(outPeak), e->meters.agc_gain_db.load(),
                                e->meters.limiter_db.load() + 0.0f, (unsigned long long)e->mon_frames.load(),
                                (unsigned long long)e->mon_underruns.load(),
                                (unsigned long long)e->cable_underruns.load(), CableLatencyMs(lat));
                    if (lat.monitor) std::printf(", headset %d ms", HeadsetLatencyMs(lat));
                    std::printf("  (capture %u x %u + ring %u, playback %u x %u", lat.capturePeriod,
                                lat.capturePeriods, lat.cableWaiting, lat.playbackPeriod, lat.playbackPeriods);
                    if (lat.monitor)
                        std::printf(", monitor ring %u + %u x %u", lat.monitorWaiting, lat.monitorPeriod,
                                    lat.monitorPeriods);
                    std::printf(")\n");
                }
                std::fflush(stdout);
                inPeak = outPeak = 0;
                nextLine += std::chrono::seconds(1);
            }
            if (seconds > 0 && std::chrono::duration<double>(now - t0).count() >= seconds) break;
        }
        std::signal(SIGINT, SIG_DFL);
        const bool stillRunning = e->engineRunning;
        if (!stillRunning) status = 1;  // lost, and not back
        StopEngineAndShow(&cli.shell);
        if (stillRunning) SetStatus(&app, kStoppedText);
        std::printf("%llu frames processed\n", (unsigned long long)e->meters.frames_done.load());
    }
    ShutdownEngine(e);
    delete e;
    return status;
}
