// The audio engine: the device library's context, the stream (a device on
// the microphone whose callback runs ProcessAudio, and either its own
// output or a playback device that reads what it made from a ring), the device
// lists, the headset monitor and the mic test recorder. One Engine record
// lives for the whole program; every function here runs on the
// user-interface thread, except the device callbacks, which only touch the
// AudioContext, the rings and the atomic words below.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/device_list.h"
#include "engine/device_watch.h"
#include "engine/engine_events.h"
#include "engine/process_audio.h"
#include "engine/ring_reader.h"
#include "miniaudio.h"

struct SoundBoard;

constexpr uint32_t kEngineRate = 48000;
constexpr uint32_t kMonitorRingFrames = 9600;  // 200 ms at 48000 Hz
// The ring between the microphone's callback and the cable's device, where
// the two are opened apart (see Engine::captureDevice). This one waits for
// 20 ms beyond a request, as the monitor does, skips beyond 50 ms, and
// keeps 10 ms beyond the deepest fall of the last ten seconds.
constexpr uint32_t kCableRingFrames = 9600;
constexpr RingRule kCableRule = {960, 2400, 960, kRingTrimWindow, 480};
constexpr int32_t kRecordSeconds = 10;
constexpr int32_t kRecordCapacity = kRecordSeconds * (int32_t)kEngineRate;

// Notices a device whose callback has stopped although the library still
// calls it started: PulseAudio kills the streams of a sink or source that
// goes away and miniaudio's backend never hears of it. The tick feeds it
// the device's frame counter; each gap between two ticks counts for at most
// kStallTickCap, so a machine waking from sleep (one long gap before the
// callbacks resume) is not taken for a lost device.
struct StallWatch {
    uint64_t progress = 0;
    double lastTick = -1;  // seconds on the tick clock; < 0: not ticked yet
    double stalled = 0;    // seconds of ticks without progress
};
constexpr double kStallSeconds = 3.0;  // longer than any device takes to begin
constexpr double kStallTickCap = 0.25;
// At each start of the device.
void ResetStallWatch(StallWatch *w, uint64_t progress);
// True once `progress` has not moved for kStallSeconds of ticks.
bool StreamStalled(StallWatch *w, uint64_t progress, double nowSeconds);
// True when a device the engine runs is gone: its notification raised
// `lost` (taken here), the library no longer calls it started (some
// backends stop a failed stream without telling), or, with a watch, its
// callback has stood still. Called by the ticks.
bool DeviceGone(ma_device *device, std::atomic<int32_t> *lost, StallWatch *watch, uint64_t progress);
// Stops, then uninitialises a device the engine opened. The library's
// uninit alone never wakes a backend loop that waits for its stream, and a
// PulseAudio stream that was killed never wakes it again: uninit would wait
// forever. The stop wakes it first. Waits for the last callback to return.
void CloseDevice(ma_device *device);
// The configuration every device of the engine shares: 48000 Hz, 10 ms
// periods, low latency, 2 float playback channels, the engine as user data.
// The caller adds the device identifier (and a capture device its format).
ma_device_config EngineDeviceConfig(Engine *e, ma_device_type type, ma_device_data_proc data,
                                    ma_device_notification_proc notification);
// The tick clock (monotonic seconds).
double TickClockSeconds();

// Time spent inside the microphone's callback (the chain), for the latency benchmark. The
// program never sets Engine::timing, and then the callback reads no clock;
// with it set, blocks are timed while `measuring` is 1 (the benchmark skips
// the device's first second). The counters are written by the audio thread
// only, `measuring` by the benchmark.
struct CallbackTiming {
    std::atomic<int32_t> measuring{0};
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> busyNs{0};
    std::atomic<uint64_t> worstNs{0};
    // Worst single block as a share of its own length, in millionths.
    std::atomic<uint64_t> worstSharePpm{0};
    std::atomic<uint32_t> minFrames{0}, maxFrames{0};
    // Longest wait between the starts of two timed calls: how late the
    // device delivered, whatever the callback's own time.
    std::atomic<uint64_t> lastStartNs{0}, worstGapNs{0};
    // Calls by share of their own length: below 1, 2, 5, 10, 25, 50 and
    // 100 %, and at or above 100 % (a late block).
    std::atomic<uint32_t> byShare[8] = {};
};
extern const uint32_t kTimingShareEdgesPpm[7];

struct Engine {
    // --- device library (created once by InitEngine) ---
    ma_context context;
    bool contextOk = false;

    // --- device lists, copied out of the library (EnumerateDevices) ---
    // Each block holds at least one record once enumerated, even for an
    // empty list; the index of an entry is its index in the combo box.
    ma_device_info *captureDevices = nullptr;
    uint32_t captureCount = 0;
    ma_device_info *playbackDevices = nullptr;
    uint32_t playbackCount = 0;

    // --- the stream: the microphone's device and the cable's ---
    // The entries the shell chose and its monitor wish; read at each start.
    DeviceChoice choice;

    // The microphone's device, whose callback runs the chain: a duplex
    // device with the output where the library reads, then writes, in one
    // loop (WASAPI); else a capture device that writes into cableRing, which
    // cableDevice plays into the output. Chosen at each start.
    ma_device captureDevice;
    ma_device cableDevice;
    bool duplex = false;
    bool engineRunning = false;     // the one record of whether the stream runs
    AudioContext *audio = nullptr;  // heap: the audio thread's state
    EngineFlags flags;
    EngineMeters meters;
    // Pads the engine plays (nullptr: none); set while the engine is stopped.
    // The engine marks the board in use from its start to its stop.
    SoundBoard *sounds = nullptr;
    CallbackTiming *timing = nullptr;    // the latency benchmark's; nullptr: none
    ma_pcm_rb cableRing;
    bool cableRingOk = false;
    // The cable reader's state: set before the devices start, then only the
    // cable's callback touches it.
    RingReader cableReader;
    std::atomic<uint64_t> cable_frames{0};     // frames the cable's device played
    std::atomic<uint64_t> cable_underruns{0};  // its callbacks with a gap
    // Fewest frames left in the ring after a read: how close it came to a gap.
    std::atomic<uint32_t> cable_leastLeft{UINT32_MAX};
    // The chain's output of one callback on its way into the ring.
    float cableBlock[kMonitorBlockFrames];
    // Either device that stops without being asked (unplugged, driver failure)
    // raises deviceLost from the notification thread; EngineTick takes it.
    // stopExpected is raised before every stop the program makes itself.
    std::atomic<int32_t> deviceLost{0};
    std::atomic<int32_t> stopExpected{0};
    StallWatch captureWatch;  // on meters.frames_done
    StallWatch cableWatch;    // on cable_frames
    // Display texts of the devices the running stream uses (status line).
    std::string inName, outName;
    // What is awaited after a lost device, and when the lists were last read.
    DeviceWatch watch;
    // The chosen devices (by DeviceListId) seen missing from the lists while
    // the stream was awaited: the ones that come back.
    bool missingWhileAwaited[3] = {false, false, false};

    // --- headset monitor (monitor.cpp) ---
    ma_device monitorDevice;
    bool monitorRunning = false;
    ma_pcm_rb monitorRing;
    bool monitorRingOk = false;     // audio->monitorRing points at monitorRing
    // The monitor's and the replay's gain; the shell stores the volume
    // control's value here whenever it changes.
    std::atomic<float> monitorVolume{0.8f};
    std::atomic<uint64_t> mon_frames{0};
    std::atomic<uint64_t> mon_underruns{0};
    // As deviceLost / stopExpected, for the monitor device; MonitorTick
    // takes monitorLost.
    std::atomic<int32_t> monitorLost{0};
    std::atomic<int32_t> monitorStopExpected{0};
    StallWatch monitorWatch;  // on mon_frames
    // The ring reader's state and the margin it waits for (frames beyond
    // one request) before it plays, at the start and after running dry.
    // StartMonitor sets them before the device runs; then only
    // MonitorCallback touches them.
    RingReader monitorReader;
    uint32_t monitorMargin = 960;
    // Fewest frames left in the ring after a callback that played (0 when
    // it ran dry): how close the monitor came to an underrun.
    std::atomic<uint32_t> mon_leastLeft{UINT32_MAX};

    // --- mic test recorder (recorder.cpp) ---
    RecorderTap recorder;           // audio->recorder points here when allocated
    int32_t rec_shown = -2;
    ma_device replayDevice;
    bool replayRunning = false;
    std::atomic<int32_t> replay_raw{0};
    std::atomic<int32_t> replay_pos{0};
    std::atomic<int32_t> replayLost{0};
    std::atomic<int32_t> replayStopExpected{0};
    StallWatch replayWatch;  // on replay_pos
};

// Program start: creates the library's context with its default backend
// order and default settings (backends/backendCount and config: others,
// for tests), the audio context, the monitor ring and the recorder
// buffers. Returns false only when the audio context cannot be allocated;
// a context that fails leaves contextOk false and the program runs without
// devices.
[[nodiscard]] bool InitEngine(Engine *e, const ma_backend *backends = nullptr, uint32_t backendCount = 0,
                              const ma_context_config *config = nullptr);
// Program end: stops everything and frees what InitEngine and the
// enumeration allocated.
void ShutdownEngine(Engine *e);

// (Re)starts the stream on e->choice with the voice setting `params`
// (`handover`: where later changes arrive; nullptr: none), then the monitor
// when it is wished. ok: the engine runs afterwards. Events: Started or the
// refusal, then the monitor's refusal if any.
EngineReport StartEngine(Engine *e, const VoiceParams &params, ParamHandover *handover);
// Closes the monitor and the stream. Reports nothing.
void StopEngine(Engine *e);
// The interface's 33 ms tick: notices devices that stopped by themselves,
// the recorder's progress and the end of a replay.
EngineReport EngineTick(Engine *e);

// The device watch's tick (see device_watch.h), on the interface thread:
// reads the lists again when due (DevicesChanged when they changed), brings
// back an awaited stream whose devices are back (DeviceBack; a failed try
// stays quiet and is tried again a second later) with the voice setting
// `params`, and an awaited monitor whose headset is back (MonitorBack).
// `listsShown`: the device lists are on screen, so they follow the machine.
EngineReport DeviceWatchTick(Engine *e, const VoiceParams &params, ParamHandover *handover, bool listsShown,
                             double nowSeconds);
// The program starts in the running state it was left in: a cable that was
// missing (the output is a stand-in) or a start that fails leaves the stream
// awaited instead. Events: as StartEngine, nothing when the cable is awaited.
EngineReport ResumeEngine(Engine *e, const VoiceParams &params, ParamHandover *handover);
// The system resumed from sleep: a stream that died with it (its device
// stopped, or, watched by the next ticks, no frame within
// kResumeGraceSeconds) is closed and started again by the next device
// watch tick, as a device that came back; an awaited stream is looked for
// at once; the tick that tries a closed stream shows its loss if it is not
// back. A stream the user stopped stays stopped.
void EngineResumed(Engine *e, double now);
// The user's own stop: also nothing is awaited any more.
void StopEngineByUser(Engine *e);

// Hands the pads of a newly loaded pack to the running stream (see
// PadHandover) and waits until the audio thread has let go of the old ones,
// at most about a second; afterwards the old pads' memory may be freed.
// Without a running stream nothing is waited for (the next start reads
// e->sounds). A stream that never takes them has stalled: it is closed
// (which waits for its last callback) and reported lost, and so awaited.
EngineReport HandOverPads(Engine *e, const PadSound *pads, int count);

// Display text of entry `index` of a device list, "" when out of range.
std::string DeviceDisplayText(const Engine *e, DeviceListId list, int index);
// Display text of the chosen entry of a list, "" when none.
std::string SelectedDeviceText(const Engine *e, DeviceListId list);
int SelectedIndex(const Engine *e, DeviceListId list);

// --- implemented in monitor.cpp ---
bool InitMonitorRing(Engine *e);   // at program start; false: runs without it
void FreeMonitorRing(Engine *e);
// Reopens the monitor when the engine runs, the monitor is wished and no
// replay plays. ok: it runs afterwards; events: a refusal.
EngineReport StartMonitor(Engine *e);
// monitorFeed to 0, then closes the monitor device if it runs.
void StopMonitor(Engine *e);
// Called by EngineTick: closes a monitor whose device stopped by itself.
EngineReport MonitorTick(Engine *e);

// --- implemented in recorder.cpp ---
bool InitRecorder(Engine *e);      // allocates the two 10 s buffers
void FreeRecorder(Engine *e);
// Closes the replay device if it plays and reopens the monitor (whose
// refusal it reports).
EngineReport StopReplay(Engine *e);
// Called by EngineTick: recording progress, end of a replay.
EngineReport RecorderTick(Engine *e);
