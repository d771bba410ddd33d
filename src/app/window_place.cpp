#include "app/window_place.h"

#include "base/fileio.h"
#include "base/ini.h"

int StoredWidth(int w) { return w < kMinClientWidth ? kDefaultWindowWidth : w; }
int StoredHeight(int h) { return h < kMinClientHeight ? kDefaultWindowHeight : h; }

bool CentreInWorkArea(const PlaceRect &work, int w, int h, int *x, int *y) {
    // In 64 bits: a stored size near the integer limit must not wrap into
    // something that seems to fit.
    long long ww = work.Width(), wh = work.Height();
    if ((long long)w > ww || (long long)h > wh) return false;
    *x = (int)(work.left + (ww - w) / 2);
    *y = (int)(work.top + (wh - h) / 2);
    return true;
}

PlaceRect SplashRect(const PlaceRect &work, int w, int h) {
    int sw = w < work.Width() ? w : work.Width();
    int sh = h < work.Height() ? h : work.Height();
    PlaceRect r;
    r.left = work.left + (work.Width() - sw) / 2;
    r.top = work.top + (work.Height() - sh) / 2;
    r.right = r.left + sw;
    r.bottom = r.top + sh;
    return r;
}

StoredWindow ReadStoredWindow(const std::string &settingsPath) {
    IniDoc doc;
    IniLoad(settingsPath, &doc);
    StoredWindow s;
    std::string v;
    s.width = StoredWidth(IniGet(doc, "win", "w", &v) ? IniParseInt(v) : kDefaultWindowWidth);
    s.height = StoredHeight(IniGet(doc, "win", "h", &v) ? IniParseInt(v) : kDefaultWindowHeight);
    s.maximized = IniGet(doc, "win", "max", &v) && IniParseInt(v) != 0;
    return s;
}

bool WriteStoredWindow(const std::string &settingsPath, int w, int h, bool maximized) {
    IniDoc doc;
    // As with every settings write: a file that exists but cannot be read
    // is left alone rather than replaced by three keys.
    if (!IniMayRewrite(IniRead(settingsPath, &doc))) return false;
    IniSet(&doc, "win", "w", std::to_string(w));
    IniSet(&doc, "win", "h", std::to_string(h));
    IniSet(&doc, "win", "max", maximized ? "1" : "0");
    return IniSave(settingsPath, doc);
}
