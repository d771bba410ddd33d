// libFuzzer target: the preset-file reader on arbitrary bytes. Whatever the
// file holds, the reader must leave bypass alone, produce only in-range,
// non-NaN values, and a file it accepts must survive a write-and-read cycle
// unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "params/preset_file.h"

static void Check(bool ok) {
    if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 12345;  // a value no reader would produce
    int found = ReadPresetText(text, &p);
    Check(found >= 0 && found <= kParamCount);
    Check(p.bypass == 12345);
    for (int r = 0; r < kParamCount; r++) {
        double v = ParamValue(p, r);
        Check(!std::isnan(v) && v >= kParamTable[r].min && v <= kParamTable[r].max);
    }
    if (!PresetTextAccepted(found)) return 0;

    // What was read, written and read again, is the same file.
    std::string written = PresetFileText(p);
    VoiceParams q = DefaultVoiceParams();
    Check(ReadPresetText(written, &q) == kParamCount);
    Check(PresetFileText(q) == written);
    return 0;
}
