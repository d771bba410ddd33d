// The program's four command-line options. Each is found as a
// case-sensitive substring anywhere in the command line, with no
// tokenising, so an option glued to other text still counts.
#pragma once

#include <string>

struct CommandLineOptions {
    int startMinimized = 0;  // "--minimized"
    int selfTestMode = 0;    // "--selftest"
    int startTab = -1;       // "--tab=N" under the settings file's page rule (0..5, else 0); -1 = not given
    int skin = -1;           // "--skin=N" when 0..8, else -1 (ignored)
};

// Reads the options from the whole command line (UTF-8).
CommandLineOptions ParseCommandLine(const std::string &commandLine);

// The decimal integer at the start of text, as the C library reads it:
// leading blanks, an optional sign, then digits; no digits gives 0. Values
// beyond the int range are held at its ends.
int ParseLeadingInt(const char *text);

// Replaces *currentSkin with the "--skin=" value when one was given.
inline void ApplySkinOption(const CommandLineOptions &o, int *currentSkin) {
    if (o.skin >= 0 && o.skin <= 8) *currentSkin = o.skin;
}
