/*
 * Scans UTF-16 text for surrogate pairs and cuts it into alternating ordinary and emoji runs, each
 * the longest stretch of its kind, with run bounds in code units.
 */
#include "ui/emoji_runs.h"

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// A pair needs a high unit at i and a low unit at i + 1 within count, so a high surrogate in the
// last unit counts as ordinary.
bool PairAt(const char16_t *t, size_t n, size_t i) { return i + 1 < n && IsHigh(t[i]) && IsLow(t[i + 1]); }
bool Joins(char16_t c) { return c == 0xFE0F || c == 0x200D || c == 0x20E3; }

}  // namespace

bool HasAstralChars(const char16_t *text, size_t count) {
    for (size_t i = 0; i < count; i++)
        if (PairAt(text, count, i)) return true;
    return false;
}

std::vector<TextRun> SplitEmojiRuns(const char16_t *text, size_t count) {
    std::vector<TextRun> runs;
    size_t i = 0;
    while (i < count) {
        TextRun r;
        r.begin = i;
        r.emoji = PairAt(text, count, i);
        if (r.emoji) {
            while (i < count) {
                if (PairAt(text, count, i)) i += 2;
                else if (Joins(text[i])) i++;
                else break;
            }
        } else {
            while (i < count && !PairAt(text, count, i)) i++;
        }
        r.end = i;
        runs.push_back(r);
    }
    return runs;
}
