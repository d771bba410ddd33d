// A private PulseAudio server that looks like a user's machine, for the
// tests that run the engine on real devices (suites named Live*).
//
// Each suite starts its own server in a fresh runtime folder (no system
// daemon, no user configuration, no autospawn) and stops it at the end;
// the server also dies with the test process if that crashes, so no run
// leaves one behind. The machine has:
//   sink "speakers"    "Haut-parleurs (Realtek(R) Audio)"   (first, the default)
//   sink "casque"      "Casque test"                         (the headset)
//   sink "cable"       "CABLE Input"                         (the virtual cable)
//   sink "voice_feed"  "Source vocale"                       (what the mic hears)
//   source "headset_mic" "Microphone sur casque (Test)"      (voice_feed's monitor)
// and, once StartSpeech has run, espeak-ng speech playing into voice_feed in
// a loop, so the microphone delivers a voice. miniaudio's PulseAudio backend
// names devices by their description and identifies them by the sink or
// source name.
//
// Where there is no PulseAudio (Windows, or the programs are missing) the
// suites skip.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "miniaudio.h"

constexpr const char *kLiveCableName = "CABLE Input";
constexpr const char *kLiveHeadsetName = "Casque test";
constexpr const char *kLiveSpeakersName = "Haut-parleurs (Realtek(R) Audio)";
constexpr const char *kLiveFeedName = "Source vocale";
constexpr const char *kLiveMicName = "Microphone sur casque (Test)";

struct PulseServer {
    std::string dir;     // private folder: runtime, state, socket, logs, speech
    std::string server;  // "unix:<dir>/run/native", for PULSE_SERVER
    int pid = -1;        // the daemon
    int speechPid = -1;  // the speech loop (its own process group)
    std::string speechWav;
    // Environment of the test process before the server was installed.
    std::vector<std::pair<std::string, std::string>> savedEnv;
    std::vector<std::string> unsetEnv;
};

// Starts the daemon and points this process at it (PULSE_SERVER and
// friends, restored by StopPulseServer). False with *why when PulseAudio is
// not available or the server does not come up.
bool StartPulseServer(PulseServer *s, std::string *why);
void StopPulseServer(PulseServer *s);
// Runs pactl against the server; returns its exit status, *out its stdout.
int RunPactl(const PulseServer &s, const std::string &args, std::string *out = nullptr);
// Writes a French sentence with espeak-ng and plays it into voice_feed in a
// loop until StopSpeech.
bool StartSpeech(PulseServer *s, std::string *why);
void StopSpeech(PulseServer *s);

// A steady sine of `hz` at `amplitude` into voice_feed instead of the
// speech (which it stops), for the tests that look for gaps: a loop of a
// file long enough that its restarts fall outside any test.
bool StartTone(PulseServer *s, double hz, double amplitude, std::string *why);
// A null sink added or removed while clients run, as a device is plugged
// or unplugged (removal kills the streams on it and its monitor).
bool LoadSink(const PulseServer &s, const std::string &sinkName, const std::string &description, int channels = 2);
bool UnloadSink(const PulseServer &s, const std::string &sinkName);

// A miniaudio context on the PulseAudio backend only (no silent fallback to
// another backend).
bool InitPulseContext(ma_context *ctx);
// The same, released at the end of its scope (declare it before the taps
// that use it, so they close first).
struct PulseClient {
    ma_context ctx;
    bool ok = false;
    PulseClient() { ok = InitPulseContext(&ctx); }
    ~PulseClient() {
        if (ok) ma_context_uninit(&ctx);
    }
    PulseClient(const PulseClient &) = delete;
    PulseClient &operator=(const PulseClient &) = delete;
};
// Display names of a device list, in miniaudio's order.
std::vector<std::string> DeviceNames(ma_context *ctx, ma_device_type type);

// Records a source (a sink's monitor, or the microphone) as 48000 Hz mono
// floats into a fixed buffer from its own callback thread. Closed at the
// end of its scope at the latest, so a failed assertion never leaves a
// device thread writing into a freed buffer.
struct SourceTap;
void CloseTap(SourceTap *t);
struct SourceTap {
    ma_device device;
    bool open = false;
    std::vector<float> buf;
    std::atomic<uint32_t> frames{0};
    SourceTap() = default;
    ~SourceTap() { CloseTap(this); }
    SourceTap(const SourceTap &) = delete;
    SourceTap &operator=(const SourceTap &) = delete;
};
bool OpenTap(ma_context *ctx, const std::string &sourceName, double seconds, SourceTap *t);
// Waits until the tap has recorded `frames` frames; false after timeoutSec.
bool WaitTapFrames(SourceTap *t, uint32_t frames, double timeoutSec);
// Peak and RMS of tap samples [from, to) (clipped to what was recorded).
float TapPeak(const SourceTap *t, uint32_t from, uint32_t to);
double TapRms(const SourceTap *t, uint32_t from, uint32_t to);
// Longest run of samples quieter than `floor` inside [from, to): where the
// stream delivered nothing, the sound server wrote silence.
// *at: where it begins.
uint32_t TapLongestQuietRun(const SourceTap *t, uint32_t from, uint32_t to, float floor = 1e-3f, uint32_t *at = nullptr);
// Loudest 100 ms RMS window inside [from, to), in dBFS.
double TapLoudestWindowDb(const SourceTap *t, uint32_t from, uint32_t to);

// Base of every Live* suite: one server per suite, shared by its tests.
class LiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static PulseServer *server;
    static std::string skipReason;
};
