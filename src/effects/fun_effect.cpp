// The effect frame: effect selection on the audio thread, the shared
// envelope, dispatch to the effect routines, the wet/dry blend and the room
// (echo, then reverb) that every voice goes through.
#include "effects/fun_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "effects/echo_reverb.h"
#include "effects/fx_common.h"
#include "effects/fx_voices.h"

// One emoji code point, a blank, the name. No variation selector follows
// the emoji: the labels are compared and logged byte for byte, and an
// editor that "fixes" "✈" or "〰" into their emoji form breaks them.
const char *const kEffectNames[kEffectCount] = {
    "Aucun",  // 0
    "🤖 Robot",  // 1
    "😈 Démon",  // 2
    "🐿 Chipmunk",  // 3
    "🗿 Géant",  // 4
    "🌑 Ténèbres",  // 5
    "📞 Téléphone",  // 6
    "📻 Talkie-walkie",  // 7
    "📢 Mégaphone",  // 8
    "📼 Radio vintage",  // 9
    "🌊 Sous l'eau",  // 10
    "👽 Alien",  // 11
    "🎮 8-bit",  // 12
    "👥 Double voix",  // 13
    "〰 Vibrato",  // 14
    "✈ Flanger",  // 15
    "👻 Fantôme",  // 16
    "🏟 Stade",  // 17
    "🕳 Grotte",  // 18
    "🎶 Auto-tune",  // 19
    "🎹 Vocodeur",  // 20
    "🎼 Chorale",  // 21
    "🦆 Canard",  // 22
    "👹 Monstre",  // 23
    "🦾 Cyborg",  // 24
    "🔥 Saturé",  // 25
    "🚀 Astronaute",  // 26
    "🌬 Chuchoteur",  // 27
    "🔄 À l'envers",  // 28
    "🛸 OVNI",  // 29
    "🥴 Bourré",  // 30
    "🌀 Phaser",  // 31
    "🚉 Annonce gare",  // 32
    "⛪ Cathédrale",  // 33

};

typedef double (*EffectFn)(FxState *fx, double x, RoomValues *room);

static const EffectFn kEffectFns[kEffectCount] = {
    nullptr,        FxRobot,       FxDemon,     FxChipmunk,  FxGiant,         FxDarkness,   FxTelephone,
    FxWalkieTalkie, FxMegaphone,   FxVintageRadio, FxUnderwater, FxAlien,     FxEightBit,   FxDoubleVoice,
    FxVibrato,      FxFlanger,     FxGhost,     FxStadium,   FxCave,          FxAutoTune,   FxVocoder,
    FxChorale,      FxDuck,        FxMonster,   FxCyborg,    FxSaturated,     FxAstronaut,  FxWhisperer,
    FxReverse,      FxUfo,         FxDrunk,     FxPhaser,    FxStationAnnounce, FxCathedral,
};

// Span forms, where a voice has one.
static const EffectSpanFn kEffectSpanFns[kEffectCount] = {
    nullptr,       nullptr,       FxDemonSpan, FxChipmunkSpan, FxGiantSpan,  FxDarknessSpan, nullptr,
    nullptr,       nullptr,       nullptr,     nullptr,       nullptr,       nullptr,        nullptr,
    nullptr,       nullptr,       FxGhostSpan, nullptr,       nullptr,       nullptr,        FxVocoderSpan,
    FxChoraleSpan, FxDuckSpan,    FxMonsterSpan, nullptr,     nullptr,       nullptr,        nullptr,
    nullptr,       FxUfoSpan,     FxDrunkSpan, nullptr,       FxStationAnnounceSpan, nullptr,
};

// The effects that shape the voice with the band filter, and their band.
// Every other effect gets the neutral 20 Hz..18 kHz band (and leaves it
// unused); "Vocodeur" has a filter bank of its own.
struct EffectBand {
    int index;
    double lo, hi;
};
static const EffectBand kEffectBands[] = {
    {4, 20, 2600},   {5, 40, 3200},   {6, 300, 3400},   {7, 500, 2600},   {8, 600, 3200},   {9, 250, 3800},
    {10, 20, 600},   {16, 200, 4000}, {17, 150, 9000},  {22, 900, 3200},  {23, 30, 2200},   {25, 150, 5000},
    {26, 400, 2800}, {27, 1800, 9000}, {30, 40, 3200},  {32, 350, 4500},  {33, 60, 6500},
};

constexpr int kVocoderIndex = 20;

// Only the band filter starts afresh on a change; rings, phases, envelopes
// and counters run on, so the new effect picks up what the old one left.
static void PrepareEffect(FxState *fx, int index) {
    fx->currentEffect = index;
    for (int i = 0; i < 4; i++) fx->bandFilter[i] = Biquad{0, 0, 0, 0, 0, 0, 0};
    if (index == kVocoderIndex) {
        BuildVocoderBank(fx);
        return;
    }
    for (const EffectBand &b : kEffectBands) {
        if (b.index == index) {
            DesignBand(fx, b.lo, b.hi);
            return;
        }
    }
    DesignBand(fx, 20, 18000);
}

void ResetFxState(FxState *fx, double rate) {
    static_assert(std::is_trivially_copyable<FxState>::value, "FxState is cleared with memset");
    // Plain data (Biquad only brings default values): zero bits are all-zero doubles.
    std::memset((void *)fx, 0, sizeof *fx);
    fx->rate = rate;
    fx->radPerHz = kFxTwoPi / rate;
    fx->fxNoise = 12345;
    fx->pitch.ratio = 1.0;
    fx->pitch.target = 1.0;  // what an unvoiced detector asks for
    InitReverbLengths(fx);
    DesignBand(fx, 20, 18000);
}

// The shared envelope follower, fed with every sample whatever the effect.
static inline void FollowEnvelope(FxState *fx, double x) {
    double ax = std::fabs(x);
    if (fx->fxEnv < ax) fx->fxEnv = 0.995 * fx->fxEnv + 0.005 * ax;
    else fx->fxEnv = 0.9997 * fx->fxEnv;
}

void ProcessFunEffectSpan(FxState *fx, const VoiceParams &p, double *x, int n) {
    if (n <= 0) return;
    RoomValues user;
    user.size = p.rev_size / 100.0;
    user.echoAmount = p.echo_amt / 100.0;
    user.revAmount = p.rev_amt / 100.0;
    user.echoMs = p.echo_ms;
    const double mix = p.fx_mix / 100.0;
    const int index = EffectIndex(p.fx_type);
    if (index != fx->currentEffect) PrepareEffect(fx, index);
    const EffectFn effect = index >= 1 && index < kEffectCount ? kEffectFns[index] : nullptr;

    if (!effect) {
        for (int i = 0; i < n; i++) {
            FollowEnvelope(fx, x[i]);
            x[i] = ProcessEcho(fx, x[i], user.echoAmount, user.echoMs);
        }
        ProcessReverbSpan(fx, x, n, user.revAmount, user.size);
        return;
    }
    if (const EffectSpanFn spanEffect = kEffectSpanFns[index]) {
        double wet[kFxSpan];
        for (int base = 0; base < n; base += kFxSpan) {
            const int m = std::min(kFxSpan, n - base);
            double *y = x + base;
            RoomValues room = user;
            spanEffect(fx, y, wet, m, &room);
            for (int i = 0; i < m; i++) {
                FollowEnvelope(fx, y[i]);
                double v = y[i] + mix * (wet[i] - y[i]);
                y[i] = ProcessEcho(fx, v, room.echoAmount, room.echoMs);
            }
            // The reverb's state is its own: it can take the span after the echo.
            ProcessReverbSpan(fx, y, m, room.revAmount, room.size);
        }
        return;
    }
    for (int i = 0; i < n; i++) {
        double v = x[i];
        FollowEnvelope(fx, v);
        RoomValues room = user;
        double wet = effect(fx, v, &room);
        v = v + mix * (wet - v);
        v = ProcessEcho(fx, v, room.echoAmount, room.echoMs);
        x[i] = ProcessReverb(fx, v, room.revAmount, room.size);
    }
}

double ProcessFunEffect(FxState *fx, const VoiceParams &p, double x) {
    RoomValues room;
    room.size = p.rev_size / 100.0;
    room.echoAmount = p.echo_amt / 100.0;
    room.revAmount = p.rev_amt / 100.0;
    room.echoMs = p.echo_ms;
    int index = EffectIndex(p.fx_type);

    if (index != fx->currentEffect) PrepareEffect(fx, index);

    double ax = std::fabs(x);
    if (fx->fxEnv < ax) fx->fxEnv = 0.995 * fx->fxEnv + 0.005 * ax;
    else fx->fxEnv = 0.9997 * fx->fxEnv;

    // The room values an effect sets hold whatever fx_mix is: at 0 the
    // effect is not heard, its room still is.
    if (index >= 1 && index < kEffectCount) {
        double wet = kEffectFns[index](fx, x, &room);
        x = x + (p.fx_mix / 100.0) * (wet - x);
    }

    x = ProcessEcho(fx, x, room.echoAmount, room.echoMs);
    return ProcessReverb(fx, x, room.revAmount, room.size);
}
