#include "dsp/chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/fast_math.h"
#include "dsp/filter_design.h"

void SetCompBand(CompBand *b, double thr, double ratio, double knee, double att, double rel) {
    b->thr = thr;
    b->ratio = ratio;
    b->knee = knee;
    b->att = att;
    b->rel = rel;
    b->slope = 1.0 - 1.0 / ratio;
    // Below thr - knee/2 the gain computer gives exactly 0 dB; with a ratio
    // of 1 it gives 0 dB everywhere.
    b->env_knee = b->slope > 0 ? DbToGain(thr - knee / 2.0) : std::numeric_limits<double>::infinity();
}

static void ClearCompBand(CompBand *b) {
    b->env = 0;
    b->gr = 0;
}

void ResetChainState(ChainState *cs, double rate) {
    cs->rate = rate;

    Biquad *sections[] = {&cs->hpf[0],     &cs->hpf[1],      &cs->xover_lo[0], &cs->xover_lo[1], &cs->xover_hi[0],
                          &cs->xover_hi[1], &cs->eq[0],      &cs->eq[1],       &cs->eq[2],       &cs->eq[3],
                          &cs->eq[4],       &cs->deess_hp,   &cs->deess_lp,    &cs->exc_hp[0],   &cs->exc_hp[1],
                          &cs->exc_post,    &cs->rotator[0], &cs->rotator[1],  &cs->rotator[2],  &cs->rotator[3],
                          &cs->clip_lp};
    for (Biquad *b : sections) BiquadClear(b);
    CompBand *comps[] = {&cs->comp_lo, &cs->comp_mid, &cs->comp_hi, &cs->comp_wide, &cs->bb_comp};
    for (CompBand *b : comps) ClearCompBand(b);

    cs->tube_prev = cs->tube_out = 0;
    cs->er_env = cs->er_slow = cs->er_gr = 0;
    cs->bb_lp = cs->bb_gr = 0;
    cs->exc_power = 0;
    cs->deess_env = cs->deess_gr = 0;
    cs->agc_power = cs->sil_power = 0;
    cs->agc_gain_db = 0;

    cs->gate_gain = 1;
    cs->lim_gain = 1;
    cs->lim_hold = 0;
    cs->sil_hold = 0;

    cs->deess_att = OnePolePole(0.001, rate);
    cs->deess_rel = OnePolePole(0.06, rate);
    cs->exc_pole = OnePolePole(0.008, rate);
    cs->agc_pole = OnePolePole(0.4, rate);
    cs->sil_pole = OnePolePole(0.03, rate);
    cs->gate_open = OnePoleStep(0.005, rate);
    cs->gate_close = OnePoleStep(0.12, rate);

    cs->lookahead = (int32_t)std::min(std::floor(0.003 * rate), (double)kMaxLookahead);
    for (double &s : cs->lim_ring) s = 0;
    cs->lim_write = 0;
    cs->sil_hold_len = (int32_t)std::floor(0.25 * rate);
}

// Release time of a band compressor for an "energy" setting, in ms: 0 gives
// the slowest (1500 ms), 100 the fastest (40 ms).
static double EnergyReleaseMs(double energy) {
    double e = 1.0 - energy / 100.0;
    return e * e * 1460.0 + 40.0;
}

void UpdateCoefficients(ChainState *cs, const VoiceParams &p) {
    const double rate = cs->rate;
    const double top = 0.45 * rate;

    // 1. Linear gains.
    cs->in_gain = DbToGain(p.in_db);
    cs->bass_gain = DbToGain(p.bass_db);
    cs->mid_gain = DbToGain(p.mid_db);
    cs->presence_gain = DbToGain(p.presence_db);
    cs->ceiling = DbToGain(p.ceil_db);
    cs->out_gain = DbToGain(p.out_db);
    cs->floor_gain = DbToGain(p.floor_db);
    cs->makeup_gain = DbToGain(p.makeup_db);

    // 2. Input high-pass, fourth order.
    DesignHighPass(&cs->hpf[0], p.hpf_hz, rate);
    BiquadCopyCoefficients(&cs->hpf[1], cs->hpf[0]);

    // 3. Low crossover.
    DesignLowPass(&cs->xover_lo[0], p.xlo_hz, rate);
    BiquadCopyCoefficients(&cs->xover_lo[1], cs->xover_lo[0]);

    // 4. High crossover, never below twice the low one.
    DesignLowPass(&cs->xover_hi[0], std::max(2.0 * p.xlo_hz, p.xhi_hz), rate);
    BiquadCopyCoefficients(&cs->xover_hi[1], cs->xover_hi[0]);

    // 5. Compressors. The low band reacts slower, the high band faster and
    // earlier, so bass does not pump and sibilants do not slip through.
    double ratio = std::max(1.0, p.ratio);
    double knee = std::max(0.0, p.knee_db);
    // Every time is scaled while still in ms and only then divided by 1000,
    // the one rounding order of all the chain's poles.
    double att = p.att_ms / 1000.0, rel = p.rel_ms / 1000.0;
    double rel_lo = 2.0 * p.rel_ms / 1000.0, rel_mid = rel, rel_hi = 0.7 * p.rel_ms / 1000.0;
    if (IsOn(p.am_on)) {
        rel_lo = 1.5 * EnergyReleaseMs(p.en_lo) / 1000.0;
        rel_mid = EnergyReleaseMs(p.en_mi) / 1000.0;
        rel_hi = 0.7 * EnergyReleaseMs(p.en_hi) / 1000.0;
    }
    SetCompBand(&cs->comp_lo, p.thr_db, ratio, knee, OnePolePole(3.0 * p.att_ms / 1000.0, rate),
                OnePolePole(rel_lo, rate));
    SetCompBand(&cs->comp_mid, p.thr_db, ratio, knee, OnePolePole(att, rate), OnePolePole(rel_mid, rate));
    SetCompBand(&cs->comp_hi, p.thr_db - 3.0, ratio, knee, OnePolePole(0.4 * p.att_ms / 1000.0, rate),
                OnePolePole(rel_hi, rate));
    SetCompBand(&cs->comp_wide, p.thr_db, ratio, knee, OnePolePole(att, rate), OnePolePole(rel, rate));

    // 6. Parametric equaliser.
    const double eq_f[5] = {p.eq1_f, p.eq2_f, p.eq3_f, p.eq4_f, p.eq5_f};
    const double eq_g[5] = {p.eq1_g, p.eq2_g, p.eq3_g, p.eq4_g, p.eq5_g};
    const double eq_q[5] = {p.eq1_q, p.eq2_q, p.eq3_q, p.eq4_q, p.eq5_q};
    for (int i = 0; i < 5; i++) DesignPeaking(&cs->eq[i], eq_f[i], eq_g[i], eq_q[i], rate);

    // 7. De-esser: side chain and split.
    DesignHighPass(&cs->deess_hp, p.de_freq, rate);
    DesignLowPass(&cs->deess_lp, 0.7 * p.de_freq, rate);
    cs->deess_env_thr = DbToGain(p.de_thr);

    // 8. AGC step, and the silence threshold as a mean square.
    cs->agc_step = OnePoleStep(p.agc_ms / 1000.0, rate);
    cs->sil_power_thr = std::pow(10.0, p.silence_db / 10.0);

    // 9. Aural Exciter filters.
    DesignHighPass(&cs->exc_hp[0], p.ax_freq, rate);
    BiquadCopyCoefficients(&cs->exc_hp[1], cs->exc_hp[0]);
    DesignHighPass(&cs->exc_post, std::min(1.5 * p.ax_freq, top), rate);

    // 10. Exciter mix.
    cs->exc_mix = 3.0 * (DbToGain(p.ax_amt) - 1.0);

    // 11. Big Bottom one-pole low-pass.
    cs->bb_step = 1.0 - std::exp(-2.0 * kPi * p.bb_freq / rate);

    // 12. Big Bottom compressor, fixed settings.
    SetCompBand(&cs->bb_comp, -34.0, 10.0, 8.0, OnePolePole(0.006, rate), OnePolePole(0.18, rate));

    // 13. Phase rotator.
    const double rot_f[4] = {120.0, 180.0, 260.0, 380.0};
    for (int i = 0; i < 4; i++) DesignAllPass(&cs->rotator[i], rot_f[i], rate);

    // 14. Anti-IM clipper.
    DesignLowPass(&cs->clip_lp, 250.0, rate);
    cs->clip_drive = DbToGain(p.clip_db);
    cs->clip_trim = DbToGain(-0.5 * p.clip_db);

    // 15. Big Bottom drive and mix.
    cs->bb_drive = DbToGain(14.0);
    cs->bb_mix = (DbToGain(p.bb_amt) - 1.0) * 1.6 / 3.0;

    // 16. Tube preamplifier.
    cs->tube_drive = 5.0 * p.tube_amt / 100.0 + 1.0;
    cs->tube_bias = 0.25 * p.tube_amt / 100.0;
    // The same tanh as the loop's, so that silence gives exactly zero.
    cs->tube_tanh_bias = FastTanh(cs->tube_bias);
    cs->tube_norm = 1.0 - cs->tube_tanh_bias * cs->tube_tanh_bias;

    // 17. EasyRider steps.
    cs->er_fast_att = OnePoleStep(0.002, rate);
    cs->er_fast_rel = OnePoleStep(p.er_rel / 1000.0, rate);
    cs->er_slow_att = OnePoleStep(0.25, rate);
    cs->er_slow_rel = OnePoleStep(6.0 * p.er_rel / 1000.0, rate);
    cs->er_env_knee = DbToGain(p.thr_db - 3.0);

    // 18. Limiter release.
    cs->lim_release = OnePoleStep(p.lim_rel_ms / 1000.0, rate);

    // Switch tests and the settings the blocks read directly.
    ChainSwitches &sw = cs->sw;
    sw.agc = IsOn(p.agc_on);
    sw.rotator = IsOn(p.am_on) && IsOn(p.rot_on);
    sw.tube = IsOn(p.ax_on) && p.tube_amt > 0.5;
    sw.easy_rider = IsOn(p.er_on);
    sw.multiband = IsOn(p.multiband);
    sw.dynamic_eq = IsOn(p.am_on);
    sw.eq = IsOn(p.eq_on);
    sw.eq_band_count = 0;
    for (int i = 0; i < 5; i++)
        if (std::fabs(eq_g[i]) > 0.05) sw.eq_bands[sw.eq_band_count++] = i;
    sw.deesser = IsOn(p.de_on);
    sw.big_bottom = IsOn(p.ax_on) && p.bb_amt > 0.5;
    sw.exciter = IsOn(p.ax_on) && p.ax_amt > 0.5;
    sw.clipper = IsOn(p.am_on) && p.clip_db > 0.05;
    cs->agc_max_db = p.agc_max_db;
    cs->target_db = p.target_db;
    cs->er_thr_db = p.thr_db;
    cs->de_thr = p.de_thr;
    cs->de_range = p.de_range;
    cs->deq_lo_db = p.deq_lo;
    cs->deq_hi_db = p.deq_hi;
}
