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
    ma_device_info *dst = (ma_device_info *)std::calloc(count > 0 ? count : 1, sizeof(ma_device_info));
    if (dst && count > 0) std::memcpy(dst, src, count * sizeof(ma_device_info));
    return dst;
}

void EnumerateDevices(Engine *e) {
    e->captureCount = 0;
    e->playbackCount = 0;
    if (!e->contextOk) return;
    ma_device_info *play = nullptr, *cap = nullptr;
    ma_uint32 playCount = 0, capCount = 0;
    if (ma_context_get_devices(&e->context, &play, &playCount, &cap, &capCount) != MA_SUCCESS) {
        playCount = capCount = 0;
    }
    std::free(e->captureDevices);
    std::free(e->playbackDevices);
    e->captureDevices = CopyList(cap, capCount);
    e->playbackDevices = CopyList(play, playCount);
    e->captureCount = e->captureDevices ? capCount : 0;
    e->playbackCount = e->playbackDevices ? playCount : 0;
}

SavedDeviceNames ReadSavedDeviceNames(const std::string &settingsPath) {
    SavedDeviceNames s;
    IniDoc doc;
    if (settingsPath.empty() || !IniLoad(settingsPath, &doc)) return s;
    std::string v;
    if (IniGet(doc, "dev", "in", &v)) s.in = KeepUtf16Units(v, kDeviceTextUnits);
    if (IniGet(doc, "dev", "out", &v)) s.out = KeepUtf16Units(v, kDeviceTextUnits);
    if (IniGet(doc, "mon", "dev", &v)) s.mon = KeepUtf16Units(v, kDeviceTextUnits);
    return s;
}

static void ChooseOne(Engine *e, DeviceListId list, const std::string &saved, bool *matched) {
    const uint32_t count = list == DeviceListId::Input ? e->captureCount : e->playbackCount;
    std::vector<std::string> names(count);
    for (uint32_t i = 0; i < count; i++) names[i] = DeviceDisplayText(e, list, (int)i);
    e->choice.selected[(int)list] = ChooseDeviceIndex(names.data(), (int)count, saved, DeviceSearchTexts(list), matched);
}

EngineReport ChooseDevices(Engine *e, const SavedDeviceNames &saved) {
    EngineReport r;
    r.ok = true;
    bool matched = true;
    ChooseOne(e, DeviceListId::Input, saved.in, &matched);
    ChooseOne(e, DeviceListId::Output, saved.out, &matched);
    if (!matched) AddEvent(&r, EngineEventKind::CableMissing);
    ChooseOne(e, DeviceListId::Monitor, saved.mon, &matched);
    return r;
}
