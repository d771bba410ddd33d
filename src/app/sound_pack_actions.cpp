/*
 * Connects the soundboard's pack scan and load to the settings file, the sounds folder, the log
 * and the status line. An empty summary line from the load means it was refused. SwapSoundPack
 * fills a separate heap board, hands its pads to the engine, then swaps them into sb, so the
 * separate board ends up holding the old pads and frees them.
 */
#include "app/sound_pack_actions.h"

#include <memory>

#include "base/ini.h"
#include "app/settings.h"
#include "base/text.h"
#include "engine/engine.h"
#include "soundboard/sound_packs.h"

const char *const kPackLoadRefusedText = "Sons non rechargés : arrête d'abord le traitement.";

void ScanSoundPacks(SoundBoard *sb, const AppState *app) {
    std::string remembered;
    // The bounds test keeps a stale currentPack from indexing packFolders. On a first scan
    // (packCount 0), the remembered folder comes from the settings file instead.
    if (sb->packCount > 0 && sb->currentPack >= 0 && sb->currentPack < sb->packCount)
        remembered = sb->packFolders[sb->currentPack];
    else
        remembered = KeepUtf16Units(IniReadString(app->settingsPath, "opt", "pack", ""), 259);
    ScanSoundPacksIn(sb, app->soundsDir, remembered);
}

std::string LoadSoundPack(SoundBoard *sb, AppState *app) {
    std::string line = LoadSoundPackIn(sb, app->soundsDir);
    if (line.empty()) {
        SetStatus(app, kPackLoadRefusedText);
        return line;
    }
    AppendLog(app, line);
    return line;
}

std::string SwapSoundPack(SoundBoard *sb, Engine *e, AppState *app, EngineReport *report) {
    // Large (24 pads' names and blocks' headers): on the heap.
    std::unique_ptr<SoundBoard> fresh(new SoundBoard);
    const std::string line = LoadSoundPackBeside(*sb, fresh.get(), app->soundsDir);
    *report = HandOverPads(e, fresh->padSounds, fresh->padCount);
    TakeLoadedPads(sb, fresh.get());
    // fresh now holds the old pads, which nothing reads any more.
    fresh.reset();
    AppendLog(app, line);
    return line;
}
