// orvalen: the command-line face of the portable core.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"

// Writes to standard error only; the caller chooses the status, which is 2 for a missing or
// unknown command and 0 for help.
static void Usage() {
    std::fprintf(stderr,
                 "usage: orvalen <command> [options]\n"
                 "commands:\n"
                 "  params [--preset N] [--settings FILE] [--ovset FILE] [--set KEY=VALUE]...\n"
                 "                                                  print the resolved voice setting\n"
                 "  export OUT.ovset [--preset N] [--settings FILE] [--ovset FILE] [--set KEY=VALUE]...\n"
                 "                                                  write the resolved voice setting as a preset file\n"
                 "  sounds OUTDIR [--sounds-dir DIR] [--pack NAME]\n"
                 "                                                  load a sound pack, write its pads as OUTDIR/padNN.wav\n"
                 "  render IN OUT [--preset N] [--settings FILE] [--ovset FILE] [--set KEY=VALUE]... [--bypass] [--block N]\n"
                 "                                                  run a sound file through the voice chain\n"
                 "  devices                                         list the audio devices and the automatic choice\n"
                 "  run [--in TEXT] [--out TEXT] [--monitor TEXT] [--seconds S] [--preset N] [--settings FILE]\n"
                 "      [--ovset FILE] [--set KEY=VALUE]...         run the engine live, one line of meters per second\n");
}

int main(int argc, char **argv) {
    // File names are UTF-8 everywhere inside; on Windows the arguments are
    // taken from the wide command line so that any name round-trips.
    std::vector<std::string> args = CommandLineUtf8(argc, argv);
    // The pointers point into the strings owned by args, which must outlive every command call;
    // the trailing null keeps argv[argc] null, as in the argv the process received.
    std::vector<char *> ptrs;
    for (std::string &a : args) ptrs.push_back(&a[0]);
    ptrs.push_back(nullptr);
    argc = (int)args.size();
    argv = ptrs.data();
    // With only the program name, argv[1] would be the trailing null, so this check must come
    // before it is read.
    if (argc < 2) { Usage(); return 2; }
    std::string cmd = argv[1];
    // Each command gets only the arguments after its name: for "prog render a.wav b.wav", argc 4
    // becomes 2 and argv starts at "a.wav".
    if (cmd == "params") return CmdParams(argc - 2, argv + 2);
    if (cmd == "export") return CmdExport(argc - 2, argv + 2);
    if (cmd == "sounds") return CmdSounds(argc - 2, argv + 2);
    if (cmd == "render") return CmdRender(argc - 2, argv + 2);
    if (cmd == "devices") return CmdDevices(argc - 2, argv + 2);
    if (cmd == "run") return CmdRun(argc - 2, argv + 2);
    // Help words are checked after the real commands, and help is the only path that returns 0
    // after printing the usage.
    if (cmd == "-h" || cmd == "--help" || cmd == "help") { Usage(); return 0; }
    // Anything else is reported by name, followed by the usage and status 2.
    std::fprintf(stderr, "orvalen: unknown command '%s'\n", cmd.c_str());
    Usage();
    return 2;
}
