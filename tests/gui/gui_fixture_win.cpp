/*
 * Sets up and tears down each test around one private sandbox, and gives the pixel checks their
 * colour helpers. SetUp finds the built program and makes the sandbox. Start launches the program
 * in it and waits for its main window. TearDown first closes a program that still runs with
 * WM_CLOSE, then kills what remains and removes the sandbox.
 */
#include "gui_fixture_win.h"

#include <cstdio>
#include <cstdlib>

std::string Hex(uint32_t c) {
    char b[16];
    // Only the low 24 bits are printed, so 0x12FF8000 gives "#FF8000".
    std::snprintf(b, sizeof b, "#%06X", (unsigned)(c & 0xFFFFFF));
    return b;
}

int ColourDistance(uint32_t a, uint32_t b) {
    int d = 0;
    // Shifts 0, 8 and 16 take blue, green and red; 0x102030 against 0x0F2533 differ by 3, 5 and 1,
    // giving 5.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ch = std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF));
        if (ch > d) d = ch;
    }
    return d;
}

void ProgramTest::SetUp() {
    const std::wstring exe = FindProgramExe();
    ASSERT_TRUE(FileExists(exe)) << "the program is not built: " << Narrow(exe);
    std::string why;
    ASSERT_TRUE(MakeSandbox(&box, exe, &why)) << why;
}

void ProgramTest::TearDown() {
    if (app.running) {
        DWORD code = 0;
        if (!CloseProgram(&app, kExitTimeoutMs, &code)) ADD_FAILURE() << "the program did not end after WM_CLOSE";
    }
    KillProgram(&app);
    RemoveSandbox(&box);
}

bool ProgramTest::Launch(const std::wstring &args) {
    std::string why;
    const bool ok = LaunchProgram(&app, box, args, env, &why);
    if (!ok) ADD_FAILURE() << why;
    return ok;
}

HWND ProgramTest::Start(const std::wstring &args) {
    if (!Launch(args)) return nullptr;
    HWND w = WaitMainWindow(&app, kWindowTimeoutMs);
    if (!w) {
        DWORD code = 0;
        // A zero timeout only asks whether the process has already ended, which tells an early
        // exit apart from a window that is merely slow to show.
        if (WaitProgramExit(&app, 0, &code))
            ADD_FAILURE() << "the program ended with code " << code << " before showing its window";
        else
            ADD_FAILURE() << "no visible OrvalenWnd window after " << kWindowTimeoutMs / 1000 << " s";
    }
    return w;
}

DWORD ProgramTest::Close() {
    DWORD code = 0xDEAD;
    EXPECT_TRUE(CloseProgram(&app, kExitTimeoutMs, &code)) << "the program did not end after WM_CLOSE";
    KillProgram(&app);
    return code;
}

void ProgramTest::RequireSoundServer() {
    wchar_t server[1024];
    if (!GetEnvironmentVariableW(L"PULSE_SERVER", server, 1024))
        GTEST_SKIP() << "no private sound server: run this suite through orvalen_pulse_run";
}
