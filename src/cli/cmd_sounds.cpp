// orvalen sounds OUTDIR [--sounds-dir DIR] [--pack NAME]: scans DIR as the
// program scans its sounds folder, with NAME as the remembered pack, loads
// the current pack the same way, and writes every pad as OUTDIR/padNN.wav
// (32-bit float mono, 48000 Hz: exactly the levelled samples the pad holds).
// Prints one line per pack, one per pad and the log line of the load.
#include <cstdio>
#include <memory>
#include <string>

#include "base/fileio.h"
#include "cli/commands.h"
#include "soundboard/encode.h"
#include "soundboard/sound_packs.h"

static const char kSoundsUsage[] = "usage: orvalen sounds OUTDIR [--sounds-dir DIR] [--pack NAME]\n";

int CmdSounds(int argc, char **argv) {
    std::string outDir, soundsDir, pack;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--sounds-dir" || a == "--pack") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvalen sounds: %s needs a value\n%s", a.c_str(), kSoundsUsage);
                return 2;
            }
            (a == "--pack" ? pack : soundsDir) = argv[++i];
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "orvalen sounds: unknown option '%s'\n%s", a.c_str(), kSoundsUsage);
            return 2;
        }
        if (!outDir.empty()) {
            std::fprintf(stderr, "orvalen sounds: only one output folder, got '%s' and '%s'\n", outDir.c_str(),
                         a.c_str());
            return 2;
        }
        outDir = a;
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "orvalen sounds: missing output folder\n%s", kSoundsUsage);
        return 2;
    }
    if (!CreateFolder(outDir)) {
        std::fprintf(stderr, "orvalen sounds: cannot create the output folder '%s'\n", outDir.c_str());
        return 2;
    }

    // Without a sounds folder the scan finds no pack but the empty root,
    // and the load falls back on the built-in sounds, as the program does.
    std::unique_ptr<SoundBoard> sb(new SoundBoard);
    ScanSoundPacksIn(sb.get(), soundsDir, pack);
    std::string logLine = LoadSoundPackIn(sb.get(), soundsDir);

    for (int i = 0; i < sb->padCount; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "pad%02d.wav", i);
        std::string path = outDir + kPathSep + name;
        const PadSound &p = sb->padSounds[i];
        if (!WriteFloatWav(path, p.samples, p.frames, 1, 48000)) {
            std::fprintf(stderr, "orvalen sounds: cannot write '%s'\n", path.c_str());
            return 2;
        }
    }
    for (int j = 0; j < sb->packCount; j++)
        std::printf("pack\t%d\t%s\t%s\t%d\n", j, sb->packFolders[j].c_str(), sb->packLabels[j].c_str(),
                    j == sb->currentPack ? 1 : 0);
    for (int i = 0; i < sb->padCount; i++)
        std::printf("pad\t%d\t%d\t%s\n", i, (int)sb->padSounds[i].frames, sb->padNames[i].c_str());
    std::printf("log\t%s\n", logLine.c_str());
    return 0;
}
