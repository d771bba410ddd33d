// The latency the status line's tooltip shows: the sum of what the devices
// report and what waits in the rings, rounded to whole milliseconds, and
// its text.
#include <gtest/gtest.h>

#include <string>

#include "app/engine_actions.h"
#include "engine/latency.h"
#include "engine_test_util.h"

namespace {

LatencyParts Parts(uint32_t rate, uint32_t capture, uint32_t ring, uint32_t period, uint32_t periods) {
    LatencyParts p;
    p.rate = rate;
    p.capturePeriod = capture;
    p.capturePeriods = 3;  // the capture side waits for one period only
    p.cableWaiting = ring;
    p.playbackPeriod = period;
    p.playbackPeriods = periods;
    return p;
}

LatencyParts WithMonitor(LatencyParts p, uint32_t ring, uint32_t period, uint32_t periods) {
    p.monitor = true;
    p.monitorWaiting = ring;
    p.monitorPeriod = period;
    p.monitorPeriods = periods;
    return p;
}

TEST(EngineLatency, AddsOneCapturePeriodTheRingAndThePlaybackPeriods) {
    struct Case {
        const char *what;
        LatencyParts parts;
        int cable, headset;
    };
    const Case cases[] = {
        {"stopped", Parts(0, 480, 0, 480, 3), -1, -1},
        {"no ring, 3 playback periods: 10 + 30 ms", Parts(48000, 480, 0, 480, 3), 40, -1},
        {"the ring's frames count", Parts(48000, 480, 960, 480, 3), 60, -1},
        {"odd sizes from the server: 10 + 6.25 + 30 ms", Parts(48000, 480, 300, 360, 4), 46, -1},
        {"rounded to the nearest: 1 + 0.5 ms", Parts(48000, 48, 24, 0, 0), 2, -1},
        {"44100 Hz: 441 + 3 x 441 frames", Parts(44100, 441, 0, 441, 3), 40, -1},
        // The headset: the capture period, the monitor ring, the headset's
        // periods; the cable's ring and buffer are not on its way.
        {"monitor: 10 + 20 + 30 ms", WithMonitor(Parts(48000, 480, 0, 480, 3), 960, 480, 3), 40, 60},
        {"monitor after a late block: 10 + 50 + 30 ms", WithMonitor(Parts(48000, 480, 960, 480, 3), 2400, 480, 3),
         60, 90},
        {"monitor on a stopped engine", WithMonitor(Parts(0, 480, 0, 480, 3), 960, 480, 3), -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CableLatencyMs(c.parts), c.cable) << c.what;
        EXPECT_EQ(HeadsetLatencyMs(c.parts), c.headset) << c.what;
    }
}

TEST(EngineLatency, TipNamesEachPathAndIsEmptyWhenStopped) {
    EXPECT_EQ(LatencyTipText(Parts(0, 480, 0, 480, 3)), "");
    EXPECT_EQ(LatencyTipText(Parts(48000, 480, 960, 480, 3)), "Latence micro → câble : 60 ms");
    EXPECT_EQ(LatencyTipText(WithMonitor(Parts(48000, 480, 0, 480, 3), 960, 480, 3)),
              "Latence micro → câble : 40 ms  ·  micro → casque : 60 ms");
}

// The parts come from the running stream: the fake backend gives every
// device two periods of 10 ms; the cable's ring holds what the reader has
// not taken yet, within its skip rule.
TEST(EngineLatency, ReadsTheRunningStreamsDevices) {
    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input"};
    Engine *e = new Engine;
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    e->choice.selected[0] = e->choice.selected[1] = 0;
    EXPECT_EQ(ReadLatencyParts(e).rate, 0u) << "stopped";
    VoiceParams params;
    ASSERT_TRUE(StartEngine(e, params, nullptr).ok);
    const LatencyParts p = ReadLatencyParts(e);
    EXPECT_EQ(p.rate, 48000u);
    EXPECT_EQ(p.capturePeriod, 480u);
    EXPECT_EQ(p.playbackPeriod, 480u);
    EXPECT_EQ(p.playbackPeriods, 2u);
    EXPECT_LE(p.cableWaiting, kCableRingFrames);
    EXPECT_FALSE(p.monitor);
    EXPECT_EQ(CableLatencyMs(p), (int)((480 + p.cableWaiting + 960 + 24) / 48));
    StopEngine(e);
    EXPECT_EQ(ReadLatencyParts(e).rate, 0u) << "stopped again";
    ShutdownEngine(e);
    delete e;
    CurrentFake() = nullptr;
}

}  // namespace
