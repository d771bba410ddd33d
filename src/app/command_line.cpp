#include "app/command_line.h"

#include <climits>
#include <cstring>

#include "app/settings.h"

int ParseLeadingInt(const char *s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') s++;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        if (v <= (long long)INT_MAX + 1) v = v * 10 + (*s - '0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

CommandLineOptions ParseCommandLine(const std::string &commandLine) {
    CommandLineOptions o;
    const char *cl = commandLine.c_str();
    if (std::strstr(cl, "--minimized")) o.startMinimized = 1;
    if (std::strstr(cl, "--selftest")) o.selfTestMode = 1;
    // The page follows the settings file's rule: one the window has no page
    // for would show an empty page and be saved as it is.
    if (const char *t = std::strstr(cl, "--tab=")) o.startTab = PageOrFirst(ParseLeadingInt(t + 6));
    if (const char *t = std::strstr(cl, "--skin=")) {
        const int n = ParseLeadingInt(t + 7);
        if (n >= 0 && n <= 8) o.skin = n;
    }
    return o;
}
