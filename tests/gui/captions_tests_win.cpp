// Every caption the real window shows fits its control: at the smallest
// window, on every page and in every skin, each visible static and button
// has its text measured in the font the program gives it (the same faces,
// resolved by the same prefix) and compared with the room its drawing
// leaves. A face much wider than the one the layout was made for cuts
// labels or wraps them onto a line their control does not show.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "caption_fit_win.h"
#include "gui_fixture_win.h"
#include "ui/control_ids.h"
#include "ui/controls.h"
#include "ui/fonts_win.h"
#include "ui/skins.h"

namespace {

class GuiCaptions : public ProgramTest {};

TEST_F(GuiCaptions, NoCaptionIsCutOrWrappedAtTheSmallestWindowInAnySkin) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    const SIZE got = SetClientSize(w, 1240, 780);
    ASSERT_EQ(got.cx, 1240);
    ASSERT_EQ(got.cy, 780);
    ASSERT_TRUE(Sync(w));

    // The children are the inventory's items in creation order; the
    // inventory says which font each one was given.
    const Inventory inv = BuildInventory(InventoryInput());
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT fonts[kFontCount] = {};
    CreateFonts(fonts);
    std::vector<std::string> cut;
    int checked = 0;
    for (int skin = 0; skin < kSkinCount; skin++) {
        ClickButton(Ctl(IDC_TAB_BASE + 4));
        ClickButton(Ctl(IDC_SKIN_BASE + skin));
        for (int page = 0; page < kPageCount; page++) {
            ClickButton(Ctl(IDC_TAB_BASE + page));
            ASSERT_TRUE(Sync(w));
            const std::vector<GuiChild> children = ReadChildren(w);
            ASSERT_EQ(children.size(), inv.items.size());
            for (size_t i = 0; i < children.size(); i++) {
                const GuiChild &c = children[i];
                if (!c.visible || c.text.empty()) continue;
                if (c.cls != "Button" && c.cls != "Static") continue;
                const ControlSpec &item = inv.items[i];
                const CaptionFit f = MeasureCaption(dc, fonts, CaptionKindOfWindow(c.cls, c.style, item), c.id,
                                                    item.font, c.text, c.rect.right - c.rect.left,
                                                    c.rect.bottom - c.rect.top);
                checked++;
                if (f.need > f.room)
                    cut.push_back("skin " + std::to_string(skin) + " page " + std::to_string(page) + " " + f.what +
                                  " \"" + c.text + "\": needs " + std::to_string(f.need) + ", has " +
                                  std::to_string(f.room));
            }
        }
    }
    for (HFONT f : fonts) DeleteObject(f);
    DeleteDC(dc);
    // Every page shows captions; a walk that found none measured nothing.
    EXPECT_GT(checked, kSkinCount * kPageCount * 20);
    std::string list;
    for (const std::string &s : cut) list += "\n  " + s;
    EXPECT_TRUE(cut.empty()) << cut.size() << " captions do not fit:" << list;
}

}  // namespace
