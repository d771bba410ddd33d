// How well the noise suppressor cleans a voice, beside two peers, on
// material made at run time.
//
// Speech: espeak-ng reading French sentences, and the real recorded voices
// that Debian's alsa-utils ships (/usr/share/sounds/alsa), with pauses
// between phrases. Noises, mixed at 0, 5, 10 and 20 dB SNR (speech power on
// its active frames against the noise's power): "fan" (brown noise plus a
// 50 Hz hum with harmonics), "hiss" (white), "babble" (six espeak-ng voices
// summed) and "clicks" (keyboard-like: short resonant bursts at irregular
// intervals). One second of noise alone leads the signal.
//
// Every denoiser runs before the default voice ("Radio"), and each render is
// compared with the render of the same noisy signal without a denoiser:
//   - Orvalen's block at its defaults (ns_db 30, no voice gate), and with
//     ns_vad at 50 %;
//   - SoX's noisered (amount 0.5, its default) with the profile of the
//     leading noise-only second, which a live tool never has;
//   - the Speex preprocessor's denoiser (libspeexdsp, suppression -30 dB,
//     its other features off), 10 ms frames.
// Per case: the output's level in the pauses (frames where the voice has
// been silent for 300 ms on both sides) without and with the denoiser, in
// dBFS; the change of the level on speech frames (dB); and the gain in
// segmental SNR (dB) against the clean voice through the same chain
// (frames of 10 ms with speech, each clamped to -10..35 dB).
//
// Last, the network's cost per 10 ms frame on this machine, in processor
// time (median of repeated runs).
//
// usage: orvalen_noise_bench WORKDIR [--quick]
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "dsp/noise_net.h"
#include "engine/render.h"
#include "params/params.h"
#include "soundboard/decode.h"
#include "soundboard/encode.h"

namespace {

const int kRate = 48000;
const int kFrame = 480;
const double kPi = 3.14159265358979323846;

std::string g_work;

bool Run(const std::string &cmd) {
    int st = std::system(cmd.c_str());
    if (st != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return st == 0;
}

std::vector<float> Decode(const std::string &path) {
    std::vector<float> out;
    if (DecodeSoundFile(path, (int64_t)kRate * 600, &out) != DecodeResult::Ok) {
        std::fprintf(stderr, "cannot decode %s\n", path.c_str());
        std::exit(2);
    }
    return out;
}

void Append(std::vector<float> *a, const std::vector<float> &b) { a->insert(a->end(), b.begin(), b.end()); }
void Silence(std::vector<float> *a, double seconds) { a->insert(a->end(), (size_t)(seconds * kRate), 0.0f); }

// Trims leading and trailing near-silence, so that the pauses are the ones
// put in here.
std::vector<float> Trim(const std::vector<float> &x) {
    size_t a = 0, b = x.size();
    while (a < b && std::fabs(x[a]) < 1e-3f) a++;
    while (b > a && std::fabs(x[b - 1]) < 1e-3f) b--;
    return std::vector<float>(x.begin() + (long)a, x.begin() + (long)b);
}

std::vector<float> Speak(const std::string &voice, const std::string &text, const std::string &name) {
    std::string wav = g_work + "/" + name + ".wav";
    if (!Run("espeak-ng -v " + voice + " -s 150 -w '" + wav + "' \"" + text + "\"")) std::exit(2);
    return Trim(Decode(wav));
}

const char *const kSentences[] = {
    "Bonjour à tous et bienvenue dans cette émission.",
    "Aujourd'hui nous parlons de la radio, du micro et de la voix.",
    "Le son doit être clair, chaleureux et présent.",
    "Sans souffle, sans ventilateur et sans clavier.",
    "Merci de votre écoute, et à très bientôt.",
    "La météo annonce du soleil sur toute la région.",
};

// The clean speech: sentences and recorded voices with pauses between.
std::vector<float> MakeSpeech(bool quick) {
    std::vector<float> s;
    int i = 0;
    for (const char *t : kSentences) {
        Append(&s, Speak("fr", t, "sentence" + std::to_string(i++)));
        Silence(&s, 0.9);
        if (quick && i == 2) break;
    }
    const char *const alsa[] = {"Front_Center", "Front_Left", "Front_Right", "Rear_Center",
                                "Rear_Left", "Rear_Right", "Side_Left", "Side_Right"};
    for (const char *a : alsa) {
        Append(&s, Trim(Decode(std::string("/usr/share/sounds/alsa/") + a + ".wav")));
        Silence(&s, 0.9);
        if (quick && a == alsa[1]) break;
    }
    return s;
}

// Frame powers and the frames with speech in them.
std::vector<double> FramePower(const std::vector<float> &x) {
    std::vector<double> p(x.size() / kFrame);
    for (size_t f = 0; f < p.size(); f++) {
        double e = 0;
        for (int i = 0; i < kFrame; i++) e += (double)x[f * kFrame + i] * x[f * kFrame + i];
        p[f] = e / kFrame;
    }
    return p;
}

double Rms(const std::vector<float> &x) {
    double e = 0;
    for (float v : x) e += (double)v * v;
    return std::sqrt(e / std::max<size_t>(1, x.size()));
}

// Power of the speech on its active frames (above -50 dBFS).
double ActivePower(const std::vector<float> &x) {
    std::vector<double> p = FramePower(x);
    double e = 0;
    size_t n = 0;
    for (double v : p)
        if (v > 1e-5) {
            e += v;
            n++;
        }
    return e / std::max<size_t>(1, n);
}

uint32_t g_seed = 12345;
double Rand() {  // [-1, 1)
    g_seed = g_seed * 1664525u + 1013904223u;
    return (double)(int32_t)g_seed / 2147483648.0;
}

std::vector<float> Fan(size_t n) {
    std::vector<float> out(n);
    double y = 0;
    for (size_t i = 0; i < n; i++) {
        y = 0.998 * y + 0.05 * Rand();
        double t = (double)i / kRate, hum = 0;
        const double amps[] = {1.0, 0.6, 0.4, 0.25, 0.15, 0.1};
        for (int h = 0; h < 6; h++) hum += amps[h] * std::sin(2 * kPi * 50.0 * (h + 1) * t);
        out[i] = (float)(y + 0.02 * hum);
    }
    return out;
}

std::vector<float> Hiss(size_t n) {
    std::vector<float> out(n);
    for (size_t i = 0; i < n; i++) out[i] = (float)Rand();
    return out;
}

std::vector<float> Babble(size_t n) {
    const char *const voices[] = {"fr+m1", "fr+f2", "en+m3", "de+f1", "es+m2", "it+f3"};
    std::vector<float> out(n, 0.0f);
    for (int v = 0; v < 6; v++) {
        std::string text;
        for (int k = 0; k < 6; k++) text += std::string(kSentences[(v + k) % 6]) + " ";
        std::vector<float> s = Speak(voices[v], text, "babble" + std::to_string(v));
        size_t offset = (size_t)v * 7919;
        for (size_t i = 0; i < n; i++) out[i] += s[(i + offset) % s.size()];
    }
    return out;
}

std::vector<float> Clicks(size_t n) {
    std::vector<float> out(n, 0.0f);
    size_t at = 2000;
    while (at < n) {
        // One key: a 4 ms burst of noise through a decaying resonance near
        // 2 to 4 kHz, then a softer release click 60 to 100 ms later.
        for (int part = 0; part < 2; part++) {
            double f = 2000 + 2000 * std::fabs(Rand()), r = std::exp(-1.0 / (0.003 * kRate));
            double amp = part ? 0.4 : 1.0, y1 = 0, y2 = 0;
            double c = 2 * r * std::cos(2 * kPi * f / kRate);
            size_t start = at + (part ? (size_t)((0.06 + 0.04 * std::fabs(Rand())) * kRate) : 0);
            for (size_t i = 0; i < (size_t)(0.03 * kRate) && start + i < n; i++) {
                double e = i < (size_t)(0.004 * kRate) ? Rand() * amp : 0.0;
                double y = e + c * y1 - r * r * y2;
                y2 = y1;
                y1 = y;
                out[start + i] += (float)(0.1 * y);
            }
        }
        at += (size_t)((0.08 + 0.17 * std::fabs(Rand())) * kRate);
    }
    return out;
}

std::vector<float> Render(const std::vector<float> &in, const VoiceParams &p) {
    std::vector<float> out(in.size());
    if (!RenderVoice(in.data(), (int64_t)in.size(), p, kFrame, out.data(), nullptr)) std::exit(2);
    return out;
}

// A peer may hand its output back later than its input (Speex's
// overlapping windows do): the lag, up to 2048 samples, that lines its
// output up best with its input is taken out, so that every denoiser is
// judged on the voice at its own time, as Orvalen's render is.
std::vector<float> LineUp(const std::vector<float> &in, const std::vector<float> &out) {
    const size_t span = std::min<size_t>(in.size(), (size_t)kRate * 10);
    int best = 0;
    double bestCorr = -1e300;
    for (int lag = 0; lag <= 2048; lag++) {
        double c = 0;
        for (size_t i = 0; i + (size_t)lag < span; i++) c += (double)in[i] * out[i + (size_t)lag];
        if (c > bestCorr) {
            bestCorr = c;
            best = lag;
        }
    }
    std::vector<float> aligned(out.begin() + best, out.end());
    aligned.resize(out.size(), 0.0f);
    return aligned;
}

std::vector<float> Speex(const std::vector<float> &in) {
    SpeexPreprocessState *st = speex_preprocess_state_init(kFrame, kRate);
    int on = 1, off = 0, suppress = -30;
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_AGC, &off);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_VAD, &off);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DEREVERB, &off);
    std::vector<float> out(in.size(), 0.0f);
    spx_int16_t frame[kFrame];
    for (size_t base = 0; base + kFrame <= in.size(); base += kFrame) {
        for (int i = 0; i < kFrame; i++)
            frame[i] = (spx_int16_t)std::lround(std::max(-32768.0, std::min(32767.0, in[base + i] * 32768.0)));
        speex_preprocess_run(st, frame);
        for (int i = 0; i < kFrame; i++) out[base + i] = frame[i] / 32768.0f;
    }
    speex_preprocess_state_destroy(st);
    return LineUp(in, out);
}

std::vector<float> SoxNoisered(const std::vector<float> &in) {
    std::string a = g_work + "/noisy.wav", b = g_work + "/noisered.wav", prof = g_work + "/noise.prof";
    if (!WriteFloatWav(a, in.data(), (int64_t)in.size(), 1, kRate)) std::exit(2);
    if (!Run("sox '" + a + "' -n trim 0 1 noiseprof '" + prof + "'")) std::exit(2);
    if (!Run("sox '" + a + "' -e float -b 32 '" + b + "' noisered '" + prof + "' 0.5")) std::exit(2);
    std::vector<float> out = Decode(b);
    out.resize(in.size(), 0.0f);
    return LineUp(in, out);
}

double Db(double p) { return 10.0 * std::log10(std::max(p, 1e-12)); }

// A level in dBFS; the floor of Db (digital silence, or as good as) shows
// as such.
std::string LevelText(double db) {
    if (db <= -119.95) return "< -120";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", db);
    return buf;
}

struct Masks {
    std::vector<char> pause, speech;
};

// Pauses: frames where the clean voice has been silent 300 ms on both
// sides; speech: frames where it is above -40 dBFS. The first two seconds
// (noise alone, then the chain settling) count as neither.
Masks MakeMasks(const std::vector<float> &clean) {
    std::vector<double> p = FramePower(clean);
    Masks m;
    m.pause.assign(p.size(), 0);
    m.speech.assign(p.size(), 0);
    for (size_t f = 200; f < p.size(); f++) {
        bool quiet = true;
        for (size_t g = f - 30; g < std::min(p.size(), f + 31); g++)
            if (p[g] > 1e-8) quiet = false;
        m.pause[f] = quiet;
        m.speech[f] = p[f] > 1e-4;
    }
    return m;
}

double MaskedPower(const std::vector<float> &x, const std::vector<char> &mask) {
    std::vector<double> p = FramePower(x);
    double e = 0;
    size_t n = 0;
    for (size_t f = 0; f < std::min(p.size(), mask.size()); f++)
        if (mask[f]) {
            e += p[f];
            n++;
        }
    return e / std::max<size_t>(1, n);
}

double SegSnr(const std::vector<float> &ref, const std::vector<float> &x, const std::vector<char> &speech) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = 0; f < speech.size(); f++) {
        if (!speech[f]) continue;
        double s = 0, e = 0;
        for (int i = 0; i < kFrame; i++) {
            double r = ref[f * kFrame + i], d = x[f * kFrame + i] - r;
            s += r * r;
            e += d * d;
        }
        sum += std::max(-10.0, std::min(35.0, Db(s / kFrame) - Db(e / kFrame)));
        n++;
    }
    return sum / std::max<size_t>(1, n);
}

// Processor time, not wall time: on a machine shared with other work the
// wall clock measures the queue for the processor.
double NetMsPerFrame() {
    NoiseNet *net = CreateNoiseNet();
    if (!net) return -1;
    std::vector<float> in(kFrame), out(kFrame);
    std::vector<double> runs;
    for (int r = 0; r < 7; r++) {
        std::clock_t t0 = std::clock();
        for (int k = 0; k < 1000; k++) {
            for (int i = 0; i < kFrame; i++) in[i] = (float)(3000 * Rand());
            RunNoiseNet(net, in.data(), out.data());
        }
        runs.push_back(1000.0 * (double)(std::clock() - t0) / CLOCKS_PER_SEC / 1000);
    }
    DestroyNoiseNet(net);
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvalen_noise_bench WORKDIR [--quick]\n");
        return 2;
    }
    g_work = argv[1];
    bool quick = argc > 2 && std::string(argv[2]) == "--quick";

    std::vector<float> speech;
    Silence(&speech, 1.0);  // the noise-only second
    Append(&speech, MakeSpeech(quick));
    // Speech at -26 dBFS on its active frames.
    double g = std::pow(10.0, -26 / 20.0) / std::sqrt(ActivePower(speech));
    for (float &v : speech) v = (float)(v * g);
    const size_t n = speech.size() - speech.size() % kFrame;
    speech.resize(n);
    const Masks masks = MakeMasks(speech);

    struct Noise {
        const char *name;
        std::vector<float> x;
    } noises[] = {{"fan", Fan(n)}, {"hiss", Hiss(n)}, {"babble", Babble(n)}, {"clicks", Clicks(n)}};
    const double speechPower = ActivePower(speech);

    VoiceParams chain = DefaultVoiceParams();
    VoiceParams ns = chain;
    ns.ns_on = 1;
    VoiceParams nsVad = ns;
    nsVad.ns_vad = 50;
    const std::vector<float> cleanOut = Render(speech, chain);

    std::printf("| noise | SNR | denoiser | pauses, dBFS: without → with | speech level change, dB | "
                "segmental SNR gain, dB |\n|---|---|---|---|---|---|\n");
    const char *const names[] = {"Orvalen (defaults)", "Orvalen, voice gate 50 %", "SoX noisered (profile)",
                                 "Speex (-30 dB)"};
    for (Noise &nz : noises) {
        // Noise power measured where it plays: the whole signal.
        double noisePower = Rms(nz.x);
        noisePower *= noisePower;
        for (double snr : {0.0, 5.0, 10.0, 20.0}) {
            double k = std::sqrt(speechPower / noisePower * std::pow(10.0, -snr / 10));
            std::vector<float> noisy(n);
            for (size_t i = 0; i < n; i++) noisy[i] = speech[i] + (float)(k * nz.x[i]);
            std::vector<float> base = Render(noisy, chain);
            const double pauseBefore = Db(MaskedPower(base, masks.pause));
            const double speechBefore = Db(MaskedPower(base, masks.speech));
            const double segBefore = SegSnr(cleanOut, base, masks.speech);
            std::vector<float> outs[4] = {Render(noisy, ns), Render(noisy, nsVad), Render(SoxNoisered(noisy), chain),
                                          Render(Speex(noisy), chain)};
            for (int d = 0; d < 4; d++) {
                std::printf("| %s | %.0f dB | %s | %.1f → %s | %+.1f | %+.1f |\n", nz.name, snr, names[d],
                            pauseBefore, LevelText(Db(MaskedPower(outs[d], masks.pause))).c_str(),
                            Db(MaskedPower(outs[d], masks.speech)) - speechBefore,
                            SegSnr(cleanOut, outs[d], masks.speech) - segBefore);
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nnetwork: %.3f ms of processor time per 10 ms frame\n", NetMsPerFrame());
    return 0;
}
