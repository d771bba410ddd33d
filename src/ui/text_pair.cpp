/*
 * Splits a caption at its first separator into a main part and a secondary UTF-8 part, each capped
 * in code points. It then places both parts in a rectangle from their measured widths, dropping
 * the secondary part when the two don't fit together.
 */
#include "ui/text_pair.h"

#include <cstring>

// The first `maxChars` code points of s; a lead byte always brings its
// continuation bytes along.
static std::string KeepChars(const std::string &s, int maxChars) {
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < maxChars) {
        // The lead byte counts as one character, and every following 10xxxxxx continuation byte is
        // taken with it, so a two-byte "é" counts once.
        ++i;
        while (i < s.size() && ((unsigned char)s[i] & 0xC0) == 0x80) ++i;
        ++count;
    }
    return s.substr(0, i);
}

TextPair SplitTextPair(const std::string &caption, const char *separator) {
    TextPair p;
    const size_t at = caption.find(separator);
    if (at == std::string::npos) {
        p.main = KeepChars(caption, kTextPartMaxChars);
        return p;
    }
    p.main = KeepChars(caption.substr(0, at), kTextPartMaxChars);
    std::string rest = caption.substr(at + std::strlen(separator));
    // Only one final ")" is removed, and only on the split path; a caption without a separator
    // keeps its ")".
    if (!rest.empty() && rest.back() == ')') rest.pop_back();
    p.secondary = KeepChars(rest, kTextPartMaxChars);
    return p;
}

TextPairPlacement PlaceTextPair(const UiRect &rect, int mainWidth, int secondaryWidth, bool centred) {
    TextPairPlacement t;
    const int width = rect.width();
    // Both parts plus the 10 px gap must fit: in a 200 px rect, widths 120 and 80 need 210, so the
    // secondary part is dropped.
    t.secondaryKept = secondaryWidth > 0 && width >= mainWidth + secondaryWidth + kTextPairGap;
    t.mainX = rect.left;
    if (centred) {
        const int used = mainWidth + (t.secondaryKept ? secondaryWidth + kTextPairGap : 0);
        const int x = rect.left + (width - used) / 2;
        // When the text is wider than the rect, centring never moves the main text left of
        // rect.left.
        if (x > rect.left) t.mainX = x;
    }
    if (t.secondaryKept) {
        const int cy = (rect.top + rect.bottom) / 2;
        // A 16 px band around the vertical centre that extends to the rect's right edge.
        t.secondaryRect = UiRect{t.mainX + mainWidth + kTextPairGap, cy - 8, rect.right, cy + 8};
    }
    return t;
}
