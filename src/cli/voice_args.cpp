#include "cli/voice_args.h"

#include <cstdio>
#include <cstring>

#include "app/fileio.h"
#include "app/ini.h"
#include "app/settings.h"

int TakeVoiceArg(int argc, char **argv, int *i, VoiceArgs *args, bool allowBypass) {
    const char *a = argv[*i];
    auto value = [&](const char *opt) -> const char * {
        if (*i + 1 >= argc) {
            std::fprintf(stderr, "orvalen: option %s needs a value\n", opt);
            return nullptr;
        }
        return argv[++*i];
    };
    if (std::strcmp(a, "--settings") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        args->settingsFile = v;
        return 1;
    }
    if (std::strcmp(a, "--set") == 0) {
        const char *v = value(a);
        if (!v) return -1;
        args->sets.push_back(v);
        return 1;
    }
    if (allowBypass && std::strcmp(a, "--bypass") == 0) {
        args->bypass = true;
        return 1;
    }
    return 0;
}

bool ResolveVoiceArgs(const VoiceArgs &args, const char *cmd, VoiceParams *p) {
    *p = DefaultVoiceParams();
    if (!args.settingsFile.empty()) {
        IniDoc doc;
        if (!IniLoad(args.settingsFile, &doc)) {
            std::fprintf(stderr, "orvalen %s: cannot read settings file '%s'\n", cmd, args.settingsFile.c_str());
            return false;
        }
        ReadVoiceSection(doc, "dsp", p);
    }
    for (const std::string &s : args.sets) {
        size_t eq = s.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "orvalen %s: --set needs KEY=VALUE, got '%s'\n", cmd, s.c_str());
            return false;
        }
        std::string key = s.substr(0, eq);
        int row = FindParamRow(key);
        if (row < 0) {
            std::fprintf(stderr, "orvalen %s: unknown parameter '%s'\n", cmd, key.c_str());
            return false;
        }
        *ParamField(p, kParamTable[row].field) = ParamFromText(row, s.substr(eq + 1));
    }
    if (args.bypass) p->bypass = 1;
    return true;
}
