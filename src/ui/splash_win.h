// The start-up splash: a borderless layered window of the main window's
// size that fades in, stays while the loading work runs, and fades out.
#pragma once

#include <windows.h>

#include "ui/logo_mask.h"

// What the splash paints with; read while the splash exists.
struct SplashArt {
    const LogoMask *logo = nullptr;  // null or absent: no logo, the texts stay
    const HFONT *fonts = nullptr;    // the window's fonts, indexed by FontId
    int skin = 0;
};

constexpr wchar_t kSplashClassName[] = L"OrvalenSplash";

// Shows the splash at `where` (screen coordinates), runs loadWork(user)
// while it is fully shown, fades it out and destroys it. The whole sequence
// takes at least 1.5 s; longer work ends it without a fade. When the window
// cannot be created the work runs all the same.
void ShowSplash(HINSTANCE instance, const SplashArt &art, const RECT &where, void (*loadWork)(void *), void *user);
