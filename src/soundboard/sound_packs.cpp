#include "soundboard/sound_packs.h"

#include <algorithm>
#include <cstdio>

#include "base/fileio.h"
#include "base/text.h"
#include "soundboard/decode.h"
#include "soundboard/level.h"

static bool LessNoCase(const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; }

// A leading run of decimal digits and the separators right after it are
// dropped when something is left after them.
static std::string DropNumberPrefix(const std::string &name, const char *separators) {
    size_t i = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') i++;
    if (i == 0) return name;
    while (i < name.size() && std::string(separators).find(name[i]) != std::string::npos) i++;
    return i < name.size() ? name.substr(i) : name;
}

std::string PackLabelFromFolder(const std::string &folder) {
    if (folder.empty()) return "Mes sons";
    // A dot is no separator here, and a pack label is never cut at a dot.
    return KeepUtf16Units(DropNumberPrefix(folder, " -_"), kMaxLabelChars);
}

std::string PadNameFromFile(const std::string &fileName) {
    std::string name = KeepUtf16Units(DropNumberPrefix(fileName, " -._"), kMaxLabelChars);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

bool IsSoundFileName(const std::string &name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    return CompareNoCase(ext, ".mp3") == 0 || CompareNoCase(ext, ".wav") == 0 || CompareNoCase(ext, ".flac") == 0;
}

void ScanSoundPacksIn(SoundBoard *sb, const std::string &soundsDir, const std::string &remembered) {
    sb->packCount = 0;
    bool rootHasSounds = false;
    std::vector<std::string> subfolders;
    std::vector<DirEntry> entries;
    if (ListFolder(soundsDir, &entries)) {
        for (const DirEntry &e : entries) {
            if (e.name.empty() || e.name[0] == '.') continue;
            if (e.isDir) {
                // The first seven the system lists; later ones are ignored.
                if ((int)subfolders.size() < kMaxPackFolders) subfolders.push_back(e.name);
            } else if (IsSoundFileName(e.name)) {
                rootHasSounds = true;
            }
        }
    }
    std::stable_sort(subfolders.begin(), subfolders.end(), LessNoCase);
    for (const std::string &f : subfolders) sb->packFolders[sb->packCount++] = f;
    // A missing or empty sounds folder still gives one pack: the root.
    if (rootHasSounds || subfolders.empty()) sb->packFolders[sb->packCount++] = std::string();
    for (int j = 0; j < sb->packCount; j++) sb->packLabels[j] = PackLabelFromFolder(sb->packFolders[j]);
    for (int j = sb->packCount; j < kMaxPacks; j++) {
        sb->packFolders[j].clear();
        sb->packLabels[j].clear();
    }

    sb->currentPack = 0;
    for (int j = 0; j < sb->packCount; j++)
        if (CompareNoCase(sb->packFolders[j], remembered) == 0) sb->currentPack = j;
}

// Index of the current pack, or -1 before any scan (the root is then used).
static int CurrentPackIndex(const SoundBoard *sb) {
    return (sb->currentPack >= 0 && sb->currentPack < sb->packCount) ? sb->currentPack : -1;
}

std::string CurrentPackFolder(const SoundBoard *sb, const std::string &soundsDir) {
    int k = CurrentPackIndex(sb);
    if (k < 0 || sb->packFolders[k].empty()) return soundsDir;
    return soundsDir + kPathSep + sb->packFolders[k];
}

void ListPackSoundFiles(const std::string &folder, std::vector<std::string> *names) {
    names->clear();
    std::vector<DirEntry> entries;
    if (!ListFolder(folder, &entries)) return;
    for (const DirEntry &e : entries) {
        if ((int)names->size() >= kMaxPackFiles) break;
        if (!e.isDir && IsSoundFileName(e.name)) names->push_back(e.name);
    }
    std::stable_sort(names->begin(), names->end(), LessNoCase);
}

std::string LoadSoundPackIn(SoundBoard *sb, const std::string &soundsDir) {
    // The audio thread would read freed blocks.
    if (sb->inUse) return std::string();
    for (int i = 0; i < kMaxPads; i++) {
        // Built-in blocks are not ours to free: they live until the end.
        if (sb->filesLoaded) std::vector<float>().swap(sb->padBlocks[i]);
        sb->padSounds[i] = PadSound();
        sb->padNames[i].clear();
    }
    sb->padCount = 0;
    sb->oversizeSkipped = 0;
    std::string folder = CurrentPackFolder(sb, soundsDir);

    std::vector<std::string> names;
    ListPackSoundFiles(folder, &names);
    sb->filesLoaded = true;
    for (const std::string &name : names) {
        if (sb->padCount >= kMaxPads) break;
        std::string path = folder + kPathSep + name;
        // Only plain files: opening a named pipe called "x.wav" (possible
        // outside Windows) would wait forever for a writer.
        const int64_t bytes = RegularFileSize(path);
        if (bytes < 0) continue;
        if (bytes > kMaxSoundFileBytes) {
            sb->oversizeSkipped++;
            continue;
        }
        std::vector<float> &blk = sb->padBlocks[sb->padCount];
        // Anything the decoder cannot open, or that gives less than 5 ms,
        // is skipped: the next file takes the slot.
        DecodeResult r = DecodeSoundFile(path, kPadMaxFrames, &blk);
        if (r != DecodeResult::Ok || (int64_t)blk.size() < kMinPadFrames) {
            std::vector<float>().swap(blk);
            continue;
        }
        LevelSound(blk.data(), (int64_t)blk.size());
        sb->padSounds[sb->padCount].samples = blk.data();
        sb->padSounds[sb->padCount].frames = (int32_t)blk.size();
        sb->padNames[sb->padCount] = PadNameFromFile(name);
        sb->padCount++;
    }

    bool builtin = sb->padCount == 0;
    if (builtin) {
        sb->filesLoaded = false;
        MakeBuiltinSounds(&sb->builtin);
        for (int i = 0; i < kBuiltinCount; i++) {
            sb->padSounds[i] = sb->builtin.sounds[i];
            sb->padNames[i] = BuiltinPadName(i);
        }
        sb->padCount = kBuiltinCount;
    }

    int k = CurrentPackIndex(sb);
    std::string label = k >= 0 ? sb->packLabels[k] : PackLabelFromFolder(std::string());
    char count[16];
    std::snprintf(count, sizeof count, "%d", sb->padCount);
    std::string skipped;
    if (sb->oversizeSkipped > 0) {
        const bool many = sb->oversizeSkipped > 1;
        skipped = ", " + std::to_string(sb->oversizeSkipped) + (many ? " fichiers" : " fichier") + " de plus de " +
                  std::to_string(kMaxSoundFileMegabytes) + " Mo " + (many ? "ignor\xC3\xA9s" : "ignor\xC3\xA9");
    }
    return "Table de sons : pack \xC2\xAB " + label + " \xC2\xBB, " + count + " sons" +
           (builtin ? " (sons int\xC3\xA9gr\xC3\xA9s)" : "") + skipped + ".";
}

std::string PadButtonText(const SoundBoard *sb, int pad) {
    if (pad < 0 || pad >= kMaxPads) return std::string();
    if (pad > 11) return sb->padNames[pad];
    return sb->padNames[pad] + "\nF" + std::to_string(pad + 1);
}

std::string LoadSoundPackBeside(const SoundBoard &sb, SoundBoard *fresh, const std::string &soundsDir) {
    for (int i = 0; i < kMaxPacks; i++) {
        fresh->packFolders[i] = sb.packFolders[i];
        fresh->packLabels[i] = sb.packLabels[i];
    }
    fresh->packCount = sb.packCount;
    fresh->currentPack = sb.currentPack;
    fresh->inUse = false;
    return LoadSoundPackIn(fresh, soundsDir);
}

void TakeLoadedPads(SoundBoard *sb, SoundBoard *fresh) {
    for (int i = 0; i < kMaxPads; i++) {
        std::swap(sb->padSounds[i], fresh->padSounds[i]);
        // A swap of vectors exchanges their blocks: no sample moves.
        sb->padBlocks[i].swap(fresh->padBlocks[i]);
        std::swap(sb->padNames[i], fresh->padNames[i]);
    }
    std::swap(sb->padCount, fresh->padCount);
    std::swap(sb->filesLoaded, fresh->filesLoaded);
    // The built-in sounds' blocks move with their views the same way.
    for (int i = 0; i < kBuiltinCount; i++) {
        sb->builtin.blocks[i].swap(fresh->builtin.blocks[i]);
        std::swap(sb->builtin.sounds[i], fresh->builtin.sounds[i]);
    }
    std::swap(sb->builtin.builtinReady, fresh->builtin.builtinReady);
    std::swap(sb->builtin.synthNoise, fresh->builtin.synthNoise);
}
