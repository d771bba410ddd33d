/*
 * Sorts a control by the way its caption is drawn, either from the live window's class and style
 * or from its inventory entry. It then measures the caption in the given fonts against the room
 * that kind of drawing leaves. Single-line kinds compare pixel widths, and wrapping kinds compare
 * the wrapped height with the height available. Each result carries a short tag naming the measure
 * used, for failure messages.
 */
#include "caption_fit_win.h"

#include "gui_driver_win.h"
#include "ui/button_look.h"
#include "ui/fonts_win.h"
#include "ui/text_pair.h"

namespace {

std::wstring Upper(std::wstring s) {
    // The empty check keeps &s[0] off an empty string; the copy is upper-cased in place.
    if (!s.empty()) CharUpperBuffW(&s[0], (DWORD)s.size());
    return s;
}

int LineWidth(HDC dc, HFONT f, const std::wstring &s, int spacing = 0) {
    SelectObject(dc, f);
    // Extra spacing between characters applies only to this measure and is reset to zero
    // afterwards, so the shared device context starts clean for the next call.
    SetTextCharacterExtra(dc, spacing);
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, s.c_str(), (int)s.size(), &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    SetTextCharacterExtra(dc, 0);
    return r.right - r.left;
}

// Height of the text word-wrapped at `width`; a word wider than the line
// counts as not fitting at all.
int WrappedHeight(HDC dc, HFONT f, const std::wstring &s, int width) {
    SelectObject(dc, f);
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, s.c_str(), (int)s.size(), &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    // DT_CALCRECT widens the rectangle past width when one word cannot break; 1 << 20 is then far
    // above any control height, so the caption counts as not fitting.
    return r.right > width ? 1 << 20 : r.bottom - r.top;
}

}  // namespace

CaptionKind CaptionKindOfWindow(const std::string &cls, LONG style, const ControlSpec &item) {
    if (cls == "Button") {
        const LONG type = style & BS_TYPEMASK;
        // Push-like check boxes and radios count as push buttons, as do owner-drawn buttons; every
        // other button type is measured as a switch.
        const bool push = (style & BS_PUSHLIKE) || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
                          type == BS_OWNERDRAW;
        return push ? CaptionKind::Push : CaptionKind::Switch;
    }
    // Titles come from the inventory entry, not the style; other statics are tried as owner-drawn,
    // then single-line, then wrapped, in that order.
    if (item.kind == ControlKind::Title) return CaptionKind::Title;
    if ((style & SS_TYPEMASK) == SS_OWNERDRAW) return CaptionKind::KnobLabel;
    if ((style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP || (style & SS_ENDELLIPSIS)) return CaptionKind::Line;
    return CaptionKind::Wrapped;
}

CaptionKind CaptionKindOfItem(const ControlSpec &item) {
    switch (item.kind) {
    case ControlKind::CheckBox: return CaptionKind::Switch;
    case ControlKind::PushButton:
    case ControlKind::PushRadio: return CaptionKind::Push;
    case ControlKind::Title: return CaptionKind::Title;
    default: break;
    }
    if (item.flags & kCtlOwnerDraw) return CaptionKind::KnobLabel;
    if (item.flags & (kCtlLeftNoWrap | kCtlEndEllipsis)) return CaptionKind::Line;
    return CaptionKind::Wrapped;
}

CaptionFit MeasureCaption(HDC dc, const HFONT *fonts, CaptionKind kind, int id, FontId font, const std::string &text,
                          int w, int h) {
    const std::wstring wide = Widen(text);
    const HFONT f = fonts[(int)font];
    switch (kind) {
    case CaptionKind::Switch:
        return {LineWidth(dc, f, Widen(SplitButtonCaption(text).main)), w - kSwitchTextLeft, "switch"};
    case CaptionKind::Push: {
        const ButtonRole role = ButtonRoleOfId(id);
        // Page captions are upper-cased and measured in the section font with 2 pixels of spacing,
        // against the whole button width.
        if (role == ButtonRole::Page) return {LineWidth(dc, fonts[(int)FontId::Section], Upper(wide), 2), w, "page"};
        if (role == ButtonRole::Pad) {
            const PadCaption cap = SplitPadCaption(text);
            // Whether the pad caption has a key moves the name rectangle, so the name's wrapped
            // height is measured against that rectangle and not the whole button.
            const PadTextPlace place = PlacePadText(w, h, !cap.key.empty());
            return {WrappedHeight(dc, fonts[(int)FontId::UiSemibold], Widen(cap.name), place.nameRect.width()),
                    place.nameRect.height(), "pad"};
        }
        return {LineWidth(dc, f, Widen(SplitButtonCaption(text).main)), ButtonTextRect(role, w, h, 0).width(),
                "button"};
    }
    case CaptionKind::Title:
        return {LineWidth(dc, fonts[(int)FontId::Section], Upper(Widen(SplitSectionTitle(text).main)), 2),
                w - SectionTitleTextX(0), "title"};
    case CaptionKind::KnobLabel:
        return {WrappedHeight(dc, fonts[(int)FontId::Label], Upper(wide), w), h, "label"};
    case CaptionKind::Line: return {LineWidth(dc, f, wide), w, "line"};
    case CaptionKind::Wrapped: return {WrappedHeight(dc, f, wide, w), h, "text"};
    }
    return {};
}
