// The voice-setting options shared by the subcommands that take a voice:
// the setting starts from the program defaults and each option is applied
// in the order the command documents.
#pragma once

#include <string>
#include <vector>

#include "params/params.h"

struct VoiceArgs {
    int preset = -1;                 // --preset N, applied first
    std::string settingsFile;        // --settings FILE, section dsp
    std::string ovsetFile;           // --ovset FILE, after --settings
    std::vector<std::string> sets;   // --set KEY=VALUE, in order
    bool bypass = false;             // --bypass, last
};

// Takes the option at argv[*i] (and its value) when it is a voice option;
// returns 1 when taken, 0 when not a voice option, -1 on a missing value
// (message already printed). allowBypass: whether --bypass is accepted.
int TakeVoiceArg(int argc, char **argv, int *i, VoiceArgs *args, bool allowBypass);

// Resolves the arguments into *p. On failure prints a clear message on
// standard error (prefixed with the command name) and returns false.
bool ResolveVoiceArgs(const VoiceArgs &args, const char *cmd, VoiceParams *p);
