// Decoding of sound files (MP3, WAV, FLAC) into mono 32-bit float at 48000 Hz
// with miniaudio's decoder, which mixes the channels down and resamples.
// Used for the pads and by the command-line renderer, so both hear the same.
//
// Every file is read through file callbacks of our own that know the file's
// size and refuse any seek past its end: a damaged header (a chunk size that
// wraps around, say) can then only fail the open or end the data, never send
// the reader seeking forward for ever on a file system that allows seeks
// beyond the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kDecodeRate = 48000;
constexpr int64_t kPadMaxFrames = 1440000;  // 30 seconds at 48000 Hz

enum class DecodeResult { Ok, OpenFailed, OutOfMemory };

// An open file being decoded block by block. `impl` is owned by the
// functions below; a zeroed record is a closed decoder.
struct SoundDecoder {
    void *impl = nullptr;
};

// Opens a file (UTF-8 path on every platform) for decoding; false when it
// cannot be opened or is no sound file the library knows.
bool OpenSoundDecoder(const std::string &path, SoundDecoder *dec);
// Frames the whole file decodes to at 48000 Hz, as the file's header tells
// (give or take a frame of resampling; a damaged header may lie), or -1
// when unknown. For an MP3 without a frame count in its first frame, the
// library walks the frame headers of the whole file to count them.
int64_t SoundDecoderLength(SoundDecoder *dec);
// Decodes up to `frames` frames into out; returns how many, 0 at the end of
// the data or on an error (either way, there is nothing more to read).
int64_t ReadSoundFrames(SoundDecoder *dec, float *out, int64_t frames);
void CloseSoundDecoder(SoundDecoder *dec);

// Reads the whole file, or its first max_frames frames when max_frames > 0,
// into *out. The buffer is sized from the decoder's own length when the
// format gives one; otherwise it grows as frames arrive (never zero-filled). When memory runs
// out part-way, what was read so far is kept (a truncated sound beats none).
DecodeResult DecodeSoundFile(const std::string &path, int64_t max_frames, std::vector<float> *out);
