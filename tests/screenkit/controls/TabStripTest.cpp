/*
 * Checks a strip of tabs: how its width is divided, how selection moves the underline and restyles
 * the titles, and when the delegate hears of it. The fixture's strip() draws and lays out a strip
 * with a recording host attached, and expectWidths() compares the tabs with widths computed here
 * from the same text measurer. Device settings affect the measuring font and the way widths are
 * shared, so they are changed before a strip is built. Dots wait for the next layout, while the
 * selection and colour checks read their results straight after the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "platform/ui/TextMeasurer.h"
#include "screenkit/controls/SelectTabView.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using controlstest::ControlsTest;

// Records the reported indexes in order, so a test can tell a missing call from a repeated one.
struct TabHost : SelectTabViewDelegate {
    std::vector<int> taps;
    void didSelectTab(SelectTabView&, int index) override { taps.push_back(index); }
};

std::vector<double> widthsOf(const SelectTabView& strip) {
    std::vector<double> out;
    for (const auto& tab : strip.tabButtons()) out.push_back(tab->frame().width());
    return out;
}

// Checks that the tabs have the wanted widths and also that they join without gap or overlap. The
// ASSERT on the count leaves only this helper, not the calling test, but it does prevent indexing
// past the shorter list.
void expectWidths(const SelectTabView& strip, const std::vector<double>& want,
                  const std::string& where) {
    const auto got = widthsOf(strip);
    ASSERT_EQ(got.size(), want.size()) << where;
    double x = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-9) << where << " tab " << i;
        EXPECT_NEAR(strip.tabButtons()[i]->frame().x(), x, 1e-9) << where << " tab " << i;
        // Advances by the wanted width, not the measured one, so one wrong tab also shows up as a
        // shift of the tabs after it.
        x += want[i];
    }
}

class TabStripTest : public ControlsTest {
  protected:
    // Gives back a strip that is already drawn and laid out, with nothing selected. The delegate
    // is attached first, so any report made while drawing would be recorded too.
    std::shared_ptr<SelectTabView> strip(double width, std::vector<std::string> names) {
        auto view = std::make_shared<SelectTabView>(ui::Rect{0, 0, width, 44});
        view->delegate = host;
        view->draw(std::move(names));
        view->layoutIfNeeded();
        return view;
    }
    // The fixture holds its own reference, so the host lasts for the whole test whatever kind of
    // reference the strip keeps.
    std::shared_ptr<TabHost> host = std::make_shared<TabHost>();
};

// Tabs as wide as their texts in the measuring font, the rest of the strip
// shared equally.
std::vector<double> sharedWidths(const std::vector<std::string>& names, const ui::Font& font,
                                 double width) {
    std::vector<double> out;
    double sum = 0;
    for (const auto& name : names) {
        out.push_back(ui::TextMeasurer::sizeWithFont(name, font).width);
        sum += out.back();
    }
    // The rest is spread evenly whatever the text lengths. It turns negative when the texts are
    // wider than the strip, and the tabs then become narrower than their texts. An empty list
    // never reaches the division.
    for (double& w : out) w += (width - sum) / static_cast<double>(names.size());
    return out;
}

TEST_F(TabStripTest, WidthsFollowTheTextsAtEachScreenWidth) {
    const std::vector<std::string> names{"지출", "수입", "자산이체"};
    // Noto Sans CJK's Hangul at 14 points: about 12.9 a syllable.
    EXPECT_NEAR(ui::TextMeasurer::sizeWithFont("자산이체", AppTheme::fontR(14)).width, 51.5, 0.5);
    struct Case {
        double width;
        std::vector<double> widths;
    } cases[] = {
        {320, sharedWidths(names, AppTheme::fontR(14), 320)},
        {375, sharedWidths(names, AppTheme::fontR(14), 375)},
        {390, sharedWidths(names, AppTheme::fontR(14), 390)},
        {768, sharedWidths(names, AppTheme::fontR(14), 768)},
    };
    for (const auto& c : cases) {
        auto view = strip(c.width, names);
        expectWidths(*view, c.widths, std::to_string(c.width));
        // Without dynamic sizes every tab has a third.
        view->isTabSizeDynamic = false;
        // The changed flag takes effect when the tabs are drawn again. No layout call stands
        // between this and the check of the widths.
        view->draw(names);
        expectWidths(*view, {c.width / 3, c.width / 3, c.width / 3}, "equal");
    }
}

TEST_F(TabStripTest, TextsWiderThanTheStripShareANegativeRest) {
    // Six texts of 112 points in 320: each tab gets 112 - 352 / 6.
    const std::vector<std::string> names(6, "자산이체자산이체");
    auto view = strip(320, names);
    // The texts add up to 6 * 112 = 672, which is 352 more than 320. Each tab gives up 58.67 and
    // keeps 53.33, and six of those fill the strip exactly.
    expectWidths(*view, std::vector<double>(6, 112 - 352.0 / 6), "negative rest");
    for (const auto& tab : view->tabButtons()) {
        EXPECT_LT(tab->frame().width(), 112);
        EXPECT_LT(tab->titleLabel()->displayedFontScale(), 1) << "the title shrinks";
        // 0.6 is the lower bound for the title's scale, so a title may still be cut when its tab
        // is narrower than that allows.
        EXPECT_GE(tab->titleLabel()->displayedFontScale(), 0.6);
    }
}

TEST_F(TabStripTest, SmallPhonesMeasureInTheSmallerFontAndPadsShareEqually) {
    // Has to come before strip(), which measures and lays out at once.
    useDevice("phone", 320, 568);
    auto small = strip(320, {"지출", "수입", "자산이체"});
    // On this device the texts are measured in fontM(12) instead of fontR(14). The formula for
    // sharing the rest stays the same.
    expectWidths(*small, sharedWidths({"지출", "수입", "자산이체"}, AppTheme::fontM(12), 320),
                 "568 phone");

    useDevice("pad", 768, 1024);
    auto pad = strip(768, {"지출", "수입", "자산이체"});
    // 768 / 3 = 256: on a pad the text lengths play no part, although isTabSizeDynamic was not
    // switched off.
    expectWidths(*pad, {256, 256, 256}, "pad");
}

TEST_F(TabStripTest, SelectingMovesTheUnderlineAndRestylesTheTabs) {
    auto view = strip(390, {"지출", "수입", "자산이체"});
    // -1 stands for no selection, which is the state after drawing until something is selected.
    EXPECT_EQ(view->selectIndex(), -1);
    view->selectTabByIndex(2);
    const ui::Rect third = view->tabButtons()[2]->frame();
    // The underline spans its tab and ends at 40.5 + 3 = 43.5, leaving the last half point of the
    // 44 high strip free for the bottom hairline.
    EXPECT_EQ(view->viewBtnSelectedLine()->frame(), (ui::Rect{third.x(), 40.5, third.width(), 3}));
    EXPECT_EQ(view->viewBtnSelectedLine()->backgroundColor(), AppTheme::tabLine());
    // The selected title changes both font and colour, from the regular to the medium weight at
    // the same size, while the other tabs keep the plain look.
    EXPECT_EQ(view->tabButtons()[2]->titleLabel()->font(), AppTheme::fontM(14));
    EXPECT_EQ(view->tabButtons()[2]->titleColor(ui::ControlState::Normal), AppTheme::headerIcon());
    EXPECT_EQ(view->tabButtons()[0]->titleLabel()->font(), AppTheme::fontR(14));
    EXPECT_EQ(view->tabButtons()[0]->titleColor(ui::ControlState::Normal), AppTheme::tabText());
    EXPECT_EQ(view->tabButtons()[0]->backgroundColor(), AppTheme::header());

    view->selectTabByIndex(5);
    EXPECT_EQ(view->selectIndex(), 0) << "past the last tab selects the first";
    view->selectTabByIndex(-3);
    EXPECT_EQ(view->selectIndex(), 0);
    EXPECT_TRUE(host->taps.empty()) << "selecting by code tells nobody";

    auto empty = std::make_shared<SelectTabView>(ui::Rect{0, 0, 390, 44});
    empty->selectTabByIndex(1);
    // Falling back to the first tab needs a tab to fall back to. With none drawn, the selection
    // stays at -1.
    EXPECT_EQ(empty->selectIndex(), -1);
}

TEST_F(TabStripTest, ASelectionBeforeTheFirstLayoutPutsTheUnderlineUnderTheTabs) {
    // As a screen does: made without a frame, tabs drawn and selected, laid out later.
    auto view = std::make_shared<SelectTabView>();
    view->draw({"Daily", "Monthly", "Annually"});
    view->selectTabByIndex(1);
    // The strip had no size when tab 1 was selected, so the underline could not be placed properly
    // yet. The layout after this call must place it again from the tab's final frame.
    view->setFrame({0, 40, 390, 44});
    view->layoutIfNeeded();
    const ui::Rect second = view->tabButtons()[1]->frame();
    // The underline is measured in the strip's own coordinates, so the strip's y of 40 does not
    // add to the 40.5.
    EXPECT_EQ(view->viewBtnSelectedLine()->frame(), (ui::Rect{second.x(), 40.5, second.width(), 3}));
}

TEST_F(TabStripTest, TapsTellTheHostExceptOnTheSelectedTab) {
    auto view = strip(390, {"지출", "수입", "자산이체"});
    view->selectTabByIndex(0);
    // tap() returns true because the button itself accepts the tap. It is the strip that stays
    // silent for the tab already selected.
    ASSERT_TRUE(view->tabButtons()[0]->tap());
    EXPECT_TRUE(host->taps.empty());
    ASSERT_TRUE(view->tabButtons()[1]->tap());
    EXPECT_EQ(host->taps, std::vector<int>{1});
    EXPECT_EQ(view->selectIndex(), 1);
    EXPECT_EQ(view->viewBtnSelectedLine()->frame().x(), view->tabButtons()[1]->frame().x());
}

TEST_F(TabStripTest, DotsRenamesAndColourSchemes) {
    auto view = strip(390, {"지출", "수입", "자산이체"});
    view->selectTabByIndex(0);
    view->showTabPoint(1);
    view->showTabPoint(7);  // no such tab: nothing
    // The out-of-range index neither stored a flag nor lengthened the list.
    EXPECT_EQ(view->arraySelectedTab(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(view->tabButtons()[1]->viewWithTag(SelectTabView::kDotTag), nullptr)
        << "the dot shows at the next layout";
    view->setNeedsLayout();
    view->layoutIfNeeded();
    auto dot = view->tabButtons()[1]->viewWithTag(SelectTabView::kDotTag);
    ASSERT_NE(dot, nullptr);
    // 5 right of and 3 below the top-right corner of the title text.
    const double tabW = view->tabButtons()[1]->frame().width();
    const double textW = ui::TextMeasurer::sizeWithFont("수입", AppTheme::fontR(14)).width;
    // The title is centred, so its right edge lies at (tabW + textW) / 2. Its top is (44 - 17) / 2
    // = 13.5 for a text 17 high, which puts the dot at y = 16.5.
    EXPECT_EQ(dot->frame(), (ui::Rect{(tabW + textW) / 2 + 5, (44 - 17) / 2.0 + 3, 4, 4}));
    EXPECT_EQ(dot->layer().cornerRadius, 2);
    EXPECT_EQ(dot->backgroundColor(), AppTheme::active());
    view->hideTabPoint(1);
    // As with showing a dot, hiding one only changes the flag, and the dot view is removed by the
    // next layout.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->tabButtons()[1]->viewWithTag(SelectTabView::kDotTag), nullptr);

    // A rename survives later layouts and a change of selection.
    view->changeTabTextByIndex("수입 *", 1);
    // Index 3 is one past the last of the three tabs. The rename must be dropped and must not add
    // a name, as the count below confirms.
    view->changeTabTextByIndex("nothing", 3);
    view->selectTabByIndex(2);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->tabButtons()[1]->currentTitle(), "수입 *");
    EXPECT_EQ(view->arrayNames().size(), 3u);

    // Tab 2 is the selected one at this point, so it takes the scheme's selected colour and tab 0
    // the unselected one. Existing buttons are recoloured without a new draw.
    view->changeBackgroundColorFilter();
    EXPECT_EQ(view->tabButtons()[2]->titleColor(ui::ControlState::Normal), AppTheme::white());
    EXPECT_EQ(view->tabButtons()[0]->titleColor(ui::ControlState::Normal),
              AppTheme::headerSelectedTabText());
    EXPECT_EQ(view->tabButtons()[0]->backgroundColor(), AppTheme::headerSelected());
    // Replaces the scheme set just before, so the two calls do not add up.
    view->changeTabBackgroundColorWhite();
    EXPECT_EQ(view->tabButtons()[2]->titleColor(ui::ControlState::Normal), AppTheme::reversal());
    EXPECT_EQ(view->tabButtons()[0]->titleColor(ui::ControlState::Normal), AppTheme::textMedium());
    EXPECT_EQ(view->tabButtons()[0]->backgroundColor(), AppTheme::base());
}

TEST_F(TabStripTest, GlyphTabsAndHairLines) {
    auto view = std::make_shared<SelectTabView>(ui::Rect{0, 0, 390, 44});
    view->drawByData({"\xEF\x80\x82", "\xEF\x83\x89"}, SelectTabView::kTypeGlyph, 99);
    // Only the top line is switched on. The bottom one is left alone to show that it starts hidden
    // but still gets its frame.
    view->lineTop()->setHidden(false);
    view->layoutIfNeeded();
    // One em each at the measuring size 14: 14 + (390 - 28) / 2.
    expectWidths(*view, {195, 195}, "glyphs");
    // Glyphs are drawn at 18 although their tabs were measured at 14, so the tab widths do not
    // follow the drawn size.
    EXPECT_EQ(view->tabButtons()[0]->titleLabel()->font(),
              ui::Font::fontWithName("FontAwesome5Pro-Light", 18));
    EXPECT_EQ(view->lineTop()->frame(), (ui::Rect{0, 0.5, 390, 0.5}));
    EXPECT_EQ(view->lineBottom()->frame(), (ui::Rect{0, 43.5, 390, 0.5}));
    EXPECT_TRUE(view->lineBottom()->isHidden());
    EXPECT_EQ(view->lineTop()->backgroundColor(), AppTheme::BorderMain());
    // Layout passes keep the same buttons.
    const auto first = view->tabButtons()[0];
    view->setNeedsLayout();
    view->layoutIfNeeded();
    // Compares the pointers: a layout pass must reuse the buttons, or references held by callers
    // would point to views no longer on the strip.
    EXPECT_EQ(view->tabButtons()[0], first);
}

}  // namespace
