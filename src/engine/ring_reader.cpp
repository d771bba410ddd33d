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

void ResetRingReader(RingReader *r) { *r = RingReader(); }

// Whether the oldest `frames` waiting are all below the quiet level. Looks
// without taking them (the read position moves only with a commit).
static bool OldestQuiet(ma_pcm_rb *ring, uint32_t frames) {
    ma_uint32 n = frames;
    void *src = nullptr;
    if (ma_pcm_rb_acquire_read(ring, &n, &src) != MA_SUCCESS) return false;
    const float *in = (const float *)src;
    for (uint32_t i = 0; i < n; i++)
        if (in[i] > kRingQuietLevel || in[i] < -kRingQuietLevel) return false;
    // Past the ring's end the rest starts at its beginning: looked at on a
    // later read, which sees it at the front.
    return n == frames;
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
            return res;
        }
        *state = RingReaderState::Playing;
    }
    res.playing = true;

    // The library's seek stops at the write position.
    if (waiting > frameCount + rule.skipAbove) {
        ma_pcm_rb_seek_read(ring, waiting - frameCount - rule.keepAfterSkip);
        waiting = frameCount + rule.keepAfterSkip;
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
        reader->leastLeft = UINT32_MAX;
        reader->readInWindow = 0;
        return res;
    }

    if (res.left < reader->leastLeft) reader->leastLeft = res.left;
    reader->readInWindow += frameCount;
    // Due: the stretch is over and it never needed its slack. The trim
    // waits for a pause, and the stretch goes on meanwhile.
    if (reader->readInWindow >= rule.trimWindow && reader->leastLeft > rule.trimKeep) {
        const uint32_t excess = reader->leastLeft - rule.trimKeep;
        if (OldestQuiet(ring, excess)) {
            ma_pcm_rb_seek_read(ring, excess);
            res.trimmed = excess;
            res.left -= excess;
            reader->leastLeft = UINT32_MAX;
            reader->readInWindow = 0;
        }
    } else if (reader->readInWindow >= rule.trimWindow) {
        reader->leastLeft = UINT32_MAX;
        reader->readInWindow = 0;
    }
    return res;
}
