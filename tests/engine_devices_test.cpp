// Device lists and the automatic choice of the microphone, the output and
// the headset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device_list.h"
#include "engine_test_util.h"
#include "test_util.h"

namespace {

// Tests how the engine chooses its microphone, output and headset entries. First it tests
// ChooseDeviceIndex alone, on plain name lists; then ChooseDevices and ChooseDevicesAndShow on
// lists read from a fake backend; then the saved names read from a settings file; and last an
// engine whose audio context failed. For each list the choice tries the saved name as a
// case-sensitive substring, then that list's search texts in their own order, and otherwise falls
// back to entry 0, unmatched. The engine tests call ConnectFakeUi before init and call
// EnumerateDevices again after the fake's lists change.
struct ChoiceCase {
    const char *what;
    DeviceListId list;
    std::vector<std::string> names;
    std::string saved;
    // Index the choice must return; it is 0 even when nothing matched or the list is empty.
    int expected;
    // Whether the saved name or one of the search texts found an entry.
    bool matched;
};

TEST(EngineDeviceChoice, SavedNameThenSearchTextsThenFirstEntry) {
    const DeviceListId In = DeviceListId::Input, Out = DeviceListId::Output, Mon = DeviceListId::Monitor;
    const ChoiceCase cases[] = {
        {"saved name grown a suffix", In, {"Micro interne", "Yeti Stereo (2- USB)"}, "Yeti Stereo", 1, true},
        {"saved name in two names: the first", Out, {"Dell", "USB Audio 1", "USB Audio 2"}, "USB Audio", 1, true},
        {"saved name gone: search texts", In, {"Realtek", "Micro interne"}, "Yeti", 1, true},
        {"empty saved name is no search text", Out, {"Realtek", "Dell", "CABLE Input (VB-Audio)"}, "", 2, true},
        {"two cables: the first in library order", Out, {"Dell", "CABLE Input 2", "CABLE Input"}, "", 1, true},
        {"cable under its French name", Out, {"Dell", "Haut-parleurs (VB-Audio Virtual Cable)"}, "", 1, true},
        {"English name before French name", Out, {"Haut-parleurs (VB-Audio Cable)", "CABLE Input"}, "", 1, true},
        {"no cable: entry 0, unmatched", Out, {"Dell", "Realtek"}, "", 0, false},
        {"substring test is case-sensitive", Out, {"Dell", "cable input"}, "", 0, false},
        {"only 'Micro' match is the last entry", In, {"Line In", "Stereo Mix", "Micro USB"}, "", 2, true},
        {"text order beats entry order", In, {"Micro interne", "Microphone sur casque (Jabra)"}, "", 1, true},
        {"headset mic before ASTRO", In, {"ASTRO Base", "A50 Mic (ASTRO)"}, "", 1, true},
        {"monitor: A50 Game before Casque", Mon, {"Casque Jabra", "A50 Game"}, "", 1, true},
        {"monitor: nothing matches", Mon, {"Dell", "Realtek"}, "", 0, false},
        {"empty list: entry 0 which does not exist", In, {}, "Yeti", 0, false},
    };
    for (const ChoiceCase &c : cases) {
        // Starts as the opposite of the expected flag, so each row proves the function writes the
        // flag, whether true or false.
        bool matched = !c.matched;
        // DeviceSearchTexts gives each list its own texts, such as "Micro" for the input list;
        // with an empty vector, data() may be null while the count is 0.
        int got = ChooseDeviceIndex(c.names.data(), (int)c.names.size(), c.saved, DeviceSearchTexts(c.list), &matched);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(matched, c.matched) << c.what;
    }
}

TEST(EngineDeviceChoice, EnumeratesAndPreselectsThroughTheLibrary) {
    FakeBackend fake;
    fake.capture = {"Micro interne", "Microphone sur casque (A50)"};
    fake.playback = {"Haut-parleurs (Realtek)", "Casque (A50 Game)", "CABLE Input (VB-Audio Virtual Cable)"};
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    ASSERT_EQ(e->captureCount, 2u);
    ASSERT_EQ(e->playbackCount, 3u);
    EXPECT_EQ(DeviceDisplayText(e, DeviceListId::Input, 1), "Microphone sur casque (A50)");
    EXPECT_EQ(DeviceDisplayText(e, DeviceListId::Monitor, 2), "CABLE Input (VB-Audio Virtual Cable)");
    // Index 3 is one past the three playback entries, so the text is empty.
    EXPECT_EQ(DeviceDisplayText(e, DeviceListId::Output, 3), "");

    SavedDeviceNames saved;
    saved.mon = "Realtek";
    // An empty event list means the cable was found, so there is no warning.
    const EngineReport found = ChooseDevices(e, saved);
    EXPECT_EQ(e->choice.selected[0], 1);
    EXPECT_EQ(e->choice.selected[1], 2);
    EXPECT_EQ(e->choice.selected[2], 0);  // the saved headset wins over "A50 Game"
    EXPECT_TRUE(found.events.empty());

    // Without the cable: the first playback device and the warning.
    fake.playback = {"Haut-parleurs (Realtek)", "Casque"};
    // Reads the fake's new playback list; without this the choice would still see the three old
    // entries and the cable.
    EnumerateDevices(e);
    ChooseDevicesAndShow(&ui.shell, SavedDeviceNames());
    // With no cable the output falls back to entry 0, while "Casque" still matches the headset at
    // entry 1.
    EXPECT_EQ(e->choice.selected[1], 0);
    EXPECT_EQ(e->choice.selected[2], 1);
    ASSERT_EQ(ui.statuses.size(), 1u);
    EXPECT_EQ(ui.statuses[0],
              "Micro virtuel VB-CABLE introuvable : installe-le, puis choisis « CABLE Input » en sortie.");
    ShutdownEngine(e);
    delete e;
}

TEST(EngineDeviceChoice, SavedNamesComeFromTheSettingsFile) {
    std::string dir = MakeTempFolder("saved");
    std::string path = dir + kPathSep + "settings.ini";
    // The headset name holds non-ASCII bytes that must come back unchanged.
    WriteText(path, "[dev]\nin=Micro USB\nout=CABLE Input 16ch\n[mon]\ndev=Casque \xC3\xA9t\xC3\xA9\n");
    SavedDeviceNames s = ReadSavedDeviceNames(path);
    EXPECT_EQ(s.in, "Micro USB");
    EXPECT_EQ(s.out, "CABLE Input 16ch");
    EXPECT_EQ(s.mon, "Casque \xC3\xA9t\xC3\xA9");
    // A missing file yields three empty names, not an error.
    SavedDeviceNames none = ReadSavedDeviceNames(dir + kPathSep + "missing.ini");
    EXPECT_TRUE(none.in.empty() && none.out.empty() && none.mon.empty());
}

// Makes the custom backend's context init fail.
static ma_result FailingContextInit(ma_context *, const ma_context_config *, ma_backend_callbacks *) {
    return MA_NO_BACKEND;
}

TEST(EngineDeviceChoice, WithoutContextListsAreEmptyAndStartAsksForDevices) {
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ma_backend custom = ma_backend_custom;
    ma_context_config cfg = ma_context_config_init();
    cfg.custom.onContextInit = FailingContextInit;
    // InitEngine still succeeds, so the engine stays usable but has no context.
    ASSERT_TRUE(InitEngine(e, &custom, 1, &cfg));
    EXPECT_FALSE(e->contextOk);
    EnumerateDevices(e);
    EXPECT_EQ(e->captureCount, 0u);
    EXPECT_EQ(e->playbackCount, 0u);
    ChooseDevicesAndShow(&ui.shell, SavedDeviceNames());
    // With empty lists the choice falls back to entry 0, which does not exist.
    EXPECT_EQ(e->choice.selected[0], 0);
    EXPECT_EQ(e->choice.selected[1], 0);
    ASSERT_EQ(ui.statuses.size(), 1u);  // the missing cable
    // Start refuses because the chosen entries do not exist, and it asks the user to pick devices.
    EXPECT_FALSE(StartEngineAndShow(&ui.shell));
    EXPECT_EQ(ui.statuses.back(), "Choisis un micro et une sortie.");
    EXPECT_FALSE(e->engineRunning);
    ShutdownEngine(e);
    delete e;
}

}  // namespace
