// The drawing primitives every painted part of the window shares: an
// off-screen buffer copied in one block, anti-aliased GDI+ shapes (discs,
// rounded rectangles, lines) and GDI text with letter spacing, the text
// pair and the section title. Colours are 0xRRGGBB (ui/skins.h); shapes
// take an alpha beside them. Nothing here is cached between drawings.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <string>

#include "ui/layout.h"
#include "ui/skins.h"

// Small owners of GDI and GDI+ objects: each releases what it holds when
// it goes out of scope, so that no return path forgets one. An owner that
// holds nothing (the system refused the object) releases nothing.
template <class Handle>
struct GdiOwner {
    Handle handle = nullptr;
    explicit GdiOwner(Handle h = nullptr) : handle(h) {}
    ~GdiOwner() {
        if (handle) DeleteObject(handle);
    }
    GdiOwner(const GdiOwner &) = delete;
    GdiOwner &operator=(const GdiOwner &) = delete;
    explicit operator bool() const { return handle != nullptr; }
};
using BrushOwner = GdiOwner<HBRUSH>;
using BitmapOwner = GdiOwner<HBITMAP>;

// An object selected into a device context until the end of the scope; a
// null object selects nothing.
struct DcSelection {
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    DcSelection(HDC d, HGDIOBJ object) : dc(d), old(object ? SelectObject(d, object) : nullptr) {}
    ~DcSelection() {
        if (old) SelectObject(dc, old);
    }
    DcSelection(const DcSelection &) = delete;
    DcSelection &operator=(const DcSelection &) = delete;
};

// A memory device context compatible with `target` (null: the screen).
struct MemoryDc {
    HDC dc = nullptr;
    explicit MemoryDc(HDC target) : dc(CreateCompatibleDC(target)) {}
    ~MemoryDc() {
        if (dc) DeleteDC(dc);
    }
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
};

// The whole screen's device context.
struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ScreenDc() = default;
    ~ScreenDc() {
        if (dc) ReleaseDC(nullptr, dc);
    }
    ScreenDc(const ScreenDc &) = delete;
    ScreenDc &operator=(const ScreenDc &) = delete;
};

// GDI+ objects, freed with their own deletion call.
template <class Object, Gdiplus::GpStatus (*Delete)(Object *)>
struct GpOwner {
    Object *object = nullptr;
    explicit GpOwner(Object *o = nullptr) : object(o) {}
    ~GpOwner() {
        if (object) Delete(object);
    }
    GpOwner(const GpOwner &) = delete;
    GpOwner &operator=(const GpOwner &) = delete;
    explicit operator bool() const { return object != nullptr; }
    Object *get() const { return object; }
};
using GpPenOwner = GpOwner<Gdiplus::GpPen, Gdiplus::DllExports::GdipDeletePen>;
using GpBrushOwner = GpOwner<Gdiplus::GpBrush, Gdiplus::DllExports::GdipDeleteBrush>;
using GpPathOwner = GpOwner<Gdiplus::GpPath, Gdiplus::DllExports::GdipDeletePath>;

// A memory device context holding a w × h bitmap. Begin fills nothing;
// End copies the bitmap to (x, y) of the target and frees everything; a
// buffer that is neither ended nor discarded is freed when it goes.
struct Offscreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int width = 0, height = 0;
    Offscreen() = default;
    ~Offscreen();
    Offscreen(const Offscreen &) = delete;
    Offscreen &operator=(const Offscreen &) = delete;
};
[[nodiscard]] bool BeginOffscreen(Offscreen *o, HDC target, int width, int height);
void EndOffscreen(Offscreen *o, HDC target, int x, int y);
// Frees without copying (a drawing that gave up).
void DiscardOffscreen(Offscreen *o);

// GDI+ graphics over a device context, anti-aliased with half-pixel
// offset; holds null when GDI+ refused.
struct Graphics {
    Gdiplus::GpGraphics *g = nullptr;
    explicit Graphics(HDC dc);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;
    explicit operator bool() const { return g != nullptr; }
};

// Solid GDI fill of a rectangle.
void FillSolid(HDC dc, const RECT &r, uint32_t colour);

// Shapes. alpha is the opacity 0..255.
void FillDisc(Gdiplus::GpGraphics *g, uint32_t colour, int alpha, float cx, float cy, float diameter);
// Rounded rectangles are four quarter-circle arcs whose diameter is the
// smaller of twice the radius, the width and the height. The filled one has
// no outline; the outlined one is inset by half a pixel, pen width 1.
void FillRoundRect(Gdiplus::GpGraphics *g, uint32_t colour, int alpha, float x, float y, float w, float h,
                   float radius);
void OutlineRoundRect(Gdiplus::GpGraphics *g, uint32_t colour, int alpha, float x, float y, float w, float h,
                      float radius);
// Fill, then the outline.
void DrawRoundRect(Gdiplus::GpGraphics *g, uint32_t fill, uint32_t outline, float x, float y, float w, float h,
                   float radius);
// A path of the rounded rectangle (for gradients); holds null on failure.
[[nodiscard]] Gdiplus::GpPath *RoundRectPath(float x, float y, float w, float h, float radius);
// The same shape added as one more figure of a path, so that many small
// shapes of one colour are filled in a single call.
void AddRoundRectFigure(Gdiplus::GpPath *path, float x, float y, float w, float h, float radius);
void FillPathSolid(Gdiplus::GpGraphics *g, uint32_t colour, int alpha, Gdiplus::GpPath *path);
// A pen; roundCaps also rounds the joins. Null on failure.
[[nodiscard]] Gdiplus::GpPen *MakePen(uint32_t colour, int alpha, float width, bool roundCaps);
void DrawLineF(Gdiplus::GpGraphics *g, uint32_t colour, int alpha, float width, float x0, float y0, float x1,
               float y1);

// Text, drawn with GDI in the given font, transparent background.
// spacing: extra pixels after each character. format: DT_* flags.
std::wstring UpperWide(const std::string &utf8);  // upper-cased, accents included
SIZE MeasureTextW(HDC dc, HFONT font, const std::wstring &text, int spacing, UINT format = DT_SINGLELINE);
int TextWidth(HDC dc, HFONT font, const std::string &utf8, int spacing = 0);
void DrawTextW2(HDC dc, HFONT font, uint32_t colour, const std::wstring &text, RECT r, UINT format,
                int spacing = 0);
void DrawTextUtf8(HDC dc, HFONT font, uint32_t colour, const std::string &utf8, RECT r, UINT format,
                  int spacing = 0);

// A main text followed, after 10 pixels, by a secondary text in the
// monospaced font and the faint colour; the secondary text is dropped when
// the rectangle is too narrow for both.
void DrawTextPair(HDC dc, const UiRect &rect, const std::string &mainText, const std::string &secondaryText,
                  HFONT font, HFONT monoFont, uint32_t colour, uint32_t faintColour, bool centred);
// An accent dot, the title upper-cased with letter spacing 2, and the part
// after " (" as a faint monospaced aside. fonts: the window's fonts indexed
// by FontId.
void DrawSectionTitle(HDC dc, const UiRect &rect, const std::string &text, const Skin &skin,
                      const HFONT *fonts);

inline RECT ToRECT(const UiRect &r) { return RECT{r.left, r.top, r.right, r.bottom}; }
