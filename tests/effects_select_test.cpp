// Choosing an effect from the interface: wrap-around, buttons, hand-over to
// the audio thread, settings file and status line.
#include <gtest/gtest.h>

#include <string>

#include "base/ini.h"
#include "app/settings.h"
#include "app/voice_actions.h"
#include "effects/fun_effect.h"
#include "effects/select_effect.h"
#include "test_util.h"

namespace {

// Records what the hooks last received; buttons starts at -1, which matches no effect index, so a
// hook that was never called fails the check.
struct Seen {
    int buttons = -1;
    std::string status;
};

TEST(EffectsSelect, WrapsStoresSavesAndAnnounces) {
    std::string dir = MakeTempFolder("fx");
    AppState app;
    InitPaths(&app, dir, dir);
    ParamHandover handover;
    // The handover is seeded from the live params and attached so that SelectEffect can post its
    // choice for the audio side to take.
    InitHandover(&handover, app.liveParams);
    app.handover = &handover;
    Seen seen;
    app.hooks.user = &seen;
    // Captureless lambdas convert to plain function pointers; each one gets hooks.user back as u
    // and writes into seen.
    app.hooks.setEffectButtons = [](void *u, int sel) { static_cast<Seen *>(u)->buttons = sel; };
    app.hooks.showStatus = [](void *u, const std::string &t) { static_cast<Seen *>(u)->status = t; };

    // Out-of-range requests wrap: -1 and -7 are both expected to give 33, the last effect, and 34
    // gives 0.
    const struct {
        int request, selected;
        const char *status;
    } cases[] = {
        {-1, 33, "Effet : ⛪ Cathédrale"},  // previous before "Aucun"
        {34, 0, "Effet : Aucun"},          // next after "Cathédrale"
        {3, 3, "Effet : 🐿 Chipmunk"},
        {-7, 33, "Effet : ⛪ Cathédrale"},
        {28, 28, "Effet : 🔄 À l'envers"},
    };
    for (const auto &c : cases) {
        VoiceParams taken = DefaultVoiceParams();
        // Draining any pending hand-over first means the later TakeParams can only succeed if this
        // SelectEffect posted a new one.
        TakeParams(&handover, &taken);  // clear the flag
        SelectEffect(&app, c.request);
        EXPECT_EQ(app.liveParams.fx_type, (double)c.selected) << c.request;
        EXPECT_EQ(seen.buttons, c.selected) << c.request;
        EXPECT_EQ(seen.status, c.status) << c.request;
        ASSERT_TRUE(TakeParams(&handover, &taken)) << c.request;
        EXPECT_EQ(taken.fx_type, (double)c.selected) << c.request;

        // The settings file is read again each round, so every selection must have been saved at
        // once.
        IniDoc doc;
        ASSERT_TRUE(IniLoad(app.settingsPath, &doc));
        std::string v;
        ASSERT_TRUE(IniGet(doc, "dsp", "fx_type", &v));
        EXPECT_EQ(v, FormatParamForFile(c.selected)) << c.request;
    }
    // Status lines are also expected to be written to the log file.
    std::string log = ReadText(app.logPath);
    EXPECT_NE(log.find("Effet : 🐿 Chipmunk"), std::string::npos);
}

// Without an engine or a window the choice still lands in the settings.
TEST(EffectsSelect, WorksWithoutHooksOrEngine) {
    std::string dir = MakeTempFolder("fx");
    AppState app;
    InitPaths(&app, dir, dir);
    // With no handover and no hooks set, the selection must still update the live params and the
    // settings file.
    SelectEffect(&app, 19);
    EXPECT_EQ(app.liveParams.fx_type, 19.0);
    EXPECT_NE(ReadText(app.settingsPath).find("fx_type=19.000"), std::string::npos);
}

}  // namespace
