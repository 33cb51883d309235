/*
 * Covers two small controls: HTagView, which lays out removable chips in rows, and HDatePicker, a
 * time panel with a header. The chip tests add tags and read back frames, and for removal they
 * step the clock through the pressed look, the shrinking and the delayed handler. Handlers made by
 * note append to ran, so both the moment and the number of calls can be checked. The picker tests
 * collect reported dates in changes and compare the phone layout with the pad layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/HDatePicker.h"
#include "screenkit/controls/HTagView.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using controlstest::ControlsTest;

// Any object with uid() and name() can be a chip's tag.
struct RowTag {
    std::string id, title;
    std::string uid() const { return id; }
    std::string name() const { return title; }
};

class TagChipsTest : public ControlsTest {
  protected:
    // Two Hangul syllables at 14 points are 25.8 wide in Noto Sans CJK, a
    // label of 26, so a chip of 60.
    std::shared_ptr<HTagView> chips(double width) {
        // The view starts with height 0 so that any height found later is its own work. Its origin
        // is not zero, which shows that chips are placed relative to the view.
        auto view = std::make_shared<HTagView>();
        view->setFrame({10, 300, width, 0});
        root_->view()->addSubview(view);
        return view;
    }
    std::vector<std::string> ran;
    HTagView::TagAction note(const std::string& what) {
        // The name is copied into the closure, but ran is reached through the fixture, which
        // outlives the handlers run during a test.
        return [this, what] { ran.push_back(what); };
    }
};

TEST_F(TagChipsTest, ChipsFlowAndWrapAndTheViewFitsThem) {
    auto view = chips(190);
    EXPECT_EQ(view->frame().height(), 0);
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, note("a"));
    EXPECT_EQ(view->frame(), (ui::Rect{10, 300, 190, 44})) << "one row: 7 + 30 + 7";
    view->addTagButton(RowTag{"b", "식비"}, note("b"));
    // Tags are told apart by uid alone: "a" is already there, so this one is ignored in spite of
    // its different name.
    view->addTagButton(HTagView::ChipTag{"a", "여행 again"}, note("dup"));
    EXPECT_EQ(view->arrayTag(), (std::vector<std::string>{"a", "b"}));
    view->addTagButton(RowTag{"c", "교통"}, note("c"));

    ASSERT_EQ(view->arrayTagView().size(), 3u);
    EXPECT_EQ(view->arrayTagView()[0]->frame(), (ui::Rect{0, 7, 60, 30}));
    // The second chip starts 10 points after the first. The next would start at 70 + 60 + 10 =
    // 140.
    EXPECT_EQ(view->arrayTagView()[1]->frame(), (ui::Rect{70, 7, 60, 30}));
    // 140 + 60 passes 190: a new row that starts at 15.
    EXPECT_EQ(view->arrayTagView()[2]->frame(), (ui::Rect{15, 44, 60, 30}));
    // Two rows of 30 with 7 above, between and below: 7 + 30 + 7 + 30 + 7 = 81.
    EXPECT_EQ(view->frame().height(), 81);

    const auto& chip = *view->arrayTagView()[0];
    EXPECT_EQ(HTagView::chipLabel(chip)->frame(), (ui::Rect{10, 0, 26, 30}));
    EXPECT_EQ(HTagView::chipLabel(chip)->text(), "여행");
    auto remove = HTagView::chipRemoveButton(chip);
    EXPECT_EQ(remove->frame(), (ui::Rect{36, 0, 22, 30}));
    // The last subview is the icon, centred in the 22 × 30 button: (22 - 16) / 2 = 3 and (30 - 16)
    // / 2 = 7.
    EXPECT_EQ(remove->subviews().back()->frame(), (ui::Rect{3, 7, 16, 16}));
    EXPECT_EQ(remove->accessibilityLabel(), "Cancel");
    EXPECT_EQ(chip.layer().cornerRadius, 15);
    EXPECT_EQ(chip.layer().borderColor, AppTheme::textLight());
    EXPECT_EQ(chip.backgroundColor(), AppTheme::base());
}

TEST_F(TagChipsTest, AFirstChipWiderThanTheViewStaysOnTheFirstRow) {
    auto view = chips(50);
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, note("a"));
    // 60 does not fit into 50, but wrapping the first chip would leave an empty row above it. The
    // second one wraps as usual.
    EXPECT_EQ(view->arrayTagView()[0]->frame(), (ui::Rect{0, 7, 60, 30}));
    EXPECT_EQ(view->frame().height(), 44);
    view->addTagButton(HTagView::ChipTag{"b", "식비"}, note("b"));
    EXPECT_EQ(view->arrayTagView()[1]->frame(), (ui::Rect{15, 44, 60, 30}));
}

TEST_F(TagChipsTest, TheRemoveButtonTakesTheChipAwayThenRunsItsHandler) {
    auto view = chips(390);
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, note("a"));
    view->addTagButton(HTagView::ChipTag{"b", "식비"}, note("b"));
    // A copy of the pointer, so the chip can still be examined after the view has dropped it.
    auto first = view->arrayTagView()[0];
    ASSERT_TRUE(HTagView::chipRemoveButton(*first)->tap());
    EXPECT_EQ(first->backgroundColor(), AppTheme::highlightWhite());
    mbtest::pump(HTagView::kPressedSeconds);
    // The tag goes as soon as the pressed phase ends, while its chip stays in arrayTagView until
    // the animation is over. In between, the two lists differ in length.
    EXPECT_EQ(view->arrayTag(), std::vector<std::string>{"b"});
    EXPECT_TRUE(view->isAnimationing());
    EXPECT_EQ(first->frame().width(), 0) << "shrinking";
    EXPECT_EQ(view->arrayTagView().size(), 2u);
    mbtest::pump(HTagView::kAnimationSeconds);
    EXPECT_FALSE(view->isAnimationing());
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_EQ(view->arrayTagView().size(), 1u);
    EXPECT_EQ(view->arrayTagView()[0]->frame().x(), 0) << "laid out again";
    EXPECT_TRUE(ran.empty());
    // The handler delay counts from the end of the pressed phase, so the animation time already
    // pumped is subtracted. This stops 0.01 s short of it, and the next pump passes it by 0.01 s.
    mbtest::pump(HTagView::kHandlerDelay - HTagView::kAnimationSeconds - 0.01);
    EXPECT_TRUE(ran.empty());
    mbtest::pump(0.02);
    EXPECT_EQ(ran, std::vector<std::string>{"a"}) << "about 0.6 s after the tap";
}

TEST_F(TagChipsTest, RemoveAllEmptiesTheViewWithoutHandlers) {
    auto view = chips(390);
    // The extra true asks for an animated arrival; the frame has its final size at once, without a
    // pump.
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, true, note("a"));
    EXPECT_EQ(view->arrayTagView()[0]->frame(), (ui::Rect{0, 7, 60, 30})) << "grown to size";
    view->addTagButton(HTagView::ChipTag{"b", "식비"}, note("b"));
    view->removeAll();
    EXPECT_TRUE(view->arrayTag().empty());
    EXPECT_TRUE(view->arrayTagView().empty());
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(view->frame().height(), 0);
    // Longer than the roughly 0.6 s a tapped chip needs to reach its handler, so a late call would
    // show up here.
    mbtest::pump(1);
    EXPECT_TRUE(ran.empty());
    // A tag removed by uid alone may be added again.
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, note("a"));
    // The uid is free again right away: the same tag is added on the next line without waiting.
    view->removeTag("a");
    view->addTagButton(HTagView::ChipTag{"a", "여행"}, note("a"));
    EXPECT_EQ(view->arrayTag(), std::vector<std::string>{"a"});
}

class TimePickerTest : public ControlsTest {
  protected:
    std::vector<fnd::Date> changes;
    std::shared_ptr<HDatePicker> panel() {
        // The callback appends to changes, so its size is the number of reports. The panel is laid
        // out before it is returned, and tests can read frames directly.
        auto view = std::make_shared<HDatePicker>(ui::DatePickerMode::Time, root_,
                                                  [this](fnd::Date d) { changes.push_back(d); });
        root_->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
};

TEST_F(TimePickerTest, APhonePanelHasItsHeaderAbovePicker) {
    auto view = panel();
    // The header takes 44 and the wheels the remaining 236 of the 280. The close button ends 5
    // points before the right edge: 341 + 44 = 385.
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 390, 280}));
    EXPECT_EQ(view->dpTitleLabel()->frame(), (ui::Rect{0, 0, 390, 44}));
    EXPECT_EQ(view->dpTitleLabel()->text(), "    Time");
    EXPECT_FALSE(view->dpTitleLabel()->isHidden());
    EXPECT_EQ(view->dpCloseBtn()->frame(), (ui::Rect{341, 0, 44, 44}));
    EXPECT_EQ(view->pickerTime()->frame(), (ui::Rect{0, 44, 390, 236}));
    EXPECT_EQ(view->pickerTime()->datePickerMode(), ui::DatePickerMode::Time);
    EXPECT_EQ(view->pickerTime()->preferredDatePickerStyle(), ui::DatePickerStyle::Wheels);
    EXPECT_EQ(view->parentViewCon(), root_);
}

TEST_F(TimePickerTest, OnAPadThePickerFillsThePanel) {
    // Device and root view are both switched before the panel is built, since the header height
    // and the frames depend on them. On a pad the header height is 0, so the picker gets all 280
    // points.
    useDevice("pad", 1024, 1366);
    root_->view()->setFrame({0, 0, 1024, 1366});
    auto view = panel();
    EXPECT_EQ(HDatePicker::headerHeight(), 0);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 1024, 280}));
    EXPECT_TRUE(view->dpTitleLabel()->isHidden());
    EXPECT_EQ(view->pickerTime()->frame(), (ui::Rect{0, 0, 1024, 280}));
    EXPECT_EQ(view->dpCloseBtn()->frame().size, (ui::Size{0, 0}));
}

TEST_F(TimePickerTest, EachWheelMoveIsReportedAndClosingReportsNothing) {
    auto view = panel();
    const fnd::Date start = fnd::Date::now();
    // setDate stands for a change by code and must stay silent; pickDate stands for a move of the
    // wheels and is reported.
    view->pickerTime()->setDate(start);
    EXPECT_TRUE(changes.empty()) << "set by code";
    ASSERT_TRUE(view->pickerTime()->pickDate(start.dateByAddingTimeInterval(3600)));
    ASSERT_TRUE(view->pickerTime()->pickDate(start.dateByAddingTimeInterval(7200)));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], start.dateByAddingTimeInterval(7200));
    ASSERT_TRUE(view->dpCloseBtn()->tap());
    EXPECT_EQ(view->superview(), nullptr);
    // Still two: closing removes the panel without sending the current date again.
    EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
