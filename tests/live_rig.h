// The engine as the live tests and the live benchmark drive it: the
// shell's actions with plain variables for its controls, the PulseAudio
// backend only, every status text and start button caption kept.
#pragma once

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/engine_actions.h"
#include "app/settings.h"
#include "engine/device_list.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"
#include "ui/control_ids.h"

struct LiveRig {
    AppState app;
    ParamHandover handover;
    Engine *e = nullptr;
    Shell shell;
    std::vector<std::string> statuses;
    std::vector<std::string> captions;  // the start button's, in order
    SoundBoard sounds;

    LiveRig() {
        app.dataFolder.clear();
        app.settingsPath.clear();
        app.logPath.clear();
        InitHandover(&handover, app.liveParams);
        app.handover = &handover;
        app.hooks.user = this;
        app.hooks.showStatus = [](void *u, const std::string &t) { ((LiveRig *)u)->statuses.push_back(t); };
        e = new Engine;
        app.engineRunning = &e->engineRunning;
        shell.app = &app;
        shell.engine = e;
        shell.sounds = &sounds;
        shell.hooks.user = this;
        shell.hooks.setText = [](void *u, int id, const std::string &t) {
            if (id == IDC_START) ((LiveRig *)u)->captions.push_back(t);
        };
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
        ChooseDevicesAndShow(&shell, SavedDeviceNames{});
        return true;
    }
    std::string Selected(DeviceListId l) const { return SelectedDeviceText(e, l); }
    bool SawStatus(const std::string &prefix) const {
        for (const std::string &s : statuses)
            if (s.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};
