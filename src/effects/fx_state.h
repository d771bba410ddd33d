// State of the fun voice effects, touched only by the audio thread.
#pragma once

struct FxState {
    double rate = 48000;
    int currentEffect = 0;
};
