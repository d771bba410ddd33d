/*
 * Writes, deletes or checks the autostart value under the current user's Run key, using the key,
 * value name and data format that the tray menu code defines.
 */
#include "app/win/autostart_win.h"

#include <windows.h>

#include <string>

#include "base/fileio.h"
#include "app/tray_menu.h"

void SetAutostart(bool on) {
    HKEY key = nullptr;
    // Opening with set-value access only: if the key cannot be opened, nothing is written and
    // nothing is reported.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(kAutostartKey).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    const std::wstring name = Utf8ToWide(kAutostartValueName);
    if (on) {
        wchar_t path[MAX_PATH] = L"";
        const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        // A truncated path would start nothing at the next log-on.
        if (n > 0 && n < MAX_PATH) {
            const std::wstring data = Utf8ToWide(AutostartValueData(WideToUtf8(path)));
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                           (DWORD)((data.size() + 1) * sizeof(wchar_t)));
        }
    } else {
        RegDeleteValueW(key, name.c_str());  // a missing value is no error
    }
    RegCloseKey(key);
}

bool AutostartEnabled() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(kAutostartKey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // Null buffers ask only whether the value exists; its data is never read or compared.
    const bool found =
        RegQueryValueExW(key, Utf8ToWide(kAutostartValueName).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}
