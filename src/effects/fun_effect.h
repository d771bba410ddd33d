// The fun voice effect stage of the chain: effect, wet/dry blend, echo, reverb.
#pragma once

#include "effects/fx_state.h"
#include "params/params.h"

// Number of entries of kEffectNames: "Aucun" and the 33 effects.
constexpr int kEffectCount = 34;
// Button, tray and status labels, indexed by fx_type: one emoji code point,
// a space and the name ("Aucun" has no emoji), UTF-8, no variation selector.
extern const char *const kEffectNames[kEffectCount];

// Clears the whole state for a new engine run at the given sample rate.
void ResetFxState(FxState *fx, double rate);
// One sample through the selected effect, its blend, the echo and the reverb.
double ProcessFunEffect(FxState *fx, const VoiceParams &p, double x);
// The same for n samples in place, with a setting that holds for all of
// them: exactly the samples and states of n calls of ProcessFunEffect, the
// setting's derived values taken once.
void ProcessFunEffectSpan(FxState *fx, const VoiceParams &p, double *x, int n);
