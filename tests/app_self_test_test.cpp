/*
 * Tests the self-test's fixed timeline and its one-line summary. Replay walks every planned step
 * of SelfTestTimeline, turns each step number into milliseconds with SelfTestStepTimeMs, and notes
 * when pads play, when the beep and mute flags flip, which effect each step sets and when the run
 * finishes. The summary tests check the exact text for filled fields and for defaults, and that
 * extreme values still fit in kSelfTestSummaryMaxChars.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/self_test.h"

namespace {

// Replays a timeline into the flags the run drives and checks the moments
// at which each one changes.
struct Moments {
    // One entry each time pad 0 or pad 3 plays; a value of -1 below means the flag never changed.
    std::vector<int> pad0Ms, pad3Ms;
    int beepOnMs = -1, beepOffMs = -1, muteOnMs = -1, muteOffMs = -1, finishMs = -1, lastEffectMs = -1;
    std::vector<int> effects;
};

Moments Replay(int padCount) {
    Moments m;
    for (const SelfTestStepPlan &p : SelfTestTimeline(padCount)) {
        int t = SelfTestStepTimeMs(p.step);
        // The finish step carries no effect, so it never reaches effects or lastEffectMs.
        if (p.finish) {
            m.finishMs = t;
            continue;
        }
        m.effects.push_back(p.fxType);
        // 33 is the last effect index, as the 0 to 33 check below shows.
        if (p.fxType == 33) m.lastEffectMs = t;
        if (p.playPad0) m.pad0Ms.push_back(t);
        if (p.playPad3) m.pad3Ms.push_back(t);
        if (p.beep == FlagChange::Set) m.beepOnMs = t;
        if (p.beep == FlagChange::Clear) m.beepOffMs = t;
        if (p.mute == FlagChange::Set) m.muteOnMs = t;
        if (p.mute == FlagChange::Clear) m.muteOffMs = t;
    }
    return m;
}

TEST(SelfTestTimeline, FullPackMatchesTheDocumentedMoments) {
    Moments m = Replay(9);
    EXPECT_EQ(m.pad0Ms, std::vector<int>{1600});
    EXPECT_EQ(m.pad3Ms, std::vector<int>{4000});
    EXPECT_EQ(m.beepOnMs, 2800);
    EXPECT_EQ(m.beepOffMs, 3600);
    EXPECT_EQ(m.muteOnMs, 4400);
    EXPECT_EQ(m.muteOffMs, 5200);
    EXPECT_EQ(m.lastEffectMs, 13600);
    // The finish comes 400 ms after effect 33, which runs at 13600 ms.
    EXPECT_EQ(m.finishMs, 14000);
    ASSERT_EQ(m.effects.size(), 34u);
    for (int i = 0; i < 34; ++i) EXPECT_EQ(m.effects[i], i);
}

TEST(SelfTestTimeline, PadsFollowThePackSize) {
    struct Case {
        int padCount;
        size_t pad0, pad3;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 1, 1}, {24, 1, 1}};
    for (const Case &c : cases) {
        Moments m = Replay(c.padCount);
        EXPECT_EQ(m.pad0Ms.size(), c.pad0) << c.padCount;
        EXPECT_EQ(m.pad3Ms.size(), c.pad3) << c.padCount;
        // Without sounds the rest of the run is unchanged.
        EXPECT_EQ(m.effects.size(), 34u) << c.padCount;
        EXPECT_EQ(m.beepOnMs, 2800) << c.padCount;
        EXPECT_EQ(m.muteOffMs, 5200) << c.padCount;
        EXPECT_EQ(m.finishMs, 14000) << c.padCount;
    }
}

TEST(SelfTestTimeline, LateTicksOnlyFinish) {
    // Any step from 34 up plans only the finish, so a late tick replays no pad and changes no
    // flag.
    for (int step : {34, 35, 100}) {
        SelfTestStepPlan p = PlanSelfTestStep(step, 9);
        EXPECT_TRUE(p.finish) << step;
        EXPECT_FALSE(p.playPad0 || p.playPad3) << step;
        EXPECT_EQ(p.beep, FlagChange::Keep) << step;
        EXPECT_EQ(p.mute, FlagChange::Keep) << step;
    }
    EXPECT_FALSE(PlanSelfTestStep(33, 9).finish);
}

TEST(SelfTestSummary, FormatsEveryField) {
    SelfTestRecord r;
    r.running = 1;
    r.frames = 672000;
    r.monitorRunning = 1;
    // 5000000000 is beyond the 32-bit range, so the 64-bit count must print in full.
    r.monitorFrames = 5000000000LL;
    r.monitorUnderruns = 2;
    // Peaks print as 20*log10: 0.5 gives -6.0 dB and 1.0 gives 0.0 dB.
    r.inPeakMax = 0.5;
    r.outPeakMax = 1.0;
    r.padCount = 9;
    r.trayIconAdded = 1;
    r.hookInstalled = 0;
    EXPECT_EQ(SelfTestSummary(r),
              "AUTOTEST v3 running=1 frames=672000 retour=1 frames_retour=5000000000 sous-alim=2 "
              "pic_entree=-6.0dB pic_sortie=0.0dB effets=34 sons=9 tray=1 hook=0");
}

TEST(SelfTestSummary, SilenceAndFailuresStillGiveALine) {
    SelfTestRecord r;  // no device, no monitor, no tray, no hook
    EXPECT_EQ(SelfTestSummary(r),
              "AUTOTEST v3 running=0 frames=0 retour=0 frames_retour=0 sous-alim=0 "
              "pic_entree=-140.0dB pic_sortie=-140.0dB effets=34 sons=0 tray=0 hook=0");
    // NaN and negative peaks give the same -140 dB floor as a zero peak.
    EXPECT_DOUBLE_EQ(SelfTestPeakDb(std::nan("")), -140.0);
    EXPECT_DOUBLE_EQ(SelfTestPeakDb(-1.0), -140.0);
    // The lowest 64-bit and 32-bit values and 1e300 peaks make the widest fields, and the line
    // must still fit the limit.
    r.frames = -9223372036854775807LL - 1;
    r.monitorFrames = r.monitorUnderruns = r.frames;
    r.inPeakMax = r.outPeakMax = 1e300;
    r.running = r.monitorRunning = r.padCount = r.trayIconAdded = r.hookInstalled = -2147483647 - 1;
    EXPECT_LE(SelfTestSummary(r).size(), size_t(kSelfTestSummaryMaxChars));
}

}  // namespace
