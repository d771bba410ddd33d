// Latency of the voice, microphone to cable and microphone to headset,
// measured from outside the program on the live tests' private PulseAudio
// server, beside a peer that does the same trip with the sound server's
// own means in the same run: module-loopback from the microphone to a null
// sink, with latency_msec=10 (the engine's period). (parec | pacat at 10 ms
// is no peer: what parec records while pacat connects stays in the pipe,
// about 160 ms here, for the whole run.)
// A click train (a short tone burst every 400 to 600 ms, the spacing
// varying so that no click is taken for its neighbour) plays into the
// microphone. The microphone itself, the cable's and the headset's sink
// monitors and the peer's sink monitor are recorded by four identical
// capture streams, each callback stamped with the clock. For each click
// the microphone's recording gives the template; the best normalised
// cross-correlation of its energy envelope in each other recording, 10 ms
// before to 400 ms after the same instant, gives that path's delay.
//
// The recordings start at different moments: a stream's sample k is placed
// at origin + k / 48000, the origin being the earliest (callback time -
// frames delivered so far / 48000) over the run, i.e. the delivery with the
// least wait. The four streams have the same settings, so what each waits
// to be delivered is common to all and drops out of the differences
// between paths (Orvalen - peer); the absolute figures carry it.
//
//   orvalen_latency_bench [--seconds S] [--wait W] [--verbose] [-- COMMAND ARGS...]
//
// COMMAND (default: `orvalen run` next to this program, on the
// microphone, the cable and the headset monitor) is the program under
// test, started once the server, the peer and the recordings run, and
// stopped (SIGTERM to its process group) at the end; its output passes
// through. The clicks are analysed over S seconds (default 20) from 4 s
// after the cable first carries sound, which must happen within W seconds
// of the start (default 40: Wine takes a while). --verbose lists each
// click's delay. Exits 2 when the server cannot start, 1 when nothing
// reaches the cable.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "miniaudio.h"
#include "pulse_harness.h"

namespace {

constexpr double kRate = 48000;
constexpr double kSettle = 4;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One recording with its clock origin (see the top of the file).
struct Stamped {
    ma_device device;
    bool open = false;
    std::string name, source;
    std::vector<float> buf;
    std::atomic<uint32_t> frames{0};
    std::atomic<int64_t> originNs{INT64_MAX};
};

void StampedCallback(ma_device *d, void *, const void *input, ma_uint32 n) {
    Stamped *s = (Stamped *)d->pUserData;
    const uint32_t at = s->frames.load(std::memory_order_relaxed);
    const uint32_t room = (uint32_t)s->buf.size() - std::min((uint32_t)s->buf.size(), at);
    const uint32_t take = std::min(n, room);
    if (take) std::memcpy(s->buf.data() + at, input, take * sizeof(float));
    const int64_t origin = NowNs() - (int64_t)((at + n) * 1e9 / kRate);
    if (origin < s->originNs.load(std::memory_order_relaxed)) s->originNs.store(origin, std::memory_order_relaxed);
    s->frames.store(at + take, std::memory_order_release);
}

bool OpenStamped(ma_context *ctx, Stamped *s, double seconds) {
    s->buf.assign((size_t)(seconds * kRate), 0.0f);
    ma_device_id id;
    std::memset(&id, 0, sizeof id);
    std::snprintf(id.pulse, sizeof id.pulse, "%s", s->source.c_str());
    ma_device_config cfg = ma_device_config_init(ma_device_type_capture);
    cfg.capture.pDeviceID = &id;
    cfg.capture.format = ma_format_f32;
    cfg.capture.channels = 1;
    cfg.sampleRate = (ma_uint32)kRate;
    cfg.periodSizeInMilliseconds = 10;
    cfg.performanceProfile = ma_performance_profile_low_latency;
    cfg.dataCallback = StampedCallback;
    cfg.pUserData = s;
    if (ma_device_init(ctx, &cfg, &s->device) != MA_SUCCESS) return false;
    if (ma_device_start(&s->device) != MA_SUCCESS) {
        ma_device_uninit(&s->device);
        return false;
    }
    s->open = true;
    return true;
}

// The click train: a 4 ms 2 kHz burst with a sharp start, every 400 to
// 600 ms (a fixed pseudo-random sequence).
struct Clicker {
    ma_device device;
    bool open = false;
    uint64_t pos = 0, next = 24000;
    uint32_t seed = 12345;
};

void ClickCallback(ma_device *d, void *output, const void *, ma_uint32 n) {
    Clicker *c = (Clicker *)d->pUserData;
    float *out = (float *)output;
    const uint32_t len = 192;
    for (uint32_t i = 0; i < n; i++, c->pos++) {
        float v = 0;
        if (c->pos >= c->next) {
            const uint64_t k = c->pos - c->next;
            if (k < len) {
                v = 0.5f * std::sin(2.0 * M_PI * 2000.0 * (double)k / kRate) * (1.0f - (float)k / len);
            } else {
                c->seed = c->seed * 1103515245u + 12345u;
                c->next = c->pos + 19200 + (c->seed >> 8) % 9600;
            }
        }
        out[i] = v;
    }
}

pid_t SpawnGroup(const std::vector<std::string> &args) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back((char *)a.c_str());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::perror("orvalen_latency_bench: exec");
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

void StopGroup(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; i++) {
        int st;
        if (waitpid(pid, &st, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
}

struct PathFigures {
    std::vector<double> delaysMs;
    int missed = 0;
};

// Click onsets in the microphone's recording, in [from, to).
std::vector<uint32_t> FindClicks(const Stamped &mic, uint32_t from, uint32_t to) {
    std::vector<uint32_t> at;
    uint32_t quiet = 0;
    for (uint32_t i = from; i < to; i++) {
        const float a = std::fabs(mic.buf[i]);
        if (a > 0.05f && quiet >= 4800) {
            at.push_back(i);
            quiet = 0;
        } else if (a < 0.01f) {
            quiet++;
        } else {
            quiet = 0;
        }
    }
    return at;
}

// A recording's energy envelope (0.5 ms moving mean of the square): the
// chain's filters turn the burst's phase around (crossovers, equaliser,
// de-esser) but keep where its energy lies.
std::vector<float> Envelope(const Stamped &s) {
    const uint32_t n = s.frames.load();
    std::vector<float> env(n, 0.0f);
    double sum = 0;
    for (uint32_t i = 0; i < n; i++) {
        sum += (double)s.buf[i] * s.buf[i];
        if (i >= 24) sum -= (double)s.buf[i - 24] * s.buf[i - 24];
        env[i] = (float)std::max(0.0, sum / 24);
    }
    return env;
}

// The delay of each click in `out`, by the best normalised correlation of
// the envelopes.
PathFigures Delays(const Stamped &mic, const Stamped &out, const std::vector<uint32_t> &clicks) {
    PathFigures f;
    const int pre = 48, len = 480;
    const std::vector<float> micEnv = Envelope(mic), outEnv = Envelope(out);
    const uint32_t outFrames = (uint32_t)outEnv.size();
    const double originShift = (double)(mic.originNs.load() - out.originNs.load()) * kRate / 1e9;
    for (uint32_t a : clicks) {
        if (a < (uint32_t)pre || a + len > micEnv.size()) continue;
        const float *t = micEnv.data() + a - pre;
        double tt = 0;
        for (int k = 0; k < len; k++) tt += (double)t[k] * t[k];
        const long center = std::lround(a - pre + originShift);
        // The chain's dynamics leave a tail tens of dB down that decays in
        // steps; a normalised correlation ignores level and can find the
        // click's shape in that tail. Only windows within 10 dB of the
        // loudest one are candidates, so the click itself is found.
        std::vector<double> energy(19200 + 480 + 1, 0.0);
        double loudest = 0;
        for (long lag = -480; lag <= 19200; lag++) {
            const long b = center + lag;
            if (b < 0 || b + len > (long)outFrames) continue;
            double oo = 0;
            for (int k = 0; k < len; k++) oo += (double)outEnv[b + k] * outEnv[b + k];
            energy[lag + 480] = oo;
            loudest = std::max(loudest, oo);
        }
        double best = 0;
        long bestLag = 0;
        for (long lag = -480; lag <= 19200; lag++) {
            const long b = center + lag;
            const double oo = energy[lag + 480];
            if (oo <= 0 || oo < loudest * 0.1) continue;
            const float *o = outEnv.data() + b;
            double to = 0;
            for (int k = 0; k < len; k++) to += (double)t[k] * o[k];
            const double r = to / std::sqrt(tt * oo);
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        if (best > 0.8)
            f.delaysMs.push_back(bestLag * 1000.0 / kRate);
        else
            f.missed++;
    }
    return f;
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const char *name, PathFigures f) {
    if (f.delaysMs.empty()) {
        std::printf("%-22s no click found (%d missed)\n", name, f.missed);
        return;
    }
    std::sort(f.delaysMs.begin(), f.delaysMs.end());
    const size_t n = f.delaysMs.size();
    std::printf("%-22s median %6.1f ms  min %6.1f  max %6.1f  (%zu clicks, %d not found)\n", name,
                f.delaysMs[n / 2], f.delaysMs[0], f.delaysMs[n - 1], n, f.missed);
}

int Run(double seconds, double wait, bool verbose, std::vector<std::string> command) {
    PulseServer server;
    std::string why;
    if (!StartPulseServer(&server, &why)) {
        std::fprintf(stderr, "orvalen_latency_bench: %s\n", why.c_str());
        return 2;
    }
    RunPactl(server, "load-module module-null-sink sink_name=peer_loop rate=48000 channels=2");
    RunPactl(server, "load-module module-loopback source=headset_mic sink=peer_loop latency_msec=10");

    int status = 0;
    pid_t prog = -1;
    {
        PulseClient client;
        constexpr int kTaps = 4;
        Stamped taps[kTaps];
        const char *names[kTaps] = {"microphone", "Orvalen -> cable", "Orvalen -> headset", "peer loopback"};
        const char *sources[kTaps] = {"headset_mic", "cable.monitor", "casque.monitor", "peer_loop.monitor"};
        Clicker clicker;
        bool ok = client.ok;
        for (int k = 0; ok && k < kTaps; k++) {
            taps[k].name = names[k];
            taps[k].source = sources[k];
            ok = OpenStamped(&client.ctx, &taps[k], seconds + wait + 20);
        }
        if (ok) {
            ma_device_id id;
            std::memset(&id, 0, sizeof id);
            std::snprintf(id.pulse, sizeof id.pulse, "voice_feed");
            ma_device_config cfg = ma_device_config_init(ma_device_type_playback);
            cfg.playback.pDeviceID = &id;
            cfg.playback.format = ma_format_f32;
            cfg.playback.channels = 1;
            cfg.sampleRate = (ma_uint32)kRate;
            cfg.dataCallback = ClickCallback;
            cfg.pUserData = &clicker;
            ok = ma_device_init(&client.ctx, &cfg, &clicker.device) == MA_SUCCESS;
            if (ok) clicker.open = ma_device_start(&clicker.device) == MA_SUCCESS;
            ok = clicker.open;
        }
        if (!ok) {
            std::fprintf(stderr, "orvalen_latency_bench: cannot open the recordings or the click player\n");
            status = 2;
        } else {
            prog = SpawnGroup(command);
            // Wait for the first click on the cable.
            const int64_t t0 = NowNs();
            uint32_t startAt = 0;
            while (NowNs() - t0 < (int64_t)(wait * 1e9) && !startAt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const uint32_t n = taps[1].frames.load();
                for (uint32_t i = 0; i < n; i++)
                    if (std::fabs(taps[1].buf[i]) > 0.02f) {
                        startAt = i;
                        break;
                    }
            }
            if (!startAt) {
                std::fprintf(stderr, "orvalen_latency_bench: nothing reached the cable in %.0f s\n", wait);
                status = 1;
            } else {
                // The program's devices settle for kSettle seconds.
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds + kSettle + 0.5));
            }
            StopGroup(prog);
            prog = -1;
            ma_device_uninit(&clicker.device);
            for (Stamped &s : taps) ma_device_uninit(&s.device);
            if (status == 0) {
                // From kSettle seconds after the cable's first sound, on the
                // microphone's time line.
                const double cableAt =
                    (taps[1].originNs.load() - taps[0].originNs.load()) * kRate / 1e9 + startAt + kSettle * kRate;
                const uint32_t from = (uint32_t)std::max(0.0, cableAt);
                const uint32_t to = std::min(taps[0].frames.load(), from + (uint32_t)(seconds * kRate));
                const std::vector<uint32_t> clicks = FindClicks(taps[0], from, to);
                std::printf("\nclicks in the microphone over %.1f s: %zu\n", (to - from) / kRate, clicks.size());
                PathFigures f[kTaps];
                for (int k = 1; k < kTaps; k++) {
                    f[k] = Delays(taps[0], taps[k], clicks);
                    Report(names[k], f[k]);
                }
                const double peer = Median(f[3].delaysMs);
                std::printf("Orvalen adds to the loopback (medians): cable %+.1f ms, headset %+.1f ms\n",
                            Median(f[1].delaysMs) - peer, Median(f[2].delaysMs) - peer);
                if (verbose)
                    for (int k = 1; k <= 2; k++) {
                        std::printf("%s, click by click:", names[k]);
                        for (double v : f[k].delaysMs) std::printf(" %.0f", v);
                        std::printf("\n");
                    }
            }
        }
        StopGroup(prog);
    }
    StopPulseServer(&server);
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = 20, wait = 40;
    bool verbose = false;
    std::vector<std::string> command;
    int i = 1;
    for (; i < argc; i++) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seconds") && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--wait") && hasValue) {
            wait = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--verbose")) {
            verbose = true;
        } else if (!std::strcmp(argv[i], "--")) {
            i++;
            break;
        } else {
            std::fprintf(stderr, "usage: orvalen_latency_bench [--seconds S] [--wait W] [--verbose] [-- COMMAND ARGS...]\n");
            return 2;
        }
    }
    for (; i < argc; i++) command.push_back(argv[i]);
    if (seconds <= 0 || seconds > 600 || wait <= 0 || wait > 600) {
        std::fprintf(stderr, "orvalen_latency_bench: --seconds and --wait must be in (0, 600]\n");
        return 2;
    }
    if (command.empty()) {
        // `orvalen run` from the folder this program lives in.
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, (size_t)n) : std::string("./x");
        dir = dir.substr(0, dir.rfind('/'));
        const std::string secs = std::to_string((int)(seconds + wait + 10));
        command = {dir + "/orvalen", "run",        "--in",      kLiveMicName, "--out",
                   kLiveCableName,   "--monitor",  kLiveHeadsetName, "--seconds", secs};
    }
    return Run(seconds, wait, verbose, command);
}
