// The program's log: one time-stamped line per event, appended, never
// truncated. Every folder may log; only the shell decides where the file is.
#pragma once

#include <string>

// One line "HH:MM:SS  text" appended to the file at logPath; a new log
// starts with the UTF-8 byte-order mark and line feeds inside the text
// become CR LF. An empty path or a log that cannot be written is skipped
// silently: logging never stops the program.
void AppendLogLine(const std::string &logPath, const std::string &text);
