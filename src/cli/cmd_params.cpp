#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "params/params.h"

int CmdParams(int argc, char **argv) {
    VoiceParams p = DefaultVoiceParams();
    (void)argc; (void)argv;
    for (int r = 0; r < kParamCount; r++)
        std::printf("%s\t%s\t%s\t%.3f\n", kParamTable[r].key, kParamTable[r].label,
                    FormatParamValue(r, ParamValue(p, r)).c_str(), ParamValue(p, r));
    std::printf("bypass\t\t\t%d\n", p.bypass);
    return 0;
}
