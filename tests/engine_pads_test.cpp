// Pad, stop-all and beep requests: single atomic words that the next block
// takes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/pads.h"
#include "soundboard/sound_packs.h"

namespace {

TEST(EnginePads, RequestsMergeIntoTheFlags) {
    Engine *e = new Engine;
    SoundBoard *sb = new SoundBoard;
    static const float one[4] = {1, 1, 1, 1};
    sb->padCount = 24;
    for (int k = 0; k < 24; k++) sb->padSounds[k] = {one, 4};
    e->sounds = sb;

    TriggerPad(e, 3);
    TriggerPad(e, 3);   // twice before a block: one start
    TriggerPad(e, 23);
    TriggerPad(e, 24);  // no such pad
    EXPECT_EQ(e->flags.padTriggerMask.load(), (1u << 3) | (1u << 23));

    sb->padCount = 2;
    TriggerPad(e, 5);   // beyond the current pack
    EXPECT_EQ(e->flags.padTriggerMask.load(), (1u << 3) | (1u << 23));

    StopAllPads(e);
    EXPECT_EQ(e->flags.stopAllPads.load(), 1);
    SetBeepHeld(e, true);
    EXPECT_TRUE(BeepHeld(e));
    SetBeepHeld(e, false);
    EXPECT_FALSE(BeepHeld(e));

    e->sounds = nullptr;
    TriggerPad(e, 0);  // no pack at all
    EXPECT_EQ(e->flags.padTriggerMask.load(), (1u << 3) | (1u << 23));
    delete sb;
    delete e;
}

// Stop-all followed by a start before the next block: only that pad plays.
TEST(EnginePads, StopAllThenStartBeforeTheBlockPlaysOnlyThatPad) {
    Engine *e = new Engine;
    SoundBoard *sb = new SoundBoard;
    std::vector<float> a(1000, 0.25f), b(1000, 0.5f);
    sb->padSounds[0] = {a.data(), 1000};
    sb->padSounds[1] = {b.data(), 1000};
    sb->padCount = 2;
    e->sounds = sb;

    AudioContext *ctx = new AudioContext;
    ctx->flags = &e->flags;
    ctx->pads = sb->padSounds;
    ctx->padCount = 2;
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 1;
    p.pad_vol = 0;  // unity pad gain
    PrepareChainRun(ctx, 48000, p);

    float out[2 * 16];
    TriggerPad(e, 0);
    TriggerPad(e, 1);
    ProcessAudio(ctx, out, nullptr, 16, 1, 2);
    EXPECT_FLOAT_EQ(out[30], 0.75f);  // both play

    StopAllPads(e);
    TriggerPad(e, 1);
    ProcessAudio(ctx, out, nullptr, 16, 1, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[30], 0.5f);
    EXPECT_EQ(ctx->pad_pos[0], -1);
    EXPECT_EQ(ctx->pad_pos[1], 16);
    delete ctx;
    delete sb;
    delete e;
}

}  // namespace
