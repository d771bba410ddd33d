// The effect frame and the shared building blocks: labels, effect changes,
// the wet/dry blend, the pitch shifter at rest, and a long run of every
// effect on a speech-like voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/filter_design.h"
#include "engine/render.h"
#include "effects/fx_common.h"
#include "effects/fx_voices.h"
#include "effects_test_util.h"

namespace {

// Decodes one UTF-8 code point at s[*i]; -1 on a malformed sequence.
long NextCodePoint(const std::string &s, size_t *i) {
    unsigned char c = s[*i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || *i + len > s.size()) return -1;
    long cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; k++) {
        unsigned char d = s[*i + k];
        if ((d >> 6) != 2) return -1;
        cp = (cp << 6) | (d & 0x3F);
    }
    *i += len;
    return cp;
}

TEST(EffectsFrame, EffectNamesAreOneEmojiABlankAndTheName) {
    const struct {
        long emoji;
        const char *name;
    } want[kEffectCount] = {
        {0, "Aucun"},           {0x1F916, "Robot"},       {0x1F608, "Démon"},       {0x1F43F, "Chipmunk"},
        {0x1F5FF, "Géant"},     {0x1F311, "Ténèbres"},    {0x1F4DE, "Téléphone"},   {0x1F4FB, "Talkie-walkie"},
        {0x1F4E2, "Mégaphone"}, {0x1F4FC, "Radio vintage"}, {0x1F30A, "Sous l'eau"}, {0x1F47D, "Alien"},
        {0x1F3AE, "8-bit"},     {0x1F465, "Double voix"}, {0x3030, "Vibrato"},      {0x2708, "Flanger"},
        {0x1F47B, "Fantôme"},   {0x1F3DF, "Stade"},       {0x1F573, "Grotte"},      {0x1F3B6, "Auto-tune"},
        {0x1F3B9, "Vocodeur"},  {0x1F3BC, "Chorale"},     {0x1F986, "Canard"},      {0x1F479, "Monstre"},
        {0x1F9BE, "Cyborg"},    {0x1F525, "Saturé"},      {0x1F680, "Astronaute"},  {0x1F32C, "Chuchoteur"},
        {0x1F504, "À l'envers"}, {0x1F6F8, "OVNI"},       {0x1F974, "Bourré"},      {0x1F300, "Phaser"},
        {0x1F689, "Annonce gare"}, {0x26EA, "Cathédrale"},
    };
    for (int i = 0; i < kEffectCount; i++) {
        std::string label = kEffectNames[i];
        std::string expect = want[i].name;
        if (want[i].emoji) {
            size_t at = 0;
            EXPECT_EQ(NextCodePoint(label, &at), want[i].emoji) << i;
            ASSERT_LT(at, label.size()) << i;
            EXPECT_EQ(label[at], ' ') << i;
            EXPECT_EQ(label.substr(at + 1), expect) << i;
        } else {
            EXPECT_EQ(label, expect) << i;
        }
        // No variation selector, joiner or stray byte anywhere.
        for (size_t at = 0; at < label.size();) {
            long cp = NextCodePoint(label, &at);
            ASSERT_GE(cp, 0) << i;
            EXPECT_TRUE(cp != 0xFE0F && cp != 0xFE0E && cp != 0x200D) << i;
        }
    }
}

// The effects' inline sine stands in for the library's on every phase they
// give it: oscillator phases up to 2 pi, shifter and window weights, and a
// wide margin beyond.
TEST(EffectsFrame, FastSineMatchesTheLibrary) {
    const struct {
        double from, to;
    } ranges[] = {{0.0, kFxTwoPi}, {-40.0, 40.0}, {1e5, 1e5 + 100.0}};
    for (const auto &r : ranges) {
        double worst = 0;
        for (int i = 0; i <= 100000; i++) {
            double x = r.from + (r.to - r.from) * i / 100000.0;
            worst = std::max(worst, std::fabs(FxSin(x) - std::sin(x)));
        }
        EXPECT_LT(worst, 1e-15) << r.from;
    }
    EXPECT_EQ(FxSin(0.0), 0.0);
    EXPECT_EQ(FxSin(kFxPi / 2), 1.0);
}

TEST(EffectsFrame, ShiftAtRestIsAFixedDelayWithUnitGain) {
    // Phase 0 puts the whole weight on the tap 1026 samples back.
    PitchShifter *P = new PitchShifter();
    std::vector<double> y;
    for (int i = 0; i < 3000; i++) y.push_back(Shift(P, i == 10 ? 1.0 : 0.0, 0.0));
    for (int i = 0; i < 3000; i++) ASSERT_EQ(y[i], i == 10 + 1026 ? 1.0 : 0.0) << i;
    // Any other frozen phase splits a fixed delay over two taps whose
    // weights still sum to one.
    const double phases[] = {0.1, 0.37, 0.5, 0.93};
    for (double ph : phases) {
        *P = PitchShifter();
        P->phase = ph;
        double sum = 0;
        for (int i = 0; i < 3000; i++) {
            double v = Shift(P, i == 0 ? 1.0 : 0.0, 0.0);
            sum += v;
            if (i > 2050) {
                ASSERT_EQ(v, 0.0) << i;
            }
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << ph;
        EXPECT_EQ(P->phase, ph);
    }
    delete P;
}

TEST(EffectsFrame, NoEffectPassesTheVoiceAndStillFollowsIt) {
    const int indices[] = {0, 34, 40};  // "Aucun", and indices no button produces
    for (int index : indices) {
        auto fx = NewFxState();
        VoiceParams p = EffectParams(index);
        p.fx_mix = 37;
        auto in = Tone(200, 0.5, 4800);
        auto y = RunEffect(fx.get(), p, in);
        for (size_t i = 0; i < in.size(); i++) ASSERT_EQ(y[i], in[i]) << index;
        EXPECT_GT(fx->fxEnv, 0.1) << index;
    }
}

TEST(EffectsFrame, MixBlendsWetAndDryLinearly) {
    auto in = Tone(375, 0.4, 9600);
    auto wet = NewFxState(), half = NewFxState(), dry = NewFxState();
    auto yw = RunEffect(wet.get(), EffectParams(3, 100), in);
    auto yh = RunEffect(half.get(), EffectParams(3, 50), in);
    auto yd = RunEffect(dry.get(), EffectParams(3, 0), in);
    for (size_t i = 0; i < in.size(); i++) {
        ASSERT_EQ(yd[i], in[i]);
        ASSERT_NEAR(yh[i], 0.5 * (yw[i] + yd[i]), 1e-12);
    }
}

bool SameCoefficients(const Biquad &a, const Biquad &b) {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// The band of an effect, as the chain's own designs make it.
void ExpectBand(const FxState &fx, double lo, double hi) {
    Biquad hp, lp;
    DesignHighPass(&hp, lo, fx.rate);
    DesignLowPass(&lp, hi, fx.rate);
    EXPECT_TRUE(SameCoefficients(fx.bandFilter[0], hp) && SameCoefficients(fx.bandFilter[1], hp)) << lo;
    EXPECT_TRUE(SameCoefficients(fx.bandFilter[2], lp) && SameCoefficients(fx.bandFilter[3], lp)) << hi;
}

TEST(EffectsFrame, EffectChangeRebuildsTheBandAndKeepsTheRings) {
    auto fx = NewFxState();
    ExpectBand(*fx, 20, 18000);
    auto in = Tone(300, 0.5, kTestSecond / 2);

    // After a reset the first sample prepares whatever is selected.
    RunEffect(fx.get(), EffectParams(11), in);  // Alien writes FxDelay
    ExpectBand(*fx, 20, 18000);
    RunEffect(fx.get(), EffectParams(4), in);  // Géant: its band gets busy
    ExpectBand(*fx, 20, 2600);
    ASSERT_NE(fx->bandFilter[3].z1, 0.0);

    std::vector<float> delayRing(fx->FxDelay.ring, fx->FxDelay.ring + kFxRingLen);
    std::vector<float> shiftRing(fx->P1.ring, fx->P1.ring + kFxRingLen);
    uint32_t delayW = fx->FxDelay.w;
    double lfo1 = fx->lfo1;

    ProcessFunEffect(fx.get(), EffectParams(17), 0.0);  // Stade, on silence
    EXPECT_EQ(fx->currentEffect, 17);
    ExpectBand(*fx, 150, 9000);
    for (int s = 0; s < 4; s++) EXPECT_TRUE(fx->bandFilter[s].z1 == 0 && fx->bandFilter[s].z2 == 0) << s;
    EXPECT_EQ(fx->FxDelay.w, delayW);
    EXPECT_TRUE(std::equal(delayRing.begin(), delayRing.end(), fx->FxDelay.ring));
    EXPECT_TRUE(std::equal(shiftRing.begin(), shiftRing.end(), fx->P1.ring));
    EXPECT_EQ(fx->lfo1, lfo1);

    // So an effect chosen next starts from what the others left in the
    // rings: Cyborg on silence still sounds for a moment.
    auto fresh = NewFxState();
    std::vector<double> silence(400, 0.0);
    auto heard = RunEffect(fx.get(), EffectParams(24), silence);
    auto none = RunEffect(fresh.get(), EffectParams(24), silence);
    int nonZero = 0;
    for (size_t i = 0; i < silence.size(); i++) {
        ASSERT_EQ(none[i], 0.0);
        nonZero += heard[i] != 0.0;
    }
    EXPECT_GT(nonZero, 30);
}

// Every effect on a minute of speech-like voice, default voice settings
// around it: nothing may blow up or turn into NaN.
// The chain runs the frame over spans; it must give exactly what the frame
// gives one sample at a time, for every effect, across spans of any length,
// a setting change between spans (the room first off, then on) and an
// effect change.
TEST(EffectsFrame, SpansGiveExactlyTheSamplesOfSingleSteps) {
    auto voice = SpeechLike(kTestSecond, kTestRate, 3);
    const int spans[] = {128, 1, 77, 128, 300, 5};
    auto a = NewFxState(), b = NewFxState();
    for (int index = 0; index <= kEffectCount; index++) {
        for (int roomOn = 0; roomOn < 2; roomOn++) {
            VoiceParams p = EffectParams(index, 70);
            if (roomOn) {
                p.echo_amt = 40;
                p.rev_amt = 50;
            }
            size_t pos = roomOn ? voice.size() / 2 : 0;
            for (int k = 0; pos < voice.size() && k < 200; k++) {
                int n = (int)std::min<size_t>(spans[k % 6], voice.size() - pos);
                std::vector<double> span(n);
                for (int i = 0; i < n; i++) span[i] = voice[pos + i];
                ProcessFunEffectSpan(b.get(), p, span.data(), n);
                for (int i = 0; i < n; i++)
                    ASSERT_EQ(span[i], ProcessFunEffect(a.get(), p, voice[pos + i])) << index << " at " << pos + i;
                pos += n;
            }
        }
    }
}

TEST(EffectsFrame, EveryEffectStaysFiniteOnAMinuteOfVoice) {
    auto voice = SpeechLike(60 * kTestSecond, kTestRate, 11);
    auto fx = NewFxState();
    for (int index = 1; index < kEffectCount; index++) {
        ResetFxState(fx.get(), kTestRate);
        VoiceParams p = DefaultVoiceParams();
        p.fx_type = index;
        double peak = 0;
        bool finite = true;
        for (float v : voice) {
            double y = ProcessFunEffect(fx.get(), p, v);
            finite = finite && std::isfinite(y);
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_TRUE(finite) << kEffectNames[index];
        EXPECT_LT(peak, 8.0) << kEffectNames[index];
    }
}

// The same through the whole chain in the engine's 10 ms blocks: whatever
// an effect and its room add, the limiter keeps the output under its ceiling.
TEST(EffectsFrame, EveryEffectStaysUnderTheCeilingInTheChain) {
    auto voice = SpeechLike(6 * kTestSecond, kTestRate, 5);
    // Loud: the effects' own gains (Robot 1.3, the rooms) push into the limiter.
    for (float &v : voice) v *= 2.5f;
    std::vector<float> out(voice.size());
    for (int index = 1; index < kEffectCount; index++) {
        VoiceParams p = DefaultVoiceParams();
        p.fx_type = index;
        p.echo_amt = 60;
        p.rev_amt = 60;
        RenderPeaks peaks;
        ASSERT_TRUE(RenderVoice(voice.data(), (int64_t)voice.size(), p, 480, out.data(), &peaks));
        double ceiling = std::pow(10.0, p.ceil_db / 20.0);
        bool finite = true;
        double peak = 0;
        for (float v : out) {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, (double)std::fabs(v));
        }
        EXPECT_TRUE(finite) << kEffectNames[index];
        EXPECT_LE(peak, ceiling * (1 + 1e-6)) << kEffectNames[index];
        EXPECT_GT(peak, 0.1 * ceiling) << kEffectNames[index];
    }
}

}  // namespace
