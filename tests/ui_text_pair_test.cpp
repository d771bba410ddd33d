#include <gtest/gtest.h>

#include <string>

#include "ui/text_pair.h"

TEST(TextPair, CaptionSplit) {
    struct Case {
        const char *caption;
        bool title;  // section-title separator
        const char *main, *secondary;
    } cases[] = {
        {"Muet  (Ctrl+Alt+M)", false, "Muet", "Ctrl+Alt+M"},
        {"\xE2\x9B\xB6  Plein \xC3\xA9" "cran  (F11)", false, "\xE2\x9B\xB6  Plein \xC3\xA9" "cran", "F11"},
        {"BIP CENSURE  (maintenir \xC2\xB7 Ctrl+Alt+Espace)", false, "BIP CENSURE",
         "maintenir \xC2\xB7 Ctrl+Alt+Espace"},
        {"Micro (entr\xC3\xA9" "e)", false, "Micro (entr\xC3\xA9" "e)", ""},  // one blank: not split
        {"D\xC3\x89-ESSEUR (calme les \xC2\xAB s \xC2\xBB qui sifflent)", true, "D\xC3\x89-ESSEUR",
         "calme les \xC2\xAB s \xC2\xBB qui sifflent"},
        {"Sortie  (casque", false, "Sortie", "casque"},
        {"Rien", true, "Rien", ""},
    };
    for (const Case &c : cases) {
        TextPair p = c.title ? SplitSectionTitle(c.caption) : SplitButtonCaption(c.caption);
        EXPECT_EQ(p.main, c.main) << c.caption;
        EXPECT_EQ(p.secondary, c.secondary) << c.caption;
    }
}

TEST(TextPair, LongPartsKeep255CharactersWhole) {
    std::string longMain;
    for (int i = 0; i < 300; ++i) longMain += "\xC3\xA9";  // two bytes each
    TextPair p = SplitButtonCaption(longMain + "  (" + std::string(400, 'k') + ")");
    EXPECT_EQ(p.main.size(), 255u * 2);
    EXPECT_EQ(p.main, longMain.substr(0, 510));
    EXPECT_EQ(p.secondary, std::string(255, 'k'));
}

TEST(TextPair, Placement) {
    const UiRect r{42, 10, 242, 40};  // 200 wide
    // Left-aligned, both fit: secondary 10 pixels after the main text.
    TextPairPlacement t = PlaceTextPair(r, 40, 70, false);
    EXPECT_EQ(t.mainX, 42);
    EXPECT_TRUE(t.secondaryKept);
    EXPECT_EQ(t.secondaryRect, (UiRect{92, 17, 242, 33}));
    // Centred over both parts: (200 − 40 − 80) / 2.
    t = PlaceTextPair(r, 40, 70, true);
    EXPECT_EQ(t.mainX, 82);
    EXPECT_EQ(t.secondaryRect.left, 132);
    // Exactly fitting keeps the secondary; one pixel less drops it and
    // centres the main text alone.
    EXPECT_TRUE(PlaceTextPair(r, 120, 70, false).secondaryKept);
    t = PlaceTextPair(r, 121, 70, true);
    EXPECT_FALSE(t.secondaryKept);
    EXPECT_EQ(t.mainX, 42 + 39);
    // A main text wider than the rect never starts left of it.
    EXPECT_EQ(PlaceTextPair(r, 260, 0, true).mainX, 42);
    EXPECT_FALSE(PlaceTextPair(r, 20, 0, true).secondaryKept);

    EXPECT_EQ(SectionTitleSecondaryX(14, 90), 14 + 13 + 90 + 12);
}
