/*
 * Places the header logo to the right of the wider header text and centres it vertically on the
 * band.
 */
#include "ui/background.h"

#include <algorithm>

HeaderLogoPlace PlaceHeaderLogo(const UiRect &header, int tabsLeft, int titleWidth, int subtitleWidth, int logoW,
                                int logoH) {
    HeaderLogoPlace p;
    if (header.empty()) return p;
    const int L = header.left;
    const int m = (header.top + header.bottom) / 2;
    const int wmax = std::max(titleWidth, subtitleWidth);
    // The logo takes an 18-pixel gap plus its 66-pixel width, and must end more than 12 pixels
    // before the tabs.
    if (!(L + 18 + wmax + 84 < tabsLeft - 12)) return p;
    const int w = std::max(1, logoW), h = std::max(1, logoH);
    p.shown = true;
    p.x = L + 18 + wmax + 18;
    // The drawn height follows the mask's aspect at width 66: a 132×40 mask gives 20, so y = m −
    // 10.
    p.y = m - (kHeaderLogoWidth * h / w) / 2;
    return p;
}
