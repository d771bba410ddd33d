/*
 * Synthesizes the nine built-in pad sounds at 48000 Hz into float blocks, one recipe per slot,
 * each setting or summing samples in a zero-filled block sized by kBuiltinFrames. The noisy
 * recipes all draw from the one generator kept in BuiltinSounds, so MakeBuiltinSounds must call
 * them in slot order for the draws, and so the sounds, to come out the same on each run. After
 * synthesis each block is levelled and its PadSound record is pointed at the block's data.
 */
#include "soundboard/builtin_sounds.h"

#include <cmath>

#include "soundboard/level.h"

const char *const kBuiltinLabels[kBuiltinCount] = {
    "\xF0\x9F\x93\xAF Corne de brume",     // 📯
    "\xF0\x9F\x91\x8F Applaudissements",   // 👏
    "\xF0\x9F\xA5\x81 Ba-dum-tss",         // 🥁
    "\xF0\x9F\x8E\xB5 Jingle radio",       // 🎵
    "\xF0\x9F\xA5\x81 Roulement",          // 🥁
    "\xF0\x9F\x9A\xA8 Sir\xC3\xA8ne",      // 🚨 Sirène
    "\xE2\x9D\x8C Buzzer rat\xC3\xA9",     // ❌ Buzzer raté
    "\xE2\x9C\x85 Ding gagn\xC3\xA9",      // ✅ Ding gagné
    "\xF0\x9F\x94\xAB Laser pew pew",      // 🔫
};

// Lengths at 48000 Hz: 91200 frames is 1.9 s, 153600 is 3.2 s. Each recipe's last event ends
// inside its block; the horn's last blast, for one, ends at 88800.
const int32_t kBuiltinFrames[kBuiltinCount] = {91200, 153600, 76800, 96000, 144000, 144000, 43200, 67200, 40800};

std::string BuiltinPadName(int slot) {
    // slot must be 0..8, as nothing checks it; a label without a space comes back whole.
    std::string label = kBuiltinLabels[slot];
    size_t sp = label.find(' ');
    return sp == std::string::npos ? label : label.substr(sp + 1);
}

static const double kPi = 3.14159265358979323846;
static const double kRate = kBuiltinRate;

// One draw of the shared noise: a value in [-1, 1).
static double U(BuiltinSounds *b) {
    // A linear congruential step that wraps mod 2^32 in the unsigned field. The top 24 bits,
    // 0..16777215, scaled by 1/8388608 give 0 to just under 2, so subtracting 1 lands in [-1, 1).
    b->synthNoise = b->synthNoise * 1664525u + 1013904223u;
    return (double)(b->synthNoise >> 8) * (1.0 / 8388608.0) - 1.0;
}

static double Saw(double ph) { return 2.0 * (ph - std::floor(ph)) - 1.0; }

// "add" into the block: the sum is formed in double and stored as float.
// Writes past the end are dropped (no recipe reaches that far).
static void Add(std::vector<float> *blk, int64_t n, double v) {
    if (n >= 0 && n < (int64_t)blk->size()) (*blk)[(size_t)n] = (float)((double)(*blk)[(size_t)n] + v);
}

// Linear attack from 0, hold, then a linear release of `release` seconds
// ending at `end` (the release is given, not derived, so the ramp divides
// by exactly that number).
static double Envelope(double t, double attack, double holdUntil, double end, double release) {
    // For the horn's last blast (dur 1.01 s, hold until 0.95, release 0.06), t = 0.98 gives (1.01
    // - 0.98) / 0.06 = 0.5.
    if (t < attack) return t / attack;
    if (t <= holdUntil) return 1.0;
    if (t >= end) return 0.0;
    return (end - t) / release;
}

static void AirHorn(std::vector<float> *blk) {
    // Start and end of each blast in seconds; the gaps keep the block's zeros, since samples here
    // are set, not added.
    static const double kBlasts[3][2] = {{0.0, 0.32}, {0.42, 0.74}, {0.84, 1.85}};
    const int64_t size = (int64_t)blk->size();
    for (const auto &bl : kBlasts) {
        double start = bl[0], dur = bl[1] - bl[0];
        int64_t n0 = (int64_t)(bl[0] * kRate), n1 = (int64_t)(bl[1] * kRate);
        for (int64_t n = n0; n < n1 && n < size; n++) {
            // t restarts at each blast, so the attack bend and the envelope begin anew every time.
            double t = (double)n / kRate - start;
            double env = Envelope(t, 0.02, dur - 0.06, dur, 0.06);
            double k = 1.0 - 0.03 * std::exp(-25.0 * t);  // slight upward bend at the attack
            double v = 0.33 * (Saw(466.2 * k * t) + Saw(554.4 * k * t + 0.13) + Saw(698.5 * k * t + 0.26)) +
                       0.5 * Saw(233.1 * k * t + 0.39);
            (*blk)[(size_t)n] = (float)(std::tanh(1.4 * v) * env);
        }
    }
}

static void Applause(BuiltinSounds *b, std::vector<float> *blk) {
    // Each clap takes three draws (start, centre frequency, loudness), then 1200 for its noise.
    for (int c = 0; c < 520; c++) {
        double a = (U(b) + 1.0) / 2.0;
        // 3a^2 - 2a^3 maps 0..1 onto 0..1, so starts fall in 0.1..2.7 s; a clap from 2.7 s
        // (129600) plus 1200 frames still ends inside the block.
        double start = 2.6 * a * a * (3.0 - 2.0 * a) + 0.1;  // denser in the middle
        int64_t first = (int64_t)(start * kRate);
        double f = 1200.0 + 900.0 * (U(b) + 1.0);
        double amp = 0.4 + 0.3 * (U(b) + 1.0);
        // Coefficient of a two-state band filter centred on f (1200..3000 Hz); band and low
        // restart at zero for each clap, and the 0.6 term sets its damping.
        double g = 2.0 * std::sin(kPi * f / kRate);
        double band = 0.0, low = 0.0;
        for (int j = 0; j < 1200; j++) {
            double w = U(b);
            band = band + g * (w - low - 0.6 * band);
            low = low + g * band;
            // A clap lasts 1200 frames (25 ms) and decays with a 240-frame time constant, ending
            // near e^-5.
            Add(blk, first + j, amp * band * std::exp(-(double)j / 240.0));
        }
    }
}

// A pitched drum: a sine falling from 1.6 f to f, decaying.
static void Drum(std::vector<float> *blk, int64_t first, double f) {
    double ph = 0.0;
    // 12000 frames, 0.25 s. The phase is accumulated so the falling pitch glides without jumps.
    for (int j = 0; j < 12000; j++) {
        double t = (double)j / kRate;
        ph = ph + f * (1.0 + 0.6 * std::exp(-30.0 * t)) / kRate;
        Add(blk, first + j, 0.9 * std::sin(2.0 * kPi * ph) * std::exp(-14.0 * t));
    }
}

static void BaDumTss(BuiltinSounds *b, std::vector<float> *blk) {
    Drum(blk, 0, 190.0);
    // The second hit starts at 8640 frames (0.18 s) and overlaps the first; Add sums them.
    Drum(blk, 8640, 150.0);
    // Cymbal: white noise minus a 3 kHz band of it, decaying.
    double s1 = 0.0, s2 = 0.0;
    double g = 2.0 * std::sin(kPi * 3000.0 / kRate);
    // The cymbal runs from 17280 frames (0.36 s) to the block's end at 1.6 s, with t counted from
    // its start; each frame takes two draws, in this order.
    for (int64_t n = 17280; n < (int64_t)blk->size(); n++) {
        double t = (double)n / kRate - 0.36;
        double w1 = U(b);
        double w2 = U(b);
        s1 = s1 + g * (w2 - s2 - 1.2 * s1);
        s2 = s2 + g * s1;
        Add(blk, n, 0.45 * (w1 - 0.5 * s1) * std::exp(-4.5 * t));
    }
}

static void Jingle(std::vector<float> *blk) {
    // Onset in seconds and frequency of each note. Every note rings 62400 frames (1.3 s), so the
    // last, from 0.62 s, ends at 92160, inside 96000.
    static const double kNotes[5][2] = {{0.0, 523.25}, {0.14, 659.25}, {0.28, 783.99}, {0.42, 1046.5}, {0.62, 1318.5}};
    for (const auto &note : kNotes) {
        int64_t first = (int64_t)(note[0] * kRate);
        double f = note[1];
        for (int j = 0; j < 62400; j++) {
            double t = (double)j / kRate;
            double v = std::sin(2.0 * kPi * f * t) + 0.35 * std::sin(2.0 * kPi * 2.76 * f * t) * std::exp(-6.0 * t) +
                       0.2 * std::sin(2.0 * kPi * 5.4 * f * t) * std::exp(-12.0 * t);
            Add(blk, first + j, 0.4 * v * std::exp(-3.2 * t));
        }
    }
}

static void DrumRoll(BuiltinSounds *b, std::vector<float> *blk) {
    // Hits of filtered noise, closer and louder until the spacing settles
    // at 35 ms; the filter keeps its state from hit to hit.
    double T = 0.0, delta = 0.11;
    double s1 = 0.0, s2 = 0.0;
    double g = 2.0 * std::sin(kPi * 900.0 / kRate);
    do {
        // The do-while gives at least one hit; hits go on while their start is under 2.0 s.
        int64_t first = (int64_t)(T * kRate);
        double level = 0.35 + 0.25 * T;
        // Each hit lasts 2880 frames (60 ms) with a 576-frame decay and may overlap the next one.
        for (int j = 0; j < 2880; j++) {
            double w1 = U(b);
            double w2 = U(b);
            s1 = s1 + g * (w2 - s2 - 0.8 * s1);
            s2 = s2 + g * s1;
            Add(blk, first + j, (0.7 * w1 + 0.6 * s1) * level * std::exp(-(double)j / 576.0));
        }
        T = T + delta;
        // Spacing shrinks 7% per hit (0.11, 0.1023, 0.0951 s and so on) and then holds at 0.035;
        // the level rises with T from 0.35 toward about 0.85.
        delta = delta > 0.035 ? 0.93 * delta : 0.035;
    } while (T < 2.0);
    // Final crash: noise and a 90 Hz thump.
    for (int64_t n = 98399; n < (int64_t)blk->size(); n++) {
        // t counts from 2.05 s; the crash runs to the block's end at 3 s, on top of any hit still
        // sounding.
        double t = (double)n / kRate - 2.05;
        double w = U(b);
        Add(blk, n, std::exp(-3.0 * t) * 0.6 * w + 0.9 * std::exp(-8.0 * t) * std::sin(2.0 * kPi * 90.0 * t));
    }
}

static void Siren(std::vector<float> *blk) {
    double ph = 0.0;
    for (size_t n = 0; n < blk->size(); n++) {
        double t = (double)n / kRate;
        // The frequency swings between 650 and 1250 Hz about every 1.5 s, and the -π/2 starts it
        // at the bottom. Accumulating the phase keeps the wave continuous as the frequency moves.
        ph = ph + (950.0 + 300.0 * std::sin(2.0 * kPi * 0.66 * t - kPi / 2.0)) / kRate;
        // Attack 0.05 s, then a release from 2.7 s that ends at 3.0 s, the block's last frame;
        // tanh(2.5 x) below flattens the sine toward a square.
        double env = Envelope(t, 0.05, 2.7, 3.0, 0.3);
        (*blk)[n] = (float)(std::tanh(2.5 * std::sin(2.0 * kPi * ph)) * env);
    }
}

static void Buzzer(std::vector<float> *blk) {
    for (size_t n = 0; n < blk->size(); n++) {
        double t = (double)n / kRate;
        // Each square is 0 or 1, so a + b - 1 takes only -1, 0 or 1.
        double a = std::sin(2.0 * kPi * 146.0 * t) > 0.0 ? 1.0 : 0.0;
        double b = std::sin(2.0 * kPi * 152.0 * t) > 0.0 ? 1.0 : 0.0;
        double v = a + b - 1.0;  // mean of two square waves, beating at 6 Hz
        (*blk)[n] = (float)(v * Envelope(t, 0.01, 0.82, 0.9, 0.08));
    }
}

static void Ding(std::vector<float> *blk, int64_t first, double f, double overtone) {
    // 52800 frames, 1.1 s. Both calls pass an overtone of three times f, and it fades faster than
    // the fundamental.
    for (int j = 0; j < 52800; j++) {
        double t = (double)j / kRate;
        double v = std::sin(2.0 * kPi * f * t) + 0.3 * std::sin(2.0 * kPi * overtone * t) * std::exp(-8.0 * t);
        Add(blk, first + j, 0.5 * v * std::exp(-4.0 * t));
    }
}

static void Laser(std::vector<float> *blk) {
    // Shots 0.27 s apart, each 9600 frames (0.2 s) long, so the last ends at 35520, inside 40800.
    static const int64_t kShots[3] = {0, 12960, 25920};
    for (int64_t start : kShots) {
        double ph = 0.0;
        for (int j = 0; j < 9600; j++) {
            double t = (double)j / kRate;
            ph = ph + (180.0 + 2400.0 * std::exp(-14.0 * t)) / kRate;  // 2580 Hz falling to 180 Hz
            Add(blk, start + j, (std::sin(2.0 * kPi * ph) > 0.0 ? 0.5 : -0.5) * std::exp(-9.0 * t));
        }
    }
}

void MakeBuiltinSounds(BuiltinSounds *b) {
    // synthNoise is never reset, so running the recipes a second time would give other noise; this
    // guard keeps the first result.
    if (b->builtinReady) return;
    // Zero-filling matters because most recipes add into the block rather than set it.
    for (int i = 0; i < kBuiltinCount; i++) b->blocks[i].assign((size_t)kBuiltinFrames[i], 0.0f);
    // Slot order matters: it fixes which noise draws each sound gets.
    AirHorn(&b->blocks[0]);
    Applause(b, &b->blocks[1]);
    BaDumTss(b, &b->blocks[2]);
    Jingle(&b->blocks[3]);
    DrumRoll(b, &b->blocks[4]);
    Siren(&b->blocks[5]);
    Buzzer(&b->blocks[6]);
    Ding(&b->blocks[7], 0, 987.8, 2963.4);
    // A second strike 7680 frames (0.16 s) later, summed into the same block.
    Ding(&b->blocks[7], 7680, 1318.5, 3955.5);
    Laser(&b->blocks[8]);
    for (int i = 0; i < kBuiltinCount; i++) {
        LevelSound(b->blocks[i].data(), (int64_t)b->blocks[i].size());
        // The PadSound records point into the vectors, so resizing a block afterwards would leave
        // them dangling.
        b->sounds[i].samples = b->blocks[i].data();
        b->sounds[i].frames = (int32_t)b->blocks[i].size();
    }
    b->builtinReady = true;
}
