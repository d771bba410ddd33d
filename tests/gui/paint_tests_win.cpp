// What the window paints itself, read back from captures of the real
// program: the background bands and panels, the meters panel, the EQ graph
// and its mouse gestures, and (with a running engine) a lit meter.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_fixture_win.h"
#include "params/params.h"
#include "ui/control_ids.h"
#include "ui/controls.h"
#include "ui/eq_graph.h"
#include "ui/layout.h"
#include "ui/meters.h"
#include "ui/skins.h"

namespace {

const char kStopText[] = "\xE2\x96\xA0   ARR\xC3\x8ATER";  // "■   ARRÊTER"

// Checks one pixel against a colour, naming the place on failure.
void ExpectColour(const Capture &cap, int x, int y, uint32_t want, int tolerance, const std::string &what) {
    const uint32_t got = cap.Pixel(x, y);
    EXPECT_LE(ColourDistance(got, want), tolerance)
        << what << " at (" << x << ", " << y << "): " << Hex(got) << ", expected " << Hex(want);
}

// An outline of one pixel: the stroke may fall on the edge row/column or
// the one beside it, depending on how the renderer rounds half pixels.
void ExpectEdge(const Capture &cap, int x, int y, int dx, int dy, uint32_t want, int tolerance,
                const std::string &what) {
    const uint32_t a = cap.Pixel(x, y), b = cap.Pixel(x + dx, y + dy);
    EXPECT_TRUE(ColourDistance(a, want) <= tolerance || ColourDistance(b, want) <= tolerance)
        << what << " at (" << x << ", " << y << "): " << Hex(a) << " / " << Hex(b) << ", expected " << Hex(want);
}

class PaintTest : public ProgramTest {
public:
    void TearDown() override {
        // Whether the close works is not what these tests look at.
        if (app.running) CloseProgram(&app, kExitTimeoutMs, nullptr);
        KillProgram(&app);
        ProgramTest::TearDown();
    }
    // Starts the program with a client area of 1240 x 780.
    HWND Start(const std::wstring &args) {
        HWND w = ProgramTest::Start(args);
        if (!w) return nullptr;
        SetClientSize(w, 1240, 780);
        Sleep(300);
        Sync(w);
        return w;
    }
    void WriteSettings(const std::string &text) { ASSERT_TRUE(WriteFileBytes(box.settingsPath, text)); }
    double SettingNumber(const char *key) {
        std::string v;
        if (!IniFileValue(box.settingsPath, "dsp", key, &v)) return -999;
        return std::atof(v.c_str());
    }
    // The layout the window applied for its client size and a page.
    LayoutResult Layout(int page) {
        const SIZE c = ClientSize(app.wnd);
        LayoutInput in;
        in.width = c.cx;
        in.height = c.cy;
        in.currentTab = page;
        return ComputeLayout(BuildInventory(InventoryInput{}), in);
    }
    bool Grab(Capture *cap) {
        Sync(app.wnd);
        Sleep(150);
        return CaptureClient(app.wnd, cap);
    }
    std::string BandText() {
        for (const GuiChild &k : ReadChildren(app.wnd))
            if (k.text.rfind("Bande ", 0) == 0) return k.text;
        return "<no band text>";
    }
    void Mouse(UINT msg, int x, int y, WPARAM keys = 0) { SendMessageW(app.wnd, msg, keys, MAKELPARAM(x, y)); }
    void Wheel(int x, int y, int delta) {
        POINT pt = {x, y};
        ClientToScreen(app.wnd, &pt);
        SendMessageW(app.wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), MAKELPARAM(pt.x, pt.y));
    }
};

// ---------------------------------------------------------------------------
// Background, bands, panels and the idle meters, in a dark, a light and the
// all-black skin.

class GuiPaint : public PaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(GuiPaint, WindowPanelsBordersAndUnlitMetersInTheSkinColours) {
    const int skinIndex = GetParam();
    const Skin &skin = SkinAt(skinIndex);
    ASSERT_NE(Start(L"--tab=0 --skin=" + std::to_wstring(skinIndex)), nullptr);
    const LayoutResult lay = Layout(0);
    Capture cap;
    ASSERT_TRUE(Grab(&cap));
    const int tol = 6;

    ExpectColour(cap, 3, 3, skin.window, tol, "window corner");
    ExpectColour(cap, 4, cap.height / 2, skin.window, tol, "left margin");
    const UiRect &h = lay.headerRect;
    ExpectColour(cap, h.left + 5, (h.top + h.bottom) / 2, skin.panel, tol, "header band");
    ExpectEdge(cap, (h.left + lay.tabsLeft) / 2, h.top, 0, 1, skin.border, tol, "header outline");
    ExpectColour(cap, lay.tabsLeft - 10, (h.top + h.bottom) / 2, skin.border, tol, "header separator");
    const UiRect &s = lay.statusRect;
    ExpectEdge(cap, (s.left + s.right) / 2, s.bottom - 1, 0, 1, skin.border, tol, "status band outline");

    ASSERT_FALSE(lay.panels.empty());
    for (const Panel &p : lay.panels) {
        if (!p.titled) continue;
        const std::string name = "panel \"" + p.title + "\"";
        // The left edge: the title and the controls cover the top.
        ExpectEdge(cap, p.rect.left, (p.rect.top + p.rect.bottom) / 2, 1, 0, skin.border, tol, name + " outline");
        ExpectColour(cap, p.rect.left + 6, p.rect.top + 32, skin.border, tol, name + " title line");
        ExpectColour(cap, p.rect.left + 5, p.rect.top + 40, skin.panel, tol, name + " inside");
        break;
    }

    // Meters with the engine stopped: every segment and track unlit.
    const UiRect &m = lay.metersRect;
    ASSERT_FALSE(m.empty());
    ExpectColour(cap, m.left + m.width() / 2, m.top + 28, skin.border, tol, "meters title line");
    const int lw = MeterLabelWidth(m.width());
    const MeterRowGeometry in = ComputeMeterRowGeometry(MeterRowRect(m.width(), m.height(), 0), lw);
    ASSERT_TRUE(in.barVisible);
    for (int i : {0, MeterSegmentCount(in.x0, in.x1) - 1})
        ExpectColour(cap, m.left + in.x0 + 4 * i + 1, m.top + in.yc + 3, skin.track, tol, "unlit input segment");
    const MeterRowGeometry agc = ComputeMeterRowGeometry(MeterRowRect(m.width(), m.height(), 2), lw);
    ExpectColour(cap, m.left + (agc.x0 + agc.x1) / 2, m.top + agc.yc + 3, skin.track, tol, "empty gain track");
}

INSTANTIATE_TEST_SUITE_P(Skins, GuiPaint, ::testing::Values(0, 5, 6),
                         [](const ::testing::TestParamInfo<int> &i) { return "skin" + std::to_string(i.param); });

// The header's logo sits right of the texts, separated by 18 blank columns:
// the ink of the header's middle rows ends with a group about 66 pixels
// wide, that far from the texts' last ink.
TEST_F(GuiPaint, HeaderLogoBesideTheTexts) {
    ASSERT_NE(Start(L"--tab=0"), nullptr);
    const LayoutResult lay = Layout(0);
    const Skin &skin = SkinAt(0);
    Capture cap;
    ASSERT_TRUE(Grab(&cap));
    const UiRect &h = lay.headerRect;
    std::vector<bool> ink;
    for (int x = h.left + 12; x < lay.tabsLeft - 12; x++) {
        bool any = false;
        for (int y = h.top + 3; y < h.bottom - 3 && !any; y++) any = ColourDistance(cap.Pixel(x, y), skin.panel) > 24;
        ink.push_back(any);
    }
    // Groups of inked columns separated by at least 10 blank ones.
    std::vector<std::pair<int, int>> groups;
    int blank = 1000;
    for (int i = 0; i < (int)ink.size(); i++) {
        if (!ink[i]) {
            blank++;
            continue;
        }
        if (blank >= 10) groups.push_back({i, i});
        groups.back().second = i;
        blank = 0;
    }
    // The texts make one group or several (their gaps depend on the face);
    // the logo is the last one, 18 columns or a little more after them.
    ASSERT_GE(groups.size(), 2u) << "expected the texts and the logo in the header";
    const std::pair<int, int> logo = groups.back(), texts = groups[groups.size() - 2];
    const int logoWidth = logo.second - logo.first + 1;
    EXPECT_GE(logoWidth, 56) << "logo ink width";
    EXPECT_LE(logoWidth, 66) << "logo ink width";
    EXPECT_GE(logo.first - texts.second - 1, 18) << "gap between the texts and the logo";
    EXPECT_LE(logo.first - texts.second - 1, 26) << "gap between the texts and the logo";
}

// ---------------------------------------------------------------------------
// The EQ graph: drawing and mouse gestures on page 1.

class GuiEqGraph : public PaintTest {
public:
    EqGeometry geo;
    void Open(const std::string &settings) {
        if (!settings.empty()) WriteSettings(settings);
        ASSERT_NE(Start(L"--tab=1"), nullptr);
        geo = EqGeometryOf(Layout(1).eqGraphRect);
        ASSERT_FALSE(geo.rect.empty());
    }
    // A curve column (the curve is sampled every 2 pixels from L + 40).
    int CurveX(int around) const { return geo.rect.left + 40 + (around - geo.rect.left - 40) / 2 * 2; }
    int CurveY(const VoiceParams &p, int x) const {
        const double db = std::min(15.0, std::max(-15.0, EqResponseDb(p, EqXToFreq(geo, x))));
        return EqGainToY(geo, db);
    }
};

TEST_F(GuiEqGraph, DraggingAPointUpRaisesTheCurveAndSavesOnRelease) {
    Open("");
    const Skin &skin = SkinAt(0);
    VoiceParams p = DefaultVoiceParams();
    ASSERT_TRUE(IsOn(p.eq_on));
    const EqPoint from = EqBandPoint(geo, p, 2);
    const EqPoint to = {from.x + 7, from.y - 90};
    const EqDragValue v = EqDragValueAt(geo, to.x, to.y);
    ASSERT_GT(v.g, 3.0);
    EqBand b = EqGetBand(p, 2);
    b.f = v.f;
    b.g = v.g;
    EqSetBand(&p, 2, b);
    const int x = CurveX(to.x + 30);
    const int y = CurveY(p, x);
    ASSERT_LT(y, geo.mid - 10);

    Capture before;
    ASSERT_TRUE(Grab(&before));
    EXPECT_GT(ColourDistance(before.Pixel(x, y), skin.accentHi), 60) << "no curve there before the drag";
    ExpectColour(before, x, geo.mid, skin.accentHi, 40, "flat curve before the drag");

    const double savedGain = SettingNumber("eq3_g");
    Mouse(WM_LBUTTONDOWN, from.x + 2, from.y - 1, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    Sync(app.wnd);
    EXPECT_NE(BandText().find("Bande 3 s\xC3\xA9lectionn\xC3\xA9" "e"), std::string::npos) << BandText();
    EXPECT_EQ(SettingNumber("eq3_g"), savedGain) << "nothing is saved while the drag runs";
    Mouse(WM_LBUTTONUP, to.x, to.y);
    EXPECT_NEAR(SettingNumber("eq3_f"), v.f, 1e-3);
    EXPECT_NEAR(SettingNumber("eq3_g"), v.g, 1e-3);

    Capture after;
    ASSERT_TRUE(Grab(&after));
    ExpectColour(after, x, y, skin.accentHi, 40, "raised curve");
    // The filled area between the curve and the zero line is lighter than
    // the plain graph area left of every band.
    EXPECT_NE(after.Pixel(x, (y + geo.mid) / 2), after.Pixel(geo.rect.left + 45, geo.rect.top + 14));
}

TEST_F(GuiEqGraph, EqualiserOffDrawsAFlatFaintCurveButStillThePoints) {
    Open("[dsp]\r\neq_on=0\r\neq3_g=9\r\n");
    const Skin &skin = SkinAt(0);
    VoiceParams on = DefaultVoiceParams();
    on.eq3_g = 9;
    const EqPoint pt = EqBandPoint(geo, on, 2);
    const int x = CurveX(pt.x + 30);
    const int yOn = CurveY(on, x);
    ASSERT_LT(yOn, geo.mid - 10);
    Capture cap;
    ASSERT_TRUE(Grab(&cap));
    const uint32_t atZero = cap.Pixel(x, geo.mid), above = cap.Pixel(x, geo.mid - 1);
    EXPECT_TRUE(ColourDistance(atZero, skin.textFaint) <= 40 || ColourDistance(above, skin.textFaint) <= 40)
        << "curve at 0 dB: " << Hex(atZero) << " / " << Hex(above) << ", expected " << Hex(skin.textFaint);
    EXPECT_GT(ColourDistance(cap.Pixel(x, yOn), skin.accentHi), 60) << "no raised curve with the equaliser off";
    EXPECT_GT(ColourDistance(cap.Pixel(x, yOn), skin.textFaint), 40) << "no raised curve with the equaliser off";
    const EqColour c = kEqBandColours[2];
    ExpectColour(cap, pt.x - 5, pt.y - 5, MakeColour(c.r, c.g, c.b), 40, "band 3's point");
}

TEST_F(GuiEqGraph, WheelDoubleClickRightClickAndAMissEachDoWhatTheyShould) {
    Open("[dsp]\r\neq2_g=6\r\neq4_f=5000\r\neq4_g=3\r\neq4_q=2\r\n");
    VoiceParams p = DefaultVoiceParams();
    p.eq2_g = 6;
    p.eq4_f = 5000;
    p.eq4_g = 3;
    p.eq4_q = 2;
    const EqPoint b2 = EqBandPoint(geo, p, 1), b3 = EqBandPoint(geo, p, 2), b4 = EqBandPoint(geo, p, 3);
    const int emptyX = geo.rect.left + 45, emptyY = geo.rect.top + 14;
    ASSERT_EQ(EqHitTest(geo, p, emptyX, emptyY), -1);

    // A press far from every point changes nothing, not even the file.
    const std::string fileBefore = ReadFileBytes(box.settingsPath);
    Mouse(WM_LBUTTONDOWN, emptyX, emptyY, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, emptyX + 30, emptyY + 30, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, emptyX + 30, emptyY + 30);
    Sync(app.wnd);
    EXPECT_NE(BandText().find("Bande 2 "), std::string::npos) << BandText();
    EXPECT_EQ(ReadFileBytes(box.settingsPath), fileBefore) << "a miss changed the file";

    struct Case {
        const char *what;
        void (*act)(GuiEqGraph *t, EqPoint at);
        EqPoint at;
        const char *key;
        double want;
        const char *bandText;
    };
    const Case cases[] = {
        {"wheel up on band 3", [](GuiEqGraph *t, EqPoint a) { t->Wheel(a.x, a.y, 120); }, b3, "eq3_q", 1.12, "Bande 3 "},
        {"wheel down on empty space: the selected band",
         [](GuiEqGraph *t, EqPoint a) { t->Wheel(a.x, a.y, -120); }, EqPoint{emptyX, emptyY}, "eq3_q", 1.0, "Bande 3 "},
        {"double-click on band 2",
         [](GuiEqGraph *t, EqPoint a) {
             t->Mouse(WM_LBUTTONDOWN, a.x, a.y, MK_LBUTTON);
             t->Mouse(WM_LBUTTONUP, a.x, a.y);
             t->Mouse(WM_LBUTTONDBLCLK, a.x, a.y, MK_LBUTTON);
             t->Mouse(WM_LBUTTONUP, a.x, a.y);
         },
         b2, "eq2_g", 0.0, "Bande 2 "},
        {"right-click on band 4: frequency back", [](GuiEqGraph *t, EqPoint a) { t->Mouse(WM_RBUTTONUP, a.x, a.y); }, b4,
         "eq4_f", 4000, "Bande 4 "},
    };
    for (const Case &c : cases) {
        c.act(this, c.at);
        Sync(app.wnd);
        EXPECT_NEAR(SettingNumber(c.key), c.want, 2e-3) << c.what;
        EXPECT_NE(BandText().find(c.bandText), std::string::npos) << c.what << ": " << BandText();
    }
    // The right-click reset the whole band.
    EXPECT_NEAR(SettingNumber("eq4_g"), 0, 1e-9);
    EXPECT_NEAR(SettingNumber("eq4_q"), 1, 1e-9);
    EXPECT_NEAR(SettingNumber("eq3_g"), 0, 1e-9) << "the double-click touched only its band";
}

// ---------------------------------------------------------------------------
// A running engine: a pad's sound lights the output meter. The suite has
// its own name (other files have GuiLive suites with their own fixtures);
// the live CTest entry takes every suite ending in GuiLive.

class MetersGuiLive : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        if (HasFatalFailure()) return;
        RequireSoundServer();
    }
};

TEST_F(MetersGuiLive, APadLightsTheOutputMeter) {
    ASSERT_NE(Start(L"--tab=3"), nullptr);
    const LayoutResult lay = Layout(3);
    const UiRect &m = lay.metersRect;
    const MeterRowGeometry out =
        ComputeMeterRowGeometry(MeterRowRect(m.width(), m.height(), 1), MeterLabelWidth(m.width()));
    const int sx = m.left + out.x0 + 1, sy = m.top + out.yc + 3;  // first output segment
    const uint32_t lit = MeterSegmentColour(0, MeterSegmentCount(out.x0, out.x1));
    Capture cap;
    ASSERT_TRUE(Grab(&cap));
    ExpectColour(cap, sx, sy, SkinAt(0).track, 6, "output segment before the start");

    ClickButton(ChildById(app.wnd, IDC_START));
    ASSERT_TRUE(WaitFor([&] { return WindowTextOf(ChildById(app.wnd, IDC_START)) == kStopText; }, 10000));
    bool seen = false;
    for (int i = 0; i < 40 && !seen; i++) {
        if (i % 8 == 0) ClickButton(ChildById(app.wnd, IDC_PAD_BASE));
        Sleep(60);
        seen = CaptureClient(app.wnd, &cap) && ColourDistance(cap.Pixel(sx, sy), lit) <= 30;
    }
    EXPECT_TRUE(seen) << "first output segment " << Hex(cap.Pixel(sx, sy)) << ", lit colour " << Hex(lit);
}

}  // namespace
