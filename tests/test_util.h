// Small helpers shared by the test files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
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

inline void SetEnv(const char *name, const char *value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

// Field-by-field equality of two voice settings (the record has padding).
inline bool SameVoice(const VoiceParams &a, const VoiceParams &b) {
    for (unsigned f = 0; f < kParamCount; f++)
        if (ParamField(a, f) != ParamField(b, f)) return false;
    return a.bypass == b.bypass;
}
