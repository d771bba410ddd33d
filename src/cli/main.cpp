// orvalen: the command-line face of the portable core.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"

static void Usage() {
    std::fprintf(stderr,
                 "usage: orvalen <command> [options]\n"
                 "commands:\n"
                 "  params [--settings FILE] [--set KEY=VALUE]...   print the resolved voice setting\n");
}

int main(int argc, char **argv) {
    if (argc < 2) { Usage(); return 2; }
    std::string cmd = argv[1];
    if (cmd == "params") return CmdParams(argc - 2, argv + 2);
    if (cmd == "-h" || cmd == "--help" || cmd == "help") { Usage(); return 0; }
    std::fprintf(stderr, "orvalen: unknown command '%s'\n", cmd.c_str());
    Usage();
    return 2;
}
