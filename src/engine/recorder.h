// The mic test recorder: ten seconds of the microphone as delivered and of
// the chain's output, side by side, recorded by the engine's callback into
// the two buffers of Engine::recorder, then played back on the headset
// through a third device while the monitor is paused.
//
// InitRecorder, FreeRecorder, StopReplay and RecorderTick are declared in
// engine.h with the rest of the engine's interface.
#pragma once

#include "engine/engine.h"

// The record button. Refused (EngineNotRunning) while the engine is
// stopped; otherwise ends a replay and arms a new recording from the first
// sample. ok: armed.
EngineReport StartRecording(Engine *e);
// The replay buttons: raw = true plays the microphone as delivered, false
// the processed voice. Needs a complete recording (NothingRecorded); pauses
// the monitor and opens the headset. ok: the replay plays.
EngineReport StartReplay(Engine *e, bool raw);

// The replay device's data callback (user data: the Engine): the recording
// from replay_pos on, then silence, at the monitor volume (0.8 when that
// is below 0.3, so a near-silent monitor still lets the test be heard).
// Never allocates, locks or waits.
void ReplayCallback(ma_device *device, void *output, const void *input, ma_uint32 frameCount);
