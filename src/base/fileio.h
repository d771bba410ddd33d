// The few file-system calls the portable core needs, with UTF-8 paths on
// every platform. fileio_win.cpp converts to UTF-16 at the Win32 boundary;
// fileio_posix.cpp passes the bytes through.
#pragma once

#include <string>
#include <vector>

// Whole-file read; false when the file cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string *data);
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
