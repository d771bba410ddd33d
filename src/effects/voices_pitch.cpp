// Pitch-shifted voices on the shifter P1: a fixed transposition coloured by
// saturation, the band filter, ring modulation, a short delay or a coarse
// sample-and-hold, and two voices whose transposition wobbles. Steps run in
// the order that fixes the oscillator phases.
#include <cmath>

#include "effects/fx_voices.h"

// "😈 Démon": about 6.7 semitones down, driven hard.
double FxDemon(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(0.68));
    return 0.6 * FastTanh(2.5 * s);
}

// "🐿 Chipmunk": about 8.7 semitones up, nothing else.
double FxChipmunk(FxState *fx, double x, RoomValues *room) { return Shift(&fx->P1, x, ShiftStep(1.65)); }

// "🗿 Géant": 9.4 semitones down, dark band, a large room.
double FxGiant(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(0.58));
    double wet = 1.2 * Band(fx, s);
    SetRoom(room, 0.9, 0.25);
    return wet;
}

// "🌑 Ténèbres": a little lower, saturated, in a smaller room.
double FxDarkness(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(0.82));
    double wet = Band(fx, 0.55 * FastTanh(3.0 * s));
    SetRoom(room, 0.5, 0.2);
    return wet;
}

// "👽 Alien": higher, ring-modulated at 310 Hz, through a wobbling 2..5 ms comb.
double FxAlien(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(1.28));
    double e = Osc(fx, &fx->lfo1, 310.0);
    double D = (0.002 + 0.0015 * (1.0 + Osc(fx, &fx->lfo2, 0.4))) * fx->rate;
    double tap = FxDelayRead(fx, D);
    FxDelayWrite(fx, 0.5 * tap + 0.5 * s + 0.5 * e * s);
    return 0.4 * tap + 0.5 * s + 0.6 * e * s;
}

// "👻 Fantôme": a little higher, mixed with the voice, in a very wet room.
double FxGhost(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(1.12));
    double wet = Band(fx, 0.6 * s + 0.45 * x);
    SetRoom(room, 0.92, 0.7);
    return wet;
}

// "🦆 Canard": almost an octave up, nasal band, squeezed.
double FxDuck(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(1.9));
    return 0.95 * FastTanh(2.8 * Band(fx, s));
}

// "👹 Monstre": an octave down, throbbing at 33 Hz, saturated.
double FxMonster(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, 1.0 / 4096.0);
    double m = Osc(fx, &fx->lfo1, 33.0);
    double wet = Band(fx, 0.6 * FastTanh(3.5 * (0.65 + 0.35 * m) * s));
    SetRoom(room, 0.6, 0.15);
    return wet;
}

// "🦾 Cyborg": slightly lower with a 5 ms metallic comb, then held for three
// samples and rounded to steps of 1/24.
double FxCyborg(FxState *fx, double x, RoomValues *room) {
    double s = Shift(&fx->P1, x, ShiftStep(0.92));
    double tap = FxDelayRead(fx, 0.005 * fx->rate);
    FxDelayWrite(fx, 0.7 * tap + s);
    int old = fx->count;
    // count may arrive from "Sous l'eau" at any value; the unsigned step
    // keeps the decrement defined even at INT_MIN.
    fx->count = (int)((unsigned)old - 1u);
    if (old < 1) {
        fx->hold = std::floor((0.5 * s + 0.6 * tap) * 24.0 + 0.5) / 24.0;
        fx->count = 2;
    }
    return fx->hold;
}

// "🛸 OVNI": pitch swinging between 0.65 and 1.35 at 1.5 Hz, ring-modulated.
double FxUfo(FxState *fx, double x, RoomValues *room) {
    double Y = Osc(fx, &fx->lfo1, 1.5);
    double s = Shift(&fx->P1, x, -0.35 * Y / 2048.0);
    double X = Osc(fx, &fx->lfo2, 620.0);
    return 0.85 * s + 0.25 * X * s;
}

// "🥴 Bourré": a slowly drifting pitch with a wandering 18..42 ms double.
double FxDrunk(FxState *fx, double x, RoomValues *room) {
    double a = Osc(fx, &fx->lfo1, 0.4);
    double b = Osc(fx, &fx->lfo2, 0.13);
    double s = Shift(&fx->P1, x, -(0.07 * a + 0.035 * b) / 2048.0);
    FxDelayWrite(fx, s);
    double D = (0.03 + 0.012 * Osc(fx, &fx->lfo3, 0.7)) * fx->rate;
    double tap = FxDelayRead(fx, D);
    return Band(fx, 0.85 * s + 0.7 * tap);
}

// --- span forms: the same steps, each over the whole span ---------------------------

void FxDemonSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(0.68), wet, n);
    for (int i = 0; i < n; i++) wet[i] = 2.5 * wet[i];
    TanhSpan(wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.6 * wet[i];
}

void FxChipmunkSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(1.65), wet, n);
}

void FxGiantSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(0.58), wet, n);
    BandSpan(fx, wet, n);
    for (int i = 0; i < n; i++) wet[i] = 1.2 * wet[i];
    SetRoom(room, 0.9, 0.25);
}

void FxDarknessSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(0.82), wet, n);
    for (int i = 0; i < n; i++) wet[i] = 3.0 * wet[i];
    TanhSpan(wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.55 * wet[i];
    BandSpan(fx, wet, n);
    SetRoom(room, 0.5, 0.2);
}

void FxGhostSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(1.12), wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.6 * wet[i] + 0.45 * x[i];
    BandSpan(fx, wet, n);
    SetRoom(room, 0.92, 0.7);
}

void FxDuckSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    ShiftSpan(&fx->P1, x, ShiftStep(1.9), wet, n);
    BandSpan(fx, wet, n);
    for (int i = 0; i < n; i++) wet[i] = 2.8 * wet[i];
    TanhSpan(wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.95 * wet[i];
}

void FxMonsterSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    double m[kFxSpan];
    ShiftSpan(&fx->P1, x, 1.0 / 4096.0, wet, n);
    OscSpan(fx, &fx->lfo1, 33.0, m, n);
    for (int i = 0; i < n; i++) wet[i] = 3.5 * (0.65 + 0.35 * m[i]) * wet[i];
    TanhSpan(wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.6 * wet[i];
    BandSpan(fx, wet, n);
    SetRoom(room, 0.6, 0.15);
}

void FxUfoSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    double y[kFxSpan] = {}, c[kFxSpan];
    OscSpan(fx, &fx->lfo1, 1.5, y, n);
    for (int i = 0; i < n; i++) y[i] = -0.35 * y[i] / 2048.0;
    ShiftSpan(&fx->P1, x, y, wet, n);
    OscSpan(fx, &fx->lfo2, 620.0, c, n);
    for (int i = 0; i < n; i++) wet[i] = 0.85 * wet[i] + 0.25 * c[i] * wet[i];
}

void FxDrunkSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    double a[kFxSpan] = {}, b[kFxSpan], s[kFxSpan];
    OscSpan(fx, &fx->lfo1, 0.4, a, n);
    OscSpan(fx, &fx->lfo2, 0.13, b, n);
    for (int i = 0; i < n; i++) a[i] = -(0.07 * a[i] + 0.035 * b[i]) / 2048.0;
    ShiftSpan(&fx->P1, x, a, s, n);
    // Write-first, and the tap is at least 18 ms back: the whole span can
    // go into the line before the first read.
    const uint32_t w0 = fx->FxDelay.w;
    for (int i = 0; i < n; i++) FxDelayWrite(fx, s[i]);
    OscSpan(fx, &fx->lfo3, 0.7, b, n);
    for (int i = 0; i < n; i++) {
        double D = (0.03 + 0.012 * b[i]) * fx->rate;
        double tap = RingRead(fx->FxDelay.ring, kFxRingMask, w0 + (uint32_t)i + 1u, D);
        wet[i] = 0.85 * s[i] + 0.7 * tap;
    }
    BandSpan(fx, wet, n);
}
