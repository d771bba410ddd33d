// The 69 voice keys in an INI section, the one way every file of the program
// writes and reads them: the settings file's section "dsp", the personal
// slots, preset files and the command line's --settings.
#pragma once

#include <string>

#include "params/params.h"

struct IniDoc;

// The platform reads a value into a 40-character buffer: 39 UTF-16 units
// and the terminator.
constexpr int kParamValueUnits = 39;

// "%.3f" text of a parameter value, as every file of the program writes it.
std::string FormatParamForFile(double value);

// Reads the 69 parameter keys of one section over *p: a key with a
// non-empty value (its first 39 UTF-16 units, never splitting a character)
// replaces its field with the number, clamped to the row's range. Other
// keys, bypass included, are ignored. Returns how many keys were taken.
int ReadParamKeys(const IniDoc &doc, const std::string &section, VoiceParams *p);

// The voice setting of the settings file's section: the 69 keys as
// ReadParamKeys takes them, and "bypass" (not 0: on). Missing or empty
// values keep what *p holds.
void ReadVoiceSection(const IniDoc &doc, const std::string &section, VoiceParams *p);
