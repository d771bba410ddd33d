// Writing 32-bit float WAV files with miniaudio's encoder: the command-line
// tools write what the pads hold, sample for sample, and the renderer
// writes its output block by block as it is produced.
#pragma once

#include <cstdint>
#include <string>

// An open WAV file being written. `impl` is owned by the functions below; a
// zeroed record is a closed writer.
struct WavWriter {
    void *impl = nullptr;
};

// Creates (or truncates) the file at a UTF-8 path and writes the header of a
// 32-bit float WAV; false when the file cannot be created.
bool OpenFloatWavWriter(const std::string &path, int channels, int sampleRate, WavWriter *w);
// Appends interleaved frames; false when not all of them could be written
// (the writer then refuses everything after it, and closing reports it).
bool WriteWavFrames(WavWriter *w, const float *frames, int64_t frameCount);
// Finishes the header with the final length and closes the file; false when
// any write, the header or the close failed. The writer is closed whatever
// the outcome; closing a closed writer does nothing and returns false.
bool CloseWavWriter(WavWriter *w);

// Interleaved 32-bit float frames to a WAV file (UTF-8 path) in one call.
// False when the file cannot be created or not every frame could be written.
bool WriteFloatWav(const std::string &path, const float *frames, int64_t frameCount, int channels, int sampleRate);
