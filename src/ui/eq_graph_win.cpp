/*
 * Paints the equaliser graph and turns the main window's mouse messages into graph gestures.
 * PaintEqGraph draws everything into an off-screen bitmap the size of eqGraphRect and copies it to
 * the window once. GDI+ shapes are drawn in client coordinates through a translated world
 * transform, while GDI rectangles and text are shifted by Local. The GDI+ batch is flushed before
 * the GDI layers that must appear above it. EqGestureOf produces the gesture that eq_graph.cpp
 * applies, and FollowEqCapture then takes or releases the mouse as the returned EqAction asks.
 */
#include "ui/eq_graph_win.h"

#include <windowsx.h>

#include <cstdio>
#include <vector>

#include "ui/controls_win.h"
#include "ui/draw_win.h"

namespace gp = Gdiplus::DllExports;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kNumberColour = 0x101216;  // (16, 18, 22)
const double kGridFreqs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
const char *const kGridLabels[] = {"50", "100", "200", "500", "1k", "2k", "5k", "10k"};
const int kGridGains[] = {-12, -6, 0, 6, 12};

uint32_t BandColour(int band) {
    const EqColour &c = kEqBandColours[band];
    return MakeColour(c.r, c.g, c.b);
}

void FlushShapes(Gdiplus::GpGraphics *g) {
    if (g) gp::GdipFlush(g, Gdiplus::FlushIntentionSync);
}

void Invalidate(const UiState *ui, const UiRect &r, BOOL erase) {
    // There is nothing to invalidate before the window exists or when the graph is not laid out
    // (an empty rect off the equaliser page).
    if (!ui->mainWindow || r.empty()) return;
    RECT rc = ToRECT(r);
    InvalidateRect(ui->mainWindow, &rc, erase);
}

// RECT in client coordinates moved into the bitmap whose top-left is (L, T).
RECT Local(int L, int T, int left, int top, int right, int bottom) {
    return RECT{left - L, top - T, right - L, bottom - T};
}

void DrawCurve(Gdiplus::GpGraphics *g, const EqGeometry &geo, const VoiceParams &p, const Skin &skin) {
    const std::vector<EqPoint> pts = EqCurvePoints(geo, p);
    // A polyline needs at least two points.
    if (pts.size() < 2) return;
    const bool on = IsOn(p.eq_on);
    const uint32_t c = on ? skin.accent : skin.textFaint;
    const uint32_t c2 = on ? skin.accentHi : skin.textFaint;
    std::vector<Gdiplus::PointF> line(pts.size());
    for (size_t i = 0; i < pts.size(); i++) line[i] = Gdiplus::PointF((float)pts[i].x, (float)pts[i].y);
    // The fill polygon closes through the 0 dB line, so the tinted area lies between the curve and
    // 0 dB, above it for boosts and below it for cuts.
    std::vector<Gdiplus::PointF> poly = line;
    poly.emplace_back((float)pts.back().x, (float)geo.mid);
    poly.emplace_back((float)pts.front().x, (float)geo.mid);

    Gdiplus::GpSolidFill *fill = nullptr;
    // The fill (alpha 34) goes first, then a wide faint pen as a glow, then the 2.4-pixel line on
    // top. A brush or pen that cannot be created skips only its own layer.
    if (gp::GdipCreateSolidFill(ColourArgb(c, 34), &fill) == Gdiplus::Ok) {
        const GpBrushOwner brush((Gdiplus::GpBrush *)fill);
        gp::GdipFillPolygon(g, brush.get(), poly.data(), (INT)poly.size(), Gdiplus::FillModeAlternate);
    }
    if (const GpPenOwner glow{MakePen(c, 50, 7, true)}) gp::GdipDrawLines(g, glow.get(), line.data(), (INT)line.size());
    if (const GpPenOwner pen{MakePen(c2, 255, 2.4f, true)}) gp::GdipDrawLines(g, pen.get(), line.data(), (INT)line.size());
}

}  // namespace

void PaintEqGraph(HDC dc, const UiState *ui) {
    const UiRect &r = ui->layout.eqGraphRect;
    // Nothing is drawn without a laid-out rect or a voice to show. If the off-screen bitmap cannot
    // be made, the graph is not painted this time.
    if (r.empty() || !ui->source.voice) return;
    Offscreen o;
    if (!BeginOffscreen(&o, dc, r.width(), r.height())) return;
    const Skin &skin = UiSkin(ui);
    const VoiceParams &p = *ui->source.voice;
    const EqGeometry geo = EqGeometryOf(r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    HFONT mono = ui->fonts[(int)FontId::Mono];

    // The bitmap's own origin is (0, 0), so the background is filled in bitmap coordinates before
    // any translation applies.
    FillSolid(o.dc, RECT{0, 0, r.width(), r.height()}, skin.panel);
    // GDI+ draws in client coordinates; GDI rectangles are moved by Local.
    {
        const Graphics graphics(o.dc);
        Gdiplus::GpGraphics *g = graphics.g;
        if (g) gp::GdipTranslateWorldTransform(g, (float)-L, (float)-T, Gdiplus::MatrixOrderPrepend);
        DrawRoundRect(g, skin.field, skin.border, (float)L, (float)T, (float)r.width(), (float)r.height(), 8);
        // GDI+ may batch its drawing. Flushing here puts the rounded field on the bitmap before
        // the GDI grid lines are drawn over it, so the field does not cover them.
        FlushShapes(g);

        for (int i = 0; i < 8; i++) {
            const int x = EqFreqToX(geo, kGridFreqs[i]);
            // Each frequency line runs from 10 pixels below the top to 22 above the bottom. Its
            // label is centred in a 40-pixel-wide box in the strip just below.
            FillSolid(o.dc, Local(L, T, x, T + 10, x + 1, B - 22), skin.grid);
            DrawTextUtf8(o.dc, mono, skin.textFaint, kGridLabels[i], Local(L, T, x - 20, B - 20, x + 20, B - 4),
                         DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    for (int db : kGridGains) {
        const int y = EqGainToY(geo, db);
        // Gain lines span the plot between the 40-pixel label margin and the 10-pixel right
        // margin. Their labels are right-aligned into the first 34 pixels, with an explicit sign.
        FillSolid(o.dc, Local(L, T, L + 40, y, R - 10, y + 1), skin.grid);
        char label[16];
        std::snprintf(label, sizeof label, "%+d", db);
        DrawTextUtf8(o.dc, mono, skin.textFaint, label, Local(L, T, L, y - 9, L + 34, y + 9),
                     DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    }

    DrawCurve(g, geo, p, skin);
    const int selected = ui->eq.selectedBand;
    for (int j = 0; j < kEqBandCount; j++) {
        const EqPoint pt = EqBandPoint(geo, p, j);
        const float x = (float)pt.x, y = (float)pt.y;
        // The selected point gets a translucent halo, a ring (dark on light skins) and its colour.
        // Other points get a ring in the field colour so they stand out against the curve.
        if (j == selected) {
            FillDisc(g, BandColour(j), 50, x, y, 32);
            FillDisc(g, skin.isLight ? skin.text : kWhite, 255, x, y, 23);
            FillDisc(g, BandColour(j), 255, x, y, 20);
        } else {
            FillDisc(g, skin.field, 255, x, y, 19);
            FillDisc(g, BandColour(j), 255, x, y, 16);
        }
    }
    // The discs must be on the bitmap before GDI writes the band numbers over them.
    FlushShapes(g);
    }
    for (int j = 0; j < kEqBandCount; j++) {
        const EqPoint pt = EqBandPoint(geo, p, j);
        // The numbers are 1-based and centred in a 20-pixel box on each point.
        DrawTextUtf8(o.dc, mono, kNumberColour, std::to_string(j + 1),
                     Local(L, T, pt.x - 10, pt.y - 10, pt.x + 10, pt.y + 10), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndOffscreen(&o, dc, L, T);
}

void ShowEqBandInfo(UiState *ui) {
    if (!ui->source.voice) return;
    SetItemText(ui, ui->inventory.bandText, EqBandInfoText(*ui->source.voice, ui->eq.selectedBand));
    // FALSE avoids erasing the background, since painting covers the whole rect from the
    // off-screen bitmap.
    Invalidate(ui, ui->layout.eqGraphRect, FALSE);
}

bool EqGestureOf(const UiState *ui, UINT msg, WPARAM wp, LPARAM lp, EqGesture *gesture) {
    EqGesture e;
    e.x = GET_X_LPARAM(lp);
    e.y = GET_Y_LPARAM(lp);
    switch (msg) {
    case WM_LBUTTONDOWN: e.kind = EqGestureKind::LeftDown; break;
    case WM_LBUTTONDBLCLK: e.kind = EqGestureKind::DoubleClick; break;
    case WM_MOUSEMOVE: e.kind = EqGestureKind::Move; break;
    case WM_LBUTTONUP: e.kind = EqGestureKind::LeftUp; break;
    case WM_RBUTTONUP: e.kind = EqGestureKind::RightUp; break;
    case WM_MOUSEWHEEL: {
        // The wheel message carries screen coordinates, unlike the other mouse messages, which are
        // already client-relative.
        POINT pt = {e.x, e.y};
        ScreenToClient(ui->mainWindow, &pt);
        e.kind = EqGestureKind::Wheel;
        e.x = pt.x;
        e.y = pt.y;
        e.wheelDelta = GET_WHEEL_DELTA_WPARAM(wp);
        break;
    }
    case WM_CAPTURECHANGED:
        // Losing the mouse to another window (a dialog, a task switch) ends
        // the drag as a release would, so the point does not follow a mouse
        // whose button is no longer held.
        if ((HWND)lp == ui->mainWindow) return false;
        // Resetting the gesture drops x and y, which lp (a window handle here) filled with
        // meaningless values.
        e = EqGesture();
        e.kind = EqGestureKind::CaptureLost;
        break;
    default: return false;
    }
    *gesture = e;
    return true;
}

void FollowEqCapture(const UiState *ui, const EqAction &a) {
    // The capture keeps moves and the release coming to the main window when the mouse leaves it
    // mid-drag.
    if (a.captureMouse) SetCapture(ui->mainWindow);
    if (a.releaseCapture) ReleaseCapture();
}
