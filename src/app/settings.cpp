/*
 * Keeps the program's files: builds the data, settings, log and sound paths, reads settings.ini at
 * start-up and writes it back. LoadSettings records in settingsLoad how the start-up read went,
 * and every save path checks IniMayRewrite on that value first, so a file this run could not read
 * is never replaced by defaults. Each write outcome goes through ReportSaveOutcome, which speaks
 * only on the first failure of a run of failures. SetStatus shows a text through the hook and logs
 * it.
 */
#include "app/settings.h"

#include <cstdio>

#include "base/fileio.h"
#include "base/ini.h"
#include "base/log.h"
#include "app/window_place.h"
#include "ui/control_ids.h"

void InitPaths(AppState *app, const std::string &appdata, const std::string &exeFolder) {
    // The platform caps these paths at 260 characters; a longer APPDATA is
    // taken as it is, since every file call here accepts long paths.
    if (!appdata.empty()) {
        app->dataFolder = appdata + kPathSep + "Orvalen";
        CreateFolder(app->dataFolder);
        app->logPath = app->dataFolder + kPathSep + "log.txt";
        app->settingsPath = app->dataFolder + kPathSep + "settings.ini";
    } else {
        // Cleared so that a later call without APPDATA does not keep a folder from an earlier
        // call.
        app->dataFolder.clear();
        app->settingsPath = "settings.ini";
        app->logPath = "log.txt";
    }
    // The sound folder sits next to the executable whether or not APPDATA is set.
    app->soundsDir = exeFolder + kPathSep + "Sons";
}

void InitPathsFromSystem(AppState *app) { InitPaths(app, GetEnvUtf8("APPDATA"), ExecutableFolder()); }

const char *const kSettingsUnreadableText =
    "Fichier de réglages illisible (ouvert par un autre programme ?) : réglages par défaut, le fichier ne sera "
    "pas modifié.";
const char *const kSettingsTooLargeText =
    "Fichier de réglages trop gros (plus de 1 Mo) : réglages par défaut, le fichier ne sera pas modifié.";
const char *const kSettingsSaveFailedText =
    "Réglages non enregistrés : impossible d'écrire le fichier de réglages (disque plein ?).";

int PageOrFirst(int page) { return (page < 0 || page >= kPageCount) ? 0 : page; }

// The read of start-up, tried again while the file is there but locked.
static FileRead ReadSettingsFile(const std::string &path, SettingsReadRetry retry, IniDoc *doc) {
    FileRead r = IniRead(path, doc);
    // The first read counts as attempt 1 and only Unreadable is tried again: with 20 attempts 100
    // ms apart the wait is at most 19 pauses, 1.9 s; attempts of 0 or 1 give a single read, and
    // Missing or TooLarge return at once.
    for (int i = 1; i < retry.attempts && r == FileRead::Unreadable; i++) {
        SleepMilliseconds(retry.pauseMs);
        r = IniRead(path, doc);
    }
    return r;
}

FileRead LoadSettings(AppState *app, SettingsReadRetry retry) {
    IniDoc doc;
    app->settingsLoad = ReadSettingsFile(app->settingsPath, retry, &doc);
    // Defaults first, so every key the document lacks keeps its default value.
    app->liveParams = DefaultVoiceParams();
    ReadVoiceSection(doc, "dsp", &app->liveParams);

    std::string v;
    // A missing key gives 80; a stored 150 becomes 100 and 1.0f, a stored -5 becomes 0.
    int vol = IniGet(doc, "mon", "vol", &v) ? IniParseInt(v) : 80;
    // The knob goes from 0 to 100 %; beyond that the headset would play
    // clipped at full scale while the label shows a number nobody set.
    vol = vol < 0 ? 0 : vol > 100 ? 100 : vol;
    app->monitorVolume = (float)vol / 100.0f;
    // Any nonzero number counts as on, and a missing key as 1.
    app->hotkeysEnabled = (IniGet(doc, "opt", "hotkeys", &v) ? IniParseInt(v) : 1) != 0;
    app->trayMinimize = (IniGet(doc, "opt", "traymin", &v) ? IniParseInt(v) : 1) != 0;
    app->currentTab = PageOrFirst(IniGet(doc, "opt", "tab", &v) ? IniParseInt(v) : 0);
    int skin = IniGet(doc, "opt", "skin", &v) ? IniParseInt(v) : 0;
    // A skin outside 0 to 8 falls back to 0, as a page outside range does through PageOrFirst.
    app->currentSkin = (skin < 0 || skin > 8) ? 0 : skin;
    return app->settingsLoad;
}

std::string SettingsLoadText(FileRead load) {
    switch (load) {
    case FileRead::Unreadable: return kSettingsUnreadableText;
    case FileRead::TooLarge: return kSettingsTooLargeText;
    case FileRead::Ok:
    // A file read or not there yet gives an empty text, so the start-up stays silent.
    case FileRead::Missing: break;
    }
    return std::string();
}

void ReportSettingsLoad(AppState *app) {
    const std::string text = SettingsLoadText(app->settingsLoad);
    if (!text.empty()) SetStatus(app, text);
}

// Fail, fail, succeed, fail shows the message twice: at the first failure and after the success.
void ReportSaveOutcome(AppState *app, bool saved) {
    if (saved) {
        app->saveFailureShown = false;
    } else if (!app->saveFailureShown) {
        app->saveFailureShown = true;
        SetStatus(app, kSettingsSaveFailedText);
    }
}

bool SaveSettings(AppState *app) {
    // The self-test leaves the file as it was; a state without a settings
    // path (the command-line program's) keeps no file at all.
    if (app->selfTestMode || app->settingsPath.empty()) return true;
    if (!IniMayRewrite(app->settingsLoad)) return false;  // said once at start-up
    IniDoc doc;
    // Read again so that keys this function never sets keep the values already in the file; only
    // the keys set below are replaced.
    const FileRead read = IniRead(app->settingsPath, &doc);
    // A file that became unreadable since the start is left alone rather
    // than replaced by what this run knows.
    if (!IniMayRewrite(read)) {
        ReportSaveOutcome(app, false);
        return false;
    }

    const VoiceParams &p = app->liveParams;
    for (int r = 0; r < kParamCount; r++) IniSet(&doc, "dsp", kParamTable[r].key, FormatParamForFile(ParamValue(p, r)));
    IniSet(&doc, "dsp", "bypass", p.bypass ? "1" : "0");

    const AppHooks &h = app->hooks;
    // Without the hook, or with an empty selection, the device keys keep what the file had.
    if (h.selectedDevice) {
        static const struct { DeviceListId id; const char *section, *key; } kDev[] = {
            {DeviceListId::Input, "dev", "in"},
            {DeviceListId::Output, "dev", "out"},
            {DeviceListId::Monitor, "mon", "dev"},
        };
        for (const auto &d : kDev) {
            std::string text = h.selectedDevice(h.user, d.id);
            if (!text.empty()) IniSet(&doc, d.section, d.key, text);
        }
    }
    if (h.monitorChecked) {
        int on = h.monitorChecked(h.user);
        // -1 (no check box) leaves the stored value alone.
        if (on >= 0) IniSet(&doc, "mon", "on", on ? "1" : "0");
    }
    // Rounded rather than truncated: 0.8f times 100 may land just under 80, and adding 0.5 keeps
    // it at 80.
    IniSet(&doc, "mon", "vol", std::to_string((int)(app->monitorVolume * 100 + 0.5)));
    // A null pointer counts as false; a running engine or one waiting for a device is stored as
    // running.
    const bool running = (app->engineRunning && *app->engineRunning) || (app->engineAwaited && *app->engineAwaited);
    IniSet(&doc, "dev", "running", running ? "1" : "0");
    IniSet(&doc, "opt", "hotkeys", app->hotkeysEnabled ? "1" : "0");
    IniSet(&doc, "opt", "traymin", app->trayMinimize ? "1" : "0");
    IniSet(&doc, "opt", "tab", std::to_string(app->currentTab));
    IniSet(&doc, "opt", "skin", std::to_string(app->currentSkin));
    const bool saved = IniSave(app->settingsPath, doc);
    ReportSaveOutcome(app, saved);
    return saved;
}

bool SaveSettingsKey(AppState *app, const std::string &section, const std::string &key, const std::string &value) {
    // Unlike SaveSettings there is no self-test check and no reread: the write goes straight to
    // the one key.
    if (app->settingsPath.empty()) return true;
    if (!IniMayRewrite(app->settingsLoad)) return false;
    const bool saved = IniWriteString(app->settingsPath, section, key, value);
    ReportSaveOutcome(app, saved);
    return saved;
}

bool SaveWindowPlacement(AppState *app, int width, int height, bool maximized) {
    if (app->settingsPath.empty()) return true;
    if (!IniMayRewrite(app->settingsLoad)) return false;
    const bool saved = WriteStoredWindow(app->settingsPath, width, height, maximized);
    ReportSaveOutcome(app, saved);
    return saved;
}

void AppendLog(const AppState *app, const std::string &text) { AppendLogLine(app->logPath, text); }

void SetStatus(AppState *app, const std::string &text) {
    // Without the hook the text only reaches the log.
    if (app->hooks.showStatus) app->hooks.showStatus(app->hooks.user, text);
    AppendLog(app, text);
}

void CommitLiveParams(AppState *app) {
    // Without a handover the change stays in liveParams.
    if (app->handover) PublishParams(app->handover, app->liveParams);
}

void RefreshParamControls(AppState *app) {
    if (app->hooks.refreshParamControls) app->hooks.refreshParamControls(app->hooks.user);
}
