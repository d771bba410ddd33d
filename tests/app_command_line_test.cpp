#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/command_line.h"

TEST(CommandLine, OptionsAreCaseSensitiveSubstringsWithCLibraryNumbers) {
    struct Case {
        const char *line;
        int minimized, selftest, tab, skin;
    };
    const Case cases[] = {
        {"", 0, 0, -1, -1},
        {"\"C:\\Orvalen\\Orvalen.exe\"", 0, 0, -1, -1},
        {"Orvalen.exe --minimized", 1, 0, -1, -1},
        {"Orvalen.exe --selftest --minimized", 1, 1, -1, -1},
        {"x--minimizedy", 1, 0, -1, -1},           // glued to other text still counts
        {"--minimize --self-test", 0, 0, -1, -1},  // near misses do not
        {"--MINIMIZED --Tab=2", 0, 0, -1, -1},     // case-sensitive
        {"--tab=2", 0, 0, 2, -1},
        {"--tab=  +3", 0, 0, 3, -1},               // leading blanks and a sign
        {"--tab=\t4x", 0, 0, 4, -1},
        // Pages outside 0..5 follow the settings file's rule: the first page.
        {"--tab=-1", 0, 0, 0, -1},
        {"--tab=-7", 0, 0, 0, -1},
        {"--tab=", 0, 0, 0, -1},                   // no digits gives 0
        {"--tab=abc", 0, 0, 0, -1},
        {"--tab=- 2", 0, 0, 0, -1},                // a blank after the sign ends the number
        {"--tab=5", 0, 0, 5, -1},
        {"--tab=6", 0, 0, 0, -1},
        {"--tab=9", 0, 0, 0, -1},
        {"--tab=99999999999", 0, 0, 0, -1},
        {"--tab=-99999999999", 0, 0, 0, -1},
        {"--tab=1 --tab=3", 0, 0, 1, -1},          // the first occurrence counts
        {"--skin=3", 0, 0, -1, 3},
        {"--skin= 8", 0, 0, -1, 8},
        {"--skin=0", 0, 0, -1, 0},
        {"--skin=9", 0, 0, -1, -1},                // out of range: ignored
        {"--skin=-1", 0, 0, -1, -1},
        {"--skin=", 0, 0, -1, 0},                  // no digits gives skin 0
        {"--skin=4294967299", 0, 0, -1, -1},       // no wrap-around into range
        {"Orvalen.exe --tab=5--skin=2--selftest", 0, 1, 5, 2},
    };
    for (const Case &c : cases) {
        CommandLineOptions o = ParseCommandLine(c.line);
        EXPECT_EQ(o.startMinimized, c.minimized) << c.line;
        EXPECT_EQ(o.selfTestMode, c.selftest) << c.line;
        EXPECT_EQ(o.startTab, c.tab) << c.line;
        EXPECT_EQ(o.skin, c.skin) << c.line;
    }
}

TEST(CommandLine, SkinOptionReplacesTheSavedSkinOnlyWhenGiven) {
    int skin = 5;
    ApplySkinOption(ParseCommandLine("--skin=9"), &skin);
    EXPECT_EQ(skin, 5);
    ApplySkinOption(ParseCommandLine("--tab=2"), &skin);
    EXPECT_EQ(skin, 5);
    ApplySkinOption(ParseCommandLine("--skin=3"), &skin);
    EXPECT_EQ(skin, 3);
    EXPECT_EQ(ParseLeadingInt("-2147483649"), INT_MIN);
    EXPECT_EQ(ParseLeadingInt("\n\v\f\r -12z"), -12);
}
