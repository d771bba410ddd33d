// An AppState in a fresh folder whose hooks record what the voice-setting
// operations show: status texts, slot rows, control refreshes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "test_util.h"

struct SlotUiCall {
    int slot;
    std::string name;
    bool loadEnabled;
};

struct RecordingApp {
    AppState app;
    ParamHandover handover;
    std::vector<std::string> statuses;
    std::vector<SlotUiCall> slotUi;
    int refreshes = 0;

    // Whether the audio thread was told since the last call (clears the flag).
    bool TakeChanged() { return handover.paramsChanged.exchange(0) != 0; }
    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
};

inline void InitRecordingApp(RecordingApp *r, const std::string &folderName) {
    std::string dir = MakeTempFolder(folderName);
    InitPaths(&r->app, dir, dir);
    InitHandover(&r->handover, r->app.liveParams);
    r->app.handover = &r->handover;
    r->app.hooks.user = r;
    r->app.hooks.showStatus = [](void *u, const std::string &t) { ((RecordingApp *)u)->statuses.push_back(t); };
    r->app.hooks.refreshParamControls = [](void *u) { ((RecordingApp *)u)->refreshes++; };
    r->app.hooks.setSlotUi = [](void *u, int slot, const std::string &name, bool enabled) {
        ((RecordingApp *)u)->slotUi.push_back({slot, name, enabled});
    };
}

// A voice far from the defaults: every field at a different on-step value,
// bypass on.
inline VoiceParams UnusualVoice(unsigned seed) {
    VoiceParams p = DefaultVoiceParams();
    for (int r = 0; r < kParamCount; r++) {
        seed = seed * 1664525u + 1013904223u;
        int pos = (int)((seed >> 8) % (unsigned)(ParamPositionCount(r) + 1));
        *ParamField(&p, kParamTable[r].field) = ParamFromPosition(r, pos);
    }
    p.bypass = 1;
    return p;
}
