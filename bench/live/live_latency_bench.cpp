// Live latency benchmark: the engine on a private PulseAudio server (the
// test machine of the live tests: an espeak-ng voice in the headset
// microphone, "CABLE Input" as the output, "Casque test" as the headset
// monitor) for a minute, with every chain block and a fun voice on.
// Reports the time spent inside the engine's callback as a share of the
// audio each call produced (mean and worst single call) and the monitor's
// and the cable's underruns, counted after the first second.
//
//   orvalen_live_bench [--seconds S] [--fx N] [--margin F]
//
// S defaults to 60, N (the fun voice) to 20, "Vocodeur", the one with the
// slowest single block in the effect benchmark; F, the frames the monitor
// waits for beyond a request before it plays, to the program's own. Exits 2 when PulseAudio is
// not there, 1 when the engine stops before the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench_voices.h"
#include "effects/fun_effect.h"
#include "engine/engine.h"
#include "live_rig.h"
#include "pulse_harness.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One run on a server that is up and speaking. The rig closes the engine
// when it goes, before the server does.
int Measure(double seconds, int fx, int margin) {
    CallbackTiming timing;  // outlives the engine
    LiveRig rig;
    rig.app.liveParams = AllBlocksOn();
    rig.app.liveParams.fx_type = fx;
    rig.e->choice.monitorOn = true;
    Engine *e = rig.e;
    if (margin >= 0) e->monitorMargin = (uint32_t)margin;
    e->timing = &timing;
    if (!rig.Init()) {
        std::fprintf(stderr, "orvalen_live_bench: no PulseAudio context\n");
        return 2;
    }
    std::printf("voice: every block on, fun voice %d \"%s\"; monitor margin %u frames\n", fx, kEffectNames[fx],
                e->monitorMargin);
    int status = StartEngineAndShow(&rig.shell) && e->monitorRunning ? 0 : 1;
    auto printStatuses = [&rig, shown = (size_t)0]() mutable {
        for (; shown < rig.statuses.size(); shown++) std::printf("status: %s\n", rig.statuses[shown].c_str());
    };
    printStatuses();

    uint64_t underrunsAt1 = 0, monFramesAt1 = 0, framesAt1 = 0, cableUnderrunsAt1 = 0, cableFramesAt1 = 0;
    double wallMeasured = 0;
    if (status == 0) {
        const auto t0 = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point t1{};
        bool measuring = false, flowing = false;
        double tFlow = 0, lastLine = 0;
        uint64_t lastUnderruns = 0, lastCableUnderruns = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
            EngineTickAndShow(&rig.shell);
            if (!e->engineRunning || !e->monitorRunning) {
                status = 1;
                break;
            }
            const double t = Seconds(std::chrono::steady_clock::now() - t0);
            // Counted from the first second of sound: before it the devices
            // start up (over a second on this server before the first
            // callback) and the monitor may run dry while its ring fills.
            if (!flowing && e->meters.frames_done.load() > 0) {
                flowing = true;
                tFlow = t;
            }
            if (!measuring && flowing && t >= tFlow + 1.0) {
                underrunsAt1 = e->mon_underruns.load();
                monFramesAt1 = e->mon_frames.load();
                framesAt1 = e->meters.frames_done.load();
                t1 = std::chrono::steady_clock::now();
                timing.measuring.store(1);
                e->mon_leastLeft.store(UINT32_MAX);
                cableUnderrunsAt1 = e->cable_underruns.load();
                cableFramesAt1 = e->cable_frames.load();
                e->cable_leastLeft.store(UINT32_MAX);
                measuring = true;
                lastUnderruns = underrunsAt1;
                lastCableUnderruns = cableUnderrunsAt1;
                lastLine = t;
                std::printf("%5.1f s  sound since %.1f s, monitor underruns so far %llu; measuring\n", t, tFlow,
                            (unsigned long long)underrunsAt1);
            }
            // When the monitor or the cable ran dry, and how often.
            if (measuring && t >= lastLine + 1.0) {
                lastLine = t;
                const uint64_t u = e->mon_underruns.load(), c = e->cable_underruns.load();
                if (u != lastUnderruns)
                    std::printf("%5.1f s  monitor underruns %llu\n", t, (unsigned long long)(u - lastUnderruns));
                if (c != lastCableUnderruns)
                    std::printf("%5.1f s  cable underruns %llu\n", t, (unsigned long long)(c - lastCableUnderruns));
                lastUnderruns = u;
                lastCableUnderruns = c;
            }
            if (measuring && Seconds(std::chrono::steady_clock::now() - t1) >= seconds) {
                wallMeasured = Seconds(std::chrono::steady_clock::now() - t1);
                break;
            }
        }
        timing.measuring.store(0);
        StopEngineAndShow(&rig.shell);
    }

    if (status == 0) {
        const uint64_t blocks = timing.blocks.load(), frames = timing.frames.load();
        const double rate = kEngineRate;
        const double audioSec = frames / rate;
        const double busySec = timing.busyNs.load() * 1e-9;
        std::printf("measured: %.1f s of wall time, %.1f s of audio processed (%.1f %%)\n", wallMeasured,
                    (e->meters.frames_done.load() - framesAt1) / rate,
                    100.0 * (e->meters.frames_done.load() - framesAt1) / rate / wallMeasured);
        std::printf("callback: %llu calls of %u to %u frames (mean %.0f)\n", (unsigned long long)blocks,
                    timing.minFrames.load(), timing.maxFrames.load(), blocks ? (double)frames / blocks : 0.0);
        std::printf("callback time: mean %.1f us per call, %.3f %% of the audio it produced\n",
                    blocks ? busySec * 1e6 / blocks : 0.0, audioSec > 0 ? 100.0 * busySec / audioSec : 0.0);
        std::printf("worst call: %.1f us, worst share of its own length %.3f %%\n", timing.worstNs.load() / 1000.0,
                    timing.worstSharePpm.load() / 10000.0);
        std::printf("longest wait between two calls: %.1f ms\n", timing.worstGapNs.load() / 1e6);
        std::printf("calls by share of their own length:");
        for (int k = 0; k < 8; k++) {
            const uint32_t n = timing.byShare[k].load();
            if (!n) continue;
            if (k < 7)
                std::printf("  <%g %%: %u", kTimingShareEdgesPpm[k] / 10000.0, n);
            else
                std::printf("  >=100 %%: %u", n);
        }
        std::printf("\n");
        std::printf("monitor: %llu frames, %llu underruns after the first second, fewest frames left %u\n",
                    (unsigned long long)(e->mon_frames.load() - monFramesAt1),
                    (unsigned long long)(e->mon_underruns.load() - underrunsAt1), e->mon_leastLeft.load());
        std::printf("cable: %llu frames, %llu underruns after the first second, fewest frames left %u\n",
                    (unsigned long long)(e->cable_frames.load() - cableFramesAt1),
                    (unsigned long long)(e->cable_underruns.load() - cableUnderrunsAt1), e->cable_leastLeft.load());
    } else {
        printStatuses();
        std::fprintf(stderr, "orvalen_live_bench: the engine or its monitor stopped\n");
    }
    return status;
}

int Run(double seconds, int fx, int margin) {
    PulseServer server;
    std::string why;
    if (!StartPulseServer(&server, &why) || !StartSpeech(&server, &why)) {
        std::fprintf(stderr, "orvalen_live_bench: %s\n", why.c_str());
        StopPulseServer(&server);
        return 2;
    }
    const int status = Measure(seconds, fx, margin);
    StopPulseServer(&server);  // the speech too
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = 60;
    int fx = 20;
    int margin = -1;
    for (int i = 1; i < argc; i++) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seconds") && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--fx") && hasValue) {
            fx = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--margin") && hasValue) {
            margin = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: orvalen_live_bench [--seconds S] [--fx N] [--margin F]\n");
            return 2;
        }
    }
    if (seconds <= 0 || fx < 0 || fx >= kEffectCount || margin > 9600) {
        std::fprintf(stderr, "orvalen_live_bench: --seconds must be > 0, --fx 0 to %d, --margin at most 9600\n",
                     kEffectCount - 1);
        return 2;
    }
    return Run(seconds, fx, margin);
}
