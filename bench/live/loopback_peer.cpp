// orvalen_loopback_peer run --in TEXT --out TEXT [--monitor TEXT] [--seconds S]
// The shortest trip the audio library makes under Wine, for the latency
// benchmark to set beside the program's: a duplex device copies the
// microphone to the output, and with --monitor a second one copies it to
// the headset, with the settings the engine's devices use (48 kHz, 10 ms
// periods, the low-latency profile, shared mode, callbacks of any size)
// and nothing in between. What the program takes beyond it is its own
// (the chain, the monitor's ring); what it takes beyond the sound server's
// loopback is Wine's. The arguments are those of `orvalen run`, so the
// probe starts either the same way; a device is the first whose name
// contains TEXT.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "miniaudio.h"

namespace {

void CopyToBoth(ma_device *, void *output, const void *input, ma_uint32 frames) {
    const float *in = static_cast<const float *>(input);
    float *out = static_cast<float *>(output);
    for (ma_uint32 i = 0; i < frames; i++) out[2 * i] = out[2 * i + 1] = in ? in[i] : 0.0f;
}

const ma_device_id *Find(const ma_device_info *infos, ma_uint32 count, const std::string &text) {
    for (ma_uint32 i = 0; i < count; i++)
        if (std::strstr(infos[i].name, text.c_str())) return &infos[i].id;
    return nullptr;
}

bool Open(ma_context *c, ma_device *d, const ma_device_id *in, const ma_device_id *out) {
    ma_device_config cfg = ma_device_config_init(ma_device_type_duplex);
    cfg.sampleRate = 48000;
    cfg.periodSizeInMilliseconds = 10;
    cfg.performanceProfile = ma_performance_profile_low_latency;
    cfg.capture.pDeviceID = in;
    cfg.capture.format = ma_format_f32;
    cfg.capture.channels = 1;
    cfg.capture.shareMode = ma_share_mode_shared;
    cfg.playback.pDeviceID = out;
    cfg.playback.format = ma_format_f32;
    cfg.playback.channels = 2;
    cfg.noFixedSizedCallback = MA_TRUE;
    cfg.dataCallback = CopyToBoth;
    return ma_device_init(c, &cfg, d) == MA_SUCCESS && ma_device_start(d) == MA_SUCCESS;
}

}  // namespace

int main(int argc, char **argv) {
    std::string in, out, monitor;
    int seconds = 30;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--in") in = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--monitor") monitor = argv[i + 1];
        else if (a == "--seconds") seconds = std::atoi(argv[i + 1]);
    }
    if (argc < 2 || std::strcmp(argv[1], "run") != 0 || in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: orvalen_loopback_peer run --in TEXT --out TEXT [--monitor TEXT] [--seconds S]\n");
        return 2;
    }
    ma_context context;
    if (ma_context_init(nullptr, 0, nullptr, &context) != MA_SUCCESS) return 1;
    ma_device_info *playback = nullptr, *capture = nullptr;
    ma_uint32 playbackCount = 0, captureCount = 0;
    if (ma_context_get_devices(&context, &playback, &playbackCount, &capture, &captureCount) != MA_SUCCESS) return 1;
    const ma_device_id *mic = Find(capture, captureCount, in), *cable = Find(playback, playbackCount, out);
    const ma_device_id *headset = monitor.empty() ? nullptr : Find(playback, playbackCount, monitor);
    if (!mic || !cable || (!monitor.empty() && !headset)) {
        std::fprintf(stderr, "a device was not found\n");
        return 1;
    }
    ma_device toCable, toHeadset;
    if (!Open(&context, &toCable, mic, cable)) return 1;
    if (headset && !Open(&context, &toHeadset, mic, headset)) return 1;
    std::printf("running\n");
    std::fflush(stdout);
#ifdef _WIN32
    Sleep((DWORD)seconds * 1000);
#else
    sleep((unsigned)seconds);
#endif
    if (headset) ma_device_uninit(&toHeadset);
    ma_device_uninit(&toCable);
    ma_context_uninit(&context);
    return 0;
}
