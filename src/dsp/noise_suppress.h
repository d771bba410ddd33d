// The noise suppressor: the recurrent network of noise_net.h between the
// input stage and the automatic level, so that nothing after it raises the
// noise and the gate sees a clean voice.
//
// The network works on 10 ms frames and hands back each frame one frame
// late, so the block delays the voice by one frame (480 samples) when the
// host's blocks are whole frames, as the engine's are; with other block
// sizes a few more samples wait in its output queue (`prime`), so that every
// block finds its samples ready. ns_db keeps the network from turning any
// frame down by more than that many dB (the input is mixed back in);
// ns_vad > 0 also closes the frames whose voice probability has stayed
// below it for 200 ms.
//
// Off, it does not run at all and its memories are frozen; switching it on
// while running waits for the first denoised frame and then cross-fades
// from the undelayed voice, switching it off cross-fades back, so neither
// clicks.
#pragma once

#include <cstdint>

#include "dsp/noise_net.h"

constexpr int kNsRate = 48000;
// The caller runs the block over regions of at most this many samples, a
// whole number of frames and of the chain's spans.
constexpr int kNsRegionFrames = 3840;
constexpr int kNsRingSize = 8192;         // output queue, a power of two
constexpr int kNsFadeFrames = 960;        // 20 ms cross-fade on a switch
constexpr int kNsVadHoldFrames = 20;      // 200 ms, in network frames

struct NoiseSuppressor {
    NoiseNet *net = nullptr;  // owned; nullptr: the block cannot run
    bool available = false;   // a network and a rate of 48000 Hz

    bool running = false;     // on, or fading out
    double mix = 0;           // 0: the undelayed voice, 1: the denoised one
    int32_t warm = 0;         // samples until the denoised path carries the voice
    int32_t prime = 0;        // extra samples of delay for the host's block size
    int32_t latency = kNoiseNetFrame;

    // The frame being filled, in the network's scale, and the voice of this
    // frame and of the one before it, which the network's output lines up with.
    float in_frame[kNoiseNetFrame] = {};
    double cur_dry[kNoiseNetFrame] = {};
    double prev_dry[kNoiseNetFrame] = {};
    float net_out[kNoiseNetFrame] = {};
    int32_t in_fill = 0;

    // Voice-probability gate.
    double vad_gain = 1;
    int32_t vad_hold = 0;

    // Output queue: denoised samples waiting for their turn.
    double ring[kNsRingSize] = {};
    uint32_t ring_read = 0, ring_count = 0;

    NoiseSuppressor() = default;
    NoiseSuppressor(const NoiseSuppressor &) = delete;
    NoiseSuppressor &operator=(const NoiseSuppressor &) = delete;
    ~NoiseSuppressor() { DestroyNoiseNet(net); }
};

// For a new run (not on the audio thread): a fresh network, the run's rate,
// and the block size the host will use (the engine's 480 frames need no
// extra delay). With `on`, the run starts with the block fully on, its
// delay filled with silence, so that a render can drop exactly `latency`
// samples. False when the network could not be created (the block then
// passes the voice through).
bool PrepareNoiseSuppressor(NoiseSuppressor *ns, double rate, int hostBlock, bool on);

// The extra delay, in samples, that blocks of `hostBlock` frames need
// beyond the network's frame.
int32_t NoiseSuppressorPrime(int hostBlock);

// One region of at most kNsRegionFrames samples of the voice, in place.
// `on` is the switch (ns_on), floorDb the greatest reduction (ns_db) and
// vadPercent the voice threshold (ns_vad, 0 = no gate). Call it while
// `on` or `running`; it does nothing when the network is missing.
void NoiseSuppressRegion(NoiseSuppressor *ns, bool on, double floorDb, double vadPercent, double *x, int n);
