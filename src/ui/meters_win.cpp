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

// What each part of the panel shows, in pixels and texts: part 0 is the
// title line with its state indicator, parts 1 to 9 the rows. A part whose
// picture did not change since the last request needs no repaint. The
// peaks keep falling by 15 % a tick long after they look empty, so
// comparing values instead would repaint forever.
constexpr int kMeterParts = 1 + kMeterRowCount;

void PanelPictures(const UiState *ui, const Engine *e, std::string parts[kMeterParts]) {
    const UiRect &r = ui->layout.metersRect;
    const int w = r.width(), h = r.height();
    const Skin &skin = UiSkin(ui);
    const MeterGains gains = ReadMeterGains(e->meters);
    const int fx = ShownEffect(ui);
    // The size and the skin change every part.
    const std::string frame = std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(skin.panel) + "/";
    parts[0] = frame + std::to_string(fx) + "/" + std::to_string(e->flags.micMuted.load()) +
               std::to_string(e->flags.beepHeld.load()) + std::to_string(e->engineRunning ? 1 : 0);
    const int lw = MeterLabelWidth(w);
    for (int i = 0; i < kMeterRowCount; i++) {
        const MeterRow row = ComputeMeterRow(i, ui->meters, gains, skin);
        const MeterRowGeometry geo = ComputeMeterRowGeometry(MeterRowRect(w, h, i), lw);
        std::string &pic = parts[1 + i];
        pic = frame + row.valueText + ":";
        if (row.form == MeterForm::Segmented) {
            pic += std::to_string(MeterLitSegments(row.fraction, MeterSegmentCount(geo.x0, geo.x1)));
            pic += "," + std::to_string((int)std::lround(MeterHoldMarkerX(geo.x0, geo.x1, row.hold) * 4));
        } else {
            pic += std::to_string((int)std::lround(MeterPlainFillWidth(geo.x0, geo.x1, row.fraction) * 4));
        }
    }
}

// Part k's rectangle in panel coordinates.
UiRect PartRect(int k, int w, int h) {
    return k == 0 ? UiRect{0, 0, w, kMeterTitleHeight} : MeterRowRect(w, h, k - 1);
}

}  // namespace

void TickMeters(UiState *ui, Engine *e) {
    TickMeters(&ui->meters, &e->meters, e->engineRunning);
    const UiRect &r = ui->layout.metersRect;
    if (!ui->mainWindow || r.empty()) return;
    std::string parts[kMeterParts];
    PanelPictures(ui, e, parts);
    ui->metersPicture.resize(kMeterParts);
    for (int k = 0; k < kMeterParts; k++) {
        if (parts[k] == ui->metersPicture[k]) continue;
        ui->metersPicture[k] = std::move(parts[k]);
        // Several rects make one update region; the paint draws the parts
        // its bounding box meets.
        const UiRect pr = PartRect(k, r.width(), r.height());
        RECT rc = {r.left + pr.left, r.top + pr.top, r.left + pr.right, r.top + pr.bottom};
        InvalidateRect(ui->mainWindow, &rc, FALSE);
    }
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

void PaintMeters(HDC dc, const UiState *ui, const Engine *e, const RECT &update) {
    const UiRect &r = ui->layout.metersRect;
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    // The part of the panel the update box reaches, in panel coordinates.
    RECT box = {std::max(0, (int)update.left - r.left), std::max(0, (int)update.top - r.top),
                std::min(w, (int)update.right - r.left), std::min(h, (int)update.bottom - r.top)};
    if (box.right <= box.left || box.bottom <= box.top) return;
    const auto reaches = [&box](const UiRect &part) {
        return part.left < box.right && part.right > box.left && part.top < box.bottom && part.bottom > box.top;
    };
    Offscreen o;
    if (!BeginOffscreen(&o, dc, w, h)) return;
    const Skin &skin = UiSkin(ui);
    FillSolid(o.dc, box, skin.panel);

    {
        const Graphics graphics(o.dc);
        Gdiplus::GpGraphics *g = graphics.g;
        if (reaches(PartRect(0, w, h))) {
            DrawSectionTitle(o.dc, UiRect{2, 0, w, 26}, "Vum\xC3\xA8tres", skin, ui->fonts);
            FillSolid(o.dc, RECT{0, 28, w, 29}, skin.border);
            const int fx = ShownEffect(ui);
            const char *fxName = fx > 0 && fx < kEffectCount ? kEffectNames[fx] : nullptr;
            const MeterStateIndicator state = ComputeMeterState(e->flags.micMuted.load() != 0,
                                                                e->flags.beepHeld.load() != 0, e->engineRunning, fxName,
                                                                skin, w);
            DrawStateIndicator(o.dc, g, state, ui->fonts, w);
    }
    const MeterGains gains = ReadMeterGains(e->meters);
    const int lw = MeterLabelWidth(w);
    for (int i = 0; i < kMeterRowCount; i++) {
        if (!reaches(PartRect(1 + i, w, h))) continue;
        DrawMeterRow(o.dc, g, MeterRowRect(w, h, i), ComputeMeterRow(i, ui->meters, gains, skin), lw, skin, ui->fonts);
    }
    }
    // Only what was drawn goes to the window: the rest of the bitmap is blank.
    BitBlt(dc, r.left + box.left, r.top + box.top, box.right - box.left, box.bottom - box.top, o.dc, box.left,
           box.top, SRCCOPY);
    DiscardOffscreen(&o);
}
