// The shell of the command-line program: an application state that writes
// no file and prints every status text on standard output, and no window.
#pragma once

#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/engine_actions.h"
#include "app/settings.h"
#include "engine/engine.h"

inline void CliShowStatus(void *, const std::string &text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

struct CliShell {
    AppState app;
    Shell shell;
};

// No settings path, no log path; the shell drives `e`.
inline void InitCliShell(CliShell *c, Engine *e) {
    c->app.dataFolder.clear();
    c->app.settingsPath.clear();
    c->app.logPath.clear();
    c->app.hooks.showStatus = CliShowStatus;
    c->app.engineRunning = &e->engineRunning;
    c->shell.app = &c->app;
    c->shell.engine = e;
}
