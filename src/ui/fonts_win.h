// The interface's nine fonts, made from kFontSpecs in the first face of
// each family that the system has.
#pragma once

#include <windows.h>

#include <string>

#include "ui/controls.h"

// True when the system lists a font family of this name.
bool FamilyInstalled(const std::string &face);
// The faces the program asks for: the preferred one of each family when
// installed, else its fall-back.
std::wstring UiFaceName();
std::wstring MonoFaceName();
// Creates every font of kFontSpecs in the given faces (null where one
// cannot be made).
void CreateFontsWithFaces(HFONT fonts[kFontCount], const std::wstring &uiFace, const std::wstring &monoFace);
// The same in the program's own faces.
void CreateFonts(HFONT fonts[kFontCount]);
