/*
 * Switches console output to UTF-8 and rebuilds the arguments from the wide command line, falling
 * back on argv unchanged if that cannot be parsed.
 */
#include "cli/console.h"

#include <windows.h>
#include <shellapi.h>

#include "base/fileio.h"

std::vector<std::string> CommandLineUtf8(int argc, char **argv) {
    SetConsoleOutputCP(CP_UTF8);
    int n = 0;
    wchar_t **w = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!w) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < n; i++) args.push_back(WideToUtf8(w[i]));
    LocalFree(w);
    return args;
}
