#include "engine/device_watch.h"

bool RescanDue(const DeviceWatch &w, double now, bool listsShown) {
    if (!listsShown && !w.awaitStream && !w.awaitMonitor) return false;
    // A clock that went backwards (never on a monotonic one, but a test or a
    // caller may start over) must not silence the scan for good.
    return now - w.lastScan >= kRescanSeconds || now < w.lastScan;
}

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
    w->lastScan = now - kRescanSeconds;
}

void ForgetAwaited(DeviceWatch *w) {
    w->awaitStream = false;
    w->awaitMonitor = false;
    w->lossUnseen = false;
}
