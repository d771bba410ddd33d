#include "ui/logo_win.h"

#include <cstring>
#include <vector>

#include "ui/draw_win.h"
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
    const MemoryDc src(dc);
    if (!src.dc) return;
    const DcSelection selected(src.dc, bitmap);
    BitBlt(dc, x, y, width, height, src.dc, 0, 0, SRCCOPY);
}

// The full-size picture scaled to width × height with halftone filtering;
// null when any allocation fails.
HBITMAP BuildScaledLogo(const LogoMask &mask, uint32_t ink, uint32_t background, int width, int height) {
    const std::vector<uint32_t> pixels = BuildLogoPixels(mask, ink, background);
    if (pixels.empty()) return nullptr;
    void *srcBits = nullptr;
    const BitmapOwner full(MakeDib((int)mask.width, (int)mask.height, &srcBits));
    if (!full || !srcBits) return nullptr;
    std::memcpy(srcBits, pixels.data(), pixels.size() * sizeof(uint32_t));
    GdiFlush();

    void *dstBits = nullptr;
    BitmapOwner scaled(MakeDib(width, height, &dstBits));
    const MemoryDc srcDc(nullptr), dstDc(nullptr);
    if (!scaled || !srcDc.dc || !dstDc.dc) return nullptr;
    bool ok;
    {
        const DcSelection fromFull(srcDc.dc, full.handle), intoScaled(dstDc.dc, scaled.handle);
        SetStretchBltMode(dstDc.dc, HALFTONE);
        SetBrushOrgEx(dstDc.dc, 0, 0, nullptr);  // halftone needs its brush origin reset
        ok = StretchBlt(dstDc.dc, 0, 0, width, height, srcDc.dc, 0, 0, (int)mask.width, (int)mask.height, SRCCOPY) != 0;
    }
    if (!ok) return nullptr;
    HBITMAP kept = scaled.handle;  // the cache owns it from here
    scaled.handle = nullptr;
    return kept;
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
