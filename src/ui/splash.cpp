/*
 * Turns elapsed milliseconds into splash opacities, tints and scales the logo mask, places the
 * logo and the two text lines in a client area, and keeps a four-slot ring of scaled logo bitmaps.
 * Everything is arithmetic on its arguments except the cache, whose next index is the only state
 * that persists between calls.
 */
#include "ui/splash.h"

#include <algorithm>

#include "ui/skins.h"

int SplashFadeInOpacity(int64_t m) {
    if (m < 0) m = 0;
    // Clamped to 0..350 ms, so the ramp is linear and stays at 255 afterwards; for example m = 175
    // gives 175 × 255 / 350 = 127, rounded down.
    return (int)(std::min<int64_t>(m, kSplashFadeInMs) * 255 / kSplashFadeInMs);
}

int SplashHoldOpacity(int64_t m) {
    if (m < kSplashFadeOutStartMs) return 255;
    if (m >= kSplashEndMs) return 0;
    // Linear from 255 to 0 over the 300 ms after 1200 ms; for example m = 1350 gives 255 − 255 ×
    // 150 / 300 = 128.
    return (int)(255 - 255 * (m - kSplashFadeOutStartMs) / kSplashFadeOutMs);
}

int LogoScaledHeight(const LogoMask &mask, int width) {
    if (!LogoMaskUsable(mask) || width <= 0) return 0;
    // The 64-bit product keeps height × width from overflowing int, and the division rounds down;
    // a 400 × 100 mask at width 300 gives 75.
    return (int)((uint64_t)mask.height * (uint64_t)width / mask.width);
}

uint32_t LogoInk(uint32_t colour, uint32_t background, int opacity) {
    return MixColour(background, colour, opacity);
}

std::vector<uint32_t> BuildLogoPixels(const LogoMask &mask, uint32_t ink, uint32_t background) {
    std::vector<uint32_t> px;
    if (!LogoMaskUsable(mask)) return px;
    const size_t n = (size_t)mask.width * mask.height;
    px.resize(n);
    for (size_t i = 0; i < n; ++i) px[i] = MixColour(background, ink, mask.coverage[i]);
    return px;
}

SplashLayout ComputeSplashLayout(int w, int h, const LogoMask &mask) {
    SplashLayout s;
    s.logoWidth = w / 2;
    s.logoHeight = LogoMaskUsable(mask) ? (int)((uint64_t)(w / 2) * mask.height / mask.width) : 0;
    const int top = (h - s.logoHeight) / 2;
    s.logoX = (w - s.logoWidth) / 2;
    // The logo sits 18 px above the centre, but the text rects are measured from the unraised top.
    // For w = 800, h = 600 and a 400 × 100 mask: logo at 200, 232, size 400 × 100; name at y
    // 354..372; version at y 376..392.
    s.logoY = top - 18;
    const int below = top + s.logoHeight;
    s.nameRect = UiRect{0, below + 4, w, below + 22};
    s.versionRect = UiRect{0, below + 26, w, below + 42};
    return s;
}

const LogoCacheEntry *FindLogo(const LogoCache &cache, int width, uint32_t ink, uint32_t background) {
    for (const LogoCacheEntry &e : cache.entries)
        if (e.bitmap && e.width == width && e.ink == ink && e.background == background) return &e;
    return nullptr;
}

void *StoreLogo(LogoCache *cache, void *bitmap, int width, uint32_t ink, uint32_t background) {
    // Overwrites the slot at next without checking it. For a slot never used, the returned handle
    // is null.
    LogoCacheEntry &e = cache->entries[cache->next];
    void *old = e.bitmap;
    e = LogoCacheEntry{bitmap, width, ink, background};
    cache->next = (cache->next + 1) % kLogoCacheSize;
    return old;
}
