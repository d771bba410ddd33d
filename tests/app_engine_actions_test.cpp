// The shell's side of the engine: the texts of the engine's events, the
// record button and the start button, and the device choice taken from the
// window's controls.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine_test_util.h"
#include "soundboard/sound_packs.h"

namespace {

// Builds an event with the fifth field left empty; only the MonitorBack case below fills that
// field, by building the struct directly.
EngineEvent Ev(EngineEventKind kind, int32_t value = 0, const std::string &in = "", const std::string &out = "") {
    return EngineEvent{kind, value, in, out, std::string()};
}

// Each case pairs one event with the exact text EngineEventStatus returns; an empty expected text
// marks the events that put nothing on the status line: record progress, record full and devices
// changed.
TEST(EngineActions, EveryEventHasItsTextOrItsButton) {
    using K = EngineEventKind;
    // The expected error texts embed the library's own description of the code instead of a copy
    // of it.
    const std::string noDevice = ma_result_description(MA_NO_DEVICE);
    struct Case {
        EngineEvent event;
        std::string status;
    };
    const Case cases[] = {
        {Ev(K::Started, 48000, "Micro (USB)", "CABLE Input"), "En marche  ·  48000 Hz  ·  Micro (USB)  →  CABLE Input"},
        {Ev(K::Started, 44100, "é", "à"), "En marche  ·  44100 Hz  ·  é  →  à"},
        {Ev(K::PickDevices), "Choisis un micro et une sortie."},
        {Ev(K::OpenFailed, MA_NO_DEVICE), "Erreur audio : " + noDevice},
        {Ev(K::StartFailed, MA_NO_DEVICE), "Erreur au démarrage : " + noDevice},
        {Ev(K::DeviceLost), "Erreur audio : le périphérique s'est arrêté (débranché ?)"},
        {Ev(K::CableMissing),
         "Micro virtuel VB-CABLE introuvable : installe-le, puis choisis « CABLE Input » en sortie."},
        {Ev(K::MonitorSameDevice), "Le retour casque doit être différent de la sortie (micro virtuel)."},
        {Ev(K::PickHeadset), "Choisis un casque dans « Retour casque »."},
        {Ev(K::HeadsetUnavailable, MA_NO_DEVICE), "Casque indisponible : " + noDevice},
        {Ev(K::MonitorLost), "Erreur audio : le retour casque s'est arrêté (casque débranché ?)"},
        {Ev(K::EngineNotRunning), "Démarre d'abord le traitement (bouton DÉMARRER)."},
        {Ev(K::RecordingStarted), "⏺ Enregistrement 10 s : parle normalement, puis crie un coup, puis chuchote…"},
        {Ev(K::RecordProgress, 4800), ""},
        {Ev(K::RecordFull), ""},
        {Ev(K::Recorded), "✅ Enregistré ! Clique « Réécouter TRAITÉ » puis « Réécouter BRUT » pour comparer."},
        {Ev(K::NothingRecorded), "Enregistre d'abord 10 secondes."},
        {Ev(K::ReplayStarted, 1), "▶ Réécoute : ta voix BRUTE."},
        {Ev(K::ReplayStarted, 0), "▶ Réécoute : ta voix TRAITÉE."},
        {Ev(K::ReplayEnded), "Réécoute terminée."},
        {Ev(K::ReplayLost), "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)"},
        // A stream that came back shows the running state; the headset says its name.
        {Ev(K::DeviceBack, 48000, "Micro (USB)", "CABLE Input"), "En marche  ·  48000 Hz  ·  Micro (USB)  →  CABLE Input"},
        {Ev(K::DevicesChanged), ""},
        {EngineEvent{K::MonitorBack, 0, "", "", "Casque (USB)"}, "Périphérique revenu : Casque (USB)"},
    };
    // The event kind is printed on failure, so a mismatch names the case that broke.
    for (const Case &c : cases) EXPECT_EQ(EngineEventStatus(c.event), c.status) << (int)c.event.kind;
}

// The stream's errors are cut to what the status line holds (199 UTF-16
// units of the library's text); the headset's are not.
TEST(EngineActions, StreamErrorsAreCutToTheStatusLine) {
    // Codes 0 down to -400 include values with no named result, so descriptions of every length
    // are checked against the cut.
    for (int32_t r = 0; r >= -400; r--) {
        const std::string full = ma_result_description((ma_result)r);
        // OpenFailed keeps at most 199 UTF-16 units of the description, while HeadsetUnavailable
        // on the next line keeps the whole text.
        EXPECT_EQ(EngineEventStatus(Ev(EngineEventKind::OpenFailed, r)), "Erreur audio : " + KeepUtf16Units(full, 199));
        EXPECT_EQ(EngineEventStatus(Ev(EngineEventKind::HeadsetUnavailable, r)), "Casque indisponible : " + full);
    }
}

// A report is shown in its order: the last status is what the line keeps.
TEST(EngineActions, ReportShowsStatusesInOrderAndTheRecordButton) {
    std::unique_ptr<Engine> owner(new Engine);
    Engine &e = *owner;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(&e, &app, &ui);
    EngineReport r;
    r.ok = true;
    // The expected caption 5.0 / 10 s is 240000 / 48000 seconds; RecordProgress changes only the
    // record button and adds no status.
    AddEvent(&r, EngineEventKind::RecordProgress, 240000);
    AddEvent(&r, EngineEventKind::ReplayLost);
    AddEvent(&r, EngineEventKind::PickHeadset);
    // Returns true here with ok set, and the two statuses arrive in the order they were added.
    EXPECT_TRUE(ShowEngineReport(&ui.shell, r));
    EXPECT_EQ(ui.recordText, "⏺  Enregistrement…  5.0 / 10 s");
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Erreur audio : la réécoute s'est arrêtée (casque débranché ?)",
                                                     "Choisis un casque dans « Retour casque »."}));
    EngineReport full;
    AddEvent(&full, EngineEventKind::RecordFull);
    // This report never sets ok and is expected to return false; RecordFull resets the button
    // caption and adds no status, so the count stays at 2.
    EXPECT_FALSE(ShowEngineReport(&ui.shell, full));
    EXPECT_EQ(ui.recordText, "⏺   Refaire un enregistrement (10 s)");
    EXPECT_EQ(ui.statuses.size(), 2u);
}

TEST(EngineActions, CaptionAndTooltipFollowTheEngine) {
    std::unique_ptr<Engine> owner(new Engine);
    Engine &e = *owner;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(&e, &app, &ui);
    ShowStartCaption(&ui.shell);
    ShowTrayTip(&ui.shell);
    EXPECT_EQ(ui.startText, "▶   DÉMARRER");
    EXPECT_EQ(ui.trayTip, "Orvalen — arrêté");
    // Only these two fields change, with no device opened, and the next two calls already show the
    // stop caption and the muted tooltip.
    e.engineRunning = true;
    e.flags.micMuted = 1;
    ShowStartCaption(&ui.shell);
    ShowTrayTip(&ui.shell);
    EXPECT_EQ(ui.startText, "■   ARRÊTER");
    EXPECT_EQ(ui.trayTip, "Orvalen — en marche · MUET");
}

// The window's combo boxes and monitor box, as the command table reads them.
struct ChoiceWindow {
    // Both maps are keyed by control id; an id missing from selection reads as -1 through
    // getSelection below.
    std::map<int, int> selection, checks;
};

TEST(EngineActions, TheCommandsTakeTheDeviceChoiceFromTheWindow) {
    std::unique_ptr<Engine> owner(new Engine);
    Engine &e = *owner;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(&e, &app, &ui);
    ChoiceWindow win;
    ShellHooks &h = ui.shell.hooks;
    h.user = &win;
    // The hooks take the user pointer, so the lambdas capture nothing and reach the window through
    // u.
    h.getSelection = [](void *u, int id) {
        auto &sel = static_cast<ChoiceWindow *>(u)->selection;
        // count is checked before operator[] so that an absent id returns -1 without being
        // inserted.
        return sel.count(id) ? sel[id] : -1;
    };
    h.setSelection = [](void *u, int id, int index) { static_cast<ChoiceWindow *>(u)->selection[id] = index; };
    // operator[] inserts a zero for an id never set, so an unchecked box reads as 0.
    h.isChecked = [](void *u, int id) { return static_cast<ChoiceWindow *>(u)->checks[id]; };

    win.selection = {{IDC_DEV_IN, 2}, {IDC_DEV_OUT, 1}, {IDC_MON_DEV, 0}};
    RunCommand(&ui.shell, IDC_DEV_IN, 0);  // not a selection change: nothing read
    EXPECT_EQ(e.choice.selected[0], -1);
    // A selection change on one list reads all three lists at once: selected[0], [1] and [2] take
    // the input, output and monitor indices 2, 1 and 0.
    RunCommand(&ui.shell, IDC_DEV_OUT, 1);
    EXPECT_EQ(e.choice.selected[0], 2);
    EXPECT_EQ(e.choice.selected[1], 1);
    EXPECT_EQ(e.choice.selected[2], 0);
    win.selection[IDC_MON_DEV] = 3;
    RunCommand(&ui.shell, IDC_MON_DEV, 1);
    EXPECT_EQ(e.choice.selected[2], 3);
    win.selection.erase(IDC_DEV_IN);  // the list lost its selection
    // The -1 from getSelection goes straight into selected[0].
    RunCommand(&ui.shell, IDC_DEV_IN, 1);
    EXPECT_EQ(e.choice.selected[0], -1);

    // The check box is read even with notification code 0, unlike the lists.
    win.checks[IDC_MON_ON] = 1;
    RunCommand(&ui.shell, IDC_MON_ON, 0);
    EXPECT_TRUE(e.choice.monitorOn);
    win.checks[IDC_MON_ON] = 0;
    RunCommand(&ui.shell, IDC_MON_ON, 0);
    EXPECT_FALSE(e.choice.monitorOn);
    EXPECT_TRUE(ui.statuses.empty());  // the engine is stopped: nothing opens
}

TEST(EngineActions, TheAutomaticChoiceIsShownInTheComboBoxes) {
    FakeBackend fake;
    fake.capture = {"Micro interne", "Microphone sur casque (A50)"};
    fake.playback = {"Haut-parleurs (Realtek)", "Casque (A50 Game)"};
    // The Engine is created with new so that ShutdownEngine runs before the delete at the end.
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    ChoiceWindow win;
    ui.shell.hooks.user = &win;
    ui.shell.hooks.setSelection = [](void *u, int id, int index) { static_cast<ChoiceWindow *>(u)->selection[id] = index; };
    // With no saved names, the choice is made automatically from the fake lists.
    ChooseDevicesAndShow(&ui.shell, SavedDeviceNames());
    // Input and monitor take index 1 (the A50 pair) and output takes index 0; no CABLE device is
    // listed, so the cable-missing text is the only status.
    EXPECT_EQ(win.selection, (std::map<int, int>{{IDC_DEV_IN, 1}, {IDC_DEV_OUT, 0}, {IDC_MON_DEV, 1}}));
    EXPECT_EQ(ui.statuses, std::vector<std::string>{kCableMissingText});
    ShutdownEngine(e);
    delete e;
}

// A pack change while the engine runs hands the new pads over without a
// stop: no device is opened again (one that would now fail to open is never
// asked), the engine, its caption and its tooltip stay running.
TEST(EngineActions, APackChangeWhileRunningNeverStopsTheEngine) {
    FakeBackend fake;
    fake.capture = {"Micro"};
    fake.playback = {"CABLE Input"};
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ConnectFakeUi(e, &app, &ui);
    ASSERT_TRUE(InitFakeEngine(e, &fake));
    SoundBoard sounds;
    sounds.packCount = 2;
    sounds.currentPack = 0;
    ui.shell.sounds = &sounds;
    // Index 0 in both lists (Micro and CABLE Input) lets StartEngineAndShow open without asking
    // for devices.
    e->choice.selected[0] = e->choice.selected[1] = 0;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    EXPECT_EQ(ui.trayTip, "Orvalen — en marche");

    const std::string caption = ui.startText;
    // From here on, any open on the fake fails with MA_NO_DEVICE, so a reopen during the pack
    // change would show up as an error status or a stopped engine.
    fake.initResult = MA_NO_DEVICE;
    // IDC_PACK_BASE + 1 selects pack index 1, which is inside packCount 2.
    RunCommand(&ui.shell, IDC_PACK_BASE + 1, 0);
    EXPECT_EQ(sounds.currentPack, 1);
    EXPECT_TRUE(e->engineRunning);
    EXPECT_EQ(ui.startText, caption);
    EXPECT_EQ(ui.trayTip, "Orvalen — en marche");
    for (const std::string &st : ui.statuses) EXPECT_EQ(st.find("Erreur"), std::string::npos) << st;
    // The engine is shut down before its memory is freed.
    ShutdownEngine(e);
    delete e;
}

}  // namespace
