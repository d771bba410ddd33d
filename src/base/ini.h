// INI files the way the Windows private-profile functions treat them:
// [section] headers, key=value lines, names compared without regard to
// ASCII case, blanks around keys and values ignored on reading. Text is
// UTF-8 inside, so device names in any script round-trip.
//
// A file is written back in the encoding it came in: UTF-8 with or without
// its byte-order mark, or UTF-16 (little- or big-endian, recognised by its
// byte-order mark, as older editors save "Unicode" text). Every line keeps
// its own line end (CR LF, LF or a lone CR all end a line); lines the
// program adds take the file's first line end, CR LF in a new file. Lines
// the program does not write (other keys, sections, comments) are kept
// byte for byte, and keys are never deleted, so a file the program read
// and wrote back without a change is the same bytes.
#pragma once

#include <string>
#include <vector>

#include "base/fileio.h"

// A settings or preset file is a few kilobytes: anything larger is refused
// rather than read (kept in the README's "Files the program keeps").
constexpr size_t kIniMaxBytes = 1u << 20;  // 1 MiB

enum class IniEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };
enum class LineEnd : unsigned char { None, CrLf, Lf, Cr };

// One line: where its bytes are in IniDoc::text (without its line end).
// Twelve bytes whatever the line, so that a file of a million blank lines
// costs twelve megabytes, not a string each.
struct IniLine {
    uint32_t begin = 0;
    uint32_t size = 0;
    LineEnd end = LineEnd::CrLf;
};

struct IniDoc {
    // The file's text in UTF-8, byte-order mark left out; lines the program
    // writes are appended to it. At most 4 GiB (a file is read only up to
    // kIniMaxBytes).
    std::string text;
    std::vector<IniLine> lines;
    IniEncoding encoding = IniEncoding::Utf8;
    LineEnd newLineEnd = LineEnd::CrLf;  // for lines the program adds
    // A UTF-16 file with an odd byte count: the lone last byte, written
    // back after the text as it came.
    std::string oddByte;
};

// Parses a file's bytes in one pass; never fails (anything unrecognised is
// kept as an opaque line).
void IniParse(const std::string &bytes, IniDoc *doc);
// The file's bytes, in the document's encoding.
std::string IniSerialize(const IniDoc &doc);

// Value of key in section; false when absent (then *value is untouched).
bool IniGet(const IniDoc &doc, const std::string &section, const std::string &key, std::string *value);
// Sets or adds key in section (the section is appended when missing).
void IniSet(IniDoc *doc, const std::string &section, const std::string &key, const std::string &value);
// Names of the keys of one section, in file order.
std::vector<std::string> IniKeys(const IniDoc &doc, const std::string &section);

struct IniEntry {
    std::string key, value;
};
// Every key line of a section, in file order, found in one pass over the
// document; a repeated key appears as often as it is written (the first
// one is the one IniGet gives).
std::vector<IniEntry> IniSectionEntries(const IniDoc &doc, const std::string &section);

// Uncached file access, one call per read or write like the platform's
// private-profile functions. A missing, unreadable or too large file reads
// as empty; IniRead tells which it was.
FileRead IniRead(const std::string &path, IniDoc *doc);
inline bool IniLoad(const std::string &path, IniDoc *doc) { return IniRead(path, doc) == FileRead::Ok; }
// A file may be rewritten only when it was read, or when there is none: one
// that is there but could not be read (held open by another program, too
// large) would be replaced by what this program knows, which is not what
// the user keeps in it.
inline bool IniMayRewrite(FileRead r) { return r == FileRead::Ok || r == FileRead::Missing; }
bool IniSave(const std::string &path, const IniDoc &doc);
std::string IniReadString(const std::string &path, const std::string &section, const std::string &key,
                          const std::string &def);
// Integer as GetPrivateProfileInt reads it: an optional sign and leading
// decimal digits, 0 for a value that does not start with a number. Values
// beyond the int range are held at its ends, never wrapped.
int IniReadInt(const std::string &path, const std::string &section, const std::string &key, int def);
// Read, set one key, write back; false (and the file untouched) when the
// file could not be read or written.
bool IniWriteString(const std::string &path, const std::string &section, const std::string &key,
                    const std::string &value);
// Integer text as the private-profile integer reader sees it.
int IniParseInt(const std::string &text);
