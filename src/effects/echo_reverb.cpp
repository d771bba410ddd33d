// Echo and reverb: the room stage at the end of ProcessFunEffect. Both run
// on every sample with or without a fun effect, and both keep their state
// moving while switched off, so raising a knob reveals what is already
// there instead of starting from silence.
#include "effects/echo_reverb.h"

#include <algorithm>
#include <cmath>

// Freeverb's comb and all-pass tunings at 44.1 kHz, scaled to the rate.
static const int kCombBase[kCombCount] = {1116, 1188, 1277, 1356, 1422, 1491};
static const int kAllPassBase[kAllPassCount] = {556, 441};

void InitReverbLengths(FxState *fx) {
    RoomReverb *r = &fx->reverb;
    for (int i = 0; i < kCombCount; i++)
        r->comb[i].len = std::min((int)(kCombBase[i] * fx->rate / 44100.0), kCombRingLen - 1);
    for (int i = 0; i < kAllPassCount; i++)
        r->allPass[i].len = std::min((int)(kAllPassBase[i] * fx->rate / 44100.0), kAllPassRingLen - 1);
}

// Slot of a possibly negative or out-of-range position in the echo ring.
static inline int EchoSlot(int64_t i) {
    int64_t m = i % kEchoRingLen;
    return (int)(m < 0 ? m + kEchoRingLen : m);
}

double ProcessEcho(FxState *fx, double x, double amount, double echoMs) {
    EchoLine *e = &fx->echo;
    if (amount > 0.001) {
        double D = std::min(fx->rate * echoMs / 1000.0, (double)(kEchoRingLen - 2));
        double p = e->w - D;
        double fl = std::floor(p);
        double f = p - fl;
        int i0 = EchoSlot((int64_t)fl);
        int i1 = i0 + 1 == kEchoRingLen ? 0 : i0 + 1;
        double tap = (double)e->ring[i0] * (1.0 - f) + (double)e->ring[i1] * f;
        // The repeat path loses 0.42 per pass through a gentle low-pass, so
        // the number of repeats is fixed; the amount only sets their level.
        e->damp = 0.35 * e->damp + 0.65 * tap;
        e->ring[e->w] = (float)(0.42 * e->damp + x);
        x = x + amount * tap;
    } else {
        e->ring[e->w] = (float)x;
    }
    e->w = e->w + 1 == kEchoRingLen ? 0 : e->w + 1;
    return x;
}

// Six damped combs in parallel into two all-passes in series.
static double RunReverb(RoomReverb *r, double in, double size) {
    double fb = 0.7 + 0.27 * size;
    double s = 0;
    for (int i = 0; i < kCombCount; i++) {
        CombFilter *c = &r->comb[i];
        double o = c->ring[c->index];
        c->damp = 0.75 * o + 0.25 * c->damp;
        c->ring[c->index] = (float)(c->damp * fb + in);
        if (++c->index >= c->len) c->index = 0;
        s += o;
    }
    s *= 0.25;

    AllPassFilter *a = &r->allPass[0];
    double b = a->ring[a->index];
    a->ring[a->index] = (float)(0.5 * b + s);
    double y = b - s;
    if (++a->index >= a->len) a->index = 0;

    a = &r->allPass[1];
    b = a->ring[a->index];
    a->ring[a->index] = (float)(0.5 * b + y);
    if (++a->index >= a->len) a->index = 0;
    return b - y;
}

// The ring positions a reverb that has never been fed has reached.
static void CatchUpIdleReverb(RoomReverb *r) {
    for (int i = 0; i < kCombCount; i++)
        r->comb[i].index = (int)((r->comb[i].index + r->idleSteps % r->comb[i].len) % r->comb[i].len);
    for (int i = 0; i < kAllPassCount; i++)
        r->allPass[i].index = (int)((r->allPass[i].index + r->idleSteps % r->allPass[i].len) % r->allPass[i].len);
    r->idleSteps = 0;
}

double ProcessReverb(FxState *fx, double x, double amount, double size) {
    RoomReverb *r = &fx->reverb;
    if (amount > 0.001) {
        if (!r->stirred) {
            CatchUpIdleReverb(r);
            r->stirred = true;
        }
        return x + RunReverb(r, 0.35 * x, size) * amount * 1.4;
    }
    // Silence into silent rings leaves them silent: only the positions move.
    if (r->stirred) RunReverb(r, 0.0, size);
    else r->idleSteps++;
    return x;
}

void ProcessReverbSpan(FxState *fx, double *x, int n, double amount, double size) {
    RoomReverb *r = &fx->reverb;
    if (amount > 0.001) {
        if (!r->stirred) {
            CatchUpIdleReverb(r);
            r->stirred = true;
        }
        for (int i = 0; i < n; i++) x[i] = x[i] + RunReverb(r, 0.35 * x[i], size) * amount * 1.4;
    } else if (r->stirred) {
        for (int i = 0; i < n; i++) RunReverb(r, 0.0, size);
    } else {
        r->idleSteps += n;
    }
}
