#include "effects/fun_effect.h"

void ResetFxState(FxState *fx, double rate) {
    *fx = FxState();
    fx->rate = rate;
}

double ProcessFunEffect(FxState *fx, const VoiceParams &p, double x) {
    (void)fx;
    (void)p;
    return x;
}
