// The three personal slots ("Perso 1" .. "Perso 3"): each keeps a whole voice
// (the 66 parameters, never bypass), a name and a "saved" mark in its own
// section "preset1".."preset3" of the settings file. The file is the only
// store: every call reads or writes it afresh.
#pragma once

#include <string>

struct AppState;
struct IniDoc;
struct VoiceParams;

constexpr int kSlotCount = 3;

// "preset1".."preset3" for slot 0..2.
std::string SlotSection(int slot);
// "Perso 1".."Perso 3", the name of a slot that has none.
std::string DefaultSlotName(int slot);
// A name box's text as a slot keeps it: at most 63 UTF-16 units (cut on a
// character boundary), line breaks turned into blanks so the name stays on
// its own line of the settings file.
std::string SlotNameFromBox(const std::string &text);

// Reads the 66 parameter keys of one section over *p: a key with a
// non-empty value (first 39 characters, as the platform's 40-character
// buffer reads it) replaces its field with the number, clamped to the row's
// range. Other keys, bypass included, are ignored. Returns how many keys
// were taken.
int ReadParamKeys(const IniDoc &doc, const std::string &section, VoiceParams *p);

// Shows the slot's stored name (or "Perso N") and enables its "Charger"
// button exactly when the slot has been saved, through hooks.setSlotUi.
void RefreshSlot(AppState *app, int slot);

// "Sauver": stores liveParams under the name in the box (empty: "Perso N").
// False when the settings file could not be written.
bool SaveSlot(AppState *app, int slot, const std::string &nameBoxText);

// "Charger" and Ctrl+Alt+1..3: the slot's voice into liveParams over the
// program defaults, bypass kept. False (nothing changed) for a slot that was
// never saved. The message names the slot by the box's current text.
bool LoadSlot(AppState *app, int slot, const std::string &nameBoxText);
