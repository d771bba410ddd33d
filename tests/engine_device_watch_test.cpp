// Devices that come and go: the watch's rules on a clock of its own, the
// lists read again with the choice held by name, and the stream and the
// monitor brought back by themselves on the fake device library (whose
// lists the tests change as a user plugs and unplugs).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app/engine_actions.h"
#include "engine/device_list.h"
#include "engine/device_watch.h"
#include "engine/engine.h"
#include "engine_playback_test_util.h"
#include "engine_test_util.h"

namespace {

TEST(DeviceWatchRules, WhenTheListsAreReadAndWhenAStartIsTried) {
    struct Case {
        const char *what;
        bool awaitStream, awaitMonitor, shown;
        double lastScan, now;
        bool rescan;
    };
    const Case rescans[] = {
        {"nothing shown, nothing awaited: never", false, false, false, -1e9, 100, false},
        {"shown, first time", false, false, true, -1e9, 0, true},
        {"shown, 0.5 s after the last", false, false, true, 10, 10.5, false},
        {"shown, 1 s after the last", false, false, true, 10, 11, true},
        {"hidden but the stream awaited", true, false, false, 10, 11.2, true},
        {"hidden but the monitor awaited", false, true, false, 10, 11.2, true},
        {"awaited, too soon", true, false, false, 10, 10.9, false},
        {"a clock that went back does not stop the scans", false, false, true, 50, 3, true},
    };
    for (const Case &c : rescans) {
        DeviceWatch w;
        w.awaitStream = c.awaitStream;
        w.awaitMonitor = c.awaitMonitor;
        w.lastScan = c.lastScan;
        EXPECT_EQ(RescanDue(w, c.now, c.shown), c.rescan) << c.what;
    }

    struct Try {
        const char *what;
        bool awaited, present;
        double lastTry, now;
        bool due;
    };
    const Try tries[] = {
        {"awaited and back", true, true, -1e9, 5, true},
        {"not awaited (the user stopped it)", false, true, -1e9, 5, false},
        {"awaited, still missing", true, false, -1e9, 5, false},
        {"back 0.1 s after the last try", true, true, 4.9, 5, false},
        {"back 0.99 s after the last try", true, true, 4.01, 5, false},
        {"back 1 s after the last try", true, true, 4, 5, true},
    };
    for (const Try &c : tries) {
        DeviceWatch w;
        w.awaitStream = c.awaited;
        w.lastStreamTry = c.lastTry;
        EXPECT_EQ(StreamReturnDue(w, c.now, c.present), c.due) << c.what;
        // The monitor follows the same rule, and only beside a running stream.
        w.awaitMonitor = c.awaited;
        w.lastMonitorTry = c.lastTry;
        EXPECT_EQ(MonitorReturnDue(w, c.now, true, c.present), c.due) << c.what;
        EXPECT_FALSE(MonitorReturnDue(w, c.now, false, c.present)) << c.what;
    }

    // A loss counts as a try and asks for the lists at once.
    DeviceWatch w;
    w.lastScan = 99.5;
    NoteStreamLost(&w, 100);
    EXPECT_TRUE(w.awaitStream);
    EXPECT_TRUE(RescanDue(w, 100, false));
    EXPECT_FALSE(StreamReturnDue(w, 100.5, true));
    EXPECT_TRUE(StreamReturnDue(w, 101, true));
    ForgetAwaited(&w);
    EXPECT_FALSE(StreamReturnDue(w, 200, true));
    EXPECT_FALSE(RescanDue(w, 200, false));
}

TEST(DeviceWatchRules, NotificationsSleepAndResume) {
    // A notification asks for a reading at once, shown or not, then each
    // second for a while; many before one tick make one reading.
    DeviceWatch w;
    w.lastScan = 99.9;
    EXPECT_FALSE(RescanDue(w, 100, false));
    NoteDeviceChange(&w, 100);
    NoteDeviceChange(&w, 100.01);
    EXPECT_TRUE(RescanDue(w, 100.02, false));
    NoteScan(&w, 100.02);
    EXPECT_FALSE(RescanDue(w, 100.5, false));
    EXPECT_TRUE(RescanDue(w, 101.05, false));
    NoteScan(&w, 101.05);
    EXPECT_TRUE(RescanDue(w, 102.06, false));
    NoteScan(&w, 102.06);
    EXPECT_FALSE(RescanDue(w, 103.5, false)) << "the notification's readings end";

    // Asleep: nothing is read, not even when awaited or notified; an
    // announced sleep that never came stops holding the watch.
    DeviceWatch s;
    s.awaitStream = true;
    NoteSleep(&s, 10);
    NoteDeviceChange(&s, 10.5);
    EXPECT_TRUE(Asleep(s, 11));
    EXPECT_FALSE(RescanDue(s, 12, true));
    EXPECT_FALSE(Asleep(s, 10 + kSleepNoteSeconds + 0.1));
    EXPECT_TRUE(RescanDue(s, 10 + kSleepNoteSeconds + 0.1, false));

    struct Case {
        const char *what;
        bool awaited, running, gone;
        ResumeStep step;
    };
    const Case steps[] = {
        {"stopped by the user", false, false, false, ResumeStep::Nothing},
        {"awaiting its device", true, false, false, ResumeStep::ReturnNow},
        {"running, device stopped", false, true, true, ResumeStep::RestartNow},
        {"running, seemingly well", false, true, false, ResumeStep::WatchProgress},
    };
    for (const Case &c : steps) {
        DeviceWatch r;
        r.awaitStream = c.awaited;
        EXPECT_EQ(StepOnResume(r, c.running, c.gone), c.step) << c.what;
    }

    // An awaited stream tried at once at the resume, although its last try
    // was a moment ago.
    DeviceWatch a;
    a.awaitStream = true;
    a.lastStreamTry = 50;
    NoteSleep(&a, 50.1);
    NoteResume(&a, 50.2, ResumeStep::ReturnNow, 0);
    EXPECT_FALSE(Asleep(a, 50.2));
    EXPECT_TRUE(RescanDue(a, 50.2, false));
    EXPECT_TRUE(StreamReturnDue(a, 50.2, true));

    // A resumed stream that moves is left alone; one that stands still for
    // the grace time is declared dead once.
    DeviceWatch m;
    NoteResume(&m, 200, ResumeStep::WatchProgress, 1000);
    EXPECT_FALSE(StalledSinceResume(&m, 200.2, 1000));
    EXPECT_FALSE(StalledSinceResume(&m, 200.3, 1480));
    EXPECT_FALSE(StalledSinceResume(&m, 205, 1480)) << "its progress ended the watch";
    NoteResume(&m, 300, ResumeStep::WatchProgress, 1480);
    EXPECT_FALSE(StalledSinceResume(&m, 300 + kResumeGraceSeconds - 0.01, 1480));
    EXPECT_TRUE(StalledSinceResume(&m, 300 + kResumeGraceSeconds, 1480));
    EXPECT_FALSE(StalledSinceResume(&m, 301, 1480));
    // The user's own stop or start ends the watch.
    NoteResume(&m, 400, ResumeStep::WatchProgress, 1480);
    ForgetAwaited(&m);
    EXPECT_FALSE(StalledSinceResume(&m, 401, 1480));
}

// The fake machine of these tests, with an engine and a shell on it.
struct Machine {
    FakeBackend fake;
    std::unique_ptr<Engine> e{new Engine};
    AppState app;
    FakeUi ui;
    Machine() {
        fake.capture = {"Micro interne", "Microphone sur casque (A50)"};
        fake.playback = {"Haut-parleurs (Realtek)", "Casque (A50 Game)", "CABLE Input (VB-Audio)"};
    }
    ~Machine() { ShutdownEngine(e.get()); }
    bool Init() {
        ConnectFakeUi(e.get(), &app, &ui);
        if (!InitFakeEngine(e.get(), &fake)) return false;
        ChooseDevicesAndShow(&ui.shell, SavedDeviceNames());
        return true;
    }
    std::string Chosen(DeviceListId l) const { return SelectedDeviceText(e.get(), l); }
    EngineReport Watch(double now, bool shown = false) {
        return DeviceWatchTick(e.get(), app.liveParams, nullptr, shown, now);
    }
    void Unplug(const std::string &name) {
        for (auto *list : {&fake.playback, &fake.capture})
            for (size_t i = 0; i < list->size(); i++)
                if ((*list)[i] == name) list->erase(list->begin() + (long)i--);
    }
};

bool Has(const EngineReport &r, EngineEventKind k) {
    for (const EngineEvent &ev : r.events)
        if (ev.kind == k) return true;
    return false;
}

TEST(EngineDeviceWatch, ListsFollowTheMachineAndHoldTheChoiceByName) {
    Machine m;
    ASSERT_TRUE(m.Init());
    ASSERT_EQ(m.Chosen(DeviceListId::Output), "CABLE Input (VB-Audio)");
    ASSERT_EQ(m.Chosen(DeviceListId::Monitor), "Casque (A50 Game)");

    // Nothing changed: nothing to fill again.
    EXPECT_FALSE(Has(m.Watch(1, true), EngineEventKind::DevicesChanged));

    // A new device ahead of the chosen ones: each choice moves with its name.
    m.fake.playback.insert(m.fake.playback.begin(), "Écran (HDMI)");
    EXPECT_TRUE(Has(m.Watch(2, true), EngineEventKind::DevicesChanged));
    EXPECT_EQ(m.e->playbackCount, 4u);
    EXPECT_EQ(m.Chosen(DeviceListId::Output), "CABLE Input (VB-Audio)");
    EXPECT_EQ(SelectedIndex(m.e.get(), DeviceListId::Output), 3);
    EXPECT_EQ(m.Chosen(DeviceListId::Monitor), "Casque (A50 Game)");

    // The headset leaves: it stays chosen, absent, never replaced.
    m.Unplug("Casque (A50 Game)");
    EXPECT_TRUE(Has(m.Watch(3, true), EngineEventKind::DevicesChanged));
    EXPECT_EQ(SelectedIndex(m.e.get(), DeviceListId::Monitor), -1);
    EXPECT_TRUE(ChosenDeviceAbsent(m.e.get(), DeviceListId::Monitor));
    EXPECT_EQ(m.e->choice.names[(int)DeviceListId::Monitor], "Casque (A50 Game)");
    EXPECT_FALSE(ChosenDeviceAbsent(m.e.get(), DeviceListId::Output));

    // A device under another name is another device.
    m.fake.playback.push_back("Casque (A50 Game) #2");
    (void)m.Watch(4, true);
    EXPECT_EQ(SelectedIndex(m.e.get(), DeviceListId::Monitor), -1);
    // The same name back, elsewhere in the list: chosen again.
    m.fake.playback.insert(m.fake.playback.begin(), "Casque (A50 Game)");
    (void)m.Watch(5, true);
    EXPECT_EQ(SelectedIndex(m.e.get(), DeviceListId::Monitor), 0);
    EXPECT_FALSE(ChosenDeviceAbsent(m.e.get(), DeviceListId::Monitor));

    // Hidden and nothing awaited: the lists are not read.
    m.Unplug("Écran (HDMI)");
    EXPECT_TRUE(m.Watch(10, false).events.empty());
    EXPECT_EQ(m.e->playbackCount, 5u);
}

TEST(EngineDeviceWatch, ACableMissingAtStartUpIsAwaitedNotReplacedByTheSpeakers) {
    Machine m;
    m.Unplug("CABLE Input (VB-Audio)");
    ASSERT_TRUE(m.Init());
    EXPECT_EQ(m.ui.statuses, std::vector<std::string>{kCableMissingText});
    EXPECT_TRUE(m.e->choice.cableAwaited);

    // The saved state says running: nothing opens on the stand-in.
    EXPECT_FALSE(ResumeEngineAndShow(&m.ui.shell));
    EXPECT_FALSE(m.e->engineRunning);
    EXPECT_TRUE(m.Watch(1).events.empty());
    EXPECT_FALSE(m.e->engineRunning);

    // The cable is installed (French name): taken and started, logged.
    m.fake.playback.push_back("Haut-parleurs (VB-Audio Virtual Cable)");
    EngineReport r = m.Watch(2);
    EXPECT_TRUE(Has(r, EngineEventKind::DevicesChanged));
    ASSERT_TRUE(Has(r, EngineEventKind::DeviceBack));
    EXPECT_TRUE(m.e->engineRunning);
    EXPECT_EQ(m.e->outName, "Haut-parleurs (VB-Audio Virtual Cable)");
    EXPECT_FALSE(m.e->choice.cableAwaited);
    ShowEngineReport(&m.ui.shell, r);
    ASSERT_GE(m.ui.statuses.size(), 2u);
    EXPECT_EQ(m.ui.statuses[m.ui.statuses.size() - 2], "Périphérique revenu : Haut-parleurs (VB-Audio Virtual Cable)");
    EXPECT_EQ(m.ui.statuses.back().rfind("En marche", 0), 0u) << m.ui.statuses.back();
}

// Unplugs the running stream's devices as the machine does: the device
// stops, the tick reports the loss.
void LoseStream(Machine *m, const std::string &name) {
    m->Unplug(name);
    m->fake.unplugged = 1;
    ASSERT_TRUE(WaitUntil([&] { return ma_device_get_state(&m->e->captureDevice) != ma_device_state_started; }));
    EngineReport r = EngineTick(m->e.get());
    ASSERT_TRUE(Has(r, EngineEventKind::DeviceLost));
    ASSERT_FALSE(m->e->engineRunning);
    m->fake.unplugged = 0;
}

TEST(EngineDeviceWatch, ALostCableComesBackByItselfButAUserStopIsNeverUndone) {
    Machine m;
    ASSERT_TRUE(m.Init());
    ASSERT_TRUE(StartEngineAndShow(&m.ui.shell));
    LoseStream(&m, "CABLE Input (VB-Audio)");

    // Missing: no try, however often the watch ticks.
    for (double t = 10; t < 13; t += 0.1) EXPECT_FALSE(Has(m.Watch(t), EngineEventKind::DeviceBack)) << t;
    EXPECT_FALSE(m.e->engineRunning);
    EXPECT_TRUE(ChosenDeviceAbsent(m.e.get(), DeviceListId::Output));

    // Back: running within the next second or so, the cable named.
    m.fake.playback.push_back("CABLE Input (VB-Audio)");
    double backAt = -1;
    EngineReport r;
    for (double t = 13; t < 16 && backAt < 0; t += 0.1) {
        r = m.Watch(t);
        if (Has(r, EngineEventKind::DeviceBack)) backAt = t;
    }
    ASSERT_GE(backAt, 0);
    EXPECT_LE(backAt - 13, 1.05);
    EXPECT_TRUE(m.e->engineRunning);
    for (const EngineEvent &ev : r.events) {
        if (ev.kind != EngineEventKind::DeviceBack) continue;
        EXPECT_EQ(ev.deviceName, "CABLE Input (VB-Audio)");
    }

    // The user stops; the device goes and comes back: it stays stopped.
    StopEngineAndShow(&m.ui.shell);
    m.Unplug("CABLE Input (VB-Audio)");
    (void)m.Watch(20, true);
    m.fake.playback.push_back("CABLE Input (VB-Audio)");
    for (double t = 21; t < 25; t += 0.25) EXPECT_FALSE(Has(m.Watch(t, true), EngineEventKind::DeviceBack));
    EXPECT_FALSE(m.e->engineRunning);
}

// Hidden in the tray with nothing awaited, the lists are read only when the
// system tells of a device change.
TEST(EngineDeviceWatch, ANotificationReadsTheListsWhileHidden) {
    Machine m;
    ASSERT_TRUE(m.Init());
    m.fake.playback.push_back("Casque USB");
    const double t0 = TickClockSeconds();
    EXPECT_TRUE(m.Watch(t0).events.empty());
    EXPECT_EQ(m.e->playbackCount, 3u);
    DevicesChangedNotice(&m.ui.shell);
    EXPECT_TRUE(Has(m.Watch(TickClockSeconds()), EngineEventKind::DevicesChanged));
    EXPECT_EQ(m.e->playbackCount, 4u);
}

// Polls the shell's tick for `seconds` of the real clock (the stall watches
// run on it); true as soon as `until` holds.
template <class F> bool TickFor(FakeUi *ui, double seconds, F until) {
    const double end = TickClockSeconds() + seconds;
    while (TickClockSeconds() < end) {
        EngineTickAndShow(&ui->shell);
        if (until()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    return until();
}

size_t CountStatus(const FakeUi &ui, const std::string &prefix) {
    size_t n = 0;
    for (const std::string &s : ui.statuses) n += s.rfind(prefix, 0) == 0;
    return n;
}

// The sound server stands still through a sleep longer than the stall
// watch's 3 s: no loss is taken meanwhile. At the resume a stream that
// moves again is left alone, and one that stays dead starts again at once,
// logged as a device that came back, well before the stall watch and the
// once-a-second return would have.
TEST(EngineDeviceWatch, ASleepIsNoLossAndAStreamDeadAfterItStartsAgainAtOnce) {
    Machine m;
    ASSERT_TRUE(m.Init());
    ASSERT_TRUE(StartEngineAndShow(&m.ui.shell));
    const std::string cable = "CABLE Input (VB-Audio)";
    m.fake.frozen = 1;
    SystemSleepNotice(&m.ui.shell);
    EXPECT_FALSE(TickFor(&m.ui, kStallSeconds + 0.4, [&] { return !m.e->engineRunning; }))
        << "a stall was taken for a loss during the sleep";
    EXPECT_EQ(CountStatus(m.ui, kDeviceLostText), 0u);

    // Thawed, then resumed: it moves, nothing is restarted.
    m.fake.frozen = 0;
    SystemResumedAndShow(&m.ui.shell);
    const int reads = m.fake.reads.load();
    (void)TickFor(&m.ui, 1.0, [] { return false; });
    EXPECT_TRUE(m.e->engineRunning);
    EXPECT_GT(m.fake.reads.load(), reads);
    EXPECT_EQ(CountStatus(m.ui, kDeviceBackPrefix), 0u);

    // Asleep again, and still standing at the resume: restarted at once.
    m.fake.frozen = 1;
    SystemSleepNotice(&m.ui.shell);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double resumedAt = TickClockSeconds();
    SystemResumedAndShow(&m.ui.shell);
    ASSERT_TRUE(TickFor(&m.ui, 3.0, [&] { return CountStatus(m.ui, kDeviceBackPrefix) > 0; }));
    EXPECT_LT(TickClockSeconds() - resumedAt, kResumeGraceSeconds + 0.5);
    EXPECT_TRUE(m.e->engineRunning);
    EXPECT_EQ(CountStatus(m.ui, std::string(kDeviceBackPrefix) + cable), 1u);
    EXPECT_EQ(m.ui.startText, kStopText);
    EXPECT_EQ(CountStatus(m.ui, kDeviceLostText), 0u);
    const int before = m.fake.reads.load();
    EXPECT_TRUE(WaitUntil([&] { return m.fake.reads.load() > before + 5; }));
}

TEST(EngineDeviceWatch, AtTheResumeAGoneStreamReturnsAtOnceAndAUserStopStays) {
    Machine m;
    ASSERT_TRUE(m.Init());
    ASSERT_TRUE(StartEngineAndShow(&m.ui.shell));
    // The device stopped during the sleep; no tick saw it before the resume.
    SystemSleepNotice(&m.ui.shell);
    m.fake.unplugged = 1;
    ASSERT_TRUE(WaitUntil([&] { return ma_device_get_state(&m.e->captureDevice) != ma_device_state_started; }));
    m.fake.unplugged = 0;
    SystemResumedAndShow(&m.ui.shell);
    EXPECT_TRUE(m.e->engineRunning);
    EXPECT_EQ(CountStatus(m.ui, kDeviceBackPrefix), 1u);
    EXPECT_EQ(m.ui.startText, kStopText);

    // Lost, awaited, its last try a moment ago, back before the resume:
    // started by the resume itself, not a second later.
    m.Unplug("CABLE Input (VB-Audio)");
    m.fake.unplugged = 1;
    ASSERT_TRUE(WaitUntil([&] { return ma_device_get_state(&m.e->captureDevice) != ma_device_state_started; }));
    m.fake.unplugged = 0;
    ASSERT_FALSE(TickFor(&m.ui, 0.2, [&] { return m.e->engineRunning; }));
    ASSERT_TRUE(m.e->watch.awaitStream);
    m.fake.playback.push_back("CABLE Input (VB-Audio)");
    SystemSleepNotice(&m.ui.shell);
    SystemResumedAndShow(&m.ui.shell);
    EXPECT_TRUE(m.e->engineRunning);
    EXPECT_EQ(CountStatus(m.ui, kDeviceBackPrefix), 2u);

    // The user's stop survives a sleep.
    StopEngineAndShow(&m.ui.shell);
    SystemSleepNotice(&m.ui.shell);
    SystemResumedAndShow(&m.ui.shell);
    EXPECT_FALSE(TickFor(&m.ui, 1.2, [&] { return m.e->engineRunning; }));
    EXPECT_EQ(m.ui.startText, kStartText);

    // Gone at the resume and not back: the loss shows and it is awaited.
    ASSERT_TRUE(StartEngineAndShow(&m.ui.shell));
    m.Unplug("CABLE Input (VB-Audio)");
    m.fake.unplugged = 1;
    ASSERT_TRUE(WaitUntil([&] { return ma_device_get_state(&m.e->captureDevice) != ma_device_state_started; }));
    m.fake.unplugged = 0;
    SystemResumedAndShow(&m.ui.shell);
    EXPECT_FALSE(m.e->engineRunning);
    EXPECT_EQ(m.ui.statuses.back(), kDeviceLostText);
    EXPECT_EQ(m.ui.startText, kStartText);
    EXPECT_TRUE(m.e->watch.awaitStream);
}

// A device that flaps every 100 ms: each start is followed by a loss, yet
// starts come at most once a second.
TEST(EngineDeviceWatch, AFlappingDeviceRestartsTheStreamAtMostOnceASecond) {
    Machine m;
    ASSERT_TRUE(m.Init());
    ASSERT_TRUE(StartEngineAndShow(&m.ui.shell));
    std::vector<double> starts;
    bool present = true;
    // 33 ms ticks against a 100 ms flap and 1 s scans: the scans meet the
    // device present as often as absent.
    for (int k = 0; k < 240; k++) {
        const double t = 100 + 0.033 * k;
        const bool now = (int)((t - 100) / 0.1) % 2 == 0;
        if (present && !now) {
            if (m.e->engineRunning) {
                LoseStream(&m, "CABLE Input (VB-Audio)");
                if (HasFatalFailure()) return;
            } else {
                m.Unplug("CABLE Input (VB-Audio)");
            }
        } else if (!present && now) {
            m.fake.playback.push_back("CABLE Input (VB-Audio)");
        }
        present = now;
        if (Has(m.Watch(t), EngineEventKind::DeviceBack)) starts.push_back(t);
    }
    ASSERT_GE(starts.size(), 2u);  // it does come back
    for (size_t i = 1; i < starts.size(); i++) EXPECT_GE(starts[i] - starts[i - 1], 0.999) << i;
}

// Real device threads on the null backend: the headset's device stops by
// itself; the voice never stops, and the monitor reopens on its own.
TEST(EngineDeviceWatch, TheMonitorFollowsItsHeadsetWithoutStoppingTheVoice) {
    std::unique_ptr<Engine> owner(new Engine);
    Engine *e = owner.get();
    AppState app;
    FakeUi ui;
    ASSERT_TRUE(InitNullEngine(e, &app, &ui, true));
    e->choice.monitorOn = true;
    ASSERT_TRUE(StartEngineAndShow(&ui.shell));
    ASSERT_TRUE(e->monitorRunning);
    ASSERT_EQ(ma_device_stop(&e->monitorDevice), MA_SUCCESS);
    ASSERT_TRUE(WaitUntil([&] { return e->monitorLost.load() != 0; }));
    EngineReport r = EngineTick(e);
    EXPECT_TRUE(Has(r, EngineEventKind::MonitorLost));
    EXPECT_TRUE(e->engineRunning);
    EXPECT_TRUE(e->watch.awaitMonitor);
    const uint64_t frames = e->meters.frames_done.load();

    // The null library lists one playback device: the headset is the
    // made-up second entry, which a reading of the lists drops. While it
    // is missing nothing is tried.
    r = DeviceWatchTick(e, app.liveParams, nullptr, false, 50);
    EXPECT_FALSE(e->monitorRunning);
    EXPECT_TRUE(ChosenDeviceAbsent(e, DeviceListId::Monitor) || SelectedIndex(e, DeviceListId::Monitor) < 0);
    // Back (the entry returns, as the headset is plugged in again).
    ASSERT_TRUE(AddNullHeadsetEntry(e));
    e->choice.selected[(int)DeviceListId::Monitor] = 1;
    e->choice.names[(int)DeviceListId::Monitor] = kNullHeadsetName;
    r = DeviceWatchTick(e, app.liveParams, nullptr, false, 50.5);  // lists not due again yet
    ASSERT_TRUE(Has(r, EngineEventKind::MonitorBack));
    EXPECT_TRUE(e->monitorRunning);
    EXPECT_FALSE(e->watch.awaitMonitor);
    EXPECT_TRUE(e->engineRunning);
    EXPECT_TRUE(WaitUntil([&] { return e->meters.frames_done.load() > frames + 4800; }));
    ShutdownEngine(e);
}

}  // namespace
