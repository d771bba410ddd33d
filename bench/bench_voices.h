// Voice settings the benchmarks share.
#pragma once

#include "params/params.h"

// Every block of the chain on: the Aphex imitation with its tube preamp
// and Big Bottom, the Audimax three-band path with its clipper, the phase
// rotator, all five EQ bands and the de-esser.
inline VoiceParams AllBlocksOn() {
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = 1;
    p.tube_amt = 50;
    p.bb_amt = 6;
    p.ax_amt = 6;
    p.am_on = 1;
    p.rot_on = 1;
    p.clip_db = 6;
    p.eq1_g = 3;
    p.eq2_g = -2;
    p.eq3_g = 1.5;
    p.eq4_g = 2.5;
    p.eq5_g = -3;
    p.de_on = 1;
    return p;
}
