#include "soundboard/decode.h"

#include <new>

#include "app/fileio.h"
#include "miniaudio.h"

static DecodeResult ReadAll(ma_decoder *dec, int64_t max_frames, std::vector<float> *out) {
    const int64_t kChunk = 4800;
    out->clear();
    try {
        out->resize(96000);
    } catch (const std::bad_alloc &) {
        return DecodeResult::OutOfMemory;
    }
    int64_t done = 0;
    for (;;) {
        if (done + kChunk > (int64_t)out->size()) {
            try {
                out->resize(out->size() * 2);
            } catch (const std::bad_alloc &) {
                break;  // keep what was read: a truncated sound beats none
            }
        }
        ma_uint64 got = 0;
        ma_decoder_read_pcm_frames(dec, out->data() + done, (ma_uint64)kChunk, &got);
        if (got == 0) break;  // end of data or an error: either way, stop here
        done += (int64_t)got;
        if (max_frames > 0 && done >= max_frames) break;
    }
    out->resize((size_t)done);
    out->shrink_to_fit();
    return DecodeResult::Ok;
}

DecodeResult DecodeSoundFile(const std::string &path, int64_t max_frames, std::vector<float> *out) {
    ma_decoder_config cfg = ma_decoder_config_init(ma_format_f32, 1, kDecodeRate);
    ma_decoder dec;
#ifdef _WIN32
    std::wstring wpath = Utf8ToWide(path);
    ma_result r = ma_decoder_init_file_w(wpath.c_str(), &cfg, &dec);
#else
    ma_result r = ma_decoder_init_file(path.c_str(), &cfg, &dec);
#endif
    if (r != MA_SUCCESS) {
        out->clear();
        return DecodeResult::OpenFailed;
    }
    DecodeResult res = ReadAll(&dec, max_frames, out);
    ma_decoder_uninit(&dec);
    return res;
}

DecodeResult DecodeSoundMemory(const void *data, size_t size, int64_t max_frames, std::vector<float> *out) {
    ma_decoder_config cfg = ma_decoder_config_init(ma_format_f32, 1, kDecodeRate);
    ma_decoder dec;
    if (ma_decoder_init_memory(data, size, &cfg, &dec) != MA_SUCCESS) {
        out->clear();
        return DecodeResult::OpenFailed;
    }
    DecodeResult res = ReadAll(&dec, max_frames, out);
    ma_decoder_uninit(&dec);
    return res;
}
