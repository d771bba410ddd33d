// Starting, stopping and losing the stream (the microphone's device and
// the cable's), on a fake backend.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/device_list.h"
#include "engine/pads.h"
#include "engine_test_util.h"
#include "soundboard/sound_packs.h"

namespace {

// Waits (with a generous deadline, for slow emulated runs) until cond holds.
template <class F> bool WaitFor(F cond) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct EngineStreamTest : ::testing::Test {
    FakeBackend fake;
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ParamHandover handover;

    void SetUp() override {
        fake.capture = {"Micro interne", "Microphone sur casque (A50)"};
        fake.playback = {"Haut-parleurs (Realtek)", "CABLE Input (VB-Audio Virtual Cable)"};
        ConnectFakeUi(e, &app, &ui);
        InitHandover(&handover, app.liveParams);
        app.handover = &handover;
        ASSERT_TRUE(InitFakeEngine(e, &fake));
        ChooseDevicesAndShow(&ui.shell, SavedDeviceNames());
    }
    void TearDown() override {
        ShutdownEngine(e);
        delete e;
        CurrentFake() = nullptr;
    }
    bool Flowing() {
        uint64_t f0 = e->meters.frames_done.load();
        return WaitFor([&] { return e->meters.frames_done.load() > f0; });
    }
};

TEST_F(EngineStreamTest, StartRunsAndStopStops) {
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    EXPECT_TRUE(e->engineRunning);
    EXPECT_EQ(ui.startText, "■   ARRÊTER");
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_EQ(ui.statuses.back(),
              "En marche  ·  48000 Hz  ·  Microphone sur casque (A50)  →  CABLE Input (VB-Audio Virtual Cable)");
    EXPECT_EQ(ui.trayTip, "Orvalen — en marche");
    EXPECT_TRUE(Flowing());

    // A healthy stream is left alone by the tick.
    size_t shown = ui.statuses.size();
    EngineTickAndShow(&ui.shell);
    EXPECT_TRUE(e->engineRunning);
    EXPECT_EQ(ui.statuses.size(), shown);

    StopEngineAndShow(&ui.shell);
    EXPECT_FALSE(e->engineRunning);
    EXPECT_EQ(ui.startText, "▶   DÉMARRER");
    // The program's own stop is no loss: nothing is reported, now or later.
    EngineTickAndShow(&ui.shell);
    EXPECT_EQ(ui.statuses.size(), shown);
    EXPECT_EQ(e->deviceLost.load(), 0);
}

TEST_F(EngineStreamTest, StaleOrMissingSelectionAsksForDevices) {
    const int bad[][2] = {{-1, 1}, {1, -1}, {2, 1}, {0, 2}};
    for (const auto &sel : bad) {
        e->choice.selected[0] = sel[0];
        e->choice.selected[1] = sel[1];
        EXPECT_FALSE(StartEngineAndShow(&ui.shell));
        EXPECT_EQ(ui.statuses.back(), "Choisis un micro et une sortie.");
        EXPECT_FALSE(e->engineRunning);
        EXPECT_EQ(ui.startText, "▶   DÉMARRER");
    }
}

TEST_F(EngineStreamTest, OpenAndStartFailuresReportTheLibraryText) {
    fake.initResult = MA_NO_DEVICE;
    EXPECT_FALSE(StartEngineAndShow(&ui.shell));
    EXPECT_EQ(ui.statuses.back(), std::string("Erreur audio : ") + ma_result_description(MA_NO_DEVICE));
    EXPECT_FALSE(e->engineRunning);

    fake.initResult = MA_SUCCESS;
    fake.startResult = MA_FAILED_TO_START_BACKEND_DEVICE;
    EXPECT_FALSE(StartEngineAndShow(&ui.shell));
    EXPECT_EQ(ui.statuses.back(),
              std::string("Erreur au démarrage : ") + ma_result_description(MA_FAILED_TO_START_BACKEND_DEVICE));
    EXPECT_FALSE(e->engineRunning);
    EXPECT_EQ(ui.startText, "▶   DÉMARRER");

    // The device was released: a later start works.
    fake.startResult = MA_SUCCESS;
    EXPECT_TRUE(StartEngineAndShow(&ui.shell));
    EXPECT_TRUE(Flowing());
}

TEST_F(EngineStreamTest, RestartIsAFullStopAndStartAndAFailedOneLeavesItStopped) {
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(Flowing());
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));  // restart
    EXPECT_TRUE(e->engineRunning);
    EXPECT_TRUE(Flowing());

    e->choice.selected[1] = 0;  // another output, which now fails to open
    fake.initResult = MA_DEVICE_NOT_INITIALIZED;
    EXPECT_FALSE(StartEngineAndShow(&ui.shell));
    EXPECT_FALSE(e->engineRunning);
    EXPECT_EQ(ui.startText, "▶   DÉMARRER");
    EXPECT_EQ(ui.trayTip, "Orvalen — arrêté");
}

TEST_F(EngineStreamTest, DeviceThatStopsByItselfIsReportedOnceAndTheEngineStops) {
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(Flowing());
    size_t shown = ui.statuses.size();

    fake.unplugged = 1;
    ASSERT_TRUE(WaitFor([&] { return ma_device_get_state(&e->captureDevice) == ma_device_state_stopped; }));
    EXPECT_EQ(e->deviceLost.load(), 1);  // raised by the library's notification
    EXPECT_TRUE(e->engineRunning);       // nothing changes until the tick

    EngineTickAndShow(&ui.shell);
    EXPECT_FALSE(e->engineRunning);
    EXPECT_EQ(ui.startText, "▶   DÉMARRER");
    EXPECT_EQ(ui.trayTip, "Orvalen — arrêté");
    ASSERT_EQ(ui.statuses.size(), shown + 1);
    EXPECT_EQ(ui.statuses.back(), "Erreur audio : le périphérique s'est arrêté (débranché ?)");

    EngineTickAndShow(&ui.shell);
    EXPECT_EQ(ui.statuses.size(), shown + 1);

    // Plugged back, the engine starts again.
    fake.unplugged = 0;
    EXPECT_TRUE(StartEngineAndShow(&ui.shell));
    EXPECT_TRUE(Flowing());
}

TEST_F(EngineStreamTest, TheChainsOutputReachesTheCableAndALostCableStopsTheStream) {
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(Flowing());
    // The microphone is silent: the censor beep is what the chain sends.
    EXPECT_EQ(fake.loudWrites.load(), 0);
    e->flags.beepHeld = 1;
    EXPECT_TRUE(WaitFor([&] { return fake.loudWrites.load() > 0; }));
    e->flags.beepHeld = 0;
    size_t shown = ui.statuses.size();

    fake.outputUnplugged = 1;
    ASSERT_TRUE(WaitFor([&] { return e->deviceLost.load() != 0; }));
    EngineTickAndShow(&ui.shell);
    EXPECT_FALSE(e->engineRunning);
    // Both devices are closed: no callback runs the chain any more.
    EXPECT_EQ(ma_device_get_state(&e->captureDevice), ma_device_state_uninitialized);
    ASSERT_EQ(ui.statuses.size(), shown + 1);
    EXPECT_EQ(ui.statuses.back(), "Erreur audio : le périphérique s'est arrêté (débranché ?)");
}

TEST_F(EngineStreamTest, PadRequestedWhileStoppedPlaysAfterTheStartAndARestartSilencesIt) {
    SoundBoard *sb = new SoundBoard;
    std::vector<float> tone(10 * 48000, 0.25f);
    sb->padSounds[0] = {tone.data(), (int32_t)tone.size()};
    sb->padCount = 1;
    e->sounds = sb;
    app.liveParams.bypass = 1;  // the pad goes out as it is, at unity gain
    app.liveParams.pad_vol = 0;

    TriggerPad(e, 1);   // not below the pad count: ignored
    TriggerPad(e, -1);
    EXPECT_EQ(e->flags.padTriggerMask.load(), 0u);
    TriggerPad(e, 0);
    EXPECT_EQ(e->flags.padTriggerMask.load(), 1u);

    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    EXPECT_TRUE(WaitFor([&] { return e->meters.out_peak_max.load() > 0.2f; }));
    StopEngineAndShow(&ui.shell);
    EXPECT_GT(e->audio->pad_pos[0], 0);  // ten seconds long: still playing when stopped

    // A restart silences the pads before the first block.
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    StopEngineAndShow(&ui.shell);
    EXPECT_EQ(e->audio->pad_pos[0], -1);
    e->sounds = nullptr;
    delete sb;
}

TEST_F(EngineStreamTest, TheChainRunsTheSettingItStartedWithNotAnOlderPendingOne) {
    VoiceParams older = app.liveParams;
    older.out_db = -3;
    PublishParams(&handover, older);  // pending, never taken: no stream ran
    app.liveParams.out_db = -1;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(Flowing());
    ASSERT_TRUE(Flowing());
    StopEngineAndShow(&ui.shell);
    EXPECT_EQ(e->audio->chainParams.out_db, -1);
}

}  // namespace

// The latency benchmark's timing: nothing is timed until it is switched
// on, then every block is, and the worst share agrees with the worst time.
TEST_F(EngineStreamTest, CallbackTimingCountsOnlyWhileMeasuring) {
    CallbackTiming timing;
    e->timing = &timing;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(Flowing());
    EXPECT_EQ(timing.blocks.load(), 0u);
    timing.measuring.store(1);
    ASSERT_TRUE(WaitFor([&] { return timing.blocks.load() >= 3; }));
    timing.measuring.store(0);
    StopEngineAndShow(&ui.shell);
    const uint64_t blocks = timing.blocks.load();
    EXPECT_GE(timing.frames.load(), blocks * timing.minFrames.load());
    EXPECT_LE(timing.frames.load(), blocks * timing.maxFrames.load());
    EXPECT_GT(timing.minFrames.load(), 0u);
    EXPECT_GT(timing.busyNs.load(), 0u);
    EXPECT_GE(timing.busyNs.load(), timing.worstNs.load());
    // worst share = worst time / its block's length; bounded by the worst
    // time over the shortest and the longest block.
    const double worstNs = (double)timing.worstNs.load();
    const double ppm = (double)timing.worstSharePpm.load();
    EXPECT_LE(ppm, worstNs * 48000 / timing.minFrames.load() / 1000 + 1);
    EXPECT_GE(ppm + 1, worstNs * 48000 / timing.maxFrames.load() / 1000 * 0.999);
}

// The watch on a device's frame counter, on a made-up tick clock.
TEST(StallWatch, CountsOnlyTickTimeWithoutProgress) {
    struct Case {
        const char *what;
        double tickGap;   // seconds between ticks
        int ticks;
        bool moving;      // the counter advances at every tick
        bool stalled;     // expected after the last tick
    };
    const Case cases[] = {
        {"a flowing stream never stalls", 0.033, 300, true, false},
        {"just under three seconds still", 0.033, 90, false, false},
        {"three seconds still", 0.033, 93, false, true},
        // A machine waking from sleep: one huge gap counts a quarter second.
        {"two long gaps", 3600, 3, false, false},
    };
    for (const Case &c : cases) {
        StallWatch w;
        ResetStallWatch(&w, 7);
        uint64_t progress = 7;
        bool stalled = false;
        for (int i = 0; i <= c.ticks; i++) {
            if (c.moving) progress += 480;
            stalled = StreamStalled(&w, progress, 100 + i * c.tickGap);
        }
        EXPECT_EQ(stalled, c.stalled) << c.what;
    }
    // Progress after a long stand-still starts the count again.
    StallWatch w;
    ResetStallWatch(&w, 0);
    for (int i = 0; i <= 80; i++) StreamStalled(&w, 0, i * 0.033);
    EXPECT_FALSE(StreamStalled(&w, 480, 81 * 0.033));
    for (int i = 82; i <= 150; i++) EXPECT_FALSE(StreamStalled(&w, 480, i * 0.033)) << i;
}
