/*
 * Connects the portable skin colours to the window system. Brushes are created per skin on first
 * use and then cached. The title bar is coloured through dwmapi, which is looked up at run time.
 * Control colour messages are answered from a role table that is rebuilt only when the inventory
 * changes. ApplySkin has to make the brushes and set the themes before it forces the synchronous
 * repaint, because that repaint is what makes the controls ask for their colours.
 */
#include "ui/skins_win.h"

#include <vector>

#include "ui/controls_win.h"
#include "ui/skins.h"

namespace {

// At most 27 brushes, never freed: a skin change only switches sets.
HBRUSH g_brushes[kSkinCount][kSkinBrushCount];

// Looked up on the first call only; a failure is remembered as well.
using DwmSetAttributeFn = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
DwmSetAttributeFn DwmSetAttribute() {
    static bool looked = false;
    static DwmSetAttributeFn fn = nullptr;
    if (!looked) {
        // Set before trying, so a missing library or function is not searched for again. The
        // module is never freed, which keeps the pointer valid.
        looked = true;
        if (HMODULE dwm = LoadLibraryW(L"dwmapi.dll"))
            fn = reinterpret_cast<DwmSetAttributeFn>(
                reinterpret_cast<void *>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    }
    return fn;
}

constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmCaptionColour = 35;
constexpr DWORD kDwmTextColour = 36;

BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
    InvalidateRect(child, nullptr, TRUE);
    // Returning TRUE keeps the enumeration going over every child.
    return TRUE;
}

// Roles of the inventory's items, rebuilt when the inventory is replaced.
const std::vector<TextRole> &RolesOf(const UiState *ui) {
    static std::vector<TextRole> roles;
    static const ControlSpec *builtFor = nullptr;
    static size_t builtSize = 0;
    const ControlSpec *first = ui->inventory.items.empty() ? nullptr : ui->inventory.items.data();
    // A replaced inventory shows up as a change in its data pointer or its size. An empty
    // inventory matches the initial null, 0 state.
    if (first != builtFor || ui->inventory.items.size() != builtSize) {
        roles = TextRolesOf(ui->inventory);
        builtFor = first;
        builtSize = ui->inventory.items.size();
    }
    return roles;
}

TextRole RoleOfWindow(const UiState *ui, HWND control) {
    const std::vector<TextRole> &roles = RolesOf(ui);
    // ui->items holds each inventory item's window at the same index. The search stops at the
    // shorter of the two lists.
    for (size_t i = 0; i < ui->items.size() && i < roles.size(); i++)
        if (ui->items[i] == control) return roles[i];
    return TextRole::Normal;
}

}  // namespace

HBRUSH SkinBrushOf(int skin, SkinBrush b) {
    if (skin < 0 || skin >= kSkinCount) skin = 0;
    HBRUSH &slot = g_brushes[skin][(int)b];
    // The colour is converted to the platform's 0x00BBGGRR order. If the brush is refused, the
    // slot stays null and the next call tries again.
    if (!slot) slot = CreateSolidBrush(ColourToBgr(SkinBrushColour(SkinAt(skin), b)));
    return slot;
}

void ApplyTitleBarColours(HWND window, int skin) {
    DwmSetAttributeFn set = DwmSetAttribute();
    if (!set || !window) return;
    const Skin &s = SkinAt(skin);
    const DWORD dark = s.isLight ? 0 : 1;
    const DWORD caption = ColourToBgr(s.window);
    const DWORD text = ColourToBgr(s.text);
    // Older systems refuse some of these; they keep their own title bar.
    set(window, kDwmUseImmersiveDarkMode, &dark, sizeof dark);
    set(window, kDwmCaptionColour, &caption, sizeof caption);
    set(window, kDwmTextColour, &text, sizeof text);
}

void ApplySkin(UiState *ui) {
    const int n = UiSkinIndex(ui);
    if (n < 0 || n >= kSkinCount) return;
    // Creating all three brushes now means the repaint below answers its colour messages from the
    // cache.
    for (int b = 0; b < kSkinBrushCount; b++) SkinBrushOf(n, (SkinBrush)b);
    SetSkinButtons(ui, n);
    ApplyTitleBarColours(ui->mainWindow, n);
    ApplyComboThemes(ui, SkinAt(n).isLight != 0);
    if (HWND w = ui->mainWindow) {
        EnumChildWindows(w, InvalidateChild, 0);
        // RDW_UPDATENOW paints before the call returns, and RDW_FRAME also redraws the title bar
        // and frame.
        RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

LRESULT AnswerControlColour(UiState *ui, UINT msg, HDC dc, HWND control) {
    ColourRequest request = ColourRequest::Static;
    switch (msg) {
    case WM_CTLCOLOREDIT: request = ColourRequest::Edit; break;
    case WM_CTLCOLORLISTBOX: request = ColourRequest::ListBox; break;
    case WM_CTLCOLORBTN: request = ColourRequest::Button; break;
    // WM_CTLCOLORSTATIC and any other message are answered as a static.
    default: break;
    }
    const int skin = UiSkinIndex(ui);
    const TextRole role = (request == ColourRequest::Static || request == ColourRequest::Button)
                              ? RoleOfWindow(ui, control)
                              : TextRole::Normal;
    const ColourAnswer a = AnswerColourRequest(SkinAt(skin), request, role);
    SetTextColor(dc, ColourToBgr(a.text));
    SetBkColor(dc, ColourToBgr(a.background));
    // The returned brush fills the control's background. It belongs to the cache, so it is never
    // deleted here.
    return (LRESULT)SkinBrushOf(skin, a.brush);
}
