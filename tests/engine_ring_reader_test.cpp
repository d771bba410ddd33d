// The ring reader's trim: the slack kept is the deepest fall of the last
// slots plus a little; what no fall needed goes at the next pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ring_reader.h"

namespace {

struct Ring {
    ma_pcm_rb rb;
    Ring() { EXPECT_EQ(ma_pcm_rb_init(ma_format_f32, 1, 4096, nullptr, nullptr, &rb), MA_SUCCESS); }
    ~Ring() { ma_pcm_rb_uninit(&rb); }
    void Write(uint32_t frames, float value) {
        std::vector<float> block(frames, value);
        WriteRing(&rb, block.data(), frames);
    }
    uint32_t Waiting() { return ma_pcm_rb_available_read(&rb); }
};

// Small numbers: a margin of 100, slots of ten reads of 100, 50 kept.
const RingRule kRule = {100, 3000, 100, 1000, 50};

struct Feed {
    Ring ring;
    RingReader reader;
    uint32_t trimmed = 0, gaps = 0, least = UINT32_MAX;
    explicit Feed(uint32_t start, float value = 0.0f) {
        ResetRingReader(&reader, kRule);
        ring.Write(start, value);
    }
    // `steps` periods: the writer brings writes[p % n] frames of `value`,
    // then the reader asks for 100. `least`: the lowest fill after a read.
    void Run(const std::vector<uint32_t> &writes, int steps, float value = 0.0f) {
        std::vector<float> play(2 * 100);
        least = UINT32_MAX;
        for (int p = 0; p < steps; p++) {
            ring.Write(writes[p % writes.size()], value);
            const RingReadResult r = ReadRing(&ring.rb, &reader, kRule, 1.0f, play.data(), 100, 2);
            trimmed += r.trimmed;
            gaps += r.gap ? 1 : 0;
            least = std::min(least, r.left);
        }
    }
};

TEST(RingReader, KeepsTheDeepestRecentFallAndGivesBackTheRest) {
    // Steady: until all the remembered slots have seen the machine, each
    // counts as a fall of the whole margin (100), so 400 goes to 150 after
    // the first slot, and to the 50 kept once they all saw no fall.
    Feed steady(400);
    steady.Run({100}, 11);
    EXPECT_EQ(steady.ring.Waiting(), 150u);
    steady.Run({100}, 10 * kRingNeedSlots - 10);
    EXPECT_EQ(steady.ring.Waiting(), 50u);
    EXPECT_EQ(steady.trimmed, 350u);
    EXPECT_EQ(steady.gaps, 0u);

    // A writer late by two periods in four: the fill falls by 200 and
    // catches up. The fall's 200 and the 50 kept stay, whatever slots pass.
    Feed late(600);
    late.Run({100, 0, 0, 300}, 40 * kRingNeedSlots);
    EXPECT_EQ(late.trimmed, 150u);
    EXPECT_EQ(late.least, 250u);
    EXPECT_EQ(late.gaps, 0u);

    // A late reader: the fill steps up by 400 and stays. No fall comes of
    // it, so it goes back within two slots (a trim that reaches the ring's
    // end takes the rest on the next read).
    Feed step(400);
    step.Run({100}, 10 * kRingNeedSlots + 1);
    ASSERT_EQ(step.ring.Waiting(), 50u);
    step.ring.Write(400, 0.0f);
    step.Run({100}, 21);
    EXPECT_EQ(step.ring.Waiting(), 50u);
    EXPECT_EQ(step.trimmed, 350u + 400u);
}

TEST(RingReader, SpeechIsNeverCutAndRunningDryKeepsTheMargin) {
    // Loud frames wait: the trim comes when the pause reaches the front.
    Feed loud(400, 0.5f);
    loud.Run({100}, 30, 0.5f);
    EXPECT_EQ(loud.trimmed, 0u);
    loud.Run({100}, 3, 0.0f);  // 100 loud frames still in front after these
    EXPECT_EQ(loud.trimmed, 0u);
    loud.Run({100}, 1, 0.0f);
    EXPECT_EQ(loud.trimmed, 250u);
    EXPECT_EQ(loud.ring.Waiting(), 150u);

    // Running dry is a fall of the whole margin: after the refill nothing
    // below margin + kept is trimmed while the slot is remembered.
    Feed dry(400);
    dry.Run({100}, 10 * kRingNeedSlots + 1);
    ASSERT_EQ(dry.ring.Waiting(), 50u);
    dry.Run({0}, 2);  // the writer stalls: 50 frames cannot answer 100
    EXPECT_EQ(dry.gaps, 2u);
    EXPECT_EQ(dry.reader.state, RingReaderState::Refilling);
    dry.Run({400}, 1);  // the margin is back: it plays, 300 left
    EXPECT_EQ(dry.gaps, 2u);
    const uint32_t before = dry.trimmed;
    dry.Run({100}, 60);
    EXPECT_EQ(dry.trimmed - before, 300u - 150u);
    EXPECT_EQ(dry.ring.Waiting(), 150u);
    EXPECT_EQ(dry.gaps, 2u);
}

}  // namespace
