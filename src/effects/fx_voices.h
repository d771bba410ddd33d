// One routine per fun voice effect. Each takes the sample x, returns the wet
// sample and may raise or replace the room values for this sample; each is
// called only while its effect is selected. Grouped by file:
//   voices_room.cpp        "Stade", "Grotte", "Cathédrale"
//   voices_pitch.cpp       the pitch-shifted voices
//   voices_autotune.cpp    "Auto-tune", "Chorale"
//   voices_band.cpp        the band-limited voices
//   voices_modulation.cpp  modulation, time and vocoder voices
#pragma once

#include "effects/fx_common.h"
#include "effects/fx_state.h"

double FxRobot(FxState *fx, double x, RoomValues *room);           //  1
double FxDemon(FxState *fx, double x, RoomValues *room);           //  2
double FxChipmunk(FxState *fx, double x, RoomValues *room);        //  3
double FxGiant(FxState *fx, double x, RoomValues *room);           //  4
double FxDarkness(FxState *fx, double x, RoomValues *room);        //  5 "Ténèbres"
double FxTelephone(FxState *fx, double x, RoomValues *room);       //  6
double FxWalkieTalkie(FxState *fx, double x, RoomValues *room);    //  7
double FxMegaphone(FxState *fx, double x, RoomValues *room);       //  8
double FxVintageRadio(FxState *fx, double x, RoomValues *room);    //  9
double FxUnderwater(FxState *fx, double x, RoomValues *room);      // 10 "Sous l'eau"
double FxAlien(FxState *fx, double x, RoomValues *room);           // 11
double FxEightBit(FxState *fx, double x, RoomValues *room);        // 12
double FxDoubleVoice(FxState *fx, double x, RoomValues *room);     // 13
double FxVibrato(FxState *fx, double x, RoomValues *room);         // 14
double FxFlanger(FxState *fx, double x, RoomValues *room);         // 15
double FxGhost(FxState *fx, double x, RoomValues *room);           // 16 "Fantôme"
double FxStadium(FxState *fx, double x, RoomValues *room);         // 17
double FxCave(FxState *fx, double x, RoomValues *room);            // 18 "Grotte"
double FxAutoTune(FxState *fx, double x, RoomValues *room);        // 19
double FxVocoder(FxState *fx, double x, RoomValues *room);         // 20
double FxChorale(FxState *fx, double x, RoomValues *room);         // 21
double FxDuck(FxState *fx, double x, RoomValues *room);            // 22 "Canard"
double FxMonster(FxState *fx, double x, RoomValues *room);         // 23
double FxCyborg(FxState *fx, double x, RoomValues *room);          // 24
double FxSaturated(FxState *fx, double x, RoomValues *room);       // 25 "Saturé"
double FxAstronaut(FxState *fx, double x, RoomValues *room);       // 26
double FxWhisperer(FxState *fx, double x, RoomValues *room);       // 27 "Chuchoteur"
double FxReverse(FxState *fx, double x, RoomValues *room);         // 28 "À l'envers"
double FxUfo(FxState *fx, double x, RoomValues *room);             // 29 "OVNI"
double FxDrunk(FxState *fx, double x, RoomValues *room);           // 30 "Bourré"
double FxPhaser(FxState *fx, double x, RoomValues *room);          // 31
double FxStationAnnounce(FxState *fx, double x, RoomValues *room); // 32 "Annonce gare"
double FxCathedral(FxState *fx, double x, RoomValues *room);       // 33

// Span forms of some of the voices above (the slowest ones one sample at a
// time): wet[i] is what the single-sample routine returns for x[i], with the
// same states after the span, for n <= kFxSpan; the room they set is the
// same for every sample and is set once. None reads the shared envelope.
typedef void (*EffectSpanFn)(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxDemonSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxChipmunkSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxGiantSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxChoraleSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxDarknessSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxGhostSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxDuckSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxMonsterSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxUfoSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxDrunkSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);
void FxStationAnnounceSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);

// Prepares the vocoder bank when "Vocodeur" becomes the selected effect:
// sixteen band-pass pairs at 150 Hz..6000 Hz, zero memories and envelopes,
// gains 1.0..2.8. The carrier phase is kept.
void BuildVocoderBank(FxState *fx);
// FxVocoder's span form (see above).
void FxVocoderSpan(FxState *fx, const double *x, double *wet, int n, RoomValues *room);

// Pitch analysis of "Auto-tune" over the last 512 decimated samples; sets
// pitch.f0 and voiced.
void AnalysePitch(FxState *fx);
