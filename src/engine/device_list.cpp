/*
 * Chooses the capture, output and monitor audio devices by matching their display texts.
 * SetDeviceLists and EnumerateDevices copy miniaudio's device lists into the engine, and
 * DeviceTexts turns them into text lists; the monitor reads the playback list, just as the output
 * does. At startup ChooseDevices picks each list from the names saved in the settings, with search
 * texts as the fallback. Later, RefreshDevices re-enumerates and ReselectDevices finds each held
 * name again by exact match. All of these share e->choice, which holds the selected index, the
 * held name and the flag for an awaited virtual cable.
 */
#include "engine/device_list.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ini.h"
#include "base/text.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"

// Headset microphones first, then anything that calls itself a microphone.
static const char *const kMicTexts[] = {"A50 Mic", "ASTRO", "Microphone sur casque", "Micro"};
// The virtual cable's input, under its English and its French name.
static const char *const kOutTexts[] = {"CABLE Input", "Haut-parleurs (VB-Audio"};
static const char *const kMonTexts[] = {"A50 Game", "Casque"};

// A list value outside the three cases gives a null table with count zero, so the search loop in
// ChooseDeviceIndex runs no iterations.
DeviceSearch DeviceSearchTexts(DeviceListId list) {
    switch (list) {
    case DeviceListId::Input: return {kMicTexts, (int)(sizeof kMicTexts / sizeof *kMicTexts)};
    case DeviceListId::Output: return {kOutTexts, (int)(sizeof kOutTexts / sizeof *kOutTexts)};
    case DeviceListId::Monitor: return {kMonTexts, (int)(sizeof kMonTexts / sizeof *kMonTexts)};
    }
    return {nullptr, 0};
}

static int FirstContaining(const std::string *names, int count, const std::string &text) {
    for (int i = 0; i < count; i++)
        if (names[i].find(text) != std::string::npos) return i;
    return -1;
}

// The saved name is tried first as a substring, then each search text in order, and the first
// device containing it wins. With no match, or with count zero, the function returns 0 and reports
// unmatched; with an empty list that 0 is not a valid index, so callers must check it against the
// list size.
int ChooseDeviceIndex(const std::string *names, int count, const std::string &saved, DeviceSearch search,
                      bool *matched) {
    if (matched) *matched = true;
    if (!saved.empty() && count > 0) {
        int i = FirstContaining(names, count, saved);
        if (i >= 0) return i;
    }
    for (int t = 0; t < search.count; t++) {
        int i = FirstContaining(names, count, search.texts[t]);
        if (i >= 0) return i;
    }
    if (matched) *matched = false;
    return 0;
}

// Copies one list into a block of max(count, 1) records.
static ma_device_info *CopyList(const ma_device_info *src, ma_uint32 count) {
    // Allocating at least one record means a zero-count list still gets a block; if calloc fails
    // it returns null.
    ma_device_info *dst = (ma_device_info *)std::calloc(count > 0 ? count : 1, sizeof(ma_device_info));
    if (dst && count > 0) std::memcpy(dst, src, count * sizeof(ma_device_info));
    return dst;
}

int FindDeviceByName(const std::string *names, int count, const std::string &name) {
    if (name.empty()) return -1;
    for (int i = 0; i < count; i++)
        if (names[i] == name) return i;
    return -1;
}

void SetDeviceLists(Engine *e, const ma_device_info *capture, uint32_t captureCount, const ma_device_info *playback,
                    uint32_t playbackCount) {
    // The old lists are freed before the copy, so src must not point into them.
    std::free(e->captureDevices);
    std::free(e->playbackDevices);
    e->captureDevices = CopyList(capture, captureCount);
    e->playbackDevices = CopyList(playback, playbackCount);
    // If the allocation failed, the count drops to zero, so readers never index a null list.
    e->captureCount = e->captureDevices ? captureCount : 0;
    e->playbackCount = e->playbackDevices ? playbackCount : 0;
}

void EnumerateDevices(Engine *e) {
    ma_device_info *play = nullptr, *cap = nullptr;
    ma_uint32 playCount = 0, capCount = 0;
    // If the context is not ready or enumeration fails, both lists become empty rather than
    // keeping stale entries.
    if (!e->contextOk || ma_context_get_devices(&e->context, &play, &playCount, &cap, &capCount) != MA_SUCCESS) {
        play = cap = nullptr;
        playCount = capCount = 0;
    }
    SetDeviceLists(e, cap, capCount, play, playCount);
}

std::vector<std::string> DeviceTexts(const Engine *e, DeviceListId list) {
    const uint32_t count = list == DeviceListId::Input ? e->captureCount : e->playbackCount;
    std::vector<std::string> names(count);
    for (uint32_t i = 0; i < count; i++) names[i] = DeviceDisplayText(e, list, (int)i);
    return names;
}

void ChooseDeviceEntry(Engine *e, DeviceListId list, int index) {
    const int l = (int)list;
    const std::string text = DeviceDisplayText(e, list, index);
    // Picking a different output entry by hand stops the search for the virtual cable.
    if (list == DeviceListId::Output && index != e->choice.selected[l]) e->choice.cableAwaited = false;
    e->choice.selected[l] = index;
    // The absent line (or no entry): the held name stays.
    if (!text.empty()) e->choice.names[l] = text;
}

bool ChosenDeviceAbsent(const Engine *e, DeviceListId list) {
    const int l = (int)list;
    // A name counts as absent when the entry at the selected index no longer shows it, for example
    // when the index is -1 or the device list has shifted.
    return !e->choice.names[l].empty() && DeviceDisplayText(e, list, e->choice.selected[l]) != e->choice.names[l];
}

bool ReselectDevices(Engine *e, const std::vector<std::string> &beforeCapture,
                     const std::vector<std::string> &beforePlayback) {
    const std::vector<std::string> cap = DeviceTexts(e, DeviceListId::Input);
    const std::vector<std::string> play = DeviceTexts(e, DeviceListId::Output);
    for (int l = 0; l < 3; l++) {
        const std::vector<std::string> &names = l == (int)DeviceListId::Input ? cap : play;
        DeviceChoice &c = e->choice;
        if (c.names[l].empty()) {
            // Nothing held: only an entry that no longer exists is let go.
            if (c.selected[l] >= (int)names.size()) c.selected[l] = -1;
            continue;
        }
        // Both Output and Monitor are matched against the playback names; when the held name is
        // gone the result is -1.
        c.selected[l] = FindDeviceByName(names.data(), (int)names.size(), c.names[l]);
    }
    if (e->choice.cableAwaited) {
        bool matched = false;
        // Because the saved text is empty, only the cable texts are searched, and a match
        // guarantees that i is a valid index into play.
        const int i = ChooseDeviceIndex(play.data(), (int)play.size(), std::string(),
                                        DeviceSearchTexts(DeviceListId::Output), &matched);
        if (matched) {
            e->choice.selected[(int)DeviceListId::Output] = i;
            e->choice.names[(int)DeviceListId::Output] = play[i];
            e->choice.cableAwaited = false;
        }
    }
    // Returns true when either list's texts changed since the snapshot.
    return cap != beforeCapture || play != beforePlayback;
}

bool RefreshDevices(Engine *e) {
    // The snapshot must be taken before EnumerateDevices replaces the lists.
    const std::vector<std::string> cap = DeviceTexts(e, DeviceListId::Input);
    const std::vector<std::string> play = DeviceTexts(e, DeviceListId::Output);
    EnumerateDevices(e);
    return ReselectDevices(e, cap, play);
}

SavedDeviceNames ReadSavedDeviceNames(const std::string &settingsPath) {
    SavedDeviceNames s;
    IniDoc doc;
    // A missing path or an unreadable file leaves all three names empty; each value read is cut to
    // kDeviceTextUnits UTF-16 units.
    if (settingsPath.empty() || !IniLoad(settingsPath, &doc)) return s;
    std::string v;
    if (IniGet(doc, "dev", "in", &v)) s.in = KeepUtf16Units(v, kDeviceTextUnits);
    if (IniGet(doc, "dev", "out", &v)) s.out = KeepUtf16Units(v, kDeviceTextUnits);
    if (IniGet(doc, "mon", "dev", &v)) s.mon = KeepUtf16Units(v, kDeviceTextUnits);
    return s;
}

static void ChooseOne(Engine *e, DeviceListId list, const std::string &saved, bool *matched) {
    const std::vector<std::string> names = DeviceTexts(e, list);
    const int i = ChooseDeviceIndex(names.data(), (int)names.size(), saved, DeviceSearchTexts(list), matched);
    e->choice.selected[(int)list] = i;
    // An index past the end, which happens when the list is empty, leaves no held name.
    e->choice.names[(int)list] = i < (int)names.size() ? names[i] : std::string();
}

EngineReport ChooseDevices(Engine *e, const SavedDeviceNames &saved) {
    EngineReport r;
    r.ok = true;
    bool matched = true;
    ChooseOne(e, DeviceListId::Input, saved.in, &matched);
    ChooseOne(e, DeviceListId::Output, saved.out, &matched);
    // ChooseDeviceIndex sets matched back to true on every call, so the flag here reflects only
    // the output search; the monitor's result is never read.
    e->choice.cableAwaited = !matched;
    if (!matched) AddEvent(&r, EngineEventKind::CableMissing);
    ChooseOne(e, DeviceListId::Monitor, saved.mon, &matched);
    return r;
}
