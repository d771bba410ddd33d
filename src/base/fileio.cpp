#include "base/fileio.h"

#include <errno.h>

bool ReadWholeFile(const std::string &path, std::string *data) {
    std::FILE *f = OpenForReading(path);
    if (!f) return false;
    data->clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data->append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

FileRead ReadFileUpTo(const std::string &path, size_t maxBytes, std::string *data) {
    data->clear();
    errno = 0;
    std::FILE *f = OpenForReading(path);
    if (!f) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    // Read by chunks and stop one byte past the limit: the size the system
    // reports is not needed, and a file that grows meanwhile (or a device
    // that never ends) costs no more than the limit.
    char buf[65536];
    FileRead result = FileRead::Ok;
    for (;;) {
        const size_t room = maxBytes - data->size() + 1;  // at least 1
        const size_t n = std::fread(buf, 1, room < sizeof buf ? room : sizeof buf, f);
        if (n == 0) break;
        data->append(buf, n);
        if (data->size() > maxBytes) {
            result = FileRead::TooLarge;
            break;
        }
    }
    if (result == FileRead::Ok && std::ferror(f)) result = FileRead::Unreadable;
    std::fclose(f);
    if (result != FileRead::Ok) std::string().swap(*data);
    return result;
}
