// orvalen devices: the capture and playback lists in the device library's
// order and the entries the automatic choice preselects.
#include <cstdio>
#include <string>

#include "cli/cli_shell.h"
#include "cli/commands.h"
#include "engine/device_list.h"

// Prints a header with the count, then one line for each index from 0 to count-1; these are the
// indices that the choice lines below print, so the two can be matched.
static void PrintList(const char *title, const Engine *e, DeviceListId list, uint32_t count) {
    std::printf("%s (%u):\n", title, (unsigned)count);
    for (uint32_t i = 0; i < count; i++)
        std::printf("  [%u] %s\n", (unsigned)i, DeviceDisplayText(e, list, (int)i).c_str());
}

// Input is checked against the capture count, and Output and Monitor against the playback count; a
// negative index, or one at or past the count, prints "none".
static void PrintChoice(const char *role, const Engine *e, DeviceListId list, int index) {
    const uint32_t count = list == DeviceListId::Input ? e->captureCount : e->playbackCount;
    if (index < 0 || (uint32_t)index >= count) std::printf("%s: none\n", role);
    else std::printf("%s: [%d] %s\n", role, index, DeviceDisplayText(e, list, index).c_str());
}

int CmdDevices(int argc, char **argv) {
    // This command takes no arguments at all, so any argument is a usage error with status 2.
    if (argc > 0) {
        std::fprintf(stderr, "usage: orvalen devices\n");
        return 2;
    }
    Engine *e = new Engine;
    CliShell cli;
    InitCliShell(&cli, e);
    // A failed InitEngine only needs the delete; ShutdownEngine is not called on this path.
    if (!InitEngine(e)) {
        std::fprintf(stderr, "orvalen devices: out of memory\n");
        delete e;
        return 1;
    }
    // A library that could not start is only reported, and the listing and the automatic choice
    // still run.
    if (!e->contextOk) std::fprintf(stderr, "orvalen devices: the audio device library could not start\n");
    EnumerateDevices(e);
    PrintList("Capture devices", e, DeviceListId::Input, e->captureCount);
    PrintList("Playback devices", e, DeviceListId::Output, e->playbackCount);
    // A default-constructed SavedDeviceNames is passed, so no name from the command line steers
    // the choice.
    ChooseDevicesAndShow(&cli.shell, SavedDeviceNames());
    PrintChoice("Microphone", e, DeviceListId::Input, SelectedIndex(e, DeviceListId::Input));
    PrintChoice("Output", e, DeviceListId::Output, SelectedIndex(e, DeviceListId::Output));
    PrintChoice("Headset", e, DeviceListId::Monitor, SelectedIndex(e, DeviceListId::Monitor));
    // The engine is shut down before its memory is freed.
    ShutdownEngine(e);
    delete e;
    return 0;
}
