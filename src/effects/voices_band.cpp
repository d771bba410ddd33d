// Band-limited voices: a transmission channel or a sound source imitated
// with the band filter (designed by the frame when the effect is chosen),
// tanh saturation, and small behaviours driven by envelope followers: hiss
// only while someone speaks, a noise burst when the voice stops, crackle and
// hum, radio beeps framing each phrase.
//
// Every routine runs its steps in a fixed order: the noise generator and the
// oscillator phases are shared, so reordering two draws changes the sound.
#include <cmath>

#include "effects/fx_voices.h"

// "📞 Téléphone": 300..3400 Hz, lightly squeezed.
double FxTelephone(FxState *fx, double x, RoomValues *room) { return 0.7 * FastTanh(2.0 * Band(fx, x)); }

// "📻 Talkie-walkie": 500..2600 Hz, driven hard, hiss while the voice is
// present and a 160 ms fading squelch burst when it stops.
double FxWalkieTalkie(FxState *fx, double x, RoomValues *room) {
    double b = Band(fx, x);
    double n = Noise(fx);
    double wet = 0.45 * FastTanh(7.0 * b) + (fx->fxEnv > 0.01 ? 0.012 * n : 0.0);
    double burstLen = 0.16 * fx->rate;
    if (fx->prevEnv > 0.02 && fx->fxEnv <= 0.02) fx->burst = (int)burstLen;
    if (fx->burst > 0) {
        // The same draw as the hiss: one noise value per sample.
        wet += (fx->burst / burstLen) * 0.12 * n;
        fx->burst--;
    }
    fx->prevEnv = fx->fxEnv;
    return wet;
}

// "📢 Mégaphone": 600..3200 Hz, saturated, with a 3.5 ms slap of the horn.
double FxMegaphone(FxState *fx, double x, RoomValues *room) {
    double v = 0.45 * FastTanh(8.0 * Band(fx, x));
    double tap = FxDelayRead(fx, 0.0035 * fx->rate);
    FxDelayWrite(fx, v);
    return v + 0.35 * tap;
}

// "📼 Radio vintage": 250..3800 Hz; hiss, vinyl crackle and 50 Hz hum behind
// a slow gate (about 40 ms) that opens with the voice. hold carries the
// decaying crackle, prevEnv the gate level.
double FxVintageRadio(FxState *fx, double x, RoomValues *room) {
    double c = 0.6 * FastTanh(2.2 * Band(fx, x));
    double t = Noise(fx);
    double crackle = t > 0.9993 ? 0.25 * Noise(fx) : fx->hold;
    crackle *= 0.96;
    fx->hold = crackle;
    fx->prevEnv += ((fx->fxEnv > 0.006 ? 1.0 : 0.0) - fx->prevEnv) * 0.0005;
    double h = Noise(fx);
    double hum = Osc(fx, &fx->lfo2, 50.0);
    return (0.004 * h + crackle + 0.004 * hum) * fx->prevEnv + c;
}

// "🌊 Sous l'eau": a resonant low-pass swept 260..780 Hz at 0.35 Hz over a
// wobbling 1.5..6.5 ms delay. Only the two low-pass sections of the band
// filter are used; they are redesigned every 32nd sample, which is smooth
// enough for a sweep this slow and keeps cos/sin out of most samples.
double FxUnderwater(FxState *fx, double x, RoomValues *room) {
    double m = Osc(fx, &fx->lfo1, 0.35);
    // count is shared with "8-bit"/"Cyborg", which count it down; the
    // unsigned step keeps a wrap after 2^31 samples defined.
    unsigned old = (unsigned)fx->count;
    fx->count = (int)(old + 1u);
    if ((old & 31u) == 0) {
        LowPassQ(fx, &fx->bandFilter[2], 520.0 + 260.0 * m, 2.5);
        LowPassQ(fx, &fx->bandFilter[3], 520.0 + 260.0 * m, 1.2);
    }
    FxDelayWrite(fx, x);
    double D = (0.004 + 0.0025 * Osc(fx, &fx->lfo2, 1.3)) * fx->rate;
    double tap = FxDelayRead(fx, D);
    return 1.05 * BiquadStep(&fx->bandFilter[3], BiquadStep(&fx->bandFilter[2], tap));
}

// "🔥 Saturé": clipped hard first, then 150..5000 Hz takes the fizz off.
double FxSaturated(FxState *fx, double x, RoomValues *room) { return Band(fx, 0.38 * FastTanh(12.0 * x)); }

// "🚀 Astronaute": 400..2800 Hz radio with hiss while talking and a 250 ms
// beep at each phrase's start (2525 Hz) and end (2475 Hz). The start and end
// thresholds differ (0.02 / 0.008) so a voice hovering between them does not
// chatter. voiced is the talking flag (shared with the pitch detector).
double FxAstronaut(FxState *fx, double x, RoomValues *room) {
    double b = FastTanh(3.0 * Band(fx, x));
    double n = Noise(fx);
    double ax = std::fabs(x);
    if (fx->env2 < ax) fx->env2 = 0.99 * fx->env2 + 0.01 * ax;
    else fx->env2 = 0.9996 * fx->env2;
    if (fx->env2 > 0.02 && fx->voiced == 0) {
        fx->voiced = 1;
        fx->beepCount = (int)(0.25 * fx->rate);
        fx->beepFreq = 2525.0;
    }
    if (fx->env2 < 0.008 && fx->voiced != 0) {
        fx->voiced = 0;
        fx->beepCount = (int)(0.25 * fx->rate);
        fx->beepFreq = 2475.0;
    }
    double wet = (fx->env2 > 0.008 ? 0.006 * n : 0.0) + 0.5 * b;
    if (fx->beepCount > 0) {
        fx->beepPhase += fx->beepFreq / fx->rate;  // cycles
        // The beep phase is never wrapped and passes FxSin's exact range
        // (about 2^24 radians) after a couple of thousand phrases; the
        // library's sine stays exact, and it is only called while beeping.
        wet += 0.18 * std::sin(kFxTwoPi * fx->beepPhase);
        fx->beepCount--;
    }
    return wet;
}

// "🌬 Chuchoteur": noise above 1800 Hz shaped by the voice's envelope, over
// a little of the voice itself.
double FxWhisperer(FxState *fx, double x, RoomValues *room) {
    double ax = std::fabs(x);
    if (fx->env2 < ax) fx->env2 = 0.97 * fx->env2 + 0.03 * ax;
    else fx->env2 = 0.9993 * fx->env2;
    double n = Noise(fx);
    return 0.12 * x + Band(fx, 2.2 * n * fx->env2);
}

// "🚉 Annonce gare": 350..4500 Hz loudspeaker in a large reverberant hall
// with a short echo.
double FxStationAnnounce(FxState *fx, double x, RoomValues *room) {
    double wet = 0.7 * FastTanh(1.6 * Band(fx, x));
    SetRoom(room, 0.78, 0.55, 0.2, 180.0);
    return wet;
}

void FxStationAnnounceSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room) {
    for (int i = 0; i < n; i++) wet[i] = x[i];
    BandSpan(fx, wet, n);
    for (int i = 0; i < n; i++) wet[i] = 1.6 * wet[i];
    TanhSpan(wet, n);
    for (int i = 0; i < n; i++) wet[i] = 0.7 * wet[i];
    SetRoom(room, 0.78, 0.55, 0.2, 180.0);
}
