/*
 * Turns a whole voice record into preset-file text and back, and writes or loads such files on
 * disk. Writing builds the text from the table's rows in row order; reading parses the text as
 * INI, starts from the defaults and lets ReadParamKeys apply the section's keys. Loading works on
 * a copy and hands it back only when enough keys were found, so a failed load leaves the caller's
 * record as it was.
 */
#include "params/preset_file.h"

#include "base/fileio.h"
#include "base/ini.h"
#include "params/voice_keys.h"

const char *const kPresetFileVersion = "3.7.0";

static const char kSection[] = "orvalen";

std::string PresetFileText(const VoiceParams &p) {
    std::string out;
    // Reserved ahead to fit one line for each of the 69 rows in a single allocation.
    out.reserve(1400);
    out += "[";
    out += kSection;
    out += "]\r\nversion=";
    out += kPresetFileVersion;
    out += "\r\n";
    // Row order of kParamTable, not field order, fixes the line order of the file.
    for (int r = 0; r < kParamCount; r++) {
        out += kParamTable[r].key;
        out += '=';
        out += FormatParamForFile(ParamValue(p, r));
        out += "\r\n";
    }
    return out;
}

bool WritePresetFile(const std::string &path, const VoiceParams &p) {
    // The rename at the end of the write replaces an older file whole; until
    // then it stays as it was, so a failed write loses nothing.
    return WriteFileReplacing(path, PresetFileText(p));
}

int ReadPresetText(const std::string &text, VoiceParams *p) {
    IniDoc doc;
    IniParse(text, &doc);
    // Bypass is kept across the reset to the defaults, so a preset never changes it.
    int32_t bypass = p->bypass;
    *p = DefaultVoiceParams();
    p->bypass = bypass;
    return ReadParamKeys(doc, kSection, p);
}

PresetFileResult LoadPresetFile(const std::string &path, VoiceParams *p) {
    std::string text;
    switch (ReadFileUpTo(path, kIniMaxBytes, &text)) {
    case FileRead::Ok: break;
    case FileRead::TooLarge: return PresetFileResult::TooLarge;
    case FileRead::Missing:
    case FileRead::Unreadable: return PresetFileResult::Unreadable;
    }
    // Working on a copy keeps *p unchanged on every failure path.
    VoiceParams tmp = *p;
    if (!PresetTextAccepted(ReadPresetText(text, &tmp))) return PresetFileResult::NotAPreset;
    *p = tmp;
    return PresetFileResult::Ok;
}
