#include "params/voice_keys.h"

#include <cstdio>

#include "base/ini.h"
#include "base/text.h"

std::string FormatParamForFile(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

int ReadParamKeys(const IniDoc &doc, const std::string &section, VoiceParams *p) {
    int found = 0;
    for (int r = 0; r < kParamCount; r++) {
        std::string v;
        if (!IniGet(doc, section, kParamTable[r].key, &v)) continue;
        v = KeepUtf16Units(v, kParamValueUnits);
        if (v.empty()) continue;
        *ParamField(p, kParamTable[r].field) = ParamFromText(r, v);
        found++;
    }
    return found;
}

void ReadVoiceSection(const IniDoc &doc, const std::string &section, VoiceParams *p) {
    ReadParamKeys(doc, section, p);
    std::string b;
    if (IniGet(doc, section, "bypass", &b)) p->bypass = IniParseInt(b) != 0 ? 1 : 0;
}
