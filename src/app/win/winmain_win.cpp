// Start-up and message loop of Orvalen.exe.
#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>

#include <string>

#include "base/fileio.h"
#include "app/sound_pack_actions.h"
#include "app/win/program_win.h"
#include "app/window_place.h"
#include "ui/controls.h"
#include "ui/draw_win.h"
#include "ui/fonts_win.h"
#include "ui/knob_win.h"
#include "ui/splash_win.h"

namespace {

const wchar_t kMutexName[] = L"Orvalen_SingleInstance";

// A running copy owns the window: bring it forward, even from the
// notification area, and leave without touching any file.
bool HandOverToRunningCopy() {
    HWND other = FindWindowW(kMainClassName, nullptr);
    if (other) ShowMainWindow(other);
    return true;
}

void DeleteFonts(HFONT fonts[kFontCount]) {
    for (int i = 0; i < kFontCount; i++) {
        if (fonts[i]) DeleteObject(fonts[i]);
        fonts[i] = nullptr;
    }
}

// GDI+ for the whole run: started once, shut down when the run ends.
struct GdiplusSession {
    ULONG_PTR token = 0;
    bool started = false;
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (started) Gdiplus::GdiplusShutdown(token);
    }
    GdiplusSession(const GdiplusSession &) = delete;
    GdiplusSession &operator=(const GdiplusSession &) = delete;
};

void LoadLogo(Program *p) {
    HRSRC res = FindResourceW(p->instance, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(p->instance, res) : nullptr;
    const void *bytes = data ? LockResource(data) : nullptr;
    ParseLogoMask(bytes, bytes ? SizeofResource(p->instance, res) : 0, &p->logo);
}

// Everything the engine and the soundboard need before the window exists.
// False when the engine's memory could not be had.
bool InitAudioAndSounds(Program *p) {
    ScanSoundPacks(&p->sounds, &p->app);
    LoadSoundPack(&p->sounds, &p->app);
    // The recorder buffers, the device library's context and the monitor
    // ring; a context that fails only leaves the device lists empty.
    if (!InitEngine(p->engine)) return false;
    p->engine->sounds = &p->sounds;
    p->engine->monitorVolume.store(p->app.monitorVolume);
    return true;
}

// The splash runs the preparation through a plain callback.
struct AudioStart {
    Program *program;
    bool ok;
};

PlaceRect PrimaryWorkArea() {
    RECT r = {0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    PlaceRect w;
    w.left = r.left;
    w.top = r.top;
    w.right = r.right;
    w.bottom = r.bottom;
    return w;
}

bool IsKeyDown(const MSG &m, WPARAM key) { return m.message == WM_KEYDOWN && m.wParam == key; }

void RunMessageLoop(Program *p) {
    MSG m;
    for (;;) {
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (IsKeyDown(m, VK_F11) || (IsKeyDown(m, VK_ESCAPE) && p->fullScreen)) {
            ToggleFullScreen(p);
            continue;
        }
        if (p->mainWindow && IsDialogMessageW(p->mainWindow, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        HandOverToRunningCopy();
        if (mutex) CloseHandle(mutex);
        return 0;
    }

    static Program program;  // lives until the process ends
    Program *p = &program;
    p->instance = instance;
    p->engine = new Engine;
    p->options = ParseCommandLine(WideToUtf8(GetCommandLineW()));
    p->app.selfTestMode = p->options.selfTestMode != 0;

    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&icc);

    InitPathsFromSystem(&p->app);  // also the sounds folder beside the executable
    LoadSettings(&p->app);
    AppendLog(&p->app, "--- Orvalen 3.7.0 (zandrel) demarre");
    ApplySkinOption(p->options, &p->app.currentSkin);
    InitHandover(&p->handover, p->app.liveParams);
    p->app.handover = &p->handover;

    CreateFonts(p->ui.fonts);

    // Without GDI+ the window still opens: every painter skips the shapes
    // it cannot draw and keeps its texts.
    const GdiplusSession gdiplus;
    if (!gdiplus.started) AppendLog(&p->app, "GDI+ indisponible : formes non dessinees");

    LoadLogo(p);
    if (!RegisterKnobClass(instance)) AppendLog(&p->app, "Classe OVKnob non enregistree : boutons rotatifs absents");

    const StoredWindow stored = ReadStoredWindow(p->app.settingsPath);
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    AudioStart audio = {p, false};
    if (p->options.selfTestMode || p->options.startMinimized) {
        audio.ok = InitAudioAndSounds(p);
    } else {
        SplashArt art;
        art.logo = &p->logo;
        art.fonts = p->ui.fonts;
        art.skin = p->app.currentSkin;
        const PlaceRect splash = SplashRect(PrimaryWorkArea(), stored.width, stored.height);
        ShowSplash(instance, art, RECT{splash.left, splash.top, splash.right, splash.bottom},
                   [](void *u) {
                       AudioStart *a = static_cast<AudioStart *>(u);
                       a->ok = InitAudioAndSounds(a->program);
                   },
                   &audio);
        int cx, cy;
        if (CentreInWorkArea(PrimaryWorkArea(), stored.width, stored.height, &cx, &cy)) {
            x = cx;
            y = cy;
        }
    }

    // Without the engine's memory there is no program to show.
    int exitCode = 0;
    HWND window = nullptr;
    if (!audio.ok) {
        AppendLog(&p->app, "--- memoire insuffisante pour le moteur audio");
        exitCode = 1;
    } else {
        ConnectWindowHooks(p);
        if (!RegisterMainWindowClass(instance)) {
            AppendLog(&p->app, "Classe de la fenetre principale non enregistree");
            exitCode = 1;
        } else if (!(window = CreateMainWindow(p, x, y, stored.width, stored.height))) {
            AppendLog(&p->app, "Fenetre principale impossible a creer");
            exitCode = 1;
        }
    }
    if (window) {
        int show;
        if (p->options.startMinimized) show = p->trayIconAdded ? SW_HIDE : SW_SHOWMINNOACTIVE;
        else show = stored.maximized ? SW_SHOWMAXIMIZED : showCommand;
        ShowWindow(window, show);
        RunMessageLoop(p);
    }

    // The engine was stopped by the close; what remains is the library's
    // context and the buffers.
    ShutdownEngine(p->engine);
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    DeleteFonts(p->ui.fonts);
    return exitCode;
}
