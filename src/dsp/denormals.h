// Flush-to-zero and denormals-are-zero for the calling thread. Decaying
// filter memories and reverb tails would otherwise sink into denormal
// numbers, which x86 processors handle dozens of times slower: a silent
// stretch after speech would then cost more than the speech itself and the
// audio thread would miss its deadline. Flushing changes results only below
// 2.2e-308, far under anything a float sample can carry.
#pragma once

#include <cstdint>

// Turns both modes on for this thread; returns the previous mode word for
// RestoreFloatMode. Does nothing (and returns 0) on processors without them.
uint32_t EnableFlushToZero();
void RestoreFloatMode(uint32_t saved);
