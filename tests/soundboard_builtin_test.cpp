#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "soundboard/builtin_sounds.h"
#include "soundboard/sound_packs.h"
#include "soundboard_test_util.h"

namespace {

// Made once for the whole suite: generation is the slow part under Wine.
const BuiltinSounds &Made() {
    static std::unique_ptr<BuiltinSounds> b;
    if (!b) {
        b.reset(new BuiltinSounds);
        MakeBuiltinSounds(b.get());
    }
    return *b;
}

bool AllZero(const PadSound &s, int from, int to) {
    for (int n = from; n < to; n++)
        if (s.samples[n] != 0.0f) return false;
    return true;
}

}  // namespace

TEST(BuiltinSounds, LengthsNamesAndSilences) {
    struct Row {
        const char *name;
        int frames;
        // Stretches that must be exactly silent, [from, to).
        int silent[3][2];
    };
    static const Row kRows[kBuiltinCount] = {
        {"Corne de brume", 91200, {{15360, 20160}, {35520, 40320}, {88800, 91200}}},  // gaps between blasts, tail
        {"Applaudissements", 153600, {{0, 4800}, {130800, 153600}, {0, 0}}},          // claps from 0.1 s to 2.7 s
        {"Ba-dum-tss", 76800, {{0, 0}, {0, 0}, {0, 0}}},
        {"Jingle radio", 96000, {{92160, 96000}, {0, 0}, {0, 0}}},                    // last note rings 1.3 s
        {"Roulement", 144000, {{2880, 5280}, {98342, 98399}, {0, 0}}},                // after hit 1; after hit 43
        {"Sir\xC3\xA8ne", 144000, {{0, 1}, {0, 0}, {0, 0}}},
        {"Buzzer rat\xC3\xA9", 43200, {{0, 1}, {0, 0}, {0, 0}}},
        {"Ding gagn\xC3\xA9", 67200, {{60480, 67200}, {0, 0}, {0, 0}}},
        {"Laser pew pew", 40800, {{9600, 12960}, {22560, 25920}, {35520, 40800}}},    // three 0.2 s shots
    };
    const BuiltinSounds &b = Made();
    ASSERT_TRUE(b.builtinReady);
    for (int i = 0; i < kBuiltinCount; i++) {
        SCOPED_TRACE(kRows[i].name);
        const PadSound &s = b.sounds[i];
        EXPECT_EQ(BuiltinPadName(i), kRows[i].name);
        ASSERT_EQ(s.frames, kRows[i].frames);
        ASSERT_EQ(s.samples, b.blocks[i].data());
        for (const auto &z : kRows[i].silent) EXPECT_TRUE(AllZero(s, z[0], z[1])) << z[0] << ".." << z[1];
        // Levelled: -16 dBFS, unless the peak would then pass 0.9.
        double rms = Rms(s.samples, s.frames), peak = Peak(s.samples, s.frames);
        EXPECT_LE(peak, 0.9 + 1e-6);
        if (peak < 0.9 - 1e-6) EXPECT_NEAR(rms, 0.15848931924611134, 1e-5);
        else EXPECT_LE(rms, 0.15848931924611134 + 1e-5);
        // Not silent as a whole.
        EXPECT_GT(Peak(s.samples + s.frames / 4, s.frames / 4), 0.01);
    }
    // The silences end where the sound is: at the blasts' edges, at the crash.
    EXPECT_NE(b.sounds[0].samples[15359], 0.0f);
    EXPECT_NE(b.sounds[0].samples[20161], 0.0f);
    EXPECT_NE(b.sounds[4].samples[98399], 0.0f);
}

TEST(BuiltinSounds, EnvelopesOfSirenAndBuzzer) {
    const BuiltinSounds &b = Made();
    // Siren: 50 ms linear fade-in from silence, linear fade-out over the
    // last 0.3 s from frame 129600 to nearly nothing.
    const PadSound &siren = b.sounds[5];
    double full = Peak(siren.samples + 4800, 124800);
    EXPECT_LT(Peak(siren.samples, 240), full * 0.1);
    EXPECT_LT(Peak(siren.samples + 143900, 100), full * 0.01);
    EXPECT_GT(Peak(siren.samples + 129600, 500), full * 0.95);
    EXPECT_NEAR(Peak(siren.samples + 136800, 100), full * 0.5, full * 0.05);
    // Buzzer: the mean of two square waves, so every held sample is one of
    // three values: -g, 0 and +g.
    const PadSound &buzz = b.sounds[6];
    float g = (float)Peak(buzz.samples, buzz.frames);
    int zeros = 0, plus = 0, minus = 0;
    for (int n = 480; n <= 39360; n++) {
        float x = buzz.samples[n];
        if (x == 0.0f) zeros++;
        else if (x == g) plus++;
        else if (x == -g) minus++;
        else ADD_FAILURE() << "frame " << n << " holds " << x;
    }
    EXPECT_GT(zeros, 1000);
    EXPECT_GT(plus, 1000);
    EXPECT_GT(minus, 1000);
    EXPECT_LT(std::fabs(buzz.samples[43199]), g * 0.01);
}

TEST(BuiltinSounds, SameSamplesEveryTime) {
    const BuiltinSounds &a = Made();
    std::unique_ptr<BuiltinSounds> b(new BuiltinSounds);
    MakeBuiltinSounds(b.get());
    for (int i = 0; i < kBuiltinCount; i++) {
        ASSERT_EQ(a.blocks[i].size(), b->blocks[i].size());
        EXPECT_EQ(std::memcmp(a.blocks[i].data(), b->blocks[i].data(), a.blocks[i].size() * sizeof(float)), 0) << i;
    }
    // Making them again does nothing: the blocks stay where they are.
    const float *first = b->sounds[0].samples;
    uint32_t noise = b->synthNoise;
    MakeBuiltinSounds(b.get());
    EXPECT_EQ(b->sounds[0].samples, first);
    EXPECT_EQ(b->synthNoise, noise);
}
