// orvalen render IN OUT [--settings FILE] [--set KEY=VALUE]... [--bypass]
// [--block N]: decodes IN to mono float at 48000 Hz as the pads are decoded,
// runs it through the voice chain in blocks of N frames (default 480, 10 ms)
// and writes channel 0 as a 32-bit float mono WAV. The file streams through
// piece by piece (decode, chain, encode), so memory stays the same whatever
// its length. OUT appears only whole: it is written under a temporary name
// beside it and renamed at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/voice_args.h"
#include "engine/render.h"
#include "soundboard/decode.h"
#include "soundboard/encode.h"

#ifdef _WIN32
#include <windows.h>
#endif

// Frames decoded, processed and written at a time: large enough that the
// file calls cost nothing, small enough to stay in the processor's cache.
static const int kRenderPieceFrames = 8192;

static const char kRenderUsage[] =
    "usage: orvalen render IN OUT [--settings FILE] [--set KEY=VALUE]... [--bypass] [--block N]\n";

// Whole decimal number in [lo, hi]; false for anything else ("12x", "", "1e3").
static bool ParseBlock(const char *text, int lo, int hi, int *value) {
    if (!text || !*text) return false;
    long v = 0;
    for (const char *c = text; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
        if (v > hi) return false;
    }
    if (v < lo) return false;
    *value = (int)v;
    return true;
}

// Puts the finished file in place of OUT, replacing an older one.
static bool MoveIntoPlace(const std::string &from, const std::string &to) {
#ifdef _WIN32
    return MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

static std::string DbfsText(float peak) {
    if (!(peak > 0)) return "-inf dBFS";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f dBFS", 20.0 * std::log10((double)peak));
    return buf;
}

int CmdRender(int argc, char **argv) {
    VoiceArgs args;
    std::vector<std::string> files;
    int block = 480;
    for (int i = 0; i < argc; i++) {
        int t = TakeVoiceArg(argc, argv, &i, &args, true);
        if (t < 0) return 2;
        if (t > 0) continue;
        std::string a = argv[i];
        if (a == "--block") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvalen render: --block needs a value\n%s", kRenderUsage);
                return 2;
            }
            const char *v = argv[++i];
            if (!ParseBlock(v, 1, kRenderMaxBlock, &block)) {
                std::fprintf(stderr, "orvalen render: --block must be a whole number from 1 to %d, got '%s'\n",
                             kRenderMaxBlock, v);
                return 2;
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "orvalen render: unknown option '%s'\n%s", a.c_str(), kRenderUsage);
            return 2;
        }
        files.push_back(a);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "orvalen render: expected an input and an output file\n%s", kRenderUsage);
        return 2;
    }
    const std::string &inPath = files[0], &outPath = files[1];

    VoiceParams params;
    if (!ResolveVoiceArgs(args, "render", &params)) return 2;

    SoundDecoder dec;
    if (!OpenSoundDecoder(inPath, &dec)) {
        std::fprintf(stderr, "orvalen render: cannot open or decode '%s'\n", inPath.c_str());
        return 2;
    }
    VoiceRender render;
    // A whole number of blocks per piece keeps the engine's block boundaries.
    const int64_t pieceFrames = (int64_t)block * std::max(1, kRenderPieceFrames / block);
    std::unique_ptr<float[]> piece(new (std::nothrow) float[(size_t)pieceFrames]);
    if (!piece || !BeginVoiceRender(&render, params, block)) {
        if (render.ctx) EndVoiceRender(&render, nullptr);
        CloseSoundDecoder(&dec);
        std::fprintf(stderr, "orvalen render: out of memory\n");
        return 2;
    }

    std::string tmpPath = outPath + ".render-tmp";
    WavWriter wav;
    bool written = OpenFloatWavWriter(tmpPath, 1, kRenderRate, &wav);
    int64_t frames = 0;
    double seconds = 0;
    for (bool more = written; more;) {
        // Fill the piece: a decoder may hand over less than asked before its end.
        int64_t n = 0;
        while (n < pieceFrames) {
            int64_t got = ReadSoundFrames(&dec, piece.get() + n, pieceFrames - n);
            if (got <= 0) {
                more = false;
                break;
            }
            n += got;
        }
        if (n == 0) break;
        auto t0 = std::chrono::steady_clock::now();
        int64_t out = RenderFrames(&render, piece.get(), n, piece.get());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
        if (!WriteWavFrames(&wav, piece.get(), out)) {
            written = false;
            break;
        }
    }
    // The samples the noise suppressor's delay held back.
    if (written) {
        std::unique_ptr<float[]> tail(new (std::nothrow) float[kRenderMaxTail]);
        int64_t t = tail ? FinishVoiceRender(&render, tail.get()) : -1;
        if (t < 0 || (t > 0 && !WriteWavFrames(&wav, tail.get(), t))) written = false;
    }
    CloseSoundDecoder(&dec);
    RenderPeaks peaks;
    EndVoiceRender(&render, &peaks);
    if (wav.impl && !CloseWavWriter(&wav)) written = false;

    if (!written || !MoveIntoPlace(tmpPath, outPath)) {
        DeleteFileAt(tmpPath);
        std::fprintf(stderr, "orvalen render: cannot write '%s'\n", outPath.c_str());
        return 2;
    }

    double audioSeconds = (double)frames / kRenderRate;
    std::printf("render: %lld frames, input peak %s, output peak %s, %.0fx real time\n", (long long)frames,
                DbfsText(peaks.in_peak).c_str(), DbfsText(peaks.out_peak).c_str(),
                audioSeconds / std::max(seconds, 1e-9));
    return 0;
}
