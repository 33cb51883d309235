/*
 * Builds the small controls one at a time, drives them through setters, simulated taps and typing,
 * and reads back frames, colours and recorded calls. Several setters only store a value that the
 * next layout pass applies, so the cases call layoutIfNeeded() before reading, and
 * setNeedsLayout() first where a pass has already run. Expected frames are worked out from the
 * size given to the control, or from a sibling's measured frame where a font decides the height.
 * The number pad also depends on the sizes held in Config, so its case sets them before the pad is
 * shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/CommonTableView.h"
#include "screenkit/controls/HCircleCheck.h"
#include "screenkit/controls/HNumberPad.h"
#include "screenkit/controls/HSegment.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/HTextView.h"
#include "screenkit/controls/HelpTextImageView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/NavigationController.h"

namespace {

using controlstest::ControlsTest;

using SmallViewsTest = ControlsTest;

TEST_F(SmallViewsTest, SegmentShowsACodeSelectionAtTheNextLayoutAndReportsOnlyChanges) {
    std::vector<std::string> calls;
    // Declared before it is assigned because the handler captures it by reference and reads it
    // when called. No tap may happen until make_shared has returned.
    std::shared_ptr<HSegment> segment;
    segment = std::make_shared<HSegment>(
        std::vector<std::string>{"Weekly", "Monthly", "Annually"}, [&](int index) {
            // Stores the reported index together with the one the control still holds, which
            // exposes the order of callback and update: "0 while 2" means the handler ran before
            // selectIndex() changed.
            calls.push_back(std::to_string(index) + " while " +
                            std::to_string(segment->selectIndex()));
        });
    segment->setFrame({0, 0, 240, 32});
    segment->layoutIfNeeded();
    EXPECT_EQ(segment->segment()->frame(), (ui::Rect{0, 0, 240, 32}));

    segment->setSelectIndex(2);
    // The code selection is only stored so far. The inner control keeps showing index 0 until the
    // layout pass below copies the 2 into it.
    EXPECT_EQ(segment->segment()->selectedSegmentIndex(), 0);
    segment->layoutIfNeeded();
    EXPECT_EQ(segment->segment()->selectedSegmentIndex(), 2);

    segment->segment()->tapSegmentAtIndex(2);  // the selected one
    EXPECT_TRUE(calls.empty());
    segment->segment()->tapSegmentAtIndex(0);
    // One entry in total: neither setSelectIndex(2) nor the tap on the segment already selected
    // reached the handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"0 while 2"}));
    EXPECT_EQ(segment->selectIndex(), 0);

    EXPECT_EQ(segment->layer().borderColor, AppTheme::tabBorder());
    EXPECT_EQ(segment->segment()->titleTextAttributes(ui::ControlState::Selected).foregroundColor,
              AppTheme::active());  // light theme
}

TEST_F(SmallViewsTest, CircleCheckOfWidth24HasA16PointDot) {
    auto check = std::make_shared<HCircleCheck>(ui::Rect{0, 0, 24, 24});
    check->layoutIfNeeded();
    // A margin of 4 on each side leaves 24 - 2 * 4 = 16. Both radii are half their own width, 8
    // for the dot and 12 for the ring, so both are drawn as circles.
    EXPECT_EQ(check->centerView()->frame(), (ui::Rect{4, 4, 16, 16}));
    EXPECT_EQ(check->centerView()->layer().cornerRadius, 8);
    EXPECT_EQ(check->layer().cornerRadius, 12);
    EXPECT_EQ(check->centerView()->backgroundColor(), AppTheme::base());
    EXPECT_EQ(check->layer().borderColor, AppTheme::BorderMain());  // light theme

    check->setIsSelected(true);
    // Layout is requested by hand, so the case does not depend on setIsSelected() scheduling a
    // pass itself.
    check->setNeedsLayout();
    check->layoutIfNeeded();
    EXPECT_EQ(check->centerView()->backgroundColor(), AppTheme::active());
    EXPECT_EQ(check->layer().borderColor, AppTheme::active());
}

TEST_F(SmallViewsTest, NumberPadKeysFillAFourRowGrid) {
    // These sizes are process-wide settings that the pad's position is checked against, so they
    // are set before the pad exists.
    Config::SetWindowSize(375, 667);
    Config::SetDeviceSize(20, 0, 49);
    auto screen = std::make_shared<ui::ViewController>();
    screen->view()->setFrame({0, 0, 375, 667});
    std::vector<int> keys;
    auto pad = std::make_shared<HNumberPad>(
        [&](HNumberPad&, ui::Button& key) { keys.push_back(key.tag()); });
    pad->showNumberPad(screen);
    pad->layoutIfNeeded();

    // The pad sits at the bottom of the 667 high view. Its 303 points are four rows of 72, which
    // make 288, and 15 left below them.
    EXPECT_EQ(pad->frame(), (ui::Rect{0, 667 - 303, 375, 303}));
    ASSERT_EQ(pad->digitButtons().size(), 9u);
    EXPECT_EQ(pad->digitButtons()[0]->frame(), (ui::Rect{0, 0, 125, 72}));
    // Index 4 is the middle key: row 4 / 3 = 1 and column 4 % 3 = 1 give x = 125 and y = 72. The
    // zero key stands in the fourth row, under the middle column.
    EXPECT_EQ(pad->digitButtons()[4]->frame(), (ui::Rect{125, 72, 125, 72}));
    EXPECT_EQ(pad->digitButtons()[8]->frame(), (ui::Rect{250, 144, 125, 72}));
    EXPECT_EQ(pad->zeroButton()->frame(), (ui::Rect{125, 216, 125, 72}));
    EXPECT_EQ(pad->deleteButton()->frame(), (ui::Rect{250, 216, 125, 72}));

    pad->digitButtons()[6]->tap();
    pad->zeroButton()->tap();
    pad->deleteButton()->tap();
    // A digit's tag is its value and not its position, so the button at index 6 reports 7.
    EXPECT_EQ(keys, (std::vector<int>{7, 0, HNumberPad::kDeleteTag}));

    // Inside a navigation controller the pad stands above the bars.
    auto nav = ui::NavigationController::withRoot(screen);
    // The navigation controller was put around the screen after the pad had been laid out, so a
    // new pass is needed for the pad to take the bars into account.
    pad->setNeedsLayout();
    pad->layoutIfNeeded();
    // 667 - 303 = 364 as before, then 44 for the navigation bar and the 20 given to SetDeviceSize
    // come off, leaving 300.
    EXPECT_EQ(pad->frame().y(), 667 - 303 - 44 - 20);
}

TEST_F(SmallViewsTest, APadWithoutHandlerIgnoresTaps) {
    auto screen = std::make_shared<ui::ViewController>();
    // The null handler is a supported argument: keys still accept taps, and showNumberPad() still
    // adds the pad to the screen's view.
    auto pad = std::make_shared<HNumberPad>(nullptr);
    pad->showNumberPad(screen);
    EXPECT_TRUE(pad->digitButtons()[0]->tap());  // nothing to call, nothing breaks
    EXPECT_EQ(pad->superview(), screen->view());
}

TEST_F(SmallViewsTest, TableRefreshControlFollowsTheFlagAtTheNextLayout) {
    auto table = std::make_shared<CommonTableView>(ui::Rect{0, 0, 390, 600});
    EXPECT_EQ(table->contentInset().bottom, 20);
    EXPECT_EQ(table->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(table->allowsSelectionDuringEditing());
    table->layoutIfNeeded();
    EXPECT_EQ(table->refreshControl(), nullptr);

    table->setIsShowRefreshControl(true);
    // The flag alone attaches nothing. The control appears only after the layout pass that
    // follows.
    EXPECT_EQ(table->refreshControl(), nullptr);
    table->layoutIfNeeded();
    // The table attaches the control it keeps in storedRefreshControl(). Code that needs the
    // control while it is detached must go through that accessor, as refreshControl() is null
    // then.
    EXPECT_EQ(table->refreshControl(), table->storedRefreshControl());
    EXPECT_EQ(table->refreshControl()->triggerDistance(), CommonTableView::kSnappingHeight);

    table->refreshControl()->beginRefreshing();
    table->reloadData();
    // reloadData() ends a running refresh, so callers that reload after fetching need no separate
    // call to stop the spinner.
    EXPECT_FALSE(table->storedRefreshControl()->isRefreshing());

    table->setIsShowRefreshControl(false);
    table->layoutIfNeeded();
    EXPECT_EQ(table->refreshControl(), nullptr);
}

TEST_F(SmallViewsTest, HelpViewStacksTextsAndPictures) {
    auto picture = ui::Image::solid({100, 50}, ui::Color::black(), "picture");
    auto help = std::make_shared<HelpTextImageView>(ui::Rect{0, 0, 350, 10});
    // The list mixes strings and images, and their order is the stacking order. The explicit
    // std::string keeps the literals from being passed as plain character pointers.
    help->setArrayTextAndImage({std::string("First"), picture, std::string("Second"), picture});
    help->show();
    help->layoutIfNeeded();
    const auto views = help->subviews();
    ASSERT_EQ(views.size(), 4u);
    // The height of a text depends on the font, so it is read from the view and the positions
    // below are built on it. The width is fixed: 350 less 25 on each side.
    const double textH = views[0]->frame().height();
    EXPECT_EQ(views[0]->frame(), (ui::Rect{25, 25, 300, textH}));
    EXPECT_EQ(views[0]->tag(), HelpTextImageView::kTextTag);
    // A picture 25 below the text, scaled to the width (300 × 150).
    EXPECT_EQ(views[1]->frame(), (ui::Rect{25, 25 + textH + 25, 300, 150}));
    EXPECT_EQ(views[1]->tag(), HelpTextImageView::kImageTag);
    // A text 50 below the picture.
    EXPECT_EQ(views[2]->frame().y(), views[1]->frame().maxY() + 50);
    EXPECT_EQ(views[3]->frame().y(), views[2]->frame().maxY() + 25);
    // The view grows to its content: the initial height of 10 is replaced by the last item's lower
    // edge plus a margin of 25.
    EXPECT_EQ(help->frame().height(), views[3]->frame().maxY() + 25);

    auto empty = std::make_shared<HelpTextImageView>(ui::Rect{0, 0, 350, 10});
    empty->layoutIfNeeded();
    // Without items only that closing margin remains, so the height is 25 and not 0.
    EXPECT_EQ(empty->frame().height(), 25);
}

TEST_F(SmallViewsTest, TextViewPlaceholderFollowsTheText) {
    auto memo = std::make_shared<HTextView>(ui::Rect{0, 0, 300, 100});
    window_->addSubview(memo);
    memo->layoutIfNeeded();
    EXPECT_EQ(memo->placeHolderLabel(), nullptr);  // empty placeholder: never made

    memo->setPlaceholder("Memo");
    memo->layoutIfNeeded();
    auto label = memo->placeHolderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->tag(), HTextView::kPlaceholderTag);
    EXPECT_EQ(label->frame().origin, (ui::Point{5, 8}));
    // The label is 16 narrower than the 300 wide text view.
    EXPECT_EQ(label->frame().width(), 284);
    EXPECT_EQ(label->alpha(), 1);

    ASSERT_TRUE(memo->typeText("a"));
    // The change handler is called by hand after typing and deleting, so these steps test what it
    // does to the label and not how it gets triggered.
    memo->_textChange();
    EXPECT_EQ(label->alpha(), 0);
    memo->deleteBackward();
    memo->_textChange();
    EXPECT_EQ(label->alpha(), 1);

    // No _textChange() here: setText() has to update the placeholder by itself, in both
    // directions.
    memo->setText("note");
    EXPECT_EQ(label->alpha(), 0);
    memo->setText("");
    EXPECT_EQ(label->alpha(), 1);
}

TEST_F(SmallViewsTest, TotalsThatDoNotFitShrinkBeforeTheyAreCut) {
    auto bar = TopSummaryView::initNewTopSummaryView();
    bar->setFrame({0, 0, 390, TopSummaryView::kHeight});
    // The totals go to lblInMoney, lblOutMoney and lblSum in this order.
    bar->settingMoneyStr("12,500.00", "1,234,567,890.12", "999,999,999,999,999.00");
    bar->layoutIfNeeded();
    // A short total keeps its size; a longer one is drawn smaller and whole.
    EXPECT_EQ(bar->lblInMoney->displayedFontScale(), 1);
    EXPECT_FALSE(bar->lblInMoney->displayedLayout().truncated);
    const double scale = bar->lblOutMoney->displayedFontScale();
    EXPECT_LT(scale, 1);
    EXPECT_GE(scale, 0.7);
    EXPECT_FALSE(bar->lblOutMoney->displayedLayout().truncated);
    // The tolerance absorbs floating-point rounding, as a shrunken text may fill the label's width
    // almost exactly.
    EXPECT_LE(bar->lblOutMoney->displayedLayout().size.width,
              bar->lblOutMoney->bounds().width() + 1e-9);
    // Only a total too long even at the smallest size is cut.
    bar->settingMoneyStr("12,500.00", "1,234,567,890.12",
                         "123,456,789,012,345,678,901,234,567,890.00");
    bar->layoutIfNeeded();
    // 0.7 is the smallest scale. Shrinking stops there even though the text is still too wide, and
    // cutting takes over.
    EXPECT_EQ(bar->lblSum->displayedFontScale(), 0.7);
    EXPECT_TRUE(bar->lblSum->displayedLayout().truncated);
}

TEST_F(SmallViewsTest, TextFieldBottomLineLooks) {
    // The first three flags are set on the field, the rest is what its bottom line must look like.
    struct Case {
        bool show, focus, error;
        bool hidden;
        ui::Rect frame;
        bool shadow;
    };
    for (const Case& c : {Case{false, true, true, true, {0, 38.5, 200, 1}, true},
                          Case{true, false, false, false, {0, 39.5, 200, 0.5}, false},
                          Case{true, true, true, false, {0, 38.5, 200, 1}, true},
                          Case{true, false, true, false, {0, 39, 200, 1}, false}}) {
        auto field = std::make_shared<HTextField>(ui::Rect{0, 0, 200, 40});
        field->isShowBottomLine = c.show;
        field->isFocus = c.focus;
        field->isFocusError = c.error;
        field->layoutIfNeeded();
        EXPECT_EQ(field->lineBottom()->isHidden(), c.hidden);
        EXPECT_EQ(field->lineBottom()->frame(), c.frame);
        EXPECT_EQ(field->lineBottom()->layer().shadowOpacity > 0, c.shadow);
        // The padding view is the field's left view, which moves the text 7 points in from the
        // edge.
        EXPECT_EQ(field->paddingView()->frame(), (ui::Rect{0, 0, 7, 40}));
        EXPECT_EQ(field->leftView(), field->paddingView());
    }
}

}  // namespace
