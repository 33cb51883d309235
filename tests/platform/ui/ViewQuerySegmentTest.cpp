// Tapping a segment by its title, as the console does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewQuery.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

TEST(ViewQuerySegmentTest, ASegmentIsTappedByItsTitle) {
    mbtest::TempHome home;
    mbtest::ManualClock clock;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 300, 100});
    auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"Stats", "Budget"});
    segments->setFrame({10, 10, 200, 32});
    // Index 0 is set before the target is added, so the counter sees only the tap. The tap on
    // "Budget" then has to move the selection to 1.
    segments->setSelectedSegmentIndex(0);
    root->addSubview(segments);
    int changes = 0;
    segments->addTarget(root, [&](ui::Control&) { ++changes; }, ui::ControlEvents::ValueChanged);

    EXPECT_TRUE(ui::ViewQuery(root).tap("Budget").ok);
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ui::ViewQuery(root).tap("Nothing").ok);
    // "Stats" is the unselected segment by now and its title has not changed, so hiding the
    // control is the only new reason for the tap to miss.
    segments->setHidden(true);
    EXPECT_FALSE(ui::ViewQuery(root).tap("Stats").ok) << "a hidden control is not tapped";
}

}  // namespace
