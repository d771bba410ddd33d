// Soundboard pads and the censor beep as the interface asks for them. Each
// request is one atomic operation on a 32-bit word of EngineFlags; the
// audio callback takes it at its next block, so nothing here waits, and a
// request made while the engine is stopped waits in its flag for the next
// start.
#pragma once

struct Engine;

// Starts pad k from its first frame (restarts it when it plays). Does
// nothing unless 0 <= k < the current pack's pad count.
void TriggerPad(Engine *e, int k);
// Silences every pad at the next block; a pad started after this request
// and before that block still plays.
void StopAllPads(Engine *e);
// Holds (true) or releases (false) the censor beep.
void SetBeepHeld(Engine *e, bool held);
bool BeepHeld(const Engine *e);
