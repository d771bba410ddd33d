// The few file-system calls the portable core needs, with UTF-8 paths on
// every platform. fileio_win.cpp converts to UTF-16 at the Win32 boundary;
// fileio_posix.cpp passes the bytes through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a file for reading in binary mode; null when it cannot be opened,
// with errno telling why (ENOENT: there is no such file).
std::FILE *OpenForReading(const std::string &path);

// Whole-file read; false when the file cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string *data);

// What a bounded read came to. Missing and Unreadable are kept apart on
// purpose: a file that is there but cannot be read (another program holds
// it open, say) must never be taken for an absent one and written over.
enum class FileRead { Ok, Missing, Unreadable, TooLarge };
// Reads the whole file when it holds at most maxBytes bytes. A larger file
// is TooLarge after reading maxBytes + 1 bytes, whatever its real size; on
// anything but Ok, *data is empty.
FileRead ReadFileUpTo(const std::string &path, size_t maxBytes, std::string *data);
// Size in bytes of a regular file, or -1 when there is none at the path
// (a folder, a device, a pipe or nothing).
int64_t RegularFileSize(const std::string &path);
// Sleeps on the calling thread; only for the user-interface thread's short
// waits (never in an audio callback).
void SleepMilliseconds(int ms);
// Replaces the file's contents through a temporary file in the same folder
// and a rename, so a crash or a full disk never leaves half a settings file.
bool WriteFileReplacing(const std::string &path, const std::string &data);
// Appends bytes, creating the file; *created tells whether it was new.
bool AppendToFile(const std::string &path, const std::string &data, bool *created);
bool FileExists(const std::string &path);
bool DeleteFileAt(const std::string &path);
// Creates one folder (no parents); an existing folder is success.
bool CreateFolder(const std::string &path);
// Value of an environment variable, empty when unset.
std::string GetEnvUtf8(const char *name);
// Local wall-clock time of day.
void LocalTimeOfDay(int *hour, int *minute, int *second);
// Folder of the running executable, without a trailing separator.
std::string ExecutableFolder();

struct DirEntry {
    std::string name;
    bool isDir;
};
// Entries of a folder in the order the system lists them ("." and ".."
// left out); false when the folder cannot be listed.
bool ListFolder(const std::string &path, std::vector<DirEntry> *entries);

// Path separator of the platform: paths are built as the platform writes them.
#ifdef _WIN32
constexpr char kPathSep = '\\';
std::wstring Utf8ToWide(const std::string &s);
std::string WideToUtf8(const std::wstring &s);
#else
constexpr char kPathSep = '/';
#endif
