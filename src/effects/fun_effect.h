// The fun voice effect stage of the chain: effect, wet/dry blend, echo, reverb.
#pragma once

#include "effects/fx_state.h"
#include "params/params.h"

// Clears the whole state for a new engine run at the given sample rate.
void ResetFxState(FxState *fx, double rate);
// One sample through the selected effect, its blend, the echo and the reverb.
double ProcessFunEffect(FxState *fx, const VoiceParams &p, double x);
