/*
 * Implements the shared drawing primitives over GDI and GDI+: an off-screen bitmap buffer, rounded
 * shapes, pens and lines built as short-lived GDI+ objects that their owners free at scope end,
 * and GDI text measuring and drawing. Each shape function returns quietly when its graphics
 * object, path, brush or pen is null, so a refused GDI+ call draws nothing. Text goes through
 * MeasureTextW and DrawTextW2, which send single-line, unspaced text holding characters beyond
 * U+FFFF to the emoji line code and use DrawTextW otherwise. The text pair and the section title
 * are built on these two.
 */
#include "ui/draw_win.h"

#include <algorithm>

#include "base/fileio.h"
#include "ui/controls.h"
#include "ui/emoji_text_win.h"
#include "ui/text_pair.h"

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpBrush;
using Gdiplus::GpGraphics;
using Gdiplus::GpPath;
using Gdiplus::GpPen;
using Gdiplus::GpSolidFill;

// Destruction discards, so a buffer that was begun but never ended still frees its DC and bitmap,
// without copying.
Offscreen::~Offscreen() { DiscardOffscreen(this); }

bool BeginOffscreen(Offscreen *o, HDC target, int width, int height) {
    // Discarding first lets a buffer be begun again without leaking the previous DC and bitmap.
    DiscardOffscreen(o);
    // A zero or negative size leaves the buffer empty and returns false; EndOffscreen then copies
    // nothing because dc stays null.
    if (width <= 0 || height <= 0) return false;
    o->dc = CreateCompatibleDC(target);
    if (!o->dc) return false;
    o->bitmap = CreateCompatibleBitmap(target, width, height);
    // When the bitmap fails, the DC made just above is deleted so the buffer is left fully empty.
    if (!o->bitmap) {
        DeleteDC(o->dc);
        o->dc = nullptr;
        return false;
    }
    // The DC's original bitmap is kept so DiscardOffscreen can select it back before deleting,
    // since GDI does not delete a bitmap still selected into a DC.
    o->oldBitmap = SelectObject(o->dc, o->bitmap);
    o->width = width;
    o->height = height;
    // Transparent background mode, so text drawn into the buffer paints only its glyphs and no box
    // behind them.
    SetBkMode(o->dc, TRANSPARENT);
    return true;
}

void DiscardOffscreen(Offscreen *o) {
    if (o->dc) {
        // Selecting the original bitmap back releases this buffer's bitmap from the DC, so the
        // DeleteObject below can free it.
        SelectObject(o->dc, o->oldBitmap);
        DeleteDC(o->dc);
    }
    if (o->bitmap) DeleteObject(o->bitmap);
    // All fields are reset, so a second discard, or the destructor after EndOffscreen, does
    // nothing.
    o->dc = nullptr;
    o->bitmap = nullptr;
    o->oldBitmap = nullptr;
    o->width = o->height = 0;
}

void EndOffscreen(Offscreen *o, HDC target, int x, int y) {
    // The whole width × height block is copied in one BitBlt, then everything is freed; with no DC
    // (never begun or failed) only the discard runs.
    if (o->dc) BitBlt(target, x, y, o->width, o->height, o->dc, 0, 0, SRCCOPY);
    DiscardOffscreen(o);
}

Graphics::Graphics(HDC dc) {
    // On failure g is forced to null, so every shape call given it returns early and the
    // destructor deletes nothing.
    if (gp::GdipCreateFromHDC(dc, &g) != Gdiplus::Ok) {
        g = nullptr;
        return;
    }
    // Set once here, so every shape drawn through this object is anti-aliased with the same pixel
    // offset.
    gp::GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
    gp::GdipSetPixelOffsetMode(g, Gdiplus::PixelOffsetModeHalf);
}

Graphics::~Graphics() {
    if (g) gp::GdipDeleteGraphics(g);
}

namespace {

// A solid GDI+ brush; holds null when GDI+ refused.
GpBrush *SolidBrush(uint32_t colour, int alpha) {
    GpSolidFill *b = nullptr;
    // A failed creation returns null, which each caller's owner tests before filling.
    if (gp::GdipCreateSolidFill(ColourArgb(colour, alpha), &b) != Gdiplus::Ok) return nullptr;
    // The solid fill is handed out as the GpBrush that the fill calls and GdipDeleteBrush take.
    return (GpBrush *)b;
}

}  // namespace

void FillSolid(HDC dc, const RECT &r, uint32_t colour) {
    // The brush lives only for this fill: BrushOwner deletes it at scope end, and a refused brush
    // fills nothing.
    const BrushOwner b(CreateSolidBrush(ColourToBgr(colour)));
    if (b) FillRect(dc, &r, b.handle);
}

void FillDisc(GpGraphics *g, uint32_t colour, int alpha, float cx, float cy, float diameter) {
    if (!g || diameter <= 0) return;
    const GpBrushOwner b(SolidBrush(colour, alpha));
    // The bounding square is shifted by half the diameter so (cx, cy) is the centre; e.g. cx 10
    // with diameter 5.2 spans x 7.4 to 12.6.
    if (b) gp::GdipFillEllipse(g, b.get(), cx - diameter / 2, cy - diameter / 2, diameter, diameter);
}

void AddRoundRectFigure(GpPath *path, float x, float y, float w, float h, float radius) {
    if (!path || w <= 0 || h <= 0) return;
    // The corner diameter is clamped to the shorter side, so a large radius turns the short ends
    // into semicircles; e.g. w 40, h 10, radius 8 gives d = min(16, 10) = 10.
    const float d = std::min(radius * 2, std::min(w, h));
    // A zero or negative radius adds a plain rectangle instead of arcs.
    if (d <= 0) {
        gp::GdipAddPathRectangle(path, x, y, w, h);
        return;
    }
    // A new figure keeps this shape apart from earlier ones in the same path; the four arcs go
    // clockwise from the top-left corner (180°, 270°, 0°, 90°) and the path joins them with
    // straight edges.
    gp::GdipStartPathFigure(path);
    gp::GdipAddPathArc(path, x, y, d, d, 180, 90);
    gp::GdipAddPathArc(path, x + w - d, y, d, d, 270, 90);
    gp::GdipAddPathArc(path, x + w - d, y + h - d, d, d, 0, 90);
    gp::GdipAddPathArc(path, x, y + h - d, d, d, 90, 90);
    gp::GdipClosePathFigure(path);
}

GpPath *RoundRectPath(float x, float y, float w, float h, float radius) {
    if (w <= 0 || h <= 0) return nullptr;
    GpPath *path = nullptr;
    // In alternate fill mode, areas where figures of one path overlap cancel out instead of
    // filling twice.
    if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return nullptr;
    AddRoundRectFigure(path, x, y, w, h, radius);
    // The caller owns the returned path and frees it, for example through GpPathOwner.
    return path;
}

void FillPathSolid(GpGraphics *g, uint32_t colour, int alpha, GpPath *path) {
    if (!g || !path) return;
    const GpBrushOwner b(SolidBrush(colour, alpha));
    if (b) gp::GdipFillPath(g, b.get(), path);
}

void FillRoundRect(GpGraphics *g, uint32_t colour, int alpha, float x, float y, float w, float h, float radius) {
    if (!g) return;
    // The temporary path is freed at scope end; an empty width or height yields no path, so
    // nothing is drawn.
    const GpPathOwner path(RoundRectPath(x, y, w, h, radius));
    if (path) FillPathSolid(g, colour, alpha, path.get());
}

void OutlineRoundRect(GpGraphics *g, uint32_t colour, int alpha, float x, float y, float w, float h,
                      float radius) {
    if (!g) return;
    // Insetting by half a pixel keeps a 1-pixel pen centred on the path inside the x..x+w box;
    // e.g. x 0, w 20 strokes from 0.5 to 19.5.
    const GpPathOwner path(RoundRectPath(x + 0.5f, y + 0.5f, w - 1, h - 1, radius));
    if (!path) return;
    const GpPenOwner pen(MakePen(colour, alpha, 1, false));
    if (pen) gp::GdipDrawPath(g, pen.get(), path.get());
}

void DrawRoundRect(GpGraphics *g, uint32_t fill, uint32_t outline, float x, float y, float w, float h,
                   float radius) {
    // Both passes are fully opaque, and the fill comes first so the outline lies on top.
    FillRoundRect(g, fill, 255, x, y, w, h, radius);
    OutlineRoundRect(g, outline, 255, x, y, w, h, radius);
}

GpPen *MakePen(uint32_t colour, int alpha, float width, bool roundCaps) {
    GpPen *p = nullptr;
    // The width is in pixels whatever the graphics' page unit; a failed creation returns null and
    // the caller's owner then draws nothing.
    if (gp::GdipCreatePen1(ColourArgb(colour, alpha), width, Gdiplus::UnitPixel, &p) != Gdiplus::Ok) return nullptr;
    if (roundCaps) {
        // Round caps at both ends and on dashes, plus round joins, so thick strokes end and turn
        // smoothly.
        gp::GdipSetPenLineCap197819(p, Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
        gp::GdipSetPenLineJoin(p, Gdiplus::LineJoinRound);
    }
    return p;
}

void DrawLineF(GpGraphics *g, uint32_t colour, int alpha, float width, float x0, float y0, float x1, float y1) {
    if (!g) return;
    // A fresh square-capped pen for each line, freed on return.
    const GpPenOwner p(MakePen(colour, alpha, width, false));
    if (p) gp::GdipDrawLine(g, p.get(), x0, y0, x1, y1);
}

std::wstring UpperWide(const std::string &utf8) {
    std::wstring w = Utf8ToWide(utf8);
    // CharUpperBuffW upper-cases in place, accented letters included; an empty string is skipped
    // so &w[0] is never taken on it.
    if (!w.empty()) CharUpperBuffW(&w[0], (DWORD)w.size());
    return w;
}

SIZE MeasureTextW(HDC dc, HFONT font, const std::wstring &text, int spacing, UINT format) {
    SIZE s = {0, 0};
    if (text.empty()) return s;
    // Only single-line, unspaced text with surrogate pairs goes to the emoji code, so spaced text
    // always uses DrawTextW; with no font given, the DC's current font is used.
    if ((format & DT_SINGLELINE) && spacing == 0 && HasAstralChars(text))
        return MeasureEmojiLine(dc, font ? font : (HFONT)GetCurrentObject(dc, OBJ_FONT), text);
    const DcSelection selected(dc, font);
    const int oldExtra = SetTextCharacterExtra(dc, spacing);
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT measures without drawing; ellipsis and vertical alignment flags are removed
    // because they only shorten or place the text, not its natural size.
    DrawTextW(dc, text.c_str(), (int)text.size(), &r, (format & ~(UINT)(DT_END_ELLIPSIS | DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT | DT_NOPREFIX);
    // The previous character extra is restored so measuring leaves later drawing unchanged.
    SetTextCharacterExtra(dc, oldExtra);
    s.cx = r.right - r.left;
    s.cy = r.bottom - r.top;
    return s;
}

int TextWidth(HDC dc, HFONT font, const std::string &utf8, int spacing) {
    return MeasureTextW(dc, font, Utf8ToWide(utf8), spacing).cx;
}

void DrawTextW2(HDC dc, HFONT font, uint32_t colour, const std::wstring &text, RECT r, UINT format, int spacing) {
    // Empty text or a rectangle with no width draws nothing.
    if (text.empty() || r.right <= r.left) return;
    // Under Wine a font selection asks the X server's resource database
    // (files read anew on a server without one): a font already current is
    // not selected again.
    const DcSelection selected(dc, font != (HFONT)GetCurrentObject(dc, OBJ_FONT) ? font : nullptr);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, ColourToBgr(colour));
    const int oldExtra = SetTextCharacterExtra(dc, spacing);
    // The same routing rule as MeasureTextW, so a string is drawn by the path that measured it.
    if ((format & DT_SINGLELINE) && spacing == 0 && HasAstralChars(text))
        DrawEmojiLine(dc, font ? font : (HFONT)GetCurrentObject(dc, OBJ_FONT), text, r, format);
    else
        DrawTextW(dc, text.c_str(), (int)text.size(), &r, format | DT_NOPREFIX);
    // Spacing, colour and background mode are restored in reverse order of setting, leaving the
    // caller's DC as it was.
    SetTextCharacterExtra(dc, oldExtra);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void DrawTextUtf8(HDC dc, HFONT font, uint32_t colour, const std::string &utf8, RECT r, UINT format, int spacing) {
    DrawTextW2(dc, font, colour, Utf8ToWide(utf8), r, format, spacing);
}

void DrawTextPair(HDC dc, const UiRect &rect, const std::string &mainText, const std::string &secondaryText,
                  HFONT font, HFONT monoFont, uint32_t colour, uint32_t faintColour, bool centred) {
    const std::wstring mainW = Utf8ToWide(mainText);
    const std::wstring secW = Utf8ToWide(secondaryText);
    const int mainWidth = MeasureTextW(dc, font, mainW, 0).cx;
    const int secWidth = secW.empty() ? 0 : MeasureTextW(dc, monoFont, secW, 0).cx;
    // A non-empty secondary text is passed with a width of at least 1, so a zero measurement is
    // not taken for an absent one.
    const TextPairPlacement at = PlaceTextPair(rect, mainWidth, secW.empty() ? 0 : std::max(secWidth, 1), centred);
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The main text runs from its placed x to the right edge with an ellipsis, so it shortens
    // instead of overflowing; the secondary text is drawn only when placement kept it.
    DrawTextW2(dc, font, colour, mainW, RECT{at.mainX, rect.top, rect.right, rect.bottom}, line | DT_END_ELLIPSIS);
    if (at.secondaryKept) DrawTextW2(dc, monoFont, faintColour, secW, ToRECT(at.secondaryRect), line);
}

void DrawSectionTitle(HDC dc, const UiRect &rect, const std::string &text, const Skin &skin, const HFONT *fonts) {
    const TextPair parts = SplitSectionTitle(text);
    {
        // The block ends the GDI+ graphics before the GDI text calls below draw on the same DC.
        const Graphics g(dc);
        FillDisc(g.g, skin.accent, 255, rect.left + 3.0f, (rect.top + rect.bottom) / 2.0f, 5.2f);
    }

    HFONT section = fonts[(int)FontId::Section];
    const std::wstring title = UpperWide(parts.main);
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const int x = SectionTitleTextX(rect.left);
    // The title is drawn with 2 pixels of extra letter spacing, in a colour that MixColour blends
    // from the text and dimmed text colours.
    DrawTextW2(dc, section, MixColour(skin.text, skin.textDim, 70), title, RECT{x, rect.top, rect.right, rect.bottom},
               line, 2);
    // Titles without an aside end after the main part.
    if (parts.secondary.empty()) return;
    // Measured with the same spacing of 2 it was drawn with, so the aside starts after the spaced
    // title.
    const int titleWidth = MeasureTextW(dc, section, title, 2).cx;
    DrawTextUtf8(dc, fonts[(int)FontId::Mono], skin.textFaint, parts.secondary,
                 RECT{SectionTitleSecondaryX(rect.left, titleWidth), rect.top, rect.right, rect.bottom},
                 line | DT_END_ELLIPSIS);
}
