/*
 * Checks a factory for shared screen parts: empty-state pictures, navigation bar buttons, tables
 * sized to the screen, and bar items with a small overlaid button. Most calls take the controller
 * they work for, and many install their result in its navigation item, from where rightButton()
 * reads it back. Installing again replaces what was there, and an action handed to a button stops
 * working once its controller is gone. Table heights are worked out from the controller's
 * surroundings when the table is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {

using controlstest::ControlsTest;
using NSStringAwesome::awesomeIcon;

class ViewGlobalTest : public ControlsTest {
  protected:
    // Returns null when there is no item at that index, and also when the item's custom view is
    // not a button.
    std::shared_ptr<ui::Button> rightButton(size_t i = 0) {
        const auto& items = screen_->navigationItem()->rightBarButtonItems();
        if (i >= items.size()) return nullptr;
        return std::dynamic_pointer_cast<ui::Button>(items[i]->customView());
    }

    std::shared_ptr<ui::ViewController> screen_ = std::make_shared<ui::ViewController>();
};

TEST_F(ViewGlobalTest, EmptyStatePicturesAreAsWideAsBothGlyphsAndTheGap) {
    // The gap between the two glyphs depends on the picture, so the list is indexed by the number
    // passed to noDataImage().
    const double gaps[] = {5.0, 6.6, 5.0, 6.2, 7.0};
    for (int i = 0; i < 5; ++i) {
        auto picture = ViewGlobal::noDataImage(i);
        const auto parts = picture->subviews();
        ASSERT_EQ(parts.size(), 2u);
        // The total is built from where the first glyph ends, so a first glyph that does not start
        // at x = 0 is counted correctly.
        EXPECT_DOUBLE_EQ(picture->frame().width(),
                         parts[0]->frame().maxX() + gaps[i] + parts[1]->frame().width());
        EXPECT_EQ(picture->frame().height(), parts[0]->frame().height());
        EXPECT_EQ(parts[1]->frame().y(), parts[0]->frame().y() + 5.5);
    }
    // The call without a number is repeated in case its choice differs from one call to the next;
    // each result must consist of two glyphs.
    for (int n = 0; n < 20; ++n) {
        auto picture = ViewGlobal::noDataImage();
        EXPECT_EQ(picture->subviews().size(), 2u);
    }
    EXPECT_EQ(ViewGlobal::noDataLabel()->frame(), (ui::Rect{0, 0, 280, 17}));
}

TEST_F(ViewGlobalTest, BorderedTextButtonIsBetween55And69Wide) {
    ViewGlobal factory;
    // An empty or short title: the least width.
    for (const std::string& title : {std::string(), std::string("Edit")}) {
        auto button = factory.setNaviRightBtnBoarderText(title, {}, screen_);
        EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 55, 30})) << title;
        // The button that is returned is the one installed, so callers can go on adjusting it
        // after the call.
        EXPECT_EQ(screen_->navigationItem()->rightBarButtonItem()->customView(), button);
        EXPECT_EQ(button->layer().cornerRadius, 7);
    }
    // A long title never makes it wider than 69; the title shrinks instead.
    auto button = factory.setNaviRightBtnBoarderText("Categoriesandaccounts", {}, screen_);
    EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 69, 30}));
    // The title may shrink to a fifth of its size, which is what lets the width stop at 69 for
    // long titles.
    EXPECT_EQ(button->titleLabel()->minimumScaleFactor(), 0.2);
    button->layoutIfNeeded();
    EXPECT_LT(button->titleLabel()->displayedFontScale(), 1);

    auto withChevron = factory.setNaviRightBtnBoarderText("Sort", {}, screen_, true);
    ASSERT_TRUE(withChevron->subButton());
    EXPECT_EQ(withChevron->subButton()->frame().x(), withChevron->frame().width() - 14);
    // The chevron begins 14 before the right edge, and a right inset of 15 keeps the title clear
    // of it.
    EXPECT_EQ(withChevron->titleEdgeInsets().right, 15);
}

TEST_F(ViewGlobalTest, IconButtonsCarryTheirIndexAsTagAndCallTheAction) {
    std::vector<int> tapped;
    // All the buttons share one action, so the sender's tag is the only thing telling them apart.
    // It equals the position in the glyph list.
    ViewGlobal().addAwesomeBtnInNavi(
        {awesomeIcon(0xF002), awesomeIcon(ViewGlobal::kGlyphPlus), awesomeIcon(0xF0B0)},
        [&](ui::Control& sender) { tapped.push_back(sender.tag()); }, screen_, false);
    ASSERT_EQ(screen_->navigationItem()->rightBarButtonItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto button = rightButton(static_cast<size_t>(i));
        EXPECT_EQ(button->tag(), i);
        EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 35, 44}));
        button->tap();
    }
    // The plus glyph is drawn larger than the others, 24 against 19, but its button keeps the same
    // 35 by 44 frame.
    EXPECT_EQ(rightButton(1)->titleLabel()->font().pointSize(), 24);  // plus
    EXPECT_EQ(rightButton(0)->titleLabel()->font().pointSize(), 19);
    EXPECT_EQ(tapped, (std::vector<int>{0, 1, 2}));

    // An empty list is a way to clear the bar: the three earlier buttons are removed and not kept.
    ViewGlobal().addAwesomeBtnInNavi({}, {}, screen_, false);
    EXPECT_TRUE(screen_->navigationItem()->rightBarButtonItems().empty());
}

TEST_F(ViewGlobalTest, ActionsStopWithTheController) {
    int taps = 0;
    ViewGlobal().setNaviRightBtnPlus([&](ui::Control&) { ++taps; }, screen_);
    auto button = rightButton();
    button->tap();
    // Drops the fixture's reference to the controller while the local variable keeps the button
    // alive. The second tap therefore reaches a live button whose controller is gone, and the
    // action must not run.
    screen_.reset();
    button->tap();
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewGlobalTest, TablesTakeTheContentHeightLessTheTabBarWhenItShows) {
    ViewGlobal factory;
    // 844 - 47 - 44 - 2.
    EXPECT_EQ(factory.viewTableViewPlain(screen_)->frame(), (ui::Rect{0, 0, 390, 751}));

    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({screen_});
    auto grouped = factory.viewTableViewGroup(screen_);
    // The tab bar takes 83 off the 751, leaving 668.
    EXPECT_EQ(grouped->frame(), (ui::Rect{0, 0, 390, 751 - 83}));
    EXPECT_EQ(grouped->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(grouped->sectionHeaderHeight(), 0);
    EXPECT_EQ(grouped->contentInset(), (ui::EdgeInsets{0, 0, 20, 0}));
    // Being inside a tab bar controller is not enough to lose the height; the bar has to be
    // visible. Tables made earlier are not checked for a change here, only a new one.
    tabs->tabBar()->setHidden(true);
    EXPECT_EQ(factory.viewTableViewPlain(screen_)->frame().height(), 751);
}

TEST_F(ViewGlobalTest, CloseButtonsAndTheClearItem) {
    ViewGlobal factory;
    factory.setNaviRightClose({}, screen_);
    // Fetched before the next call, because that call installs a new button in the same place.
    auto plain = rightButton();
    factory.setNaviRightClose({}, screen_, 0);
    auto zero = rightButton();
    EXPECT_EQ(plain->currentTitle(), awesomeIcon(ViewGlobal::kGlyphClose));
    EXPECT_EQ(zero->currentTitle(), plain->currentTitle());
    EXPECT_EQ(zero->frame(), plain->frame());
    // Passing 0 differs from leaving the argument out: glyph and frame are the same, but the title
    // moves left by 10.
    EXPECT_EQ(zero->titleEdgeInsets(), (ui::EdgeInsets{0, -10, 0, 0}));

    factory.setNaviRightBtnDelete(false, {}, screen_);
    EXPECT_EQ(rightButton()->currentTitle(), awesomeIcon(ViewGlobal::kGlyphDelete));
    EXPECT_EQ(rightButton()->titleLabel()->font().pointSize(), 19);
    // The flag picks the glyph: true shows the close sign, whereas the delete button above was
    // made with false and shows its own sign.
    factory.setNaviRightEdit(true, {}, screen_);
    EXPECT_EQ(rightButton()->currentTitle(), awesomeIcon(ViewGlobal::kGlyphClose));

    factory.removeNaviRight(screen_);
    auto clear = factory.clearBarItem();
    ASSERT_TRUE(clear);
    EXPECT_TRUE(screen_->navigationItem()->rightBarButtonItems().empty());
    factory.removeNaviRight(screen_);
    // The factory keeps one clear item and reuses it, so removing twice does not make a second
    // one.
    EXPECT_EQ(factory.clearBarItem(), clear);
}

TEST_F(ViewGlobalTest, BarItemsWithBadges) {
    ViewGlobal factory;
    auto star = factory.bookMarkButtonItem({}, screen_);
    auto button = std::dynamic_pointer_cast<OverlapAwesomeButton>(star->customView());
    // Both pointers are checked before they are used, since the cast gives null for any other kind
    // of view.
    ASSERT_TRUE(button && button->subButton());
    EXPECT_EQ(button->subButton()->frame(), (ui::Rect{17, 23, 11, 10}));
    EXPECT_EQ(button->subButton()->backgroundColor(), AppTheme::header());
    EXPECT_EQ(screen_->navigationItem()->rightBarButtonItem(), nullptr);  // not installed

    auto currency = factory.currencyAddButtonItem({}, screen_);
    auto add = std::dynamic_pointer_cast<OverlapAwesomeButton>(currency->customView());
    // The plus badge has its own place and size, separate from those of the star's badge, so a
    // change to one must not move the other.
    EXPECT_EQ(add->subButton()->frame(), (ui::Rect{19, 22.5, 14.5, 12}));
}

}  // namespace
