#include "app/win/status_tip_win.h"

#include <commctrl.h>

#include "app/engine_actions.h"
#include "app/win/program_win.h"
#include "base/fileio.h"
#include "engine/latency.h"
#include "ui/controls_win.h"

namespace {

constexpr UINT_PTR kToolId = 1;
constexpr int kTicksPerUpdate = 30;  // about a second of 33 ms ticks

TTTOOLINFOW ToolInfo(HWND parent) {
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = parent;
    ti.uId = kToolId;
    return ti;
}

}  // namespace

void TickStatusTip(Program *p) {
    StatusTip *t = &p->statusTip;
    HWND parent = p->mainWindow;
    HWND status = p->ui.inventory.statusLine >= 0 ? ItemWindow(&p->ui, p->ui.inventory.statusLine) : nullptr;
    if (!parent || !status) return;
    if (!t->tip) {
        t->tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                 p->instance, nullptr);
        if (!t->tip) return;
        // The main window's mouse messages are relayed to the tip
        // (RelayStatusTipMouse) rather than caught by letting the tip
        // subclass the window: under Wine a subclassed window pays three
        // round trips to the server for each of its messages, the interface
        // timer's 30 a second among them.
        TTTOOLINFOW ti = ToolInfo(parent);
        ti.lpszText = const_cast<wchar_t *>(L"");
        SendMessageW(t->tip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
        t->ticks = kTicksPerUpdate;  // fill it now
    }
    if (++t->ticks < kTicksPerUpdate) return;
    t->ticks = 0;

    RECT r = {};
    if (IsWindowVisible(status) && GetWindowRect(status, &r)) MapWindowPoints(nullptr, parent, (POINT *)&r, 2);
    if (!EqualRect(&r, &t->rect)) {
        t->rect = r;
        TTTOOLINFOW ti = ToolInfo(parent);
        ti.rect = r;
        SendMessageW(t->tip, TTM_NEWTOOLRECTW, 0, (LPARAM)&ti);
    }
    const std::string text = LatencyTipText(ReadLatencyParts(p->engine));
    if (text == t->text) return;
    t->text = text;
    const std::wstring wide = Utf8ToWide(text);
    TTTOOLINFOW ti = ToolInfo(parent);
    ti.lpszText = const_cast<wchar_t *>(wide.c_str());
    SendMessageW(t->tip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
}

void RelayStatusTipMouse(Program *p, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (!p->statusTip.tip) return;
    MSG m = {};
    m.hwnd = w;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = (DWORD)GetMessageTime();
    const DWORD at = GetMessagePos();
    m.pt = POINT{(short)LOWORD(at), (short)HIWORD(at)};
    SendMessageW(p->statusTip.tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
}
