// The start-up splash and the maker's logo as numbers: the logo mask's
// resource format, its scaled size and ink, the splash window's size and
// placement, the positions of what it paints, and its opacity over time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/logo_mask.h"
#include "ui/layout.h"

constexpr int kSplashFadeInMs = 350;
constexpr int kSplashFadeOutStartMs = 1200;
constexpr int kSplashFadeOutMs = 300;
constexpr int kSplashEndMs = kSplashFadeOutStartMs + kSplashFadeOutMs;  // 1500
constexpr int kSplashStepMs = 10;  // sleep between two opacity steps

// Opacity (0..255) while fading in, m milliseconds after the splash appeared.
int SplashFadeInOpacity(int64_t m);
// Opacity while holding and fading out, once the loading work is over;
// 0 from 1500 ms on (the splash is then removed).
int SplashHoldOpacity(int64_t m);
// Whether the hold-and-fade loop still runs at m (it never runs when the
// loading work took until 1500 ms or longer).
inline bool SplashHoldRunning(int64_t m) { return m < kSplashEndMs; }

// Height of the logo drawn at `width` pixels: H × width / W (0 without mask).
int LogoScaledHeight(const LogoMask &mask, int width);
// The ink colour: the colour over the background at the given opacity.
uint32_t LogoInk(uint32_t colour, uint32_t background, int opacity);
// The unscaled picture, 0xRRGGBB per pixel: background mixed toward the ink
// by each pixel's coverage.
std::vector<uint32_t> BuildLogoPixels(const LogoMask &mask, uint32_t ink, uint32_t background);

// Where the splash paints, for a client area of w × h.
struct SplashLayout {
    int logoX = 0, logoY = 0, logoWidth = 0, logoHeight = 0;
    UiRect nameRect;     // "ORVALEN"
    UiRect versionRect;  // version and the maker's host
};
SplashLayout ComputeSplashLayout(int w, int h, const LogoMask &mask);

// Small cache of scaled logos keyed by width, ink and background; the slot
// to replace cycles 0, 1, 2, 3. Handles are the drawing layer's bitmaps.
constexpr int kLogoCacheSize = 4;
struct LogoCacheEntry {
    void *bitmap = nullptr;
    int width = 0;
    uint32_t ink = 0, background = 0;
};
struct LogoCache {
    LogoCacheEntry entries[kLogoCacheSize];
    int next = 0;
};
// The matching entry or null.
const LogoCacheEntry *FindLogo(const LogoCache &cache, int width, uint32_t ink, uint32_t background);
// Stores a new bitmap in the replacement slot; returns the bitmap it
// displaces (for the caller to free), or null.
void *StoreLogo(LogoCache *cache, void *bitmap, int width, uint32_t ink, uint32_t background);
