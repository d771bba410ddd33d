#include "ui/logo_win.h"

#include <cstring>
#include <vector>

#include "ui/splash.h"

namespace {

// The header, the about panel and the splash draw the same few variants
// again and again; a skin change adds new ones, the oldest slot goes.
LogoCache g_logoCache;

// A 32-bit top-down DIB section (0x00RRGGBB in memory order B, G, R, 0).
HBITMAP MakeDib(int width, int height, void **bits) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

void CopyBitmap(HDC dc, int x, int y, HBITMAP bitmap, int width, int height) {
    HDC src = CreateCompatibleDC(dc);
    if (!src) return;
    HGDIOBJ old = SelectObject(src, bitmap);
    BitBlt(dc, x, y, width, height, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

// The full-size picture scaled to width × height with halftone filtering;
// null when any allocation fails.
HBITMAP BuildScaledLogo(const LogoMask &mask, uint32_t ink, uint32_t background, int width, int height) {
    const std::vector<uint32_t> pixels = BuildLogoPixels(mask, ink, background);
    if (pixels.empty()) return nullptr;
    void *srcBits = nullptr;
    HBITMAP full = MakeDib((int)mask.width, (int)mask.height, &srcBits);
    if (!full || !srcBits) {
        if (full) DeleteObject(full);
        return nullptr;
    }
    std::memcpy(srcBits, pixels.data(), pixels.size() * sizeof(uint32_t));
    GdiFlush();

    void *dstBits = nullptr;
    HBITMAP scaled = MakeDib(width, height, &dstBits);
    HDC srcDc = CreateCompatibleDC(nullptr);
    HDC dstDc = CreateCompatibleDC(nullptr);
    bool ok = scaled && srcDc && dstDc;
    if (ok) {
        HGDIOBJ oldSrc = SelectObject(srcDc, full);
        HGDIOBJ oldDst = SelectObject(dstDc, scaled);
        SetStretchBltMode(dstDc, HALFTONE);
        SetBrushOrgEx(dstDc, 0, 0, nullptr);  // halftone needs its brush origin reset
        ok = StretchBlt(dstDc, 0, 0, width, height, srcDc, 0, 0, (int)mask.width, (int)mask.height, SRCCOPY) != 0;
        SelectObject(srcDc, oldSrc);
        SelectObject(dstDc, oldDst);
    }
    if (srcDc) DeleteDC(srcDc);
    if (dstDc) DeleteDC(dstDc);
    DeleteObject(full);
    if (!ok && scaled) {
        DeleteObject(scaled);
        scaled = nullptr;
    }
    return scaled;
}

}  // namespace

void DrawLogo(const LogoMask &mask, HDC dc, int x, int y, int width, uint32_t colour, uint32_t background,
              int opacity) {
    if (!dc || width <= 0 || !LogoMaskUsable(mask)) return;
    const int height = LogoScaledHeight(mask, width);
    if (height <= 0) return;
    const uint32_t ink = LogoInk(colour, background, opacity);
    if (const LogoCacheEntry *e = FindLogo(g_logoCache, width, ink, background)) {
        CopyBitmap(dc, x, y, (HBITMAP)e->bitmap, width, height);
        return;
    }
    HBITMAP scaled = BuildScaledLogo(mask, ink, background, width, height);
    if (!scaled) return;
    CopyBitmap(dc, x, y, scaled, width, height);
    if (void *displaced = StoreLogo(&g_logoCache, scaled, width, ink, background))
        DeleteObject((HBITMAP)displaced);
}
