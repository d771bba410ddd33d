// The ring reader's slack trim: after a stretch whose reads never needed
// all the slack, the excess goes at the next pause, and only the excess.
#include <gtest/gtest.h>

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

// Small numbers: a margin of 100, a stretch of 1000 frames, 50 kept.
const RingRule kRule = {100, 3000, 100, 1000, 50};

// `steps` periods in which the writer brings writes[p % n] frames of
// `value` and the reader asks for 100. Returns each read's result.
std::vector<RingReadResult> Feed(Ring *ring, RingReader *reader, const std::vector<uint32_t> &writes, int steps,
                                float value) {
    std::vector<RingReadResult> out;
    std::vector<float> play(2 * 100);
    for (int p = 0; p < steps; p++) {
        ring->Write(writes[p % writes.size()], value);
        out.push_back(ReadRing(&ring->rb, reader, kRule, 1.0f, play.data(), 100, 2));
    }
    return out;
}

TEST(RingReader, TrimsTheSlackNoReadNeededDownToWhatItKeeps) {
    struct Case {
        const char *what;
        std::vector<uint32_t> writes;  // per period, after a start of 400 frames
        float level;
        uint32_t trimmed;  // at the end of the first stretch; 0: none
    };
    const Case cases[] = {
        // 400 start + 100 - 100 each period: 400 left after every read.
        {"steady, quiet: 350 of the 400 go", {100}, 0.0f, 350},
        // One period in five brings nothing and the next brings 200: the
        // least left is 300, so 250 go and that dip would have left 50.
        {"a late writer: only what the dip did not use", {100, 100, 100, 0, 200}, 0.0f, 250},
        {"a just audible level is no pause", {100}, 0.01f, 0},
        {"quiet below the threshold", {100}, 0.002f, 350},
    };
    for (const Case &c : cases) {
        Ring ring;
        RingReader reader;
        ring.Write(400, c.level);
        const std::vector<RingReadResult> r = Feed(&ring, &reader, c.writes, 10, c.level);
        uint32_t trimmed = 0;
        for (size_t k = 0; k < 9; k++) EXPECT_EQ(r[k].trimmed, 0u) << c.what << ": read " << k << " is mid-stretch";
        for (const RingReadResult &x : r) {
            EXPECT_FALSE(x.gap) << c.what;
            trimmed += x.trimmed;
        }
        EXPECT_EQ(trimmed, c.trimmed) << c.what;
        EXPECT_EQ(ring.Waiting(), 400 - c.trimmed) << c.what;
    }
}

TEST(RingReader, ALoudStretchWaitsForThePauseAndAGapStartsAFreshStretch) {
    Ring ring;
    RingReader reader;
    ring.Write(400, 0.5f);
    std::vector<RingReadResult> r = Feed(&ring, &reader, {100}, 12, 0.5f);
    for (const RingReadResult &x : r) EXPECT_EQ(x.trimmed, 0u) << "speech is never cut";
    // The pause reaches the front of the ring after the 400 loud frames.
    r = Feed(&ring, &reader, {100}, 4, 0.0f);
    EXPECT_EQ(r[0].trimmed + r[1].trimmed + r[2].trimmed, 0u);
    EXPECT_EQ(r[3].trimmed, 350u);
    EXPECT_EQ(ring.Waiting(), 50u);

    // Running dry: the stretch starts again after the refill, so the slack
    // the refill brings is not trimmed before a whole stretch has passed.
    Ring dry;
    RingReader fresh;
    dry.Write(400, 0.0f);
    Feed(&dry, &fresh, {100}, 5, 0.0f);
    r = Feed(&dry, &fresh, {0}, 5, 0.0f);  // the writer stalls: 400 frames last four reads
    EXPECT_TRUE(r[4].gap);
    EXPECT_EQ(fresh.state, RingReaderState::Refilling);
    r = Feed(&dry, &fresh, {300}, 1, 0.0f);  // the margin is back: it plays, 200 left
    EXPECT_FALSE(r[0].gap);
    r = Feed(&dry, &fresh, {100}, 8, 0.0f);
    for (const RingReadResult &x : r) EXPECT_EQ(x.trimmed, 0u);
    r = Feed(&dry, &fresh, {100}, 1, 0.0f);
    EXPECT_EQ(r[0].trimmed, 150u);
    EXPECT_EQ(dry.Waiting(), 50u);
}

}  // namespace
