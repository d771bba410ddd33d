/*
 * Returns the arguments unchanged, with no conversion.
 */
#include "cli/console.h"

std::vector<std::string> CommandLineUtf8(int argc, char **argv) { return std::vector<std::string>(argv, argv + argc); }
