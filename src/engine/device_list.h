// The capture and playback lists, taken from the device library once when
// the controls are built, and the automatic choice of the microphone, the
// output (the virtual cable) and the headset among them.
#pragma once

#include <string>

#include "engine/engine_events.h"

struct Engine;

// Which of the three device lists a function is asked about.
enum class DeviceListId { Input, Output, Monitor };

// The entries the shell chose in the three lists and whether it wants the
// headset monitor. The engine keeps the choice in its record (Engine::choice);
// the shell sets it from the user's picks and shows it in its controls.
struct DeviceChoice {
    int selected[3] = {-1, -1, -1};  // by DeviceListId; -1: none
    bool monitorOn = false;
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

// Asks the library for both lists and copies them into blocks the program
// owns (at least one record each). Without a context both lists are empty.
void EnumerateDevices(Engine *e);

// The names saved in the settings file: dev/in, dev/out and mon/dev, each
// cut to kDeviceTextUnits ("" when missing or when the file is unreadable).
struct SavedDeviceNames {
    std::string in, out, mon;
};
SavedDeviceNames ReadSavedDeviceNames(const std::string &settingsPath);

// Preselects an entry in each of the three lists into e->choice (the
// monitor wish is left alone). Reports CableMissing when no output matched.
EngineReport ChooseDevices(Engine *e, const SavedDeviceNames &saved);
