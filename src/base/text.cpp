#include "base/text.h"

#include <algorithm>

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

int CompareNoCase(const std::string &a, const std::string &b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)LowerAscii(a[i]), y = (unsigned char)LowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string KeepUtf16Units(const std::string &s, int maxUnits) {
    int units = 0;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        // Length of this character; a stray byte counts as one character.
        size_t len = c < 0x80 ? 1 : (c >= 0xF0 && c < 0xF8) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC0) ? 2 : 1;
        size_t k = 1;
        while (k < len && i + k < s.size() && ((unsigned char)s[i + k] & 0xC0) == 0x80) k++;
        if (k < len) len = k;  // cut short: count what is there
        int need = (len == 4) ? 2 : 1;  // beyond the BMP: a surrogate pair
        if (units + need > maxUnits) break;
        units += need;
        i += len;
    }
    return s.substr(0, i);
}
