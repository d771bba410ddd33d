// Choosing the fun effect from the interface thread (effect buttons, tray
// menu, shortcuts).
#pragma once

struct AppState;

// Selects effect index (0 = none, 1..33), wrapping out-of-range requests so
// that previous/next shortcuts cycle: below 0 gives 33, 34 and above give 0.
// Stores it in liveParams, checks the matching effect button, hands the
// setting to the audio thread, saves the settings and shows
// "Effet : <label>".
void SelectEffect(AppState *app, int index);
