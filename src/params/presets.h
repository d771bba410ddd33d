// The nine one-click voices: five presets ("Naturel" .. "Audimax") and four
// voice themes ("Animateur FM" .. "Rétro AM"). Each is the program defaults
// plus a short list of changed fields, so a preset always resets whatever it
// does not name (effect off, echo and reverb off, pads at -6 dB).
#pragma once

#include "params/params.h"

constexpr int kPresetCount = 9;

// Button texts by index: 0..4 presets, 5..8 voice themes.
extern const char *const kPresetNames[kPresetCount];

// Writes the 66 voice fields of preset `index` into *p; bypass and the
// noise suppressor's fields are left as they are.
// An index outside 0..8 writes the defaults only.
void PresetValues(int index, VoiceParams *p);
