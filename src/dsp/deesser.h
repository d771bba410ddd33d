// De-esser: a high-passed side chain drives a hard-knee 4:1 reduction of the
// upper part of the spectrum only; what lies below 0.7 * de_freq passes.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/chain.h"
#include "dsp/fast_math.h"

inline void DeEsser(ChainState *cs, double *__restrict x, int n, SpanScratch *w) {
    double *env = w->a, *g = w->b, *lo = w->c;
    Biquad hp = cs->deess_hp, lp = cs->deess_lp;
    double e = cs->deess_env;
    for (int i = 0; i < n; i++) {
        lo[i] = BiquadStep(&lp, x[i]);
        double a = std::fabs(BiquadStep(&hp, x[i]));
        double c = a > e ? cs->deess_att : cs->deess_rel;
        e = c * e + (1.0 - c) * a;
        env[i] = e;
    }
    cs->deess_hp = hp;
    cs->deess_lp = lp;
    cs->deess_env = e;
    std::copy(env, env + n, g);
    // At or below the threshold nothing is reduced and the level is not
    // needed (a level just at it converts anyway: harmless).
    GainToDbSpanFrom(g, n, 1e-7, cs->deess_env_thr);
    for (int i = 0; i < n; i++) {
        double gr = 0;
        if (env[i] > cs->deess_env_thr) {  // at or below de_thr there is nothing to reduce
            double d = g[i] - cs->de_thr;
            if (d > 0) gr = 0.75 * d;
        }
        gr = std::min(gr, cs->de_range);
        cs->deess_gr = gr;
        g[i] = -gr;
    }
    DbToGainSpanExcept(g, n, -0.0, FastDbToGain(-0.0));
    for (int i = 0; i < n; i++) x[i] = lo[i] + (x[i] - lo[i]) * g[i];
}
