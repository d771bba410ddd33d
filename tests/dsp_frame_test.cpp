// The per-block frame: flags, bypass, mute, beep, pads, taps and meters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/process_audio.h"
#include "dsp_test_util.h"
#include "miniaudio.h"

static VoiceParams Bypassed() {
    VoiceParams p = DefaultVoiceParams();
    p.bypass = 1;
    return p;
}

// The 8 ms one-pole step of mute and beep at 48000 Hz.
static double SmoothStep() { return 1 - std::exp(-1 / (0.008 * kTestRate)); }

// A pad table with sounds of known content.
struct PadTable {
    // data owns the samples, and pads holds non-owning views into them.
    std::vector<std::vector<float>> data;
    std::vector<PadSound> pads;
    void Add(std::vector<float> samples) {
        data.push_back(std::move(samples));
        // Every view is rebuilt after each Add, so every PadSound points at the current storage of
        // its samples.
        pads.clear();
        for (const auto &d : data) pads.push_back(PadSound{d.data(), (int32_t)d.size()});
    }
    // The context borrows the view array, so the table must outlive the rig's use of it.
    void AttachTo(AudioContext *ctx) {
        ctx->pads = pads.data();
        ctx->padCount = (int)pads.size();
    }
};

// Each frame has its own value, 0.001 × (index + 1); for example, frame 59 is 0.060, so a sample
// shows which pad frame played.
static std::vector<float> Ramp(size_t n) {
    std::vector<float> r(n);
    for (size_t i = 0; i < n; i++) r[i] = (float)(0.001 * (double)(i + 1));
    return r;
}

TEST(DspFrame, BypassSumPassesUnlimited) {
    VoiceParams p = Bypassed();
    p.pad_vol = 0;
    p.out_db = -12;   // neither output gain...
    p.ceil_db = -6;   // ...nor ceiling apply in bypass
    ChainRig rig(p);
    PadTable t;
    // With pad_vol 0 dB the pad adds at unity, so the expected sum is 0.8 + 0.9 = 1.7.
    t.Add(Constant(0.8f, 1000));
    t.AttachTo(rig.ctx.get());
    rig.flags->padTriggerMask |= 1u;
    std::vector<float> out = rig.Block(Constant(0.9f, 480));
    // The output equals the input of the same call, so bypass adds no look-ahead delay, and 1.7
    // passes unclipped.
    for (float s : out) ASSERT_EQ(s, (float)(0.8 + 0.9));  // no delay, above 1.0
    EXPECT_EQ(rig.meters->out_peak.load(), (float)(0.8 + 0.9));
    // The chain kept still: bypass moves no memory.
    EXPECT_EQ(rig.ctx->chain.agc_power, 0.0);
    EXPECT_EQ(rig.ctx->chain.hpf[0].z1, 0.0);
}

TEST(DspFrame, MuteFadesTheVoiceOnly) {
    VoiceParams p = Bypassed();
    p.pad_vol = 0;
    ChainRig rig(p);
    PadTable t;
    t.Add(Constant(0.25f, 48000));
    t.AttachTo(rig.ctx.get());
    rig.flags->padTriggerMask |= 1u;
    rig.flags->micMuted = 1;
    std::vector<float> out = rig.Run(Constant(0.5f, 4800));
    const double k = SmoothStep();
    for (size_t j : {0, 1, 383, 1000, 4799}) {
        // After j + 1 smoothing steps the voice gain is (1 - k)^(j + 1). The pad's 0.25 is added
        // unscaled, because mute fades only the voice.
        double m = std::pow(1 - k, (double)(j + 1));
        EXPECT_NEAR(out[j], 0.25 + 0.5 * m, 1e-6) << j;
    }
    // Sample 383 is the 384th step, which is 8 ms at 48000 Hz, so the voice is down to e^-1 of its
    // level.
    EXPECT_NEAR(out[383] - 0.25, 0.5 * std::exp(-1.0), 1e-3);  // 8 ms time constant

    // The chain and its meters keep running on the unmuted voice.
    std::vector<float> voice = Noise(0.3, 9600, 5);
    // Two fresh rigs on the same voice, one muted: the meters must match exactly, and only the
    // output differs.
    ChainRig muted, open;
    muted.flags->micMuted = 1;
    std::vector<float> mo = muted.Run(voice), oo = open.Run(voice);
    EXPECT_EQ(muted.meters->agc_gain_db.load(), open.meters->agc_gain_db.load());
    EXPECT_EQ(muted.meters->comp_mid_db.load(), open.meters->comp_mid_db.load());
    EXPECT_EQ(muted.meters->deesser_db.load(), open.meters->deesser_db.load());
    EXPECT_EQ(muted.meters->in_peak.load(), open.meters->in_peak.load());
    // Past 150 ms the muted voice is gone from the output, while the open rig still passes it.
    EXPECT_LT(PeakOf(mo, 7200), 1e-6);
    EXPECT_GT(PeakOf(oo, 4800), 0.1);
}

TEST(DspFrame, BeepCrossfadesAndItsPhaseCarriesOn) {
    ChainRig rig(Bypassed());
    const double k = SmoothStep();
    rig.flags->beepHeld = 1;
    std::vector<float> out = rig.Block(Constant(0.5f, 960));
    for (size_t j = 0; j < out.size(); j++) {
        // The tone gain b rises by the same one-pole step that mute uses, while the voice is
        // scaled by 1 - b, so the two crossfade.
        double b = 1 - std::pow(1 - k, (double)(j + 1));
        // The phase advances 1/48 of a cycle per sample before each sample is made, which is 1000
        // Hz at 48000 Hz.
        double phase = std::fmod((double)(j + 1) / 48.0, 1.0);
        ASSERT_NEAR(out[j], (1 - b) * 0.5 + std::sin(2 * kPi * phase) * 0.35 * b, 2e-6) << j;
    }
    // Held long enough: a 1 kHz tone of peak 0.35 and no voice.
    out = rig.Block(Constant(0.5f, 9600));
    EXPECT_NEAR(ToneAmplitude(out, 4800, 1000), 0.35, 1e-3);

    // Released: the tone fades, then the phase stops moving...
    rig.flags->beepHeld = 0;
    // 9600 samples are 25 time constants, so the released tone gain falls below 1e-4.
    rig.Block(Constant(0.5f, 9600));
    ASSERT_LE(rig.ctx->beep_gain, 1e-4);
    double stopped = rig.ctx->beep_phase;
    out = rig.Block(Constant(0.5f, 480));
    EXPECT_EQ(rig.ctx->beep_phase, stopped);
    for (float s : out) EXPECT_NEAR(s, 0.5, 1e-4);
    // ...and carries on from there at the next press.
    rig.flags->beepHeld = 1;
    // The first sample after the press applies one smoothing step to the gain that was left over,
    // not to zero.
    double b0 = rig.ctx->beep_gain + (1 - rig.ctx->beep_gain) * k;
    out = rig.Block(Constant(0.0f, 1));
    // The phase resumes from where it stopped, advances once, and wraps at 1.
    double phase = stopped + 1 / 48.0;
    if (phase >= 1) phase -= 1;
    EXPECT_NEAR(out[0], std::sin(2 * kPi * phase) * 0.35 * b0, 1e-7);
}

TEST(DspFrame, PadsStartRestartStopAndEnd) {
    VoiceParams p = Bypassed();
    p.pad_vol = -6;
    ChainRig rig(p);
    PadTable t;
    t.Add(Constant(0.5f, 100));
    t.Add(Ramp(1000));
    t.Add({});  // an empty slot
    t.AttachTo(rig.ctx.get());
    // -6 dB gives P of about 0.501, the scale on every pad sample.
    const double P = std::pow(10.0, -6 / 20.0);
    auto ramp = [&t, P](int frame) { return (float)(t.data[1][frame] * P); };

    // A pad plays exactly its length, then falls silent.
    rig.flags->padTriggerMask |= 1u;
    std::vector<float> out = rig.Block(Constant(0, 150));
    for (int j = 0; j < 150; j++) ASSERT_EQ(out[j], j < 100 ? (float)(0.5 * P) : 0.0f) << j;
    // A pad_pos of -1 marks a pad that is not playing.
    EXPECT_EQ(rig.ctx->pad_pos[0], -1);

    // Triggered while playing: back to its first frame.
    rig.flags->padTriggerMask |= 2u;
    out = rig.Block(Constant(0, 60));
    EXPECT_EQ(out[59], ramp(59));
    rig.flags->padTriggerMask |= 2u;
    out = rig.Block(Constant(0, 10));
    // Triggering pad 1 again while it plays restarts it at frame 0.
    EXPECT_EQ(out[0], ramp(0));

    // Two pads play summed.
    rig.flags->padTriggerMask |= 1u;
    out = rig.Block(Constant(0, 1));
    // Pad 1 has played frames 0 to 9, so it now gives frame 10. Pad 0 starts at 0.5, and the sum
    // is scaled once by P.
    EXPECT_EQ(out[0], (float)((0.5 + (double)t.data[1][10]) * P));

    // Stop-all and a trigger in one callback: only the triggered pad, from its start.
    rig.flags->stopAllPads = 1;
    rig.flags->padTriggerMask |= 2u;
    out = rig.Block(Constant(0, 3));
    EXPECT_EQ(out[0], ramp(0));
    EXPECT_EQ(out[2], ramp(2));
    EXPECT_EQ(rig.ctx->pad_pos[0], -1);
    EXPECT_EQ(rig.flags->stopAllPads.load(), 0);

    // Stop-all alone silences everything.
    rig.flags->stopAllPads = 1;
    out = rig.Block(Constant(0, 10));
    for (float s : out) EXPECT_EQ(s, 0.0f);

    // Beyond the pad count, and an empty slot: nothing plays, nothing breaks.
    rig.flags->padTriggerMask |= (1u << 2) | (1u << 3) | (1u << 23);
    out = rig.Block(Constant(0, 10));
    for (float s : out) EXPECT_EQ(s, 0.0f);
    for (int32_t pos : rig.ctx->pad_pos) EXPECT_EQ(pos, -1);
    EXPECT_EQ(rig.flags->padTriggerMask.load(), 0u);
}

TEST(DspFrame, PadsAreLimitedWithTheVoice) {
    VoiceParams p = DefaultVoiceParams();
    p.pad_vol = 6;
    ChainRig rig(p);
    PadTable t;
    t.Add(SineWave(300, 0.9, 4800));
    t.AttachTo(rig.ctx.get());
    rig.flags->padTriggerMask |= 1u;
    std::vector<float> out = rig.Run(std::vector<float>(4800, 0.0f));
    // The pad's 0.9 sine at +6 dB would peak near 1.8; the limiter holds it to the -1 dB ceiling
    // of about 0.891.
    EXPECT_LE(PeakOf(out), (float)std::pow(10.0, -1 / 20.0));
    // Staying above 0.88 shows the pad is brought down to the ceiling, not far below it.
    EXPECT_GT(PeakOf(out), 0.88);
}

TEST(DspFrame, MonitorRingGetsAtMost4096FramesPerCallback) {
    ma_pcm_rb ring;
    ASSERT_EQ(ma_pcm_rb_init(ma_format_f32, 1, 9600, nullptr, nullptr, &ring), MA_SUCCESS);
    ChainRig rig(Bypassed());
    rig.ctx->monitorRing = &ring;

    std::vector<float> in = Ramp(5000);
    // With monitorFeed off, nothing is written to the ring.
    rig.Block(in);  // monitorFeed off: nothing written
    EXPECT_EQ(ma_pcm_rb_available_read(&ring), 0u);

    rig.flags->monitorFeed = 1;
    std::vector<float> out = rig.Block(in);
    // A 5000-frame block writes only its first 4096 frames to the ring.
    ASSERT_EQ(ma_pcm_rb_available_read(&ring), 4096u);
    std::vector<float> got;
    // Acquiring may return fewer frames than asked where the ring wraps, so draining loops until
    // the count is met.
    auto drain = [&](ma_uint32 frames) {
        while (frames > 0) {
            ma_uint32 n = frames;
            void *p = nullptr;
            ASSERT_EQ(ma_pcm_rb_acquire_read(&ring, &n, &p), MA_SUCCESS);
            ASSERT_GT(n, 0u);
            got.insert(got.end(), (float *)p, (float *)p + n);
            ma_pcm_rb_commit_read(&ring, n);
            frames -= n;
        }
    };
    drain(4096);
    EXPECT_EQ(got, std::vector<float>(out.begin(), out.begin() + 4096));

    // Across the ring's wrap, and dropping what no longer fits.
    got.clear();
    std::vector<float> want;
    for (int b = 0; b < 3; b++) {
        // The three blocks offer 12000 frames, but only 9600 fit. The first 9600 are kept and the
        // rest are dropped, without overwriting older frames.
        std::vector<float> o = rig.Block(Noise(0.5, 4000, 10 + b));
        want.insert(want.end(), o.begin(), o.end());
    }
    ASSERT_EQ(ma_pcm_rb_available_read(&ring), 9600u);
    drain(9600);
    want.resize(9600);
    EXPECT_EQ(got, want);
    ma_pcm_rb_uninit(&ring);
}

TEST(DspFrame, BlockWithoutInputRunsOnZeros) {
    VoiceParams p = DefaultVoiceParams();
    ChainRig a(p), b(p);
    std::vector<float> speech = Noise(0.4, 4800, 9);
    a.Run(speech);
    b.Run(speech);
    PadTable t;
    t.Add(SineWave(500, 0.3, 2000));
    t.AttachTo(a.ctx.get());
    t.AttachTo(b.ctx.get());
    a.flags->padTriggerMask |= 1u;
    b.flags->padTriggerMask |= 1u;
    // Silence, with no input buffer, must give the same samples as a block of explicit zeros, and
    // the pad still plays.
    std::vector<float> none = a.Silence(4800), zeros = b.Block(std::vector<float>(4800, 0.0f));
    EXPECT_EQ(none, zeros);
    EXPECT_GT(PeakOf(none, 0, 2000), 0.1);  // the pad sounds
    EXPECT_EQ(a.meters->in_peak.load(), 0.0f);
}

TEST(DspFrame, NonFiniteInputCountsAsSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int bypass : {0, 1}) {
        VoiceParams p = DefaultVoiceParams();
        p.bypass = bypass;
        std::vector<float> bad = Noise(0.3, 2400, 4), clean = bad;
        for (size_t i : {10, 500, 501, 1500}) {
            // Infinities of both signs and NaNs are put in, and each counts as a zero sample in
            // the clean twin.
            bad[i] = i == 500 ? inf : (i == 501 ? -inf : nan);
            clean[i] = 0.0f;
        }
        std::vector<float> raw(3000, -5.0f), processed(3000, -5.0f);
        RecorderTap tap;
        tap.rec_raw = raw.data();
        tap.rec_processed = processed.data();
        tap.rec_len = 3000;
        tap.rec_pos = 0;
        ChainRig a(p), b(p);
        a.ctx->recorder = &tap;
        std::vector<float> outBad = a.Run(bad), outClean = b.Run(clean);
        EXPECT_EQ(outBad, outClean) << "bypass " << bypass;
        for (float s : outBad) ASSERT_TRUE(std::isfinite(s));
        // The raw recording stores the substituted zero, not the non-finite value, and it keeps
        // neighbouring samples as they came.
        EXPECT_EQ(raw[500], 0.0f);
        EXPECT_EQ(raw[10], 0.0f);
        EXPECT_EQ(raw[11], bad[11]);
        EXPECT_TRUE(std::isfinite(a.meters->in_peak_max.load()));
        EXPECT_TRUE(std::isfinite(a.ctx->chain.hpf[0].z1));
        // Silence after the fault still decays to silence.
        EXPECT_LT(PeakOf(a.Silence(48000 * 2), 48000), 1e-3);
    }
}

TEST(DspFrame, RecorderTapRecordsRawAndProcessed) {
    std::vector<float> raw(1000, -5.0f), processed(1000, -5.0f);
    RecorderTap tap;
    tap.rec_raw = raw.data();
    tap.rec_processed = processed.data();
    ChainRig rig;
    rig.ctx->recorder = &tap;
    std::vector<float> in = Noise(0.3, 480, 2);
    // With rec_pos at -1 the recorder is idle and the buffers keep their -5 marker.
    rig.Block(in);  // rec_pos -1: nothing recorded
    EXPECT_EQ(raw[0], -5.0f);
    EXPECT_EQ(tap.rec_pos.load(), -1);

    tap.rec_len = 900;
    // Setting rec_pos to 0 starts recording. The three blocks offer 1440 frames, but recording
    // stops at rec_len 900.
    tap.rec_pos.exchange(0);
    std::vector<float> allIn, allOut;
    for (int b = 0; b < 3; b++) {
        std::vector<float> x = Noise(0.3, 480, 20 + b);
        std::vector<float> y = rig.Block(x);
        allIn.insert(allIn.end(), x.begin(), x.end());
        allOut.insert(allOut.end(), y.begin(), y.end());
    }
    EXPECT_EQ(tap.rec_pos.load(), 900);
    EXPECT_EQ(std::vector<float>(raw.begin(), raw.begin() + 900), std::vector<float>(allIn.begin(), allIn.begin() + 900));
    EXPECT_EQ(std::vector<float>(processed.begin(), processed.begin() + 900),
              std::vector<float>(allOut.begin(), allOut.begin() + 900));
    // Nothing is written past rec_len, so the -5 markers remain.
    EXPECT_EQ(raw[900], -5.0f);
    EXPECT_EQ(processed[999], -5.0f);
}

TEST(DspFrame, MetersAfterEveryBlock) {
    ChainRig rig(Bypassed());
    std::vector<float> loud = Constant(0.5f, 480), quiet = Constant(-0.1f, 240);
    rig.Block(loud);
    EXPECT_EQ(rig.meters->in_peak.load(), 0.5f);
    EXPECT_EQ(rig.meters->out_peak.load(), 0.5f);
    rig.Block(quiet);
    // Peaks are absolute values, so the -0.1 block meters 0.1, while the maxima keep 0.5.
    EXPECT_NEAR(rig.meters->in_peak.load(), 0.1f, 1e-7);
    EXPECT_EQ(rig.meters->in_peak_max.load(), 0.5f);
    EXPECT_EQ(rig.meters->out_peak_max.load(), 0.5f);
    // frames_done counts 480 + 240 = 720 frames.
    EXPECT_EQ(rig.meters->frames_done.load(), 720u);
    // An empty block publishes zero peaks and keeps the maxima.
    rig.Block({});
    EXPECT_EQ(rig.meters->in_peak.load(), 0.0f);
    EXPECT_EQ(rig.meters->out_peak.load(), 0.0f);
    EXPECT_EQ(rig.meters->in_peak_max.load(), 0.5f);
    EXPECT_EQ(rig.meters->frames_done.load(), 720u);
    EXPECT_EQ(rig.meters->limiter_db.load(), 0.0f);
    EXPECT_EQ(rig.meters->gate_db.load(), 0.0f);
}

TEST(DspFrame, ParameterChangeTakesEffectAtTheNextBlockWithoutAReset) {
    VoiceParams p = DefaultVoiceParams(), q = p;
    // Output gain feeds no state back, so a rig started at 0 dB and switched to -6 dB matches a
    // rig built at -6 dB from the next block on.
    q.out_db = -6;  // output gain feeds no state back
    std::vector<float> voice = Noise(0.4, 9600, 6);
    ChainRig a(p), b(q);
    ParamHandover h;
    InitHandover(&h, p);
    a.flags->handover = &h;
    std::vector<float> first(voice.begin(), voice.begin() + 4800), second(voice.begin() + 4800, voice.end());
    a.Run(first);
    b.Run(first);
    PublishParams(&h, q);
    EXPECT_EQ(a.Run(second), b.Run(second));
    // The chain takes the published record at its next block and clears paramsChanged back to 0.
    EXPECT_EQ(h.paramsChanged.load(), 0u);
    EXPECT_EQ(a.ctx->chainParams.out_db, -6);

    // bypass travels with the record.
    q.bypass = 1;
    PublishParams(&h, q);
    std::vector<float> x = Noise(0.2, 480, 8);
    // Bypass arrives in the same record, so the very next block passes x unchanged.
    EXPECT_EQ(a.Block(x), x);
}

TEST(DspFrame, ChannelLayouts) {
    std::vector<float> mono = Noise(0.3, 480, 12), stereo(960);
    for (size_t i = 0; i < mono.size(); i++) {
        stereo[2 * i] = mono[i];
        // Only capture channel 0 is read; the constant 0.9 on channel 1 must not show up anywhere.
        stereo[2 * i + 1] = 0.9f;  // other capture channels are ignored
    }
    ChainRig a, b;
    std::vector<float> want = a.Block(mono, 1);
    std::vector<float> out(480 * 6);
    ProcessAudio(b.ctx.get(), out.data(), stereo.data(), 480, 2, 6);
    for (size_t j = 0; j < 480; j++)
        for (int c = 0; c < 6; c++) ASSERT_EQ(out[j * 6 + c], want[j]);
}

TEST(DspFrame, SilenceAfterSpeechNeverLeavesDenormals) {
    VoiceParams p = DefaultVoiceParams();
    p.ax_on = p.am_on = 1;
    p.tube_amt = 50;
    p.bb_amt = p.ax_amt = 6;
    p.clip_db = 6;
    p.eq1_g = 3;
    p.eq3_g = -4;
    p.eq5_g = 2;
    ChainRig rig(p);
    rig.Run(Noise(0.5, 24000, 30));
    // Thirty seconds of silence after processed speech, with every chain memory checked after each
    // second for subnormal values.
    for (int s = 0; s < 30; s++) {
        rig.Silence(48000);
        for (double v : ChainMemories(rig.ctx->chain)) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << "second " << s;
    }
}
