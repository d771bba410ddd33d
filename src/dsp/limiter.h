// Look-ahead peak limiter and output gain, the last block before the output.
// The gain for a peak is set the moment the peak enters the delay line and
// held until it has come out, so the peak and the samples that lead into it
// leave at or under the ceiling; a hard clip at the ceiling is the last guard.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/chain.h"

inline double Limiter(ChainState *cs, double u) {
    const double C = cs->ceiling;
    double au = std::fabs(u);
    double t = au > C ? C / au : 1.0;
    if (t < cs->lim_gain) {
        cs->lim_gain = t;
        cs->lim_hold = cs->lookahead;
    } else if (cs->lim_hold > 0) {
        cs->lim_hold -= 1;
    } else {
        cs->lim_gain += (t - cs->lim_gain) * cs->lim_release;
    }

    // lookahead + 1 slots: after the write index moves on, it points at the
    // sample written lookahead samples ago.
    cs->lim_ring[cs->lim_write] = u;
    cs->lim_write = cs->lim_write + 1 > cs->lookahead ? 0 : cs->lim_write + 1;
    double y = cs->lim_gain * cs->lim_ring[cs->lim_write];
    y = std::min(C, std::max(-C, y));
    return y * cs->out_gain;
}
