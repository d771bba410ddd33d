/*
 * Tests the window placement helpers and the logo mask parser. The helpers clamp stored sizes to a
 * minimum, centre a window in a monitor work area and size the startup splash. They also read and
 * write the [win] section of the settings file. ParseLogoMask takes a size header followed by
 * coverage bytes.
 */
#include <gtest/gtest.h>

#include "base/ini.h"
#include "ui/logo_mask.h"
#include "app/window_place.h"
#include "test_util.h"

// A width below 1240 or a height below 780, including zero and negatives, falls back to 1360 or
// 860. Anything at or above the minimum, however large, is kept.
TEST(WindowPlace, StoredSizesBelowTheMinimumFallBackToTheDefault) {
    const struct { int in, w, h; } cases[] = {
        {1000, 1360, 1000}, {1239, 1360, 1239}, {1240, 1240, 1240}, {779, 1360, 860},
        {780, 1360, 780}, {0, 1360, 860}, {-5000, 1360, 860}, {5000, 5000, 5000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StoredWidth(c.in), c.w) << c.in;
        EXPECT_EQ(StoredHeight(c.in), c.h) << c.in;
    }
}

// The offset is half the leftover space, rounded down, plus the area's origin: (1920 - 1360) / 2 =
// 280 and (1040 - 860) / 2 = 90. For the shifted area, (1921 - 1360) / 2 = 280 after the origin
// 60. A window one pixel too wide or tall, or of INT_MAX size, returns false.
TEST(WindowPlace, CentredOnlyWhenTheWindowFits) {
    PlaceRect work{0, 0, 1920, 1040};
    int x = -1, y = -1;
    ASSERT_TRUE(CentreInWorkArea(work, 1360, 860, &x, &y));
    EXPECT_EQ(x, 280);
    EXPECT_EQ(y, 90);
    // A work area that does not start at the origin (taskbar on the left),
    // odd differences rounded down.
    PlaceRect shifted{60, 0, 1981, 1041};
    ASSERT_TRUE(CentreInWorkArea(shifted, 1360, 860, &x, &y));
    EXPECT_EQ(x, 60 + 280);
    EXPECT_EQ(y, 90);
    ASSERT_TRUE(CentreInWorkArea(work, 1920, 1040, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(CentreInWorkArea(work, 5000, 860, &x, &y));
    EXPECT_FALSE(CentreInWorkArea(work, 1360, 1041, &x, &y));
    EXPECT_FALSE(CentreInWorkArea(work, 2147483647, 2147483647, &x, &y));
}

// Each dimension is the window's cut to the work area, and the result is centred. Height 860 in
// 1040 gives top 90, while the width of 5000 is cut to the full 1920 at left 0.
TEST(WindowPlace, SplashIsTheWindowSizeCutToTheWorkArea) {
    PlaceRect work{0, 0, 1920, 1040};
    PlaceRect r = SplashRect(work, 2000, 1500);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.Width(), 1920);
    EXPECT_EQ(r.Height(), 1040);
    r = SplashRect(work, 5000, 860);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.Width(), 1920);
    EXPECT_EQ(r.Height(), 860);
}

// A missing file gives the defaults. A width that is not a number falls back, an overlong height
// saturates to INT_MAX and is kept, and max=2 counts as maximized. Writing back stores max as "0"
// and leaves the [opt] section in place.
TEST(WindowPlace, WinSectionReadWithFallBacksAndWrittenBack) {
    std::string dir = MakeTempFolder("win");
    std::string path = dir + kPathSep + "settings.ini";
    StoredWindow s = ReadStoredWindow(path);  // no file
    EXPECT_EQ(s.width, 1360);
    EXPECT_EQ(s.height, 860);
    EXPECT_FALSE(s.maximized);

    WriteText(path, "[win]\r\nw=abc\r\nh=99999999999\r\nmax=2\r\n[opt]\r\ntab=3\r\n");
    s = ReadStoredWindow(path);
    EXPECT_EQ(s.width, 1360);
    EXPECT_EQ(s.height, 2147483647);  // taken as it is; the platform clamps it
    EXPECT_TRUE(s.maximized);

    WriteStoredWindow(path, 1500, 900, false);
    s = ReadStoredWindow(path);
    EXPECT_EQ(s.width, 1500);
    EXPECT_EQ(s.height, 900);
    EXPECT_FALSE(s.maximized);
    EXPECT_EQ(IniReadString(path, "win", "max", ""), "0");
    EXPECT_EQ(IniReadInt(path, "opt", "tab", -1), 3);  // other keys kept
}

// The header holds width then height as little-endian 32-bit values, and width × height coverage
// bytes follow. Here 3 × 2 needs 6, so 13 bytes fail and leave coverage null. Seven bytes cannot
// hold the header, and a header with every byte 0xFF is refused as well.
TEST(LogoMask, AcceptedOnlyWhenEveryPixelIsThere) {
    unsigned char data[8 + 6] = {3, 0, 0, 0, 2, 0, 0, 0, 0, 64, 128, 192, 255, 7};
    LogoMask m;
    ASSERT_TRUE(ParseLogoMask(data, sizeof data, &m));
    EXPECT_EQ(m.width, 3u);
    EXPECT_EQ(m.height, 2u);
    EXPECT_EQ(m.coverage[5], 7);
    EXPECT_FALSE(ParseLogoMask(data, sizeof data - 1, &m));  // one byte short
    EXPECT_EQ(m.coverage, nullptr);
    EXPECT_FALSE(ParseLogoMask(data, 7, &m));
    unsigned char huge[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(ParseLogoMask(huge, sizeof huge, &m));
}
