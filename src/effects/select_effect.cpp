#include "effects/select_effect.h"

#include <string>

#include "app/settings.h"
#include "effects/fun_effect.h"

void SelectEffect(AppState *app, int index) {
    if (index < 0) index = kEffectCount - 1;
    if (index >= kEffectCount) index = 0;
    app->liveParams.fx_type = (double)index;
    if (app->hooks.setEffectButtons) app->hooks.setEffectButtons(app->hooks.user, index);
    CommitLiveParams(app);
    SaveSettings(app);
    SetStatus(app, std::string("Effet : ") + kEffectNames[index]);
}
