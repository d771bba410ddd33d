// Fuzz target for the path a sound file takes into a pad, exactly as the
// pack loader takes it: the bytes are a file, decoded by DecodeSoundFile
// with the pads' 30-second cap, then levelled. Sound packs are folders
// anyone can fill, so any byte string must come out as a refusal or a
// bounded, finite sound, and promptly (run with -timeout to catch a hang).
//
// The file lives on /dev/shm when there is one: tmpfs lets a seek run far
// past the end of a file, where a disk file system would stop it, so a
// reader that seeks instead of reading cannot hide there. Its extension
// (.wav, .mp3 or .flac, from the input's length) decides which reader the
// library tries first, as a file's name does in a pack.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "soundboard/decode.h"
#include "soundboard/level.h"
#include "soundboard/sound_packs.h"

static std::string g_base;

static void RemoveFiles() {
    for (const char *ext : {".wav", ".mp3", ".flac"}) std::remove((g_base + ext).c_str());
}

static const std::string &Base() {
    if (g_base.empty()) {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        g_base = std::string(dir) + "/orvalen_fuzz_decoder_" + std::to_string((long)getpid());
        std::atexit(RemoveFiles);
    }
    return g_base;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const kExt[3] = {".wav", ".mp3", ".flac"};
    const std::string path = Base() + kExt[size % 3];
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();

    std::vector<float> pcm;
    DecodeResult r = DecodeSoundFile(path, kPadMaxFrames, &pcm);
    std::remove(path.c_str());
    if (r != DecodeResult::Ok) {
        if (!pcm.empty()) std::abort();  // a refusal holds nothing
        return 0;
    }
    if ((int64_t)pcm.size() > kPadMaxFrames) std::abort();
    if ((int64_t)pcm.size() < kMinPadFrames) return 0;
    LevelSound(pcm.data(), (int64_t)pcm.size());
    for (float x : pcm)
        if (!std::isfinite(x) || std::fabs(x) > kPadMaxPeak + 1e-6) std::abort();
    return 0;
}
