/*
 * Plans the unattended self-test one tick at a time and builds its closing log line.
 * PlanSelfTestStep turns a step number into the effect to run and the pad, beep and mute actions
 * of that tick, and SelfTestTimeline replays it from step 0 until it meets a finishing plan.
 * SelfTestSummary formats the values read at the end into one line, with both peaks turned into
 * decibels.
 */
#include "app/self_test.h"

#include <cmath>
#include <cstdio>

const char *const kSelfTestAlreadyRunningText =
    "Autotest non lancé : Orvalen est déjà ouvert. Ferme-le, puis relance l'autotest.";

SelfTestStepPlan PlanSelfTestStep(int step, int padCount) {
    SelfTestStepPlan p;
    p.step = step;
    if (step > kSelfTestLastStep) {
        p.finish = true;
        p.nextStep = step;
        return p;
    }
    p.fxType = step;
    p.nextStep = step + 1;
    // With no sounds in the pack, step 3 returns its plan with only the effect set; no pad, beep
    // or mute rule applies at step 3 anyway.
    if (step == 3) {
        if (padCount <= 0) return p;
        p.playPad0 = true;
    }
    // Pad 3 needs at least four sounds: a pack of three plays pad 0 at step 3 and nothing at step
    // 9.
    if (step == 9 && padCount >= 4) p.playPad3 = true;
    if (step == 6) p.beep = FlagChange::Set;
    if (step == 8) p.beep = FlagChange::Clear;
    if (step == 10) p.mute = FlagChange::Set;
    if (step == 12) p.mute = FlagChange::Clear;
    return p;
}

// With kSelfTestLastStep at 33 this holds 35 plans, steps 0 to 34, the last one finishing.
std::vector<SelfTestStepPlan> SelfTestTimeline(int padCount) {
    std::vector<SelfTestStepPlan> out;
    int step = 0;
    for (;;) {
        SelfTestStepPlan p = PlanSelfTestStep(step, padCount);
        out.push_back(p);
        if (p.finish) break;
        step = p.nextStep;
    }
    return out;
}

double SelfTestPeakDb(double peak) {
    // fmax drops a NaN peak instead of carrying it into the line.
    return 20.0 * std::log10(std::fmax(peak, 0.0000001));
}

std::string SelfTestSummary(const SelfTestRecord &r) {
    // One byte more than the limit for the terminator; snprintf cuts a longer line at
    // kSelfTestSummaryMaxChars characters.
    char line[kSelfTestSummaryMaxChars + 1];
    std::snprintf(line, sizeof line,
                  "AUTOTEST v3 running=%d frames=%lld retour=%d frames_retour=%lld sous-alim=%lld "
                  "pic_entree=%.1fdB pic_sortie=%.1fdB effets=%d sons=%d tray=%d hook=%d",
                  r.running, r.frames, r.monitorRunning, r.monitorFrames, r.monitorUnderruns,
                  SelfTestPeakDb(r.inPeakMax), SelfTestPeakDb(r.outPeakMax), kSelfTestEffectCount,
                  r.padCount, r.trayIconAdded, r.hookInstalled);
    return line;
}
