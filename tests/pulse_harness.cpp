/*
 * Runs a private pulseaudio daemon in a temporary folder with null sinks and a remapped microphone
 * source, and points this process's environment at it. Speech or a tone then plays into the feed
 * sink through a paplay loop, and miniaudio capture taps record sources into fixed buffers for
 * peak, RMS and gap measurements. LiveTest starts one server in SetUpTestSuite, turns a stored
 * start-up failure into a skip or a failure in each SetUp, and stops the server in
 * TearDownTestSuite. StopPulseServer is what restores the environment variables and removes the
 * folder, so every successful start must be paired with it.
 */
#include "pulse_harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// Spawn inherits environ when given no environment, and StartPulseServer filters it into the
// daemon's environment.
extern char **environ;
#endif

// Shared by all tests of a suite; an empty skipReason means the server and speech are ready.
PulseServer *LiveTest::server = nullptr;
std::string LiveTest::skipReason;

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

#ifndef _WIN32

bool HaveProgram(const char *name) {
    // `command -v` exits with 0 only when the program is found on PATH.
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Reads the whole file in 4 KB chunks; a file that cannot be opened gives an empty string, so a
// missing log only shortens the message.
std::string ReadFileText(const std::string &path) {
    std::string text;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return text;
}

// Everything the child needs is prepared before fork(): between fork and
// exec only async-signal-safe calls are made (the test process has threads).
// The child asks to be killed when its parent dies, so a crashed or killed
// test process never leaves a server or a speech loop behind.
pid_t Spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, const std::string &logPath,
            bool ownGroup) {
    std::vector<char *> argv, envp;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &v : env) envp.push_back(const_cast<char *>(v.c_str()));
    envp.push_back(nullptr);
    // An empty env means the child inherits this process's environment, which the speech loop
    // uses.
    char *const *useEnv = env.empty() ? environ : envp.data();
    const char *log = logPath.c_str();
    // Taken before fork so the child can tell whether its parent died before the death signal was
    // armed.
    pid_t parent = getpid();

    pid_t pid = fork();
    if (pid != 0) return pid;  // parent (or -1)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent exited between fork and prctl, no SIGKILL would ever arrive, so the child
    // quits instead.
    if (getppid() != parent) _exit(127);
    // A group of its own lets KillAndReap signal the shell and its current paplay together.
    if (ownGroup) setpgid(0, 0);
    // stdin comes from /dev/null, and stdout and stderr go to the log; if either open fails, the
    // child keeps the inherited descriptor.
    int in = open("/dev/null", O_RDONLY);
    int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    // execvpe searches PATH; it only returns on failure, giving exit status 127.
    execvpe(argv[0], argv.data(), useEnv);
    _exit(127);
}

// Sends SIGTERM, then polls up to 60 × 50 ms = 3 s before SIGKILL and a blocking wait. A negative
// pid signals the whole group, but only the leader is reaped. A pid of -1 or 0 does nothing.
void KillAndReap(pid_t pid, bool group) {
    if (pid <= 0) return;
    kill(group ? -pid : pid, SIGTERM);
    for (int i = 0; i < 60; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        SleepMs(50);
    }
    kill(group ? -pid : pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void SetProcessEnv(PulseServer *s, const char *name, const std::string &value) {
    // Records the earlier value, or its absence, so StopPulseServer can put the variable back.
    const char *old = getenv(name);
    if (old) s->savedEnv.emplace_back(name, old);
    else s->unsetEnv.push_back(name);
    setenv(name, value.c_str(), 1);
}

#endif  // !_WIN32

// Runs on miniaudio's capture thread. Each frame is one mono float; once the buffer is full,
// further frames are dropped. The release store pairs with the readers' acquire loads, so counted
// samples are visible. With null input the count still advances over the zeros the buffer was
// filled with.
void TapCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount) {
    SourceTap *t = (SourceTap *)device->pUserData;
    uint32_t at = t->frames.load(std::memory_order_relaxed);
    uint32_t room = (uint32_t)t->buf.size() - at;
    uint32_t n = frameCount < room ? frameCount : room;
    if (n > 0 && input) std::memcpy(&t->buf[at], input, n * sizeof(float));
    t->frames.store(at + n, std::memory_order_release);
    (void)output;
}

struct NameList {
    ma_device_type type;
    std::vector<std::string> names;
};

// Keeps only names of the requested device type; returning MA_TRUE continues the enumeration.
ma_bool32 CollectName(ma_context *, ma_device_type type, const ma_device_info *info, void *user) {
    NameList *list = (NameList *)user;
    if (type == list->type) list->names.push_back(info->name);
    return MA_TRUE;
}

}  // namespace

bool StartPulseServer(PulseServer *s, std::string *why) {
#ifdef _WIN32
    *why = "no PulseAudio on Windows";
    return false;
#else
    // A missing program yields a reason containing "not installed", which LiveTest::SetUp turns
    // into a skip rather than a failure.
    for (const char *p : {"pulseaudio", "pactl", "paplay", "espeak-ng"}) {
        if (!HaveProgram(p)) {
            *why = std::string(p) + " is not installed";
            return false;
        }
    }
    char tmpl[] = "/tmp/orvalen-pulse.XXXXXX";  // short: socket paths are limited to 108 bytes
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the created folder's path.
    if (!mkdtemp(tmpl)) {
        *why = "cannot create a runtime folder";
        return false;
    }
    s->dir = tmpl;
    const std::string run = s->dir + "/run";
    // The run folder holds the socket, and state and config give the daemon private locations; all
    // are owner-only.
    mkdir(run.c_str(), 0700);
    mkdir((s->dir + "/state").c_str(), 0700);
    mkdir((s->dir + "/config").c_str(), 0700);
    // Clients of this server never start a daemon of their own, and audio
    // travels over the socket: PulseAudio 16 can abort on an assertion in
    // its shared-memory import when clients come and go while streaming.
    if (FILE *f = std::fopen((s->dir + "/client.conf").c_str(), "w")) {
        std::fputs("autospawn = no\nenable-shm = no\n", f);
        std::fclose(f);
    }
    const std::string socket = run + "/native";
    s->server = "unix:" + socket;

    // -n: no default script, so nothing of the system configuration (no
    // hardware, no D-Bus, no X11) is loaded; only these modules exist.
    auto sink = [](const char *name, const char *desc, int channels) {
        // Each sink runs at 48000 Hz in 32-bit floats; the description is the name miniaudio
        // shows.
        return std::string("--load=module-null-sink sink_name=") + name + " rate=48000 channels=" +
               std::to_string(channels) + " format=float32le sink_properties='device.description=\"" + desc + "\"'";
    };
    std::vector<std::string> args = {
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
        "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr", "--log-level=warning",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
        sink("speakers", kLiveSpeakersName, 2), sink("casque", kLiveHeadsetName, 2), sink("cable", kLiveCableName, 2),
        sink("voice_feed", kLiveFeedName, 1),
        std::string("--load=module-remap-source master=voice_feed.monitor source_name=headset_mic channels=1 "
                    "source_properties='device.description=\"") +
            kLiveMicName + "\"'"};
    // The daemon lives entirely inside the private folder: no HOME, no
    // user runtime folder, no configuration of the machine's user.
    std::vector<std::string> env;
    // Drops the user's home, runtime, config, PULSE_*, D-Bus and display variables, then replaces
    // the relevant ones with paths inside the private folder.
    for (char **e = environ; *e; e++) {
        std::string v = *e;
        std::string key = v.substr(0, v.find('='));
        if (key == "HOME" || key == "XDG_RUNTIME_DIR" || key == "XDG_CONFIG_HOME" || key.rfind("PULSE_", 0) == 0 ||
            key == "DBUS_SESSION_BUS_ADDRESS" || key == "DISPLAY")
            continue;
        env.push_back(v);
    }
    env.push_back("HOME=" + s->dir);
    env.push_back("XDG_RUNTIME_DIR=" + run);
    env.push_back("XDG_CONFIG_HOME=" + s->dir + "/config");
    env.push_back("PULSE_RUNTIME_PATH=" + run);
    env.push_back("PULSE_STATE_PATH=" + s->dir + "/state");
    env.push_back("PULSE_CLIENTCONFIG=" + s->dir + "/client.conf");

    const std::string log = s->dir + "/server.log";
    // The daemon stays in this process's group; only the speech loop gets its own.
    s->pid = Spawn(args, env, log, false);
    if (s->pid <= 0) {
        *why = "cannot start pulseaudio";
        return false;
    }

    // The daemon runs its --load list before it accepts clients, so the
    // first pactl that answers sees every device.
    SetProcessEnv(s, "PULSE_SERVER", s->server);
    SetProcessEnv(s, "PULSE_CLIENTCONFIG", s->dir + "/client.conf");
    SetProcessEnv(s, "PULSE_COOKIE", s->dir + "/config/pulse/cookie");
    SetProcessEnv(s, "XDG_RUNTIME_DIR", run);
    // Polls every 100 ms for up to 20 s. headset_mic is the last module in the --load list, so its
    // presence means start-up is complete.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status;
        if (waitpid(s->pid, &status, WNOHANG) == s->pid) {
            // Already reaped by waitpid, so StopPulseServer must not signal this pid again.
            s->pid = -1;
            *why = "pulseaudio exited at start-up: " + ReadFileText(log);
            StopPulseServer(s);
            return false;
        }
        std::string out;
        if (RunPactl(*s, "list short sources", &out) == 0 && out.find("headset_mic") != std::string::npos) return true;
        SleepMs(100);
    }
    *why = "pulseaudio did not answer within 20 s: " + ReadFileText(log);
    StopPulseServer(s);
    return false;
#endif
}

// Stops the speech loop before the daemon, then restores the environment and deletes the folder. A
// second call finds pid -1, empty lists and an empty dir, so it does nothing more.
void StopPulseServer(PulseServer *s) {
#ifndef _WIN32
    StopSpeech(s);
    KillAndReap(s->pid, false);
    s->pid = -1;
    for (auto &kv : s->savedEnv) setenv(kv.first.c_str(), kv.second.c_str(), 1);
    for (auto &k : s->unsetEnv) unsetenv(k.c_str());
    s->savedEnv.clear();
    s->unsetEnv.clear();
    if (!s->dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(s->dir, ec);
        s->dir.clear();
    }
#else
    (void)s;
#endif
}

int RunPactl(const PulseServer &s, const std::string &args, std::string *out) {
#ifdef _WIN32
    (void)s;
    (void)args;
    (void)out;
    return -1;
#else
    // The server and client config are passed on the command line so pactl does not depend on this
    // process's environment. stderr is merged into the captured text.
    std::string cmd = "PULSE_SERVER='" + s.server + "' PULSE_CLIENTCONFIG='" + s.dir + "/client.conf' pactl " + args +
                      " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) text.append(chunk, n);
    int status = pclose(p);
    if (out) *out = text;
    // Returns -1 when popen fails or pactl did not exit normally, for example when killed by a
    // signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}


#ifndef _WIN32
// Plays speechWav into the microphone's feed over and over, in a loop that
// ends by itself when the server goes away (paplay fails).
static bool StartFeedLoop(PulseServer *s, std::string *why) {
    // The wav path arrives as $0, so it is never quoted into the script text. In its own group,
    // StopSpeech kills both the shell and the running paplay.
    s->speechPid = Spawn({"/bin/sh", "-c", "while paplay --device=voice_feed \"$0\"; do :; done", s->speechWav}, {},
                         s->dir + "/speech.log", true);
    if (s->speechPid <= 0) {
        *why = "cannot start paplay";
        return false;
    }
    return true;
}
#endif

bool StartSpeech(PulseServer *s, std::string *why) {
#ifdef _WIN32
    (void)s;
    *why = "no PulseAudio on Windows";
    return false;
#else
    s->speechWav = s->dir + "/speech.wav";
    // French voice at 150 words per minute, written to speech.wav in the private folder.
    std::string cmd = "espeak-ng -v fr -s 150 -w '" + s->speechWav +
                      "' 'Bonjour, ceci est un essai du micro. Un, deux, trois, je parle normalement, "
                      "puis un peu plus fort, et je recommence.' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        *why = "espeak-ng could not write the speech";
        return false;
    }
    return StartFeedLoop(s, why);
#endif
}

bool StartTone(PulseServer *s, double hz, double amplitude, std::string *why) {
#ifdef _WIN32
    (void)s;
    (void)hz;
    (void)amplitude;
    *why = "no PulseAudio on Windows";
    return false;
#else
    // Stops any running loop first so only one loop feeds voice_feed.
    StopSpeech(s);
    // Two minutes of 16-bit mono at 48000 Hz, written by the library's encoder.
    const uint32_t frames = 120 * 48000;
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; i++)
        pcm[i] = (int16_t)std::lround(amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979323846 * hz * i / 48000.0));
    s->speechWav = s->dir + "/tone.wav";
    ma_encoder_config cfg = ma_encoder_config_init(ma_encoding_format_wav, ma_format_s16, 1, 48000);
    ma_encoder enc;
    if (ma_encoder_init_file(s->speechWav.c_str(), &cfg, &enc) != MA_SUCCESS) {
        *why = "cannot write the tone";
        return false;
    }
    ma_uint64 written = 0;
    const ma_result wrote = ma_encoder_write_pcm_frames(&enc, pcm.data(), frames, &written);
    ma_encoder_uninit(&enc);
    // A short write counts as failure, so a truncated file never reaches the loop.
    if (wrote != MA_SUCCESS || written != frames) {
        *why = "cannot write the tone";
        return false;
    }
    return StartFeedLoop(s, why);
#endif
}

bool LoadSink(const PulseServer &s, const std::string &sinkName, const std::string &description, int channels) {
    // The whole sink_properties argument is double-quoted for the shell, with the description in
    // escaped double quotes inside it, so spaces in the description survive.
    return RunPactl(s, "load-module module-null-sink sink_name=" + sinkName + " rate=48000 channels=" +
                           std::to_string(channels) + " format=float32le \"sink_properties='device.description=\\\"" +
                           description + "\\\"'\"") == 0;
}

bool UnloadSink(const PulseServer &s, const std::string &sinkName) {
    std::string modules;
    if (RunPactl(s, "list short modules", &modules) != 0) return false;
    // "INDEX\tmodule-null-sink\tsink_name=NAME rate=..."
    std::istringstream lines(modules);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("module-null-sink") == std::string::npos) continue;
        // The trailing space keeps, for example, "cable" from matching a sink_name that only
        // starts with "cable". The text before the first tab is the module index.
        if (line.find("sink_name=" + sinkName + " ") == std::string::npos) continue;
        return RunPactl(s, "unload-module " + line.substr(0, line.find('\t'))) == 0;
    }
    // False when pactl fails or no null sink with that name is loaded.
    return false;
}

void StopSpeech(PulseServer *s) {
#ifndef _WIN32
    KillAndReap(s->speechPid, true);
    s->speechPid = -1;
#else
    (void)s;
#endif
}

bool InitPulseContext(ma_context *ctx) {
    // Offering a single backend makes initialisation fail when PulseAudio is unreachable.
    ma_backend backend = ma_backend_pulseaudio;
    ma_context_config cfg = ma_context_config_init();
    return ma_context_init(&backend, 1, &cfg, ctx) == MA_SUCCESS;
}

std::vector<std::string> DeviceNames(ma_context *ctx, ma_device_type type) {
    NameList list{type, {}};
    ma_context_enumerate_devices(ctx, CollectName, &list);
    return list.names;
}

bool OpenTap(ma_context *ctx, const std::string &sourceName, double seconds, SourceTap *t) {
    // The buffer holds seconds × 48000 zeroed frames, for example 5 s gives 240000. Recording
    // stops growing at that size.
    t->buf.assign((size_t)(seconds * 48000), 0.0f);
    t->frames.store(0);
    ma_device_id id;
    std::memset(&id, 0, sizeof id);
    // miniaudio's PulseAudio device id is the source name, copied with truncation to fit.
    std::snprintf(id.pulse, sizeof id.pulse, "%s", sourceName.c_str());
    ma_device_config cfg = ma_device_config_init(ma_device_type_capture);
    cfg.capture.pDeviceID = &id;
    cfg.capture.format = ma_format_f32;
    cfg.capture.channels = 1;
    cfg.sampleRate = 48000;
    cfg.periodSizeInMilliseconds = 10;
    cfg.dataCallback = TapCallback;
    cfg.pUserData = t;
    if (ma_device_init(ctx, &cfg, &t->device) != MA_SUCCESS) return false;
    if (ma_device_start(&t->device) != MA_SUCCESS) {
        ma_device_uninit(&t->device);
        return false;
    }
    // Set only after a successful start, so CloseTap uninitialises only a running device.
    t->open = true;
    return true;
}

// `run` counts consecutive samples below floor, and `at` gets the start of the longest run. For
// example, quiet samples at 5, 6 and 7 give run 3 at i = 7, so at = 5. Ties keep the earlier run,
// and *at is untouched when nothing is quiet.
uint32_t TapLongestQuietRun(const SourceTap *t, uint32_t from, uint32_t to, float floor, uint32_t *at) {
    to = std::min(to, t->frames.load());
    uint32_t run = 0, longest = 0;
    for (uint32_t i = from; i < to; i++) {
        run = std::fabs(t->buf[i]) < floor ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            if (at) *at = i + 1 - run;
        }
    }
    return longest;
}

void CloseTap(SourceTap *t) {
    if (t->open) ma_device_uninit(&t->device);
    t->open = false;
}

bool WaitTapFrames(SourceTap *t, uint32_t frames, double timeoutSec) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    // Polls every 20 ms; the acquire load pairs with TapCallback's release store.
    while (t->frames.load(std::memory_order_acquire) < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        SleepMs(20);
    }
    return true;
}

float TapPeak(const SourceTap *t, uint32_t from, uint32_t to) {
    // The range is clipped to what has been recorded; an empty range gives 0.
    to = std::min(to, t->frames.load(std::memory_order_acquire));
    float peak = 0;
    for (uint32_t i = from; i < to; i++) peak = std::max(peak, std::fabs(t->buf[i]));
    return peak;
}

double TapRms(const SourceTap *t, uint32_t from, uint32_t to) {
    to = std::min(to, t->frames.load(std::memory_order_acquire));
    // An empty or reversed range returns 0 rather than dividing by zero.
    if (to <= from) return 0;
    double sum = 0;
    for (uint32_t i = from; i < to; i++) sum += (double)t->buf[i] * t->buf[i];
    return std::sqrt(sum / (to - from));
}

double TapLoudestWindowDb(const SourceTap *t, uint32_t from, uint32_t to) {
    to = std::min(to, t->frames.load(std::memory_order_acquire));
    double best = 0;
    // Windows of 4800 frames (100 ms) step by 2400 (50 ms), so they overlap by half. An RMS of 0.1
    // gives -20 dBFS. Fewer than 4800 frames, or pure silence, gives -200.
    for (uint32_t w = from; w + 4800 <= to; w += 2400) best = std::max(best, TapRms(t, w, w + 4800));
    return best > 0 ? 20 * std::log10(best) : -200;
}

void LiveTest::SetUpTestSuite() {
    skipReason.clear();
    // Allocated even when start-up fails, so TearDownTestSuite always has something to stop and
    // delete.
    server = new PulseServer;
    std::string why;
    if (!StartPulseServer(server, &why)) {
        skipReason = why;
        return;
    }
    // A speech failure is also recorded, and since its reason lacks "not installed", it fails
    // every test.
    if (!StartSpeech(server, &why)) skipReason = why;
}

void LiveTest::TearDown() {
#ifndef _WIN32
    // Cancels this test's alarm so it cannot fire during a later test or teardown.
    alarm(0);
#endif
}

void LiveTest::TearDownTestSuite() {
    if (server) StopPulseServer(server);
    delete server;
    server = nullptr;
}

void LiveTest::SetUp() {
#ifdef _WIN32
    GTEST_SKIP() << "PulseAudio tests run on Linux only";
#else
    // miniaudio's PulseAudio backend waits forever for a server that has
    // gone away; a hung test ends the process after two minutes instead of
    // holding up the whole run (every test here takes well under 30 s).
    alarm(120);
    if (skipReason.empty()) return;
    // Missing programs skip; a PulseAudio that is installed but will not
    // run is a fault of the test machine and fails.
    if (skipReason.find("not installed") != std::string::npos) GTEST_SKIP() << skipReason;
    FAIL() << skipReason;
#endif
}
