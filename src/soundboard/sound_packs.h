// Sound packs: folders of MP3, WAV and FLAC files under the sounds folder
// (`Sons` next to the executable), one pack per subfolder plus the sounds
// folder itself. Finds and names the packs, remembers the chosen one, and
// decodes and levels the current pack's files into the 24 pads; when a pack
// gives nothing usable, the built-in sounds take the pads.
//
// Everything here runs on the user-interface thread. The audio thread reads
// padSounds and the blocks they point into without a lock, so a load, which
// frees those blocks, is refused while an engine plays from the board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "soundboard/builtin_sounds.h"
#include "soundboard/pad_sound.h"

constexpr int kMaxPacks = 8;        // at most 7 subfolders plus the root pack
constexpr int kMaxPackFolders = 7;
constexpr int kMaxPackFiles = 64;   // sound file names looked at per pack
constexpr int kMaxLabelChars = 63;  // pack labels and pad names
constexpr int kMinPadFrames = 240;  // 5 ms: anything shorter is not a sound
// A pad keeps 30 seconds at most; a file over 64 MiB (six minutes of CD
// audio as WAV, hours as MP3) is no pad, and decoding one that is not even
// a sound (a disk image renamed, a sparse file of zeros) would hold the
// start for many seconds. Such files are skipped before they are opened.
constexpr int64_t kMaxSoundFileBytes = 64ll << 20;
constexpr int kMaxSoundFileMegabytes = (int)(kMaxSoundFileBytes >> 20);

struct SoundBoard {
    // Pack list. The empty folder name is the root pack (the sounds folder).
    std::string packFolders[kMaxPacks];
    std::string packLabels[kMaxPacks];
    int packCount = 0;
    int currentPack = 0;

    // Loaded sounds. Slots 0 to padCount - 1 are filled. When filesLoaded,
    // the samples live in padBlocks; otherwise they belong to builtin.
    PadSound padSounds[kMaxPads];
    std::vector<float> padBlocks[kMaxPads];
    int padCount = 0;
    std::string padNames[kMaxPads];
    bool filesLoaded = false;
    // Files of the last load skipped for their size (kMaxSoundFileBytes).
    int oversizeSkipped = 0;

    // Raised by the audio engine while its stream may read padSounds (from
    // its start to its stop); LoadSoundPackIn refuses to run meanwhile.
    bool inUse = false;

    BuiltinSounds builtin;
};

// Label of a pack folder: "Mes sons" for the root pack (empty name); a
// leading number and the blanks, "-" and "_" after it are dropped when text
// remains ("02_Animaux" -> "Animaux", "2024" stays "2024").
std::string PackLabelFromFolder(const std::string &folder);
// Pad name of a sound file: as the pack label, with "." also dropped after
// the number, then cut at the last "." ("01 - Intro.mp3" -> "Intro").
std::string PadNameFromFile(const std::string &fileName);
// True for names ending in .mp3, .wav or .flac, in any case.
bool IsSoundFileName(const std::string &name);
// Rebuilds the pack list from soundsDir and selects the pack whose folder
// name equals `remembered` without regard to case, else the first one.
void ScanSoundPacksIn(SoundBoard *sb, const std::string &soundsDir, const std::string &remembered);

// Folder of the current pack (soundsDir itself for the root pack).
std::string CurrentPackFolder(const SoundBoard *sb, const std::string &soundsDir);
// The sound file names a pack loads from: at most the first 64 the system
// lists (folders excluded), sorted without regard to case.
void ListPackSoundFiles(const std::string &folder, std::vector<std::string> *names);

// Replaces the pads with the current pack's sounds (or the built-in ones)
// and returns the summary line for the log, which counts the files skipped
// for their size. While sb->inUse it changes nothing and returns an empty
// string.
std::string LoadSoundPackIn(SoundBoard *sb, const std::string &soundsDir);

// A change of pack while the stream plays: loads sb's current pack into
// `fresh`, a board of its own, and leaves sb and the pads it plays alone
// (the slow part, decoding, happens while the voice goes on). Returns the
// summary line.
std::string LoadSoundPackBeside(const SoundBoard &sb, SoundBoard *fresh, const std::string &soundsDir);
// Once the audio thread plays fresh's pads: sb takes them (and its names),
// fresh takes sb's old ones, to be freed with it. The pack list and inUse
// stay sb's. The samples do not move, so the pads the audio thread holds
// stay valid.
void TakeLoadedPads(SoundBoard *sb, SoundBoard *fresh);

// Text of pad button i: its name, followed on a second line by the global
// shortcut "F1" to "F12" for the first twelve pads.
std::string PadButtonText(const SoundBoard *sb, int pad);
