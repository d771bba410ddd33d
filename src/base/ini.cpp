#include "base/ini.h"

#include "base/fileio.h"
#include "base/text.h"

static std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) e--;
    return s.substr(b, e - b);
}

// Section name of a header line, or false.
static bool SectionOf(const std::string &line, std::string *name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

static bool KeyValueOf(const std::string &line, std::string *key, std::string *value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(t.substr(0, eq));
    if (value) {
        std::string v = Trim(t.substr(eq + 1));
        // The platform strips one pair of surrounding quotes.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return true;
}

void IniParse(const std::string &text, IniDoc *doc) {
    doc->lines.clear();
    size_t pos = 0;
    doc->bom = text.size() >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
               (unsigned char)text[2] == 0xBF;
    if (doc->bom) pos = 3;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        doc->lines.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
}

std::string IniSerialize(const IniDoc &doc) {
    std::string out;
    if (doc.bom) out = "\xEF\xBB\xBF";
    for (const std::string &l : doc.lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// Index range [begin, end) of the lines of a section's body; false if absent.
static bool FindSection(const IniDoc &doc, const std::string &section, size_t *begin, size_t *end) {
    for (size_t i = 0; i < doc.lines.size(); i++) {
        std::string name;
        if (SectionOf(doc.lines[i], &name) && EqualNoCase(name, section)) {
            size_t j = i + 1;
            std::string other;
            while (j < doc.lines.size() && !SectionOf(doc.lines[j], &other)) j++;
            *begin = i + 1;
            *end = j;
            return true;
        }
    }
    return false;
}

bool IniGet(const IniDoc &doc, const std::string &section, const std::string &key, std::string *value) {
    size_t b, e;
    if (!FindSection(doc, section, &b, &e)) return false;
    for (size_t i = b; i < e; i++) {
        std::string k, v;
        if (KeyValueOf(doc.lines[i], &k, &v) && EqualNoCase(k, key)) {
            *value = v;
            return true;
        }
    }
    return false;
}

void IniSet(IniDoc *doc, const std::string &section, const std::string &key, const std::string &value) {
    std::string line = key + "=" + value;
    size_t b, e;
    if (!FindSection(*doc, section, &b, &e)) {
        doc->lines.push_back("[" + section + "]");
        doc->lines.push_back(line);
        return;
    }
    size_t lastKey = b;  // insert after the section's last key, before blank lines
    for (size_t i = b; i < e; i++) {
        std::string k;
        if (KeyValueOf(doc->lines[i], &k, nullptr)) {
            if (EqualNoCase(k, key)) {
                doc->lines[i] = line;
                return;
            }
        }
        if (!Trim(doc->lines[i]).empty()) lastKey = i + 1;
    }
    doc->lines.insert(doc->lines.begin() + (std::ptrdiff_t)lastKey, line);
}

std::vector<std::string> IniKeys(const IniDoc &doc, const std::string &section) {
    std::vector<std::string> keys;
    size_t b, e;
    if (!FindSection(doc, section, &b, &e)) return keys;
    for (size_t i = b; i < e; i++) {
        std::string k;
        if (KeyValueOf(doc.lines[i], &k, nullptr)) keys.push_back(k);
    }
    return keys;
}

bool IniLoad(const std::string &path, IniDoc *doc) {
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        IniParse(std::string(), doc);
        return false;
    }
    IniParse(text, doc);
    return true;
}

bool IniSave(const std::string &path, const IniDoc &doc) { return WriteFileReplacing(path, IniSerialize(doc)); }

std::string IniReadString(const std::string &path, const std::string &section, const std::string &key,
                          const std::string &def) {
    IniDoc doc;
    IniLoad(path, &doc);
    std::string v;
    return IniGet(doc, section, key, &v) ? v : def;
}

int IniParseInt(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (v < 1000000000LL) v = v * 10 + (text[i] - '0');
        i++;
    }
    if (v > 2147483647LL) v = 2147483647LL;
    return neg ? -(int)v : (int)v;
}

int IniReadInt(const std::string &path, const std::string &section, const std::string &key, int def) {
    IniDoc doc;
    IniLoad(path, &doc);
    std::string v;
    return IniGet(doc, section, key, &v) ? IniParseInt(v) : def;
}

bool IniWriteString(const std::string &path, const std::string &section, const std::string &key,
                    const std::string &value) {
    IniDoc doc;
    // A file that exists but cannot be read must not be replaced by one key.
    if (!IniLoad(path, &doc) && FileExists(path)) return false;
    IniSet(&doc, section, key, value);
    return IniSave(path, doc);
}
