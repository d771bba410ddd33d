// A mono float ring between two devices' callbacks: one device's callback
// writes what the chain made, a playback device's callback reads it on its
// own thread. The two run on clocks that drift apart and either callback
// can come tens of milliseconds late, so the reader does not start on the
// first frames: at the start and after running dry it plays silence until
// a margin beyond its request is waiting. When the writer has run too far
// ahead it skips the oldest frames, which bounds what waits in the ring and
// so the delay the ring adds. A slack that a late callback left and that
// no later one needed is given back too: when, over a stretch of reading,
// the ring never held fewer than `trimKeep` frames after a read, the
// excess is skipped at the next quiet moment (a skip in a word is a click;
// in a pause between words nobody hears it). The cable's and the headset
// monitor's rings are read this way, each with its own rule.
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
    uint32_t trimWindow;     // frames read between two looks at the slack
    uint32_t trimKeep;       // the least slack a trim leaves
};
// The stretch both rings look at their slack over: ten seconds at 48000 Hz,
// long enough to hold the late deliveries a sound server has now and then.
constexpr uint32_t kRingTrimWindow = 480000;
// Below this level (about -50 dBFS) the frames a trim drops are a pause.
constexpr float kRingQuietLevel = 0.003f;

// The reader's own record: touched only by the reading callback once its
// device runs.
struct RingReader {
    RingReaderState state = RingReaderState::Starting;
    uint32_t leastLeft = UINT32_MAX;  // fewest frames left after a read in this stretch
    uint32_t readInWindow = 0;        // frames read in this stretch
};
// At each start of the reading device.
void ResetRingReader(RingReader *r);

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
