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

struct DeviceWatch {
    bool awaitStream = false;   // the stream should run again once its devices are back
    bool awaitMonitor = false;  // the monitor should run again once its headset is back
    double lastScan = -1e9;
    double lastStreamTry = -1e9;
    double lastMonitorTry = -1e9;
    bool lossUnseen = false;  // the stream was lost since the last watch tick
};

// True when the lists should be read again now.
bool RescanDue(const DeviceWatch &w, double now, bool listsShown);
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

// The user started or stopped the engine himself: nothing is awaited any
// more (a start reopens the monitor as wished).
void ForgetAwaited(DeviceWatch *w);
