// Band-limited voices: the telephone band, the talkie-walkie's squelch
// burst, the radio's gated hum, the underwater sweep's redesign cadence, the
// astronaut's beeps and the whisperer's noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/filter_design.h"
#include "effects/fx_common.h"
#include "effects/fx_voices.h"
#include "effects_test_util.h"

namespace {

constexpr int kSecond = kTestSecond;

std::vector<double> Concat(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> v;
    for (const auto &p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The noise generator's sequence from the reset seed, one value per draw.
struct NoiseCopy {
    uint32_t s = 12345;
    double Next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) * (1.0 / 8388608.0) - 1.0;
    }
};

TEST(EffectsBand, SilenceInIsSilenceOutAfterAReset) {
    // Hiss, crackle, hum and beeps all wait for a voice; the vocoder's
    // carrier runs all the time, but with no voice its band envelopes stay
    // at zero. Band-limited voices first, then the modulation voices.
    const int indices[] = {6, 7, 8, 9, 10, 25, 26, 27, 32, 1, 12, 13, 14, 15, 20, 28, 31};
    for (int index : indices) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(index), std::vector<double>(kSecond / 2, 0.0));
        int loud = 0;
        for (double v : y) loud += v != 0.0;
        EXPECT_EQ(loud, 0) << kEffectNames[index];
    }
}

TEST(EffectsBand, TelephoneKeepsOnly300To3400Hz) {
    // Small tones keep the tanh in its linear part: the in-band gain is
    // 0.7 x 2. Out of band two fourth-order slopes take over.
    const struct {
        double freq;
        double maxDb, minDb;  // gain relative to 1000 Hz
    } cases[] = {
        {50, -55, -200},  {100, -30, -200}, {150, -20, -200}, {600, 0.5, -1.5},
        {2000, 0.5, -1.5}, {6000, -18, -200}, {10000, -35, -200}, {16000, -50, -200},
    };
    const int n = kSecond / 2;
    auto gainAt = [&](double f) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(6), Tone(f, 0.05, n));
        return ToneAmplitude(y, n / 2, n, f) / 0.05;
    };
    double ref = gainAt(1000);
    EXPECT_NEAR(ref, 1.4, 0.03);
    for (const auto &c : cases) {
        double db = 20 * std::log10(gainAt(c.freq) / ref);
        EXPECT_LE(db, c.maxDb) << c.freq << " Hz";
        EXPECT_GE(db, c.minDb) << c.freq << " Hz";
    }
}

// A phrase (1 kHz tone) and its stop; the squelch burst starts when fxEnv
// falls through 0.02 and fades linearly over 160 ms, on the same noise draw
// that makes the hiss.
TEST(EffectsBand, TalkieWalkieBurstsOnlyWhenThePhraseEnds) {
    const int burstLen = (int)(0.16 * kTestRate);  // 7680
    auto fx = NewFxState();
    VoiceParams p = EffectParams(7);
    auto in = Concat({Tone(1000, 0.3, kSecond / 2), std::vector<double>(kSecond, 0.0)});
    NoiseCopy noise;
    int start = -1, maxBurstInPhrase = 0;
    double worst = 0;  // largest departure from the expected burst sample
    for (size_t i = 0; i < in.size(); i++) {
        double envBefore = fx->fxEnv;
        double y = ProcessFunEffect(fx.get(), p, in[i]);
        double n = noise.Next();
        if (i < (size_t)kSecond / 2) maxBurstInPhrase = std::max(maxBurstInPhrase, fx->burst);
        if (start < 0 && envBefore > 0.02 && fx->fxEnv <= 0.02) {
            start = (int)i;
            EXPECT_EQ(fx->burst, burstLen - 1);
        }
        // Once the hiss is off and the filter's tail has died the output is
        // the burst alone: (remaining / length) x 0.12 x noise, then nothing.
        if (start >= 0 && fx->fxEnv <= 0.01) {
            int k = (int)i - start;
            double want = k < burstLen ? (double)(burstLen - k) / burstLen * 0.12 * n : 0.0;
            worst = std::max(worst, std::fabs(y - want));
        }
    }
    EXPECT_EQ(maxBurstInPhrase, 0);
    ASSERT_GT(start, kSecond / 2);
    // fxEnv releases by 0.9997 per sample: 0.02 is reached some 150 ms later.
    EXPECT_LT(start, kSecond / 2 + (int)(0.25 * kTestRate));
    EXPECT_LT(worst, 1e-6);
    EXPECT_EQ(fx->burst, 0);
}

TEST(EffectsBand, TalkieWalkieNewStopRestartsTheBurstAtFullLength) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(7);
    int stops = 0, lastBurstAtStop = -1, burstBeforeStop = -1;
    auto run = [&](const std::vector<double> &in) {
        for (double v : in) {
            double envBefore = fx->fxEnv;
            int burstBefore = fx->burst;
            ProcessFunEffect(fx.get(), p, v);
            if (envBefore > 0.02 && fx->fxEnv <= 0.02) {
                stops++;
                burstBeforeStop = burstBefore;
                lastBurstAtStop = fx->burst;
            }
        }
    };
    run(Concat({Tone(1000, 0.3, kSecond / 4), std::vector<double>(kSecond / 5, 0.0)}));
    ASSERT_EQ(stops, 1);
    ASSERT_GT(fx->burst, 0);
    // A short sound while the burst still runs lifts fxEnv over 0.02 for a
    // moment; the next stop starts the burst afresh.
    run(Concat({Tone(1000, 0.3, 24), std::vector<double>(kSecond / 10, 0.0)}));
    ASSERT_EQ(stops, 2);
    EXPECT_GT(burstBeforeStop, 0);
    EXPECT_EQ(lastBurstAtStop, (int)(0.16 * kTestRate) - 1);
}

TEST(EffectsBand, VintageRadioHumAndHissFollowTheVoice) {
    auto fx = NewFxState();
    VoiceParams p = EffectParams(9);
    const int n = 5 * kSecond;
    auto y = RunEffect(fx.get(), p, Tone(1000, 0.3, n));
    EXPECT_NEAR(fx->prevEnv, 1.0, 1e-6);  // gate open
    // The crackles spread a little energy over every bin: a long window
    // keeps them well under the hum.
    EXPECT_NEAR(ToneAmplitude(y, kSecond, n, 50.0), 0.004, 0.0008);
    // Silence closes the gate once fxEnv has fallen under 0.006 (about a
    // quarter second), then over a few tens of milliseconds; hum, hiss and
    // crackle go with it.
    const int q = 3 * kSecond / 2;
    auto quiet = RunEffect(fx.get(), p, std::vector<double>(q, 0.0));
    double early = 0, tail = 0;
    for (int i = 0; i < kSecond / 5; i++) early = std::max(early, std::fabs(quiet[i]));
    for (int i = q - kSecond / 2; i < q; i++) tail = std::max(tail, std::fabs(quiet[i]));
    EXPECT_GT(early, 0.004);
    EXPECT_LT(tail, 1e-6);
}

bool SameCoefficients(const Biquad &a, const Biquad &b) {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// The two low-pass sections are redesigned on every sample whose counter
// value (before the step) has its five low bits clear, and only then; the
// counter may arrive from another effect at any value.
TEST(EffectsBand, UnderwaterRedesignsItsLowPassEvery32ndSample) {
    const int startCounts[] = {0, 17, 31, -5, 1000001};
    for (int c0 : startCounts) {
        auto fx = NewFxState();
        fx->count = c0;
        VoiceParams p = EffectParams(10);
        auto in = Tone(300, 0.3, 3 * kSecond);
        Biquad prev3, prev4;
        int redesigns = 0, first = -1;
        double fMin = 1e9, fMax = 0;
        for (size_t i = 0; i < in.size(); i++) {
            ProcessFunEffect(fx.get(), p, in[i]);
            bool due = ((unsigned)(c0 + (int)i) & 31u) == 0;
            if (due) {
                double f = 520.0 + 260.0 * FxSin(fx->lfo1);  // the oscillator's own sine
                Biquad w3, w4;
                LowPassQ(fx.get(), &w3, f, 2.5);
                LowPassQ(fx.get(), &w4, f, 1.2);
                ASSERT_TRUE(SameCoefficients(fx->bandFilter[2], w3)) << c0 << " at " << i;
                ASSERT_TRUE(SameCoefficients(fx->bandFilter[3], w4)) << c0 << " at " << i;
                fMin = std::min(fMin, f), fMax = std::max(fMax, f);
                if (first < 0) first = (int)i;
                redesigns++;
            } else if (i > 0) {
                ASSERT_TRUE(SameCoefficients(fx->bandFilter[2], prev3)) << c0 << " at " << i;
                ASSERT_TRUE(SameCoefficients(fx->bandFilter[3], prev4)) << c0 << " at " << i;
            }
            prev3 = fx->bandFilter[2], prev4 = fx->bandFilter[3];
        }
        EXPECT_EQ(first, (int)((0u - (unsigned)c0) & 31u)) << c0;
        EXPECT_EQ(redesigns, (int)((in.size() - first + 31) / 32)) << c0;
        // 0.35 Hz over three seconds: the cutoff has swept its whole range.
        EXPECT_LT(fMin, 262.0) << c0;
        EXPECT_GT(fMax, 778.0) << c0;
        EXPECT_EQ(fx->count, c0 + (int)in.size()) << c0;
    }
}

TEST(EffectsBand, UnderwaterIsMuffled) {
    const int n = kSecond;
    auto level = [&](double f) {
        auto fx = NewFxState();
        auto y = RunEffect(fx.get(), EffectParams(10), Tone(f, 0.3, n));
        double e = 0;
        for (int i = n / 4; i < n; i++) e += y[i] * y[i];
        return std::sqrt(e / (0.75 * n));
    };
    double low = level(250), high = level(4000);
    EXPECT_GT(low, 0.15);
    EXPECT_LT(high, 0.01 * low);
}

// Start beep at 2525 Hz when env2 climbs through 0.02, end beep at 2475 Hz
// when it falls under 0.008, each exactly 0.25 s long; a voice that hovers
// between the two thresholds triggers nothing.
TEST(EffectsBand, AstronautBeepsFramePhrasesWithHysteresis) {
    const int beepLen = (int)(0.25 * kTestRate);  // 12000
    auto fx = NewFxState();
    VoiceParams p = EffectParams(26);
    struct Event {
        int at;
        double freq;
    };
    std::vector<Event> events;
    std::vector<double> out;
    std::vector<int> beeping;  // 1 while a beep sounds on that sample
    double envMin = 1, envMax = 0;
    auto run = [&](const std::vector<double> &in, bool trackEnv) {
        for (double v : in) {
            int voicedBefore = fx->voiced;
            int countBefore = fx->beepCount;
            out.push_back(ProcessFunEffect(fx.get(), p, v));
            beeping.push_back(countBefore > 0 || fx->beepCount > 0);
            if (fx->voiced != voicedBefore) {
                events.push_back({(int)out.size() - 1, fx->beepFreq});
                EXPECT_EQ(fx->beepCount, beepLen - 1);
            }
            if (trackEnv) envMin = std::min(envMin, fx->env2), envMax = std::max(envMax, fx->env2);
        }
    };
    const double quietAmp = 0.012;  // env2 settles between the thresholds
    run(Tone(1000, quietAmp, kSecond), false);
    run(Tone(1000, quietAmp, kSecond), true);
    ASSERT_GT(envMin, 0.008);
    ASSERT_LT(envMax, 0.02);
    EXPECT_TRUE(events.empty());

    run(Tone(1000, 0.3, kSecond), false);  // speaks up: start beep
    run(Tone(1000, quietAmp, 2 * kSecond), true);  // drops, not below 0.008
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].freq, 2525.0);
    EXPECT_GT(envMin, 0.008);
    run(std::vector<double>(kSecond, 0.0), false);  // stops: end beep
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].freq, 2475.0);
    EXPECT_EQ(fx->voiced, 0);

    // Each beep lasts exactly 12000 samples from its trigger.
    for (const Event &e : events) {
        int len = 0;
        for (int i = e.at; i < (int)beeping.size() && beeping[i]; i++) len++;
        EXPECT_EQ(len, beepLen) << e.freq;
        EXPECT_EQ(beeping[e.at - 1], 0) << e.freq;
        EXPECT_NEAR(ToneAmplitude(out, e.at, e.at + beepLen, e.freq), 0.18, 0.005) << e.freq;
    }
    // The end beep plays over silence with the hiss already off: after it,
    // nothing.
    int endBeep = events[1].at;
    double after = 0;
    for (size_t i = endBeep + beepLen; i < out.size(); i++) after = std::max(after, std::fabs(out[i]));
    EXPECT_LT(after, 1e-6);
}

// The beep phase is never wrapped: after some thousands of phrases the beep
// still has to be the sine of that phase, not of a drifting reduction of it.
TEST(EffectsBand, AstronautBeepStaysExactAfterManyPhrases) {
    const double phases[] = {0.0, 1000.25, 3.0e6 + 0.1, 4.0e7 + 0.37};
    for (double start : phases) {
        auto fx = NewFxState();
        // Quiet and not talking: no trigger, no hiss, no voice; only the beep.
        fx->env2 = 0.005;
        fx->beepPhase = start;
        fx->beepFreq = 2525.0;
        fx->beepCount = 50;
        RoomValues room{};
        double phase = start;
        for (int i = 0; i < 50; i++) {
            double y = FxAstronaut(fx.get(), 0.0, &room);
            phase += 2525.0 / kTestRate;
            ASSERT_NEAR(y, 0.18 * std::sin(kFxTwoPi * phase), 1e-15) << start << " at " << i;
        }
        EXPECT_EQ(fx->beepCount, 0);
    }
}

TEST(EffectsBand, WhispererTurnsTheVoiceIntoHighNoise) {
    auto fx = NewFxState();
    const int n = kSecond;
    auto y = RunEffect(fx.get(), EffectParams(27), Tone(200, 0.3, n));
    // The voice itself stays at 0.12; the rest is noise above 1800 Hz whose
    // level follows the envelope.
    EXPECT_NEAR(ToneAmplitude(y, n / 2, n, 200), 0.12 * 0.3, 0.002);
    Biquad lp, lp2;  // what lies below 1 kHz
    DesignLowPass(&lp, 1000, kTestRate);
    lp2 = lp;
    double total = 0, below = 0;
    for (int i = n / 2; i < n; i++) {
        double r = y[i] - 0.12 * 0.3 * std::sin(2.0 * kTestPi * 200.0 * i / kTestRate);
        double l = BiquadStep(&lp2, BiquadStep(&lp, r));
        total += r * r;
        below += l * l;
    }
    EXPECT_GT(std::sqrt(total / (n / 2)), 0.05);
    EXPECT_LT(below, 0.01 * total);
}

}  // namespace
