#include "soundboard/decode.h"

#include <new>

#include "base/fileio.h"
#include "miniaudio.h"

// The library's own file layer, wrapped: open, read, tell and close pass
// through; a seek is checked against the size taken at open and refused
// when it would land before the start or past the end. The library's WAV
// reader, for one, skips an unknown chunk by seeking forward in 2 GiB
// steps; with a chunk size that wrapped around it would otherwise step on
// for 2^32 seeks wherever the system lets a seek run past the end.
struct BoundedVfs {
    ma_vfs_callbacks cb;  // first: the library calls us with a BoundedVfs*
    ma_default_vfs inner;
};

struct BoundedFile {
    ma_vfs_file inner;
    ma_int64 size;
};

static ma_vfs *Inner(ma_vfs *vfs) { return &((BoundedVfs *)vfs)->inner; }

static ma_result WrapOpened(ma_vfs *vfs, ma_vfs_file innerFile, ma_vfs_file *file) {
    ma_file_info info;
    ma_result r = ma_vfs_info(Inner(vfs), innerFile, &info);
    BoundedFile *bf = r == MA_SUCCESS ? new (std::nothrow) BoundedFile : nullptr;
    if (!bf) {
        ma_vfs_close(Inner(vfs), innerFile);
        return r == MA_SUCCESS ? MA_OUT_OF_MEMORY : r;
    }
    bf->inner = innerFile;
    bf->size = (ma_int64)info.sizeInBytes;
    *file = bf;
    return MA_SUCCESS;
}

static ma_result BvOpen(ma_vfs *vfs, const char *path, ma_uint32 mode, ma_vfs_file *file) {
    if (mode != MA_OPEN_MODE_READ) return MA_ACCESS_DENIED;
    ma_vfs_file f = nullptr;
    ma_result r = ma_vfs_open(Inner(vfs), path, mode, &f);
    return r == MA_SUCCESS ? WrapOpened(vfs, f, file) : r;
}

static ma_result BvOpenW(ma_vfs *vfs, const wchar_t *path, ma_uint32 mode, ma_vfs_file *file) {
    if (mode != MA_OPEN_MODE_READ) return MA_ACCESS_DENIED;
    ma_vfs_file f = nullptr;
    ma_result r = ma_vfs_open_w(Inner(vfs), path, mode, &f);
    return r == MA_SUCCESS ? WrapOpened(vfs, f, file) : r;
}

static ma_result BvClose(ma_vfs *vfs, ma_vfs_file file) {
    BoundedFile *bf = (BoundedFile *)file;
    ma_result r = ma_vfs_close(Inner(vfs), bf->inner);
    delete bf;
    return r;
}

static ma_result BvRead(ma_vfs *vfs, ma_vfs_file file, void *dst, size_t bytes, size_t *got) {
    return ma_vfs_read(Inner(vfs), ((BoundedFile *)file)->inner, dst, bytes, got);
}

static ma_result BvWrite(ma_vfs *, ma_vfs_file, const void *, size_t, size_t *) { return MA_ACCESS_DENIED; }

static ma_result BvTell(ma_vfs *vfs, ma_vfs_file file, ma_int64 *cursor) {
    return ma_vfs_tell(Inner(vfs), ((BoundedFile *)file)->inner, cursor);
}

static ma_result BvSeek(ma_vfs *vfs, ma_vfs_file file, ma_int64 offset, ma_seek_origin origin) {
    BoundedFile *bf = (BoundedFile *)file;
    ma_int64 base = 0;
    if (origin == ma_seek_origin_current) {
        ma_result r = ma_vfs_tell(Inner(vfs), bf->inner, &base);
        if (r != MA_SUCCESS) return r;
    } else if (origin == ma_seek_origin_end) {
        base = bf->size;
    }
    // base and size are file positions (0..2^63), so only the sum can
    // overflow, and only when offset has the sign that moves it further out.
    if ((offset > 0 && base > bf->size - offset) || (offset < 0 && base + offset < 0)) return MA_BAD_SEEK;
    return ma_vfs_seek(Inner(vfs), bf->inner, base + offset, ma_seek_origin_start);
}

static ma_result BvInfo(ma_vfs *, ma_vfs_file file, ma_file_info *info) {
    info->sizeInBytes = (ma_uint64)((BoundedFile *)file)->size;
    return MA_SUCCESS;
}

// Everything a decoder needs between open and close; the library keeps a
// pointer to the file layer, so both live in one allocation.
struct DecoderImpl {
    BoundedVfs vfs;
    ma_decoder dec;
};

bool OpenSoundDecoder(const std::string &path, SoundDecoder *out) {
    out->impl = nullptr;
    DecoderImpl *d = new (std::nothrow) DecoderImpl;
    if (!d) return false;
    if (ma_default_vfs_init(&d->vfs.inner, nullptr) != MA_SUCCESS) {
        delete d;
        return false;
    }
    d->vfs.cb = {BvOpen, BvOpenW, BvClose, BvRead, BvWrite, BvSeek, BvTell, BvInfo};
    ma_decoder_config cfg = ma_decoder_config_init(ma_format_f32, 1, kDecodeRate);
#ifdef _WIN32
    std::wstring wpath = Utf8ToWide(path);
    ma_result r = ma_decoder_init_vfs_w(&d->vfs, wpath.c_str(), &cfg, &d->dec);
#else
    ma_result r = ma_decoder_init_vfs(&d->vfs, path.c_str(), &cfg, &d->dec);
#endif
    if (r != MA_SUCCESS) {
        delete d;
        return false;
    }
    out->impl = d;
    return true;
}

int64_t SoundDecoderLength(SoundDecoder *dec) {
    if (!dec->impl) return -1;
    ma_uint64 n = 0;
    if (ma_decoder_get_length_in_pcm_frames(&((DecoderImpl *)dec->impl)->dec, &n) != MA_SUCCESS || n == 0 ||
        n > (ma_uint64)INT64_MAX)
        return -1;
    return (int64_t)n;
}

int64_t ReadSoundFrames(SoundDecoder *dec, float *out, int64_t frames) {
    if (!dec->impl || frames <= 0) return 0;
    ma_uint64 got = 0;
    ma_decoder_read_pcm_frames(&((DecoderImpl *)dec->impl)->dec, out, (ma_uint64)frames, &got);
    return (int64_t)got;
}

void CloseSoundDecoder(SoundDecoder *dec) {
    if (!dec->impl) return;
    DecoderImpl *d = (DecoderImpl *)dec->impl;
    ma_decoder_uninit(&d->dec);
    delete d;
    dec->impl = nullptr;
}

DecodeResult DecodeSoundFile(const std::string &path, int64_t max_frames, std::vector<float> *out) {
    out->clear();
    SoundDecoder dec;
    if (!OpenSoundDecoder(path, &dec)) return DecodeResult::OpenFailed;
    // A header's length is a hint, not a promise (a damaged file may claim
    // hours): it sizes the first reservation, capped, and reading goes on
    // until the data really ends either way. Resampling may give a frame
    // or two more than the hint; the slack keeps those from doubling the
    // block.
    const int64_t kChunk = 4800, kSlack = 16;
    int64_t want = SoundDecoderLength(&dec);
    want = want < 0 ? 96000 : want + kSlack;
    if (want > kPadMaxFrames) want = kPadMaxFrames;
    if (max_frames > 0 && want > max_frames) want = max_frames;
    DecodeResult res = DecodeResult::Ok;
    float chunk[kChunk];
    try {
        out->reserve((size_t)want);
        for (;;) {
            int64_t n = kChunk;
            if (max_frames > 0 && max_frames - (int64_t)out->size() < n) n = max_frames - (int64_t)out->size();
            if (n <= 0) break;
            int64_t got = ReadSoundFrames(&dec, chunk, n);
            if (got <= 0) break;  // end of data or an error: either way, stop here
            out->insert(out->end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc &) {
        if (out->empty()) res = DecodeResult::OutOfMemory;  // otherwise keep what was read
    }
    CloseSoundDecoder(&dec);
    // Trimming copies the whole block: worth it only when the header
    // promised far more than came, or the block grew by doubling.
    if (out->capacity() - out->size() > out->size() / 8 + kSlack) out->shrink_to_fit();
    return res;
}
