/*
 * Prints the voice setting that the shared voice options resolve to, with one tab-separated row
 * for each parameter table row (key, label, formatted value and the raw value to three decimals),
 * followed by a bypass row.
 */
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/voice_args.h"

int CmdParams(int argc, char **argv) {
    VoiceArgs args;
    for (int i = 0; i < argc; i++) {
        int t = TakeVoiceArg(argc, argv, &i, &args, false);
        if (t < 0) return 2;
        if (t == 0) {
            std::fprintf(stderr, "orvalen params: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    VoiceParams p;
    if (!ResolveVoiceArgs(args, "params", &p)) return 2;
    for (int r = 0; r < kParamCount; r++) {
        double v = ParamValue(p, r);
        std::printf("%s\t%s\t%s\t%.3f\n", kParamTable[r].key, kParamTable[r].label,
                    FormatParamValue(r, v).c_str(), v);
    }
    std::printf("bypass\t\t\t%d\n", p.bypass);
    return 0;
}
