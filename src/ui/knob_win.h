// OVKnob: the rotary knob of every continuous setting and the horizontal
// bar of the monitor volume (style bit 0: set = knob, clear = bar). It
// speaks the trackbar protocol (position and range messages, WM_HSCROLL
// notifications) plus its own zero-position message; the numbers and codes
// are in ui/knob.h.
#pragma once

#include <windows.h>

extern const wchar_t kKnobClassName[];  // L"OVKnob"

// Registers the class once at start-up (a second registration is no
// fault). False when the class does not exist afterwards: no knob can be
// created then.
[[nodiscard]] bool RegisterKnobClass(HINSTANCE instance);
