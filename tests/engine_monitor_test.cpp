// The headset monitor: the ring reader's margin, skip rule and counters,
// the refusals of StartMonitor, a monitor device that stops by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/monitor.h"
#include "engine_playback_test_util.h"

namespace {

// An engine with only the monitor ring, for calling MonitorCallback directly.
struct RingEngine {
    std::unique_ptr<Engine> e{new Engine()};
    RingEngine() { EXPECT_TRUE(InitMonitorRing(e.get())); }
    ~RingEngine() { FreeMonitorRing(e.get()); }
};

// Moves both ring positions forward by `offset` frames, then writes
// `count` frames of value first, first + 1, ...: data that wraps around the
// ring's end when offset + count passes its capacity.
void FillRing(ma_pcm_rb *ring, uint32_t offset, uint32_t count, float first) {
    ASSERT_EQ(ma_pcm_rb_seek_write(ring, offset), MA_SUCCESS);
    ASSERT_EQ(ma_pcm_rb_seek_read(ring, offset), MA_SUCCESS);
    uint32_t done = 0;
    while (done < count) {
        ma_uint32 n = count - done;
        void *dst = nullptr;
        ASSERT_EQ(ma_pcm_rb_acquire_write(ring, &n, &dst), MA_SUCCESS);
        ASSERT_GT(n, 0u);
        for (uint32_t i = 0; i < n; i++) ((float *)dst)[i] = first + (float)(done + i);
        ASSERT_EQ(ma_pcm_rb_commit_write(ring, n), MA_SUCCESS);
        done += n;
    }
    ASSERT_EQ(ma_pcm_rb_available_read(ring), count);
}

struct ReadCase {
    const char *what;
    RingReaderState before;
    uint32_t waiting, request;
    uint32_t skipped, played, left;
    bool underrun;
    RingReaderState after;
};

TEST(EngineMonitor, CallbackWaitsForItsMarginSkipsAheadReadsInOrderAndCountsUnderruns) {
    using R = RingReaderState;
    const ReadCase cases[] = {
        // Waiting for 960 frames beyond the request, silent and not a gap
        // at the start, a gap after sound has played.
        {"start, empty ring", R::Starting, 0, 480, 0, 0, 0, false, R::Starting},
        {"start, 1439 waiting", R::Starting, 1439, 480, 0, 0, 1439, false, R::Starting},
        {"start, 1440 waiting: plays, 960 left", R::Starting, 1440, 480, 0, 480, 960, false, R::Playing},
        {"start, larger request", R::Starting, 1900, 1024, 0, 0, 1900, false, R::Starting},
        {"refill, 1439 waiting", R::Refilling, 1439, 480, 0, 0, 1439, true, R::Refilling},
        {"refill, 1440 waiting", R::Refilling, 1440, 480, 0, 480, 960, false, R::Playing},
        {"start, full ring: skips", R::Starting, kMonitorRingFrames, 480, 8160, 480, 960, false, R::Playing},
        // Playing: the skip rule, and running dry.
        {"3000 waiting, 480 asked: skip 1560, leave 960", R::Playing, 3000, 480, 1560, 480, 960, false, R::Playing},
        {"2880 waiting: nothing skipped", R::Playing, 2880, 480, 0, 480, 2400, false, R::Playing},
        {"2881 waiting: skip 1441", R::Playing, 2881, 480, 1441, 480, 960, false, R::Playing},
        {"exactly one request waiting", R::Playing, 480, 480, 0, 480, 0, false, R::Playing},
        {"large request below the limit", R::Playing, 3000, 1024, 0, 1024, 1976, false, R::Playing},
        {"too few: the rest is silence", R::Playing, 300, 480, 0, 300, 0, true, R::Refilling},
        {"empty ring: silence", R::Playing, 0, 480, 0, 0, 0, true, R::Refilling},
    };
    for (const ReadCase &c : cases) {
        RingEngine r;
        Engine *e = r.e.get();
        e->monitorVolume = 0.5f;
        e->monitorReader.state = c.before;
        // 8000 frames in: every case but the tiny ones wraps around the end.
        FillRing(&e->monitorRing, 8000, c.waiting, 1.0f);
        CallbackDevice dev(e, 2);
        std::vector<float> out(2 * c.request, 99.0f);
        MonitorCallback(dev.dev, out.data(), nullptr, c.request);

        for (uint32_t j = 0; j < c.request; j++) {
            const float want = j < c.played ? (1.0f + (float)(c.skipped + j)) * 0.5f : 0.0f;
            ASSERT_EQ(out[2 * j], want) << c.what << " frame " << j;
            ASSERT_EQ(out[2 * j + 1], want) << c.what << " frame " << j;
        }
        EXPECT_EQ(ma_pcm_rb_available_read(&e->monitorRing), c.left) << c.what;
        EXPECT_EQ(e->mon_frames.load(), c.request) << c.what;
        EXPECT_EQ(e->mon_underruns.load(), c.underrun ? 1u : 0u) << c.what;
        EXPECT_EQ(e->monitorReader.state, c.after) << c.what;
    }
}

// The engine writes `blocks[p % n]` blocks of 480 frames in period p (the
// same value throughout), then the headset asks for 480. Returns the
// frames waiting after each callback and what each callback played: 0
// silence, 1 sound, 2 sound then silence.
struct ClockRun {
    std::vector<uint32_t> left;
    std::vector<int> played;
};
ClockRun RunClocks(Engine *e, const std::vector<uint32_t> &framesPerPeriod, int periods) {
    ClockRun run;
    CallbackDevice dev(e, 2);
    std::vector<float> block(4 * 480, 0.25f), out(2 * 480);
    for (int p = 0; p < periods; p++) {
        uint32_t n = std::min<uint32_t>(framesPerPeriod[p % framesPerPeriod.size()],
                                        ma_pcm_rb_available_write(&e->monitorRing));
        while (n > 0) {
            ma_uint32 m = n;
            void *dst = nullptr;
            if (ma_pcm_rb_acquire_write(&e->monitorRing, &m, &dst) != MA_SUCCESS || m == 0) break;
            std::memcpy(dst, block.data(), m * sizeof(float));
            ma_pcm_rb_commit_write(&e->monitorRing, m);
            n -= m;
        }
        MonitorCallback(dev.dev, out.data(), nullptr, 480);
        run.left.push_back(ma_pcm_rb_available_read(&e->monitorRing));
        run.played.push_back(out[0] == 0.0f ? 0 : out[2 * 479] == 0.0f ? 2 : 1);
    }
    return run;
}

TEST(EngineMonitor, LateWriterWithinTheMarginNeverRunsTheReaderDry) {
    // Per five periods: a block, a block, nothing twice (20 ms late), then
    // three blocks at once. A reader that started on the first block would
    // run dry at every late delivery.
    RingEngine r;
    Engine *e = r.e.get();
    const ClockRun run = RunClocks(e, {480, 480, 0, 0, 1440}, 1000);
    size_t first = 0;
    while (first < run.played.size() && run.played[first] == 0) first++;
    ASSERT_LT(first, run.played.size());
    EXPECT_GE(run.left[first], 960u);  // it started with its margin
    for (size_t p = first; p < run.played.size(); p++) ASSERT_EQ(run.played[p], 1) << "period " << p;
    EXPECT_EQ(e->mon_underruns.load(), 0u);
    EXPECT_EQ(e->mon_frames.load(), 1000u * 480u);
}

TEST(EngineMonitor, ClocksThatDisagreeKeepLatencyBoundedAndCountEveryGap) {
    // Per 10 ms the engine writes 500 or 460 frames and the headset asks
    // for 480: the reader skips ahead in one case and runs dry in the other.
    for (uint32_t written : {500u, 460u}) {
        RingEngine r;
        Engine *e = r.e.get();
        const ClockRun run = RunClocks(e, {written}, 2000);
        uint64_t gaps = 0;
        bool heard = false;
        for (size_t p = 0; p < run.played.size(); p++) {
            ASSERT_LE(run.left[p], 2400u) << "period " << p;
            // Every silence once sound has played is a gap, counted once.
            if (heard && run.played[p] != 1) gaps++;
            if (!heard && run.played[p] == 2) gaps++;
            heard = heard || run.played[p] != 0;
            // Sound resumes only with the margin in the ring.
            if (p > 0 && run.played[p - 1] != 1 && run.played[p] != 0) {
                EXPECT_GE(run.left[p], 960u) << "period " << p;
            }
        }
        EXPECT_TRUE(heard);
        EXPECT_EQ(e->mon_frames.load(), 2000u * 480u);
        EXPECT_EQ(e->mon_underruns.load(), gaps);
        if (written > 480) EXPECT_EQ(gaps, 0u);
        else EXPECT_GT(gaps, 0u);
    }
}

TEST(EngineMonitor, VolumeZeroIsSilentButRunsAndNoRingGivesSilenceUncounted) {
    RingEngine r;
    Engine *e = r.e.get();
    e->monitorVolume = 0.0f;
    FillRing(&e->monitorRing, 0, 1500, 1.0f);
    CallbackDevice mono(e, 1);
    std::vector<float> out(480, 7.0f);
    MonitorCallback(mono.dev, out.data(), nullptr, 480);
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(ma_pcm_rb_available_read(&e->monitorRing), 1020u);  // the frames were consumed
    EXPECT_EQ(e->mon_frames.load(), 480u);
    EXPECT_EQ(e->mon_underruns.load(), 0u);

    std::unique_ptr<Engine> bare(new Engine());  // the ring could not be created
    CallbackDevice dev(bare.get(), 2);
    std::vector<float> stereo(960, 7.0f);
    MonitorCallback(dev.dev, stereo.data(), nullptr, 480);
    for (float s : stereo) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(bare->mon_frames.load(), 0u);
    EXPECT_EQ(bare->mon_underruns.load(), 0u);
}

// An engine running on the fake backend, its monitor box checked.
struct FakeEngineRig {
    FakeBackend fake;
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    explicit FakeEngineRig(std::vector<std::string> playback) {
        fake.capture = {"Micro"};
        fake.playback = std::move(playback);
        ConnectFakeUi(e, &app, &ui);
        EXPECT_TRUE(InitFakeEngine(e, &fake));
        e->choice.selected[0] = 0;
        e->choice.selected[1] = 0;
        e->choice.selected[2] = -1;
        EXPECT_TRUE(StartEngineAndShow(&ui.shell));
        e->choice.monitorOn = true;
        ui.statuses.clear();
    }
    ~FakeEngineRig() {
        StopEngineAndShow(&ui.shell);
        ShutdownEngine(e);
        delete e;
    }
};

TEST(EngineMonitor, StartMonitorRefusalsLeaveTheEngineRunningAndTheFeedOff) {
    struct Case {
        const char *what;
        int monitor;
        ma_result initResult, startResult;
        std::string status;
    };
    const Case cases[] = {
        {"same entry as the output", 0, MA_SUCCESS, MA_SUCCESS, kMonitorSameDeviceText},
        {"another entry with the output's name", 1, MA_SUCCESS, MA_SUCCESS, kMonitorSameDeviceText},
        {"nothing selected", -1, MA_SUCCESS, MA_SUCCESS, kPickHeadsetText},
        {"stale index", 3, MA_SUCCESS, MA_SUCCESS, kPickHeadsetText},
        {"headset will not open", 2, MA_NO_DEVICE, MA_SUCCESS,
         std::string("Casque indisponible : ") + ma_result_description(MA_NO_DEVICE)},
        {"headset will not start", 2, MA_SUCCESS, MA_DEVICE_NOT_INITIALIZED,
         std::string("Casque indisponible : ") + ma_result_description(MA_DEVICE_NOT_INITIALIZED)},
    };
    for (const Case &c : cases) {
        FakeEngineRig rig({"CABLE Input", "CABLE Input", "Casque"});
        rig.e->flags.monitorFeed = 1;  // left over: a refusal must clear it
        rig.e->choice.selected[2] = c.monitor;
        rig.fake.initResult = c.initResult;
        rig.fake.startResult = c.startResult;
        EXPECT_FALSE(StartMonitorAndShow(&rig.ui.shell)) << c.what;
        ASSERT_EQ(rig.ui.statuses.size(), 1u) << c.what;
        EXPECT_EQ(rig.ui.statuses[0], c.status) << c.what;
        EXPECT_FALSE(rig.e->monitorRunning) << c.what;
        EXPECT_EQ(rig.e->flags.monitorFeed.load(), 0) << c.what;
        EXPECT_TRUE(rig.e->engineRunning) << c.what;
        rig.fake.initResult = rig.fake.startResult = MA_SUCCESS;
    }
    EXPECT_EQ(std::string(kMonitorSameDeviceText), "Le retour casque doit être différent de la sortie (micro virtuel).");
    EXPECT_EQ(std::string(kPickHeadsetText), "Choisis un casque dans « Retour casque ».");
}

TEST(EngineMonitor, StartMonitorDoesNothingUnlessEngineRunsBoxCheckedAndNoReplay) {
    FakeEngineRig rig({"CABLE Input", "Casque"});
    rig.e->choice.selected[2] = 0;  // would be refused, so any attempt would show a text
    rig.e->choice.monitorOn = false;
    EXPECT_FALSE(StartMonitorAndShow(&rig.ui.shell));
    rig.e->choice.monitorOn = true;
    rig.e->replayRunning = true;
    EXPECT_FALSE(StartMonitorAndShow(&rig.ui.shell));
    rig.e->replayRunning = false;
    StopEngineAndShow(&rig.ui.shell);
    EXPECT_FALSE(StartMonitorAndShow(&rig.ui.shell));
    EXPECT_TRUE(rig.ui.statuses.empty());
    EXPECT_EQ(rig.e->flags.monitorFeed.load(), 0);
}

// Real device threads on the null backend: the monitor plays, then its
// device stops by itself (as an unplugged headset does).
TEST(EngineMonitor, HeadsetThatStopsByItselfIsClosedAndReportedOnceOwnStopsAreNot) {
    Engine *e = new Engine;
    AppState app;
    FakeUi ui;
    ASSERT_TRUE(InitNullEngine(e, &app, &ui, true));
    e->choice.monitorOn = true;
    MonitorVolumeChanged(&ui.shell, 30, 0);
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(e->monitorRunning);
    EXPECT_EQ(e->flags.monitorFeed.load(), 1);
    EXPECT_EQ(e->monitorVolume.load(), 0.3f);  // the start keeps the volume control's value
    EXPECT_TRUE(WaitUntil([&] { return e->mon_frames.load() >= 9600; }));
    MonitorVolumeChanged(&ui.shell, 60, 0);  // the volume control moves while the monitor plays
    EngineTickAndShow(&ui.shell);
    EXPECT_EQ(e->monitorVolume.load(), 0.6f);
    const size_t before = ui.statuses.size();

    // The library stops the device on its own and says so.
    ASSERT_EQ(ma_device_stop(&e->monitorDevice), MA_SUCCESS);
    EXPECT_TRUE(WaitUntil([&] { return e->monitorLost.load() != 0; }));
    EngineTickAndShow(&ui.shell);
    ASSERT_EQ(ui.statuses.size(), before + 1);
    EXPECT_EQ(ui.statuses.back(), "Erreur audio : le retour casque s'est arrêté (casque débranché ?)");
    EXPECT_FALSE(e->monitorRunning);
    EXPECT_EQ(e->flags.monitorFeed.load(), 0);
    EXPECT_TRUE(e->engineRunning);
    EngineTickAndShow(&ui.shell);
    EXPECT_EQ(ui.statuses.size(), before + 1);

    // The program's own stops: reopening, a restart, a stop. None is a loss.
    // (The awaited monitor made the lists be read again, which dropped the
    // made-up headset entry: it is put back.)
    if (e->playbackCount < 2) {
        ASSERT_TRUE(AddNullHeadsetEntry(e));
        e->choice.selected[2] = 1;
    }
    ASSERT_TRUE(StartMonitorAndShow(&ui.shell));
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(e->monitorRunning);
    StopEngineAndShow(&ui.shell);
    EXPECT_FALSE(e->monitorRunning);
    EngineTickAndShow(&ui.shell);
    for (size_t i = before + 1; i < ui.statuses.size(); i++)
        EXPECT_EQ(ui.statuses[i].find("Erreur"), std::string::npos) << ui.statuses[i];
    ShutdownEngine(e);
    delete e;
}

}  // namespace
