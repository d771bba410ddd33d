/*
 * Drives the program as a separate process for GUI tests. It builds a throwaway folder holding a
 * copy of the executable and its own application-data folder, launches the copy there with a
 * rebuilt environment, finds its main window, and then works the controls by sending window
 * messages. Most actions end with Sync, a WM_NULL sent with a timeout, so the window's thread has
 * handled everything before it by the time the call returns. It also captures the client area as
 * packed 24-bit pixels, writes bitmap and tone WAV files, and reads keys from the INI files the
 * program saves.
 */
#include "gui_driver_win.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

const wchar_t kMainClass[] = L"OrvalenWnd";

std::wstring EnvVar(const wchar_t *name) {
    wchar_t buf[4096];
    DWORD n = GetEnvironmentVariableW(name, buf, 4096);
    // A value too long for the 4096-character buffer is returned empty, the same as a missing
    // variable.
    if (n == 0 || n >= 4096) return L"";
    return std::wstring(buf, n);
}

std::wstring Folder(const std::wstring &path) {
    size_t at = path.find_last_of(L"\\/");
    // A path with no separator gives the current folder.
    return at == std::wstring::npos ? L"." : path.substr(0, at);
}

void MakeFolders(const std::wstring &folder) {
    // Starting at index 3 skips a drive root. Each prefix that ends at a separator, and the whole
    // path, is created in turn. A folder that already exists just makes CreateDirectoryW fail,
    // which is ignored.
    for (size_t i = 3; i <= folder.size(); i++) {
        if (i == folder.size() || folder[i] == L'\\' || folder[i] == L'/')
            CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    }
}

void RemoveTree(const std::wstring &folder) {
    // Depth first: files are made writable and deleted, and subfolders are emptied recursively,
    // before the folder itself is removed. Every failure is ignored.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

std::string Lower(std::string s) {
    // Only ASCII letters change; other bytes, including multi-byte UTF-8 sequences, pass through
    // untouched.
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Carries the match criteria into the EnumWindows callback and brings the first matching window
// back out.
struct FindArgs {
    DWORD pid;
    const wchar_t *cls;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindTop(HWND wnd, LPARAM lp) {
    FindArgs *a = (FindArgs *)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    // Returning FALSE stops EnumWindows at the first top-level window of the process whose class
    // matches, ignoring case.
    if (pid != a->pid) return TRUE;
    wchar_t cls[64];
    if (!GetClassNameW(wnd, cls, 64) || lstrcmpiW(cls, a->cls) != 0) return TRUE;
    if (a->visibleOnly && !IsWindowVisible(wnd)) return TRUE;
    a->found = wnd;
    return FALSE;
}

// Holds (or releases) Shift in the knob thread's key state: the two
// threads share their input state while attached.
struct ShiftHeld {
    DWORD me = 0, them = 0;
    bool attached = false;
    BYTE saved[256];
    // Acts only when on. Attaching makes this thread share the target thread's key state, so
    // setting Shift here is what the knob sees if it queries the key state. The destructor
    // restores the saved state and detaches. If attaching fails, nothing changes.
    ShiftHeld(HWND target, bool on) {
        if (!on) return;
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread needs a queue
        me = GetCurrentThreadId();
        them = GetWindowThreadProcessId(target, nullptr);
        attached = AttachThreadInput(me, them, TRUE) != FALSE;
        if (!attached) return;
        GetKeyboardState(saved);
        BYTE keys[256];
        std::memcpy(keys, saved, sizeof keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    ~ShiftHeld() {
        if (!attached) return;
        SetKeyboardState(saved);
        AttachThreadInput(me, them, FALSE);
    }
};

}  // namespace

std::wstring Widen(const std::string &s) {
    if (s.empty()) return L"";
    // The first call asks for the length in wide characters, and the second converts into a string
    // of that size; empty input returns early because a zero length makes the call fail.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

std::string Narrow(const std::wstring &w) {
    if (w.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring FindProgramExe() {
    // An environment override wins; otherwise the executable is expected in the test binary's own
    // folder.
    std::wstring e = EnvVar(L"ORVALEN_EXE");
    if (!e.empty()) return e;
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return Folder(std::wstring(self, n)) + L"\\Orvalen.exe";
}

bool MakeSandbox(GuiSandbox *box, const std::wstring &exe, std::string *why) {
    static LONG counter = 0;
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    wchar_t name[80];
    // The process id, the shared counter and the tick count together keep sandbox names distinct
    // between tests in one run and between runs.
    swprintf(name, 80, L"orvalen-gui-%lu-%ld-%llu", GetCurrentProcessId(), InterlockedIncrement(&counter),
             (unsigned long long)GetTickCount64());
    box->root = std::wstring(tmp) + name;
    if (!box->root.empty() && (box->root.back() == L'\\')) box->root.pop_back();
    box->appData = box->root + L"\\AppData";
    box->binDir = box->root + L"\\bin";
    box->exe = box->binDir + L"\\Orvalen.exe";
    // Settings and log paths sit under the application-data folder that LaunchProgram passes as
    // APPDATA; only appData and binDir themselves are created here.
    box->settingsPath = box->appData + L"\\Orvalen\\settings.ini";
    box->logPath = box->appData + L"\\Orvalen\\log.txt";
    box->soundsDir = box->binDir + L"\\Sons";
    MakeFolders(box->appData);
    MakeFolders(box->binDir);
    // FALSE lets the copy overwrite an existing file.
    if (!CopyFileW(exe.c_str(), box->exe.c_str(), FALSE)) {
        *why = "cannot copy " + Narrow(exe) + " (is Orvalen.exe built?)";
        return false;
    }
    return true;
}

void RemoveSandbox(GuiSandbox *box) {
    // A non-empty keep variable in the environment leaves the folder on disk for inspection.
    if (box->root.empty() || !EnvVar(L"ORVALEN_GUI_KEEP").empty()) return;
    RemoveTree(box->root);
}

bool WriteFileBytes(const std::wstring &path, const std::string &bytes) {
    MakeFolders(Folder(path));
    // CREATE_ALWAYS truncates an existing file. The write counts as failed if fewer bytes than
    // requested were written.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
}

std::string ReadFileBytes(const std::wstring &path, bool *exists) {
    std::string out;
    // Opened with every sharing flag so a file the program still holds open can be read; exists
    // reports only whether the open succeeded.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (exists) *exists = h != INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return out;
}

bool FileExists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Builds a mono 16-bit PCM WAV at 48000 Hz: a 44-byte little-endian header followed by the
// samples.
std::string ToneWav(double seconds, double hz) {
    const uint32_t rate = 48000;
    uint32_t frames = (uint32_t)(seconds * rate);
    std::string w;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) w.push_back((char)((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { w.push_back((char)(v & 0xFF)); w.push_back((char)(v >> 8)); };
    w += "RIFF";
    // The RIFF size is the file length minus 8, which is the 36 header bytes after it plus 2 bytes
    // per frame. For example, 0.5 s gives 24000 frames and a size of 48036.
    u32(36 + frames * 2);
    w += "WAVEfmt ";
    u32(16);
    // Format 1 and one channel, then a byte rate of rate*2 and a block align of 2, for one 16-bit
    // sample per frame.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(frames * 2);
    // Amplitude 8000 out of 32767. The cast through int16_t keeps negative samples in two's
    // complement.
    for (uint32_t i = 0; i < frames; i++) u16((uint16_t)(int16_t)(8000 * std::sin(2 * 3.14159265358979 * hz * i / rate)));
    return w;
}

bool LaunchProgram(GuiApp *app, const GuiSandbox &box, const std::wstring &args,
                   const std::vector<std::pair<std::wstring, std::wstring>> &env, std::string *why) {
    // The environment block: ours, with APPDATA and the overrides replaced.
    std::map<std::wstring, std::wstring> vars;  // upper-case name -> "Name=value"
    wchar_t *block = GetEnvironmentStringsW();
    // Each entry is "Name=value" followed by a NUL, and an empty string ends the block. The search
    // for '=' starts at 1 because some entries' names begin with '='.
    for (wchar_t *p = block; *p; p += wcslen(p) + 1) {
        std::wstring v = p;
        size_t eq = v.find(L'=', 1);
        if (eq == std::wstring::npos) continue;
        std::wstring key = v.substr(0, eq);
        // Keys are upper-cased so an override replaces an inherited variable whatever its case.
        CharUpperW(&key[0]);
        vars[key] = v;
    }
    FreeEnvironmentStringsW(block);
    auto set = [&](const std::wstring &name, const std::wstring &value) {
        std::wstring key = name;
        CharUpperW(&key[0]);
        // An empty value removes the variable instead of setting it empty.
        if (value.empty()) vars.erase(key);
        else vars[key] = name + L"=" + value;
    };
    set(L"APPDATA", box.appData);
    for (auto &kv : env) set(kv.first, kv.second);
    std::wstring envBlock;
    // Entries come out in sorted key order; a second NUL after the last entry ends the block.
    for (auto &kv : vars) {
        envBlock += kv.second;
        envBlock.push_back(L'\0');
    }
    envBlock.push_back(L'\0');

    // The quoted path keeps a folder with spaces as one argument. CreateProcessW needs a writable
    // command buffer, hence &cmd[0].
    std::wstring cmd = L"\"" + box.exe + L"\"";
    if (!args.empty()) cmd += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    app->startTick = GetTickCount64();
    // The child runs in the bin folder, with the built block as its entire environment.
    if (!CreateProcessW(box.exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        &envBlock[0], box.binDir.c_str(), &si, &app->pi)) {
        *why = "CreateProcess failed with error " + std::to_string(GetLastError());
        return false;
    }
    app->running = true;
    // Cleared so a window from an earlier launch is never used; WaitMainWindow fills it.
    app->wnd = nullptr;
    return true;
}

HWND FindProcessWindow(DWORD pid, const wchar_t *cls) {
    FindArgs a{pid, cls, false, nullptr};
    EnumWindows(FindTop, (LPARAM)&a);
    return a.found;
}

// Polls every 20 ms for a visible main-class window of the process and returns null early once the
// process has exited.
HWND WaitMainWindow(GuiApp *app, int timeoutMs) {
    ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
        FindArgs a{app->pi.dwProcessId, kMainClass, true, nullptr};
        EnumWindows(FindTop, (LPARAM)&a);
        if (a.found) {
            app->wnd = a.found;
            // Sync returns once the window's thread has handled a message, so startup messages
            // queued before it are done before tests read the window.
            Sync(a.found);
            return a.found;
        }
        if (WaitForSingleObject(app->pi.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(20);
    } while (GetTickCount64() < end);
    return nullptr;
}

bool WaitProgramExit(GuiApp *app, int timeoutMs, DWORD *code) {
    if (!app->pi.hProcess) return false;
    // On a timeout the process is left running and running stays set; KillProgram cleans up either
    // way.
    if (WaitForSingleObject(app->pi.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD c = 0;
    GetExitCodeProcess(app->pi.hProcess, &c);
    if (code) *code = c;
    app->running = false;
    return true;
}

bool CloseProgram(GuiApp *app, int timeoutMs, DWORD *code) {
    // Posting rather than sending keeps the test thread out of the program's close handling.
    // Without a known window, the call only waits.
    if (app->wnd) PostMessageW(app->wnd, WM_CLOSE, 0, 0);
    return WaitProgramExit(app, timeoutMs, code);
}

void KillProgram(GuiApp *app) {
    if (app->pi.hProcess) {
        // A process that has already exited is not terminated; otherwise it is ended with code 99
        // and waited on for up to 5 s. Handles are closed and the record reset, so a second call
        // does nothing harmful.
        if (WaitForSingleObject(app->pi.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(app->pi.hProcess, 99);
            WaitForSingleObject(app->pi.hProcess, 5000);
        }
        CloseHandle(app->pi.hProcess);
        CloseHandle(app->pi.hThread);
    }
    app->pi = PROCESS_INFORMATION{};
    app->running = false;
    app->wnd = nullptr;
}

bool Sync(HWND wnd, int timeoutMs) {
    DWORD_PTR r = 0;
    // False when the window's thread does not answer within the timeout.
    return SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &r) != 0;
}

std::string WindowTextOf(HWND wnd) {
    int n = (int)SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0) return "";
    // The length excludes the terminator, so the buffer gets one more character; the count from
    // the second call trims the result.
    std::wstring w(n + 1, L'\0');
    n = (int)SendMessageW(wnd, WM_GETTEXT, (WPARAM)(n + 1), (LPARAM)&w[0]);
    w.resize(n > 0 ? n : 0);
    return Narrow(w);
}

GuiChild ReadChild(HWND parent, HWND child) {
    GuiChild c;
    c.hwnd = child;
    c.id = GetDlgCtrlID(child);
    wchar_t cls[64] = L"";
    GetClassNameW(child, cls, 64);
    c.cls = Narrow(cls);
    c.text = WindowTextOf(child);
    GetWindowRect(child, &c.rect);
    // Screen coordinates are mapped into the parent's client coordinates, with the rectangle
    // treated as two points.
    MapWindowPoints(HWND_DESKTOP, parent, (POINT *)&c.rect, 2);
    c.style = GetWindowLongW(child, GWL_STYLE);
    // Read from the child's own style bit, so a child counts as visible even while its parent is
    // hidden.
    c.visible = (c.style & WS_VISIBLE) != 0;
    c.enabled = (c.style & WS_DISABLED) == 0;
    return c;
}

std::vector<GuiChild> ReadChildren(HWND parent) {
    std::vector<GuiChild> out;
    // Walks the children in Z order starting from the top child.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(ReadChild(parent, c));
    return out;
}

HWND ChildById(HWND parent, int id) { return GetDlgItem(parent, id); }

SIZE ClientSize(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE SetClientSize(HWND wnd, int w, int h) {
    // The frame's size is whatever the window has now: outer minus client.
    for (int attempt = 0; attempt < 3; attempt++) {
        RECT outer{};
        GetWindowRect(wnd, &outer);
        SIZE c = ClientSize(wnd);
        if (c.cx == w && c.cy == h) break;
        int ow = (outer.right - outer.left) - c.cx + w;
        int oh = (outer.bottom - outer.top) - c.cy + h;
        SetWindowPos(wnd, nullptr, 0, 0, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        Sync(wnd);
    }
    return ClientSize(wnd);
}

void ClickButton(HWND button) {
    // The parent is synced after the click so its handling has finished before the caller reads
    // anything.
    SendMessageW(button, BM_CLICK, 0, 0);
    Sync(GetParent(button));
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void KnobPress(HWND knob, int x, int y, bool shift) {
    ShiftHeld held(knob, shift);
    // MK_SHIFT tells the message itself; ShiftHeld also makes the queried key state agree.
    SendMessageW(knob, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), MAKELPARAM(x, y));
}

void KnobMove(HWND knob, int x, int y, bool shift) {
    ShiftHeld held(knob, shift);
    SendMessageW(knob, WM_MOUSEMOVE, MK_LBUTTON | (shift ? MK_SHIFT : 0), MAKELPARAM(x, y));
}

void KnobRelease(HWND knob, int x, int y, bool shift) {
    ShiftHeld held(knob, shift);
    // No MK_LBUTTON here, because the button is no longer down.
    SendMessageW(knob, WM_LBUTTONUP, shift ? MK_SHIFT : 0, MAKELPARAM(x, y));
    Sync(GetParent(knob));
}

void KnobWheel(HWND knob, int notches) {
    RECT r{};
    GetWindowRect(knob, &r);
    // Wheel messages carry screen coordinates, so the centre comes from the window rectangle and
    // not the client one.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    int n = notches < 0 ? -notches : notches;
    for (int i = 0; i < n; i++)
        SendMessageW(knob, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA)), at);
    Sync(GetParent(knob));
}

void KnobKey(HWND knob, UINT vk) {
    UINT scan = MapVirtualKeyW(vk, 0);
    // lParam holds a repeat count of 1 and the scan code at bit 16; key-up also sets bits 30 and
    // 31, the previous-state and transition flags.
    SendMessageW(knob, WM_KEYDOWN, vk, 1 | (scan << 16));
    SendMessageW(knob, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
    Sync(GetParent(knob));
}

int KnobPos(HWND knob) { return (int)SendMessageW(knob, WM_USER + 0, 0, 0); }

void RightClick(HWND child) {
    RECT r{};
    GetClientRect(child, &r);
    // The centre of the child in its own client coordinates, as mouse-button messages expect.
    LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    SendMessageW(child, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(child, WM_RBUTTONUP, 0, at);
    Sync(GetParent(child));
}

void PostKey(HWND target, UINT vk) {
    UINT scan = MapVirtualKeyW(vk, 0);
    PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
    // A sent message overtakes posted ones: give the loop time to reach the
    // keys, then wait for what they started.
    HWND top = GetAncestor(target, GA_ROOT);
    for (int i = 0; i < 3; i++) {
        Sleep(100);
        Sync(top ? top : target);
    }
}

uint32_t Capture::Pixel(int x, int y) const {
    // Points outside the capture read as 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t *p = &bgr[((size_t)y * width + x) * 3];
    // Stored bytes are blue, green, red; the result is packed as 0xRRGGBB.
    return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}

namespace {

bool CopyFromDc(HDC src, int x, int y, int w, int h, Capture *out) {
    HDC mem = CreateCompatibleDC(src);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so row 0 is the top row, as Pixel reads it.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(src, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) {
        DeleteDC(mem);
        return false;
    }
    HGDIOBJ old = SelectObject(mem, bmp);
    BOOL ok = BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY);
    // Makes the blit complete before the bits are read.
    GdiFlush();
    out->width = w;
    out->height = h;
    out->bgr.assign((size_t)w * h * 3, 0);
    // DIB rows are padded to 4 bytes: width 1241 has 3723 bytes of pixels in a 3724-byte row. The
    // copy drops the padding so bgr stays packed.
    int stride = (w * 3 + 3) & ~3;
    for (int row = 0; row < h; row++)
        std::memcpy(&out->bgr[(size_t)row * w * 3], (uint8_t *)bits + (size_t)row * stride, (size_t)w * 3);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    // Pixels are copied even when BitBlt failed; the return value reports the failure.
    return ok != FALSE;
}

bool AllBlack(const Capture &c) {
    for (uint8_t v : c.bgr)
        if (v) return false;
    return true;
}

}  // namespace

bool CaptureClient(HWND wnd, Capture *out) {
    // Raises and repaints the window first so its DC holds current pixels, and waits 150 ms more
    // after Sync before reading them.
    SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(wnd);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sync(wnd);
    Sleep(150);
    SIZE s = ClientSize(wnd);
    if (s.cx <= 0 || s.cy <= 0) return false;
    HDC dc = GetDC(wnd);
    bool ok = dc && CopyFromDc(dc, 0, 0, s.cx, s.cy, out);
    if (dc) ReleaseDC(wnd, dc);
    // An all-black result from the window DC counts as a failed read, and the same area is copied
    // from the screen instead.
    if (ok && !AllBlack(*out)) return true;
    // The screen as the X server shows it.
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    HDC screen = GetDC(nullptr);
    ok = screen && CopyFromDc(screen, origin.x, origin.y, s.cx, s.cy, out);
    if (screen) ReleaseDC(nullptr, screen);
    return ok;
}

bool SaveBmp(const Capture &c, const std::wstring &path) {
    // Writes a 24-bit bottom-up BMP: a 14-byte file header and a 40-byte info header, 54 bytes in
    // total, followed by rows padded to 4 bytes.
    int stride = (c.width * 3 + 3) & ~3;
    std::string f;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) f.push_back((char)((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { f.push_back((char)(v & 0xFF)); f.push_back((char)(v >> 8)); };
    uint32_t dataSize = (uint32_t)stride * c.height;
    f += "BM";
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32((uint32_t)c.width);
    u32((uint32_t)c.height);  // bottom-up
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    // 2835 pixels per metre in both directions, followed by zero palette counts.
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Rows are written last row first, because the header's positive height means bottom-up.
    for (int row = c.height - 1; row >= 0; row--) {
        f.append((const char *)&c.bgr[(size_t)row * c.width * 3], (size_t)c.width * 3);
        f.append((size_t)(stride - c.width * 3), '\0');
    }
    return WriteFileBytes(path, f);
}

bool IniValue(const std::string &fileText, const std::string &section, const std::string &key, std::string *value) {
    std::string text = fileText;
    // With the two-byte prefix, the rest is read as wide characters and converted to UTF-8; the
    // three-byte prefix is simply dropped.
    if (text.size() >= 2 && (uint8_t)text[0] == 0xFF && (uint8_t)text[1] == 0xFE) {
        std::wstring w((const wchar_t *)(text.data() + 2), (text.size() - 2) / 2);
        text = Narrow(w);
    } else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = text.substr(3);
    }
    // Section and key names match case-insensitively. The first matching key in any section with
    // the wanted name wins, and the value is trimmed.
    std::string want = Lower(section), wantKey = Lower(key), current;
    size_t pos = 0;
    while (pos <= text.size()) {
        // A lone CR ends a line too, as older editors save them.
        size_t eol = text.find_first_of("\r\n", pos);
        std::string line = Trim(text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos));
        // Moving pos past the end stops the loop after a last line that has no line end. A CR LF
        // pair yields an empty line between them, which is skipped.
        pos = eol == std::string::npos ? text.size() + 1 : eol + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // A header without ']' takes the rest of the line as its name.
            current = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        // Lines without '=' are skipped, as are keys outside the wanted section; keys before any
        // header belong to an empty section name.
        if (eq == std::string::npos || current != want) continue;
        if (Lower(Trim(line.substr(0, eq))) == wantKey) {
            *value = Trim(line.substr(eq + 1));
            return true;
        }
    }
    return false;
}

bool IniFileValue(const std::wstring &path, const std::string &section, const std::string &key, std::string *value) {
    bool exists = false;
    std::string text = ReadFileBytes(path, &exists);
    // A missing file and a missing key both give false.
    return exists && IniValue(text, section, key, value);
}
