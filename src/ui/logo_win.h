// The maker's logo drawn at any width, in any colour over any background,
// with the last four scaled variants kept for the program's lifetime.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/logo_mask.h"

// Draws the logo with its top-left corner at (x, y), `width` pixels wide
// (height H × width / W), its ink `colour` at `opacity` (0..255) over
// `background`. Nothing is drawn when width <= 0 or the mask is absent.
void DrawLogo(const LogoMask &mask, HDC dc, int x, int y, int width, uint32_t colour, uint32_t background,
              int opacity);
