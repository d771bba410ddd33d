/*
 * Sets bits and words in EngineFlags for the audio callback, which reads them at its next block.
 */
#include "engine/pads.h"

#include "engine/engine.h"
#include "soundboard/sound_packs.h"

void TriggerPad(Engine *e, int k) {
    const int count = e->sounds ? e->sounds->padCount : 0;
    // The kMaxPads bound keeps 1u << k inside the 32-bit mask even if a pack reports more pads.
    if (k < 0 || k >= count || k >= kMaxPads) return;
    // OR, not store: pads triggered before the next block all start together.
    e->flags.padTriggerMask.fetch_or(1u << k, std::memory_order_acq_rel);
}

void StopAllPads(Engine *e) { e->flags.stopAllPads.exchange(1, std::memory_order_acq_rel); }

void SetBeepHeld(Engine *e, bool held) { e->flags.beepHeld.exchange(held ? 1 : 0, std::memory_order_acq_rel); }

bool BeepHeld(const Engine *e) { return e->flags.beepHeld.load(std::memory_order_relaxed) != 0; }
