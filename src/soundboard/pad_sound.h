// One decoded soundboard sound as the audio thread reads it.
#pragma once

#include <cstdint>

constexpr int kMaxPads = 24;

// Mono 32-bit float samples at 48000 Hz. The block is owned elsewhere (the
// loaded pack or the built-in sounds); an empty slot has no block, 0 frames.
struct PadSound {
    const float *samples = nullptr;
    int32_t frames = 0;
};
