// The engine's controls for the command-line program: plain variables in
// place of combo boxes and buttons, status texts on standard output.
#pragma once

#include <cstdio>
#include <string>

#include "engine/engine.h"

struct CliEngineUi {
    int selection[3] = {-1, -1, -1};  // Input, Output, Monitor
    int monitorOn = 0;
    std::string startText;
};

inline void CliShowStatus(void *, const std::string &text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Points the engine's and the application's hooks at *ui.
inline void ConnectCliUi(Engine *e, AppState *app, CliEngineUi *ui) {
    e->ui.user = ui;
    e->ui.getSelection = [](void *u, DeviceListId l) { return ((CliEngineUi *)u)->selection[(int)l]; };
    e->ui.setSelection = [](void *u, DeviceListId l, int i) { ((CliEngineUi *)u)->selection[(int)l] = i; };
    e->ui.setStartText = [](void *u, const std::string &t) { ((CliEngineUi *)u)->startText = t; };
    e->ui.monitorChecked = [](void *u) { return ((CliEngineUi *)u)->monitorOn; };
    app->hooks.user = ui;
    app->hooks.showStatus = CliShowStatus;
    app->hooks.monitorChecked = [](void *u) { return ((CliEngineUi *)u)->monitorOn; };
}

// An application state that writes no file: no settings path, no log path.
inline void InitCliAppState(AppState *app) {
    app->dataFolder.clear();
    app->settingsPath.clear();
    app->logPath.clear();
}
