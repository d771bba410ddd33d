// INI files the way the Windows private-profile functions treat them:
// [section] headers, key=value lines, names compared without regard to
// ASCII case, blanks around keys and values ignored on reading. Text is
// UTF-8, so device names in any script round-trip; a UTF-8 byte-order mark
// is skipped and kept. Lines the program does not write (other keys,
// sections, comments) are preserved untouched; keys are never deleted.
// New files and new lines end in CR LF.
#pragma once

#include <string>
#include <vector>

struct IniDoc {
    std::vector<std::string> lines;  // without their line ends
    bool bom = false;
};

// Parses text; never fails (anything unrecognised is kept as an opaque line).
void IniParse(const std::string &text, IniDoc *doc);
std::string IniSerialize(const IniDoc &doc);

// Value of key in section; false when absent (then *value is untouched).
bool IniGet(const IniDoc &doc, const std::string &section, const std::string &key, std::string *value);
// Sets or adds key in section (the section is appended when missing).
void IniSet(IniDoc *doc, const std::string &section, const std::string &key, const std::string &value);
// Names of the keys of one section, in file order.
std::vector<std::string> IniKeys(const IniDoc &doc, const std::string &section);

// Uncached file access, one call per read or write like the platform's
// private-profile functions. A missing or unreadable file reads as empty.
bool IniLoad(const std::string &path, IniDoc *doc);
bool IniSave(const std::string &path, const IniDoc &doc);
std::string IniReadString(const std::string &path, const std::string &section, const std::string &key,
                          const std::string &def);
// Integer as GetPrivateProfileInt reads it: an optional sign and leading
// decimal digits, 0 for a value that does not start with a number.
int IniReadInt(const std::string &path, const std::string &section, const std::string &key, int def);
bool IniWriteString(const std::string &path, const std::string &section, const std::string &key,
                    const std::string &value);
// Integer text as the private-profile integer reader sees it.
int IniParseInt(const std::string &text);
