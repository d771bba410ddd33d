// The engine as the live tests and the live benchmark drive it: plain
// variables for its controls, the PulseAudio backend only, every status
// text kept.
#pragma once

#include <string>
#include <vector>

#include "engine/device_list.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"

struct LiveRig {
    AppState app;
    ParamHandover handover;
    Engine *e = nullptr;
    int selection[3] = {-1, -1, -1};
    int monitorOn = 0;
    std::vector<std::string> statuses;
    SoundBoard sounds;

    LiveRig() {
        app.dataFolder.clear();
        app.settingsPath.clear();
        app.logPath.clear();
        InitHandover(&handover, app.liveParams);
        app.handover = &handover;
        app.hooks.user = this;
        app.hooks.showStatus = [](void *u, const std::string &t) { ((LiveRig *)u)->statuses.push_back(t); };
        app.hooks.monitorChecked = [](void *u) { return ((LiveRig *)u)->monitorOn; };
        e = new Engine;
        e->ui.user = this;
        e->ui.getSelection = [](void *u, DeviceListId l) { return ((LiveRig *)u)->selection[(int)l]; };
        e->ui.setSelection = [](void *u, DeviceListId l, int i) { ((LiveRig *)u)->selection[(int)l] = i; };
        e->ui.monitorChecked = [](void *u) { return ((LiveRig *)u)->monitorOn; };
    }
    ~LiveRig() {
        ShutdownEngine(e);
        delete e;
    }
    LiveRig(const LiveRig &) = delete;
    LiveRig &operator=(const LiveRig &) = delete;
    // Context, lists and the program's automatic choice, nothing saved.
    bool Init() {
        ma_backend pulse = ma_backend_pulseaudio;
        if (!InitEngine(e, &pulse, 1) || !e->contextOk) return false;
        EnumerateDevices(e);
        ChooseDevices(e, &app, SavedDeviceNames{});
        return true;
    }
    std::string Selected(DeviceListId l) const { return SelectedDeviceText(e, l); }
    bool SawStatus(const std::string &prefix) const {
        for (const std::string &s : statuses)
            if (s.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};
