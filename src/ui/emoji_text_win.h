// One line of text with emoji in it: the ordinary runs in the given font,
// the emoji runs in the emoji face at the same height, through the
// platform's script layer, which reads characters beyond U+FFFF from the
// face's own tables where the plain text calls stop at two boxes.
#pragma once

#include <windows.h>

#include <string>

bool HasAstralChars(const std::wstring &text);
// Width and height of the line as DrawEmojiLine draws it.
SIZE MeasureEmojiLine(HDC dc, HFONT font, const std::wstring &text);
// Draws the line in rect with DrawText's single-line placement (DT_CENTER,
// DT_RIGHT, DT_VCENTER, DT_BOTTOM), clipped to rect, in the DC's text
// colour and background mode.
void DrawEmojiLine(HDC dc, HFONT font, const std::wstring &text, RECT rect, UINT format);
