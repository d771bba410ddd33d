// The private PulseAudio machine itself, seen through miniaudio: the names
// the engine's lists will show and a microphone that really hears speech.
#include <algorithm>

#include "pulse_harness.h"

class LiveDevices : public LiveTest {};

static bool Contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(LiveDevices, MiniaudioListsTheMachinesDevicesByDescription) {
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    std::vector<std::string> play = DeviceNames(&pulse.ctx, ma_device_type_playback);
    std::vector<std::string> cap = DeviceNames(&pulse.ctx, ma_device_type_capture);

    ASSERT_EQ(play.size(), 4u);
    // The speakers come first, so picking the cable is a real choice.
    EXPECT_EQ(play[0], kLiveSpeakersName);
    EXPECT_TRUE(Contains(play, kLiveCableName));
    EXPECT_TRUE(Contains(play, kLiveHeadsetName));
    EXPECT_TRUE(Contains(cap, kLiveMicName));
    EXPECT_TRUE(Contains(cap, std::string("Monitor of ") + kLiveCableName));
}

TEST_F(LiveDevices, TheMicrophoneHearsTheSpeech) {
    PulseClient pulse;
    ASSERT_TRUE(pulse.ok);
    SourceTap tap;
    ASSERT_TRUE(OpenTap(&pulse.ctx, "headset_mic", 4.0, &tap));
    bool got = WaitTapFrames(&tap, 3 * 48000, 20.0);
    CloseTap(&tap);
    ASSERT_TRUE(got);
    // The loudest syllables of espeak-ng reach about -15 dBFS; a silent or
    // broken feed is far below.
    EXPECT_GT(TapLoudestWindowDb(&tap, 0, 3 * 48000), -35.0);
    EXPECT_LE(TapPeak(&tap, 0, 3 * 48000), 1.0f);
}
