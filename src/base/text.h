// The few text helpers the whole program shares. Text is UTF-8 inside; the
// platform counts "characters" in UTF-16 units, so cuts are made in those.
#pragma once

#include <string>

// Keeps at most maxUnits UTF-16 code units of UTF-8 text (the platform's
// "characters": a character beyond the BMP, an emoji, takes two), never
// splitting a character.
std::string KeepUtf16Units(const std::string &s, int maxUnits);
// Comparison of names without regard to ASCII case (as lower case): <0, 0, >0.
int CompareNoCase(const std::string &a, const std::string &b);
inline bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
