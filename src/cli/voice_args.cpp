/*
 * Reads the voice options shared by several commands and turns them into a VoiceParams. A
 * command's loop calls TakeVoiceArg at each argument position, and it stores the raw text in
 * VoiceArgs. ResolveVoiceArgs then applies that text in a fixed order: the defaults, the preset,
 * the dsp section of the settings file, the preset file, each --set in turn and finally bypass,
 * with each step overriding the fields set before it. Every error is printed to standard error,
 * and the caller then returns status 2.
 */
#include "cli/voice_args.h"

#include <cstdio>
#include <cstring>

#include "base/fileio.h"
#include "base/ini.h"
#include "params/preset_file.h"
#include "params/presets.h"
#include "params/voice_keys.h"

// Returns 1 when the option was consumed, with *i moved past its value; 0 when the argument is not
// one of these options, so the caller can try its own; and -1 after printing an error.
int TakeVoiceArg(int argc, char **argv, int *i, VoiceArgs *args, bool allowBypass) {
    const char *a = argv[*i];
    // Advances *i only when a value follows; an option that is the last argument gives null.
    auto value = [&](const char *opt) -> const char * {
        if (*i + 1 >= argc) {
            std::fprintf(stderr, "orvalen: option %s needs a value\n", opt);
            return nullptr;
        }
        return argv[++*i];
    };
    if (std::strcmp(a, "--preset") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        // One digit, 0 to 8: the index of the preset or voice theme.
        if (!(v[0] >= '0' && v[0] < '0' + kPresetCount && v[1] == 0)) {
            std::fprintf(stderr, "orvalen: --preset needs a number from 0 to %d, got '%s'\n", kPresetCount - 1, v);
            return -1;
        }
        // Only one digit below kPresetCount followed by the end of the text gets here, so "10" and
        // "-1" are refused and "3" stores 3.
        args->preset = v[0] - '0';
        return 1;
    }
    if (std::strcmp(a, "--ovset") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        args->ovsetFile = v;
        return 1;
    }
    if (std::strcmp(a, "--settings") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        args->settingsFile = v;
        return 1;
    }
    if (std::strcmp(a, "--set") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        // The --set texts are kept in order and checked only when resolving, so a key set twice
        // keeps the later value.
        args->sets.push_back(v);
        return 1;
    }
    // With allowBypass false, --bypass returns 0 and the caller reports it as an unknown option.
    if (allowBypass && std::strcmp(a, "--bypass") == 0) {
        args->bypass = true;
        return 1;
    }
    return 0;
}

bool ResolveVoiceArgs(const VoiceArgs &args, const char *cmd, VoiceParams *p) {
    *p = DefaultVoiceParams();
    // Only a non-negative preset index is applied on top of the defaults.
    if (args.preset >= 0) PresetValues(args.preset, p);
    if (!args.settingsFile.empty()) {
        IniDoc doc;
        // Reading goes on only for FileRead::Ok; TooLarge gets its own message, and every other
        // result stops with the generic one.
        switch (IniRead(args.settingsFile, &doc)) {
        case FileRead::Ok: break;
        case FileRead::TooLarge:
            std::fprintf(stderr, "orvalen %s: settings file '%s' is larger than %lu bytes, not read\n", cmd,
                         args.settingsFile.c_str(), (unsigned long)kIniMaxBytes);
            return false;
        default:
            std::fprintf(stderr, "orvalen %s: cannot read settings file '%s'\n", cmd, args.settingsFile.c_str());
            return false;
        }
        // Only the dsp section is read, and it overrides the preset's fields.
        ReadVoiceSection(doc, "dsp", p);
    }
    if (!args.ovsetFile.empty()) {
        // Same rules as the program's import: defaults under the file's
        // keys, so it replaces everything set so far except bypass.
        switch (LoadPresetFile(args.ovsetFile, p)) {
        case PresetFileResult::Ok: break;
        case PresetFileResult::Unreadable:
            std::fprintf(stderr, "orvalen %s: cannot read preset file '%s'\n", cmd, args.ovsetFile.c_str());
            return false;
        case PresetFileResult::TooLarge:
            std::fprintf(stderr, "orvalen %s: preset file '%s' is larger than %lu bytes, not read\n", cmd,
                         args.ovsetFile.c_str(), (unsigned long)kIniMaxBytes);
            return false;
        case PresetFileResult::NotAPreset:
            std::fprintf(stderr, "orvalen %s: '%s' is not an Orvalen preset file (4 or fewer parameter keys in section [orvalen])\n",
                         cmd, args.ovsetFile.c_str());
            return false;
        }
    }
    // The --set options run after both files, so they win over them.
    for (const std::string &s : args.sets) {
        size_t eq = s.find('=');
        // The text is split at the first '=': "a=b=c" gives key "a" and value text "b=c", and a
        // text with no '=' stops resolving.
        if (eq == std::string::npos) {
            std::fprintf(stderr, "orvalen %s: --set needs KEY=VALUE, got '%s'\n", cmd, s.c_str());
            return false;
        }
        std::string key = s.substr(0, eq);
        // A key that FindParamRow does not know stops resolving; a known key has its value text
        // converted by ParamFromText for that row.
        int row = FindParamRow(key);
        if (row < 0) {
            std::fprintf(stderr, "orvalen %s: unknown parameter '%s'\n", cmd, key.c_str());
            return false;
        }
        *ParamField(p, kParamTable[row].field) = ParamFromText(row, s.substr(eq + 1));
    }
    // Bypass is applied last, so no file or --set can clear it once --bypass is given.
    if (args.bypass) p->bypass = 1;
    return true;
}
