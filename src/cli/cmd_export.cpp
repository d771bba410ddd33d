// orvalen export OUT.ovset [voice options]: the resolved voice setting as a
// preset file, written by the same function as the program's export button.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/voice_args.h"
#include "params/preset_file.h"

int CmdExport(int argc, char **argv) {
    VoiceArgs args;
    std::string out;
    for (int i = 0; i < argc; i++) {
        int t = TakeVoiceArg(argc, argv, &i, &args, false);
        if (t < 0) return 2;
        if (t > 0) continue;
        const char *a = argv[i];
        if (a[0] == '-' && a[1] != 0) {
            std::fprintf(stderr, "orvalen export: unknown option '%s'\n", a);
            return 2;
        }
        if (!out.empty()) {
            std::fprintf(stderr, "orvalen export: only one output file, got '%s' and '%s'\n", out.c_str(), a);
            return 2;
        }
        out = a;
    }
    if (out.empty()) {
        std::fprintf(stderr, "orvalen export: missing output file (orvalen export OUT.ovset [options])\n");
        return 2;
    }
    VoiceParams p;
    if (!ResolveVoiceArgs(args, "export", &p)) return 2;
    if (!WritePresetFile(out, p)) {
        std::fprintf(stderr, "orvalen export: cannot write '%s'\n", out.c_str());
        return 2;
    }
    return 0;
}
