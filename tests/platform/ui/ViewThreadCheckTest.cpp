/*
 * Collects error messages through a log sink and checks that changing a view from another thread
 * is reported, while the same kind of work on the owning thread logs nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/View.h"

namespace {

TEST(ViewThreadCheckTest, ChangingAViewOffTheMainThreadIsLoggedInDebugBuilds) {
    if (!fnd::ThreadCheck::kEnabled) GTEST_SKIP() << "this build compiles the checks out";
    std::mutex mutex;
    std::vector<std::string> errors;
    fnd::Log::setSink([&](fnd::Log::Level level, std::string_view, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == fnd::Log::Level::Error) errors.emplace_back(message);
    });
    auto parent = std::make_shared<ui::View>();
    auto child = std::make_shared<ui::View>();
    parent->addSubview(child);
    parent->setNeedsLayout();
    EXPECT_TRUE(errors.empty());

    auto other = std::make_shared<ui::View>();
    // Joining at once keeps the two changes in order, which the checks on the first and last
    // message rely on.
    std::thread([&] { parent->addSubview(other); }).join();
    std::thread([&] { child->setNeedsDisplay(); }).join();
    // The sink refers to locals of this test, so it is removed before a failed ASSERT can leave
    // the function.
    fnd::Log::setSink({});
    // Adding a view also asks for layout and display, each logged too.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "View::addSubview used off the thread that owns it");
    EXPECT_EQ(errors.back(), "View::setNeedsDisplay used off the thread that owns it");
}

}  // namespace
