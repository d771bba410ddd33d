// The fun effect chosen from the interface thread (effect buttons, tray
// menu, shortcuts).
#pragma once

// Effect index (0 = none, 1..33) for a request, wrapping out-of-range
// requests so that previous/next shortcuts cycle: below 0 gives 33, 34 and
// above give 0.
int WrapEffectIndex(int index);
