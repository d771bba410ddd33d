/*
 * Measures and draws one line mixing ordinary text and emoji by splitting it into runs: emoji runs
 * get a separate emoji face and Uniscribe shaping, ordinary runs the caller's font. Analyse
 * measures each run and keeps its shaping analysis; MeasureEmojiLine sums the widths, and
 * DrawEmojiLine places the whole line as DrawText would, then draws run after run on one shared
 * baseline. Both free the analyses afterwards and restore the DC's selected font.
 */
#include "ui/emoji_text_win.h"

#include <usp10.h>

#include <vector>

#include "ui/emoji_runs.h"

namespace {

const char16_t *U16(const std::wstring &s) { return reinterpret_cast<const char16_t *>(s.c_str()); }

// The emoji face at each character height the interface uses, made on
// first use and kept for the program's life (the interface thread alone
// draws).
HFONT EmojiFontFor(HFONT font) {
    struct Entry {
        LONG height;
        HFONT font;
    };
    // Up to eight heights are cached; a lookup compares lfHeight alone, because every other field
    // of the derived face is fixed below.
    static Entry cache[8];
    static int used = 0;
    LOGFONTW lf = {};
    if (!GetObjectW(font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) return nullptr;
    for (int i = 0; i < used; i++)
        if (cache[i].height == lf.lfHeight) return cache[i].font;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = lf.lfUnderline = lf.lfStrikeOut = FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(lf.lfFaceName, L"Segoe UI Emoji");
    HFONT made = CreateFontIndirectW(&lf);
    if (made && used < 8) cache[used++] = Entry{lf.lfHeight, made};
    return made;
}

struct Piece {
    std::wstring text;
    HFONT font;
    SCRIPT_STRING_ANALYSIS ssa = nullptr;  // emoji runs only
    int width = 0;
    int ascent = 0, height = 0;
};

// Measures every run; emoji runs keep their analysis for drawing.
std::vector<Piece> Analyse(HDC dc, HFONT font, const std::wstring &text) {
    std::vector<Piece> pieces;
    HGDIOBJ old = SelectObject(dc, font);
    for (const TextRun &r : SplitEmojiRuns(U16(text), text.size())) {
        Piece p;
        p.text = text.substr(r.begin, r.end - r.begin);
        p.font = r.emoji ? EmojiFontFor(font) : font;
        // If no emoji face could be made, the run falls back to the caller's font.
        if (!p.font) p.font = font;
        SelectObject(dc, p.font);
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        p.ascent = tm.tmAscent;
        p.height = tm.tmHeight;
        // Emoji runs are shaped by ScriptStringAnalyse and measured from its size; a failed
        // analysis, like an ordinary run, is measured with GetTextExtentPoint32W and later drawn
        // with ExtTextOutW.
        if (r.emoji && SUCCEEDED(ScriptStringAnalyse(dc, p.text.c_str(), (int)p.text.size(), 0, -1, SSA_GLYPHS, 0,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr, &p.ssa))) {
            const SIZE *s = ScriptString_pSize(p.ssa);
            p.width = s ? s->cx : 0;
        } else {
            SIZE s = {};
            GetTextExtentPoint32W(dc, p.text.c_str(), (int)p.text.size(), &s);
            p.width = s.cx;
        }
        pieces.push_back(p);
    }
    SelectObject(dc, old);
    return pieces;
}

void Free(std::vector<Piece> *pieces) {
    for (Piece &p : *pieces)
        if (p.ssa) ScriptStringFree(&p.ssa);
}

}  // namespace

bool HasAstralChars(const std::wstring &text) { return HasAstralChars(U16(text), text.size()); }

SIZE MeasureEmojiLine(HDC dc, HFONT font, const std::wstring &text) {
    std::vector<Piece> pieces = Analyse(dc, font, text);
    SIZE s = {0, 0};
    for (const Piece &p : pieces) {
        s.cx += p.width;
        // The height comes from runs in the main font, so emoji runs do not change the reported
        // line height.
        if (p.font == font) s.cy = p.height;
    }
    Free(&pieces);
    return s;
}

void DrawEmojiLine(HDC dc, HFONT font, const std::wstring &text, RECT rect, UINT format) {
    std::vector<Piece> pieces = Analyse(dc, font, text);
    int width = 0, ascent = 0, height = 0;
    for (const Piece &p : pieces) {
        width += p.width;
        // Ascent and height come from the last main-font run, or from the first run when none uses
        // the main font.
        if (p.font == font || !height) ascent = p.ascent, height = p.height;
    }
    // Placed as DrawText places one line of the main font.
    int x = rect.left;
    // E.g. rect from 0 to 100, width 40, centred: x = (0 + 100 − 40) / 2 = 30.
    if (format & DT_CENTER) x = (rect.left + rect.right - width) / 2;
    else if (format & DT_RIGHT) x = rect.right - width;
    int top = rect.top;
    if (format & DT_VCENTER) top = (rect.top + rect.bottom - height) / 2;
    else if (format & DT_BOTTOM) top = rect.bottom - height;
    const int baseline = top + ascent;

    HGDIOBJ old = SelectObject(dc, font);
    for (Piece &p : pieces) {
        SelectObject(dc, p.font);
        // Each run's top is the shared baseline minus its own ascent, so faces of different ascent
        // sit on one baseline.
        const int y = baseline - p.ascent;
        // ETO_CLIPPED with rect keeps a run that overflows from drawing outside the rectangle.
        if (p.ssa) ScriptStringOut(p.ssa, x, y, ETO_CLIPPED, &rect, 0, 0, FALSE);
        else ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, p.text.c_str(), (UINT)p.text.size(), nullptr);
        x += p.width;
    }
    SelectObject(dc, old);
    Free(&pieces);
}
