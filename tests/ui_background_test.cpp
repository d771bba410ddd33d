/*
 * Checks PlaceHeaderLogo against a table of header rectangles, page-button positions, text widths
 * and logo sizes. For each row it compares whether the logo is shown and, when both the row and
 * the result say it is, the logo's x and y.
 */
#include <gtest/gtest.h>

#include "ui/background.h"

namespace {

// One table row: the inputs passed to PlaceHeaderLogo in call order, then the expected visibility
// and position; x and y matter only when shown is true.
struct LogoCase {
    const char *what;
    UiRect header;
    int tabsLeft, titleW, subtitleW, logoW, logoH;
    bool shown;
    int x, y;
};

TEST(HeaderLogo, ShownOnlyWhileTheTextsAndLogoFitBeforeThePageButtons) {
    // Header of a 1240-pixel window: (10, 10)-(1230, 60), middle 35; page
    // buttons from 390, so the texts may be up to 265 pixels wide.
    const UiRect h{10, 10, 1230, 60};
    // The 265 and 266 rows bracket the width limit from the comment above, and moving the page
    // buttons to 458 lets the same 266 fit.
    const LogoCase cases[] = {
        {"room to spare", h, 390, 150, 200, 200, 100, true, 246, 35 - 33 / 2},
        {"the title is the wider text", h, 390, 220, 120, 132, 66, true, 266, 35 - 33 / 2},
        {"last width that fits", h, 390, 265, 10, 66, 66, true, 311, 2},
        {"one pixel more reaches the limit", h, 390, 10, 266, 66, 66, false, 0, 0},
        {"a wider window moves the page buttons", h, 458, 266, 10, 66, 66, true, 312, 2},
        {"a zero-sized mask counts as 1 x 1", h, 390, 100, 100, 0, 0, true, 146, 35 - 33},
        {"no header", UiRect{}, 390, 10, 10, 66, 66, false, 0, 0},
    };
    for (const LogoCase &c : cases) {
        const HeaderLogoPlace p = PlaceHeaderLogo(c.header, c.tabsLeft, c.titleW, c.subtitleW, c.logoW, c.logoH);
        EXPECT_EQ(p.shown, c.shown) << c.what;
        // Position is compared only when both sides say shown, so a wrong visibility gives one
        // failure instead of a second one for a meaningless position.
        if (c.shown && p.shown) {
            EXPECT_EQ(p.x, c.x) << c.what;
            EXPECT_EQ(p.y, c.y) << c.what;
        }
    }
}

}  // namespace
