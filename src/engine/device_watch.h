// When to look at the device lists again and when to bring the stream or
// the headset monitor back by itself. Plain decisions on a clock the
// caller passes in (seconds), so every case is tested without devices.
//
// The stream is awaited after it stopped because a device was lost, or when
// the saved state asked for it to run and the cable was missing; the user's
// own stop clears the wish and nothing automatic undoes it. The monitor is
// awaited after its headset went away while the monitor was wished.
#pragma once

#include <cstdint>

// A re-enumeration every second while the lists are shown or a device is
// awaited; nothing otherwise.
constexpr double kRescanSeconds = 1.0;
// At most one automatic start per second, for the stream and the monitor
// alike, however fast a device comes and goes.
constexpr double kAutoStartSeconds = 1.0;
// Windows announces a device node before its audio endpoint exists (and
// removes them in either order): after a notification the lists are read
// at once, then each second for this long, shown or not.
constexpr double kNotifiedScanSeconds = 3.0;
// After the system resumes, a running stream whose callback has not moved
// for this long died with the sleep; the stall watch would take 3 s.
constexpr double kResumeGraceSeconds = 0.5;
// A sleep that was announced but never came (the resume message lost, or
// the sleep refused) stops holding the watch after this long.
constexpr double kSleepNoteSeconds = 30.0;

struct DeviceWatch {
    bool awaitStream = false;   // the stream should run again once its devices are back
    bool awaitMonitor = false;  // the monitor should run again once its headset is back
    double lastScan = -1e9;
    double lastStreamTry = -1e9;
    double lastMonitorTry = -1e9;
    bool lossUnseen = false;  // the stream was lost since the last watch tick
    // The system's device-change notification: a reading at the next tick,
    // and readings each second until scanUntil.
    bool scanNow = false;
    double scanUntil = -1e9;
    // Between the announcement of a sleep and the resume nothing is tried
    // on devices: the sound server may be frozen half-way.
    bool asleep = false;
    double asleepSince = 0;
    // After a resume, the running stream must move within
    // kResumeGraceSeconds of resumeAt, from resumeProgress frames.
    bool resumeCheck = false;
    double resumeAt = 0;
    uint64_t resumeProgress = 0;
    // A stream closed to be started again at once: the watch tick that
    // tries it shows the loss if it is not back.
    bool lossIfNotBack = false;
};

// What the system's resume asks of the engine.
enum class ResumeStep {
    Nothing,        // stopped by the user, or never started: it stays so
    ReturnNow,      // awaited: look for the devices and start at once
    RestartNow,     // running on a device that is gone: start again at once
    WatchProgress,  // running: restarted at once if it does not move
};

// True when the lists should be read again now.
bool RescanDue(const DeviceWatch &w, double now, bool listsShown);
// A reading of the lists was made now.
void NoteScan(DeviceWatch *w, double now);
// The system said that a device came or went: the lists are read at the
// next tick (however many notifications came before it) and each second
// for kNotifiedScanSeconds.
void NoteDeviceChange(DeviceWatch *w, double now);
// True when an automatic start of the stream should be tried now: it is
// awaited, its two devices are in the lists, and the last try is at least
// kAutoStartSeconds old.
bool StreamReturnDue(const DeviceWatch &w, double now, bool devicesPresent);
// The same for the monitor; the stream must run (the monitor feeds on it).
bool MonitorReturnDue(const DeviceWatch &w, double now, bool streamRunning, bool headsetPresent);

// At the first watch tick after the stream was lost: the loss counts as a
// try (so a device that flaps restarts the stream once a second at most)
// and the lists are read at once, so the next try knows whether it is there.
void NoteStreamLost(DeviceWatch *w, double now);

// The system announced a sleep.
void NoteSleep(DeviceWatch *w, double now);
// True while an announced sleep holds the watch (until the resume, or
// kSleepNoteSeconds of ticks without one).
bool Asleep(const DeviceWatch &w, double now);
// The decision at a resume, from the stream's state: `running` (the engine
// believes it runs) and `gone` (its device stopped or reported a loss).
ResumeStep StepOnResume(const DeviceWatch &w, bool running, bool gone);
// Ends the sleep and prepares the step: the awaited devices are looked for
// at the next tick without the once-a-second wait, a running stream is
// watched from `progress` (its frame counter).
void NoteResume(DeviceWatch *w, double now, ResumeStep step, uint64_t progress);
// While a resumed stream is watched: true (once) when it has not moved for
// kResumeGraceSeconds; its progress ends the watch.
bool StalledSinceResume(DeviceWatch *w, double now, uint64_t progress);
// The stream is closed to be started again at once (after a sleep): it is
// awaited, the next try and reading are due now, and the loss shows if
// that try does not bring it back.
void NoteRestartNow(DeviceWatch *w);

// The user started or stopped the engine himself: nothing is awaited any
// more (a start reopens the monitor as wished).
void ForgetAwaited(DeviceWatch *w);
