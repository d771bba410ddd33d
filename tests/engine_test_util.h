// A fake audio backend for the engine tests: a table of capture and
// playback device names, devices that fail to open or to start on demand,
// and an "unplug" that makes the running stream fail the way a removed
// device does (its read returns an error and the library stops it). The
// tests drive the engine through the shell's actions, so that what the
// engine reports is checked as the user reads it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/engine_actions.h"
#include "app/settings.h"
#include "engine/device_list.h"
#include "engine/engine.h"
#include "ui/control_ids.h"

struct FakeBackend {
    std::vector<std::string> capture, playback;
    ma_result initResult = MA_SUCCESS;   // what opening any device returns
    ma_result startResult = MA_SUCCESS;  // what starting it returns
    std::atomic<int> unplugged{0};        // the capture side fails
    std::atomic<int> outputUnplugged{0};  // the playback side fails
    std::atomic<int> loudWrites{0};       // playback blocks with a sample above 0.01
    // A sound server that stands still (a sleep): reads wait while it is
    // set. A stream stopped meanwhile is dead; its successor reads again.
    std::atomic<int> frozen{0};
    std::atomic<int> reads{0};
};

// One fake at a time: the library's callbacks reach it through this.
inline FakeBackend *&CurrentFake() {
    static FakeBackend *fake = nullptr;
    return fake;
}

inline ma_result FakeEnumerate(ma_context *ctx, ma_enum_devices_callback_proc callback, void *user) {
    FakeBackend *f = CurrentFake();
    const std::vector<std::string> *lists[2] = {&f->playback, &f->capture};
    const ma_device_type types[2] = {ma_device_type_playback, ma_device_type_capture};
    for (int l = 0; l < 2; l++) {
        for (size_t i = 0; i < lists[l]->size(); i++) {
            ma_device_info info;
            std::memset(&info, 0, sizeof info);
            info.id.custom.i = (int)i;
            std::strncpy(info.name, (*lists[l])[i].c_str(), sizeof info.name - 1);
            if (!callback(ctx, types[l], &info, user)) return MA_SUCCESS;
        }
    }
    return MA_SUCCESS;
}

inline ma_result FakeGetInfo(ma_context *, ma_device_type, const ma_device_id *, ma_device_info *info) {
    std::memset(info, 0, sizeof *info);
    std::strcpy(info->name, "fake");
    return MA_SUCCESS;
}

inline void FakeDescriptor(ma_device_descriptor *d, const ma_device_config *cfg) {
    if (d->format == ma_format_unknown) d->format = ma_format_f32;
    if (d->channels == 0) d->channels = 2;
    d->sampleRate = 48000;
    ma_channel_map_init_standard(ma_standard_channel_map_default, d->channelMap, MA_MAX_CHANNELS, d->channels);
    d->periodSizeInFrames = ma_calculate_buffer_size_in_frames_from_descriptor(d, 48000, cfg->performanceProfile);
    d->periodCount = 2;
}

inline ma_result FakeDeviceInit(ma_device *, const ma_device_config *cfg, ma_device_descriptor *play,
                                ma_device_descriptor *cap) {
    FakeBackend *f = CurrentFake();
    if (f->initResult != MA_SUCCESS) return f->initResult;
    if (cfg->deviceType == ma_device_type_playback || cfg->deviceType == ma_device_type_duplex)
        FakeDescriptor(play, cfg);
    if (cfg->deviceType == ma_device_type_capture || cfg->deviceType == ma_device_type_duplex)
        FakeDescriptor(cap, cfg);
    return MA_SUCCESS;
}

inline ma_result FakeDeviceUninit(ma_device *) { return MA_SUCCESS; }
inline ma_result FakeDeviceStart(ma_device *) { return CurrentFake()->startResult; }
inline ma_result FakeDeviceStop(ma_device *) { return MA_SUCCESS; }

// Paced at about real time so the stream neither spins nor starves.
inline ma_result FakeDeviceRead(ma_device *device, void *frames, ma_uint32 count, ma_uint32 *read) {
    FakeBackend *f = CurrentFake();
    if (f->unplugged.load()) return MA_DEVICE_NOT_STARTED;
    while (f->frozen.load()) {
        if (ma_device_get_state(device) != ma_device_state_started) {
            f->frozen = 0;
            return MA_DEVICE_NOT_STARTED;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000ull / 48000));
    std::memset(frames, 0, count * sizeof(float));  // capture is mono f32
    if (read) *read = count;
    f->reads++;
    return MA_SUCCESS;
}

inline ma_result FakeDeviceWrite(ma_device *device, const void *frames, ma_uint32 count, ma_uint32 *written) {
    FakeBackend *f = CurrentFake();
    if (f->outputUnplugged.load()) return MA_DEVICE_NOT_STARTED;
    std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000ull / 48000));
    const float *s = (const float *)frames;
    for (ma_uint32 i = 0; i < count * device->playback.internalChannels; i++) {
        if (s[i] > 0.01f || s[i] < -0.01f) {
            f->loudWrites++;
            break;
        }
    }
    if (written) *written = count;
    return MA_SUCCESS;
}

inline ma_result FakeContextUninit(ma_context *) { return MA_SUCCESS; }

inline ma_result FakeContextInit(ma_context *, const ma_context_config *, ma_backend_callbacks *cb) {
    cb->onContextUninit = FakeContextUninit;
    cb->onContextEnumerateDevices = FakeEnumerate;
    cb->onContextGetDeviceInfo = FakeGetInfo;
    cb->onDeviceInit = FakeDeviceInit;
    cb->onDeviceUninit = FakeDeviceUninit;
    cb->onDeviceStart = FakeDeviceStart;
    cb->onDeviceStop = FakeDeviceStop;
    cb->onDeviceRead = FakeDeviceRead;
    cb->onDeviceWrite = FakeDeviceWrite;
    return MA_SUCCESS;
}

// The shell around the engine with plain variables for its controls: the
// start button's caption, the record button's text, the tray tooltip and
// every status line kept.
struct FakeUi {
    std::string startText, recordText, trayTip;
    std::vector<std::string> statuses;
    Shell shell;
};

inline FakeUi *AsFakeUi(void *u) { return static_cast<FakeUi *>(u); }

inline void ConnectFakeUi(Engine *e, AppState *app, FakeUi *ui) {
    app->hooks.user = ui;
    app->hooks.showStatus = [](void *u, const std::string &t) { AsFakeUi(u)->statuses.push_back(t); };
    app->settingsPath.clear();
    app->logPath.clear();
    app->engineRunning = &e->engineRunning;
    ui->shell.app = app;
    ui->shell.engine = e;
    ShellHooks &h = ui->shell.hooks;
    h.user = ui;
    h.setText = [](void *u, int id, const std::string &t) {
        if (id == IDC_START) AsFakeUi(u)->startText = t;
        if (id == IDC_REC) AsFakeUi(u)->recordText = t;
    };
    h.setTrayTip = [](void *u, const std::string &t) { AsFakeUi(u)->trayTip = t; };
}

// An engine on the fake backend, its devices enumerated.
inline bool InitFakeEngine(Engine *e, FakeBackend *fake) {
    CurrentFake() = fake;
    ma_backend custom = ma_backend_custom;
    ma_context_config cfg = ma_context_config_init();
    cfg.custom.onContextInit = FakeContextInit;
    if (!InitEngine(e, &custom, 1, &cfg)) return false;
    EnumerateDevices(e);
    return e->contextOk;
}
