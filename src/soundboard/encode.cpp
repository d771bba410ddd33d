/*
 * Writes 32-bit float WAV files through miniaudio's encoder, which gets write and seek callbacks
 * onto a FILE the program opened itself. A failed write or seek sets a flag that stays set, so
 * later writes do nothing and the close reports failure. Calls go OpenFloatWavWriter, then any
 * number of WriteWavFrames, then CloseWavWriter, whose header rewrite completes the file;
 * WriteFloatWav does all three for one buffer.
 */
#include "soundboard/encode.h"

#include <cstdio>
#include <new>

#include "base/fileio.h"
#include "miniaudio.h"

namespace {

// The encoder writes through these callbacks rather than opening the file
// itself, so that every failed write, the final header update and the
// close are seen: a full disk must not end in a file that looks complete.
struct WavWriterImpl {
    ma_encoder enc;
    FILE *file = nullptr;
    bool failed = false;
};

ma_result OnWrite(ma_encoder *enc, const void *data, size_t bytes, size_t *written) {
    WavWriterImpl *w = static_cast<WavWriterImpl *>(enc->pUserData);
    // Once a write has failed, nothing more is written and 0 is reported, so the file is never
    // continued past a hole.
    size_t n = w->failed ? 0 : std::fwrite(data, 1, bytes, w->file);
    if (written) *written = n;
    if (n != bytes) {
        w->failed = true;
        return MA_IO_ERROR;
    }
    return MA_SUCCESS;
}

ma_result OnSeek(ma_encoder *enc, ma_int64 offset, ma_seek_origin origin) {
    WavWriterImpl *w = static_cast<WavWriterImpl *>(enc->pUserData);
    int whence = origin == ma_seek_origin_start ? SEEK_SET : origin == ma_seek_origin_end ? SEEK_END : SEEK_CUR;
#ifdef _WIN32
    int r = _fseeki64(w->file, offset, whence);
#else
    int r = fseeko(w->file, (off_t)offset, whence);
#endif
    if (r != 0) {
        w->failed = true;
        return MA_IO_ERROR;
    }
    return MA_SUCCESS;
}

}  // namespace

bool OpenFloatWavWriter(const std::string &path, int channels, int sampleRate, WavWriter *w) {
    w->impl = nullptr;
    if (channels < 1 || sampleRate < 1) return false;
    WavWriterImpl *impl = new (std::nothrow) WavWriterImpl();
    if (!impl) return false;
#ifdef _WIN32
    impl->file = _wfopen(Utf8ToWide(path).c_str(), L"wb");
#else
    impl->file = std::fopen(path.c_str(), "wb");
#endif
    if (!impl->file) {
        delete impl;
        return false;
    }
    ma_encoder_config cfg =
        ma_encoder_config_init(ma_encoding_format_wav, ma_format_f32, (ma_uint32)channels, (ma_uint32)sampleRate);
    // Init already writes the header through OnWrite, so a failed header write shows up in
    // impl->failed even if init itself succeeds.
    if (ma_encoder_init(OnWrite, OnSeek, impl, &cfg, &impl->enc) != MA_SUCCESS || impl->failed) {
        std::fclose(impl->file);
        delete impl;
        return false;
    }
    w->impl = impl;
    return true;
}

bool WriteWavFrames(WavWriter *w, const float *frames, int64_t frameCount) {
    WavWriterImpl *impl = static_cast<WavWriterImpl *>(w->impl);
    if (!impl || frameCount < 0 || impl->failed) return false;
    // Zero frames is a success that leaves the file untouched.
    if (frameCount == 0) return true;
    ma_uint64 written = 0;
    ma_result r = ma_encoder_write_pcm_frames(&impl->enc, frames, (ma_uint64)frameCount, &written);
    if (r != MA_SUCCESS || written != (ma_uint64)frameCount) impl->failed = true;
    return !impl->failed;
}

bool CloseWavWriter(WavWriter *w) {
    WavWriterImpl *impl = static_cast<WavWriterImpl *>(w->impl);
    if (!impl) return false;
    // Cleared first, so a second close finds no impl and returns false.
    w->impl = nullptr;
    ma_encoder_uninit(&impl->enc);  // rewrites the header's sizes through OnSeek/OnWrite
    bool ok = !impl->failed;
    // fflush and ferror catch errors in data that was still buffered when the last fwrite
    // returned.
    if (std::fflush(impl->file) != 0 || std::ferror(impl->file)) ok = false;
    if (std::fclose(impl->file) != 0) ok = false;
    delete impl;
    return ok;
}

bool WriteFloatWav(const std::string &path, const float *frames, int64_t frameCount, int channels, int sampleRate) {
    if (frameCount < 0) return false;
    WavWriter w;
    if (!OpenFloatWavWriter(path, channels, sampleRate, &w)) return false;
    bool ok = WriteWavFrames(&w, frames, frameCount);
    // The writer is closed even after a failed write, so the file handle is always released;
    // either failure makes the result false.
    return CloseWavWriter(&w) && ok;
}
