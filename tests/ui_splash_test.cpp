/*
 * Covers the splash screen's pure helpers: opacity against elapsed milliseconds, parsing a logo
 * coverage mask from bytes, turning coverage into pixels, laying out the logo and texts, and a
 * small cache of bitmaps keyed by three numbers. Resource builds the bytes ParseLogoMask reads: a
 * little-endian 32-bit width, then height, then one coverage byte per pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/skins.h"
#include "ui/splash.h"

TEST(Splash, OpacityOverTime) {
    struct Case {
        int64_t m;
        int fadeIn, hold;
    } cases[] = {
        {0, 0, 255},     {175, 127, 255},  {349, 254, 255}, {350, 255, 255}, {1199, 255, 255},
        {1200, 255, 255}, {1350, 255, 128}, {1499, 255, 1},  {1500, 255, 0},   {2000, 255, 0},
    };
    // Fade-in reaches 255 at 350 ms, and 175·255/350 = 127.5 truncates to 127. Hold stays at 255
    // until 1200 ms, then falls over 300 ms, so 1350 gives 255 − 127 = 128.
    for (const Case &c : cases) {
        EXPECT_EQ(SplashFadeInOpacity(c.m), c.fadeIn) << c.m;
        EXPECT_EQ(SplashHoldOpacity(c.m), c.hold) << c.m;
    }
    EXPECT_TRUE(SplashHoldRunning(1499));
    EXPECT_FALSE(SplashHoldRunning(1500));  // a 2 s load ends without a fade
}

static std::vector<uint8_t> Resource(uint32_t w, uint32_t h, size_t coverageBytes) {
    std::vector<uint8_t> r = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24),
                              uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    // i·85 wraps in 8 bits, so the first four pixels have coverage 0, 85, 170 and 255.
    for (size_t i = 0; i < coverageBytes; ++i) r.push_back(uint8_t(i * 85));
    return r;
}

TEST(Splash, LogoResourceIsCheckedBeforeUse) {
    std::vector<uint8_t> ok = Resource(4, 2, 8);
    LogoMask m;
    ASSERT_TRUE(ParseLogoMask(ok.data(), ok.size(), &m));
    EXPECT_EQ(m.width, 4u);
    EXPECT_EQ(m.height, 2u);
    // 66·2/4 = 33, the height scaled in proportion to the width.
    EXPECT_EQ(LogoScaledHeight(m, 66), 33);

    // Sizes whose 32-bit product wraps to 0 must not pass for an empty mask.
    std::vector<uint8_t> wrap = Resource(0x10000, 0x10000, 8);
    LogoMask bad;
    EXPECT_FALSE(ParseLogoMask(wrap.data(), wrap.size(), &bad));
    EXPECT_EQ(LogoScaledHeight(bad, 66), 0);

    // Coverage 0, 85, 170, 255 mixes the background toward the ink.
    const uint32_t ink = LogoInk(0xFFFFFF, 0x000000, 170);
    // 0xAA = 170 is the 0x000000 side moved 170/255 of the way toward 0xFFFFFF.
    EXPECT_EQ(ink, 0xAAAAAAu);
    std::vector<uint32_t> px = BuildLogoPixels(m, ink, 0x000000);
    ASSERT_EQ(px.size(), 8u);
    EXPECT_EQ(px[0], 0x000000u);
    EXPECT_EQ(px[1], MixColour(0, ink, 85));
    EXPECT_EQ(px[3], ink);
}

TEST(Splash, PaintLayoutAndCache) {
    std::vector<uint8_t> r = Resource(816, 382, 816 * 382);
    LogoMask m;
    ASSERT_TRUE(ParseLogoMask(r.data(), r.size(), &m));
    SplashLayout s = ComputeSplashLayout(1360, 860, m);
    // The logo takes half the width, 1360/2.
    EXPECT_EQ(s.logoWidth, 680);
    EXPECT_EQ(s.logoHeight, 318);  // 680 × 382 / 816
    // (1360 − 680) / 2 centres the logo horizontally.
    EXPECT_EQ(s.logoX, 340);
    // (860 − 318) / 2 = 271 centres the logo vertically, and it is then raised by 18.
    EXPECT_EQ(s.logoY, 271 - 18);
    EXPECT_EQ(s.nameRect, (UiRect{0, 593, 1360, 611}));
    EXPECT_EQ(s.versionRect, (UiRect{0, 615, 1360, 631}));
    // Without a mask the texts still have their place.
    SplashLayout bare = ComputeSplashLayout(1360, 860, LogoMask{});
    EXPECT_EQ(bare.logoHeight, 0);
    EXPECT_EQ(bare.nameRect.top, 434);

    LogoCache cache;
    int bitmaps[5];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(StoreLogo(&cache, &bitmaps[i], 66 + i, 1, 2), nullptr);
    ASSERT_NE(FindLogo(cache, 67, 1, 2), nullptr);
    EXPECT_EQ(FindLogo(cache, 67, 1, 2)->bitmap, &bitmaps[1]);
    EXPECT_EQ(FindLogo(cache, 67, 1, 3), nullptr);
    // The fifth replaces the oldest.
    EXPECT_EQ(StoreLogo(&cache, &bitmaps[4], 90, 1, 2), &bitmaps[0]);
    EXPECT_EQ(FindLogo(cache, 66, 1, 2), nullptr);
    EXPECT_NE(FindLogo(cache, 90, 1, 2), nullptr);
}
