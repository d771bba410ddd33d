#include "params/slots.h"

#include <cstdio>

#include "app/fileio.h"
#include "app/ini.h"
#include "app/settings.h"
#include "params/params.h"

// The platform hands names and values over in fixed buffers: 64 characters
// for a slot name, 40 for a parameter value, terminator included.
static const size_t kNameChars = 63;
static const size_t kValueChars = 39;

// First `maxChars` characters of UTF-8 text as the platform counts them
// (UTF-16 units: a character beyond the BMP, an emoji, takes two), never
// splitting a character.
static std::string CutChars(const std::string &s, size_t maxChars) {
    size_t units = 0;
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = (unsigned char)s[i];
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        size_t need = (c >= 0xF0 && c < 0xF8) ? 2 : 1;
        if (units + need > maxChars) return s.substr(0, i);
        units += need;
    }
    return s;
}

std::string SlotSection(int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "preset%d", slot + 1);
    return buf;
}

std::string DefaultSlotName(int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Perso %d", slot + 1);
    return buf;
}

std::string SlotNameFromBox(const std::string &text) {
    std::string name = CutChars(text, kNameChars);
    // A line break would end the key's line and let the rest of the name
    // land in the settings file as a line of its own.
    for (char &c : name)
        if (c == '\r' || c == '\n') c = ' ';
    return name;
}

int ReadParamKeys(const IniDoc &doc, const std::string &section, VoiceParams *p) {
    int found = 0;
    for (int r = 0; r < kParamCount; r++) {
        std::string v;
        if (!IniGet(doc, section, kParamTable[r].key, &v)) continue;
        v = CutChars(v, kValueChars);
        if (v.empty()) continue;
        *ParamField(p, kParamTable[r].field) = ParamFromText(r, v);
        found++;
    }
    return found;
}

void RefreshSlot(AppState *app, int slot) {
    IniDoc doc;
    IniLoad(app->settingsPath, &doc);
    std::string section = SlotSection(slot), name, saved;
    IniGet(doc, section, "name", &name);
    name = CutChars(name, kNameChars);
    if (name.empty()) name = DefaultSlotName(slot);
    bool isSaved = IniGet(doc, section, "saved", &saved) && IniParseInt(saved) != 0;
    if (app->hooks.setSlotUi) app->hooks.setSlotUi(app->hooks.user, slot, name, isSaved);
}

bool SaveSlot(AppState *app, int slot, const std::string &nameBoxText) {
    std::string name = SlotNameFromBox(nameBoxText);
    if (name.empty()) name = DefaultSlotName(slot);

    // All keys go in one rewrite of the file, so a failed write leaves the
    // slot as it was rather than half old, half new.
    bool ok = false;
    IniDoc doc;
    if (IniLoad(app->settingsPath, &doc) || !FileExists(app->settingsPath)) {
        std::string section = SlotSection(slot);
        for (int r = 0; r < kParamCount; r++)
            IniSet(&doc, section, kParamTable[r].key, FormatParamForFile(ParamValue(app->liveParams, r)));
        IniSet(&doc, section, "name", name);
        IniSet(&doc, section, "saved", "1");
        ok = IniSave(app->settingsPath, doc);
    }
    RefreshSlot(app, slot);
    // Claiming a save that did not happen would cost the user his sound at
    // the next start.
    SetStatus(app, ok ? "Préréglage « " + name + " » sauvegardé."
                      : "Impossible d'enregistrer le préréglage « " + name + " » dans le fichier de réglages.");
    return ok;
}

bool LoadSlot(AppState *app, int slot, const std::string &nameBoxText) {
    IniDoc doc;
    IniLoad(app->settingsPath, &doc);
    std::string section = SlotSection(slot), saved;
    if (!(IniGet(doc, section, "saved", &saved) && IniParseInt(saved) != 0)) {
        SetStatus(app, "Emplacement vide : règle le son puis clique « Sauver ».");
        return false;
    }
    VoiceParams p = DefaultVoiceParams();
    ReadParamKeys(doc, section, &p);
    p.bypass = app->liveParams.bypass;
    app->liveParams = p;
    RefreshParamControls(app);
    CommitLiveParams(app);
    SaveSettings(app);
    SetStatus(app, "Préréglage « " + CutChars(nameBoxText, kNameChars) + " » chargé.");
    return true;
}
