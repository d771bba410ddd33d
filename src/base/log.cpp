#include "base/log.h"

#include <cstdio>

#include "base/fileio.h"

void AppendLogLine(const std::string &logPath, const std::string &text) {
    if (logPath.empty()) return;
    int h, m, s;
    LocalTimeOfDay(&h, &m, &s);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  ", h, m, s);
    // Line feeds inside the text become CR LF, as in a text-mode file.
    std::string line = stamp;
    for (char c : text) {
        if (c == '\n') line += '\r';
        line += c;
    }
    line += "\r\n";
    if (!FileExists(logPath)) line = "\xEF\xBB\xBF" + line;
    AppendToFile(logPath, line, nullptr);
}
