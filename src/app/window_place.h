// The main window's stored size and where it opens: the `win` keys of the
// settings file with their fall-backs, centring in the work area, and the
// size of the start-up splash. Pure arithmetic apart from the two file
// helpers at the end.
#pragma once

#include <string>

struct PlaceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

constexpr int kDefaultWindowWidth = 1360;
constexpr int kDefaultWindowHeight = 860;
// Smallest client area the layout is made for; also the smallest stored
// size taken as it is.
constexpr int kMinClientWidth = 1240;
constexpr int kMinClientHeight = 780;

struct StoredWindow {
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    bool maximized = false;
};

// A stored width or height as the window takes it: below the minimum (and
// so also negative or garbage, which reads as 0) gives the default.
int StoredWidth(int w);
int StoredHeight(int h);

// Top-left corner that centres a w × h window in the work area (halves
// rounded down). False when the window does not fit in width or height:
// then the platform chooses the position.
bool CentreInWorkArea(const PlaceRect &work, int w, int h, int *x, int *y);

// The splash: the window's size cut to the work area, centred in it.
PlaceRect SplashRect(const PlaceRect &work, int w, int h);

// `w`, `h` and `max` of section `win` (missing file or keys: 1360 × 860,
// not maximised).
StoredWindow ReadStoredWindow(const std::string &settingsPath);
// Writes `w`, `h` and `max` ("1" / "0") of section `win`; false when the
// file could not be read (then it is left alone) or written.
bool WriteStoredWindow(const std::string &settingsPath, int w, int h, bool maximized);
