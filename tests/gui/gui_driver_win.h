// Drives the real Orvalen.exe from outside, as a user would: starts it as
// its own process in a private folder (its own APPDATA, its own copy of the
// executable beside a sounds folder the caller prepares), finds its main
// window, resizes it, reads every child window back, clicks, drives knobs
// with mouse, wheel and key messages, captures the client area and reads
// the settings file. Used by the GUI tests, the command-line driver and the
// window benchmark.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::wstring Widen(const std::string &s);
std::string Narrow(const std::wstring &s);

// One child window as the main window's owner sees it.
struct GuiChild {
    HWND hwnd = nullptr;
    int id = 0;              // GetDlgCtrlID (0 or 0xFFFF for none)
    std::string cls;         // window class
    std::string text;        // caption, UTF-8
    RECT rect{};             // in the parent's client coordinates
    bool visible = false;    // its own WS_VISIBLE bit
    bool enabled = true;
    LONG style = 0;
};

// A private folder for one run: <root>\AppData is APPDATA, <root>\bin holds
// a copy of the executable (its sounds folder is <root>\bin\Sons).
struct GuiSandbox {
    std::wstring root;
    std::wstring appData;
    std::wstring binDir;
    std::wstring exe;
    std::wstring settingsPath;  // <appData>\Orvalen\settings.ini
    std::wstring logPath;
    std::wstring soundsDir;
};

// The program's executable: ORVALEN_EXE from the environment, else
// Orvalen.exe beside the running program.
std::wstring FindProgramExe();

// Creates a fresh sandbox with a copy of `exe`. False with *why on failure.
bool MakeSandbox(GuiSandbox *box, const std::wstring &exe, std::string *why);
// Removes the sandbox folder (unless ORVALEN_GUI_KEEP is set).
void RemoveSandbox(GuiSandbox *box);

// Writes a file (folders created), bytes as given.
bool WriteFileBytes(const std::wstring &path, const std::string &bytes);
std::string ReadFileBytes(const std::wstring &path, bool *exists = nullptr);
bool FileExists(const std::wstring &path);
// A short mono 16-bit WAV of a tone, for sound packs.
std::string ToneWav(double seconds, double hz);

// A running copy of the program.
struct GuiApp {
    PROCESS_INFORMATION pi{};
    HWND wnd = nullptr;
    bool running = false;
    ULONGLONG startTick = 0;  // GetTickCount64 just before CreateProcess
};

// Starts `box.exe` with the arguments, APPDATA = box.appData and the extra
// environment (name, value; an empty value removes the variable).
bool LaunchProgram(GuiApp *app, const GuiSandbox &box, const std::wstring &args,
                   const std::vector<std::pair<std::wstring, std::wstring>> &env, std::string *why);
// The visible top-level window of class "OrvalenWnd" owned by the process;
// waits up to timeoutMs. Sets app->wnd.
HWND WaitMainWindow(GuiApp *app, int timeoutMs);
// Any top-level window of the class owned by the process, visible or not.
HWND FindProcessWindow(DWORD pid, const wchar_t *cls);
// Waits for the process to end; true with *code when it did.
bool WaitProgramExit(GuiApp *app, int timeoutMs, DWORD *code);
// Closes the window the way a user does (WM_CLOSE) and waits for the exit.
bool CloseProgram(GuiApp *app, int timeoutMs, DWORD *code);
// Ends the process if it still runs and releases the handles.
void KillProgram(GuiApp *app);

// Lets the window's thread finish what it was sent (a sent WM_NULL returns
// once earlier sent and posted input has been handled).
bool Sync(HWND wnd, int timeoutMs = 5000);

// Every direct child in z-order (which is creation order unless the
// program reorders them).
std::vector<GuiChild> ReadChildren(HWND parent);
GuiChild ReadChild(HWND parent, HWND child);
std::string WindowTextOf(HWND wnd);
// The child with this identifier, or null.
HWND ChildById(HWND parent, int id);

// Resizes the window so that its client area is w x h; returns the client
// size reached.
SIZE SetClientSize(HWND wnd, int w, int h);
SIZE ClientSize(HWND wnd);

// A button press: BM_CLICK (the button sends its own WM_COMMAND).
void ClickButton(HWND button);
bool IsChecked(HWND button);

// Knob input, sent to the knob itself. Coordinates are the knob's client
// coordinates. Shift is given in the message and also held in the knob
// thread's key state for the duration of the call.
void KnobPress(HWND knob, int x, int y, bool shift = false);
void KnobMove(HWND knob, int x, int y, bool shift = false);
void KnobRelease(HWND knob, int x, int y, bool shift = false);
void KnobWheel(HWND knob, int notches);
void KnobKey(HWND knob, UINT vk);
int KnobPos(HWND knob);
// A right-click (button down and up) on a child window, at its centre.
void RightClick(HWND child);
// A key as the message loop sees it: a posted WM_KEYDOWN/WM_KEYUP pair.
// Returns once the loop has had time to handle it; callers that expect a
// change still poll for it (WaitFor).
void PostKey(HWND target, UINT vk);
// Polls `done` every 20 ms until it holds or timeoutMs has passed.
template <class F> bool WaitFor(F done, int timeoutMs = 5000) {
    for (int t = 0; t < timeoutMs; t += 20) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

// 24-bit pixels of the client area, top row first, BGR.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;
    uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
};
// Raises the window and copies its client area from its device context
// (falls back to the screen when that copy is all black).
bool CaptureClient(HWND wnd, Capture *out);
bool SaveBmp(const Capture &c, const std::wstring &path);

// One value of an INI file read as text (ANSI or UTF-8, or UTF-16 with a
// byte-order mark). Section and key compare without regard to case.
bool IniValue(const std::string &fileText, const std::string &section, const std::string &key,
              std::string *value);
bool IniFileValue(const std::wstring &path, const std::string &section, const std::string &key,
                  std::string *value);
