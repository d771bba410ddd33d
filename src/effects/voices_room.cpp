// Room voices: their character is mostly the room they impose on the echo
// and the reverb; the direct voice is at most band-limited.
#include "effects/fx_voices.h"

// "🏟 Stade": open air, a distinct slap-back off the stands.
double FxStadium(FxState *fx, double x, RoomValues *room) {
    double wet = Band(fx, x);
    SetRoom(room, 0.85, 0.5, 0.3, 290);
    return wet;
}

// "🕳 Grotte": the voice itself, unfiltered, in a huge wet room with a late echo.
double FxCave(FxState *fx, double x, RoomValues *room) {
    SetRoom(room, 0.97, 0.85, 0.45, 480);
    return x;
}

// "⛪ Cathédrale": the longest tail the reverb can make.
double FxCathedral(FxState *fx, double x, RoomValues *room) {
    double wet = Band(fx, x);
    SetRoom(room, 1.0, 0.95);
    return wet;
}
