#include "app/voice_actions.h"

#include "app/settings.h"
#include "base/text.h"
#include "effects/fun_effect.h"
#include "effects/select_effect.h"
#include "params/preset_file.h"
#include "params/presets.h"
#include "params/slots.h"

// A new voice in liveParams reaches the controls, the audio thread and the
// settings file.
static void VoiceChanged(AppState *app) {
    RefreshParamControls(app);
    CommitLiveParams(app);
    SaveSettings(app);
}

void ApplyPreset(AppState *app, int index) {
    PresetValues(index, &app->liveParams);
    VoiceChanged(app);
}

void RefreshSlot(AppState *app, int slot) {
    const SlotState s = ReadSlotState(app->settingsPath, slot);
    if (app->hooks.setSlotUi) app->hooks.setSlotUi(app->hooks.user, slot, s.name, s.saved);
}

bool SaveSlot(AppState *app, int slot, const std::string &nameBoxText) {
    std::string name = SlotNameFromBox(nameBoxText);
    if (name.empty()) name = DefaultSlotName(slot);
    const bool ok = WriteSlot(app->settingsPath, slot, app->liveParams, name);
    RefreshSlot(app, slot);
    // Claiming a save that did not happen would cost the user his sound at
    // the next start.
    SetStatus(app, ok ? "Préréglage « " + name + " » sauvegardé."
                      : "Impossible d'enregistrer le préréglage « " + name + " » dans le fichier de réglages.");
    return ok;
}

bool LoadSlot(AppState *app, int slot, const std::string &nameBoxText) {
    if (!ReadSlotVoice(app->settingsPath, slot, &app->liveParams)) {
        SetStatus(app, "Emplacement vide : règle le son puis clique « Sauver ».");
        return false;
    }
    VoiceChanged(app);
    SetStatus(app, "Préréglage « " + KeepUtf16Units(nameBoxText, kSlotNameUnits) + " » chargé.");
    return true;
}

bool ExportPresetTo(AppState *app, const std::string &path) {
    const bool ok = WritePresetFile(path, app->liveParams);
    // A failed write must not read as a success: the user would count on a
    // file that is not there.
    SetStatus(app, ok ? "Préréglage exporté." : "Impossible d'écrire le fichier de préréglage.");
    return ok;
}

bool ImportPresetFrom(AppState *app, const std::string &path) {
    // An unreadable file has no keys, like any other file that is not a preset.
    VoiceParams p = app->liveParams;
    if (LoadPresetFile(path, &p) != PresetFileResult::Ok) {
        SetStatus(app, "Ce fichier n'est pas un préréglage Orvalen.");
        return false;
    }
    app->liveParams = p;  // bypass came through untouched
    VoiceChanged(app);
    SetStatus(app, "Préréglage importé. Clique « Sauver » sur un emplacement Perso pour le garder.");
    return true;
}

void SelectEffect(AppState *app, int index) {
    index = WrapEffectIndex(index);
    app->liveParams.fx_type = (double)index;
    if (app->hooks.setEffectButtons) app->hooks.setEffectButtons(app->hooks.user, index);
    CommitLiveParams(app);
    SaveSettings(app);
    SetStatus(app, std::string("Effet : ") + kEffectNames[index]);
}
