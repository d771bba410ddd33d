#include "base/ini.h"

#include <climits>

#include "base/fileio.h"

// --- UTF-16 files -------------------------------------------------------------
// Inside, the text of a UTF-16 file is UTF-8. A lone surrogate, which no
// UTF-8 can hold, is kept as the three bytes its number would take
// ("generalised" UTF-8), so that even a damaged file comes back as it was.

static void AppendUtf8(uint32_t cp, std::string *out) {
    if (cp < 0x80) {
        *out += (char)cp;
    } else if (cp < 0x800) {
        *out += (char)(0xC0 | (cp >> 6));
        *out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += (char)(0xE0 | (cp >> 12));
        *out += (char)(0x80 | ((cp >> 6) & 0x3F));
        *out += (char)(0x80 | (cp & 0x3F));
    } else {
        *out += (char)(0xF0 | (cp >> 18));
        *out += (char)(0x80 | ((cp >> 12) & 0x3F));
        *out += (char)(0x80 | ((cp >> 6) & 0x3F));
        *out += (char)(0x80 | (cp & 0x3F));
    }
}

static uint32_t UnitAt(const std::string &bytes, size_t i, bool bigEndian) {
    const unsigned char a = (unsigned char)bytes[i], b = (unsigned char)bytes[i + 1];
    return bigEndian ? (uint32_t)(a << 8 | b) : (uint32_t)(b << 8 | a);
}

// Bytes [pos, end) of UTF-16 text (end - pos even) as UTF-8.
static std::string Utf16ToUtf8(const std::string &bytes, size_t pos, size_t end, bool bigEndian) {
    std::string out;
    out.reserve((end - pos) / 2 * 3 / 2);
    while (pos < end) {
        uint32_t u = UnitAt(bytes, pos, bigEndian);
        pos += 2;
        if (u >= 0xD800 && u <= 0xDBFF && pos < end) {
            const uint32_t low = UnitAt(bytes, pos, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                pos += 2;
            }
        }
        AppendUtf8(u, &out);
    }
    return out;
}

static void AppendUnit(uint32_t u, bool bigEndian, std::string *out) {
    const char hi = (char)(u >> 8), lo = (char)(u & 0xFF);
    *out += bigEndian ? hi : lo;
    *out += bigEndian ? lo : hi;
}

// Length of the well-formed sequence (or lone surrogate) at s[i], and its
// number; 0 when the bytes there are no character.
static size_t DecodeUtf8At(const std::string &s, size_t i, uint32_t *cp) {
    const unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t len;
    uint32_t v, min;
    if ((c & 0xE0) == 0xC0) len = 2, v = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, v = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, v = c & 0x07, min = 0x10000;
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; k++) {
        const unsigned char t = (unsigned char)s[i + k];
        if ((t & 0xC0) != 0x80) return 0;
        v = v << 6 | (t & 0x3F);
    }
    if (v < min || v > 0x10FFFF) return 0;
    *cp = v;
    return len;
}

static std::string Utf8ToUtf16(const std::string &s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t n = DecodeUtf8At(s, i, &cp);
        if (n == 0) {
            cp = 0xFFFD;  // a byte that starts no character
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(0xD800 + (cp >> 10), bigEndian, &out);
            AppendUnit(0xDC00 + (cp & 0x3FF), bigEndian, &out);
        } else {
            AppendUnit(cp, bigEndian, &out);
        }
    }
    return out;
}

// --- lines --------------------------------------------------------------------
// Lines are looked at in place, as ranges of the document's text: nothing
// is copied but the keys and values asked for.

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// [*b, *e) of s[*b, *e) without the blanks around it.
static void TrimRange(const char *s, size_t *b, size_t *e) {
    while (*b < *e && IsBlank(s[*b])) (*b)++;
    while (*e > *b && IsBlank(s[*e - 1])) (*e)--;
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

static bool RangeEqualsNoCase(const char *s, size_t b, size_t e, const std::string &name) {
    if (e - b != name.size()) return false;
    for (size_t i = 0; i < name.size(); i++)
        if (LowerAscii(s[b + i]) != LowerAscii(name[i])) return false;
    return true;
}

// Index of c in s[b, e), or e.
static size_t FindIn(const char *s, size_t b, size_t e, char c) {
    while (b < e && s[b] != c) b++;
    return b;
}

struct LineView {
    const char *s;
    size_t n;
};

static LineView ViewOf(const IniDoc &doc, const IniLine &l) { return {doc.text.data() + l.begin, l.size}; }

// A header line: true, with the name's range (blanks around it dropped).
static bool SectionRange(LineView l, size_t *nb, size_t *ne) {
    size_t b = 0, e = l.n;
    TrimRange(l.s, &b, &e);
    if (e - b < 2 || l.s[b] != '[') return false;
    const size_t close = FindIn(l.s, b, e, ']');
    if (close == e) return false;
    *nb = b + 1;
    *ne = close;
    TrimRange(l.s, nb, ne);
    return true;
}

// A key line: true, with the key's and the value's ranges.
static bool KeyValueRange(LineView l, size_t *kb, size_t *ke, size_t *vb, size_t *ve) {
    size_t b = 0, e = l.n;
    TrimRange(l.s, &b, &e);
    if (b == e || l.s[b] == ';' || l.s[b] == '[') return false;
    const size_t eq = FindIn(l.s, b, e, '=');
    if (eq == e) return false;
    *kb = b;
    *ke = eq;
    TrimRange(l.s, kb, ke);
    *vb = eq + 1;
    *ve = e;
    TrimRange(l.s, vb, ve);
    return true;
}

static std::string ValueText(LineView l, size_t vb, size_t ve) {
    // The platform strips one pair of surrounding quotes.
    if (ve - vb >= 2 && ((l.s[vb] == '"' && l.s[ve - 1] == '"') || (l.s[vb] == '\'' && l.s[ve - 1] == '\''))) {
        vb++;
        ve--;
    }
    return std::string(l.s + vb, ve - vb);
}

static bool IsSection(LineView l) {
    size_t nb, ne;
    return SectionRange(l, &nb, &ne);
}

static bool IsBlankLine(LineView l) {
    size_t b = 0, e = l.n;
    TrimRange(l.s, &b, &e);
    return b == e;
}

// A line the program writes: its bytes go at the end of the text.
static IniLine NewLine(IniDoc *doc, const std::string &text, LineEnd end) {
    IniLine l;
    l.begin = (uint32_t)doc->text.size();
    l.size = (uint32_t)text.size();
    l.end = end;
    doc->text += text;
    return l;
}

void IniParse(const std::string &bytes, IniDoc *doc) {
    *doc = IniDoc();
    const size_t n = bytes.size();
    const unsigned char b0 = n > 0 ? (unsigned char)bytes[0] : 0, b1 = n > 1 ? (unsigned char)bytes[1] : 0;
    if (n >= 3 && b0 == 0xEF && b1 == 0xBB && (unsigned char)bytes[2] == 0xBF) {
        doc->encoding = IniEncoding::Utf8Bom;
        doc->text.assign(bytes, 3, std::string::npos);
    } else if (n >= 2 && ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))) {
        const bool big = b0 == 0xFE;
        doc->encoding = big ? IniEncoding::Utf16Be : IniEncoding::Utf16Le;
        const size_t end = n - (n % 2);
        if (end < n) doc->oddByte = bytes.substr(end);
        doc->text = Utf16ToUtf8(bytes, 2, end, big);
    } else {
        doc->text = bytes;
    }
    // Offsets are 32-bit: a text beyond 4 GiB (never read from a file) is
    // cut there.
    if (doc->text.size() > 0xFFFFFFFFu) doc->text.resize(0xFFFFFFFFu);

    const std::string &t = doc->text;
    // The line table sized once (CR LF counts twice: a little room to
    // spare), rather than moved around each time it grows.
    size_t ends = 0;
    for (char c : t) ends += (c == '\n' || c == '\r') ? 1 : 0;
    doc->lines.reserve(ends + 1);
    bool endSeen = false;
    size_t pos = 0;
    while (pos < t.size()) {
        size_t i = pos;
        while (i < t.size() && t[i] != '\n' && t[i] != '\r') i++;
        IniLine line;
        line.begin = (uint32_t)pos;
        line.size = (uint32_t)(i - pos);
        if (i == t.size()) {
            line.end = LineEnd::None;
            pos = i;
        } else if (t[i] == '\n') {
            line.end = LineEnd::Lf;
            pos = i + 1;
        } else if (i + 1 < t.size() && t[i + 1] == '\n') {
            line.end = LineEnd::CrLf;
            pos = i + 2;
        } else {
            line.end = LineEnd::Cr;
            pos = i + 1;
        }
        if (!endSeen && line.end != LineEnd::None) {
            doc->newLineEnd = line.end;
            endSeen = true;
        }
        doc->lines.push_back(line);
    }
}

static const char *LineEndText(LineEnd e) {
    switch (e) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
    }
    return "";
}

std::string IniSerialize(const IniDoc &doc) {
    std::string text;
    text.reserve(doc.text.size() + 2 * doc.lines.size() + 3);
    if (doc.encoding == IniEncoding::Utf8Bom) text = "\xEF\xBB\xBF";
    for (size_t i = 0; i < doc.lines.size(); i++) {
        const IniLine &l = doc.lines[i];
        text.append(doc.text, l.begin, l.size);
        // Only the file's last line may go without a line end; a line that
        // had none and now has others after it takes the file's own.
        const LineEnd end = (l.end == LineEnd::None && i + 1 < doc.lines.size()) ? doc.newLineEnd : l.end;
        text += LineEndText(end);
    }
    if (doc.encoding != IniEncoding::Utf16Le && doc.encoding != IniEncoding::Utf16Be) return text;
    const bool big = doc.encoding == IniEncoding::Utf16Be;
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    out += Utf8ToUtf16(text, big);
    out += doc.oddByte;
    return out;
}

// Index range [begin, end) of the lines of a section's body; false if absent.
static bool FindSection(const IniDoc &doc, const std::string &section, size_t *begin, size_t *end) {
    const size_t count = doc.lines.size();
    for (size_t i = 0; i < count; i++) {
        const LineView l = ViewOf(doc, doc.lines[i]);
        size_t nb, ne;
        if (!SectionRange(l, &nb, &ne) || !RangeEqualsNoCase(l.s, nb, ne, section)) continue;
        size_t j = i + 1;
        while (j < count && !IsSection(ViewOf(doc, doc.lines[j]))) j++;
        *begin = i + 1;
        *end = j;
        return true;
    }
    return false;
}

bool IniGet(const IniDoc &doc, const std::string &section, const std::string &key, std::string *value) {
    size_t b, e;
    if (!FindSection(doc, section, &b, &e)) return false;
    for (size_t i = b; i < e; i++) {
        const LineView l = ViewOf(doc, doc.lines[i]);
        size_t kb, ke, vb, ve;
        if (KeyValueRange(l, &kb, &ke, &vb, &ve) && RangeEqualsNoCase(l.s, kb, ke, key)) {
            *value = ValueText(l, vb, ve);
            return true;
        }
    }
    return false;
}

void IniSet(IniDoc *doc, const std::string &section, const std::string &key, const std::string &value) {
    const std::string text = key + "=" + value;
    size_t b, e;
    if (!FindSection(*doc, section, &b, &e)) {
        doc->lines.push_back(NewLine(doc, "[" + section + "]", doc->newLineEnd));
        doc->lines.push_back(NewLine(doc, text, doc->newLineEnd));
        return;
    }
    size_t lastKey = b;  // insert after the section's last key, before blank lines
    for (size_t i = b; i < e; i++) {
        const LineView l = ViewOf(*doc, doc->lines[i]);
        size_t kb, ke, vb, ve;
        if (KeyValueRange(l, &kb, &ke, &vb, &ve) && RangeEqualsNoCase(l.s, kb, ke, key)) {
            doc->lines[i] = NewLine(doc, text, doc->lines[i].end);  // the line keeps its own line end
            return;
        }
        if (!IsBlankLine(l)) lastKey = i + 1;
    }
    const IniLine line = NewLine(doc, text, doc->newLineEnd);
    doc->lines.insert(doc->lines.begin() + (std::ptrdiff_t)lastKey, line);
}

std::vector<IniEntry> IniSectionEntries(const IniDoc &doc, const std::string &section) {
    std::vector<IniEntry> entries;
    size_t b, e;
    if (!FindSection(doc, section, &b, &e)) return entries;
    for (size_t i = b; i < e; i++) {
        const LineView l = ViewOf(doc, doc.lines[i]);
        size_t kb, ke, vb, ve;
        if (KeyValueRange(l, &kb, &ke, &vb, &ve)) entries.push_back({std::string(l.s + kb, ke - kb), ValueText(l, vb, ve)});
    }
    return entries;
}

std::vector<std::string> IniKeys(const IniDoc &doc, const std::string &section) {
    std::vector<std::string> keys;
    for (IniEntry &en : IniSectionEntries(doc, section)) keys.push_back(std::move(en.key));
    return keys;
}

FileRead IniRead(const std::string &path, IniDoc *doc) {
    std::string bytes;
    const FileRead r = ReadFileUpTo(path, kIniMaxBytes, &bytes);
    IniParse(r == FileRead::Ok ? bytes : std::string(), doc);
    return r;
}

bool IniSave(const std::string &path, const IniDoc &doc) { return WriteFileReplacing(path, IniSerialize(doc)); }

std::string IniReadString(const std::string &path, const std::string &section, const std::string &key,
                          const std::string &def) {
    IniDoc doc;
    IniRead(path, &doc);
    std::string v;
    return IniGet(doc, section, key, &v) ? v : def;
}

int IniParseInt(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    // Digits stop counting once past the int range, so no length of text
    // can wrap the number around.
    const long long limit = neg ? -(long long)INT_MIN : (long long)INT_MAX;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (v <= limit) v = v * 10 + (text[i] - '0');
        i++;
    }
    if (v > limit) v = limit;
    return neg ? (int)-v : (int)v;
}

int IniReadInt(const std::string &path, const std::string &section, const std::string &key, int def) {
    IniDoc doc;
    IniRead(path, &doc);
    std::string v;
    return IniGet(doc, section, key, &v) ? IniParseInt(v) : def;
}

bool IniWriteString(const std::string &path, const std::string &section, const std::string &key,
                    const std::string &value) {
    IniDoc doc;
    if (!IniMayRewrite(IniRead(path, &doc))) return false;
    IniSet(&doc, section, key, value);
    return IniSave(path, doc);
}
