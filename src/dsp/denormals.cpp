/*
 * Sets flush-to-zero and denormals-are-zero in the calling thread's SSE control word, and later
 * restores the saved word; other processors get calls that do nothing.
 */
#include "dsp/denormals.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>

uint32_t EnableFlushToZero() {
    uint32_t saved = _mm_getcsr();
    // FTZ is bit 15, DAZ bit 6 of MXCSR.
    _mm_setcsr(saved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);
    // Returns the whole previous word, so restoring it also brings back the rounding mode and
    // exception masks.
    return saved;
}

void RestoreFloatMode(uint32_t saved) { _mm_setcsr(saved); }
#else
uint32_t EnableFlushToZero() { return 0; }
void RestoreFloatMode(uint32_t saved) { (void)saved; }
#endif
