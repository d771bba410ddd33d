// The room every voice goes through last: a single echo with a damped
// repeat, then a small reverb of six combs and two all-passes.
#pragma once

#include "effects/fx_state.h"

// Comb and all-pass lengths for the state's sample rate.
void InitReverbLengths(FxState *fx);
// One sample through the echo. The ring records even when amount is 0, so
// raising the amount makes the last two seconds audible at once.
double ProcessEcho(FxState *fx, double x, double amount, double echoMs);
// One sample through the reverb. With amount 0 the reverb still runs on
// silence, so its tail keeps decaying unheard.
double ProcessReverb(FxState *fx, double x, double amount, double size);
// ProcessReverb over n samples with one amount and size: exactly n calls.
void ProcessReverbSpan(FxState *fx, double *x, int n, double amount, double size);
