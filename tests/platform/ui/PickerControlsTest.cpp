/*
 * Exercises the segmented control, the date picker and the link label, both as code sets them and
 * as a person operates them. The central distinction is that a person's tap or pick sends control
 * events, while a setter called by code changes the value silently. record() collects those events
 * in order, so a test can check what was sent and what was not. The date tests run in a fixed
 * locale and time zone, so their expected values do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dump.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/SegmentedControl.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using ui::ControlEvents;
using ui::DatePicker;
using ui::DatePickerMode;
using ui::SegmentedControl;

// Records the events a control sends, in order.
std::shared_ptr<std::vector<std::string>> record(ui::Control& control) {
    // The handlers share ownership of the list, so it stays valid as long as either the control or
    // the test holds it.
    auto events = std::make_shared<std::vector<std::string>>();
    control.addAction([events](ui::Control&) { events->push_back("down"); },
                      ControlEvents::TouchDown);
    control.addAction([events](ui::Control&) { events->push_back("changed"); },
                      ControlEvents::ValueChanged);
    control.addAction([events](ui::Control&) { events->push_back("up"); },
                      ControlEvents::TouchUpInside);
    return events;
}

TEST(SegmentedControlTest, APersonsTapSelectsAndReportsOnlyAChange) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"Week", "Month", "Year"},
                                                  ui::Rect{0, 0, 300, 32});
    seg->setSelectedSegmentIndex(0);
    auto events = record(*seg);

    // A tap acts out a whole touch: down first, the change while the touch is being handled, then
    // up. The selection is already updated afterwards.
    EXPECT_TRUE(seg->tapSegmentAtIndex(2));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(*events, (std::vector<std::string>{"down", "changed", "up"}));

    events->clear();
    EXPECT_TRUE(seg->tapSegmentAtIndex(2));  // already selected
    EXPECT_EQ(*events, (std::vector<std::string>{"down", "up"}));

    events->clear();
    seg->setSelectedSegmentIndex(1);  // by code: silent
    EXPECT_TRUE(events->empty());
    // There are three segments, so 7 is out of range and clears the selection instead of keeping
    // the old one.
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);

    // Given an index, this disables that one segment and not the control. The tap on 0 fails for
    // that reason, the tap on 5 because there is no such segment.
    seg->setEnabled(false, 0);
    EXPECT_FALSE(seg->tapSegmentAtIndex(0));
    EXPECT_FALSE(seg->tapSegmentAtIndex(5));
}

TEST(SegmentedControlTest, ATouchPicksTheSegmentUnderTheFinger) {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 100});
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B", "C"},
                                                  ui::Rect{10, 10, 300, 32});
    root->addSubview(seg);
    // Three equal segments share 300 points. The rectangle is in the control's own coordinates, so
    // it starts at 100 and not at 110.
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), (ui::Rect{100, 0, 100, 32}));

    // The point is in the root's coordinates: 260 - 10 = 250 lies in the third segment, and 50 -
    // 10 = 40 below lies in the first.
    EXPECT_TRUE(ui::Touch::tap(*root, {260, 20}));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_TRUE(ui::Touch::tap(*root, {50, 20}));
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
}

TEST(SegmentedControlTest, MomentarySegmentsReportEveryTapAndKeepNoSelection) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"-", "+"});
    seg->setFrame({0, 0, 100, 32});
    seg->setMomentary(true);
    auto events = record(*seg);
    // The same segment twice: with no selection kept, the second tap counts as a change again,
    // where a normal control would stay quiet.
    seg->tapSegmentAtIndex(1);
    seg->tapSegmentAtIndex(1);
    EXPECT_EQ(std::count(events->begin(), events->end(), "changed"), 2);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST(SegmentedControlTest, EditingSegmentsKeepsTheSelectionOnItsSegmentAndDumps) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B"},
                                                  ui::Rect{0, 0, 200, 32});
    seg->setSelectedSegmentIndex(1);
    // Inserting in front pushes "B" from index 1 to 2, and the selection moves with it.
    seg->insertSegmentWithTitle("Z", 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(seg->titleForSegmentAtIndex(0), "Z");
    // Removing the selected segment leaves nothing selected; no neighbour takes over.
    seg->removeSegmentAtIndex(2);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    seg->setSelectedSegmentIndex(0);
    EXPECT_EQ(ui::dumpTree(*seg),
              "SegmentedControl (0,0,200,32) segments=[\"Z\",\"A\"] selectedSegment=0\n");
}

class DatePickerTest : public ::testing::Test {
  protected:
    mbtest::TempHome home_{"en_US", "UTC"};
    mbtest::ManualClock clock_;
    // 2024-01-01 00:00 UTC in reference seconds.
    const double jan1_ = 725760000;
};

TEST_F(DatePickerTest, TheDateStaysBetweenTheBounds) {
    auto picker = std::make_shared<DatePicker>();
    picker->setDate(fnd::Date::fromReferenceSeconds(jan1_));
    // A new bound applies at once to the date already set: the minimum is one day later, so the
    // date moves up to it.
    picker->setMinimumDate(fnd::Date::fromReferenceSeconds(jan1_ + 86400));
    EXPECT_EQ(picker->date().timeIntervalSinceReferenceDate(), jan1_ + 86400);
    picker->setMaximumDate(fnd::Date::fromReferenceSeconds(jan1_ + 2 * 86400));
    // Thirty days on is past the maximum, so the date stops at two days.
    picker->setDate(fnd::Date::fromReferenceSeconds(jan1_ + 30 * 86400));
    EXPECT_EQ(picker->date().timeIntervalSinceReferenceDate(), jan1_ + 2 * 86400);
}

TEST_F(DatePickerTest, APersonsChoiceIsClampedRoundedAndReportedOnce) {
    auto picker = std::make_shared<DatePicker>();
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMinuteInterval(5);
    picker->setMinuteInterval(7);  // not a divisor of 60: ignored
    EXPECT_EQ(picker->minuteInterval(), 5);
    picker->setDate(fnd::Date::fromReferenceSeconds(jan1_));
    picker->setMaximumDate(fnd::Date::fromReferenceSeconds(jan1_ + 3600));
    auto events = record(*picker);

    // 9 minutes 30 seconds rounds down to the 5-minute slot, not to the nearer 10.
    EXPECT_TRUE(picker->pickDate(fnd::Date::fromReferenceSeconds(jan1_ + 9 * 60 + 30)));
    EXPECT_EQ(picker->date().timeIntervalSinceReferenceDate(), jan1_ + 5 * 60);
    EXPECT_TRUE(picker->pickDate(fnd::Date::fromReferenceSeconds(jan1_ + 6 * 60)));  // same slot
    // Five hours is over the limit of one, so the maximum is taken. Of the three picks, the middle
    // one lands on the slot already set and sends nothing, which leaves two events, though it too
    // returns true.
    EXPECT_TRUE(picker->pickDate(fnd::Date::fromReferenceSeconds(jan1_ + 5 * 3600)));
    EXPECT_EQ(picker->date().timeIntervalSinceReferenceDate(), jan1_ + 3600);
    EXPECT_EQ(*events, (std::vector<std::string>{"changed", "changed"}));

    picker->setEnabled(false);
    EXPECT_FALSE(picker->pickDate(fnd::Date::fromReferenceSeconds(jan1_)));
}

TEST_F(DatePickerTest, ShowsTheDateInTheModesFormAndZone) {
    auto picker = std::make_shared<DatePicker>(ui::Rect{0, 0, 320, 216});
    picker->setLocale(fnd::Locale("en_US"));
    picker->setTimeZone(fnd::TimeZone("Asia/Seoul"));
    // Half past midnight UTC is 9:30 in the morning in Seoul, nine hours ahead, and still January
    // 1.
    picker->setDate(fnd::Date::fromReferenceSeconds(jan1_ + 30 * 60));
    picker->setDatePickerMode(DatePickerMode::Date);
    EXPECT_EQ(picker->displayedText(), "Jan 1, 2024");
    picker->setDatePickerMode(DatePickerMode::Time);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the text after 9:30 open.
    EXPECT_EQ(ui::dumpTree(*picker).rfind("DatePicker (0,0,320,216) mode=time date=\"9:30", 0), 0u)
        << ui::dumpTree(*picker);
    picker->setPreferredDatePickerStyle(ui::DatePickerStyle::Compact);
    EXPECT_EQ(picker->sizeThatFits({}).height, 34);
}

TEST(LinkLabelTest, ATappedLinkHandsItsInformationToTheHandler) {
    auto label = std::make_shared<ui::LinkLabel>(ui::Rect{0, 0, 200, 20});
    label->setText("see www.example.com now");
    // The range is a start and a length: 15 characters from index 4 cover the address. The text
    // has 23 characters, so a range starting at 40 cannot fit.
    label->addLink({4, 15}, {{"address", "www.example.com"}});
    label->addLink({40, 3}, {{"address", "past the end"}});  // refused
    ASSERT_EQ(label->links().size(), 1u);
    // Adding a link also styles it: index 5 is inside the range and is now underlined.
    EXPECT_TRUE(label->attributedText()->attributesAt(5).underline.value_or(false));

    std::string tapped;
    EXPECT_FALSE(label->tapLink(0));  // no handler yet
    label->setLinkHandler(
        [&](ui::LinkLabel&, const ui::LinkLabel::Link& link) { tapped = link.info.at("address"); });
    // Part of the link's text is enough to find it.
    EXPECT_TRUE(label->tapLinkWithText("example"));
    EXPECT_EQ(tapped, "www.example.com");
    // Only link 0 exists, so another index is refused even with a handler set.
    EXPECT_FALSE(label->tapLink(3));
}

}  // namespace
