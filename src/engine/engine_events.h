// What the engine tells the program above it. Every engine call that can
// fail or that notices something returns an EngineReport: whether it did
// what was asked, and the events it met, in the order they happened. The
// engine formats no text; the shell turns each event into the status line,
// the button captions and the tray tooltip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EngineEventKind : uint8_t {
    // --- the stream ---
    Started,      // runs: value = sample rate, inName / outName = the devices
    PickDevices,  // refused: no microphone or output chosen, or no device library
    OpenFailed,   // refused: the device would not open; value = the library's result
    StartFailed,  // refused: it opened but would not start; value = the library's result
    DeviceLost,   // a device of the running stream stopped by itself; the engine is stopped
    DeviceBack,   // the stream stopped by a lost device runs again by itself: as Started,
                  // and deviceName = the device that came back
    // --- the device lists ---
    CableMissing,  // the automatic choice found no virtual cable among the outputs
    DevicesChanged,  // the machine's devices changed: the lists were read again
    // --- the headset monitor ---
    MonitorSameDevice,   // refused: the headset is the output itself
    PickHeadset,         // refused (also a replay): no headset chosen
    HeadsetUnavailable,  // refused (also a replay): value = the library's result
    MonitorLost,         // the monitor's device stopped by itself; the monitor is closed
    MonitorBack,         // its headset came back and the monitor runs again; deviceName = the headset
    // --- the mic test recorder ---
    EngineNotRunning,  // the recorder needs the running stream
    RecordingStarted,
    RecordProgress,  // value = frames recorded so far
    RecordFull,      // the buffers are full (shown at every first tick after a change)
    Recorded,        // the recording ended during this run of ticks (said once)
    NothingRecorded, // a replay needs a complete recording
    ReplayStarted,   // value = 1 for the raw microphone, 0 for the processed voice
    ReplayEnded,
    ReplayLost,  // the replay's device stopped by itself; the replay is closed
};

struct EngineEvent {
    EngineEventKind kind;
    int32_t value = 0;
    std::string inName, outName;  // Started and DeviceBack
    std::string deviceName;       // DeviceBack and MonitorBack
};

// Dropping a report loses what the user must be told, hence [[nodiscard]].
struct [[nodiscard]] EngineReport {
    bool ok = false;  // the stream, monitor, recording or replay asked for runs
    std::vector<EngineEvent> events;
};

inline void AddEvent(EngineReport *r, EngineEventKind kind, int32_t value = 0) {
    r->events.push_back(EngineEvent{kind, value, std::string(), std::string(), std::string()});
}

// Appends the events of `more` (its `ok` stays out of it).
inline void AddEvents(EngineReport *r, const EngineReport &more) {
    r->events.insert(r->events.end(), more.events.begin(), more.events.end());
}
