// How long the voice waits on its way through the running engine, from the
// device buffers the library reports and the frames waiting in the rings:
// the figure the status line's tooltip shows. Read on the interface thread
// while the devices run; the ring fills are a snapshot.
#pragma once

#include <cstdint>

struct Engine;

struct LatencyParts {
    uint32_t rate = 0;  // 0: the engine does not run
    // The microphone's device: one capture period is gathered before the
    // callback sees its first frame. The chain's output then waits in the
    // cable's ring until the cable's device asks.
    uint32_t capturePeriod = 0, capturePeriods = 0;
    uint32_t cableWaiting = 0;
    // What the cable's device keeps queued: its period and how many of them
    // wait (one with PulseAudio, whose server keeps to the one-period target
    // the library asks for; all of them with WASAPI, refilled whenever one
    // is free).
    uint32_t playbackPeriod = 0, playbackPeriods = 0;
    // The headset monitor, when it runs: the engine's output waits in the
    // monitor ring, then in the headset device's queued periods.
    bool monitor = false;
    uint32_t monitorWaiting = 0;
    uint32_t monitorPeriod = 0, monitorPeriods = 0;
};

// Microphone to cable, in whole milliseconds (rounded); -1 when the engine
// does not run.
int CableLatencyMs(const LatencyParts &p);
// Microphone to headset; -1 without a running monitor.
int HeadsetLatencyMs(const LatencyParts &p);
// The parts of the running engine (rate 0 when it is stopped).
LatencyParts ReadLatencyParts(Engine *e);
