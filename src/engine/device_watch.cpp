/*
 * Decides, on a clock the caller passes in, when the device lists are read again and when the
 * stream or the monitor is started by itself. All state lives in one DeviceWatch the caller owns.
 * The Note functions record what happened (a scan, a device change, a loss, a sleep, a resume),
 * and the Due and Stalled tests read that state at each tick. An announced sleep silences
 * RescanDue until NoteResume, or until kSleepNoteSeconds pass.
 */
#include "engine/device_watch.h"

bool RescanDue(const DeviceWatch &w, double now, bool listsShown) {
    if (Asleep(w, now)) return false;
    if (w.scanNow) return true;
    // The window set by NoteDeviceChange keeps scans going with the lists hidden: notified at
    // 10.0, scans run until 13.0.
    const bool notified = now < w.scanUntil;
    if (!listsShown && !w.awaitStream && !w.awaitMonitor && !notified) return false;
    // A clock that went backwards (never on a monotonic one, but a test or a
    // caller may start over) must not silence the scan for good.
    return now - w.lastScan >= kRescanSeconds || now < w.lastScan;
}

void NoteScan(DeviceWatch *w, double now) {
    w->lastScan = now;
    w->scanNow = false;
}

void NoteDeviceChange(DeviceWatch *w, double now) {
    w->scanNow = true;
    w->scanUntil = now + kNotifiedScanSeconds;
}

// now < last lets a try happen at once after the clock went backwards, instead of waiting for it
// to catch up.
static bool RetryAllowed(double last, double now) { return now - last >= kAutoStartSeconds || now < last; }

bool StreamReturnDue(const DeviceWatch &w, double now, bool devicesPresent) {
    return w.awaitStream && devicesPresent && RetryAllowed(w.lastStreamTry, now);
}

bool MonitorReturnDue(const DeviceWatch &w, double now, bool streamRunning, bool headsetPresent) {
    return w.awaitMonitor && streamRunning && headsetPresent && RetryAllowed(w.lastMonitorTry, now);
}

void NoteStreamLost(DeviceWatch *w, double now) {
    w->lossUnseen = false;
    w->awaitStream = true;
    w->lastStreamTry = now;
    // Backdating lastScan by kRescanSeconds makes RescanDue's interval test pass, so the lists are
    // read on this same tick.
    w->lastScan = now - kRescanSeconds;
}

void ForgetAwaited(DeviceWatch *w) {
    w->awaitStream = false;
    w->awaitMonitor = false;
    w->lossUnseen = false;
    w->resumeCheck = false;
    w->lossIfNotBack = false;
}

void NoteSleep(DeviceWatch *w, double now) {
    w->asleep = true;
    w->asleepSince = now;
    w->resumeCheck = false;
}

bool Asleep(const DeviceWatch &w, double now) {
    // A clock earlier than asleepSince ends the hold, as a stale note does.
    return w.asleep && now - w.asleepSince < kSleepNoteSeconds && now >= w.asleepSince;
}

ResumeStep StepOnResume(const DeviceWatch &w, bool running, bool gone) {
    if (running) return gone ? ResumeStep::RestartNow : ResumeStep::WatchProgress;
    return w.awaitStream ? ResumeStep::ReturnNow : ResumeStep::Nothing;
}

void NoteResume(DeviceWatch *w, double now, ResumeStep step, uint64_t progress) {
    w->asleep = false;
    w->resumeCheck = false;
    // The headset may have died with the sleep as well as the stream.
    if (w->awaitMonitor) {
        // -1e9 makes RetryAllowed true at the next tick, skipping the once-a-second wait.
        w->lastMonitorTry = -1e9;
        w->scanNow = true;
    }
    switch (step) {
    case ResumeStep::Nothing: break;
    case ResumeStep::ReturnNow:
        w->lastStreamTry = -1e9;
        w->scanNow = true;
        break;
    case ResumeStep::RestartNow: NoteRestartNow(w); break;
    case ResumeStep::WatchProgress:
        w->resumeCheck = true;
        w->resumeAt = now;
        w->resumeProgress = progress;
        break;
    }
}

bool StalledSinceResume(DeviceWatch *w, double now, uint64_t progress) {
    if (!w->resumeCheck) return false;
    // Any moved frame, or a clock gone backwards, ends the watch without a stall.
    if (progress != w->resumeProgress || now < w->resumeAt) {
        w->resumeCheck = false;
        return false;
    }
    if (now - w->resumeAt < kResumeGraceSeconds) return false;
    w->resumeCheck = false;
    return true;
}

void NoteRestartNow(DeviceWatch *w) {
    w->awaitStream = true;
    w->lossUnseen = false;
    w->lastStreamTry = -1e9;
    w->scanNow = true;
    w->lossIfNotBack = true;
}
