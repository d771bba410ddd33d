// The input stage of the voice chain: input gain and the fourth-order
// high-pass, then the two level detectors that drive the automatic gain
// (AGC) and the silence gate.
#pragma once

#include <algorithm>

#include "dsp/chain.h"
#include "dsp/fast_math.h"

// Input gain, then the two high-pass sections in cascade. The sections run
// on local copies, which the compiler keeps in registers.
inline void InputStage(ChainState *cs, double *__restrict x, int n) {
    Biquad h0 = cs->hpf[0], h1 = cs->hpf[1];
    const double g = cs->in_gain;
    for (int i = 0; i < n; i++) x[i] = BiquadStep(&h1, BiquadStep(&h0, x[i] * g));
    cs->hpf[0] = h0;
    cs->hpf[1] = h1;
}

// Level detectors, AGC and silence gate over a span: x becomes x times the
// AGC gain and the gate gain of its sample.
inline void AgcAndGate(ChainState *cs, double *__restrict x, int n, SpanScratch *s) {
    double *level = s->a, *gain = s->b, *gate = s->c;

    // The two mean squares; the short one (in `gate` for now) says whether
    // the voice is above silence_db (compared as mean squares:
    // 20*log10(sqrt(p)) > silence_db exactly when p > 10^(silence_db/10)).
    // The recurrences run on local copies, kept in registers.
    double agcPower = cs->agc_power, silPower = cs->sil_power;
    for (int i = 0; i < n; i++) {
        double x2 = x[i] * x[i];
        agcPower = cs->agc_pole * agcPower + (1.0 - cs->agc_pole) * x2;
        silPower = cs->sil_pole * silPower + (1.0 - cs->sil_pole) * x2;
        level[i] = agcPower;
        gate[i] = silPower;
    }
    cs->agc_power = agcPower;
    cs->sil_power = silPower;
    // 20*log10(sqrt(p)) = 20*log10(p) / 2.
    GainToDbSpan(level, n, 1e-14);

    double agcDb = cs->agc_gain_db, gateGain = cs->gate_gain;
    int32_t hold = cs->sil_hold;
    for (int i = 0; i < n; i++) {
        bool voiced = gate[i] > cs->sil_power_thr;
        if (cs->sw.agc) {
            // Frozen through silences so that pauses are not pulled up to the target.
            if (voiced) {
                double t = std::max(-12.0, std::min(cs->agc_max_db, cs->target_db - 0.5 * level[i]));
                agcDb += (t - agcDb) * cs->agc_step;
            }
        } else {
            agcDb += (0.0 - agcDb) * cs->agc_step;
        }
        gain[i] = agcDb;

        if (voiced) hold = cs->sil_hold_len;
        else if (hold > 0) hold -= 1;
        double target = hold > 0 ? 1.0 : cs->floor_gain;
        double k = target > gateGain ? cs->gate_open : cs->gate_close;
        gateGain += (target - gateGain) * k;
        gate[i] = gateGain;
    }
    cs->agc_gain_db = agcDb;
    cs->gate_gain = gateGain;
    cs->sil_hold = hold;

    DbToGainSpan(gain, n);
    for (int i = 0; i < n; i++) x[i] = gate[i] * (x[i] * gain[i]);
}
