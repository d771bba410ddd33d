// Reading settings and preset files at the size limit: the worst a user's
// file can cost before it is refused. Figures in the README ("Files the
// program keeps").
#include <benchmark/benchmark.h>

#include <string>

#include "base/ini.h"
#include "params/preset_file.h"
#include "params/voice_keys.h"

namespace {

// A preset, then blank lines up to the limit: the most lines a file at the
// limit can hold.
std::string BlankLinesAtTheLimit() {
    std::string text = PresetFileText(DefaultVoiceParams());
    text.resize(kIniMaxBytes, '\n');
    return text;
}

// Key lines up to the limit, every one of them in the section read.
std::string KeyLinesAtTheLimit() {
    std::string text = "[orvalen]\r\n";
    while (text.size() + 16 < kIniMaxBytes) text += "in_db=3.000\r\n";
    return text;
}

void BM_PresetAtLimit(benchmark::State &state, std::string (*make)()) {
    const std::string text = make();
    for (auto _ : state) {
        VoiceParams p = DefaultVoiceParams();
        benchmark::DoNotOptimize(ReadPresetText(text, &p));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

void BM_SettingsRoundTripAtLimit(benchmark::State &state) {
    const std::string text = BlankLinesAtTheLimit();
    for (auto _ : state) {
        IniDoc doc;
        IniParse(text, &doc);
        VoiceParams p = DefaultVoiceParams();
        ReadVoiceSection(doc, "dsp", &p);
        IniSet(&doc, "dsp", "bypass", "1");
        benchmark::DoNotOptimize(IniSerialize(doc).size());
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_PresetAtLimit, blank_lines, BlankLinesAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresetAtLimit, key_lines, KeyLinesAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsRoundTripAtLimit)->Unit(benchmark::kMillisecond);
