// Helpers for the monitor and recorder tests: an engine on miniaudio's null
// backend (devices that run in real time on their own threads with no
// sound server) and a stand-in device record for calling the playback
// callbacks directly.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine_test_util.h"

constexpr const char *kNullHeadsetName = "Casque test";

// An engine on the null backend, its lists enumerated. The null backend has
// a single playback device; with `headsetEntry` a second playback entry
// named kNullHeadsetName (the same device under another name) stands for a
// headset distinct from the output. Selections: microphone 0, output 0,
// monitor the headset entry when there is one, else 0.
// Adds the made-up headset entry (the null device under another name) to
// the playback list. A re-enumeration drops it again.
inline bool AddNullHeadsetEntry(Engine *e) {
    auto *list = (ma_device_info *)std::realloc(e->playbackDevices, 2 * sizeof(ma_device_info));
    if (!list) return false;
    list[1] = list[0];
    std::memset(list[1].name, 0, sizeof list[1].name);
    std::strncpy(list[1].name, kNullHeadsetName, sizeof list[1].name - 1);
    e->playbackDevices = list;
    e->playbackCount = 2;
    return true;
}

inline bool InitNullEngine(Engine *e, AppState *app, FakeUi *ui, bool headsetEntry) {
    ConnectFakeUi(e, app, ui);
    ma_backend null = ma_backend_null;
    if (!InitEngine(e, &null, 1)) return false;
    EnumerateDevices(e);
    if (!e->contextOk || e->captureCount < 1 || e->playbackCount < 1) return false;
    if (headsetEntry && !AddNullHeadsetEntry(e)) return false;
    e->choice.selected[0] = 0;
    e->choice.selected[1] = 0;
    e->choice.selected[2] = headsetEntry ? 1 : 0;
    return true;
}

// Polls until cond() holds or a generous limit passes (device threads on a
// loaded machine or under Wine can be slow to get going).
template <class Cond>
inline bool WaitUntil(Cond cond, int limitMs = 10000) {
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

// A device record as the library hands it to a data callback: only the
// user data and the playback channel count are read.
struct CallbackDevice {
    ma_device *dev;
    CallbackDevice(Engine *e, uint32_t channels) : dev((ma_device *)std::calloc(1, sizeof(ma_device))) {
        dev->pUserData = e;
        dev->playback.channels = channels;
    }
    ~CallbackDevice() { std::free(dev); }
    CallbackDevice(const CallbackDevice &) = delete;
    CallbackDevice &operator=(const CallbackDevice &) = delete;
};
