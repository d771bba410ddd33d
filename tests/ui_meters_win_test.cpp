// The meters panel under Wine: the paint that composes the panel from its
// kept layers gives the same pixels as drawing every shape of it anew, for
// meters at rest, lit, held and pinned, in a dark, a light and the
// all-black skin, after a change of state or skin through the same kept
// layers, and when only one row is repainted; the interface tick paints
// the rows that changed straight into a real window, and nothing else.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "ui/fonts_win.h"
#include "ui/meters_win.h"
#include "ui/skins.h"

namespace {

// A screen-compatible picture the paints draw into, read back as 0xRRGGBB.
struct Canvas {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap;
    HGDIOBJ old;
    int width, height;
    Canvas(int w, int h) : bitmap(CreateCompatibleBitmap(screen, w, h)), old(SelectObject(dc, bitmap)), width(w), height(h) {
        const RECT all = {0, 0, w, h};
        FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    std::vector<uint32_t> Pixels() const {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> px((size_t)width * height);
        GdiFlush();
        GetDIBits(dc, bitmap, 0, height, px.data(), &bi, DIB_RGB_COLORS);
        for (uint32_t &p : px) p &= 0xFFFFFF;
        return px;
    }
};

// Pixels that differ inside rect, with the first one named.
int Differences(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int width, const RECT &rect,
                std::string *first) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++) {
            const size_t i = (size_t)y * width + x;
            if (a[i] == b[i]) continue;
            if (n++ == 0) *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return n;
}

struct MeterState {
    const char *name;
    float in, out, hold;
    int holdTicks;
    MeterGains gains;
    bool running, muted, beep;
    double effect;
};

const MeterState kStates[] = {
    {"at rest", 0, 0, 0, 0, {}, false, false, false, 0},
    {"speaking", 0.3f, 0.5f, 0.7f, 30, {4.5f, 3.2f, 1.25f, 0.04f, 2.5f, 1.0f, 0}, true, false, false, 0},
    {"pinned, all reductions full", 1.0f, 1.0f, 1.0f, 45, {-30, 24, 24, 24, 20, 12, 40}, true, false, false, 7},
    {"quiet, gate closed", 0.002f, 0.0011f, 0.05f, 0, {0.3f, 0, 0, 0, 0, 0, 38.6f}, true, false, false, 0},
    {"muted", 0.01f, 0.02f, 0.1f, 10, {}, true, true, false, 0},
    {"beep held", 0.6f, 0.8f, 0.8f, 44, {}, true, false, true, 3},
};

class MetersPaint : public ::testing::Test {
protected:
    void SetUp() override {
        CreateFonts(ui.fonts);
        ui.source.skin = &skin;
        ui.source.voice = &voice;
        ui.layout.metersRect = UiRect{20, 10, 20 + 290, 10 + 330};
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        for (HFONT f : ui.fonts)
            if (f) DeleteObject(f);
    }
    void Apply(const MeterState &s) {
        ui.meters.meterIn = s.in;
        ui.meters.meterOut = s.out;
        ui.meters.meterOutHold = s.hold;
        ui.meters.meterHoldTicks = s.holdTicks;
        EngineMeters &m = engine->meters;
        m.agc_gain_db.store(s.gains.agc_gain_db);
        m.comp_lo_db.store(s.gains.comp_lo_db);
        m.comp_mid_db.store(s.gains.comp_mid_db);
        m.comp_hi_db.store(s.gains.comp_hi_db);
        m.deesser_db.store(s.gains.deesser_db);
        m.limiter_db.store(s.gains.limiter_db);
        m.gate_db.store(s.gains.gate_db);
        engine->engineRunning = s.running;
        engine->flags.micMuted.store(s.muted ? 1 : 0);
        engine->flags.beepHeld.store(s.beep ? 1 : 0);
        voice.fx_type = s.effect;
        ui.metersReadout = MeterReadout{ui.meters, s.gains, 0};
    }
    std::vector<uint32_t> Direct() {
        Canvas c(kW, kH);
        PaintMetersDirect(c.dc, &ui, engine.get());
        return c.Pixels();
    }
    RECT Panel() const { return ToRECT(ui.layout.metersRect); }

    static constexpr int kW = 340, kH = 360;
    int skin = 0;
    VoiceParams voice = {};
    UiState ui;
    std::unique_ptr<Engine> engine;
};

TEST_F(MetersPaint, KeptLayersGiveTheSamePixelsAsDrawingEveryShape) {
    // One canvas through every state and skin: the paint draws over what
    // the previous one left, through the same kept layers.
    Canvas kept(kW, kH);
    int lit = 0;
    for (int skinIndex : {0, 5, 7}) {
        skin = skinIndex;
        for (const MeterState &s : kStates) {
            SCOPED_TRACE(std::string(s.name) + ", skin " + std::to_string(skinIndex));
            Apply(s);
            PaintMeters(kept.dc, &ui, engine.get(), Panel());
            const std::vector<uint32_t> want = Direct(), got = kept.Pixels();
            std::string where;
            EXPECT_EQ(Differences(want, got, kW, Panel(), &where), 0) << "first at " << where;
            // The state must show: lit segments differ from the track.
            const UiRect &r = ui.layout.metersRect;
            const MeterRowGeometry in = ComputeMeterRowGeometry(MeterRowRect(r.width(), r.height(), 0),
                                                                MeterLabelWidth(r.width()));
            const uint32_t first = got[(size_t)(r.top + in.yc + 3) * kW + r.left + in.x0 + 1];
            const int n = MeterSegmentCount(in.x0, in.x1);
            if (MeterLitSegments((MeterPeakDb(s.in) + 60.0) / 60.0, n) > 0) {
                EXPECT_EQ(first, MeterSegmentColour(0, n));
                lit++;
            } else {
                EXPECT_EQ(first, SkinAt(skinIndex).track);
            }
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(MetersPaint, ARowRepaintedAloneMatchesAndLeavesTheOthers) {
    Canvas kept(kW, kH);
    Apply(kStates[1]);
    PaintMeters(kept.dc, &ui, engine.get(), Panel());
    const std::vector<uint32_t> before = kept.Pixels();
    // The output falls and the input rises; only the output row is asked for.
    MeterState next = kStates[1];
    next.out = 0.05f;
    next.in = 0.9f;
    Apply(next);
    const UiRect &r = ui.layout.metersRect;
    const UiRect row = MeterRowRect(r.width(), r.height(), 1);
    const RECT rowRect = {r.left + row.left, r.top + row.top, r.left + row.right, r.top + row.bottom};
    PaintMeters(kept.dc, &ui, engine.get(), rowRect);
    const std::vector<uint32_t> want = Direct(), got = kept.Pixels();
    std::string where;
    EXPECT_EQ(Differences(want, got, kW, rowRect, &where), 0) << "output row, first at " << where;
    EXPECT_GT(Differences(before, got, kW, rowRect, &where), 0) << "the output row changed";
    const UiRect inRow = MeterRowRect(r.width(), r.height(), 0);
    const RECT inRect = {r.left + inRow.left, r.top + inRow.top, r.left + inRow.right, r.top + inRow.bottom};
    EXPECT_EQ(Differences(before, got, kW, inRect, &where), 0) << "the input row was not asked for";
}


// A real top-level window the tick paints into, read back through its own
// device context.
class MetersTickWindow : public MetersPaint {
protected:
    void SetUp() override {
        MetersPaint::SetUp();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MetersTickTest";
        RegisterClassW(&wc);
        window = CreateWindowExW(WS_EX_TOPMOST, L"MetersTickTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        Pump();
        ui.mainWindow = window;
        engine->engineRunning = true;
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        MetersPaint::TearDown();
    }
    static void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    std::vector<uint32_t> Shown() {
        Canvas c(kW, kH);
        HDC dc = GetDC(window);
        BitBlt(c.dc, 0, 0, kW, kH, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        return c.Pixels();
    }
    // Fills the panel in the window with a colour no meter draws.
    void Mark() {
        HDC dc = GetDC(window);
        const RECT panel = Panel();
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &panel, magenta);
        DeleteObject(magenta);
        ReleaseDC(window, dc);
    }
    void Feed(float in, float out, float limiterDb) {
        engine->meters.in_peak.store(in);
        engine->meters.out_peak.store(out);
        engine->meters.limiter_db.store(limiterDb);
    }
    // Part k of the panel (0: the title line, then the rows) in window
    // coordinates.
    RECT Part(int k) const {
        const UiRect &r = ui.layout.metersRect;
        const UiRect p = k == 0 ? UiRect{0, 0, r.width(), kMeterTitleHeight}
                                : MeterRowRect(r.width(), r.height(), k - 1);
        return RECT{r.left + p.left, r.top + p.top, r.left + p.right, r.top + p.bottom};
    }
    int Marked(const std::vector<uint32_t> &px, const RECT &rect) const {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++) n += px[(size_t)y * kW + x] == 0xFF00FF;
        return n;
    }

    HWND window = nullptr;
};

TEST_F(MetersTickWindow, TheTickPaintsTheChangedRowsAsDrawingEveryShapeWouldAndNothingElse) {
    // The first tick shows the whole panel: every part, as drawn anew. The
    // microphone is silent, so that the peaks' fall moves nothing later.
    Mark();
    Feed(0, 0, 2.0f);
    TickMeters(&ui, engine.get());
    std::vector<uint32_t> want = Direct(), got = Shown();
    std::string where;
    for (int k = 0; k <= kMeterRowCount; k++) {
        SCOPED_TRACE("part " + std::to_string(k));
        EXPECT_EQ(Differences(want, got, kW, Part(k), &where), 0) << "first at " << where;
    }

    // A tick where no part's picture changes draws nothing.
    Mark();
    TickMeters(&ui, engine.get());
    got = Shown();
    for (int k = 0; k <= kMeterRowCount; k++) {
        const RECT p = Part(k);
        EXPECT_EQ(Marked(got, p), (p.right - p.left) * (p.bottom - p.top)) << "part " << k << " was drawn";
    }

    // Only the limiter's reduction moves: its row alone is drawn, as anew.
    const int limiterRow = 7;
    ASSERT_STREQ(ComputeMeterRow(limiterRow, MeterDisplay{}, MeterGains{}, SkinAt(0)).label, "Limiteur");
    Mark();
    Feed(0, 0, 6.5f);
    TickMeters(&ui, engine.get());
    want = Direct();
    got = Shown();
    for (int k = 0; k <= kMeterRowCount; k++) {
        SCOPED_TRACE("part " + std::to_string(k));
        const RECT p = Part(k);
        if (k == 1 + limiterRow)
            EXPECT_EQ(Differences(want, got, kW, p, &where), 0) << "first at " << where;
        else
            EXPECT_EQ(Marked(got, p), (p.right - p.left) * (p.bottom - p.top));
    }

    // Hidden, the tick draws nothing, and shown again it draws every part,
    // the lit segments and the hold marker included.
    ShowWindow(window, SW_HIDE);
    Feed(0.9f, 0.9f, 1.0f);
    TickMeters(&ui, engine.get());
    ShowWindow(window, SW_SHOWNA);
    Pump();
    Mark();
    Feed(0.9f, 0.9f, 1.0f);
    TickMeters(&ui, engine.get());
    want = Direct();
    got = Shown();
    for (int k = 0; k <= kMeterRowCount; k++) {
        SCOPED_TRACE("shown again, part " + std::to_string(k));
        EXPECT_EQ(Differences(want, got, kW, Part(k), &where), 0) << "first at " << where;
    }
}

}  // namespace

#endif
