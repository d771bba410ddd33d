/*
 * Maps a requested effect index into 0..kEffectCount-1, wrapping past either end to the other end.
 */
#include "effects/select_effect.h"

#include "effects/fun_effect.h"

int WrapEffectIndex(int index) {
    if (index < 0) return kEffectCount - 1;
    if (index >= kEffectCount) return 0;
    return index;
}
