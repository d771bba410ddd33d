#include "app/settings.h"

#include <cstdio>

#include "base/fileio.h"
#include "base/ini.h"
#include "base/log.h"

void InitPaths(AppState *app, const std::string &appdata, const std::string &exeFolder) {
    // The platform caps these paths at 260 characters; a longer APPDATA is
    // taken as it is, since every file call here accepts long paths.
    if (!appdata.empty()) {
        app->dataFolder = appdata + kPathSep + "Orvalen";
        CreateFolder(app->dataFolder);
        app->logPath = app->dataFolder + kPathSep + "log.txt";
        app->settingsPath = app->dataFolder + kPathSep + "settings.ini";
    } else {
        app->dataFolder.clear();
        app->settingsPath = "settings.ini";
        app->logPath = "log.txt";
    }
    app->soundsDir = exeFolder + kPathSep + "Sons";
}

void InitPathsFromSystem(AppState *app) { InitPaths(app, GetEnvUtf8("APPDATA"), ExecutableFolder()); }

void LoadSettings(AppState *app) {
    IniDoc doc;
    IniLoad(app->settingsPath, &doc);
    app->liveParams = DefaultVoiceParams();
    ReadVoiceSection(doc, "dsp", &app->liveParams);

    std::string v;
    int vol = IniGet(doc, "mon", "vol", &v) ? IniParseInt(v) : 80;
    app->monitorVolume = (float)vol / 100.0f;
    app->hotkeysEnabled = (IniGet(doc, "opt", "hotkeys", &v) ? IniParseInt(v) : 1) != 0;
    app->trayMinimize = (IniGet(doc, "opt", "traymin", &v) ? IniParseInt(v) : 1) != 0;
    int tab = IniGet(doc, "opt", "tab", &v) ? IniParseInt(v) : 0;
    app->currentTab = (tab < 0 || tab > 5) ? 0 : tab;
    int skin = IniGet(doc, "opt", "skin", &v) ? IniParseInt(v) : 0;
    app->currentSkin = (skin < 0 || skin > 8) ? 0 : skin;
}

void SaveSettings(AppState *app) {
    if (app->selfTestMode) return;
    IniDoc doc;
    // A settings file that exists but cannot be read is left alone rather
    // than replaced by what this run knows.
    if (!IniLoad(app->settingsPath, &doc) && FileExists(app->settingsPath)) return;

    const VoiceParams &p = app->liveParams;
    for (int r = 0; r < kParamCount; r++) IniSet(&doc, "dsp", kParamTable[r].key, FormatParamForFile(ParamValue(p, r)));
    IniSet(&doc, "dsp", "bypass", p.bypass ? "1" : "0");

    const AppHooks &h = app->hooks;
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
        if (on >= 0) IniSet(&doc, "mon", "on", on ? "1" : "0");
    }
    IniSet(&doc, "mon", "vol", std::to_string((int)(app->monitorVolume * 100 + 0.5)));
    const bool running = (app->engineRunning && *app->engineRunning) || (app->engineAwaited && *app->engineAwaited);
    IniSet(&doc, "dev", "running", running ? "1" : "0");
    IniSet(&doc, "opt", "hotkeys", app->hotkeysEnabled ? "1" : "0");
    IniSet(&doc, "opt", "traymin", app->trayMinimize ? "1" : "0");
    IniSet(&doc, "opt", "tab", std::to_string(app->currentTab));
    IniSet(&doc, "opt", "skin", std::to_string(app->currentSkin));
    IniSave(app->settingsPath, doc);
}

void AppendLog(const AppState *app, const std::string &text) { AppendLogLine(app->logPath, text); }

void SetStatus(AppState *app, const std::string &text) {
    if (app->hooks.showStatus) app->hooks.showStatus(app->hooks.user, text);
    AppendLog(app, text);
}

void CommitLiveParams(AppState *app) {
    if (app->handover) PublishParams(app->handover, app->liveParams);
}

void RefreshParamControls(AppState *app) {
    if (app->hooks.refreshParamControls) app->hooks.refreshParamControls(app->hooks.user);
}
