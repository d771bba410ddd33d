#include "ui/meters_win.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fileio.h"
#include "effects/fun_effect.h"
#include "engine/engine.h"
#include "ui/draw_win.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The fun voice the title line names; 0 (none) without a voice.
int ShownEffect(const UiState *ui) { return ui->source.voice ? EffectIndex(ui->source.voice->fx_type) : 0; }

// Shapes go through GDI+ and texts through GDI on the same device context;
// GDI+ is flushed before a text is drawn over its shapes.
void FlushShapes(Gdiplus::GpGraphics *g) {
    if (g) Gdiplus::DllExports::GdipFlush(g, Gdiplus::FlushIntentionSync);
}

void DrawStateIndicator(HDC dc, Gdiplus::GpGraphics *g, const MeterStateIndicator &s, const HFONT *fonts, int w) {
    if (s.pill) {
        const UiRect &r = s.pillRect;
        DrawRoundRect(g, s.pillFill, s.colour, (float)r.left, (float)r.top, (float)r.width(), (float)r.height(), 9);
        FlushShapes(g);
        DrawTextW2(dc, fonts[(int)FontId::Label], s.pillText, UpperWide(s.text), ToRECT(r),
                   DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1);
        return;
    }
    HFONT mono = fonts[(int)FontId::Mono];
    const std::wstring text = Utf8ToWide(s.text);
    const int tw = MeasureTextW(dc, mono, text, 0).cx;
    const float cx = (float)MeterStateDotX(w, tw), cy = (float)kMeterStateDotY;
    if (s.halo) FillDisc(g, s.colour, 50, cx, cy, 14);
    FillDisc(g, s.colour, 255, cx, cy, 7);
    FlushShapes(g);
    DrawTextW2(dc, mono, s.colour, text, RECT{0, 0, w, 26}, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
}

}  // namespace

namespace {

constexpr int kMeterParts = 1 + kMeterRowCount;

// Part k's rectangle in panel coordinates: part 0 is the title line with
// its state indicator, parts 1 to 9 the rows.
UiRect PartRect(int k, int w, int h) {
    return k == 0 ? UiRect{0, 0, w, kMeterTitleHeight} : MeterRowRect(w, h, k - 1);
}

bool SameDisplay(const MeterDisplay &a, const MeterDisplay &b) {
    return a.meterIn == b.meterIn && a.meterOut == b.meterOut && a.meterOutHold == b.meterOutHold &&
           a.meterHoldTicks == b.meterHoldTicks;
}

bool SameGains(const MeterGains &a, const MeterGains &b) {
    return a.agc_gain_db == b.agc_gain_db && a.comp_lo_db == b.comp_lo_db && a.comp_mid_db == b.comp_mid_db &&
           a.comp_hi_db == b.comp_hi_db && a.deesser_db == b.deesser_db && a.limiter_db == b.limiter_db &&
           a.gate_db == b.gate_db;
}

}  // namespace

namespace {
void PaintMeterParts(HDC dc, UiState *ui, const Engine *e, unsigned parts, const RECT *box);
}  // namespace

void TickMeters(UiState *ui, Engine *e) {
    TickMeters(&ui->meters, &e->meters, e->engineRunning);
    const MeterGains gains = ReadMeterGains(e->meters);
    const bool newTexts = TickMeterReadout(&ui->metersReadout, ui->meters, gains);
    MeterPanelPicture &last = ui->metersPicture;
    const UiRect &r = ui->layout.metersRect;
    // Minimised or in the notification area nothing is seen: the ballistics
    // go on, and the whole window is painted anew when it shows again.
    if (!ui->mainWindow || r.empty() || IsIconic(ui->mainWindow) || !IsWindowVisible(ui->mainWindow)) {
        last.valid = false;
        return;
    }
    const bool muted = e->flags.micMuted.load() != 0, beep = e->flags.beepHeld.load() != 0;
    const int w = r.width(), h = r.height(), skin = UiSkinIndex(ui), fx = ShownEffect(ui);
    const bool sameFrame = last.valid && last.width == w && last.height == h && last.skin == skin;
    const bool sameTitle = sameFrame && last.effect == fx && last.micMuted == muted && last.beepHeld == beep &&
                           last.running == e->engineRunning;
    // A tick where nothing moved computes nothing.
    if (sameTitle && !newTexts && SameDisplay(last.display, ui->meters) && SameGains(last.gains, gains)) return;
    unsigned parts = sameTitle ? 0u : 1u;
    for (int i = 0; i < kMeterRowCount; i++) {
        const MeterPartPicture pic = ComputeMeterRowPicture(i, ui->meters, gains, ui->metersReadout, w, h);
        if (sameFrame && pic == last.rows[i]) continue;
        last.rows[i] = pic;
        parts |= 1u << (1 + i);
    }
    last.valid = true;
    last.width = w;
    last.height = h;
    last.skin = skin;
    last.effect = fx;
    last.micMuted = muted;
    last.beepHeld = beep;
    last.running = e->engineRunning;
    last.display = ui->meters;
    last.gains = gains;
    if (!parts) return;
    // Painted here rather than invalidated: under Wine every invalidation
    // and every WM_PAINT is a round trip to the server, and the paint's
    // device context clips against all the child windows; one window DC a
    // tick, drawing only the changed parts, costs a fraction of that.
    // The device context keeps its attributes when released: under Wine,
    // setting them back selects the default font again, and with it the
    // X11 driver's lookup of the X resources (see MeterPaintCache). The
    // tick selects nothing into it.
    HDC dc = GetDCEx(ui->mainWindow, nullptr, DCX_CACHE | DCX_CLIPCHILDREN | DCX_NORESETATTRS);
    if (!dc) {
        last.valid = false;
        return;
    }
    PaintMeterParts(dc, ui, e, parts, nullptr);
    ReleaseDC(ui->mainWindow, dc);
}

void DrawMeterRow(HDC dc, Gdiplus::GpGraphics *g, const UiRect &rect, const MeterRow &row, int labelWidth,
                  const Skin &skin, const HFONT *fonts) {
    const MeterRowGeometry geo = ComputeMeterRowGeometry(rect, labelWidth);
    DrawTextUtf8(dc, fonts[(int)FontId::Label], skin.textDim, row.labelUpper, ToRECT(geo.labelRect),
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, 1);
    if (geo.barVisible) {
        const int x0 = geo.x0, x1 = geo.x1, yc = geo.yc;
        if (row.form == MeterForm::Segmented) {
            // Segments of one colour make one path: a single fill per colour
            // keeps the 30-per-second repaint cheap.
            const int n = MeterSegmentCount(x0, x1);
            const int lit = MeterLitSegments(row.fraction, n);
            int i = 0;
            while (i < n) {
                const uint32_t colour = i < lit ? MeterSegmentColour(i, n) : skin.track;
                Gdiplus::GpPath *made = nullptr;
                if (Gdiplus::DllExports::GdipCreatePath(Gdiplus::FillModeAlternate, &made) != Gdiplus::Ok) break;
                const GpPathOwner path(made);
                for (; i < n && (i < lit ? MeterSegmentColour(i, n) : skin.track) == colour; i++)
                    AddRoundRectFigure(path.get(), (float)(x0 + 4 * i), (float)(yc - 1), 3, 8, 0.8f);
                FillPathSolid(g, colour, 255, path.get());
            }
            const double hx = MeterHoldMarkerX(x0, x1, row.hold);
            if (hx >= 0) FillRoundRect(g, skin.isLight ? skin.text : kWhite, 255, (float)hx, (float)(yc - 3), 3, 12, 1);
        } else {
            FillRoundRect(g, skin.track, 255, (float)x0, (float)yc, (float)(x1 - x0), 6, 3);
            const double fw = MeterPlainFillWidth(x0, x1, row.fraction);
            if (fw > 0) FillRoundRect(g, row.colour, 255, (float)x0, (float)yc, (float)fw, 6, 3);
        }
    }
    FlushShapes(g);
    DrawTextUtf8(dc, fonts[(int)FontId::Mono], skin.text, row.valueText, ToRECT(geo.valueRect),
                 DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
}

namespace {

// The title line: "VUMÈTRES" and the rule under it.
void DrawMeterTitle(HDC dc, int w, const Skin &skin, const HFONT *fonts) {
    DrawSectionTitle(dc, UiRect{2, 0, w, 26}, "Vum\xC3\xA8tres", skin, fonts);
    FillSolid(dc, RECT{0, 28, w, 29}, skin.border);
}

MeterStateIndicator StateOf(const UiState *ui, const Engine *e, const Skin &skin, int w) {
    const int fx = ShownEffect(ui);
    const char *fxName = fx > 0 && fx < kEffectCount ? kEffectNames[fx] : nullptr;
    return ComputeMeterState(e->flags.micMuted.load() != 0, e->flags.beepHeld.load() != 0, e->engineRunning, fxName,
                             skin, w);
}

// Row i as a layer shows it: no value, the bar empty (fraction 0) or full.
MeterRow LayerRow(int i, const Skin &skin, double fraction) {
    MeterRow row = ComputeMeterRow(i, MeterDisplay{}, MeterGains{}, skin);
    row.valueText.clear();
    row.fraction = fraction;
    row.hold = 0;
    return row;
}

bool SameFonts(const MeterPaintCache &c, const HFONT *fonts) {
    for (int i = 0; i < kFontCount; i++)
        if (c.fonts[i] != fonts[i]) return false;
    return true;
}

// Makes the back buffer and the two layers again when the panel's size,
// the skin or the fonts changed since they were drawn.
bool PrepareMeterLayers(MeterPaintCache *c, HDC dc, const UiState *ui, int w, int h) {
    const int skinIndex = UiSkinIndex(ui);
    if (c->back.dc && c->width == w && c->height == h && c->skin == skinIndex && SameFonts(*c, ui->fonts))
        return true;
    c->width = c->height = 0;
    c->skin = -1;
    if (!c->shapesFont)
        c->shapesFont = CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"");
    if (!c->shapesFont || !BeginOffscreen(&c->back, dc, w, h) || !BeginOffscreen(&c->still, dc, w, h) ||
        !BeginOffscreen(&c->lit, dc, w, h) || !BeginOffscreen(&c->values, dc, w, h)) {
        DiscardOffscreen(&c->back);
        DiscardOffscreen(&c->still);
        DiscardOffscreen(&c->lit);
        DiscardOffscreen(&c->values);
        return false;
    }
    // Each buffer keeps one font for its life (see MeterPaintCache).
    SelectObject(c->back.dc, c->shapesFont);
    SelectObject(c->values.dc, ui->fonts[(int)FontId::Mono]);
    const Skin &skin = UiSkin(ui);
    const int lw = MeterLabelWidth(w);
    FillSolid(c->still.dc, RECT{0, 0, w, h}, skin.panel);
    FillSolid(c->lit.dc, RECT{0, 0, w, h}, skin.panel);
    {
        const Graphics still(c->still.dc), lit(c->lit.dc);
        DrawMeterTitle(c->still.dc, w, skin, ui->fonts);
        for (int i = 0; i < kMeterRowCount; i++) {
            const UiRect rect = MeterRowRect(w, h, i);
            DrawMeterRow(c->still.dc, still.g, rect, LayerRow(i, skin, 0), lw, skin, ui->fonts);
            if (ComputeMeterRow(i, MeterDisplay{}, MeterGains{}, skin).form == MeterForm::Segmented)
                DrawMeterRow(c->lit.dc, lit.g, rect, LayerRow(i, skin, 1), lw, skin, ui->fonts);
        }
    }
    c->width = w;
    c->height = h;
    c->skin = skinIndex;
    for (int i = 0; i < kFontCount; i++) c->fonts[i] = ui->fonts[i];
    return true;
}

// What moves in a segmented row, drawn over the still layer: the lit
// segments copied from the lit layer (a segment is 3 pixels in a 4-pixel
// step, so the cut at the first unlit one falls in a blank column), then
// the hold marker, in the order DrawMeterRow draws them. The plain bars'
// fills (FillPlainBars) and the values are drawn apart (PaintMeterParts).
void DrawMovingSegments(const MeterPaintCache &c, Gdiplus::GpGraphics *g, const UiRect &rect, const MeterRow &row,
                        int labelWidth, const Skin &skin) {
    const MeterRowGeometry geo = ComputeMeterRowGeometry(rect, labelWidth);
    if (!geo.barVisible || row.form != MeterForm::Segmented) return;
    const int x0 = geo.x0, x1 = geo.x1, yc = geo.yc;
    const int lit = MeterLitSegments(row.fraction, MeterSegmentCount(x0, x1));
    if (lit > 0) BitBlt(c.back.dc, x0, rect.top, 4 * lit, rect.height(), c.lit.dc, x0, rect.top, SRCCOPY);
    const double hx = MeterHoldMarkerX(x0, x1, row.hold);
    if (hx >= 0) FillRoundRect(g, skin.isLight ? skin.text : kWhite, 255, (float)hx, (float)(yc - 3), 3, 12, 1);
}

// The fills of the plain bars of the rows in the mask (bit i: row i), one
// GDI+ fill per colour: under Wine each fill saves and restores the device
// context around a GDI path, and the three compressors share a colour. The
// rows lie apart, so one path of several figures covers the pixels their
// fills one by one would.
void FillPlainBars(Gdiplus::GpGraphics *g, const MeterRow *rows, unsigned mask, int w, int h) {
    const int lw = MeterLabelWidth(w);
    bool done[kMeterRowCount] = {};
    for (int i = 0; i < kMeterRowCount; i++) {
        if (done[i] || !(mask & (1u << i)) || rows[i].form != MeterForm::Plain) continue;
        Gdiplus::GpPath *made = nullptr;
        if (Gdiplus::DllExports::GdipCreatePath(Gdiplus::FillModeAlternate, &made) != Gdiplus::Ok) return;
        const GpPathOwner path(made);
        int figures = 0;
        for (int j = i; j < kMeterRowCount; j++) {
            if (done[j] || !(mask & (1u << j)) || rows[j].form != MeterForm::Plain || rows[j].colour != rows[i].colour)
                continue;
            done[j] = true;
            const MeterRowGeometry geo = ComputeMeterRowGeometry(MeterRowRect(w, h, j), lw);
            const double fw = geo.barVisible ? MeterPlainFillWidth(geo.x0, geo.x1, rows[j].fraction) : 0;
            if (fw <= 0) continue;
            AddRoundRectFigure(path.get(), (float)geo.x0, (float)geo.yc, (float)fw, 6, 3);
            figures++;
        }
        if (figures) FillPathSolid(g, rows[i].colour, 255, path.get());
    }
}

}  // namespace

namespace {

// Draws the parts in the bit mask (bit k: part k) in the back buffer and
// copies them to the window: the box (panel coordinates) when given, which
// then holds the parts and gets the still layer wherever no part is, else
// each run of neighbouring parts.
void PaintMeterParts(HDC dc, UiState *ui, const Engine *e, unsigned parts, const RECT *box) {
    const UiRect &r = ui->layout.metersRect;
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    MeterPaintCache &c = ui->metersCache;
    if (!PrepareMeterLayers(&c, dc, ui, w, h)) {
        PaintMetersDirect(dc, ui, e);  // no memory for the layers: one buffer, drawn whole
        return;
    }
    const Skin &skin = UiSkin(ui);
    if (box) {
        BitBlt(c.back.dc, box->left, box->top, box->right - box->left, box->bottom - box->top, c.still.dc, box->left,
               box->top, SRCCOPY);
    }
    for (int k = 0; k < kMeterParts; k++) {
        if (!(parts & (1u << k))) continue;
        const UiRect pr = PartRect(k, w, h);
        BitBlt(c.back.dc, pr.left, pr.top, pr.width(), pr.height(), c.still.dc, pr.left, pr.top, SRCCOPY);
    }
    {
        const Graphics graphics(c.back.dc);
        if (parts & 1u) DrawStateIndicator(c.back.dc, graphics.g, StateOf(ui, e, skin, w), ui->fonts, w);
        const MeterGains gains = ReadMeterGains(e->meters);
        const int lw = MeterLabelWidth(w);
        MeterRow rows[kMeterRowCount];
        for (int i = 0; i < kMeterRowCount; i++)
            if (parts & (1u << (1 + i))) rows[i] = ComputeMeterRow(i, ui->meters, gains, ui->metersReadout, skin);
        for (int i = 0; i < kMeterRowCount; i++)
            if (parts & (1u << (1 + i))) DrawMovingSegments(c, graphics.g, MeterRowRect(w, h, i), rows[i], lw, skin);
        FillPlainBars(graphics.g, rows, parts >> 1, w, h);
        FlushShapes(graphics.g);
        // The values are drawn in their own buffer, which keeps their font
        // selected, and copied over: no shape reaches their rectangles.
        for (int i = 0; i < kMeterRowCount; i++) {
            if (!(parts & (1u << (1 + i)))) continue;
            const RECT v = ToRECT(ComputeMeterRowGeometry(MeterRowRect(w, h, i), lw).valueRect);
            const int vw = v.right - v.left, vh = v.bottom - v.top;
            BitBlt(c.values.dc, v.left, v.top, vw, vh, c.still.dc, v.left, v.top, SRCCOPY);
            DrawTextUtf8(c.values.dc, ui->fonts[(int)FontId::Mono], skin.text, rows[i].valueText, v,
                         DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
            BitBlt(c.back.dc, v.left, v.top, vw, vh, c.values.dc, v.left, v.top, SRCCOPY);
        }
    }
    // Only the box or the parts go to the window: elsewhere the buffer may
    // hold an older picture. Neighbouring parts go in one copy.
    if (box) {
        BitBlt(dc, r.left + box->left, r.top + box->top, box->right - box->left, box->bottom - box->top, c.back.dc,
               box->left, box->top, SRCCOPY);
        return;
    }
    for (int k = 0; k < kMeterParts;) {
        if (!(parts & (1u << k))) {
            k++;
            continue;
        }
        int end = k;
        while (end + 1 < kMeterParts && (parts & (1u << (end + 1)))) end++;
        const UiRect a = PartRect(k, w, h), b = PartRect(end, w, h);
        BitBlt(dc, r.left + a.left, r.top + a.top, w, b.bottom - a.top, c.back.dc, a.left, a.top, SRCCOPY);
        k = end + 1;
    }
}

}  // namespace

void PaintMeters(HDC dc, UiState *ui, const Engine *e, const RECT &update) {
    const UiRect &r = ui->layout.metersRect;
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    // The part of the panel the update box reaches, in panel coordinates,
    // and the parts it meets, drawn whole inside the box.
    RECT box = {std::max(0, (int)update.left - r.left), std::max(0, (int)update.top - r.top),
                std::min(w, (int)update.right - r.left), std::min(h, (int)update.bottom - r.top)};
    if (box.right <= box.left || box.bottom <= box.top) return;
    unsigned parts = 0;
    for (int k = 0; k < kMeterParts; k++) {
        const UiRect p = PartRect(k, w, h);
        if (p.left < box.right && p.right > box.left && p.top < box.bottom && p.bottom > box.top) parts |= 1u << k;
    }
    PaintMeterParts(dc, ui, e, parts, &box);
}

void PaintMetersDirect(HDC dc, const UiState *ui, const Engine *e) {
    const UiRect &r = ui->layout.metersRect;
    const int w = r.width(), h = r.height();
    Offscreen o;
    if (!BeginOffscreen(&o, dc, w, h)) return;
    const Skin &skin = UiSkin(ui);
    FillSolid(o.dc, RECT{0, 0, w, h}, skin.panel);
    {
        const Graphics graphics(o.dc);
        DrawMeterTitle(o.dc, w, skin, ui->fonts);
        DrawStateIndicator(o.dc, graphics.g, StateOf(ui, e, skin, w), ui->fonts, w);
        const MeterGains gains = ReadMeterGains(e->meters);
        for (int i = 0; i < kMeterRowCount; i++)
            DrawMeterRow(o.dc, graphics.g, MeterRowRect(w, h, i),
                         ComputeMeterRow(i, ui->meters, gains, ui->metersReadout, skin), MeterLabelWidth(w), skin,
                         ui->fonts);
    }
    EndOffscreen(&o, dc, r.left, r.top);
}
