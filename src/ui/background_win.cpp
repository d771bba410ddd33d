/*
 * Paints the main window's background into an off-screen buffer and copies it to the window in one
 * block. The window colour goes down first. GDI+ then draws the rounded bands, and GDI adds the
 * panel dividers and titles, the header texts with their logo, and the large logo on the about
 * page. The two helpers are called only from PaintBackground, and they read the layout already
 * held in the UI state.
 */
#include "ui/background_win.h"

#include <algorithm>

#include "base/fileio.h"
#include "ui/background.h"
#include "ui/draw_win.h"
#include "ui/logo_win.h"
#include "ui/skins.h"

namespace {

const char kProductName[] = "ORVALEN";
const char kSubtitle[] = "VOIX FM \xC2\xB7 EFFETS \xC2\xB7 v3.7.0";
constexpr int kAboutPage = 4;

void DrawBands(Gdiplus::GpGraphics *g, const LayoutResult &lay, const Skin &skin) {
    // Empty rectangles are skipped, so any band the layout leaves out is simply not drawn.
    const auto band = [&](const UiRect &r, uint32_t fill, uint32_t outline, float radius) {
        if (!r.empty()) DrawRoundRect(g, fill, outline, (float)r.left, (float)r.top, (float)r.width(), (float)r.height(), radius);
    };
    band(lay.headerRect, skin.panel, skin.border, 10);
    band(lay.statusRect, skin.panel, skin.border, 8);
    for (const Panel &p : lay.panels) band(p.rect, skin.panel, skin.border, 10);
    for (const UiRect &r : lay.slotFrames) band(r, skin.field, skin.faceBorder, 6);
}

void DrawHeaderTexts(HDC dc, const UiState *ui, const LogoMask *logo, const Skin &skin) {
    const UiRect &h = ui->layout.headerRect;
    if (h.empty()) return;
    const int m = (h.top + h.bottom) / 2;
    const int L = h.left;
    HFONT header = ui->fonts[(int)FontId::Header], mono = ui->fonts[(int)FontId::Mono];
    const std::wstring name = Utf8ToWide(kProductName), sub = Utf8ToWide(kSubtitle);
    // Both widths are measured with the letter spacing they are drawn with (4 and 1), so the logo
    // placed from them lands just past the wider text.
    const int tw = MeasureTextW(dc, header, name, 4).cx;
    const int sw = MeasureTextW(dc, mono, sub, 1).cx;
    // The name sits bottom-aligned from 15 to 3 pixels above the band's middle. The subtitle runs
    // from 3 to 17 below it.
    DrawTextW2(dc, header, skin.text, name, RECT{L + 18, m - 15, L + 18 + tw + 8, m + 3}, DT_SINGLELINE | DT_BOTTOM, 4);
    DrawTextW2(dc, mono, skin.textDim, sub, RECT{L + 18, m + 3, L + 318, m + 17}, DT_SINGLELINE, 1);
    const int tabsLeft = ui->layout.tabsLeft;
    if (logo && LogoMaskUsable(*logo)) {
        const HeaderLogoPlace at = PlaceHeaderLogo(h, tabsLeft, tw, sw, (int)logo->width, (int)logo->height);
        if (at.shown) DrawLogo(*logo, dc, at.x, at.y, kHeaderLogoWidth, skin.text, skin.panel, 170);
    }
    // A one-pixel vertical divider 10 pixels left of the tabs, inset 10 pixels from the band's top
    // and bottom.
    FillSolid(dc, RECT{tabsLeft - 10, h.top + 10, tabsLeft - 9, h.bottom - 10}, skin.border);
}

}  // namespace

void PaintBackground(const UiState *ui, const LogoMask *logo, HWND window, HDC dc) {
    const Skin &skin = UiSkin(ui);
    // A child's device context gets only its clip box in the panel colour. The full paint below is
    // for the main window's own context.
    if (WindowFromDC(dc) != window) {
        RECT clip;
        if (GetClipBox(dc, &clip) != ERROR) FillSolid(dc, clip, skin.panel);
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    Offscreen o;
    if (!BeginOffscreen(&o, dc, client.right, client.bottom)) {
        FillSolid(dc, client, skin.window);  // no memory for the buffer: at least the colour
        return;
    }
    FillSolid(o.dc, client, skin.window);
    const LayoutResult &lay = ui->layout;
    {
        // The block ends the GDI+ graphics object before the plain GDI drawing that follows on the
        // same buffer.
        const Graphics g(o.dc);
        DrawBands(g.g, lay, skin);
    }
    for (const Panel &p : lay.panels)
        if (p.titled && !p.rect.empty())
            FillSolid(o.dc, RECT{p.rect.left + 1, p.rect.top + 32, p.rect.right - 1, p.rect.top + 33}, skin.border);
    for (const Panel &p : lay.panels)
        if (!p.title.empty() && !p.rect.empty())
            DrawSectionTitle(o.dc, UiRect{p.rect.left + 14, p.rect.top, p.rect.right - 14, p.rect.top + 32}, p.title,
                             skin, ui->fonts);
    DrawHeaderTexts(o.dc, ui, logo, skin);
    const UiRect &lr = lay.logoRect;
    // The large logo fills logoRect's width, and only on the about page with a usable mask.
    if (UiPage(ui) == kAboutPage && !lr.empty() && logo && LogoMaskUsable(*logo))
        DrawLogo(*logo, o.dc, lr.left, lr.top, lr.width(), skin.accentHi, skin.panel, 255);
    EndOffscreen(&o, dc, 0, 0);
}
