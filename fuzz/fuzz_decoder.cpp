// Fuzz target for the path a sound file takes into a pad: miniaudio's
// decoder with the pads' configuration (32-bit float, mono, 48000 Hz), the
// chunked read with its 30-second cap, then the levelling. Sound packs are
// folders anyone can fill, so any byte string must come out as either a
// refusal or a bounded, finite sound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "soundboard/decode.h"
#include "soundboard/level.h"
#include "soundboard/sound_packs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<float> pcm;
    if (DecodeSoundMemory(data, size, kPadMaxFrames, &pcm) != DecodeResult::Ok) return 0;
    // One read past the cap at most.
    if ((int64_t)pcm.size() >= kPadMaxFrames + 4800) std::abort();
    if ((int64_t)pcm.size() < kMinPadFrames) return 0;
    LevelSound(pcm.data(), (int64_t)pcm.size());
    for (float x : pcm)
        if (!std::isfinite(x) || std::fabs(x) > kPadMaxPeak + 1e-6) std::abort();
    return 0;
}
