/*
 * Custom-draws the window's buttons and owner-drawn statics, each into its own off-screen buffer.
 * DrawButton answers the prepaint stage of a Button-class control's custom draw and reads its
 * check, press, hot and enabled state. DrawSwitch or DrawPush then asks ComputeSwitchLook or
 * ComputePushLook for colours and places, and paints the frame with GDI+ and the caption with GDI.
 * DrawStaticItem does the same for statics, and IsTitleWindow tells a caller which statics are
 * section titles.
 */
#include "ui/buttons_win.h"

#include <algorithm>
#include <string>

#include "base/fileio.h"
#include "ui/button_look.h"
#include "ui/controls.h"
#include "ui/draw_win.h"
#include "ui/text_pair.h"
#include "ui/ui_state_win.h"

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpGraphics;

namespace {

constexpr int kCaptionChars = 256;

// The buffer holds 256 characters plus the terminator, so longer captions are cut at 256. A failed
// read gives an empty string.
std::string CaptionOf(HWND w) {
    wchar_t buf[kCaptionChars + 1] = L"";
    const int n = GetWindowTextW(w, buf, kCaptionChars + 1);
    return WideToUtf8(std::wstring(buf, n > 0 ? (size_t)n : 0));
}

// WM_GETFONT gives null for a control left on the system font. The context's font of the given
// kind is used then.
HFONT FontOf(HWND w, const ButtonPaintContext &ctx, FontId fallback) {
    HFONT f = (HFONT)SendMessageW(w, WM_GETFONT, 0, 0);
    return f ? f : ctx.fonts[(int)fallback];
}

// Push-like check boxes and radio buttons are drawn as push buttons. Push buttons, group boxes and
// other types are not switches either.
bool IsSwitchStyle(LONG style) {
    if (style & BS_PUSHLIKE) return false;
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    }
    return false;
}

void FillGradientRoundRect(GpGraphics *g, uint32_t top, uint32_t bottom, float w, float h, float radius) {
    if (!g) return;
    const GpPathOwner path(RoundRectPath(0, 0, w, h, radius));
    if (!path) return;
    const Gdiplus::GpPointF from(0, 0), to(0, h);
    Gdiplus::GpLineGradient *brush = nullptr;
    // Flipped tiling keeps the first and last rows from picking up the
    // other end's colour.
    if (gp::GdipCreateLineBrush(&from, &to, ColourArgb(top, 255), ColourArgb(bottom, 255), Gdiplus::WrapModeTileFlipXY,
                                &brush) != Gdiplus::Ok)
        return;
    const GpBrushOwner owned((Gdiplus::GpBrush *)brush);
    gp::GdipFillPath(g, owned.get(), path.get());
}

void DrawSwitch(HDC dc, int w, int h, HWND control, const ButtonState &st, const ButtonPaintContext &ctx) {
    const Skin &s = *ctx.skin;
    const SwitchLook l = ComputeSwitchLook(s, st);
    if (const Graphics graphics{dc}) {
        GpGraphics *g = graphics.g;
        // The 16-pixel track and 10-pixel knob are both centred on h / 2. For h = 24, the track
        // spans 4 to 20 and the knob 7 to 17. The halo's centre, 15 + 8 = 23, is the checked
        // knob's centre, 18 + 5.
        DrawRoundRect(g, l.trackFill, l.trackOutline, kSwitchTrackX, (float)(h / 2 - 8), kSwitchTrackW, kSwitchTrackH,
                      kSwitchTrackRadius);
        if (l.halo)
            FillDisc(g, s.accent, kSwitchHaloAlpha, kSwitchHaloX + kSwitchHaloDiameter / 2,
                     (float)(h / 2 - 8) + kSwitchHaloDiameter / 2, kSwitchHaloDiameter);
        FillDisc(g, l.knob, 255, l.knobLeft + kSwitchKnobDiameter / 2, (float)(h / 2 - 5) + kSwitchKnobDiameter / 2,
                 kSwitchKnobDiameter);
    }
    // The text starts at x = 42, clear of the track, which ends at 31.
    const TextPair t = SplitButtonCaption(CaptionOf(control));
    DrawTextPair(dc, UiRect{kSwitchTextLeft, 0, w, h}, t.main, t.secondary, FontOf(control, ctx, FontId::Ui),
                 ctx.fonts[(int)FontId::Mono], l.text, s.textFaint, false);
}

void DrawPadText(HDC dc, int w, int h, HWND control, const PushLook &l, const ButtonPaintContext &ctx) {
    const PadCaption cap = SplitPadCaption(CaptionOf(control));
    const PadTextPlace place = PlacePadText(w, h, !cap.key.empty());
    // The key line goes first, bottom-right in the mono font, so the name is drawn over it where
    // they meet.
    if (!cap.key.empty())
        DrawTextUtf8(dc, ctx.fonts[(int)FontId::Mono], l.keyText, cap.key, ToRECT(place.keyRect),
                     DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    const std::wstring name = Utf8ToWide(cap.name);
    if (name.empty()) return;
    HFONT font = FontOf(control, ctx, FontId::UiSemibold);
    const UINT flags = DT_WORDBREAK | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    RECT measure = ToRECT(place.nameRect);
    // DT_CALCRECT measures with the context's selected font, so the name's font is selected for
    // the measure only and the old one put back. The ellipsis is left out so the full wrapped
    // height is measured.
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, name.c_str(), (int)name.size(), &measure, (flags & ~(UINT)DT_END_ELLIPSIS) | DT_CALCRECT);
    SelectObject(dc, old);
    const int height = measure.bottom - measure.top;
    RECT r = ToRECT(place.nameRect);
    // The name is centred on its measured height: in a 40-pixel rect from 4, a 32-pixel block
    // starts at 8. The max keeps a taller name starting at the rect's top, so clipping falls at
    // the bottom.
    r.top = std::max<LONG>(r.top, CentredTop(place.nameRect, height));
    DrawTextW2(dc, font, l.text, name, r, flags);
}

void DrawPush(HDC dc, int w, int h, HWND control, ButtonRole role, const ButtonState &st,
              const ButtonPaintContext &ctx) {
    const Skin &s = *ctx.skin;
    const PushLook l = ComputePushLook(s, role, st, ctx.engineRunning, w, h);
    if (const Graphics graphics{dc}) {
        GpGraphics *g = graphics.g;
        // The gradient frame is filled and outlined separately, because DrawRoundRect fills with
        // one colour.
        if (l.gradient) {
            FillGradientRoundRect(g, l.gradientTop, l.gradientBottom, (float)w, (float)h, l.radius);
            OutlineRoundRect(g, l.outline, 255, 0, 0, (float)w, (float)h, l.radius);
        } else {
            DrawRoundRect(g, l.fill, l.outline, 0, 0, (float)w, (float)h, l.radius);
        }
        if (l.innerMark) OutlineRoundRect(g, s.accent, kInnerMarkAlpha, 1, 1, (float)(w - 2), (float)(h - 2), kInnerMarkRadius);
        if (l.underline) {
            const UiRect u = PageUnderlineRect(w, h);
            FillRoundRect(g, s.accent, 255, (float)u.left, (float)u.top, (float)u.width(), (float)u.height(), 1);
        }
        if (l.swatch) {
            // The identifier's offset from IDC_SKIN_BASE picks the skin whose window and accent
            // colours the swatch shows.
            const int n = GetDlgCtrlID(control) - IDC_SKIN_BASE;
            const Skin &target = SkinAt(n);
            FillDisc(g, target.window, 255, kSwatchCentreX, h / 2.0f, kSwatchOuter);
            FillDisc(g, target.accent, 255, kSwatchCentreX, h / 2.0f, kSwatchInner);
        }
    }

    // Pads leave here because their caption may carry a key line, which the generic text path
    // below does not lay out.
    if (role == ButtonRole::Pad) {
        DrawPadText(dc, w, h, control, l, ctx);
        return;
    }
    const UiRect r = ButtonTextRect(role, w, h, l.textDrop);
    if (role == ButtonRole::Page) {
        // Page captions are drawn upper-cased in the section font with a letter spacing of 2,
        // centred on one line.
        DrawTextW2(dc, ctx.fonts[(int)FontId::Section], l.text, UpperWide(CaptionOf(control)), ToRECT(r),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE, 2);
        return;
    }
    const TextPair t = SplitButtonCaption(CaptionOf(control));
    DrawTextPair(dc, r, t.main, t.secondary, FontOf(control, ctx, FontId::Ui), ctx.fonts[(int)FontId::Mono], l.text,
                 s.textFaint, ButtonTextCentred(role));
}

}  // namespace

LRESULT DrawButton(const NMCUSTOMDRAW *cd, const ButtonPaintContext &ctx) {
    // Only the prepaint stage is handled. Other stages, or a context without skin or fonts, leave
    // the system's drawing in place.
    if (!cd || cd->dwDrawStage != CDDS_PREPAINT || !ctx.skin || !ctx.fonts) return CDRF_DODEFAULT;
    HWND control = cd->hdr.hwndFrom;
    wchar_t cls[16] = L"";
    // The class name must be "Button" in any case. A longer name does not fit the 16-character
    // buffer and fails the comparison.
    if (!control || !GetClassNameW(control, cls, 16) || lstrcmpiW(cls, L"Button") != 0) return CDRF_DODEFAULT;

    const int w = cd->rc.right - cd->rc.left, h = cd->rc.bottom - cd->rc.top;
    // An empty item still skips the default drawing, so nothing at all is painted for it.
    if (w <= 0 || h <= 0) return CDRF_SKIPDEFAULT;

    ButtonState st;
    // Only BST_CHECKED counts: an indeterminate three-state box is drawn unchecked.
    st.checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    st.pressed = (cd->uItemState & CDIS_SELECTED) != 0;
    st.hot = (cd->uItemState & CDIS_HOT) != 0;
    // A control counts as disabled when the item state says so or the window itself is disabled.
    st.disabled = (cd->uItemState & CDIS_DISABLED) != 0 || !IsWindowEnabled(control);

    Offscreen o;
    // When no buffer can be made, the default drawing is still skipped and the button is left
    // unpainted for this pass.
    if (!BeginOffscreen(&o, cd->hdc, w, h)) return CDRF_SKIPDEFAULT;
    // The panel colour under the frame shows through the rounded corners.
    FillSolid(o.dc, RECT{0, 0, w, h}, ctx.skin->panel);
    if (IsSwitchStyle(GetWindowLongW(control, GWL_STYLE)))
        DrawSwitch(o.dc, w, h, control, st, ctx);
    else
        DrawPush(o.dc, w, h, control, ButtonRoleOfId(GetDlgCtrlID(control)), st, ctx);
    EndOffscreen(&o, cd->hdc, cd->rc.left, cd->rc.top);
    return CDRF_SKIPDEFAULT;
}

// Returns TRUE in every case, including without skin, fonts or buffer, where nothing is drawn.
BOOL DrawStaticItem(const DRAWITEMSTRUCT *d, const ButtonPaintContext &ctx, bool isTitle) {
    if (!d || !ctx.skin || !ctx.fonts) return TRUE;
    const Skin &s = *ctx.skin;
    const int w = d->rcItem.right - d->rcItem.left, h = d->rcItem.bottom - d->rcItem.top;
    Offscreen o;
    if (!BeginOffscreen(&o, d->hDC, w, h)) return TRUE;
    FillSolid(o.dc, RECT{0, 0, w, h}, s.panel);
    const std::string caption = CaptionOf(d->hwndItem);
    if (isTitle)
        DrawSectionTitle(o.dc, UiRect{0, 0, w, h}, caption, s, ctx.fonts);
    else
        DrawTextW2(o.dc, ctx.fonts[(int)FontId::Label], s.textDim, UpperWide(caption), RECT{0, 0, w, h},
                   DT_WORDBREAK | DT_CENTER);
    EndOffscreen(&o, d->hDC, d->rcItem.left, d->rcItem.top);
    return TRUE;
}

// items and inventory.items are read as parallel lists, as far as the shorter one goes. The first
// window that matches decides.
bool IsTitleWindow(const UiState *ui, HWND window) {
    if (!ui || !window) return false;
    for (size_t i = 0; i < ui->items.size() && i < ui->inventory.items.size(); i++)
        if (ui->items[i] == window) return ui->inventory.items[i].kind == ControlKind::Title;
    return false;
}
