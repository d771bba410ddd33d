// The nine sounds the program synthesizes itself, so that the soundboard is
// never empty: they take the pads when the current pack yields no usable
// file. Fixed recipes and a fixed noise seed make them the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundboard/pad_sound.h"

constexpr int kBuiltinCount = 9;
constexpr int kBuiltinRate = 48000;

// Slot order; the pad name is the label's text after its first space.
extern const char *const kBuiltinLabels[kBuiltinCount];
extern const int32_t kBuiltinFrames[kBuiltinCount];

struct BuiltinSounds {
    std::vector<float> blocks[kBuiltinCount];  // made once, kept for good
    PadSound sounds[kBuiltinCount];            // views of the blocks
    bool builtinReady = false;
    uint32_t synthNoise = 777;  // noise generator, never reset
};

// Generates the nine sounds in slot order and levels each one; does nothing
// once they are made.
void MakeBuiltinSounds(BuiltinSounds *b);

// "Corne de brume" for "📯 Corne de brume".
std::string BuiltinPadName(int slot);
