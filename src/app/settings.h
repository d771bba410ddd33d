// The program's own files: the data folder, settings.ini and log.txt, the
// status line that also logs, and the loading and saving of every settings
// key outside the personal preset slots.
#pragma once

#include <string>

#include "base/fileio.h"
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
    // How the read of the settings file went at start-up. Anything but Ok
    // or Missing (a file held open by another program, one over the size
    // limit) means that this run knows nothing of what the user keeps
    // there: it runs on the defaults and writes none of them over the file.
    FileRead settingsLoad = FileRead::Missing;
    // A failed save has been reported; the next failures stay quiet until
    // a save succeeds again.
    bool saveFailureShown = false;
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

// A settings file that is there but cannot be read is tried again: another
// program (a backup, a synchronisation client, a virus scan) may hold it
// open for a moment while Orvalen starts. Twenty tries 100 ms apart: the
// start waits at most two seconds for it.
struct SettingsReadRetry {
    int attempts = 20;
    int pauseMs = 100;
};

// The page rule of the settings file, which the command line's "--tab="
// follows too: a page outside 0 to 5 is the first page.
int PageOrFirst(int page);

// Reads the file into the defaults and records in app->settingsLoad how the
// read went (the value returned).
FileRead LoadSettings(AppState *app, SettingsReadRetry retry = SettingsReadRetry());
// What the start-up says about the settings file: an empty text when it was
// read or is not there yet.
std::string SettingsLoadText(FileRead load);
// Shows SettingsLoadText of the start-up's read, if any (status and log).
void ReportSettingsLoad(AppState *app);
// Writes every key of LoadSettings and the devices'. Does nothing in
// self-test mode or when the start-up could not read the file; true when
// the file holds the values now. A failed write is reported once
// (ReportSaveOutcome).
bool SaveSettings(AppState *app);
// One key written at once (the page, the sound pack), under the same rules
// and reporting as SaveSettings, self-test mode aside: the caller decides.
bool SaveSettingsKey(AppState *app, const std::string &section, const std::string &key, const std::string &value);
// The window's size and state at close, under the same rules.
bool SaveWindowPlacement(AppState *app, int width, int height, bool maximized);
// After every write of the settings file: the first failure shows
// kSettingsSaveFailedText (status line and log), later ones stay quiet, a
// success makes the next failure speak again.
void ReportSaveOutcome(AppState *app, bool saved);

extern const char *const kSettingsUnreadableText;
extern const char *const kSettingsTooLargeText;
extern const char *const kSettingsSaveFailedText;

// One line "HH:MM:SS  text" appended to the log; a new log starts with the
// UTF-8 byte-order mark. A log that cannot be written is silently skipped.
void AppendLog(const AppState *app, const std::string &text);
// Hands liveParams to the audio thread: publishes it and raises paramsChanged.
void CommitLiveParams(AppState *app);
// Runs the refreshParamControls hook, when there is one.
void RefreshParamControls(AppState *app);

// Shows the text in the status line (through the hook) and logs it.
void SetStatus(AppState *app, const std::string &text);
