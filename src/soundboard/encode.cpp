#include "soundboard/encode.h"

#include "app/fileio.h"
#include "miniaudio.h"

bool WriteFloatWav(const std::string &path, const float *frames, int64_t frameCount, int channels, int sampleRate) {
    if (frameCount < 0 || channels < 1 || sampleRate < 1) return false;
    ma_encoder_config cfg =
        ma_encoder_config_init(ma_encoding_format_wav, ma_format_f32, (ma_uint32)channels, (ma_uint32)sampleRate);
    ma_encoder enc;
#ifdef _WIN32
    ma_result r = ma_encoder_init_file_w(Utf8ToWide(path).c_str(), &cfg, &enc);
#else
    ma_result r = ma_encoder_init_file(path.c_str(), &cfg, &enc);
#endif
    if (r != MA_SUCCESS) return false;
    ma_uint64 written = 0;
    r = frameCount > 0 ? ma_encoder_write_pcm_frames(&enc, frames, (ma_uint64)frameCount, &written) : MA_SUCCESS;
    ma_encoder_uninit(&enc);
    return r == MA_SUCCESS && written == (ma_uint64)frameCount;
}
