// Small helpers shared by the test files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/fileio.h"
#include "params/params.h"

// A fresh, empty folder for one test, under the system's temporary folder.
inline std::string MakeTempFolder(const std::string &name) {
    static int counter = 0;
    std::string base = ::testing::TempDir();
    if (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = base + kPathSep + "orvalen_" + (info ? std::string(info->test_suite_name()) + "_" + info->name() : "t") +
                      "_" + name + "_" + std::to_string(++counter);
    // A new name per run: leftovers of an earlier run must not change the outcome.
    std::string unique = dir + "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    CreateFolder(unique);
    return unique;
}

inline std::string ReadText(const std::string &path) {
    std::string s;
    ReadWholeFile(path, &s);
    return s;
}

inline void WriteText(const std::string &path, const std::string &text) { WriteFileReplacing(path, text); }

// A file of `bytes` zero bytes made by seeking past its end: sparse, so
// gigabytes take no disk space where the file system allows it.
inline bool MakeSparseFile(const std::string &path, long long bytes) {
#ifdef _WIN32
    FILE *f = _wfopen(Utf8ToWide(path).c_str(), L"wb");
    if (!f) return false;
    bool ok = bytes <= 0 || (_fseeki64(f, bytes - 1, SEEK_SET) == 0 && std::fputc(0, f) == 0);
#else
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes <= 0 || (fseeko(f, (off_t)(bytes - 1), SEEK_SET) == 0 && std::fputc(0, f) == 0);
#endif
    return (std::fclose(f) == 0) && ok;
}

inline void SetEnv(const char *name, const char *value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

// UTF-16 bytes, with their byte-order mark, of UTF-8 text (the tests' own
// conversion, independent of the program's: characters of the BMP only,
// which is all the fixtures use).
inline std::string Utf16Bytes(const std::string &utf8, bool bigEndian = false) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        const unsigned c = (unsigned char)utf8[i];
        unsigned cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if (c < 0xE0) {
            cp = (c & 0x1F) << 6 | ((unsigned char)utf8[i + 1] & 0x3F);
            i += 2;
        } else {
            cp = (c & 0x0F) << 12 | ((unsigned char)utf8[i + 1] & 0x3F) << 6 | ((unsigned char)utf8[i + 2] & 0x3F);
            i += 3;
        }
        const char hi = (char)(cp >> 8), lo = (char)(cp & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Field-by-field equality of two voice settings (the record has padding).
inline bool SameVoice(const VoiceParams &a, const VoiceParams &b) {
    for (unsigned f = 0; f < kParamCount; f++)
        if (ParamField(a, f) != ParamField(b, f)) return false;
    return a.bypass == b.bypass;
}
