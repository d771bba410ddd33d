#include "params/voice_keys.h"

#include <cstdio>

#include "base/ini.h"
#include "base/text.h"

std::string FormatParamForFile(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

// Row of a parameter key, compared without regard to ASCII case as the
// platform compares key names; -1 for any other key.
static int ParamRowNoCase(const std::string &key) {
    for (int r = 0; r < kParamCount; r++)
        if (EqualNoCase(key, kParamTable[r].key)) return r;
    return -1;
}

int ReadParamKeys(const IniDoc &doc, const std::string &section, VoiceParams *p) {
    // One pass over the section's lines. The first line of a key is the one
    // that counts, as for a single lookup: an empty value there leaves the
    // field alone even when the key comes again further down.
    bool seen[kParamCount] = {};
    int found = 0;
    for (const IniEntry &e : IniSectionEntries(doc, section)) {
        const int r = ParamRowNoCase(e.key);
        if (r < 0 || seen[r]) continue;
        seen[r] = true;
        const std::string v = KeepUtf16Units(e.value, kParamValueUnits);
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
