// The program's sound-pack actions: the scan and the load of soundboard/
// with what only the application knows, the settings file (the remembered
// pack), the sounds folder, the log and the status line.
#pragma once

#include <string>

#include "engine/engine_events.h"

struct AppState;
struct Engine;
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
// Loads the current pack beside the one that plays, hands its pads to the
// engine at a block boundary (the pads that were playing fade out over that
// block) and frees the old pads once the audio thread has let go of them:
// the voice never stops. Logs and returns the summary line; *report gets
// the hand-over's events (a stream that died meanwhile).
std::string SwapSoundPack(SoundBoard *sb, Engine *e, AppState *app, EngineReport *report);
