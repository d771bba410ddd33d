// The private PulseAudio machine itself, seen through miniaudio: the names
// the engine's lists will show and a microphone that really hears speech.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

#include "app/sound_pack_actions.h"
#include "engine/pads.h"
#include "live_rig.h"
#include "pulse_harness.h"

class LiveDevices : public LiveTest {};

static bool Contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(LiveDevices, MiniaudioListsTheMachinesDevicesByDescription) {
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    std::vector<std::string> play = DeviceNames(&pulse.ctx, ma_device_type_playback);
    std::vector<std::string> cap = DeviceNames(&pulse.ctx, ma_device_type_capture);

    ASSERT_EQ(play.size(), 4u);
    // The speakers come first, so picking the cable is a real choice.
    EXPECT_EQ(play[0], kLiveSpeakersName);
    EXPECT_TRUE(Contains(play, kLiveCableName));
    EXPECT_TRUE(Contains(play, kLiveHeadsetName));
    EXPECT_TRUE(Contains(cap, kLiveMicName));
    EXPECT_TRUE(Contains(cap, std::string("Monitor of ") + kLiveCableName));
}

TEST_F(LiveDevices, TheMicrophoneHearsTheSpeech) {
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap tap;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "headset_mic", 4.0, &tap));
    bool got = WaitTapFrames(&tap, 3 * 48000, 20.0);
    CloseTap(&tap);
    ASSERT_TRUE(got);
    // The loudest syllables of espeak-ng reach about -15 dBFS; a silent or
    // broken feed is far below.
    EXPECT_GT(TapLoudestWindowDb(&tap, 0, 3 * 48000), -35.0);
    EXPECT_LE(TapPeak(&tap, 0, 3 * 48000), 1.0f);
}

// The program's own reading of the lists on the real server: a sink loaded
// since the start is listed, and the chosen cable, unloaded, stays chosen
// (absent). Lost with it, the stream is not started on a sink that comes
// back under another description, and is started on the same name.
TEST_F(LiveDevices, TheListsFollowTheServerAndARenamedCableIsAnotherDevice) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    ASSERT_EQ(rig.Selected(DeviceListId::Output), kLiveCableName);
    ASSERT_TRUE(LoadSink(*server, "usb", "Casque USB"));
    EXPECT_TRUE(RefreshDevices(rig.e));
    std::vector<std::string> play;
    for (uint32_t i = 0; i < rig.e->playbackCount; i++) play.push_back(DeviceDisplayText(rig.e, DeviceListId::Output, (int)i));
    EXPECT_TRUE(Contains(play, "Casque USB"));
    EXPECT_EQ(rig.Selected(DeviceListId::Output), kLiveCableName);
    ASSERT_TRUE(UnloadSink(*server, "usb"));

    ASSERT_TRUE(StartEngineAndShow(&rig.shell));
    ASSERT_TRUE(UnloadSink(*server, "cable"));
    // The loss is noticed by the stall watch (3 s of ticks) at the latest.
    double t = TickClockSeconds();
    const double end = t + 10;
    while (rig.e->engineRunning && TickClockSeconds() < end) {
        EngineTickAndShow(&rig.shell);
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    ASSERT_FALSE(rig.e->engineRunning);
    ASSERT_TRUE(LoadSink(*server, "cable", "CABLE Input 2"));
    auto tick = [&](double seconds) {
        const double stop = TickClockSeconds() + seconds;
        while (TickClockSeconds() < stop && !rig.e->engineRunning) {
            EngineTickAndShow(&rig.shell);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    };
    tick(3.0);
    EXPECT_FALSE(rig.e->engineRunning) << "started on a renamed device";
    EXPECT_TRUE(ChosenDeviceAbsent(rig.e, DeviceListId::Output));
    EXPECT_FALSE(rig.SawStatus(kDeviceBackPrefix));

    ASSERT_TRUE(UnloadSink(*server, "cable"));
    ASSERT_TRUE(LoadSink(*server, "cable", kLiveCableName));
    tick(3.0);
    EXPECT_TRUE(rig.e->engineRunning);
    EXPECT_TRUE(rig.SawStatus(std::string(kDeviceBackPrefix) + kLiveCableName));
}

// A change of pack while the voice runs and a pad plays: the tone in the
// microphone goes on on the cable with no gap longer than one block (10 ms),
// from the first pad through two swaps to the last.
TEST_F(LiveDevices, APackSwapWithAPadPlayingLeavesNoGapOnTheCable) {
    std::string why;
    ASSERT_TRUE(StartTone(server, 440.0, 0.3, &why)) << why;
    {
        LiveRig rig;
        ASSERT_TRUE(rig.Init());
        (void)LoadSoundPackIn(&rig.sounds, std::string());
        ASSERT_GT(rig.sounds.padCount, 1);
        rig.e->sounds = &rig.sounds;
        ASSERT_TRUE(StartEngineAndShow(&rig.shell));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        PulseClient pulse;
        ASSERT_TRUE(pulse.ok);
        SourceTap tap;
        ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 4.0, &tap));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        for (int k = 0; k < 2; k++) {
            TriggerPad(rig.e, k);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EngineReport r;
            (void)SwapSoundPack(&rig.sounds, rig.e, &rig.app, &r);
            EXPECT_TRUE(r.ok);
            EXPECT_TRUE(r.events.empty());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_TRUE(WaitTapFrames(&tap, 4 * 48000 - 1, 20));
        CloseTap(&tap);
        EXPECT_TRUE(rig.e->engineRunning);
        // From half a second after the first sound: a monitor source that
        // has just opened begins with silence.
        uint32_t first = 0;
        while (first < 4 * 48000 && std::fabs(tap.buf[first]) < 1e-3f) first++;
        uint32_t at = 0;
        const uint32_t gap = TapLongestQuietRun(&tap, first + 24000, 4 * 48000, 1e-3f, &at);
        EXPECT_LE(gap, 480u) << "silent for " << gap / 48.0 << " ms at " << at / 48000.0 << " s";
        EXPECT_GT(TapRms(&tap, first + 24000, 4 * 48000), 0.05);
    }
    StopSpeech(server);
    ASSERT_TRUE(StartSpeech(server, &why)) << why;
}

// The headset's sink removed and restored with the monitor on: the monitor
// closes and reopens by itself, and the tone in the microphone goes on on
// the cable. The server itself holds its other streams up to about 75 ms
// while it unloads a sink (measured with the monitor off: a stream that
// never closed shows it too), so the bound is that of a stream that never
// stopped; a stop for the headset would leave a second of silence at least.
TEST_F(LiveDevices, TheHeadsetComesAndGoesWithoutAGapOnTheCable) {
    std::string why;
    ASSERT_TRUE(StartTone(server, 440.0, 0.3, &why)) << why;
    {
        LiveRig rig;
        ASSERT_TRUE(rig.Init());
        ASSERT_EQ(rig.Selected(DeviceListId::Monitor), kLiveHeadsetName);
        rig.e->choice.monitorOn = true;
        ASSERT_TRUE(StartEngineAndShow(&rig.shell));
        ASSERT_TRUE(rig.e->monitorRunning);
        PulseClient pulse;
        ASSERT_TRUE(pulse.ok);
        SourceTap tap;
        ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 9.0, &tap));
        auto tickUntil = [&](double seconds, auto done) {
            const double end = TickClockSeconds() + seconds;
            while (!done() && TickClockSeconds() < end) {
                EngineTickAndShow(&rig.shell);
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
            return done();
        };
        (void)tickUntil(1.5, [] { return false; });
        ASSERT_TRUE(UnloadSink(*server, "casque"));
        EXPECT_TRUE(tickUntil(5.0, [&] { return !rig.e->monitorRunning; }));
        EXPECT_TRUE(rig.SawStatus(kMonitorLostText));
        ASSERT_TRUE(LoadSink(*server, "casque", kLiveHeadsetName));
        EXPECT_TRUE(tickUntil(5.0, [&] { return rig.e->monitorRunning; }));
        EXPECT_TRUE(rig.SawStatus(std::string(kDeviceBackPrefix) + kLiveHeadsetName));
        EXPECT_TRUE(rig.e->engineRunning);
        (void)tickUntil(20.0, [&] { return tap.frames.load() >= 9 * 48000 - 1; });
        CloseTap(&tap);
        uint32_t first = 0;
        while (first < 9 * 48000 && std::fabs(tap.buf[first]) < 1e-3f) first++;
        uint32_t at = 0;
        const uint32_t gap = TapLongestQuietRun(&tap, first + 24000, 9 * 48000, 1e-3f, &at);
        std::printf("longest quiet run on the cable: %.1f ms at %.3f s\n", gap / 48.0, at / 48000.0);
        EXPECT_LE(gap, 48u * 250) << "silent for " << gap / 48.0 << " ms at " << at / 48000.0 << " s";
        EXPECT_GT(TapRms(&tap, first + 24000, 9 * 48000), 0.05);
    }
    StopSpeech(server);
    ASSERT_TRUE(StartSpeech(server, &why)) << why;
}
