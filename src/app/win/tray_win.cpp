/*
 * Manages the notification-area icon through Shell_NotifyIconW, each call built on the same record
 * of main window and kTrayIconId so that the platform matches them to one icon. The add stores its
 * answer in p->trayIconAdded, which the tip change and the removal check first, so both do nothing
 * when no icon exists. Mouse messages come back as WM_APP_TRAY and TrayClickFor turns them into a
 * show or a menu; the menu's items come from BuildTrayMenu and are turned into Win32 popup menus
 * here.
 */
#include "app/win/tray_win.h"

#include "base/fileio.h"
#include "app/tray_menu.h"
#include "app/win/program_win.h"
#include "ui/controls.h"

namespace {

NOTIFYICONDATAW IconRecord(Program *p) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof nid;  // the full current size
    nid.hWnd = p->mainWindow;
    nid.uID = kTrayIconId;
    return nid;
}

// A longer text is cut, not refused.
void CopyTip(NOTIFYICONDATAW *nid, const std::string &text) {
    // lstrcpyn keeps the terminator inside the field: 127 characters at most.
    lstrcpynW(nid->szTip, Utf8ToWide(text).c_str(), kTrayTipMaxChars + 1);
}

// Only one sub-menu handle is passed, so every SubMenu item in the list opens that same menu; the
// effect list is appended with nullptr. Each item's id becomes the command id the menu reports to
// its owner window.
void AppendItems(HMENU menu, const std::vector<TrayMenuItem> &items, HMENU subMenu) {
    for (const TrayMenuItem &it : items) {
        switch (it.kind) {
        case TrayItemKind::Separator: AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); break;
        case TrayItemKind::SubMenu:
            AppendMenuW(menu, MF_POPUP | MF_STRING, (UINT_PTR)subMenu, Utf8ToWide(it.text).c_str());
            break;
        case TrayItemKind::Item:
            AppendMenuW(menu, MF_STRING | (it.checked ? MF_CHECKED : MF_UNCHECKED), (UINT_PTR)it.id,
                        Utf8ToWide(it.text).c_str());
            break;
        }
    }
}

}  // namespace

void AddTrayIcon(Program *p) {
    NOTIFYICONDATAW nid = IconRecord(p);
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_APP_TRAY;
    // A failed load leaves hIcon null, and the add still goes ahead with it.
    nid.hIcon = (HICON)LoadImageW(p->instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    CopyTip(&nid, kTrayInitialTip);
    // Any refusal leaves 0, which makes SetTrayTip and RemoveTrayIcon return without a call.
    p->trayIconAdded = Shell_NotifyIconW(NIM_ADD, &nid) ? 1 : 0;
}

void RestoreTrayIcon(Program *p) {
    // Read before AddTrayIcon overwrites the flag.
    const bool had = p->trayIconAdded != 0;
    AddTrayIcon(p);
    // The announcement can come while the icon is still there (another
    // program's broadcast): the add then fails, and the icon we have stays.
    if (!p->trayIconAdded && had) {
        // Only the tip is modified, which checks that the old icon still answers; if it does not,
        // the flag ends at 0.
        NOTIFYICONDATAW nid = IconRecord(p);
        nid.uFlags = NIF_TIP;
        CopyTip(&nid, kTrayInitialTip);
        p->trayIconAdded = Shell_NotifyIconW(NIM_MODIFY, &nid) ? 1 : 0;
    }
}

void SetTrayTip(Program *p, const std::string &text) {
    if (!p->trayIconAdded) return;
    NOTIFYICONDATAW nid = IconRecord(p);
    nid.uFlags = NIF_TIP;
    CopyTip(&nid, text);
    Shell_NotifyIconW(NIM_MODIFY, &nid);
}

void OnTrayMessage(Program *p, LPARAM mouseMessage) {
    // The low word of lParam carries the mouse message.
    switch (TrayClickFor((int)LOWORD(mouseMessage))) {
    case TrayClick::ShowWindow: ShowMainWindow(p->mainWindow); break;
    case TrayClick::Menu: ShowTrayMenu(p); break;
    case TrayClick::None: break;
    }
}

void ShowTrayMenu(Program *p) {
    TrayMenuState state;
    // A snapshot taken at the click: the menu's checks do not follow changes made while it is
    // open.
    state.engineRunning = p->engine->engineRunning;
    state.micMuted = p->engine->flags.micMuted.load() != 0;
    state.bypass = p->app.liveParams.bypass != 0;
    state.noiseSuppression = p->app.liveParams.ns_on > 0.5;
    state.fxType = p->app.liveParams.fx_type;
    const TrayMenu m = BuildTrayMenu(state, kSiteHost);

    HMENU menu = CreatePopupMenu();
    HMENU effects = CreatePopupMenu();
    // If either popup cannot be made, the one that was made is destroyed and no menu shows.
    if (!menu || !effects) {
        if (menu) DestroyMenu(menu);
        if (effects) DestroyMenu(effects);
        return;
    }
    AppendItems(effects, m.effects, nullptr);
    AppendItems(menu, m.items, effects);

    POINT at = {};
    GetCursorPos(&at);
    // Without the foreground the menu would stay open after a click
    // elsewhere, also while the window itself is hidden.
    SetForegroundWindow(p->mainWindow);
    // Without TPM_RETURNCMD the chosen item reaches the main window as WM_COMMAND with its id; the
    // call returns once the menu closes.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, p->mainWindow, nullptr);
    DestroyMenu(menu);  // the effect sub-menu goes with it
}

void RemoveTrayIcon(Program *p) {
    if (!p->trayIconAdded) return;
    // Deleting needs only the window and id, no flags.
    NOTIFYICONDATAW nid = IconRecord(p);
    Shell_NotifyIconW(NIM_DELETE, &nid);
    p->trayIconAdded = 0;
}
