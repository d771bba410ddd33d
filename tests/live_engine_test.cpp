// The engine on the private PulseAudio machine: automatic choice, speech
// through the chain into the cable, the headset monitor, pads, the beep and
// mute, and the refusals. Output is judged from what the cable's and the
// headset's monitor sources carry. Null sinks run on the server's clock and
// a source delivers with some latency, so every check looks at seconds of
// sound and waits generously; none measures speed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/device_list.h"
#include "engine/engine.h"
#include "engine/latency.h"
#include "engine/monitor.h"
#include "engine/pads.h"
#include "engine/recorder.h"
#include "app/engine_actions.h"
#include "live_rig.h"
#include "pulse_harness.h"
#include "soundboard/sound_packs.h"

namespace {

constexpr uint32_t kRate = 48000;

void Ticks(LiveRig *rig, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        EngineTickAndShow(&rig->shell);
    }
}

// Records `seconds` more of a tap and returns where that stretch starts.
uint32_t RecordMore(SourceTap *tap, LiveRig *rig, double seconds) {
    uint32_t from = tap->frames.load(std::memory_order_acquire);
    uint32_t to = from + (uint32_t)(seconds * kRate);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 4 + 10);
    while (tap->frames.load(std::memory_order_acquire) < to && std::chrono::steady_clock::now() < deadline) Ticks(rig, 0.1);
    return from;
}

// Amplitude of the 1 kHz component of tap samples [from, from + n).
double ToneAmplitude(const SourceTap *t, uint32_t from, uint32_t n, double hz) {
    double re = 0, im = 0;
    for (uint32_t i = 0; i < n; i++) {
        double ph = 2 * 3.14159265358979323846 * hz * i / kRate;
        re += t->buf[from + i] * std::cos(ph);
        im += t->buf[from + i] * std::sin(ph);
    }
    return 2 * std::sqrt(re * re + im * im) / n;
}

double Db(double v) { return 20 * std::log10(std::max(v, 1e-10)); }

// How many of `pieces` 20 ms pieces of rec (taken around its loudest
// stretches, scaled by gain) appear sample for sample somewhere in the tap.
// Every device here carries 48000 Hz float, so what one program wrote is
// what another reads, bit for bit; a dropout may spoil one piece, not all.
int PiecesFoundInTap(const SourceTap *t, const float *rec, uint32_t recLen, float gain, int pieces) {
    const uint32_t n = 960, tapLen = t->frames.load(std::memory_order_acquire);
    int found = 0;
    for (int k = 0; k < pieces; k++) {
        // The loudest sample of the k-th stretch of the recording.
        uint32_t lo = recLen / pieces * k, hi = std::min(recLen / pieces * (k + 1), recLen - n), at = lo;
        for (uint32_t i = lo; i < hi; i++)
            if (std::fabs(rec[i]) > std::fabs(rec[at])) at = i;
        if (std::fabs(rec[at]) < 1e-3f) continue;  // a silent stretch proves nothing
        for (uint32_t j = 0; j + n <= tapLen; j++) {
            if (std::fabs(t->buf[j] - rec[at] * gain) > 1e-6f) continue;
            uint32_t i = 0;
            while (i < n && std::fabs(t->buf[j + i] - rec[at + i] * gain) <= 1e-6f) i++;
            if (i == n) {
                found++;
                break;
            }
        }
    }
    return found;
}

}  // namespace

class LiveEngine : public LiveTest {
protected:
    void SetUp() override {
        LiveTest::SetUp();
        // A test that lowered the speaker and failed half-way must not leave
        // the next one with a quiet microphone.
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_EQ(RunPactl(*server, "set-sink-volume voice_feed 1.0"), 0);
        }
    }
};

TEST_F(LiveEngine, AutomaticChoiceFindsTheMicTheCableAndTheHeadset) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    EXPECT_EQ(rig.Selected(DeviceListId::Input), kLiveMicName);
    EXPECT_EQ(rig.Selected(DeviceListId::Output), kLiveCableName);
    EXPECT_EQ(rig.Selected(DeviceListId::Monitor), kLiveHeadsetName);
    EXPECT_FALSE(rig.SawStatus(kCableMissingText));
}

// Speech in, processed speech on the cable at about the AGC's target and
// never above the limiter's ceiling; the headset hears the same through
// the monitor, whose counters move.
TEST_F(LiveEngine, SpeechReachesTheCableAndTheHeadsetLimited) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    rig.e->choice.monitorOn = true;
    // A quiet speaker, 14 dB down: the AGC has to lift him.
    ASSERT_EQ(RunPactl(*server, "set-sink-volume voice_feed 0.2"), 0);
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap mic, cable, headset;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "headset_mic", 30, &mic));
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 30, &cable));
    ASSERT_TRUE(OpenTap(&pulse.ctx, "casque.monitor", 30, &headset));

    ASSERT_TRUE(StartEngineAndShow(&rig.shell)) << (rig.statuses.empty() ? "" : rig.statuses.back());
    EXPECT_TRUE(rig.SawStatus("En marche  ·  48000 Hz  ·  " + std::string(kLiveMicName) + "  →  " + kLiveCableName));
    EXPECT_TRUE(rig.e->monitorRunning);
    // Let the AGC (1.5 s) settle, then listen to eight seconds: more than a
    // whole turn of the speech loop.
    RecordMore(&cable, &rig, 4);
    const uint64_t monFramesBefore = rig.e->mon_frames.load();
    uint32_t c0 = RecordMore(&cable, &rig, 8);
    const uint64_t monFramesAfter = rig.e->mon_frames.load();
    const uint32_t c1 = c0 + 8 * kRate;
    const uint32_t h1 = headset.frames.load(std::memory_order_acquire), h0 = h1 - std::min(h1, 6 * kRate);
    const uint32_t m1 = mic.frames.load(std::memory_order_acquire), m0 = m1 - std::min(m1, 6 * kRate);
    const float agcGain = rig.e->meters.agc_gain_db.load();
    // The tooltip's figure, read while both streams run: the server's
    // periods and the rings' fills, which the library bounds (its duplex
    // ring holds five capture periods, the monitor ring its 200 ms).
    const LatencyParts lat = ReadLatencyParts(rig.e);
    EXPECT_EQ(lat.rate, kRate);
    EXPECT_GT(lat.capturePeriod, 0u);
    EXPECT_GT(lat.playbackPeriod, 0u);
    EXPECT_LE(lat.cableWaiting, 5 * lat.capturePeriod);
    EXPECT_TRUE(lat.monitor);
    EXPECT_LE(lat.monitorWaiting, kMonitorRingFrames);
    EXPECT_GE(CableLatencyMs(lat), 10);
    EXPECT_LE(CableLatencyMs(lat), 300);
    EXPECT_GE(HeadsetLatencyMs(lat), 10);
    EXPECT_LE(HeadsetLatencyMs(lat), 500);
    StopEngineAndShow(&rig.shell);
    CloseTap(&mic);
    CloseTap(&cable);
    CloseTap(&headset);

    const VoiceParams &p = rig.app.liveParams;
    const double ceiling = std::pow(10.0, p.ceil_db / 20) * std::pow(10.0, p.out_db / 20);
    const double micDb = TapLoudestWindowDb(&mic, m0, m1);
    const double outDb = TapLoudestWindowDb(&cable, c0, c1);
    const float outPeak = TapPeak(&cable, c0, c1);
    // The AGC has lifted the quiet voice, within its range...
    EXPECT_GT(agcGain, 6.0f) << "mic " << micDb << " dB";
    EXPECT_LE(agcGain, (float)p.agc_max_db + 0.01f);
    // ...so the loudest speech sits near target_db after the compressors and
    // make-up gain, far above what the microphone delivered...
    EXPECT_GT(outDb, p.target_db - 6) << "mic " << micDb << " dB, agc " << agcGain << " dB";
    EXPECT_GT(outDb - micDb, 8.0);
    // ...and the limiter holds every peak at its ceiling.
    EXPECT_LE(outPeak, ceiling + 1e-4) << "out " << outDb << " dB";
    EXPECT_GT(outPeak, ceiling * 0.5);

    // The monitor plays the processed voice at monitorVolume (0.8).
    const double headDb = TapLoudestWindowDb(&headset, h0, h1);
    EXPECT_NEAR(headDb, outDb + Db(0.8), 4.0);
    EXPECT_LE(TapPeak(&headset, h0, h1), ceiling * 0.8 + 1e-4);
    // Sample for sample the cable's signal at 0.8, between the skips and
    // underruns of the two clocks.
    EXPECT_GE(PiecesFoundInTap(&headset, cable.buf.data() + c0, c1 - c0, 0.8f, 8), 1);
    // 8 s of headset time asked for by the monitor device.
    EXPECT_GT(monFramesAfter - monFramesBefore, 4u * kRate);
}

// Mute takes the voice away but not the pads; the censor beep is a 1 kHz
// tone on the cable in place of the voice.
TEST_F(LiveEngine, MuteSilencesTheVoiceButNotPadsAndTheBeepIsATone) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    ASSERT_EQ(LoadSoundPackIn(&rig.sounds, server->dir + "/no-sounds-here").empty(), false);
    ASSERT_GT(rig.sounds.padCount, 0);
    rig.e->sounds = &rig.sounds;
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap cable;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 40, &cable));
    ASSERT_TRUE(StartEngineAndShow(&rig.shell));

    uint32_t voiced = RecordMore(&cable, &rig, 4);
    rig.e->flags.micMuted.exchange(1);
    RecordMore(&cable, &rig, 1);  // mute glides, the source lags
    uint32_t muted = RecordMore(&cable, &rig, 3);
    TriggerPad(rig.e, 0);  // "Corne de brume", 1.9 s
    uint32_t pad = RecordMore(&cable, &rig, 3);
    rig.e->flags.micMuted.exchange(0);
    RecordMore(&cable, &rig, 1);
    SetBeepHeld(rig.e, true);
    RecordMore(&cable, &rig, 1);
    uint32_t beep = RecordMore(&cable, &rig, 2);
    SetBeepHeld(rig.e, false);
    StopEngineAndShow(&rig.shell);
    CloseTap(&cable);

    // Voice, pad and beep together never pass the limiter's ceiling.
    const VoiceParams &p = rig.app.liveParams;
    EXPECT_LE(TapPeak(&cable, voiced, beep + 2 * kRate), std::pow(10.0, (p.ceil_db + p.out_db) / 20) + 1e-4);
    const double voicedDb = TapLoudestWindowDb(&cable, voiced, voiced + 4 * kRate);
    const double mutedDb = TapLoudestWindowDb(&cable, muted, muted + 3 * kRate);
    const double padDb = TapLoudestWindowDb(&cable, pad, pad + 3 * kRate);
    EXPECT_GT(voicedDb, -30);
    EXPECT_LT(mutedDb, -60) << "voice " << voicedDb;
    EXPECT_GT(padDb, -30) << "muted " << mutedDb;
    // One second of the held beep: a 0.35 tone with the voice taken out,
    // so the tone carries nearly all the energy. Judged over 20 ms pieces
    // (20 whole periods), whose median a clock slip between the server and
    // the engine cannot move.
    std::vector<double> amp, share;
    for (uint32_t w = 0; w < 50; w++) {
        const uint32_t at = beep + w * 960;
        const double a = ToneAmplitude(&cable, at, 960, 1000), rms = TapRms(&cable, at, at + 960);
        amp.push_back(a);
        share.push_back(rms > 0 ? a / std::sqrt(2.0) / rms : 0);
    }
    std::sort(amp.begin(), amp.end());
    std::sort(share.begin(), share.end());
    EXPECT_NEAR(amp[25], 0.35, 0.03);
    EXPECT_GT(share[25], 0.95);
}

// Ten seconds recorded while the voice goes through: the raw take is what
// the microphone delivered and the processed take what went to the cable,
// sample for sample; each replays on the headset with the monitor paused,
// and the monitor comes back when the replay ends.
TEST_F(LiveEngine, TenSecondRecordingHoldsBothVoicesAndReplaysOnTheHeadset) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    rig.e->choice.monitorOn = true;
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap mic, cable, headset;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "headset_mic", 40, &mic));
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 40, &cable));
    ASSERT_TRUE(StartEngineAndShow(&rig.shell));
    Ticks(&rig, 1);
    ASSERT_TRUE(StartRecordingAndShow(&rig.shell));
    RecorderTap *r = &rig.e->recorder;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (r->rec_pos.load() < r->rec_len.load() && std::chrono::steady_clock::now() < deadline) Ticks(&rig, 0.2);
    Ticks(&rig, 0.5);  // the taps lag the engine a little
    CloseTap(&mic);
    CloseTap(&cable);
    ASSERT_EQ(r->rec_len.load(), 10 * (int32_t)kRate);
    ASSERT_EQ(r->rec_pos.load(), r->rec_len.load());
    EXPECT_TRUE(rig.SawStatus(kRecordedText));

    const uint32_t len = (uint32_t)r->rec_len.load();
    const VoiceParams &p = rig.app.liveParams;
    float rawPeak = 0, procPeak = 0;
    for (uint32_t i = 0; i < len; i++) {
        rawPeak = std::max(rawPeak, std::fabs(r->rec_raw[i]));
        procPeak = std::max(procPeak, std::fabs(r->rec_processed[i]));
    }
    EXPECT_GT(rawPeak, 0.05f);
    EXPECT_GT(procPeak, 0.05f);
    EXPECT_LE(procPeak, std::pow(10.0, (p.ceil_db + p.out_db) / 20) + 1e-4);
    EXPECT_GE(PiecesFoundInTap(&mic, r->rec_raw, len, 1.0f, 8), 1);
    EXPECT_GE(PiecesFoundInTap(&cable, r->rec_processed, len, 1.0f, 8), 1);
    EXPECT_EQ(PiecesFoundInTap(&cable, r->rec_raw, len, 1.0f, 8), 0);  // the cable carries no raw voice

    // Both takes, one after the other, on the headset.
    ASSERT_TRUE(OpenTap(&pulse.ctx, "casque.monitor", 70, &headset));
    for (bool raw : {false, true}) {
        rig.statuses.clear();
        ASSERT_TRUE(StartReplayAndShow(&rig.shell, raw));
        EXPECT_TRUE(rig.SawStatus(raw ? kReplayRawText : kReplayProcessedText));
        EXPECT_FALSE(rig.e->monitorRunning);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (rig.e->replayRunning && std::chrono::steady_clock::now() < deadline) Ticks(&rig, 0.2);
        EXPECT_FALSE(rig.e->replayRunning);
        EXPECT_TRUE(rig.SawStatus(kReplayEndedText));
        EXPECT_TRUE(rig.e->monitorRunning);
    }
    Ticks(&rig, 0.5);
    StopEngineAndShow(&rig.shell);
    CloseTap(&headset);
    EXPECT_GE(PiecesFoundInTap(&headset, r->rec_processed, len, rig.app.monitorVolume, 8), 1);
    // Only the raw replay carries the raw voice: the monitor plays the processed one.
    EXPECT_GE(PiecesFoundInTap(&headset, r->rec_raw, len, rig.app.monitorVolume, 8), 1);
}

TEST_F(LiveEngine, HeadsetMonitorOnTheOutputItselfIsRefused) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    rig.e->choice.monitorOn = true;
    rig.e->choice.selected[(int)DeviceListId::Monitor] = rig.e->choice.selected[(int)DeviceListId::Output];
    ASSERT_TRUE(StartEngineAndShow(&rig.shell));
    EXPECT_TRUE(rig.SawStatus(kMonitorSameDeviceText));
    EXPECT_FALSE(rig.e->monitorRunning);
    EXPECT_TRUE(rig.e->engineRunning);
    EXPECT_EQ(rig.e->flags.monitorFeed.load(), 0);
    StopEngineAndShow(&rig.shell);
}

// Suites of their own, so servers of their own: they take devices away.
class LiveDeviceGone : public LiveTest {
protected:
    // The id of the module that made null sink `name`, "" when none.
    std::string SinkModule(const std::string &name) {
        std::string modules, id;
        EXPECT_EQ(RunPactl(*server, "list short modules", &modules), 0);
        const std::string key = "sink_name=" + name + " ";
        for (size_t at = 0; at < modules.size();) {
            size_t end = modules.find('\n', at);
            std::string line = modules.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find(key) != std::string::npos) id = line.substr(0, line.find('\t'));
            at = end == std::string::npos ? modules.size() : end + 1;
        }
        return id;
    }
    bool Unplug(const std::string &sink) {
        const std::string id = SinkModule(sink);
        return !id.empty() && RunPactl(*server, "unload-module " + id) == 0;
    }
};

TEST_F(LiveDeviceGone, CableRemovedAfterEnumerationGivesAnAudioErrorAndStaysStopped) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    ASSERT_EQ(rig.Selected(DeviceListId::Output), kLiveCableName);
    const std::string id = SinkModule("cable");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(RunPactl(*server, "unload-module " + id), 0);

    EXPECT_FALSE(StartEngineAndShow(&rig.shell));
    EXPECT_FALSE(rig.e->engineRunning);
    ASSERT_FALSE(rig.statuses.empty());
    const std::string prefix = "Erreur audio : ";
    EXPECT_EQ(rig.statuses.back().compare(0, prefix.size(), prefix), 0) << rig.statuses.back();
    EXPECT_GT(rig.statuses.back().size(), prefix.size());
}

// Unplugged while running. PulseAudio kills the streams of a sink that goes
// away and the library keeps calling them started, so this is the watch on
// the callbacks at work: the headset only closes the monitor, the cable
// stops the engine; both are reported and neither stop hangs.
class LiveUnplug : public LiveDeviceGone {};

TEST_F(LiveUnplug, UnpluggedWhileRunningIsReportedAndStopsCleanly) {
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    rig.e->choice.monitorOn = true;
    ASSERT_TRUE(StartEngineAndShow(&rig.shell));
    ASSERT_TRUE(rig.e->monitorRunning);
    auto waitFor = [&](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) Ticks(&rig, 0.1);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return rig.e->mon_frames.load() > kRate; }));

    ASSERT_TRUE(Unplug("casque"));
    ASSERT_TRUE(waitFor([&] { return !rig.e->monitorRunning; }));
    EXPECT_TRUE(rig.SawStatus(kMonitorLostText));
    EXPECT_EQ(rig.e->flags.monitorFeed.load(), 0);
    // The voice still flows to the cable.
    const uint64_t before = rig.e->meters.frames_done.load();
    Ticks(&rig, 1);
    EXPECT_TRUE(rig.e->engineRunning);
    EXPECT_GT(rig.e->meters.frames_done.load(), before + kRate / 2);

    ASSERT_TRUE(Unplug("cable"));
    ASSERT_TRUE(waitFor([&] { return !rig.e->engineRunning; }));
    EXPECT_EQ(rig.statuses.back(), "Erreur audio : le périphérique s'est arrêté (débranché ?)");
    ASSERT_FALSE(rig.captions.empty());
    EXPECT_EQ(rig.captions.back(), kStartText);
    // Reported once: later ticks stay quiet.
    const size_t said = rig.statuses.size();
    Ticks(&rig, 0.5);
    EXPECT_EQ(rig.statuses.size(), said);
}

// The cable's sink goes away while the engine runs and comes back: the
// error shows and the engine stops, then it runs again by itself within
// 3 s of the sink's return, says which device came back, and the voice is
// on the cable again (recorded from its monitor).
class LiveReturn : public LiveDeviceGone {};

TEST_F(LiveReturn, TheCableUnloadedAndLoadedAgainBringsTheVoiceBackByItself) {
    ASSERT_EQ(RunPactl(*server, "set-sink-volume voice_feed 1.0"), 0);
    LiveRig rig;
    ASSERT_TRUE(rig.Init());
    ASSERT_TRUE(StartEngineAndShow(&rig.shell));
    auto waitFor = [&](auto done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) Ticks(&rig, 0.1);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return rig.e->meters.frames_done.load() > kRate; }, 20));

    ASSERT_TRUE(Unplug("cable"));
    ASSERT_TRUE(waitFor([&] { return !rig.e->engineRunning; }, 20));
    EXPECT_TRUE(rig.SawStatus(kDeviceLostText));
    Ticks(&rig, 2);  // gone: nothing comes back
    EXPECT_FALSE(rig.e->engineRunning);

    // The module's own quotes go through the shell inside double quotes.
    std::string said;
    ASSERT_EQ(RunPactl(*server,
                       std::string("load-module module-null-sink sink_name=cable rate=48000 channels=2 "
                                   "format=float32le \"sink_properties='device.description=\\\"") +
                           kLiveCableName + "\\\"'\"",
                       &said),
              0)
        << said;
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return rig.e->engineRunning; }, 10));
    EXPECT_LE(std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count(), 3.0);
    EXPECT_TRUE(rig.SawStatus(std::string(kDeviceBackPrefix) + kLiveCableName));
    EXPECT_EQ(rig.statuses.back().rfind("En marche", 0), 0u) << rig.statuses.back();
    ASSERT_FALSE(rig.captions.empty());
    EXPECT_EQ(rig.captions.back(), kStopText);

    // The voice is on the cable again.
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap tap;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "cable.monitor", 4.0, &tap));
    const uint32_t from = RecordMore(&tap, &rig, 3.0);
    EXPECT_GT(TapLoudestWindowDb(&tap, from, from + 3 * kRate), -40.0);
    CloseTap(&tap);
}
