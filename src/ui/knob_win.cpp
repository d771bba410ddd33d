// OVKnob window procedure: translates messages into the knob arithmetic of
// ui/knob.h, repaints and notifies the parent as it says, and paints both
// forms double-buffered with anti-aliased GDI+.
#include "ui/knob_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gdiplus.h>

#include "ui/draw_win.h"
#include "ui/knob.h"
#include "ui/skins.h"

// Name under which RegisterKnobClass registers KnobProc; windows created with it get the knob
// behaviour.
const wchar_t kKnobClassName[] = L"OVKnob";

namespace {

namespace gp = Gdiplus::DllExports;
using Gdiplus::ARGB;
using Gdiplus::GpBrush;
using Gdiplus::GpGraphics;
using Gdiplus::GpPen;
using Gdiplus::REAL;

constexpr uint32_t kNearWhite = 0xF3F4F7;

// Draws part of a circle of diameter d centred on (cx, cy), with angles in degrees; nothing is
// drawn when the pen cannot be created.
void DrawCircleArc(GpGraphics *g, uint32_t colour, int alpha, REAL width, REAL cx, REAL cy, REAL d, REAL start,
                   REAL sweep) {
    const GpPenOwner p(MakePen(colour, alpha, width, true));
    if (p) gp::GdipDrawArc(g, p.get(), cx - d / 2, cy - d / 2, d, d, start, sweep);
}

// Layers in painting order: the full 270-degree track from 135 degrees, a wide translucent halo
// under the solid value arc, the gradient body, its rim, and last the pointer so it lies on top.
void PaintDial(GpGraphics *g, const KnobState &k, const Skin &s, int w, int h) {
    KnobDial d = KnobDialGeometry(k, w, h);
    if (d.d <= 0) return;
    DrawCircleArc(g, s.track, 255, 3.5f, d.cx, d.cy, d.d, 135, 270);

    if (d.hasArc) {
        uint32_t c = (k.hover || k.dragging) ? s.accentHi : s.accent;
        DrawCircleArc(g, c, 60, 7, d.cx, d.cy, d.d, d.arcFrom, d.arcSweep);
        DrawCircleArc(g, c, 255, 3.5f, d.cx, d.cy, d.d, d.arcFrom, d.arcSweep);
    }

    if (d.rb > 0) {
        uint32_t top = s.isLight ? 0xFFFFFF : LightenColour(s.face, 28);
        uint32_t bottom = s.isLight ? s.face : DarkenColour(s.panel, 60);
        Gdiplus::GpPointF p0(d.cx, d.cy - d.rb), p1(d.cx, d.cy + d.rb);
        Gdiplus::GpLineGradient *grad = nullptr;
        // Flipped tiling keeps the outermost anti-aliased pixels from taking
        // the opposite end's colour.
        if (gp::GdipCreateLineBrush(&p0, &p1, ColourArgb(top, 255), ColourArgb(bottom, 255),
                                    Gdiplus::WrapModeTileFlipXY, &grad) == Gdiplus::Ok) {
            const GpBrushOwner brush((GpBrush *)grad);
            gp::GdipFillEllipse(g, brush.get(), d.cx - d.rb, d.cy - d.rb, 2 * d.rb, 2 * d.rb);
        }

        // An accent rim marks hover or focus at alpha 130; otherwise a darker border at alpha 160.
        const uint32_t rim = (k.hover || k.focused) ? s.accent : s.isLight ? s.faceBorder : 0x000000;
        if (const GpPenOwner p{MakePen(rim, (k.hover || k.focused) ? 130 : 160, 1, false)})
            gp::GdipDrawEllipse(g, p.get(), d.cx - d.rb, d.cy - d.rb, 2 * d.rb, 2 * d.rb);
    }

    if (const GpPenOwner p{MakePen(s.isLight ? s.text : kNearWhite, 255, 2.2f, true)})
        gp::GdipDrawLine(g, p.get(), d.px0, d.py0, d.px1, d.py1);
}

void PaintBar(GpGraphics *g, const KnobState &k, const Skin &s, int w, int h) {
    KnobBar b = KnobBarGeometry(k, w, h);
    FillRoundRect(g, s.track, 255, b.trackX, b.trackY, b.trackW, b.trackH, 2);
    if (b.fillW > 0) FillRoundRect(g, s.accent, 255, b.trackX, b.trackY, b.fillW, b.trackH, 2);
    // A faint accent halo marks hover, drag or focus behind the thumb, which is a light disc with
    // an accent centre.
    if (k.hover || k.dragging || k.focused) FillDisc(g, s.accent, 45, b.thumbX, b.cy, 20);
    FillDisc(g, s.isLight ? 0xFFFFFF : kNearWhite, 255, b.thumbX, b.cy, 13);
    FillDisc(g, s.accent, 255, b.thumbX, b.cy, 6);
}

// Draws into a bitmap of the client size and copies it in one block, so a
// drag never shows a half-painted control.
void Paint(HWND hwnd, HDC target, const KnobState &k) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0) return;
    // The skin is asked for at every paint, so a skin change shows at the next repaint without
    // notifying each knob.
    const Skin &s = SkinAt((int)SendMessageW(GetParent(hwnd), kKnobAskSkin, 0, 0));

    Offscreen o;
    // When the offscreen bitmap cannot be made, this paint draws nothing.
    if (!BeginOffscreen(&o, target, w, h)) return;
    FillSolid(o.dc, rc, s.panel);
    if (const Graphics g{o.dc}) {
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & kKnobStyleKnobForm)
            PaintDial(g.g, k, s, w, h);
        else
            PaintBar(g.g, k, s, w, h);
    }
    EndOffscreen(&o, target, 0, 0);
}

// Null before WM_NCCREATE stores the state and after WM_NCDESTROY clears it.
KnobState *StateOf(HWND hwnd) { return (KnobState *)GetWindowLongPtrW(hwnd, GWLP_USERDATA); }

// The style is read at each use, so changing bit 0 switches the form at the next input or paint.
bool IsBar(HWND hwnd) { return !(GetWindowLongPtrW(hwnd, GWL_STYLE) & kKnobStyleKnobForm); }

int ClientWidth(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.right;
}

// Repaints first, so the parent's reaction never sees a stale picture, then
// sends the notifications in order with the position after the input.
void Apply(HWND hwnd, const KnobState &k, const KnobEvents &ev) {
    if (ev.trackLeave) {
        // The leave request lasts for one WM_MOUSELEAVE and must be made again after each one.
        TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&t);
    }
    if (ev.repaint) {
        InvalidateRect(hwnd, nullptr, FALSE);
        // UpdateWindow paints synchronously, so the new picture exists before the parent is
        // notified.
        UpdateWindow(hwnd);
    }
    for (int i = 0; i < ev.count; i++) {
        // For example, pos 37 with code 5 gives (37 << 16) | 5; both halves are cut to 16 bits.
        WPARAM wp = ((WPARAM)(uint16_t)k.pos << 16) | (WPARAM)(uint16_t)ev.codes[i];
        SendMessageW(GetParent(hwnd), WM_HSCROLL, wp, (LPARAM)hwnd);
    }
}

LRESULT CALLBACK KnobProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        KnobState *k = (KnobState *)calloc(1, sizeof(KnobState));
        // Returning FALSE from WM_NCCREATE makes window creation fail.
        if (!k) return FALSE;
        *k = KnobState{};
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)k);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    KnobState *k = StateOf(hwnd);
    if (!k) return DefWindowProcW(hwnd, msg, wp, lp);

    int64_t result = 0;
    bool repaint = false;
    // Trackbar messages only invalidate, for a later paint, and never notify.
    if (KnobMessage(k, msg, (uint64_t)wp, (int64_t)lp, &result, &repaint)) {
        if (repaint) InvalidateRect(hwnd, nullptr, FALSE);
        return (LRESULT)result;
    }

    switch (msg) {
    case WM_NCDESTROY:
        // The pointer is cleared before freeing so that later messages see no state.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        free(k);
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_GETDLGCODE:
        // Makes dialog navigation pass arrow keys to the knob instead of moving focus.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        // Reports the background as erased: Paint fills the whole client area itself, which avoids
        // a flash of background.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) Paint(hwnd, dc, *k);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hwnd, (HDC)wp, *k);
        return 0;
    case WM_MOUSEMOVE:
        Apply(hwnd, *k, KnobMouseMove(k, IsBar(hwnd), GET_X_LPARAM(lp), GET_Y_LPARAM(lp), ClientWidth(hwnd),
                                      (wp & MK_SHIFT) != 0));
        return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS, a quick second click arrives as a double-click and is taken as a press.
    // Focus comes first, so WM_SETFOCUS is handled before the press.
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        SetCapture(hwnd);
        Apply(hwnd, *k, KnobButtonDown(k, IsBar(hwnd), GET_X_LPARAM(lp), GET_Y_LPARAM(lp), ClientWidth(hwnd)));
        return 0;
    }
    case WM_LBUTTONUP:
        // Releasing capture sends WM_CAPTURECHANGED, where KnobCaptureLost ends the drag and sends
        // its notification.
        if (KnobButtonUp(*k)) ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        Apply(hwnd, *k, KnobCaptureLost(k));
        return 0;
    case WM_MOUSELEAVE:
        Apply(hwnd, *k, KnobMouseLeave(k));
        return 0;
    case WM_MOUSEWHEEL:
        Apply(hwnd, *k, KnobWheel(k, GET_WHEEL_DELTA_WPARAM(wp)));
        return 0;
    case WM_KEYDOWN: {
        KnobEvents ev;
        // Keys the knob does not handle fall through to DefWindowProcW.
        if (!KnobKeyDown(k, (int)wp, &ev)) break;
        Apply(hwnd, *k, ev);
        return 0;
    }
    case WM_SETFOCUS:
        Apply(hwnd, *k, KnobFocus(k, true));
        return 0;
    case WM_KILLFOCUS:
        Apply(hwnd, *k, KnobFocus(k, false));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

bool RegisterKnobClass(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = KnobProc;
    wc.hInstance = instance;
    // CS_DBLCLKS delivers double-clicks, the hand cursor shows the knob is draggable, and no
    // background brush is set since painting covers the client area.
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_HAND);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kKnobClassName;
    // An existing class counts as success, so a second call is harmless.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
