// The headset monitor ("Retour casque"): a playback-only device on the
// headset list's selection that plays what the engine sends to the virtual
// cable. The engine's callback writes its output into monitorRing (a 9600
// frame mono float ring, 200 ms), MonitorCallback reads it on the monitor
// device's thread. The two devices run on unrelated clocks, so the reader
// skips ahead when the writer runs too far in front and plays silence when
// it runs dry. Either callback can come tens of milliseconds late, so the
// reader does not start on the first frames: at the start and after running
// dry it plays silence until Engine::monitorMargin frames beyond its request
// are waiting (20 ms by default, what the skip rule keeps), which is the
// monitor's added latency.
//
// StartMonitor, StopMonitor, MonitorTick and the ring's set-up are declared
// in engine.h with the rest of the engine's interface; this header adds the
// pieces the recorder's replay shares and the callback itself.
#pragma once

#include <string>

#include "engine/engine.h"

// The reader keeps at most this many frames beyond one request waiting...
constexpr uint32_t kMonitorSkipAbove = 2400;
// ...and, when it skips, leaves this many (20 ms) after the request.
constexpr uint32_t kMonitorKeepAfterSkip = 960;
// Slack kept beyond the deepest fall of the last ten seconds (10 ms).
constexpr uint32_t kMonitorTrimKeep = 480;

// Opens and starts `device` (the monitor's or the replay's) on the headset
// list's selection with the engine's device configuration and `callback`.
// A missing selection (PickHeadset) or a device that will not open or
// start (HeadsetUnavailable) goes into *report and gives false; the device
// is then not initialised.
bool OpenPlaybackDevice(Engine *e, ma_device *device, ma_device_data_proc callback, EngineReport *report);
// Uninitialises a device OpenPlaybackDevice opened. Its stop is the
// program's own doing and is not reported as a lost device.
void ClosePlaybackDevice(Engine *e, ma_device *device);

// The monitor device's data callback (user data: the Engine). Until the
// margin is there, plays silence. Then reads up to frameCount frames of the
// ring after the skip rule, scales them by the monitor volume into every
// output channel and, when the ring runs dry, fills the rest with silence
// and waits for the margin again. mon_underruns counts every callback that
// plays silence once sound has played: the one that ran dry and each one
// spent waiting after it (the wait before the first sound is not a gap).
// Never allocates, locks or waits.
void MonitorCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount);
