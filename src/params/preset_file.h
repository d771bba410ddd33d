// Preset files (".ovset"): the whole voice (69 parameters, never bypass) as a
// one-section INI text that can be shared or kept outside the three slots.
//
//   [orvalen]
//   version=3.7.0
//   in_db=6.000
//   ... one line per kParamTable row, table order, "%.3f", CR LF line ends
//
// Reading takes only section "orvalen" and the 69 parameter keys; the version
// line, other keys and other sections are ignored. A text with 4 or fewer
// parameter keys is not a preset (another INI file, an empty file).
#pragma once

#include <string>

#include "params/params.h"

// Written as the "version" value; never read back.
extern const char *const kPresetFileVersion;

// The exact bytes of a preset file for *p.
std::string PresetFileText(const VoiceParams &p);

// Replaces whatever is at `path` with the preset file of *p, whole (no key
// of an older file survives). The new file is written beside it and renamed
// over it: when the write fails, false, and an older file is left intact.
bool WritePresetFile(const std::string &path, const VoiceParams &p);

// Reads a preset file's text: the program defaults, then every parameter key
// found in section "orvalen" with a non-empty value, clamped to its row's
// range. *p's bypass is left alone. Returns the number of keys found; the
// text is a preset when that number is above 4 (PresetTextAccepted).
int ReadPresetText(const std::string &text, VoiceParams *p);
inline bool PresetTextAccepted(int keysFound) { return keysFound > 4; }

// What loading a preset file from disk came to.
enum class PresetFileResult { Ok, Unreadable, TooLarge, NotAPreset };
// Reads the file at `path` into *p when it is a preset; otherwise *p is
// untouched. A file over kIniMaxBytes (1 MiB) is not read at all: a
// preset is about 1.3 kB, in UTF-8 or UTF-16 alike.
PresetFileResult LoadPresetFile(const std::string &path, VoiceParams *p);
