// Modulation, time and vocoder voices: ring modulation, sample-rate and
// level reduction, chorus, vibrato, flanger and phaser on the shared delay
// line and oscillators, the voice played backwards in short windows, and a
// sixteen-band vocoder on a buzzing carrier. None uses the band filter or
// touches the room.
//
// Every routine runs its steps in a fixed order: oscillator phases and the
// noise generator are shared, so reordering two calls changes the sound.
#include <cmath>

#include "effects/fx_voices.h"

#ifdef ORVALEN_FASTMATH_SSE2
#include <emmintrin.h>
#endif

// "🤖 Robot": ring modulation at 55 Hz into a 9 ms comb with feedback 0.55,
// the metallic ring of the voice.
double FxRobot(FxState *fx, double x, RoomValues *room) {
    double m = Osc(fx, &fx->lfo1, 55.0);
    double tap = FxDelayRead(fx, 0.009 * fx->rate);
    FxDelayWrite(fx, 0.55 * tap + m * x);
    return 1.3 * (0.6 * tap + m * x);
}

// "🎮 8-bit": sample and hold at rate/7000 samples (every 7th sample at
// 48 kHz), rounded to steps of 1/14 and played back at 1.1.
double FxEightBit(FxState *fx, double x, RoomValues *room) {
    int old = fx->count;
    // count may arrive from "Sous l'eau" at any value; the unsigned step
    // keeps the decrement defined even at INT_MIN.
    fx->count = (int)((unsigned)old - 1u);
    if (old < 1) {
        fx->hold = std::floor(14.0 * x + 0.5) / 14.0;
        fx->count = (int)(fx->rate / 7000.0);
    }
    return 1.1 * fx->hold;
}

// "👥 Double voix": two copies 14..22 ms and 20..30 ms behind, each drifting
// on its own slow oscillator, under the voice.
double FxDoubleVoice(FxState *fx, double x, RoomValues *room) {
    FxDelayWrite(fx, x);
    double g = Osc(fx, &fx->lfo1, 0.9);
    double h = Osc(fx, &fx->lfo2, 1.3);
    double a = FxDelayRead(fx, (0.018 + 0.004 * g) * fx->rate);
    double b = FxDelayRead(fx, (0.025 + 0.005 * h) * fx->rate);
    return 0.6 * x + 0.45 * (a + b);
}

// "〰 Vibrato": a delay swinging 2.5..9.5 ms at 5.5 Hz, fully wet, so the
// pitch wavers.
double FxVibrato(FxState *fx, double x, RoomValues *room) {
    FxDelayWrite(fx, x);
    double D = (0.006 + 0.0035 * Osc(fx, &fx->lfo1, 5.5)) * fx->rate;
    return FxDelayRead(fx, D);
}

// "✈ Flanger": a 1..4 ms comb with feedback 0.65 sweeping at 0.22 Hz.
double FxFlanger(FxState *fx, double x, RoomValues *room) {
    double D = (0.001 + 0.0015 * (1.0 + Osc(fx, &fx->lfo1, 0.22))) * fx->rate;
    double tap = FxDelayRead(fx, D);
    FxDelayWrite(fx, 0.65 * tap + x);
    return 0.7 * (x + tap);
}

// "🌀 Phaser": six first-order all-passes swept 300..2500 Hz at 0.3 Hz, with
// the previous sample's output fed back, mixed with the voice to cut moving
// notches.
double FxPhaser(FxState *fx, double x, RoomValues *room) {
    double f = 300.0 + 2200.0 * (0.5 + 0.5 * Osc(fx, &fx->lfo1, 0.3));
    // tan as sin/cos through the effects' own sine: the same bits on every
    // platform, and no library call per sample.
    double th = kFxPi * f / fx->rate;
    double t = FxSin(th) / FxSin(th + 0.5 * kFxPi);
    double a = (t - 1.0) / (t + 1.0);
    double u = x + 0.55 * fx->phaser.feedback;
    for (int i = 0; i < kPhaserStages; i++) {
        double y = a * u + fx->phaser.mem[i];
        fx->phaser.mem[i] = u - a * y;
        u = y;
    }
    fx->phaser.feedback = u;
    return 0.7 * (u + x);
}

// "🔄 À l'envers": two taps whose delay grows by two samples per sample, so
// each walks backwards through the recorded voice at normal speed. Every
// quarter second a tap jumps back to the present while its sin^2 weight is
// zero; the other tap, half a window away, carries the sound.
double FxReverse(FxState *fx, double x, RoomValues *room) {
    ReverseRing *r = &fx->reverse;
    double Q = 0.25 * fx->rate;
    r->ring[r->counter & kReverseRingMask] = (float)x;
    double W = r->window + 1.0;
    if (W >= Q) W -= Q;
    r->window = W;
    double V = W + 0.5 * Q;
    if (V >= Q) V -= Q;
    double a = r->ring[(r->counter - (uint32_t)(2.0 * W) - 2u) & kReverseRingMask];
    double b = r->ring[(r->counter - (uint32_t)(2.0 * V) - 2u) & kReverseRingMask];
    r->counter++;
    double sa = FxSin(kFxPi * W / Q);
    double sb = FxSin(kFxPi * V / Q);
    return sa * sa * a + sb * sb * b;
}

// "🎹 Vocodeur": sixteen band-pass pairs (Q = 5) from 150 Hz to 6000 Hz,
// spaced evenly on a log scale. Upper bands get more gain: speech has less
// energy there and the carrier's harmonics fall off too.
void BuildVocoderBank(FxState *fx) {
    VocoderBank *v = &fx->vocoder;
    for (int k = 0; k < kVocoderBands; k++) {
        double f = 150.0 * std::pow(40.0, k / 15.0);
        double w = kFxTwoPi * f / fx->rate;
        double alpha = std::sin(w) / 10.0;
        double n = 1.0 + alpha;
        Biquad bp;
        bp.b0 = alpha / n;
        bp.b1 = 0.0;
        bp.b2 = -alpha / n;
        bp.a1 = -2.0 * std::cos(w) / n;
        bp.a2 = (1.0 - alpha) / n;
        bp.z1 = bp.z2 = 0.0;
        v->analysis[k] = bp;
        v->synthesis[k] = bp;
        v->env[k] = 0.0;
        v->gain[k] = 1.0 + 0.12 * k;
    }
    // carrierPhase runs on across rebuilds.
}

// The voice's band envelopes shape a 110 Hz sawtooth (with a little noise
// for the consonants) band by band.
double FxVocoder(FxState *fx, double x, RoomValues *room) {
    VocoderBank *v = &fx->vocoder;
    double p = v->carrierPhase + 110.0 / fx->rate;
    if (p >= 1.0) p -= 1.0;
    v->carrierPhase = p;
    double c = (2.0 * p - 1.0) + 0.08 * Noise(fx);
    double sum = 0.0;
    for (int k = 0; k < kVocoderBands; k++) {
        double a = std::fabs(BiquadStep(&v->analysis[k], x));
        double y = BiquadStep(&v->synthesis[k], c);
        if (a > v->env[k]) v->env[k] = 0.99 * v->env[k] + 0.01 * a;
        else v->env[k] = 0.9985 * v->env[k] + 0.0015 * a;
        sum += y * v->env[k] * v->gain[k];
    }
    return 3.6 * sum;
}

#ifdef ORVALEN_FASTMATH_SSE2
namespace {

// One field of two adjacent sections as the two lanes of a register.
struct SectionPairs {
    __m128d b0[kVocoderBands / 2], b1[kVocoderBands / 2], b2[kVocoderBands / 2];
    __m128d a1[kVocoderBands / 2], a2[kVocoderBands / 2];
    __m128d z1[kVocoderBands / 2], z2[kVocoderBands / 2];
};

void LoadPairs(const Biquad *s, SectionPairs *p) {
    for (int j = 0; j < kVocoderBands / 2; j++) {
        const Biquad &l = s[2 * j], &h = s[2 * j + 1];
        p->b0[j] = _mm_set_pd(h.b0, l.b0);
        p->b1[j] = _mm_set_pd(h.b1, l.b1);
        p->b2[j] = _mm_set_pd(h.b2, l.b2);
        p->a1[j] = _mm_set_pd(h.a1, l.a1);
        p->a2[j] = _mm_set_pd(h.a2, l.a2);
        p->z1[j] = _mm_set_pd(h.z1, l.z1);
        p->z2[j] = _mm_set_pd(h.z2, l.z2);
    }
}

void StorePairMemories(const SectionPairs &p, Biquad *s) {
    for (int j = 0; j < kVocoderBands / 2; j++) {
        _mm_storel_pd(&s[2 * j].z1, p.z1[j]);
        _mm_storeh_pd(&s[2 * j + 1].z1, p.z1[j]);
        _mm_storel_pd(&s[2 * j].z2, p.z2[j]);
        _mm_storeh_pd(&s[2 * j + 1].z2, p.z2[j]);
    }
}

// BiquadStep on two sections at once, the same operations in the same order.
inline __m128d StepPair(SectionPairs *p, int j, __m128d x) {
    __m128d y = _mm_add_pd(_mm_mul_pd(p->b0[j], x), p->z1[j]);
    p->z1[j] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(p->b1[j], x), _mm_mul_pd(p->a1[j], y)), p->z2[j]);
    p->z2[j] = _mm_sub_pd(_mm_mul_pd(p->b2[j], x), _mm_mul_pd(p->a2[j], y));
    return y;
}

}  // namespace

// Two bands per register. The per-band terms are added up one after the
// other in band order, as FxVocoder does, so the sum rounds the same way.
void FxVocoderSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    VocoderBank *v = &fx->vocoder;
    constexpr int P = kVocoderBands / 2;
    SectionPairs an, syn;
    LoadPairs(v->analysis, &an);
    LoadPairs(v->synthesis, &syn);
    __m128d env[P], gain[P];
    for (int j = 0; j < P; j++) {
        env[j] = _mm_loadu_pd(&v->env[2 * j]);
        gain[j] = _mm_loadu_pd(&v->gain[2 * j]);
    }
    const __m128d signMask = _mm_set1_pd(-0.0);
    const __m128d upKeep = _mm_set1_pd(0.99), upTake = _mm_set1_pd(0.01);
    const __m128d downKeep = _mm_set1_pd(0.9985), downTake = _mm_set1_pd(0.0015);
    const double step = 110.0 / fx->rate;
    double phase = v->carrierPhase;
    alignas(16) double terms[kVocoderBands];
    for (int i = 0; i < n; i++) {
        double p = phase + step;
        if (p >= 1.0) p -= 1.0;
        phase = p;
        double c = (2.0 * p - 1.0) + 0.08 * Noise(fx);
        const __m128d xv = _mm_set1_pd(x[i]), cv = _mm_set1_pd(c);
        for (int j = 0; j < P; j++) {
            __m128d a = _mm_andnot_pd(signMask, StepPair(&an, j, xv));
            __m128d y = StepPair(&syn, j, cv);
            __m128d e = env[j];
            __m128d up = _mm_add_pd(_mm_mul_pd(upKeep, e), _mm_mul_pd(upTake, a));
            __m128d down = _mm_add_pd(_mm_mul_pd(downKeep, e), _mm_mul_pd(downTake, a));
            __m128d rising = _mm_cmpgt_pd(a, e);
            e = _mm_or_pd(_mm_and_pd(rising, up), _mm_andnot_pd(rising, down));
            env[j] = e;
            _mm_store_pd(&terms[2 * j], _mm_mul_pd(_mm_mul_pd(y, e), gain[j]));
        }
        double sum = 0.0;
        for (int k = 0; k < kVocoderBands; k++) sum += terms[k];
        wet[i] = 3.6 * sum;
    }
    v->carrierPhase = phase;
    StorePairMemories(an, v->analysis);
    StorePairMemories(syn, v->synthesis);
    for (int j = 0; j < P; j++) _mm_storeu_pd(&v->env[2 * j], env[j]);
}
#else
void FxVocoderSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    for (int i = 0; i < n; i++) wet[i] = FxVocoder(fx, x[i], nullptr);
}
#endif
