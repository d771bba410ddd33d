// The three personal slots ("Perso 1" .. "Perso 3"): each keeps a whole voice
// (the 69 parameters, never bypass), a name and a "saved" mark in its own
// section "preset1".."preset3" of the settings file. The file is the only
// store: every call reads or writes it afresh.
#pragma once

#include <string>

#include "params/params.h"

constexpr int kSlotCount = 3;
// The platform hands a slot name over in 64 characters, terminator
// included: 63 UTF-16 units.
constexpr int kSlotNameUnits = 63;

// "preset1".."preset3" for slot 0..2.
std::string SlotSection(int slot);
// "Perso 1".."Perso 3", the name of a slot that has none.
std::string DefaultSlotName(int slot);
// A name box's text as a slot keeps it: at most 63 UTF-16 units (cut on a
// character boundary), line breaks turned into blanks so the name stays on
// its own line of the settings file.
std::string SlotNameFromBox(const std::string &text);

// What the settings file says of a slot: its stored name (cut to 63 units;
// "Perso N" when it has none) and whether it has been saved.
struct SlotState {
    std::string name;
    bool saved = false;
};
SlotState ReadSlotState(const std::string &settingsPath, int slot);

// Stores *p's 69 parameters, the name and the "saved" mark in the slot's
// section, all in one rewrite of the file, so a failed write leaves the
// slot as it was. Other sections and keys are kept. False when the file
// could not be read or written.
bool WriteSlot(const std::string &settingsPath, int slot, const VoiceParams &p, const std::string &name);

// A saved slot's voice over the program defaults into *p, *p's bypass kept.
// False (*p untouched) for a slot that was never saved.
bool ReadSlotVoice(const std::string &settingsPath, int slot, VoiceParams *p);
