#include "app/win/self_test_win.h"

#include "app/engine_actions.h"
#include "app/self_test.h"
#include "app/win/program_win.h"
#include "ui/control_ids.h"
#include "ui/controls_win.h"

namespace {

void FinishSelfTest(Program *p) {
    KillTimer(p->mainWindow, IDT_SELFTEST);
    const Engine *e = p->engine;
    SelfTestRecord r;
    r.running = e->engineRunning ? 1 : 0;
    r.frames = (long long)e->meters.frames_done.load();
    r.monitorRunning = e->monitorRunning ? 1 : 0;
    r.monitorFrames = (long long)e->mon_frames.load();
    r.monitorUnderruns = (long long)e->mon_underruns.load();
    r.inPeakMax = e->meters.in_peak_max.load();
    r.outPeakMax = e->meters.out_peak_max.load();
    r.padCount = p->sounds.padCount;
    r.trayIconAdded = p->trayIconAdded;
    r.hookInstalled = p->keyboardHook ? 1 : 0;
    AppendLog(&p->app, SelfTestSummary(r));  // the log only, not the status line
    p->app.liveParams.fx_type = 0;
    CommitLiveParams(&p->app);
    SendMessageW(p->mainWindow, WM_CLOSE, 0, 0);
}

}  // namespace

void StartSelfTest(Program *p) {
    p->selfTestStep = 0;
    // The monitor runs but is silent from its first frame: the box and the
    // volume are set before the engine's start opens the monitor with them.
    SetControlChecked(&p->ui, IDC_MON_ON, true);
    p->engine->choice.monitorOn = true;
    p->app.monitorVolume = 0;
    p->engine->monitorVolume.store(0.0f);
    StartEngineAndShow(&p->shell);
    SetTimer(p->mainWindow, IDT_SELFTEST, kSelfTestStepMs, nullptr);
}

void SelfTestTick(Program *p) {
    const SelfTestStepPlan plan = PlanSelfTestStep(p->selfTestStep, p->sounds.padCount);
    if (plan.finish) {
        FinishSelfTest(p);
        return;
    }
    // Set directly rather than selected: the effect changes are not logged.
    p->app.liveParams.fx_type = plan.fxType;
    CommitLiveParams(&p->app);
    EngineFlags &f = p->engine->flags;
    if (plan.playPad0) f.padTriggerMask.fetch_or(1u << 0);
    if (plan.playPad3) f.padTriggerMask.fetch_or(1u << 3);
    if (plan.beep == FlagChange::Set) f.beepHeld.exchange(1);
    if (plan.beep == FlagChange::Clear) f.beepHeld.exchange(0);
    if (plan.mute != FlagChange::Keep) SetMute(&p->shell, plan.mute == FlagChange::Set);
    p->selfTestStep = plan.nextStep;
}
