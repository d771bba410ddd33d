// The mic test recorder: ten seconds of the microphone as delivered and of
// the chain's output, side by side, recorded by the engine's callback into
// the two buffers of Engine::recorder, then played back on the headset
// through a third device while the monitor is paused.
//
// InitRecorder, FreeRecorder, StopReplay and RecorderTick are declared in
// engine.h with the rest of the engine's interface.
#pragma once

#include <string>

#include "engine/engine.h"

extern const char *const kRecordAgainText;       // "⏺   Refaire un enregistrement (10 s)"
extern const char *const kStartEngineFirstText;  // "Démarre d'abord le traitement (bouton DÉMARRER)."
extern const char *const kRecordingStartedText;  // "⏺ Enregistrement 10 s : parle normalement, …"
extern const char *const kRecordedText;          // "✅ Enregistré ! Clique « Réécouter TRAITÉ » …"
extern const char *const kRecordFirstText;       // "Enregistre d'abord 10 secondes."
extern const char *const kReplayRawText;         // "▶ Réécoute : ta voix BRUTE."
extern const char *const kReplayProcessedText;   // "▶ Réécoute : ta voix TRAITÉE."
extern const char *const kReplayStoppedText;     // "Réécoute arrêtée."
extern const char *const kReplayEndedText;       // "Réécoute terminée."
extern const char *const kReplayLostText;        // "Erreur audio : la réécoute s'est arrêtée (casque débranché ?)"

// The record button's text while recording: "⏺  Enregistrement…  %.1f / %d s".
std::string RecordProgressText(int32_t recPos);

// The record button. Refused while the engine is stopped; otherwise ends a
// replay and arms a new recording from the first sample. True when armed.
bool StartRecording(Engine *e, AppState *app);
// The replay buttons: raw = true plays the microphone as delivered, false
// the processed voice. Needs a complete recording; pauses the monitor and
// opens the headset. True when the replay plays.
bool StartReplay(Engine *e, AppState *app, bool raw);
// The stop button: ends a replay and says so, also when none was playing.
void StopReplayCommand(Engine *e, AppState *app);

// The replay device's data callback (user data: the Engine): the recording
// from replay_pos on, then silence, at the monitor volume (0.8 when that
// is below 0.3, so a near-silent monitor still lets the test be heard).
// Never allocates, locks or waits.
void ReplayCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount);
