/*
 * Gives the POSIX form of the file helpers. Paths are already UTF-8, so they go unchanged to the C
 * library and to the system calls. Existence checks use stat, and files are written through stdio.
 * WriteFileReplacing builds the new file beside the old one and renames it only after everything
 * has succeeded.
 */
#include "base/fileio.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::FILE *OpenForReading(const std::string &path) { return std::fopen(path.c_str(), "rb"); }

int64_t RegularFileSize(const std::string &path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (int64_t)st.st_size;
}

void SleepMilliseconds(int ms) {
    if (ms <= 0) return;
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (long)(ms % 1000) * 1000000L;
    // nanosleep writes the time still left back into t, so a wait cut short by a signal resumes
    // with only the remainder; any other error ends the wait.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool WriteFileReplacing(const std::string &path, const std::string &data) {
    // The temporary file sits in the same folder, so the rename stays inside one file system.
    std::string tmp = path + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Every later step still runs after an earlier failure, because the call comes before "&& ok"
    // and the file is always closed.
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    // On any failure the temporary file is removed and the old file is left as it was.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::string &path, const std::string &data, bool *created) {
    struct stat st;
    bool existed = ::stat(path.c_str(), &st) == 0;
    FILE *f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    // This is reported even when the write fails, because fopen has already made the file.
    if (created) *created = !existed;
    return ok;
}

bool FileExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFileAt(const std::string &path) { return ::unlink(path.c_str()) == 0; }

bool CreateFolder(const std::string &path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat st;
    // errno is tested before stat can change it; EEXIST also comes from a file of another kind,
    // which counts as failure here.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string GetEnvUtf8(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void LocalTimeOfDay(int *hour, int *minute, int *second) {
    std::time_t t = std::time(nullptr);
    struct tm tmv;
    localtime_r(&t, &tmv);
    *hour = tmv.tm_hour;
    *minute = tmv.tm_min;
    *second = tmv.tm_sec;
}

std::string ExecutableFolder() {
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length; without /proc
    // the folder falls back to ".".
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, (size_t)n);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool ListFolder(const std::string &path, std::vector<DirEntry> *entries) {
    entries->clear();
    DIR *d = ::opendir(path.c_str());
    if (!d) return false;
    while (struct dirent *e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder; an entry stat cannot reach
        // counts as a file.
        bool isDir = ::stat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries->push_back({name, isDir});
    }
    ::closedir(d);
    return true;
}
