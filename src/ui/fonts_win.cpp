/*
 * Picks the interface and monospace faces by checking with GDI enumeration whether each preferred
 * family is installed, falling back otherwise. It then creates every font in kFontSpecs from the
 * chosen faces.
 */
#include "ui/fonts_win.h"

#include "base/fileio.h"
#include "ui/draw_win.h"

namespace {

int CALLBACK FaceFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found) {
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

}  // namespace

bool FamilyInstalled(const std::string &face) {
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wstring w = Utf8ToWide(face);
    // The name is truncated to LF_FACESIZE characters, terminator included. DEFAULT_CHARSET
    // matches the family in any character set.
    lstrcpynW(lf.lfFaceName, w.c_str(), LF_FACESIZE);
    bool found = false;
    const ScreenDc screen;
    if (screen.dc) EnumFontFamiliesExW(screen.dc, &lf, FaceFound, (LPARAM)&found, 0);
    return found;
}

std::wstring UiFaceName() { return Utf8ToWide(FamilyInstalled(kUiFace) ? kUiFace : kUiFaceFallback); }
std::wstring MonoFaceName() { return Utf8ToWide(FamilyInstalled(kMonoFace) ? kMonoFace : kMonoFaceFallback); }

void CreateFontsWithFaces(HFONT fonts[kFontCount], const std::wstring &uiFace, const std::wstring &monoFace) {
    for (int i = 0; i < kFontCount; i++) {
        const FontSpec &f = kFontSpecs[i];
        // A negative height asks GDI for that character height, not that cell height.
        fonts[i] = CreateFontW(-f.height, 0, 0, 0, f.weight, FALSE, f.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                               (f.face == FontFace::Mono ? monoFace : uiFace).c_str());
    }
}

void CreateFonts(HFONT fonts[kFontCount]) { CreateFontsWithFaces(fonts, UiFaceName(), MonoFaceName()); }
