#include "dsp/noise_suppress.h"

#include <algorithm>
#include <cmath>

// The network expects samples scaled like 16-bit PCM.
static const double kNetScale = 32768.0;

static int Gcd(int a, int b) {
    while (b) {
        int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

int32_t NoiseSuppressorPrime(int hostBlock) {
    // After t samples, floor(t / 480) frames have come out; the queue has to
    // hold t at every block end, so `prime` must cover t mod 480, whose
    // largest value over multiples of the block is 480 - gcd(block, 480).
    if (hostBlock < 1) hostBlock = 1;
    return (kNoiseNetFrame - Gcd(hostBlock, kNoiseNetFrame)) % kNoiseNetFrame;
}

// Empties the frame being filled and the output queue, then queues the
// extra delay as silence.
static void RestartQueues(NoiseSuppressor *ns) {
    ns->in_fill = 0;
    for (double &d : ns->prev_dry) d = 0;
    ns->ring_read = 0;
    ns->ring_count = (uint32_t)ns->prime;
    for (int32_t i = 0; i < ns->prime; i++) ns->ring[i] = 0;
    ns->latency = kNoiseNetFrame + ns->prime;
    ns->vad_gain = 1;
    ns->vad_hold = 0;
}

bool PrepareNoiseSuppressor(NoiseSuppressor *ns, double rate, int hostBlock, bool on) {
    // A new network each run: its memories start empty, so a run never
    // depends on the one before it.
    DestroyNoiseNet(ns->net);
    ns->net = CreateNoiseNet();
    ns->available = ns->net && rate == kNsRate;
    ns->prime = NoiseSuppressorPrime(hostBlock);
    RestartQueues(ns);
    ns->running = on && ns->available;
    ns->mix = ns->running ? 1.0 : 0.0;
    ns->warm = 0;
    return ns->net != nullptr;
}

// Runs the network on the full input frame and queues the frame it hands
// back, mixed with the voice it lines up with and gated by the voice
// probability.
static void RunFrame(NoiseSuppressor *ns, double floorGain, double vadThreshold) {
    float vad = RunNoiseNet(ns->net, ns->in_frame, ns->net_out);
    if (!(vad >= 0.0f && vad <= 1.0f)) vad = 0.0f;

    double g0 = ns->vad_gain, g1 = 1.0;
    if (vadThreshold > 0) {
        if (vad >= vadThreshold) ns->vad_hold = kNsVadHoldFrames;
        else if (ns->vad_hold > 0) ns->vad_hold--;
        g1 = ns->vad_hold > 0 ? 1.0 : 0.0;
    }
    ns->vad_gain = g1;

    const double wetGain = 1.0 - floorGain;
    uint32_t at = (ns->ring_read + ns->ring_count) & (kNsRingSize - 1);
    for (int j = 0; j < kNoiseNetFrame; j++) {
        double den = ns->net_out[j] / kNetScale;
        // The network's output is bounded by its input's spectrum; a value
        // that is not finite would poison everything after it.
        if (!std::isfinite(den)) den = 0;
        double g = g0 + (g1 - g0) * (double)(j + 1) / kNoiseNetFrame;
        ns->ring[at] = g * (wetGain * den + floorGain * ns->prev_dry[j]);
        at = (at + 1) & (kNsRingSize - 1);
    }
    ns->ring_count += kNoiseNetFrame;
    for (int j = 0; j < kNoiseNetFrame; j++) ns->prev_dry[j] = ns->cur_dry[j];
    ns->in_fill = 0;
}

void NoiseSuppressRegion(NoiseSuppressor *ns, bool on, double floorDb, double vadPercent, double *x, int n) {
    if (!ns->available || n <= 0) return;
    n = std::min(n, kNsRegionFrames);
    if (on && !ns->running) {
        // Switched on: the first samples out of the queue are the silence
        // of its delay, so the voice stays undelayed until they are through.
        ns->running = true;
        RestartQueues(ns);
        ns->mix = 0;
        ns->warm = ns->latency;
    }
    if (!ns->running) return;
    if (!on && ns->warm > 0) {
        // Switched off before the denoised voice was ever heard.
        ns->running = false;
        ns->mix = 0;
        return;
    }

    const double floorGain = std::pow(10.0, -std::max(0.0, floorDb) / 20.0);
    const double vadThreshold = std::max(0.0, vadPercent) / 100.0;

    for (int i = 0; i < n; i++) {
        ns->in_frame[ns->in_fill] = (float)(x[i] * kNetScale);
        ns->cur_dry[ns->in_fill] = x[i];
        if (++ns->in_fill == kNoiseNetFrame) RunFrame(ns, floorGain, vadThreshold);
    }

    // Blocks that do not fit the expected size can find the queue short:
    // the delay then grows by the missing samples, once, as silence.
    if (ns->ring_count < (uint32_t)n) {
        uint32_t missing = (uint32_t)n - ns->ring_count;
        for (uint32_t k = 0; k < missing; k++) {
            ns->ring_read = (ns->ring_read - 1) & (kNsRingSize - 1);
            ns->ring[ns->ring_read] = 0;
        }
        ns->ring_count += missing;
        ns->latency += (int32_t)missing;
        if (ns->warm > 0) ns->warm += (int32_t)missing;
    }

    const double target = on ? 1.0 : 0.0;
    const double step = 1.0 / kNsFadeFrames;
    for (int i = 0; i < n; i++) {
        double wet = ns->ring[ns->ring_read];
        ns->ring_read = (ns->ring_read + 1) & (kNsRingSize - 1);
        ns->ring_count--;
        if (!ns->running) continue;  // faded out earlier in this region
        if (ns->warm > 0) {
            ns->warm--;
            continue;
        }
        if (ns->mix != target) ns->mix = target > ns->mix ? std::min(1.0, ns->mix + step) : std::max(0.0, ns->mix - step);
        if (ns->mix >= 1.0) {
            x[i] = wet;
        } else {
            x[i] += (wet - x[i]) * ns->mix;
            if (ns->mix <= 0.0) ns->running = false;
        }
    }
}
