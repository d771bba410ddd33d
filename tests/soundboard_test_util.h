// Sound files for the soundboard tests: WAV files written with miniaudio's
// encoder, hand-made broken files, and a temporary folder that removes
// itself (some of these files are megabytes).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "miniaudio.h"
#include "soundboard/decode.h"
#include "test_util.h"

// A fresh folder, deleted with its contents when the test ends: in the
// temporary folder, or under `base` when one is given.
struct SoundTmp {
    std::string dir;
    explicit SoundTmp(const std::string &name) : dir(MakeTempFolder(name)) {}
    SoundTmp(const std::string &name, const std::string &base)
        : dir(base.empty() ? MakeTempFolder(name)
                           : base + kPathSep + "orvalen_test_" + name + "_" +
                                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) {
        if (!base.empty()) CreateFolder(dir);
    }
    ~SoundTmp() {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::u8path(dir), ec);
    }
    std::string Path(const std::string &a) const { return dir + kPathSep + a; }
    std::string Path(const std::string &a, const std::string &b) const { return Path(a) + kPathSep + b; }
};

inline void MakeDir(const std::string &path) { ASSERT_TRUE(CreateFolder(path)) << path; }

inline void WriteBytes(const std::string &path, const std::string &bytes) {
    ASSERT_TRUE(WriteFileReplacing(path, bytes)) << path;
}

// Interleaved frames of a sine; amps gives each channel's amplitude.
inline std::vector<float> Sine(int64_t frames, int rate, double freq, const std::vector<double> &amps) {
    const double kPi = 3.14159265358979323846;
    std::vector<float> v((size_t)(frames * (int64_t)amps.size()));
    for (int64_t n = 0; n < frames; n++)
        for (size_t c = 0; c < amps.size(); c++)
            v[(size_t)n * amps.size() + c] = (float)(amps[c] * std::sin(2.0 * kPi * freq * (double)n / rate));
    return v;
}

// WAV through miniaudio's encoder: 16-bit (s16) or 32-bit float samples.
inline void WriteWav(const std::string &path, const std::vector<float> &interleaved, int channels, int rate,
                     bool float32) {
    ma_encoder_config cfg = ma_encoder_config_init(ma_encoding_format_wav, float32 ? ma_format_f32 : ma_format_s16,
                                                   (ma_uint32)channels, (ma_uint32)rate);
    ma_encoder enc;
#ifdef _WIN32
    ASSERT_EQ(ma_encoder_init_file_w(Utf8ToWide(path).c_str(), &cfg, &enc), MA_SUCCESS) << path;
#else
    ASSERT_EQ(ma_encoder_init_file(path.c_str(), &cfg, &enc), MA_SUCCESS) << path;
#endif
    ma_uint64 frames = interleaved.size() / (size_t)channels, written = 0;
    if (float32) {
        ma_encoder_write_pcm_frames(&enc, interleaved.data(), frames, &written);
    } else {
        std::vector<int16_t> s(interleaved.size());
        for (size_t i = 0; i < s.size(); i++) {
            double x = std::fmax(-1.0, std::fmin(1.0, (double)interleaved[i]));
            s[i] = (int16_t)std::lround(x * 32767.0);
        }
        ma_encoder_write_pcm_frames(&enc, s.data(), frames, &written);
    }
    ma_encoder_uninit(&enc);
    ASSERT_EQ(written, frames);
}

inline void PutLe(std::string *s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) s->push_back((char)((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV header whose RIFF and data sizes are whatever the caller
// claims, followed by `frames` frames of a real sine.
inline std::string HandMadeWav(uint32_t riffSize, uint32_t dataSize, int channels, uint32_t rate, int frames) {
    std::string s = "RIFF";
    PutLe(&s, riffSize, 4);
    s += "WAVEfmt ";
    PutLe(&s, 16, 4);
    PutLe(&s, 1, 2);  // PCM
    PutLe(&s, (uint32_t)channels, 2);
    PutLe(&s, rate, 4);
    PutLe(&s, rate * (uint32_t)channels * 2u, 4);
    PutLe(&s, (uint32_t)channels * 2u, 2);
    PutLe(&s, 16, 2);
    s += "data";
    PutLe(&s, dataSize, 4);
    for (int n = 0; n < frames; n++)
        for (int c = 0; c < channels; c++) PutLe(&s, (uint32_t)(int16_t)(12000.0 * std::sin(n * 0.1)), 2);
    return s;
}

// Fixed pseudo-random bytes.
inline std::string NoiseBytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = (char)(seed >> 24);
    }
    return s;
}

inline double Rms(const float *x, int64_t n) {
    double s = 0.0;
    for (int64_t i = 0; i < n; i++) s += (double)x[i] * x[i];
    return n > 0 ? std::sqrt(s / (double)n) : 0.0;
}

inline double Peak(const float *x, int64_t n) {
    double p = 0.0;
    for (int64_t i = 0; i < n; i++) p = std::fmax(p, std::fabs((double)x[i]));
    return p;
}

// Runs a command-line encoder when it is installed; false when it is not.
inline bool HaveTool(const char *name) {
#ifdef _WIN32
    (void)name;
    return false;
#else
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}
