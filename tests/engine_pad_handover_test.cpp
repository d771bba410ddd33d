// A sound pack changed while the voice runs: the new pads reach the audio
// thread at a block boundary, the old ones fade out over that block and are
// freed only once the audio thread has let go of them (the second test runs
// a real device thread and is part of the ThreadSanitizer stage).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/engine_actions.h"
#include "app/sound_pack_actions.h"
#include "engine/engine.h"
#include "engine/pads.h"
#include "engine/process_audio.h"
#include "engine_playback_test_util.h"
#include "engine_test_util.h"
#include "soundboard/sound_packs.h"

namespace {

constexpr uint32_t kBlock = 480;

TEST(EnginePadHandover, OldPadsFadeOverOneBlockAndTheNewOnesPlayFromTheNext) {
    std::unique_ptr<AudioContext> ctx(new AudioContext);
    EngineFlags flags;
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 1;  // the output is the pads alone: no chain, no limiter
    PrepareChainRun(ctx.get(), 48000, p);
    ctx->flags = &flags;
    const double gain = std::pow(10.0, p.pad_vol / 20.0);

    std::vector<float> oldBlock(48000, 0.5f), newBlock(48000, 0.25f);
    const PadSound oldPads[1] = {{oldBlock.data(), (int32_t)oldBlock.size()}};
    ctx->pads = oldPads;
    ctx->padCount = 1;
    std::vector<float> out(2 * kBlock);

    flags.padTriggerMask = 1;
    ProcessAudio(ctx.get(), out.data(), nullptr, kBlock, 1, 2);
    EXPECT_NEAR(out[2 * (kBlock - 1)], 0.5 * gain, 1e-6);

    // The hand-over, with a pad asked for in the same instant.
    flags.padHandover.pads[0] = {newBlock.data(), (int32_t)newBlock.size()};
    flags.padHandover.count = 1;
    flags.padHandover.asked.store(7);
    flags.padTriggerMask = 1;
    ProcessAudio(ctx.get(), out.data(), nullptr, kBlock, 1, 2);
    EXPECT_EQ(flags.padHandover.taken.load(), 7u);
    for (uint32_t i = 0; i < kBlock; i += 60)
        EXPECT_NEAR(out[2 * i], 0.5 * gain * (1.0 - (i + 1.0) / kBlock), 1e-6) << i;
    EXPECT_NEAR(out[2 * (kBlock - 1)], 0.0, 1e-9);  // silent by the block's end
    EXPECT_EQ(ctx->pads, ctx->padTable);          // the old table is no longer read

    // The pad asked for during the hand-over plays the new sound.
    ProcessAudio(ctx.get(), out.data(), nullptr, kBlock, 1, 2);
    EXPECT_NEAR(out[0], 0.25 * gain, 1e-6);
    EXPECT_NEAR(out[2 * (kBlock - 1)], 0.25 * gain, 1e-6);
    EXPECT_EQ(flags.padHandover.taken.load(), 7u);

    // A block without a hand-over and without a request: the pad goes on,
    // no old pad comes back.
    ProcessAudio(ctx.get(), out.data(), nullptr, kBlock, 1, 2);
    EXPECT_NEAR(out[0], 0.25 * gain, 1e-6);
}

// The stream's own device thread reads the pads while the interface thread
// loads packs beside them, hands them over and frees the old ones, again
// and again, with pads playing. ThreadSanitizer sees any read of a freed
// block; the engine never stops and nothing is reported.
TEST(EnginePadHandover, PacksSwappedWhilePadsPlayNeverStopTheStream) {
    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input"};
    std::unique_ptr<Engine> owner(new Engine);
    Engine *e = owner.get();
    AppState app;
    app.soundsDir = "/nonexistent-orvalen-sounds";  // the built-in sounds, made anew each load
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    std::unique_ptr<SoundBoard> sounds(new SoundBoard);
    ScanSoundPacksIn(sounds.get(), app.soundsDir, "");
    ASSERT_FALSE(LoadSoundPackIn(sounds.get(), app.soundsDir).empty());
    ASSERT_GT(sounds->padCount, 2);
    e->sounds = sounds.get();
    ui.shell.sounds = sounds.get();
    e->choice.selected[0] = e->choice.selected[1] = 0;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    const size_t said = ui.statuses.size();

    for (int round = 0; round < 20; round++) {
        for (int k = 0; k < 3; k++) TriggerPad(e, k);
        ASSERT_TRUE(WaitUntil([&] { return e->flags.padTriggerMask.load() == 0; }));
        const uint64_t before = e->meters.frames_done.load();
        EngineReport r;
        const std::string line = SwapSoundPack(sounds.get(), e, &app, &r);
        EXPECT_FALSE(line.empty());
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.events.empty());
        ASSERT_TRUE(e->engineRunning);
        // The audio thread took them: it went on producing blocks.
        EXPECT_GT(e->meters.frames_done.load(), before);
        EXPECT_EQ(e->flags.padHandover.taken.load(), e->flags.padHandover.asked.load());
        EXPECT_EQ(e->audio->padCount, sounds->padCount);
        EXPECT_EQ(e->audio->padTable[0].samples, sounds->padSounds[0].samples);
    }
    EXPECT_TRUE(sounds->inUse);
    EXPECT_EQ(ui.statuses.size(), said);
    StopEngineAndShow(&ui.shell);
    ShutdownEngine(e);
}

// A stream that no longer takes blocks cannot take the pads: it is closed
// (which waits for its last callback) and reported lost, and the old pads
// are freed only after.
TEST(EnginePadHandover, AStalledStreamIsClosedBeforeTheOldPadsAreFreed) {
    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input"};
    std::unique_ptr<Engine> owner(new Engine);
    Engine *e = owner.get();
    AppState app;
    app.soundsDir = "/nonexistent-orvalen-sounds";
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    std::unique_ptr<SoundBoard> sounds(new SoundBoard);
    ScanSoundPacksIn(sounds.get(), app.soundsDir, "");
    ASSERT_FALSE(LoadSoundPackIn(sounds.get(), app.soundsDir).empty());
    e->sounds = sounds.get();
    e->choice.selected[0] = e->choice.selected[1] = 0;
    ui.shell.sounds = sounds.get();
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    fake.unplugged = 1;
    ASSERT_TRUE(WaitUntil([&] { return ma_device_get_state(&e->captureDevice) != ma_device_state_started; }));
    EngineReport r;
    SwapSoundPack(sounds.get(), e, &app, &r);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].kind, EngineEventKind::DeviceLost);
    EXPECT_FALSE(e->engineRunning);
    EXPECT_TRUE(e->watch.awaitStream);  // a loss like any other: it comes back
    fake.unplugged = 0;
    ShutdownEngine(e);
}

}  // namespace
