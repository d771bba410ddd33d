// The capture and playback lists, taken from the device library when the
// controls are built and again whenever the machine's devices change, and
// the automatic choice of the microphone, the output (the virtual cable)
// and the headset among them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_events.h"
#include "miniaudio.h"

struct Engine;

// Which of the three device lists a function is asked about.
enum class DeviceListId { Input, Output, Monitor };

// The entries the shell chose in the three lists and whether it wants the
// headset monitor. The engine keeps the choice in its record (Engine::choice);
// the shell sets it from the user's picks and shows it in its controls.
// A chosen device is held by its name: when the lists are read again the
// same name is chosen wherever it now stands, and a chosen device that left
// keeps its name with no entry (selected -1): the list shows it as absent
// instead of silently putting another device in its place. A device that
// comes back under another name is another device.
struct DeviceChoice {
    int selected[3] = {-1, -1, -1};  // by DeviceListId; -1: none (or absent)
    bool monitorOn = false;
    std::string names[3];  // by DeviceListId; "" when nothing was ever chosen
    // The automatic choice found no cable and the output is a stand-in: the
    // first cable that appears takes its place, until the user picks one.
    bool cableAwaited = false;
};

// Longest display text of an entry and of a saved name, in UTF-16 units.
constexpr int kDeviceTextUnits = 299;

// The search texts of one list, in order, after the saved name.
struct DeviceSearch {
    const char *const *texts;
    int count;
};
DeviceSearch DeviceSearchTexts(DeviceListId list);

// The entry to preselect among `count` display texts: the first entry that
// contains the saved name (when it is not empty and there are entries),
// else the first that contains the first search text, and so on; entry 0
// when nothing matches (also when the list is empty). *matched tells
// whether a text matched. Substring tests are case-sensitive.
int ChooseDeviceIndex(const std::string *names, int count, const std::string &saved, DeviceSearch search,
                      bool *matched);

// The entry named exactly `name` (the first one), -1 when none or `name` is "".
int FindDeviceByName(const std::string *names, int count, const std::string &name);

// Asks the library for both lists and copies them into blocks the program
// owns (at least one record each). Without a context both lists are empty.
void EnumerateDevices(Engine *e);
// Copies the given lists in as EnumerateDevices does (the device-library
// side of a refresh, and the tests' made-up machines).
void SetDeviceLists(Engine *e, const ma_device_info *capture, uint32_t captureCount, const ma_device_info *playback,
                    uint32_t playbackCount);
// Reads the lists again and chooses each held name anew (see DeviceChoice);
// an awaited cable is taken when one appears. True when a list's names
// changed (the combo boxes must be filled again).
bool RefreshDevices(Engine *e);
// As RefreshDevices after the lists were replaced by SetDeviceLists;
// `before` are the display texts of both lists before (capture, playback).
bool ReselectDevices(Engine *e, const std::vector<std::string> &beforeCapture,
                     const std::vector<std::string> &beforePlayback);
// The display texts of one list, in order.
std::vector<std::string> DeviceTexts(const Engine *e, DeviceListId list);

// Chooses entry `index` of a list (the user's pick, or the shell's combo
// box read back). An index outside the list keeps the held name: the combo
// box's absent line. Picking another output than the
// stand-in ends the wait for a cable.
void ChooseDeviceEntry(Engine *e, DeviceListId list, int index);
// True when a device was chosen in this list and is not in it now.
bool ChosenDeviceAbsent(const Engine *e, DeviceListId list);

// The names saved in the settings file: dev/in, dev/out and mon/dev, each
// cut to kDeviceTextUnits ("" when missing or when the file is unreadable).
struct SavedDeviceNames {
    std::string in, out, mon;
};
SavedDeviceNames ReadSavedDeviceNames(const std::string &settingsPath);

// Preselects an entry in each of the three lists into e->choice (the
// monitor wish is left alone) and holds their names. Reports CableMissing
// when no output matched; the output is then a stand-in (cableAwaited).
EngineReport ChooseDevices(Engine *e, const SavedDeviceNames &saved);
