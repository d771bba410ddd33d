// What the interface does with the voice setting when the user picks a
// preset, a slot, a preset file or a fun effect: the voice into liveParams,
// the controls refreshed, the audio thread told, the settings saved and the
// outcome in the status line. The computing is in params/ and effects/.
#pragma once

#include <string>

struct AppState;

// Preset and voice theme buttons: preset `index` into liveParams (bypass
// kept), controls refreshed, the audio thread told, the settings saved.
void ApplyPreset(AppState *app, int index);

// Shows the slot's stored name (or "Perso N") and enables its "Charger"
// button exactly when the slot has been saved, through hooks.setSlotUi.
void RefreshSlot(AppState *app, int slot);
// "Sauver": stores liveParams under the name in the box (empty: "Perso N").
// False when the settings file could not be written.
bool SaveSlot(AppState *app, int slot, const std::string &nameBoxText);
// "Charger" and Ctrl+Alt+1..3: the slot's voice into liveParams over the
// program defaults, bypass kept. False (nothing changed) for a slot that was
// never saved. The message names the slot by the box's current text.
bool LoadSlot(AppState *app, int slot, const std::string &nameBoxText);

// The "Test" page's export and import, once the user has picked a path.
// Export: liveParams to the file, reported in the status line.
bool ExportPresetTo(AppState *app, const std::string &path);
// Import: the file's voice into liveParams (bypass kept), controls
// refreshed, the audio thread told, the settings saved; a file that is not
// a preset changes nothing and is reported as such.
bool ImportPresetFrom(AppState *app, const std::string &path);

// Selects effect index (wrapped as WrapEffectIndex does), stores it in
// liveParams, checks the matching effect button, hands the setting to the
// audio thread, saves the settings and shows "Effet : <label>".
void SelectEffect(AppState *app, int index);
