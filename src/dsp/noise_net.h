// The recurrent noise-suppression network (RNNoise): one instance per
// chain, fed 10 ms frames of 480 samples at 48000 Hz. The network runs as
// C generated from its WebAssembly build, inside a sandboxed memory of its
// own; this is the only file that knows about that.
#pragma once

constexpr int kNoiseNetFrame = 480;

struct NoiseNet;

// Instantiates the network (about 16 MB of zeroed memory, most of it never
// touched). nullptr when memory runs out. Not for the audio thread.
NoiseNet *CreateNoiseNet();
void DestroyNoiseNet(NoiseNet *net);

// One frame: `in` holds kNoiseNetFrame samples scaled like 16-bit PCM
// (full scale = 32768); `out` receives the denoised samples of the frame
// before it (the network's analysis window spans two frames, so its output
// is one frame late). Returns the probability, 0 to 1, that the window
// holds a voice. No allocation, lock or system call.
float RunNoiseNet(NoiseNet *net, const float *in, float *out);

