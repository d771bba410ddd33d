// Placement of the maker's logo in the header band: beside the product
// name and subtitle when the band leaves room before the page buttons.
#pragma once

#include "ui/layout.h"

constexpr int kHeaderLogoWidth = 66;

struct HeaderLogoPlace {
    bool shown = false;
    int x = 0, y = 0;  // top-left, valid when shown
};

// header: headerRect; titleWidth / subtitleWidth: the two header texts'
// widths as drawn (with their letter spacing); logoW × logoH: the mask's
// size (a zero dimension counts as 1).
HeaderLogoPlace PlaceHeaderLogo(const UiRect &header, int tabsLeft, int titleWidth, int subtitleWidth, int logoW,
                                int logoH);
