// Decoding of sound files (MP3, WAV, FLAC) into mono 32-bit float at 48000 Hz
// with miniaudio's decoder, which mixes the channels down and resamples.
// Used for the pads and by the command-line renderer, so both hear the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kDecodeRate = 48000;
constexpr int64_t kPadMaxFrames = 1440000;  // 30 seconds at 48000 Hz

enum class DecodeResult { Ok, OpenFailed, OutOfMemory };

// Reads the whole file (or its first max_frames frames or slightly more, when
// max_frames > 0: reading stops as soon as that many have been read) into
// *out. Reads in 4800-frame chunks into a block that starts at 96000 frames
// and doubles; when growing fails, what was read so far is kept. A path is
// UTF-8 text on every platform.
DecodeResult DecodeSoundFile(const std::string &path, int64_t max_frames, std::vector<float> *out);
// Same, from a file already in memory (the fuzz target feeds the decoder
// this way); the bytes must stay valid for the whole call.
DecodeResult DecodeSoundMemory(const void *data, size_t size, int64_t max_frames, std::vector<float> *out);
