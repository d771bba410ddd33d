// Where a line of UTF-16 text changes between ordinary characters and
// emoji. The platform's plain text calls draw a character beyond the basic
// plane only when the chosen face has it (Wine's never look further), so
// the drawing layer sends each emoji run to the emoji face itself.
#pragma once

#include <cstddef>
#include <vector>

struct TextRun {
    size_t begin = 0, end = 0;  // UTF-16 units, end excluded
    bool emoji = false;
};

// True when the text holds a surrogate pair (a character beyond U+FFFF).
bool HasAstralChars(const char16_t *text, size_t count);

// Splits the text into maximal runs. An emoji run starts at a character
// beyond U+FFFF and takes the variation selector U+FE0F, the joiner U+200D,
// the keycap mark U+20E3 and further characters beyond U+FFFF that follow
// it; everything else is ordinary. A lone surrogate is ordinary text.
std::vector<TextRun> SplitEmojiRuns(const char16_t *text, size_t count);
