/*
 * Pins the colour arithmetic and the skin table: mixing, lightening and darkening on worked
 * values, chosen kSkins entries, the relation between skins 4 and 0, SkinAt's fallback and the two
 * channel-packing helpers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/skins.h"

TEST(Skins, ColourMixTruncatesTowardZero) {
    struct Case {
        uint32_t a, b;
        int t;
        uint32_t expected;
    } cases[] = {
        // Value text of skin 0: channels moving down truncate toward zero
        // (234 − 33.9 → 201, not 200).
        {0xE8EAEF, 0xFF8A7A, 90, 0xF0C9C6},
        {0x123456, 0xABCDEF, 0, 0x123456},
        {0x123456, 0xABCDEF, 255, 0xABCDEF},
        {0x000000, 0xFFFFFF, 128, 0x808080},
    };
    for (const Case &c : cases) EXPECT_EQ(MixColour(c.a, c.b, c.t), c.expected) << std::hex << c.a << " " << c.b;
    // Knob body of skin 0: face lightened by 28, panel darkened by 60.
    EXPECT_EQ(LightenColour(0x1C1F26, 28), 0x34373Du);
    EXPECT_EQ(DarkenColour(0x121419, 60), 0x0E1014u);
    // A channel already at the end of the range stays put, even for a large amount.
    EXPECT_EQ(LightenColour(0xFFFFFF, 200), 0xFFFFFFu);
    EXPECT_EQ(DarkenColour(0x000000, 200), 0x000000u);
}

TEST(Skins, TableEntries) {
    EXPECT_STREQ(kSkins[0].name, "Orvalen");
    EXPECT_STREQ(kSkins[1].name, "N\xC3\xA9on");
    EXPECT_STREQ(kSkins[7].name, "Noir OLED");
    EXPECT_EQ(kSkins[5].window, 0xE9E4DAu);
    EXPECT_EQ(kSkins[8].textFaint, 0xA58FA0u);
    EXPECT_EQ(kSkins[6].border, 0x9A9A9Au);
    for (int n = 0; n < kSkinCount; n++) EXPECT_EQ(kSkins[n].isLight, (n == 5 || n == 8) ? 1 : 0) << n;

    // Aurum is Orvalen with other accents; Contraste's backgrounds are all black.
    Skin a = kSkins[4], o = kSkins[0];
    EXPECT_NE(a.accent, o.accent);
    EXPECT_NE(a.accentHi, o.accentHi);
    a.name = o.name;
    a.accent = o.accent;
    a.accentHi = o.accentHi;
    // After the three members that differ are copied from skin 0, skin 4 must match it byte for
    // byte.
    EXPECT_EQ(memcmp(&a, &o, sizeof a), 0);
    const Skin &c = kSkins[6];
    EXPECT_EQ(c.window | c.panel | c.face | c.field, 0u);

    // Indices 9 and -1 both return entry 0 instead of reading outside the table.
    EXPECT_EQ(&SkinAt(9), &kSkins[0]);
    EXPECT_EQ(&SkinAt(-1), &kSkins[0]);
    EXPECT_EQ(&SkinAt(8), &kSkins[8]);
    // The red and blue bytes swap places. In ColourArgb, the alpha 60 = 0x3C goes into the top
    // byte above the 24-bit colour.
    EXPECT_EQ(ColourToBgr(0x123456), 0x563412u);
    EXPECT_EQ(ColourArgb(0x123456, 60), 0x3C123456u);
}
