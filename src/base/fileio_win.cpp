/*
 * Gives the Win32 form of the same helpers. Each UTF-8 path is converted to UTF-16 by Utf8ToWide
 * before the wide API call, and names coming back are converted by WideToUtf8. Existence and kind
 * come from file attributes. The replacing write flushes the temporary file and moves it over the
 * target with write-through, so the swap happens only after its bytes are on disk.
 */
#include "base/fileio.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

std::wstring Utf8ToWide(const std::string &s) {
    if (s.empty()) return std::wstring();
    // The first call, with no buffer, returns the length in UTF-16 units, and the second call
    // fills a string of exactly that size; empty input is handled before either call.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

std::string WideToUtf8(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::FILE *OpenForReading(const std::string &path) { return _wfopen(Utf8ToWide(path).c_str(), L"rb"); }

int64_t RegularFileSize(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &a)) return -1;
    // A folder or a device gives -1, so only ordinary files report a size.
    if (a.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return -1;
    // The size arrives as two 32-bit halves; for example, high 1 and low 0 is 4 GiB.
    return (int64_t)(((uint64_t)a.nFileSizeHigh << 32) | a.nFileSizeLow);
}

void SleepMilliseconds(int ms) {
    if (ms > 0) Sleep((DWORD)ms);
}

bool WriteFileReplacing(const std::string &path, const std::string &data) {
    std::wstring wpath = Utf8ToWide(path);
    std::wstring tmp = wpath + L".tmp";
    // Share mode 0 keeps other openers out while writing, and CREATE_ALWAYS truncates a leftover
    // temporary file.
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        // WriteFile takes a DWORD count, so the data goes out in pieces of at most 1 GiB; 3.5 GiB
        // takes four calls.
        const DWORD chunk = (DWORD)std::min<size_t>(data.size() - done, 1u << 30);
        DWORD written = 0;
        ok = WriteFile(h, data.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    // The new contents reach the disk before the rename makes them the
    // file: a power cut right after it must not leave an empty file where
    // the old one was.
    ok = FlushFileBuffers(h) && ok;
    // The handle is closed even after a failed write.
    ok = CloseHandle(h) && ok;
    // REPLACE_EXISTING lets the move overwrite the old file, and WRITE_THROUGH returns only once
    // the move is on disk.
    if (!ok || !MoveFileExW(tmp.c_str(), wpath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::string &path, const std::string &data, bool *created) {
    std::wstring wpath = Utf8ToWide(path);
    bool existed = GetFileAttributesW(wpath.c_str()) != INVALID_FILE_ATTRIBUTES;
    FILE *f = _wfopen(wpath.c_str(), L"ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (created) *created = !existed;
    return ok;
}

bool FileExists(const std::string &path) {
    DWORD a = GetFileAttributesW(Utf8ToWide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFileAt(const std::string &path) { return DeleteFileW(Utf8ToWide(path).c_str()) != 0; }

bool CreateFolder(const std::string &path) {
    std::wstring w = Utf8ToWide(path);
    if (CreateDirectoryW(w.c_str(), nullptr)) return true;
    DWORD a = GetFileAttributesW(w.c_str());
    // A file, rather than a folder, already at the path is failure.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string GetEnvUtf8(const char *name) {
    std::wstring wname = Utf8ToWide(name);
    wchar_t buf[32768];
    // 32768 is the largest value size; too small a buffer makes the call return the size it needs,
    // so n >= 32768 is treated as unset.
    DWORD n = GetEnvironmentVariableW(wname.c_str(), buf, 32768);
    if (n == 0 || n >= 32768) return std::string();
    return WideToUtf8(std::wstring(buf, n));
}

void LocalTimeOfDay(int *hour, int *minute, int *second) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    *hour = st.wHour;
    *minute = st.wMinute;
    *second = st.wSecond;
}

std::string ExecutableFolder() {
    wchar_t buf[32768];
    DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
    std::wstring p(buf, n);
    size_t slash = p.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::string(".") : WideToUtf8(p.substr(0, slash));
}

bool ListFolder(const std::string &path, std::vector<DirEntry> *entries) {
    entries->clear();
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((Utf8ToWide(path) + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        std::wstring name = fd.cFileName;
        // continue in a do-while jumps to the condition, so FindNextFileW still advances past the
        // skipped entry.
        if (name == L"." || name == L"..") continue;
        // The folder flag comes from the listing itself, with no further query per entry.
        entries->push_back({WideToUtf8(name), (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return true;
}
