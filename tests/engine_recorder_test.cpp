// The mic test recorder: arming a recording, the tap's positions, the
// button and status texts of the tick, the replay callback and the replay's
// life with the monitor around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/monitor.h"
#include "engine/recorder.h"
#include "engine_playback_test_util.h"

namespace {

const std::string kRecordingProgress0 = "⏺  Enregistrement…  0.0 / 10 s";

TEST(EngineRecorder, RecordNeedsTheEngineReplayNeedsACompleteRecording) {
    std::unique_ptr<Engine> e(new Engine());
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e.get(), &app, &ui);
    ASSERT_TRUE(InitRecorder(e.get()));

    EXPECT_FALSE(StartRecordingAndShow(&ui.shell));
    EXPECT_FALSE(StartReplayAndShow(&ui.shell, true));
    e->recorder.rec_len = kRecordCapacity;  // a recording in progress
    e->recorder.rec_pos = 1000;
    EXPECT_FALSE(StartReplayAndShow(&ui.shell, false));
    const std::vector<std::string> want = {"Démarre d'abord le traitement (bouton DÉMARRER).",
                                           "Enregistre d'abord 10 secondes.", "Enregistre d'abord 10 secondes."};
    EXPECT_EQ(ui.statuses, want);
    EXPECT_EQ(e->recorder.rec_pos.load(), 1000);
    EXPECT_FALSE(e->replayRunning);
    FreeRecorder(e.get());
}

TEST(EngineRecorder, ProgressTextRoundsToATenthOfASecond) {
    const std::pair<int32_t, const char *> cases[] = {
        {0, "⏺  Enregistrement…  0.0 / 10 s"},
        {4800, "⏺  Enregistrement…  0.1 / 10 s"},
        {240000, "⏺  Enregistrement…  5.0 / 10 s"},
        {479999, "⏺  Enregistrement…  10.0 / 10 s"},
    };
    for (const auto &c : cases) EXPECT_EQ(RecordProgressText(c.first), c.second) << c.first;
}

// The engine's callback driven by hand in bypass (output = input), on an
// engine that counts as running: the tap fills both buffers and the tick
// turns the position into the button's text and the final message.
TEST(EngineRecorder, TapFillsBothBuffersAndTheTickFollowsItToTheEnd) {
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ASSERT_TRUE(InitNullEngine(e, &app, &ui, false));
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 1;
    PrepareChainRun(e->audio, 48000, p);
    e->engineRunning = true;  // no device: this test is the audio thread
    e->captureDevice.sampleRate = 48000;

    ASSERT_TRUE(StartRecordingAndShow(&ui.shell));
    EXPECT_EQ(ui.statuses.back(), "⏺ Enregistrement 10 s : parle normalement, puis crie un coup, puis chuchote…");
    EXPECT_EQ(e->recorder.rec_len.load(), 480000);
    EXPECT_EQ(e->recorder.rec_pos.load(), 0);
    ShowEngineReport(&ui.shell, RecorderTick(e));
    EXPECT_EQ(ui.recordText, kRecordingProgress0);

    const uint32_t block = 4800;
    std::vector<float> in(block), out(2 * block);
    auto runBlock = [&](int index) {
        for (uint32_t i = 0; i < block; i++) in[i] = (float)((index * block + i) % 1000) / 1000.0f - 0.5f;
        ProcessAudio(e->audio, out.data(), in.data(), block, 1, 2);
    };
    runBlock(0);
    EXPECT_EQ(e->recorder.rec_pos.load(), 4800);
    ShowEngineReport(&ui.shell, RecorderTick(e));
    EXPECT_EQ(ui.recordText, "⏺  Enregistrement…  0.1 / 10 s");
    EXPECT_FALSE(StartReplayAndShow(&ui.shell, false));  // not finished yet
    EXPECT_EQ(ui.statuses.back(), "Enregistre d'abord 10 secondes.");

    for (int b = 1; b < 100; b++) runBlock(b);
    EXPECT_EQ(e->recorder.rec_pos.load(), 480000);
    for (int32_t i : {0, 4799, 4800, 123456, 479999}) {
        const float x = (float)(i % 1000) / 1000.0f - 0.5f;
        EXPECT_EQ(e->recorder.rec_raw[i], x) << i;
        EXPECT_EQ(e->recorder.rec_processed[i], x) << i;  // bypass: the output is the input
    }
    const size_t before = ui.statuses.size();
    ShowEngineReport(&ui.shell, RecorderTick(e));
    EXPECT_EQ(ui.recordText, "⏺   Refaire un enregistrement (10 s)");
    ASSERT_EQ(ui.statuses.size(), before + 1);
    EXPECT_EQ(ui.statuses.back(), "✅ Enregistré ! Clique « Réécouter TRAITÉ » puis « Réécouter BRUT » pour comparer.");
    ShowEngineReport(&ui.shell, RecorderTick(e));  // said once
    EXPECT_EQ(ui.statuses.size(), before + 1);

    // A complete recording stays as it is while the engine runs on.
    runBlock(7);
    EXPECT_EQ(e->recorder.rec_pos.load(), 480000);
    EXPECT_EQ(e->recorder.rec_raw[0], -0.5f);

    // A new recording starts over without the "recorded" message.
    ASSERT_TRUE(StartRecordingAndShow(&ui.shell));
    ShowEngineReport(&ui.shell, RecorderTick(e));
    EXPECT_EQ(ui.recordText, kRecordingProgress0);
    runBlock(3);
    EXPECT_EQ(e->recorder.rec_raw[0], (float)((3 * block) % 1000) / 1000.0f - 0.5f);
    EXPECT_EQ(ui.statuses.size(), before + 2);

    e->engineRunning = false;
    ShutdownEngine(e);
    delete e;
}

TEST(EngineRecorder, ReplayCallbackPlaysTheChosenVersionThenSilenceAtTheReplayVolume) {
    std::unique_ptr<Engine> e(new Engine());
    ASSERT_TRUE(InitRecorder(e.get()));
    const int32_t len = 1000;
    for (int32_t i = 0; i < len; i++) {
        e->recorder.rec_raw[i] = (float)(i + 1) / 1024.0f;
        e->recorder.rec_processed[i] = -(float)(i + 1) / 1024.0f;
    }
    e->recorder.rec_len = len;
    e->recorder.rec_pos = len;

    struct Case {
        int raw;
        float monitorVolume, gain;
    };
    // A monitor below 0.3 would make the comparison inaudible: 0.8 instead.
    const Case cases[] = {{1, 0.5f, 0.5f}, {0, 0.2f, 0.8f}, {1, 0.3f, 0.3f}, {0, 0.0f, 0.8f}, {1, 1.0f, 1.0f}};
    for (const Case &c : cases) {
        e->replay_raw = c.raw;
        e->replay_pos = 900;
        e->monitorVolume = c.monitorVolume;
        CallbackDevice dev(e.get(), 2);
        std::vector<float> out(2 * 256, 9.0f);
        ReplayCallback(dev.dev, out.data(), nullptr, 256);
        for (int j = 0; j < 256; j++) {
            float s = 0.0f;
            if (j < 100) s = (c.raw ? 1.0f : -1.0f) * (float)(901 + j) / 1024.0f;
            ASSERT_EQ(out[2 * j], s * c.gain) << c.monitorVolume << " frame " << j;
            ASSERT_EQ(out[2 * j + 1], s * c.gain) << c.monitorVolume << " frame " << j;
        }
        EXPECT_EQ(e->replay_pos.load(), len);
    }
    FreeRecorder(e.get());
}

// A short complete recording, as if the engine had just finished one.
void PutRecording(Engine *e, int32_t len) {
    for (int32_t i = 0; i < len; i++) {
        e->recorder.rec_raw[i] = 0.5f;
        e->recorder.rec_processed[i] = 0.25f;
    }
    e->recorder.rec_len = len;  // before rec_pos: the running tap never sees pos < len
    e->recorder.rec_pos = len;
}

// Real device threads on the null backend, with a headset distinct from the output.
struct NullRig {
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    NullRig() {
        EXPECT_TRUE(InitNullEngine(e, &app, &ui, true));
        e->choice.monitorOn = true;
        EXPECT_TRUE(StartEngineAndShow(&ui.shell));
        EXPECT_TRUE(e->monitorRunning);
    }
    ~NullRig() {
        StopReplayAndShow(&ui.shell);
        StopEngineAndShow(&ui.shell);
        ShutdownEngine(e);
        delete e;
    }
};

TEST(EngineRecorder, ReplayPausesTheMonitorSwitchesVersionsAndEndsByItself) {
    NullRig rig;
    Engine *e = rig.e;
    PutRecording(e, 24000);  // half a second

    ASSERT_TRUE(StartReplayAndShow(&rig.ui.shell, false));
    EXPECT_TRUE(e->replayRunning);
    EXPECT_FALSE(e->monitorRunning);
    EXPECT_EQ(e->flags.monitorFeed.load(), 0);
    EXPECT_EQ(rig.ui.statuses.back(), "▶ Réécoute : ta voix TRAITÉE.");
    EXPECT_TRUE(WaitUntil([&] { return e->replay_pos.load() > 0; }));

    // The other version while the first plays: it starts over from 0.
    ASSERT_TRUE(StartReplayAndShow(&rig.ui.shell, true));
    EXPECT_EQ(rig.ui.statuses.back(), "▶ Réécoute : ta voix BRUTE.");
    EXPECT_EQ(e->replay_raw.load(), 1);
    EXPECT_LT(e->replay_pos.load(), 24000);
    EXPECT_FALSE(e->monitorRunning);
    EngineTickAndShow(&rig.ui.shell);
    EXPECT_TRUE(e->replayRunning);

    ASSERT_TRUE(WaitUntil([&] { return e->replay_pos.load() >= 24000; }));
    EngineTickAndShow(&rig.ui.shell);
    EXPECT_EQ(rig.ui.statuses.back(), "Réécoute terminée.");
    EXPECT_FALSE(e->replayRunning);
    EXPECT_TRUE(e->monitorRunning);  // the box is checked: the monitor comes back
    EXPECT_EQ(e->flags.monitorFeed.load(), 1);
    const size_t after = rig.ui.statuses.size();
    EngineTickAndShow(&rig.ui.shell);
    EXPECT_EQ(rig.ui.statuses.size(), after);

    // The stop button with nothing playing still says so; the monitor stays.
    StopReplayCommand(&rig.ui.shell);
    EXPECT_EQ(rig.ui.statuses.back(), "Réécoute arrêtée.");
    EXPECT_TRUE(e->monitorRunning);
}

TEST(EngineRecorder, RecordingEndsAReplayAndALostReplayDeviceIsReported) {
    NullRig rig;
    Engine *e = rig.e;
    PutRecording(e, 480000);

    ASSERT_TRUE(StartReplayAndShow(&rig.ui.shell, true));
    ASSERT_TRUE(StartRecordingAndShow(&rig.ui.shell));
    EXPECT_FALSE(e->replayRunning);
    EXPECT_TRUE(e->monitorRunning);
    EXPECT_EQ(rig.ui.statuses.back(), "⏺ Enregistrement 10 s : parle normalement, puis crie un coup, puis chuchote…");
    // The running engine records from the first sample on.
    EXPECT_TRUE(WaitUntil([&] { return e->recorder.rec_pos.load() >= 4800; }));
    EXPECT_LT(e->recorder.rec_pos.load(), 480000);

    // End the recording the way the tap does, then let two blocks pass so
    // that no callback still writes into the buffers we refill.
    e->recorder.rec_pos = e->recorder.rec_len.load();
    const uint64_t seen = e->meters.frames_done.load();
    EXPECT_TRUE(WaitUntil([&] { return e->meters.frames_done.load() >= seen + 2 * 480 + 1; }));
    PutRecording(e, 480000);
    ASSERT_TRUE(StartReplayAndShow(&rig.ui.shell, false));
    ASSERT_EQ(ma_device_stop(&e->replayDevice), MA_SUCCESS);  // the headset goes away
    EXPECT_TRUE(WaitUntil([&] { return e->replayLost.load() != 0; }));
    EngineTickAndShow(&rig.ui.shell);
    EXPECT_FALSE(e->replayRunning);
    EXPECT_TRUE(e->monitorRunning);
    EXPECT_EQ(rig.ui.statuses.back(), "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)");
}

TEST(EngineRecorder, ReplayOnAHeadsetThatWillNotOpenGivesTheMonitorItsChance) {
    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input", "Casque"};
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    e->choice.selected[0] = 0;
    e->choice.selected[1] = 0;
    e->choice.selected[2] = 1;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    PutRecording(e, 4800);
    e->choice.monitorOn = true;
    fake.initResult = MA_NO_DEVICE;
    ui.statuses.clear();

    EXPECT_FALSE(StartReplayAndShow(&ui.shell, true));
    const std::string unavailable = std::string("Casque indisponible : ") + ma_result_description(MA_NO_DEVICE);
    // Once for the replay, once for the monitor that tried to come back.
    EXPECT_EQ(ui.statuses, std::vector<std::string>({unavailable, unavailable}));
    EXPECT_FALSE(e->replayRunning);
    EXPECT_FALSE(e->monitorRunning);
    EXPECT_TRUE(e->engineRunning);
    StopEngineAndShow(&ui.shell);
    ShutdownEngine(e);
    delete e;
}

}  // namespace
