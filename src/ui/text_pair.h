// A line made of a main text and a smaller secondary text, as buttons and
// section titles show them: how a caption splits into the two parts and
// where each part goes. Widths are measured by the drawing layer.
#pragma once

#include <string>

#include "ui/layout.h"

// Buttons separate the secondary text with two blanks, section titles with one.
constexpr const char *kButtonPairSeparator = "  (";
constexpr const char *kTitlePairSeparator = " (";
constexpr int kTextPartMaxChars = 255;  // characters kept of each part
constexpr int kTextPairGap = 10;        // between main and secondary text

struct TextPair {
    std::string main;       // UTF-8
    std::string secondary;  // empty when the caption has none
};

// Splits at the first separator; the secondary text loses a final ")". Each
// part keeps at most 255 characters (code points, never a broken sequence).
TextPair SplitTextPair(const std::string &caption, const char *separator);
inline TextPair SplitButtonCaption(const std::string &caption) {
    return SplitTextPair(caption, kButtonPairSeparator);
}
inline TextPair SplitSectionTitle(const std::string &text) { return SplitTextPair(text, kTitlePairSeparator); }

// Where the two parts of DrawTextPair go in rect, for the measured widths
// (secondaryWidth 0 or less: no secondary text).
struct TextPairPlacement {
    int mainX = 0;
    bool secondaryKept = false;
    UiRect secondaryRect;  // valid when kept
};
TextPairPlacement PlaceTextPair(const UiRect &rect, int mainWidth, int secondaryWidth, bool centred);

// A section title's secondary text starts 12 pixels after the upper-cased
// title, which starts 13 pixels in from the left.
inline int SectionTitleTextX(int left) { return left + 13; }
inline int SectionTitleSecondaryX(int left, int titleWidth) { return left + 13 + titleWidth + 12; }
