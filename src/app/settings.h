// The program's own files: the data folder, settings.ini and log.txt, the
// status line that also logs, and the loading and saving of every settings
// key outside the personal preset slots.
#pragma once

#include <string>

#include "engine/device_list.h"
#include "params/params.h"
#include "params/voice_keys.h"

// Pieces that come later (device lists, monitor check box, status line)
// plug in here; an empty hook means "nothing selected": the key is not
// written and the text goes nowhere but the log.
struct AppHooks {
    void *user = nullptr;
    // Text of the selected entry, or empty when nothing is selected.
    std::string (*selectedDevice)(void *user, DeviceListId list) = nullptr;
    // State of the monitor check box; -1 when there is no check box.
    int (*monitorChecked)(void *user) = nullptr;
    // Shows a status text (the window's status line, the CLI's stdout).
    void (*showStatus)(void *user, const std::string &text) = nullptr;
    // Sets the checked state of the 34 effect buttons (selected one on).
    void (*setEffectButtons)(void *user, int selected) = nullptr;
    // Brings every parameter control back in line with liveParams.
    void (*refreshParamControls)(void *user) = nullptr;
    // Shows a personal slot's name and enables or disables its "Charger".
    void (*setSlotUi)(void *user, int slot, const std::string &name, bool loadEnabled) = nullptr;
};

// State of the user-interface thread that the settings file mirrors.
struct AppState {
    std::string dataFolder;    // empty when APPDATA is not set
    std::string settingsPath;
    std::string logPath;
    std::string soundsDir;
    float monitorVolume = 0.8f;
    int hotkeysEnabled = 1;
    int trayMinimize = 1;
    int currentTab = 0;
    int currentSkin = 0;
    // The engine's own running flag, which the settings file records
    // (nullptr: recorded as stopped).
    const bool *engineRunning = nullptr;
    // Raised while the engine waits for a lost device to come back: it is
    // recorded as running, since it will run again by itself.
    const bool *engineAwaited = nullptr;
    bool selfTestMode = false;
    VoiceParams liveParams = DefaultVoiceParams();
    // Where a changed liveParams is handed to the audio thread (none: the
    // change stays in liveParams until an engine takes a copy).
    ParamHandover *handover = nullptr;
    AppHooks hooks;
};

// Builds the paths from the value of APPDATA (empty: bare names in the
// current folder, nothing created) and the executable's folder, and creates
// the data folder.
void InitPaths(AppState *app, const std::string &appdata, const std::string &exeFolder);
// Same, reading APPDATA and the executable's folder from the system.
void InitPathsFromSystem(AppState *app);

void LoadSettings(AppState *app);
void SaveSettings(AppState *app);

// One line "HH:MM:SS  text" appended to the log; a new log starts with the
// UTF-8 byte-order mark. A log that cannot be written is silently skipped.
void AppendLog(const AppState *app, const std::string &text);
// Hands liveParams to the audio thread: publishes it and raises paramsChanged.
void CommitLiveParams(AppState *app);
// Runs the refreshParamControls hook, when there is one.
void RefreshParamControls(AppState *app);

// Shows the text in the status line (through the hook) and logs it.
void SetStatus(AppState *app, const std::string &text);
