// Writing 32-bit float WAV files with miniaudio's encoder: the command-line
// tools write what the pads hold, sample for sample.
#pragma once

#include <cstdint>
#include <string>

// Interleaved 32-bit float frames to a WAV file (UTF-8 path). False when the
// file cannot be created or not every frame could be written.
bool WriteFloatWav(const std::string &path, const float *frames, int64_t frameCount, int channels, int sampleRate);
