#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "base/ini.h"
#include "app/voice_actions.h"
#include "params/presets.h"
#include "params_files_test_util.h"

// What each button must change against the defaults, written out from the
// preset sheet independently of the code's lists.
static const char *const kExpectedChanges[kPresetCount] = {
    // Naturel
    "in_db=3 target_db=-18 agc_max_db=10 silence_db=-55 floor_db=-10 thr_db=-16 ratio=3 knee_db=10 "
    "att_ms=10 rel_ms=150 makeup_db=2 bass_db=1 presence_db=2 de_range=5",
    // Radio
    "",
    // Skyrock
    "in_db=8 target_db=-14 agc_max_db=18 silence_db=-48 floor_db=-25 thr_db=-24 ratio=12 knee_db=4 att_ms=3 "
    "rel_ms=80 makeup_db=7 bass_db=5 mid_db=-1 presence_db=6 ceil_db=-0.5 lim_rel_ms=40 eq1_g=2.5 eq4_g=2 "
    "de_thr=-28 de_range=10",
    // Aphex
    "in_db=5 agc_ms=2500 agc_max_db=14 silence_db=-52 floor_db=-15 thr_db=-22 ratio=4 knee_db=12 att_ms=15 "
    "rel_ms=250 makeup_db=4.5 bass_db=2 presence_db=2 de_thr=-27 de_range=9 ax_on=1 ax_freq=3000 tube_amt=35 er_on=1",
    // Audimax
    "target_db=-15 agc_ms=3000 agc_max_db=30 thr_db=-22 ratio=5 knee_db=4 att_ms=5 makeup_db=6 bass_db=2 "
    "presence_db=3 ceil_db=-0.5 lim_rel_ms=50 am_on=1 en_lo=45 en_mi=60 en_hi=70 clip_db=4 deq_hi=5",
    // Animateur FM
    "in_db=7 target_db=-14 agc_ms=2500 agc_max_db=24 floor_db=-22 thr_db=-24 ratio=6 knee_db=5 att_ms=4 "
    "rel_ms=110 makeup_db=6.5 bass_db=4 mid_db=-1 presence_db=5 ceil_db=-0.5 de_thr=-28 de_range=10 ax_on=1 "
    "ax_amt=4 ax_freq=3000 bb_amt=5 bb_freq=100 tube_amt=20 am_on=1 en_lo=55 en_mi=65 en_hi=75 clip_db=5",
    // Podcast
    "in_db=4 target_db=-18 agc_ms=3000 agc_max_db=12 silence_db=-55 floor_db=-12 multiband=0 thr_db=-18 ratio=3 "
    "knee_db=12 att_ms=12 rel_ms=220 makeup_db=3 bass_db=1.5 presence_db=2 de_range=7 ax_on=1 ax_amt=2 bb_amt=3 "
    "bb_freq=120 tube_amt=25",
    // Streamer gaming
    "hpf_hz=100 target_db=-15 agc_ms=1200 silence_db=-44 floor_db=-35 thr_db=-22 ratio=6 att_ms=3 rel_ms=90 "
    "makeup_db=5.5 bass_db=1 mid_db=-1 presence_db=5 de_thr=-27 de_range=9 ax_on=1 ax_freq=2500 bb_amt=2 "
    "bb_freq=110",
    // Rétro AM
    "hpf_hz=250 target_db=-15 agc_max_db=18 thr_db=-26 ratio=10 knee_db=4 att_ms=5 rel_ms=150 makeup_db=7 "
    "bass_db=-6 mid_db=4 presence_db=-3 eq1_f=150 eq4_f=3800 eq5_f=7000 eq1_g=-10 eq3_g=4 eq4_g=-9 eq5_g=-15 "
    "eq5_q=0.7 de_on=0 ax_on=1 ax_amt=0 bb_amt=0 tube_amt=75 am_on=1 en_lo=40 en_mi=70 en_hi=40 clip_db=7 "
    "deq_lo=0 deq_hi=0",
};

static std::map<std::string, double> ParseChanges(const std::string &text) {
    std::map<std::string, double> m;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        size_t eq = item.find('=');
        m[item.substr(0, eq)] = std::stod(item.substr(eq + 1));
    }
    return m;
}

// Every field of every preset, starting from a voice where every field
// differs from the defaults (effect, echo and reverb on): the unnamed fields
// must come back to the defaults, and bypass must stay on.
TEST(Presets, EachSetsItsTableOverTheDefaultsAndKeepsBypass) {
    const VoiceParams defaults = DefaultVoiceParams();
    for (int i = 0; i < kPresetCount; i++) {
        SCOPED_TRACE(kPresetNames[i]);
        std::map<std::string, double> changes = ParseChanges(kExpectedChanges[i]);
        for (const auto &c : changes) ASSERT_GE(FindParamRow(c.first), 0) << c.first;
        VoiceParams p = UnusualVoice(77 + i);
        p.fx_type = 12;
        p.echo_amt = 60;
        p.rev_amt = 40;
        const VoiceParams before = p;
        PresetValues(i, &p);
        for (int r = 0; r < kParamCount; r++) {
            auto it = changes.find(kParamTable[r].key);
            double want = it != changes.end() ? it->second : ParamValue(defaults, r);
            // The noise suppressor's fields belong to the room: kept.
            if (kParamTable[r].field >= (unsigned)kVoiceFieldCount) want = ParamValue(before, r);
            EXPECT_EQ(ParamValue(p, r), want) << kParamTable[r].key;
        }
        EXPECT_EQ(p.bypass, 1);
    }
    // Out of range: the base only.
    VoiceParams p = UnusualVoice(5);
    VoiceParams base = defaults;
    base.ns_on = p.ns_on;
    base.ns_db = p.ns_db;
    base.ns_vad = p.ns_vad;
    PresetValues(kPresetCount, &p);
    p.bypass = 0;
    EXPECT_TRUE(SameVoice(p, base));
}

TEST(Presets, ApplyPresetRefreshesTellsTheAudioThreadAndSaves) {
    RecordingApp r;
    InitRecordingApp(&r, "apply");
    r.app.liveParams = UnusualVoice(3);  // bypass on
    ApplyPreset(&r.app, 8);              // Rétro AM
    EXPECT_EQ(r.app.liveParams.hpf_hz, 250);
    EXPECT_EQ(r.app.liveParams.de_on, 0);
    EXPECT_EQ(r.app.liveParams.fx_type, 0);
    EXPECT_EQ(r.app.liveParams.bypass, 1);
    EXPECT_EQ(r.refreshes, 1);
    // The audio thread sees the flag and takes the whole record, bypass too.
    VoiceParams handed;
    ASSERT_TRUE(TakeParams(&r.handover, &handed));
    EXPECT_TRUE(SameVoice(handed, r.app.liveParams));

    IniDoc doc;
    ASSERT_TRUE(IniLoad(r.app.settingsPath, &doc));
    std::string v;
    ASSERT_TRUE(IniGet(doc, "dsp", "hpf_hz", &v));
    EXPECT_EQ(v, "250.000");
    ASSERT_TRUE(IniGet(doc, "dsp", "eq5_q", &v));
    EXPECT_EQ(v, "0.700");
    ASSERT_TRUE(IniGet(doc, "dsp", "bypass", &v));
    EXPECT_EQ(v, "1");

    // "Radio" after another preset is exactly the program defaults, but for
    // the noise suppressor, which stays as it was.
    ApplyPreset(&r.app, 1);
    VoiceParams want = DefaultVoiceParams();
    want.bypass = 1;
    const VoiceParams unusual = UnusualVoice(3);
    want.ns_on = unusual.ns_on;
    want.ns_db = unusual.ns_db;
    want.ns_vad = unusual.ns_vad;
    EXPECT_TRUE(SameVoice(r.app.liveParams, want));
}
