// The unattended run started with "--selftest": one step every 400 ms
// walks through every effect, plays two pads, sounds the censor beep and
// mutes the microphone for a while, then one summary line goes to the log.
// The steps and the line are computed here; the Windows layer applies them.
#pragma once

#include <string>
#include <vector>

#include "app/shortcuts.h"  // FlagChange

constexpr int kSelfTestStepMs = 400;
// Steps 0..33 each run one effect; the tick after the last one finishes.
constexpr int kSelfTestLastStep = 33;
constexpr int kSelfTestEffectCount = 34;
constexpr int kSelfTestSummaryMaxChars = 399;

struct SelfTestStepPlan {
    int step = 0;
    bool finish = false;     // stop the timer, log the summary, fx_type 0, close
    int fxType = 0;          // the effect this step runs (unless finish)
    bool playPad0 = false;
    bool playPad3 = false;
    FlagChange beep = FlagChange::Keep;
    FlagChange mute = FlagChange::Keep;  // through SetMute: shown, logged, tooltip
    int nextStep = 0;
};

// What the tick does at `step` with a pack of padCount sounds.
SelfTestStepPlan PlanSelfTestStep(int step, int padCount);

// Time of a step after the window's creation: the first tick comes one
// period after the timer starts.
inline int SelfTestStepTimeMs(int step) { return kSelfTestStepMs * (step + 1); }

// The whole run, from step 0 to the finishing tick, as the ticks would
// meet it.
std::vector<SelfTestStepPlan> SelfTestTimeline(int padCount);

// The values the summary line reports, read when the run finishes.
struct SelfTestRecord {
    int running = 0;
    long long frames = 0;
    int monitorRunning = 0;
    long long monitorFrames = 0;
    long long monitorUnderruns = 0;
    double inPeakMax = 0.0;   // linear
    double outPeakMax = 0.0;
    int padCount = 0;
    int trayIconAdded = 0;
    int hookInstalled = 0;
};

// "AUTOTEST v3 running=... hook=..." (at most kSelfTestSummaryMaxChars).
std::string SelfTestSummary(const SelfTestRecord &r);
// 20 log10 of a peak, floored at -140 dB so silence gives a number.
double SelfTestPeakDb(double peak);

// A self-test started while a copy of the program runs cannot run (the
// devices, the settings and the window belong to the other copy). It must
// not pass for a run that found nothing wrong: it says so on its standard
// error and in the log, and ends with this exit code.
constexpr int kSelfTestNotRunExitCode = 3;
extern const char *const kSelfTestAlreadyRunningText;
