#include "engine/process_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/broadcast.h"
#include "dsp/deesser.h"
#include "dsp/denormals.h"
#include "dsp/dynamics.h"
#include "dsp/equaliser.h"
#include "dsp/filter_design.h"
#include "dsp/input_stage.h"
#include "dsp/limiter.h"
#include "dsp/noise_suppress.h"
#include "effects/fun_effect.h"
#include "engine/ring_reader.h"

static_assert(kNsRegionFrames % kSpanFrames == 0, "a span never straddles two noise-suppression regions");
static_assert(kNsRegionFrames % kNoiseNetFrame == 0, "a region is whole network frames");

void PrepareChainRun(AudioContext *ctx, double rate, const VoiceParams &params, int hostBlock) {
    ctx->chainParams = params;
    ResetChainState(&ctx->chain, rate);
    UpdateCoefficients(&ctx->chain, ctx->chainParams);
    ResetFxState(&ctx->fx, rate);
    PrepareNoiseSuppressor(&ctx->ns, rate, hostBlock, IsOn(params.ns_on) && params.bypass == 0);
    for (int32_t &pos : ctx->pad_pos) pos = -1;
}

int32_t NoiseSuppressorDelay(const AudioContext *ctx) { return ctx->ns.running ? ctx->ns.latency : 0; }

// The voice from the input gain to the clipper, before mute, beep and the
// fun effect, for a span of samples. Every block is causal and feeds only
// the blocks after it, so running each block over the whole span before the
// next one gives exactly the samples and states of running the blocks one
// sample at a time in the same order. It lets the processor overlap the
// logarithms, exponentials and tanh of consecutive samples, which only hang
// on short recurrences, and compute them two at a time. sw is a copy that
// no store can alias.
// inputDone: the input stage already ran (with the noise suppressor, which
// needs whole frames, over the block's region).
static void VoiceChain(ChainState *cs, const ChainSwitches &sw, double *__restrict x, int n, SpanScratch *w,
                       bool inputDone) {
    if (!inputDone) InputStage(cs, x, n);
    if (sw.rotator) PhaseRotator(cs, x, n);
    if (sw.tube) TubePreamp(cs, x, n, w);
    AgcAndGate(cs, x, n, w);

    if (sw.easy_rider) EasyRider(cs, x, n, w);
    else if (sw.multiband) ThreeBandCompressor(cs, x, n, w);
    else SingleBandCompressor(cs, x, n, w);

    if (sw.eq) Equaliser(cs, x, n);

    if (sw.deesser) DeEsser(cs, x, n, w);
    else cs->deess_gr = 0;

    if (sw.big_bottom) BigBottom(cs, x, n, w);
    else cs->bb_gr = 0;
    if (sw.exciter) AuralExciter(cs, x, n, w);

    if (sw.clipper) AntiImClipper(cs, x, n, w);
}

static float ReductionDb(double gain) { return (float)(-20.0 * std::log10(std::max(gain, 1e-7))); }

void ProcessAudio(AudioContext *ctx, float *output, const float *input, uint32_t frameCount, int inChannels,
                  int outChannels) {
    uint32_t savedMode = EnableFlushToZero();
    ChainState *cs = &ctx->chain;
    EngineFlags *flags = ctx->flags;
    const double rate = cs->rate;

    // --- once per block: smoothing, requests, parameter change ---
    const double smooth = 1.0 - std::exp(-1.0 / (0.008 * rate));  // 8 ms one-pole step
    uint32_t trigger = 0;
    bool stopAll = false, muted = false, beepHeld = false;
    uint32_t handover = 0;  // the pad hand-over this block takes; 0: none
    if (flags) {
        const uint32_t asked = flags->padHandover.asked.load(std::memory_order_acquire);
        if (asked != flags->padHandover.taken.load(std::memory_order_relaxed)) handover = asked;
        trigger = flags->padTriggerMask.exchange(0, std::memory_order_acq_rel);
        // A pad asked for during the hand-over's block is one of the new
        // pack's: it starts in the next block.
        if (handover && trigger) flags->padTriggerMask.fetch_or(trigger, std::memory_order_acq_rel);
        if (handover) trigger = 0;
        if (flags->handover && TakeParams(flags->handover, &ctx->chainParams)) UpdateCoefficients(cs, ctx->chainParams);
        stopAll = flags->stopAllPads.exchange(0, std::memory_order_acq_rel) != 0;
        muted = flags->micMuted.load(std::memory_order_relaxed) != 0;
        beepHeld = flags->beepHeld.load(std::memory_order_relaxed) != 0;
    }
    if (stopAll)
        for (int32_t &pos : ctx->pad_pos) pos = -1;

    const PadSound *pads = ctx->pads;
    int padCount = pads ? std::max(0, std::min(ctx->padCount, kMaxPads)) : 0;
    uint32_t playing = 0;  // pads with a position, so a quiet board costs one test per sample
    for (int k = 0; k < padCount; k++) {
        // An empty slot has nothing to play; starting it would read past its end.
        if ((trigger >> k) & 1u && pads[k].samples && pads[k].frames > 0) ctx->pad_pos[k] = 0;
        if (ctx->pad_pos[k] >= 0) playing |= 1u << k;
    }

    const VoiceParams &p = ctx->chainParams;
    const bool bypass = p.bypass != 0;
    const ChainSwitches sw = cs->sw;
    const double padGain = std::pow(10.0, p.pad_vol / 20.0);
    const double muteTarget = muted ? 0.0 : 1.0;
    const double beepTarget = beepHeld ? 1.0 : 0.0;
    const double beepStep = 1000.0 / rate;
    double inPeak = 0, outPeak = 0;

    RecorderTap *rec = ctx->recorder;
    int32_t recStart = -1, recPos = -1, recLen = 0;
    if (rec && rec->rec_raw && rec->rec_processed) {
        recStart = recPos = rec->rec_pos.load(std::memory_order_acquire);
        recLen = rec->rec_len.load(std::memory_order_relaxed);
    }

    // The noise suppressor needs whole frames, and a frame may end after
    // the span that starts it: while it runs, the input stage and the
    // suppressor go over a whole region of the block first, and the spans
    // then take the region's voice. Off, it costs one test per block.
    const bool nsOn = IsOn(p.ns_on);
    const bool ns = !bypass && ctx->ns.available && (nsOn || ctx->ns.running);
    uint32_t regionStart = 0, regionEnd = 0;

    // --- per span of frames: input, voice chain, fun effect; then the mix ---
    for (uint32_t base = 0; base < frameCount; base += (uint32_t)kSpanFrames) {
        const int n = (int)std::min<uint32_t>((uint32_t)kSpanFrames, frameCount - base);
        double *voice = ctx->span_voice;
        float *raw = ctx->span_raw;

        if (ns && base >= regionEnd) {
            regionStart = base;
            regionEnd = base + std::min<uint32_t>((uint32_t)kNsRegionFrames, frameCount - base);
            const int m = (int)(regionEnd - regionStart);
            double *region = ctx->ns_region;
            for (int i = 0; i < m; i++) {
                float r = (input && inChannels > 0) ? input[(size_t)(base + i) * (size_t)inChannels] : 0.0f;
                region[i] = std::isfinite(r) ? r : 0.0f;
            }
            for (int i = 0; i < m; i += kSpanFrames) InputStage(cs, region + i, std::min(kSpanFrames, m - i));
            NoiseSuppressRegion(&ctx->ns, nsOn, p.ns_db, p.ns_vad, region, m);
        }

        for (int i = 0; i < n; i++) {
            // A faulty driver can deliver NaN or infinity; one such sample
            // would poison every filter memory for the rest of the run (and
            // slip past the limiter, whose test is false for NaN). It counts
            // as silence, for the chain and for the raw recording alike.
            float r = (input && inChannels > 0) ? input[(size_t)(base + i) * (size_t)inChannels] : 0.0f;
            if (!std::isfinite(r)) r = 0.0f;
            raw[i] = r;
            voice[i] = r;
            inPeak = std::max(inPeak, std::fabs(voice[i]));
        }
        if (ns)
            for (int i = 0; i < n; i++) voice[i] = ctx->ns_region[base - regionStart + (uint32_t)i];

        if (!bypass) VoiceChain(cs, sw, voice, n, &ctx->scratch, ns);

        // Mute and beep fades, then the fun effect over the span; the beep's
        // gain of each sample is kept for the mix.
        double mute = ctx->mute_gain, beep = ctx->beep_gain, phase = ctx->beep_phase;
        double *beepAt = ctx->span_beep;
        for (int i = 0; i < n; i++) {
            mute += (muteTarget - mute) * smooth;
            beep += (beepTarget - beep) * smooth;
            beepAt[i] = beep;
            voice[i] = (1.0 - beep) * (mute * voice[i]);
        }
        if (!bypass) ProcessFunEffectSpan(&ctx->fx, p, voice, n);

        for (int i = 0; i < n; i++) {
            double v = voice[i];
            const double b = beepAt[i];
            if (b > 1e-4) {
                phase += beepStep;
                if (phase >= 1.0) phase -= 1.0;
                v += std::sin(2.0 * kPi * phase) * 0.35 * b;
            }

            double padSum = 0;
            if (playing) {
                for (int k = 0; k < padCount; k++) {
                    int32_t pos = ctx->pad_pos[k];
                    if (pos < 0) continue;
                    padSum += pads[k].samples[pos];
                    if (pos + 1 >= pads[k].frames) {
                        ctx->pad_pos[k] = -1;
                        playing &= ~(1u << k);
                    } else {
                        ctx->pad_pos[k] = pos + 1;
                    }
                }
            }
            // The old pack's pads fade out over the hand-over's block.
            if (handover) padSum *= 1.0 - (double)(base + (uint32_t)i + 1) / (double)frameCount;
            double u = padSum * padGain + v;

            if (!bypass) u = Limiter(cs, u);
            outPeak = std::max(outPeak, std::fabs(u));

            const uint32_t j = base + (uint32_t)i;
            float out = (float)u;
            if (outChannels == 2) {
                output[2 * (size_t)j] = out;
                output[2 * (size_t)j + 1] = out;
            } else {
                for (int c = 0; c < outChannels; c++) output[(size_t)j * (size_t)outChannels + c] = out;
            }
            if (j < kMonitorBlockFrames) ctx->monitor_block[j] = out;
            if (recPos >= 0 && recPos < recLen) {
                rec->rec_raw[recPos] = raw[i];
                rec->rec_processed[recPos] = out;
                recPos++;
            }
        }
        ctx->mute_gain = mute;
        ctx->beep_gain = beep;
        ctx->beep_phase = phase;
    }

    if (handover) {
        PadHandover *h = &flags->padHandover;
        const int n = std::max(0, std::min(h->count, kMaxPads));
        for (int k = 0; k < kMaxPads; k++) {
            ctx->padTable[k] = k < n ? h->pads[k] : PadSound();
            ctx->pad_pos[k] = -1;
        }
        ctx->pads = ctx->padTable;
        ctx->padCount = n;
        h->taken.store(handover, std::memory_order_release);
    }

    // --- once per block: taps and meters ---
    if (flags && ctx->monitorRing && flags->monitorFeed.load(std::memory_order_relaxed) != 0)
        WriteRing(ctx->monitorRing, ctx->monitor_block, std::min(frameCount, kMonitorBlockFrames));

    // A new recording armed while this block ran wins over this block's advance.
    if (recPos != recStart) rec->rec_pos.compare_exchange_strong(recStart, recPos, std::memory_order_acq_rel);

    if (EngineMeters *m = ctx->meters) {
        const auto r = std::memory_order_relaxed;
        m->in_peak.store((float)inPeak, r);
        m->out_peak.store((float)outPeak, r);
        m->agc_gain_db.store((float)cs->agc_gain_db, r);
        m->comp_lo_db.store((float)cs->comp_lo.gr, r);
        m->comp_mid_db.store((float)cs->comp_mid.gr, r);
        m->comp_hi_db.store((float)cs->comp_hi.gr, r);
        m->deesser_db.store((float)cs->deess_gr, r);
        m->limiter_db.store(ReductionDb(cs->lim_gain), r);
        m->gate_db.store(ReductionDb(cs->gate_gain), r);
        m->frames_done.fetch_add(frameCount, std::memory_order_relaxed);
        m->in_peak_max.store(std::max(m->in_peak_max.load(r), (float)inPeak), r);
        m->out_peak_max.store(std::max(m->out_peak_max.load(r), (float)outPeak), r);
    }
    RestoreFloatMode(savedMode);
}
