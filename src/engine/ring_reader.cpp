#include "engine/ring_reader.h"

#include <cstring>

void WriteRing(ma_pcm_rb *ring, const float *src, uint32_t frames) {
    while (frames > 0) {
        ma_uint32 n = frames;
        void *dst = nullptr;
        if (ma_pcm_rb_acquire_write(ring, &n, &dst) != MA_SUCCESS || n == 0) break;
        std::memcpy(dst, src, n * sizeof(float));
        if (ma_pcm_rb_commit_write(ring, n) != MA_SUCCESS) break;
        src += n;
        frames -= n;
    }
}

void ResetRingReader(RingReader *r, const RingRule &rule) {
    *r = RingReader();
    for (uint32_t &f : r->falls) f = rule.margin;
    r->need = rule.margin;
}

// How many of the oldest `frames` waiting can go now: as many as lie
// before the ring's end when all of them are below the quiet level, else
// none. Looks without taking them (the read position moves only with a
// commit or a seek); past the ring's end, the rest is looked at on a later
// read, which sees it at the front.
static uint32_t QuietFront(ma_pcm_rb *ring, uint32_t frames) {
    ma_uint32 n = frames;
    void *src = nullptr;
    if (ma_pcm_rb_acquire_read(ring, &n, &src) != MA_SUCCESS) return 0;
    const float *in = (const float *)src;
    for (uint32_t i = 0; i < n; i++)
        if (in[i] > kRingQuietLevel || in[i] < -kRingQuietLevel) return 0;
    return n;
}

// Every callback's frames count towards the slot; at its end the slot's
// fall is remembered and the trim it allows is worked out.
static void EndOfCallback(RingReader *r, const RingRule &rule, uint32_t frameCount, uint32_t left) {
    r->askedInSlot += frameCount;
    if (r->askedInSlot < rule.trimWindow) return;
    r->falls[r->slot] = r->fall;
    r->slot = (r->slot + 1) % kRingNeedSlots;
    r->need = 0;
    for (uint32_t f : r->falls)
        if (f > r->need) r->need = f;
    const uint32_t floor = r->need + rule.trimKeep;
    const bool steady = r->state == RingReaderState::Playing && r->leastLeft != UINT32_MAX;
    r->pendingTrim = steady && r->leastLeft > floor ? r->leastLeft - floor : 0;
    r->askedInSlot = 0;
    r->fall = 0;
    r->leastLeft = UINT32_MAX;
    r->peak = r->state == RingReaderState::Playing ? left : 0;
}

RingReadResult ReadRing(ma_pcm_rb *ring, RingReader *reader, const RingRule &rule, float gain, float *out,
                        uint32_t frameCount, uint32_t channels) {
    RingReadResult res;
    RingReaderState *state = &reader->state;
    const size_t outBytes = (size_t)frameCount * channels * sizeof(float);
    uint32_t waiting = ma_pcm_rb_available_read(ring);

    if (*state != RingReaderState::Playing) {
        if (waiting < frameCount + rule.margin) {
            std::memset(out, 0, outBytes);
            res.gap = *state == RingReaderState::Refilling;
            res.left = waiting;
            EndOfCallback(reader, rule, frameCount, waiting);
            return res;
        }
        *state = RingReaderState::Playing;
        reader->peak = 0;
    }
    res.playing = true;

    // The library's seek stops at the write position.
    if (waiting > frameCount + rule.skipAbove) {
        ma_pcm_rb_seek_read(ring, waiting - frameCount - rule.keepAfterSkip);
        waiting = frameCount + rule.keepAfterSkip;
        reader->peak = 0;
        reader->pendingTrim = 0;
    }

    uint32_t done = 0;
    while (done < frameCount) {
        ma_uint32 n = frameCount - done;
        void *src = nullptr;
        if (ma_pcm_rb_acquire_read(ring, &n, &src) != MA_SUCCESS || n == 0) break;
        const float *in = (const float *)src;
        for (uint32_t i = 0; i < n; i++) {
            const float s = in[i] * gain;
            float *frame = out + (size_t)(done + i) * channels;
            for (uint32_t c = 0; c < channels; c++) frame[c] = s;
        }
        if (ma_pcm_rb_commit_read(ring, n) != MA_SUCCESS) break;
        done += n;
    }

    res.left = waiting > done ? waiting - done : 0;
    if (done < frameCount) {
        std::memset(out + (size_t)done * channels, 0, (size_t)(frameCount - done) * channels * sizeof(float));
        res.gap = true;
        *state = RingReaderState::Refilling;
        // The slack was not enough: the next slots keep at least the margin.
        if (reader->fall < rule.margin) reader->fall = rule.margin;
        reader->peak = 0;
        reader->pendingTrim = 0;
        EndOfCallback(reader, rule, frameCount, res.left);
        return res;
    }

    if (res.left > reader->peak) reader->peak = res.left;
    if (reader->peak - res.left > reader->fall) reader->fall = reader->peak - res.left;
    if (res.left < reader->leastLeft) reader->leastLeft = res.left;
    if (reader->pendingTrim > 0) {
        // Never below what the remembered falls need, whatever came since.
        const uint32_t floor = reader->need + rule.trimKeep;
        const uint32_t room = res.left > floor ? res.left - floor : 0;
        if (reader->pendingTrim > room) reader->pendingTrim = room;
        const uint32_t now = reader->pendingTrim > 0 ? QuietFront(ring, reader->pendingTrim) : 0;
        if (now > 0) {
            ma_pcm_rb_seek_read(ring, now);
            res.trimmed = now;
            res.left -= now;
            reader->pendingTrim -= now;
            reader->peak = reader->peak > now ? reader->peak - now : 0;
            if (res.left < reader->leastLeft) reader->leastLeft = res.left;
        }
    }
    EndOfCallback(reader, rule, frameCount, res.left);
    return res;
}
