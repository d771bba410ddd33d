// A mono float ring between two devices' callbacks: one device's callback
// writes what the chain made, a playback device's callback reads it on its
// own thread. The two run on clocks that drift apart and either callback
// can come tens of milliseconds late, so the reader does not start on the
// first frames: at the start and after running dry it plays silence until
// a margin beyond its request is waiting. When the writer has run too far
// ahead it skips the oldest frames, which bounds what waits in the ring and
// so the delay the ring adds.
//
// A fill that stays high is delay for nothing. Two things raise it: a late
// writer, after which the ring falls and then catches up (its fall is what
// the slack is for), and a late reader, after which the fill steps up and
// stays. So the reader notes, over slots of `trimWindow` frames, the
// deepest fall from the highest fill before it, and keeps the deepest fall
// of the last kRingNeedSlots slots plus `trimKeep` frames; at the end of a
// slot whose lowest fill lay above that, the excess is skipped at the next
// quiet moment (a skip in a word is a click; in a pause between words
// nobody hears it). Running dry counts as a fall of the whole margin. The
// cable's and the headset monitor's rings are read this way, each with its
// own rule.
#pragma once

#include <cstdint>

#include "miniaudio.h"

// Where a reader stands: waiting for its first margin, playing, or waiting
// for the margin again after the ring ran dry.
enum class RingReaderState : uint8_t { Starting, Playing, Refilling };

struct RingRule {
    uint32_t margin;         // frames beyond one request before it plays
    uint32_t skipAbove;      // at most this many beyond a request wait...
    uint32_t keepAfterSkip;  // ...and a skip leaves this many after it
    uint32_t trimWindow;     // frames asked for in one slot
    uint32_t trimKeep;       // slack kept beyond the deepest fall
};
// Both rings' slots: one second at 48000 Hz, and ten of them remembered,
// long enough to hold the late deliveries a sound server has now and then
// (thirty held the first half-minute's delay at the margin's for nothing).
constexpr uint32_t kRingTrimWindow = 48000;
constexpr int kRingNeedSlots = 10;
// Below this level (about -50 dBFS) the frames a trim drops are a pause.
constexpr float kRingQuietLevel = 0.003f;

// The reader's own record: touched only by the reading callback once its
// device runs.
struct RingReader {
    RingReaderState state = RingReaderState::Starting;
    uint32_t askedInSlot = 0;         // frames asked for in this slot
    uint32_t peak = 0;                // highest fill after a read, since the slot began
    uint32_t fall = 0;                // deepest fall from `peak` in this slot
    uint32_t leastLeft = UINT32_MAX;  // lowest fill after a read in this slot
    uint32_t falls[kRingNeedSlots] = {};  // the last slots' deepest falls
    int slot = 0;
    uint32_t need = 0;                // deepest of `falls`
    uint32_t pendingTrim = 0;         // frames to skip at the next quiet moment
};
// At each start of the reading device. Until its slots have seen the
// machine, the reader takes every one for a fall of the whole margin.
void ResetRingReader(RingReader *r, const RingRule &rule);

struct RingReadResult {
    // This callback played silence after sound had played: the one that ran
    // dry and each one spent waiting after it (not the wait before the first
    // sound).
    bool gap = false;
    bool playing = false;   // past the margin: this callback read the ring
    uint32_t left = 0;      // frames still waiting after this read
    uint32_t trimmed = 0;   // frames of slack given back after this read
};

// Writes as much of `frames` as the ring has room for, in as many pieces as
// its wrap needs; the rest is dropped (the reader is behind anyway).
void WriteRing(ma_pcm_rb *ring, const float *src, uint32_t frames);

// Reads frameCount frames after `rule` into every one of `channels`
// interleaved output channels, scaled by `gain`; what the ring cannot give
// is silence. Never allocates, locks or waits.
RingReadResult ReadRing(ma_pcm_rb *ring, RingReader *reader, const RingRule &rule, float gain, float *out,
                        uint32_t frameCount, uint32_t channels);
