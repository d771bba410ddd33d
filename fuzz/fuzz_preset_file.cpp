// libFuzzer target: a preset file on disk, read by LoadPresetFile as the
// import reads it, and its bytes through the INI reader and writer, which
// must give them back unchanged. Whatever the file holds, the reader must leave bypass
// alone, leave the setting untouched when it refuses the file, produce only
// in-range, non-NaN values, and a file it accepts must survive an export
// and a second import unchanged.
//
// The files live on /dev/shm when there is one (memory: fast, no disk
// wear), else in the temporary folder.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/fileio.h"
#include "base/ini.h"
#include "params/preset_file.h"

static std::string g_base;

static void RemoveFiles() {
    std::remove((g_base + ".ovset").c_str());
    std::remove((g_base + "-out.ovset").c_str());
}

static const std::string &Base() {
    if (g_base.empty()) {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        g_base = std::string(dir) + "/orvalen_fuzz_preset_" + std::to_string((long)getpid());
        std::atexit(RemoveFiles);
    }
    return g_base;
}

static void Check(bool ok) {
    if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = Base() + ".ovset", out = Base() + "-out.ovset";
    FILE *f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, f) == size);
    Check(std::fclose(f) == 0);

    // Whatever the bytes (any encoding, line ends, damage), the reader keeps
    // them: written back unchanged, they are the same file.
    IniDoc doc;
    IniParse(std::string((const char *)data, size), &doc);
    Check(IniSerialize(doc) == std::string((const char *)data, size));

    VoiceParams p = DefaultVoiceParams();
    p.out_db = -7.25;  // not the default: a refusal must leave it
    p.bypass = 12345;  // a value no reader would produce
    const VoiceParams before = p;
    PresetFileResult r = LoadPresetFile(path, &p);
    Check(r != PresetFileResult::Unreadable);
    Check(p.bypass == 12345);
    if (r != PresetFileResult::Ok) {
        for (int row = 0; row < kParamCount; row++) {
            double a = ParamValue(p, row), b = ParamValue(before, row);
            Check(std::memcmp(&a, &b, sizeof a) == 0);
        }
        return 0;
    }
    for (int row = 0; row < kParamCount; row++) {
        double v = ParamValue(p, row);
        Check(!std::isnan(v) && v >= kParamTable[row].min && v <= kParamTable[row].max);
    }

    // Exported and imported again, it is the same file.
    Check(WritePresetFile(out, p));
    VoiceParams q = DefaultVoiceParams();
    Check(LoadPresetFile(out, &q) == PresetFileResult::Ok);
    std::string back;
    Check(ReadWholeFile(out, &back) && back == PresetFileText(p));
    Check(PresetFileText(q) == back);
    return 0;
}
