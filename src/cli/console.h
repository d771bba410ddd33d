// The process's arguments as UTF-8 text (console_win.cpp reads the wide
// command line and switches the console to UTF-8 output).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> CommandLineUtf8(int argc, char **argv);
