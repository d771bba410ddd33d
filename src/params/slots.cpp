#include "params/slots.h"

#include <cstdio>

#include "base/fileio.h"
#include "base/ini.h"
#include "base/text.h"
#include "params/voice_keys.h"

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
    std::string name = KeepUtf16Units(text, kSlotNameUnits);
    // A line break would end the key's line and let the rest of the name
    // land in the settings file as a line of its own.
    for (char &c : name)
        if (c == '\r' || c == '\n') c = ' ';
    return name;
}

static bool SlotSaved(const IniDoc &doc, const std::string &section) {
    std::string saved;
    return IniGet(doc, section, "saved", &saved) && IniParseInt(saved) != 0;
}

SlotState ReadSlotState(const std::string &settingsPath, int slot) {
    IniDoc doc;
    IniLoad(settingsPath, &doc);
    const std::string section = SlotSection(slot);
    SlotState s;
    IniGet(doc, section, "name", &s.name);
    s.name = KeepUtf16Units(s.name, kSlotNameUnits);
    if (s.name.empty()) s.name = DefaultSlotName(slot);
    s.saved = SlotSaved(doc, section);
    return s;
}

bool WriteSlot(const std::string &settingsPath, int slot, const VoiceParams &p, const std::string &name) {
    IniDoc doc;
    // A file that exists but cannot be read is not replaced by one slot.
    if (!IniMayRewrite(IniRead(settingsPath, &doc))) return false;
    const std::string section = SlotSection(slot);
    for (int r = 0; r < kParamCount; r++) IniSet(&doc, section, kParamTable[r].key, FormatParamForFile(ParamValue(p, r)));
    IniSet(&doc, section, "name", name);
    IniSet(&doc, section, "saved", "1");
    return IniSave(settingsPath, doc);
}

bool ReadSlotVoice(const std::string &settingsPath, int slot, VoiceParams *p) {
    IniDoc doc;
    IniLoad(settingsPath, &doc);
    const std::string section = SlotSection(slot);
    if (!SlotSaved(doc, section)) return false;
    VoiceParams v = DefaultVoiceParams();
    ReadParamKeys(doc, section, &v);
    v.bypass = p->bypass;
    *p = v;
    return true;
}
