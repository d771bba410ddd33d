// The program's sound-pack actions: the scan and the load of soundboard/
// with what only the application knows, the settings file (the remembered
// pack), the sounds folder, the log and the status line.
#pragma once

#include <string>

struct AppState;
struct SoundBoard;

// Shown (and logged) when a load is asked for while the engine plays from
// the board.
extern const char *const kPackLoadRefusedText;

// Rebuilds the pack list from app->soundsDir. The remembered pack is the
// current pack's folder after a first scan, before it the "pack" key of
// section "opt" (at most 259 characters).
void ScanSoundPacks(SoundBoard *sb, const AppState *app);
// Loads the current pack from app->soundsDir and appends the summary line
// to the log; returns that line. While an engine plays from the board,
// nothing changes: the refusal goes to the status line and "" is returned.
std::string LoadSoundPack(SoundBoard *sb, AppState *app);
