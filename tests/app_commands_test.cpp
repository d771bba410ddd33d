/*
 * Drives the command layer through a Shell wired to a FakeWindow and a temporary settings folder.
 * Each test checks what a command changes in the live voice, the engine flags, the fake window and
 * the settings file. ParamsChanged clears the handover flag as it reads it, so each check sees
 * only the changes since the one before. SettingsWritten only tests that the settings file exists,
 * so it depends on the temporary folder starting without one.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "base/ini.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"
#include "test_util.h"
#include "ui/control_ids.h"
#include "ui/eq_graph.h"

namespace {

// The window as the command table sees it: check states, texts and a
// record of what it was asked to do.
struct FakeWindow {
    // Read through operator[], so a box never set reads as 0, that is, unticked.
    std::map<int, int> checks;
    std::map<int, std::string> texts;
    std::map<int, std::string> valueTexts;
    std::string monitorText;
    std::vector<std::string> statuses;
    // A relayout call with page true counts in pageRelayouts, any other in relayouts.
    int relayouts = 0, pageRelayouts = 0, graphRedraws = 0, refreshes = 0, bandInfos = 0;
    // What both file pickers answer; false acts as a cancelled dialog.
    bool pickerAnswers = false;
    int pickerCalls = 0;
};

FakeWindow *W(void *u) { return static_cast<FakeWindow *>(u); }

struct Fixture {
    // Members initialise in declaration order, so dir exists before the constructor body passes it
    // to InitPaths.
    std::string dir = MakeTempFolder("cmd");
    AppState app;
    std::unique_ptr<Engine> engine{new Engine};
    SoundBoard sounds;
    ParamHandover handover;
    FakeWindow win;
    Shell shell;

    Fixture() {
        InitPaths(&app, dir, dir);
        // The handover is initialised from the live voice before the app state points at it.
        InitHandover(&handover, app.liveParams);
        app.handover = &handover;
        app.hooks.user = &win;
        app.hooks.showStatus = [](void *u, const std::string &t) { W(u)->statuses.push_back(t); };
        app.hooks.refreshParamControls = [](void *u) { W(u)->refreshes++; };
        shell.app = &app;
        shell.engine = engine.get();
        shell.sounds = &sounds;
        ShellHooks &h = shell.hooks;
        h.user = &win;
        h.isChecked = [](void *u, int id) { return W(u)->checks[id]; };
        h.setChecked = [](void *u, int id, bool on) { W(u)->checks[id] = on; };
        h.getText = [](void *u, int id) { return W(u)->texts[id]; };
        h.setText = [](void *u, int id, const std::string &t) { W(u)->texts[id] = t; };
        h.setValueText = [](void *u, int row, const std::string &t) { W(u)->valueTexts[row] = t; };
        h.setMonitorVolumeText = [](void *u, const std::string &t) { W(u)->monitorText = t; };
        h.relayout = [](void *u, bool page) { (page ? W(u)->pageRelayouts : W(u)->relayouts)++; };
        h.invalidateEqGraph = [](void *u) { W(u)->graphRedraws++; };
        h.showEqBandInfo = [](void *u) { W(u)->bandInfos++; };
        // Both pickers share one lambda that counts the call and leaves the path untouched.
        h.pickSaveFile = h.pickOpenFile = [](void *u, std::string *) { W(u)->pickerCalls++; return W(u)->pickerAnswers; };
    }
    // exchange(0) reads the flag and clears it in one step.
    bool ParamsChanged() { return handover.paramsChanged.exchange(0) != 0; }
    bool SettingsWritten() { return FileExists(app.settingsPath); }
};

}  // namespace

TEST(Commands, TableMapsIdsAndCodes) {
    const int inDb = FindParamRow("in_db"), agcOn = FindParamRow("agc_on");
    ASSERT_EQ(kParamTable[agcOn].kind, ParamKind::Switch);
    // Each case gives a control id, its notification code, the expected command and its index. The
    // index is compared only when the command is not None.
    const struct { int id, code; Command command; int index; } cases[] = {
        {101, 1, Command::DeviceChanged, 0},  {102, 1, Command::DeviceChanged, 0},
        {101, 0, Command::None, 0},           {103, 1, Command::MonitorDeviceChanged, 0},
        {103, 3, Command::None, 0},           {104, 0, Command::MonitorToggle, 0},
        {106, 0, Command::ToggleEngine, 0},   {901, 0, Command::ToggleEngine, 0},
        {120, 0, Command::Preset, 0},         {124, 0, Command::Preset, 4},
        {125, 0, Command::None, 0},           {130, 0x300, Command::None, 0},  // name box edits
        {142, 0, Command::SlotLoad, 2},       {152, 0, Command::SlotSave, 2},
        {160, 0, Command::Page, 0},           {165, 0, Command::Page, 5},
        {166, 0, Command::None, 0},           {200, 0, Command::Effect, 0},
        {233, 0, Command::Effect, 33},        {234, 0, Command::None, 0},
        {261, 0, Command::None, 0},           {273, 0, Command::PlayStop, 0},
        {298, 0, Command::Skin, 8},           {300 + inDb, 0, Command::None, 0},
        {300 + agcOn, 0, Command::ParamSwitch, agcOn},
        {423, 0, Command::Pad, 23},           {424, 0, Command::None, 0},
        {447, 0, Command::Pack, 7},           {450, 0, Command::Theme, 0},
        {453, 0, Command::Theme, 3},          {902, 0, Command::ToggleMute, 0},
        {903, 0, Command::ToggleBypass, 0},   {904, 0, Command::None, 0},
        {905, 0, Command::Quit, 0},           {950, 0, Command::WebSite, 0},
        {951, 1, Command::None, 0},           {999, 0, Command::None, 0},
    };
    for (const auto &c : cases) {
        CommandRef r = DecodeCommand(c.id, c.code);
        EXPECT_EQ(r.command, c.command) << c.id << "/" << c.code;
        if (c.command != Command::None) {
            EXPECT_EQ(r.index, c.index) << c.id;
        }
    }
}

TEST(Commands, PageChangeWritesTheTabAloneAndOnlyOnAChange) {
    Fixture f;
    f.app.currentTab = 0;
    // Id 160 is page 0, the page already shown, so there is no relayout and no file.
    RunCommand(&f.shell, 160, 0);  // the page already shown
    EXPECT_EQ(f.win.pageRelayouts, 0);
    EXPECT_FALSE(f.SettingsWritten());

    RunCommand(&f.shell, 162, 0);
    EXPECT_EQ(f.app.currentTab, 2);
    EXPECT_EQ(f.win.pageRelayouts, 1);
    EXPECT_EQ(f.win.relayouts, 0);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "opt", "tab", ""), "2");
    // The dsp section is empty, which shows the page change wrote only the tab.
    EXPECT_EQ(IniKeys([&] { IniDoc d; IniLoad(f.app.settingsPath, &d); return d; }(), "dsp").size(), 0u);

    // In self-test mode the page still changes, but the file keeps the "2" written earlier.
    f.app.selfTestMode = true;
    RunCommand(&f.shell, 164, 0);
    EXPECT_EQ(f.app.currentTab, 4);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "opt", "tab", ""), "2");
}

TEST(Commands, PadsBeyondThePackAndTheCurrentPackDoNothing) {
    Fixture f;
    f.sounds.padCount = 3;
    // Pad ids start at 400. With three pads, 402 triggers pad 2 (bit value 4) and 403 lies beyond
    // the pack.
    RunCommand(&f.shell, 402, 0);
    RunCommand(&f.shell, 403, 0);
    EXPECT_EQ(f.engine->flags.padTriggerMask.load(), 1u << 2);

    f.sounds.packCount = 2;
    f.sounds.currentPack = 1;
    f.sounds.packLabels[0] = "Mes sons";
    f.sounds.packLabels[1] = "Animaux";
    // Pack ids start at 440: 441 is the current pack and 445 is at or beyond packCount.
    RunCommand(&f.shell, 441, 0);  // already selected: the buttons are refreshed, nothing else
    RunCommand(&f.shell, 445, 0);  // no such pack
    EXPECT_TRUE(f.win.statuses.empty());
    EXPECT_FALSE(f.SettingsWritten());
    // The refresh writes a label and a check state only for the packs that exist, so slot 2 gets
    // no text.
    EXPECT_EQ(f.win.texts[IDC_PACK_BASE + 1], "Animaux");
    EXPECT_EQ(f.win.checks[IDC_PACK_BASE + 1], 1);
    EXPECT_EQ(f.win.checks[IDC_PACK_BASE + 0], 0);
    EXPECT_EQ(f.win.texts.count(IDC_PACK_BASE + 2), 0u);
}

TEST(Commands, KnobWritesTheFieldAndSavesOnlyAtTheEndOfADrag) {
    Fixture f;
    const int row = FindParamRow("in_db");
    const ParamDesc &d = kParamTable[row];
    RunCommand(&f.shell, 300 + row, 0);  // a knob's id in a command message: nothing
    EXPECT_FALSE(f.ParamsChanged());

    // The value is min + position × step. Code 5 updates the voice and the value text without
    // saving; code 8, the end of a drag, saves.
    ParamKnobChanged(&f.shell, row, 10, 5);
    EXPECT_DOUBLE_EQ(f.app.liveParams.in_db, d.min + 10 * d.step);
    EXPECT_EQ(f.win.valueTexts[row], FormatParamValue(row, d.min + 10 * d.step));
    EXPECT_TRUE(f.ParamsChanged());
    EXPECT_FALSE(f.SettingsWritten());

    ParamKnobChanged(&f.shell, row, 12, 8);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "in_db", ""), FormatParamForFile(d.min + 12 * d.step));

    // Switch rows have no knob.
    const int agcOn = FindParamRow("agc_on");
    const double before = f.app.liveParams.agc_on;
    // A switch row ignores knob positions.
    ParamKnobChanged(&f.shell, agcOn, 0, 8);
    EXPECT_EQ(f.app.liveParams.agc_on, before);
}

TEST(Commands, SwitchBoxesAndRightClickReset) {
    Fixture f;
    const int eqOn = FindParamRow("eq_on");
    // The command copies the box state, 0 here, into eq_on, redraws the graph and saves with three
    // decimals.
    f.win.checks[300 + eqOn] = 0;
    RunCommand(&f.shell, 300 + eqOn, 0);
    EXPECT_EQ(f.app.liveParams.eq_on, 0.0);
    EXPECT_EQ(f.win.graphRedraws, 1);
    EXPECT_TRUE(f.ParamsChanged());
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "eq_on", ""), "0.000");

    const int row = FindParamRow("out_db");
    f.app.liveParams.out_db = 7;
    // The reset restores the default value, refreshes the controls and saves at once.
    ResetParamRow(&f.shell, row);
    EXPECT_EQ(f.app.liveParams.out_db, DefaultVoiceParams().out_db);
    EXPECT_EQ(f.win.refreshes, 1);
    EXPECT_TRUE(f.ParamsChanged());
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "out_db", ""), FormatParamForFile(DefaultVoiceParams().out_db));
}

TEST(Commands, MuteAndBypassReportButNeverSave) {
    Fixture f;
    // The tray entry toggles the flag and ticks the box; the box's own command instead reads the
    // box state.
    RunCommand(&f.shell, IDM_TRAY_MUTE, 0);
    EXPECT_EQ(f.engine->flags.micMuted.load(), 1);
    EXPECT_EQ(f.win.checks[IDC_MUTE], 1);
    f.win.checks[IDC_MUTE] = 0;  // the user unticks the box
    RunCommand(&f.shell, IDC_MUTE, 0);
    EXPECT_EQ(f.engine->flags.micMuted.load(), 0);

    // The tray entry and ToggleBypass each toggle, refresh and report. Their four status texts
    // arrive in order and also reach the log, while the settings file stays absent.
    RunCommand(&f.shell, IDM_TRAY_BYPASS, 0);
    EXPECT_EQ(f.app.liveParams.bypass, 1);
    EXPECT_TRUE(f.ParamsChanged());
    ToggleBypass(&f.shell);
    EXPECT_EQ(f.app.liveParams.bypass, 0);
    EXPECT_EQ(f.win.refreshes, 2);
    EXPECT_EQ(f.win.statuses, (std::vector<std::string>{"Micro coupé.", "Micro réactivé.", "Bypass : son brut.",
                                                         "Bypass coupé : son traité."}));
    EXPECT_FALSE(f.SettingsWritten());
    EXPECT_NE(ReadText(f.app.logPath).find("Bypass coupé : son traité."), std::string::npos);

    // The bypass check box saves.
    f.win.checks[IDC_BYPASS] = 1;
    // Only the check box path saves, and it writes bypass as "1".
    RunCommand(&f.shell, IDC_BYPASS, 0);
    EXPECT_EQ(f.app.liveParams.bypass, 1);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "bypass", ""), "1");
}

TEST(Commands, FlatEqMonitorVolumeAndCancelledDialogs) {
    Fixture f;
    f.app.liveParams.eq3_g = 5;
    f.app.liveParams.eq2_q = 3;
    // Flat EQ resets the band frequencies, sets every gain to 0 and every Q to 1, and saves.
    RunCommand(&f.shell, IDC_EQ_FLAT, 0);
    const VoiceParams &p = f.app.liveParams;
    EXPECT_EQ(p.eq1_f, 120);
    EXPECT_EQ(p.eq3_f, 1500);
    EXPECT_EQ(p.eq5_f, 10000);
    EXPECT_EQ(p.eq3_g, 0);
    EXPECT_EQ(p.eq2_q, 1);
    EXPECT_TRUE(f.ParamsChanged());
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "eq3_g", ""), "0.000");

    // The position is the volume in percent, rounded: 0.355 gives 36, not 35.
    EXPECT_EQ(MonitorVolumePosition(0.8f), 80);
    EXPECT_EQ(MonitorVolumePosition(0.355f), 36);
    // The volume is position / 100. As with the knobs, code 5 applies it and code 8 also saves it
    // as "35".
    MonitorVolumeChanged(&f.shell, 35, 5);
    EXPECT_FLOAT_EQ(f.app.monitorVolume, 0.35f);
    EXPECT_FLOAT_EQ(f.engine->monitorVolume.load(), 0.35f);
    EXPECT_EQ(f.win.monitorText, "35 %");
    MonitorVolumeChanged(&f.shell, 35, 8);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "mon", "vol", ""), "35");

    // With the pickers answering false, neither export nor import touches the settings file.
    const std::string before = ReadText(f.app.settingsPath);
    RunCommand(&f.shell, IDC_EXPORT, 0);
    RunCommand(&f.shell, IDC_IMPORT, 0);
    EXPECT_EQ(f.win.pickerCalls, 2);
    EXPECT_EQ(ReadText(f.app.settingsPath), before);
}

TEST(Commands, EqGraphGestureChangesTheVoiceAndSavesWhereTheGestureEnds) {
    Fixture f;
    EqSetFlat(&f.app.liveParams);
    f.app.liveParams.eq_on = 1;
    EqGraphState eq;
    const EqGeometry g = EqGeometryOf(UiRect{402, 110, 1218, 466});
    const EqPoint band3 = EqBandPoint(g, f.app.liveParams, 2);
    const auto gesture = [](EqGestureKind kind, int x, int y) {
        EqGesture e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    };

    // Away from every point: nothing happens.
    EqAction a = RunEqGesture(&f.shell, &eq, g, gesture(EqGestureKind::LeftDown, 10, 10));
    EXPECT_FALSE(a.handled);
    EXPECT_FALSE(f.ParamsChanged());
    EXPECT_EQ(f.win.bandInfos, 0);

    // A press on band 3's point starts a drag on index 2, asks for mouse capture and shows the
    // band's info.
    a = RunEqGesture(&f.shell, &eq, g, gesture(EqGestureKind::LeftDown, band3.x, band3.y));
    EXPECT_TRUE(a.handled && a.captureMouse);
    EXPECT_EQ(eq.dragBand, 2);
    EXPECT_EQ(f.win.bandInfos, 1);

    // Moving the point sets the band's frequency and gain from the pointer position and marks the
    // voice changed, but does not save.
    a = RunEqGesture(&f.shell, &eq, g, gesture(EqGestureKind::Move, 1000, 270));
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(f.app.liveParams.eq3_f, 3065);
    EXPECT_DOUBLE_EQ(f.app.liveParams.eq3_g, 1.2);
    EXPECT_TRUE(f.ParamsChanged());
    EXPECT_EQ(f.win.bandInfos, 2);
    EXPECT_FALSE(f.SettingsWritten());  // not while the point moves

    // Releasing the button ends the drag, asks to release capture and saves both of the band's
    // values.
    a = RunEqGesture(&f.shell, &eq, g, gesture(EqGestureKind::LeftUp, 1000, 270));
    EXPECT_TRUE(a.handled && a.releaseCapture);
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "eq3_f", ""), FormatParamForFile(3065));
    EXPECT_EQ(IniReadString(f.app.settingsPath, "dsp", "eq3_g", ""), FormatParamForFile(1.2));
}
