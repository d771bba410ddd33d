/*
 * Turns a window command message into an action and runs it. DecodeCommand first handles the
 * device combo boxes and the two links, whose notification code matters, then looks the id up in
 * kFamilies to get a Command and an index within that family's range; RunCommand switches on the
 * result. The actions change AppState and the Engine and reach the window only through the
 * optional hooks in Shell::hooks. Voice changes go to the audio thread through CommitLiveParams,
 * and most actions end by writing the settings file. The shared actions after RunCommand are also
 * called directly by the tray and shortcut paths.
 */
#include "app/commands.h"

#include <cstdio>

#include "base/fileio.h"
#include "base/ini.h"
#include "app/engine_actions.h"
#include "app/settings.h"
#include "app/sound_pack_actions.h"
#include "app/voice_actions.h"
#include "engine/engine.h"
#include "params/slots.h"
#include "soundboard/sound_packs.h"
#include "ui/control_ids.h"
#include "ui/knob.h"

const char *const kStoppedText = "Arrêté.";
const char *const kMutedText = "Micro coupé.";
const char *const kUnmutedText = "Micro réactivé.";
const char *const kBypassOnText = "Bypass : son brut.";
const char *const kBypassOffText = "Bypass coupé : son traité.";

namespace {

// One family of identifiers: [first, first + count) runs `command` with
// index id - first.
struct Family {
    int first, count;
    Command command;
};
// The search takes the first family whose range holds the id, so if two ranges overlapped, the id
// would go to the earlier one. ToggleEngine is listed twice, once for the start button and once
// for the tray entry. WebSite is listed here for the tray entry only, because the two link
// controls are decoded before the search.
const Family kFamilies[] = {
    {IDC_MON_ON, 1, Command::MonitorToggle},
    {IDC_START, 1, Command::ToggleEngine},
    {IDC_BYPASS, 1, Command::Bypass},
    {IDC_MUTE, 1, Command::Mute},
    {IDC_AUTOSTART, 1, Command::Autostart},
    {IDC_FULLSCREEN, 1, Command::FullScreen},
    {IDC_PRESET_BASE, kPresetButtons, Command::Preset},
    {IDC_SLOT_LOAD_BASE, kSlotCount, Command::SlotLoad},
    {IDC_SLOT_SAVE_BASE, kSlotCount, Command::SlotSave},
    {IDC_TAB_BASE, kPageCount, Command::Page},
    {IDC_EQ_FLAT, 1, Command::EqFlat},
    {IDC_FX_BASE, kEffectCount, Command::Effect},
    {IDC_STOP_SOUNDS, 1, Command::StopSounds},
    {IDC_OPEN_SOUNDS, 1, Command::OpenSounds},
    {IDC_RELOAD_SOUNDS, 1, Command::ReloadSounds},
    {IDC_REC, 1, Command::Record},
    {IDC_PLAY_PROCESSED, 1, Command::PlayProcessed},
    {IDC_PLAY_RAW, 1, Command::PlayRaw},
    {IDC_PLAY_STOP, 1, Command::PlayStop},
    {IDC_EXPORT, 1, Command::Export},
    {IDC_IMPORT, 1, Command::Import},
    {IDC_HOTKEYS, 1, Command::Hotkeys},
    {IDC_TRAYMIN, 1, Command::TrayMinimize},
    {IDC_SKIN_BASE, kSkinButtons, Command::Skin},
    {IDC_PARAM_BASE, kParamCount, Command::ParamSwitch},
    {IDC_PAD_BASE, kMaxPads, Command::Pad},
    {IDC_PACK_BASE, kPackButtons, Command::Pack},
    {IDC_THEME_BASE, kThemeButtons, Command::Theme},
    {IDM_TRAY_SHOW, 1, Command::ShowWindow},
    {IDM_TRAY_ENGINE, 1, Command::ToggleEngine},
    {IDM_TRAY_MUTE, 1, Command::ToggleMute},
    {IDM_TRAY_BYPASS, 1, Command::ToggleBypass},
    {IDM_TRAY_NOISE, 1, Command::ToggleNoiseSuppression},
    {IDM_TRAY_QUIT, 1, Command::Quit},
    {IDM_TRAY_SITE, 1, Command::WebSite},
};

// These codes are tested only for the combo boxes and links in DecodeCommand. Every id found in
// kFamilies runs its command whatever the code.
constexpr int kSelectionChanged = 1;  // combo box: selection changed
constexpr int kClicked = 0;           // static with notify: clicked
// ParamKnobChanged and MonitorVolumeChanged write the settings file only when they get this code,
// so a drag writes the file once, not on every move.
constexpr int kEndTracking = kKnobEndScroll;  // knob and bar: end of a drag

// Each hook wrapper allows a missing hook: IsChecked then reads false, GetText gives an empty
// string, and the setters do nothing.
bool IsChecked(Shell *s, int id) { return s->hooks.isChecked && s->hooks.isChecked(s->hooks.user, id) != 0; }
void SetChecked(Shell *s, int id, bool on) {
    if (s->hooks.setChecked) s->hooks.setChecked(s->hooks.user, id, on);
}
std::string GetText(Shell *s, int id) { return s->hooks.getText ? s->hooks.getText(s->hooks.user, id) : std::string(); }
void Relayout(Shell *s, bool pageChange) {
    if (s->hooks.relayout) s->hooks.relayout(s->hooks.user, pageChange);
}
void RefreshPadLabels(Shell *s) {
    if (s->hooks.refreshPadLabels) s->hooks.refreshPadLabels(s->hooks.user);
}

// A voice change made here: the audio thread takes it with its next block.
void VoiceChanged(Shell *s) { CommitLiveParams(s->app); }

// The choice comes from the check box's state, not from flipping the stored flag. When the engine
// is stopped, only the choice changes before it is saved.
void OnMonitorToggle(Shell *s) {
    s->engine->choice.monitorOn = IsChecked(s, IDC_MON_ON);
    if (s->engine->engineRunning) {
        if (s->engine->choice.monitorOn) StartMonitorAndShow(s);
        else StopMonitor(s->engine);
    }
    SaveSettings(s->app);
}

// The base sounds folder is always created. The current pack's folder is created as well only when
// it differs from the base folder.
void OnOpenSounds(Shell *s) {
    CreateFolder(s->app->soundsDir);
    std::string folder = CurrentPackFolder(s->sounds, s->app->soundsDir);
    if (folder != s->app->soundsDir) CreateFolder(folder);
    if (s->hooks.openFolder) s->hooks.openFolder(s->hooks.user, folder);
}

// The new pads replace the old ones while the voice goes on.
void SwapPadsAndShow(Shell *s) {
    // Only a report that has events refreshes the start caption, the status and the tray tip; an
    // empty report leaves them unchanged.
    EngineReport r;
    SwapSoundPack(s->sounds, s->engine, s->app, &r);
    if (!r.events.empty()) {
        ShowStartCaption(s);
        ShowEngineReport(s, r);
        ShowTrayTip(s);
    }
}

// Packs are rescanned and the pads swapped before the labels, layout and status are refreshed, so
// all of these see the new padCount.
void OnReloadSounds(Shell *s) {
    ScanSoundPacks(s->sounds, s->app);
    SwapPadsAndShow(s);
    RefreshPadLabels(s);
    RefreshPackButtons(s);
    Relayout(s, false);
    SetStatus(s->app, "Table de sons rechargée : " + std::to_string(s->sounds->padCount) + " sons.");
}

// An index at or past packCount, or equal to the current pack, changes nothing. The pack buttons
// are still refreshed, so the clicked button's check goes back to the current pack. For example,
// with 3 packs and pack 1 current, clicking button 1 only reruns RefreshPackButtons.
void OnPack(Shell *s, int k) {
    SoundBoard *sb = s->sounds;
    if (k < sb->packCount && k != sb->currentPack) {
        sb->currentPack = k;
        // Written even in self-test mode: picking a pack is the user's own act.
        SaveSettingsKey(s->app, "opt", "pack", sb->packFolders[k]);
        SwapPadsAndShow(s);
        RefreshPadLabels(s);
        Relayout(s, false);
        SetStatus(s->app, "Pack de sons « " + sb->packLabels[k] + " » : " + std::to_string(sb->padCount) + " sons.");
    }
    RefreshPackButtons(s);
}

// RunCommand can be called with any CommandRef, so the row check from DecodeCommand is made again
// here. The field receives exactly 1.0 or 0.0. Only the eq_on row also invalidates the EQ graph.
void OnParamSwitch(Shell *s, int row) {
    if (kParamTable[row].kind != ParamKind::Switch || !RowHasControls(row)) return;
    *ParamField(&s->app->liveParams, kParamTable[row].field) = IsChecked(s, IDC_PARAM_BASE + row) ? 1.0 : 0.0;
    VoiceChanged(s);
    SaveSettings(s->app);
    if (FindParamRow("eq_on") == row && s->hooks.invalidateEqGraph) s->hooks.invalidateEqGraph(s->hooks.user);
}

// A missing hook or a cancelled dialog returns before any file is written.
void OnExport(Shell *s) {
    std::string path;
    if (!s->hooks.pickSaveFile || !s->hooks.pickSaveFile(s->hooks.user, &path)) return;
    ExportPresetTo(s->app, path);
}

// A missing hook or a cancelled dialog returns before the voice setting is touched.
void OnImport(Shell *s) {
    std::string path;
    if (!s->hooks.pickOpenFile || !s->hooks.pickOpenFile(s->hooks.user, &path)) return;
    ImportPresetFrom(s->app, path);
}

}  // namespace

// The header gives SlotLoad the ids 140..142, so for example id 141 with any code decodes to
// SlotLoad with index 1. Id 101 with a code other than 1 returns None without searching the
// families.
CommandRef DecodeCommand(int id, int code) {
    CommandRef c;
    if (id == IDC_DEV_IN || id == IDC_DEV_OUT) {
        if (code == kSelectionChanged) c.command = Command::DeviceChanged;
        return c;
    }
    if (id == IDC_MON_DEV) {
        if (code == kSelectionChanged) c.command = Command::MonitorDeviceChanged;
        return c;
    }
    if (id == IDC_CREDIT_LINK || id == IDC_SITE_LINK) {
        if (code == kClicked) c.command = Command::WebSite;
        return c;
    }
    for (const Family &f : kFamilies) {
        if (id >= f.first && id < f.first + f.count) {
            c.command = f.command;
            c.index = id - f.first;
            // A ParamSwitch id whose row is not a Switch, or has no controls, decodes to None, so
            // clicking it does nothing.
            if (c.command == Command::ParamSwitch &&
                (kParamTable[c.index].kind != ParamKind::Switch || !RowHasControls(c.index)))
                c.command = Command::None;
            return c;
        }
    }
    return c;
}

void RunCommand(Shell *s, int id, int code) { RunCommand(s, DecodeCommand(id, code)); }

void RunCommand(Shell *s, CommandRef c) {
    AppState *app = s->app;
    Engine *e = s->engine;
    const int n = c.index;
    switch (c.command) {
    case Command::None: break;
    // If the engine is running, it is restarted with the new devices. If it is stopped, only the
    // choice is taken and saved.
    case Command::DeviceChanged:
        TakeDeviceChoice(s);
        if (e->engineRunning) StartEngineAndShow(s);
        SaveSettings(app);
        break;
    case Command::MonitorDeviceChanged:
        TakeDeviceChoice(s);
        if (e->engineRunning) StartMonitorAndShow(s);
        SaveSettings(app);
        break;
    case Command::MonitorToggle: OnMonitorToggle(s); break;
    case Command::ToggleEngine: ToggleEngine(s); break;
    case Command::Bypass:
        // Bypass takes the check box's state, while ToggleBypass flips the stored value.
        app->liveParams.bypass = IsChecked(s, IDC_BYPASS) ? 1 : 0;
        VoiceChanged(s);
        SaveSettings(app);
        break;
    case Command::Mute: SetMute(s, IsChecked(s, IDC_MUTE)); break;
    case Command::Autostart:
        if (s->hooks.setAutostart) s->hooks.setAutostart(s->hooks.user, IsChecked(s, IDC_AUTOSTART));
        break;
    case Command::FullScreen:
        if (s->hooks.toggleFullScreen) s->hooks.toggleFullScreen(s->hooks.user);
        break;
    case Command::Preset: ApplyPreset(app, n); break;
    case Command::SlotLoad: LoadSlot(app, n, GetText(s, IDC_SLOT_NAME_BASE + n)); break;
    case Command::SlotSave: SaveSlot(app, n, GetText(s, IDC_SLOT_NAME_BASE + n)); break;
    case Command::Page: ChangePage(s, n); break;
    case Command::EqFlat:
        EqSetFlat(&app->liveParams);
        VoiceChanged(s);
        if (s->hooks.showEqBandInfo) s->hooks.showEqBandInfo(s->hooks.user);
        SaveSettings(app);
        break;
    case Command::Effect: SelectEffect(app, n); break;
    // The audio thread is asked to stop all pads through an atomic flag, not by a direct call.
    case Command::StopSounds: e->flags.stopAllPads.exchange(1); break;
    case Command::OpenSounds: OnOpenSounds(s); break;
    case Command::ReloadSounds: OnReloadSounds(s); break;
    case Command::Record: StartRecordingAndShow(s); break;
    case Command::PlayProcessed: StartReplayAndShow(s, false); break;
    case Command::PlayRaw: StartReplayAndShow(s, true); break;
    case Command::PlayStop: StopReplayCommand(s); break;
    case Command::Export: OnExport(s); break;
    case Command::Import: OnImport(s); break;
    case Command::Hotkeys:
        app->hotkeysEnabled = IsChecked(s, IDC_HOTKEYS) ? 1 : 0;
        if (s->hooks.updateKeyboardHook) s->hooks.updateKeyboardHook(s->hooks.user);
        SaveSettings(app);
        break;
    case Command::TrayMinimize:
        app->trayMinimize = IsChecked(s, IDC_TRAYMIN) ? 1 : 0;
        SaveSettings(app);
        break;
    case Command::Skin:
        app->currentSkin = n;
        if (s->hooks.applySkin) s->hooks.applySkin(s->hooks.user);
        SaveSettings(app);
        break;
    case Command::ParamSwitch: OnParamSwitch(s, n); break;
    case Command::Pad:
        // Pad n sets bit n of the trigger mask. fetch_or keeps presses the audio thread has not
        // yet taken, and an index at or past padCount is ignored.
        if (n < s->sounds->padCount) e->flags.padTriggerMask.fetch_or(1u << n);
        break;
    case Command::Pack: OnPack(s, n); break;
    // Themes are the presets that come after the built-in buttons. With the header's 5 preset
    // buttons, theme 2 runs preset 7.
    case Command::Theme: ApplyPreset(app, kPresetButtons + n); break;
    case Command::ShowWindow:
        if (s->hooks.showMainWindow) s->hooks.showMainWindow(s->hooks.user);
        break;
    // The new state comes from the engine's flag, not from a check box; SetMute then updates the
    // check box to match.
    case Command::ToggleMute: SetMute(s, e->flags.micMuted.load() == 0); break;
    case Command::ToggleBypass: ToggleBypass(s); break;
    case Command::ToggleNoiseSuppression: ToggleNoiseSuppression(s); break;
    case Command::Quit:
        if (s->hooks.closeMainWindow) s->hooks.closeMainWindow(s->hooks.user);
        break;
    case Command::WebSite:
        if (s->hooks.openWebSite) s->hooks.openWebSite(s->hooks.user);
        break;
    }
}

// Stopping sets the stopped status and the tray tip here. Starting leaves both to
// StartEngineAndShow and the report it shows.
void ToggleEngine(Shell *s) {
    if (s->engine->engineRunning) {
        StopEngineAndShow(s);
        SetStatus(s->app, kStoppedText);
        ShowTrayTip(s);
        SaveSettings(s->app);
    } else {
        StartEngineAndShow(s);
        SaveSettings(s->app);
    }
}

// micMuted is the atomic flag the audio thread reads. The check box is set as well, so tray and
// shortcut toggles keep it in step.
void SetMute(Shell *s, bool on) {
    s->engine->flags.micMuted.exchange(on ? 1 : 0);
    SetChecked(s, IDC_MUTE, on);
    SetStatus(s->app, on ? kMutedText : kUnmutedText);
    ShowTrayTip(s);  // the tray tip stays as it is while there is no icon
}

// Unlike the Bypass command, this toggle calls no SaveSettings, so a bypass set from the tray or a
// shortcut is not written to the settings file.
void ToggleBypass(Shell *s) {
    VoiceParams &p = s->app->liveParams;
    p.bypass = p.bypass == 0 ? 1 : 0;
    RefreshParamControls(s->app);
    VoiceChanged(s);
    SetStatus(s->app, p.bypass ? kBypassOnText : kBypassOffText);
}

// Any value above 0.5 counts as on, so whatever value is stored, the result is exactly 0.0 or 1.0.
void ToggleNoiseSuppression(Shell *s) {
    double &on = s->app->liveParams.ns_on;
    on = on > 0.5 ? 0.0 : 1.0;
    RefreshParamControls(s->app);
    VoiceChanged(s);
    SaveSettings(s->app);
}

// Buttons at or past packCount keep whatever text they had. Each button is checked only when its
// index equals currentPack.
void RefreshPackButtons(Shell *s) {
    const SoundBoard *sb = s->sounds;
    for (int i = 0; i < kPackButtons; i++) {
        if (i < sb->packCount && s->hooks.setText) s->hooks.setText(s->hooks.user, IDC_PACK_BASE + i, sb->packLabels[i]);
        SetChecked(s, IDC_PACK_BASE + i, i == sb->currentPack);
    }
}

// Asking for the page already shown does nothing, not even a relayout.
void ChangePage(Shell *s, int page) {
    if (page == s->app->currentTab) return;
    s->app->currentTab = page;
    Relayout(s, true);
    if (!s->app->selfTestMode) SaveSettingsKey(s->app, "opt", "tab", std::to_string(page));
}

// The row comes from the window's knob notification, so its range is checked here. The audio
// thread gets every move, but the file is written only when the drag ends.
void ParamKnobChanged(Shell *s, int row, int position, int code) {
    if (row < 0 || row >= kParamCount || !RowHasControls(row) || kParamTable[row].kind == ParamKind::Switch) return;
    const double v = ParamFromPosition(row, position);
    *ParamField(&s->app->liveParams, kParamTable[row].field) = v;
    if (s->hooks.setValueText) s->hooks.setValueText(s->hooks.user, row, FormatParamValue(row, v));
    VoiceChanged(s);
    if (code == kEndTracking) SaveSettings(s->app);
}

// The position is a percentage, so 80 gives 0.8. The value is stored both in AppState and in the
// engine's atomic.
void MonitorVolumeChanged(Shell *s, int position, int code) {
    s->app->monitorVolume = (float)position / 100.0f;
    s->engine->monitorVolume.store(s->app->monitorVolume);
    if (s->hooks.setMonitorVolumeText) s->hooks.setMonitorVolumeText(s->hooks.user, MonitorVolumeText(position));
    if (code == kEndTracking) SaveSettings(s->app);
}

// Only this row's field is set back to its default; every other row keeps its value. All the
// controls are then refreshed from liveParams.
void ResetParamRow(Shell *s, int row) {
    if (row < 0 || row >= kParamCount) return;
    const VoiceParams defaults = DefaultVoiceParams();
    const unsigned f = kParamTable[row].field;
    *ParamField(&s->app->liveParams, f) = ParamField(defaults, f);
    RefreshParamControls(s->app);
    VoiceChanged(s);
    SaveSettings(s->app);
}

// An unhandled gesture returns before the audio thread or the file is touched. The voice is
// committed only when the action asks for the band info.
EqAction RunEqGesture(Shell *s, EqGraphState *eq, const EqGeometry &geometry, const EqGesture &gesture) {
    const EqAction a = EqApplyGesture(eq, geometry, &s->app->liveParams, gesture);
    if (!a.handled) return a;
    if (a.showInfo) {
        VoiceChanged(s);
        if (s->hooks.showEqBandInfo) s->hooks.showEqBandInfo(s->hooks.user);
    }
    if (a.save) SaveSettings(s->app);
    return a;
}

std::string MonitorVolumeText(int position) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d %%", position);
    return buf;
}

// Adding 0.5 rounds to the nearest position for a non-negative volume: 0.799 gives 80.4, which
// becomes 80.
int MonitorVolumePosition(float volume) { return (int)(volume * 100 + 0.5); }
