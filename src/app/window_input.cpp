/*
 * Copies the application state and the sound board into the window's inventory input, each part
 * only when its pointer is not null, so a missing part keeps the input's defaults.
 */
#include "app/window_input.h"

#include "app/settings.h"
#include "soundboard/sound_packs.h"

void FillInventoryInput(InventoryInput *in, const AppState *app, const SoundBoard *sounds) {
    if (app) {
        in->params = app->liveParams;
        in->monitorVolume = app->monitorVolume;
        in->trayMinimize = app->trayMinimize;
        in->hotkeysEnabled = app->hotkeysEnabled;
        in->currentTab = app->currentTab;
        in->currentSkin = app->currentSkin;
    }
    if (sounds) {
        // Counts are clamped to the input's arrays: a negative count gives 0, and one above
        // kPackButtons or kMaxPads is cut to it, so the copy loops stay inside the arrays.
        in->packCount = sounds->packCount < 0 ? 0 : (sounds->packCount > kPackButtons ? kPackButtons : sounds->packCount);
        for (int i = 0; i < in->packCount; i++) in->packLabels[i] = sounds->packLabels[i];
        in->currentPack = sounds->currentPack;
        in->padCount = sounds->padCount < 0 ? 0 : (sounds->padCount > kMaxPads ? kMaxPads : sounds->padCount);
        for (int i = 0; i < in->padCount; i++) in->padCaptions[i] = PadButtonText(sounds, i);
    }
}
