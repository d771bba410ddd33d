// What every suite that drives the real Orvalen.exe shares: a private
// sandbox per test, the program started in it and closed (or ended) after
// it, and the colour arithmetic the pixel checks report with.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_driver_win.h"

constexpr int kWindowTimeoutMs = 30000;
constexpr int kExitTimeoutMs = 20000;

// "#RRGGBB" of a 0xRRGGBB colour.
std::string Hex(uint32_t c);
// The largest difference of the two colours over the three channels.
int ColourDistance(uint32_t a, uint32_t b);

class ProgramTest : public ::testing::Test {
protected:
    GuiSandbox box;
    GuiApp app;
    // Extra environment of the program (name, value; empty value removes).
    std::vector<std::pair<std::wstring, std::wstring>> env;

    void SetUp() override;
    // A program still running is closed as a user does, which must work.
    void TearDown() override;

    // Starts the program with the arguments; false (and a failure) when the
    // process could not be created.
    bool Launch(const std::wstring &args);
    // Launch, then its visible main window (null, with a failure, when none
    // shows within kWindowTimeoutMs).
    HWND Start(const std::wstring &args = L"");
    // WM_CLOSE and the exit code (0xDEAD when it did not end).
    DWORD Close();
    HWND Ctl(int id) { return ChildById(app.wnd, id); }
    // Live suites run on the private sound server (orvalen_pulse_run sets
    // PULSE_SERVER); without it the test is skipped.
    void RequireSoundServer();
};
