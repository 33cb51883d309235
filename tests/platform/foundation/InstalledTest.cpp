#include "platform/foundation/Installed.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct Thing {
    int id;
};

TEST(InstalledTest, TheLatestLivingScopeAnswersWhicheverEndsFirst) {
    using Is = fnd::Installed<Thing>;
    Thing a{1}, b{2}, c{3};
    ASSERT_EQ(Is::current(), nullptr);
    {
        // Nested and ended in reverse order.
        Is::Scope sa(a);
        {
            Is::Scope sb(b);
            EXPECT_EQ(Is::current(), &b);
        }
        EXPECT_EQ(Is::current(), &a);
    }
    EXPECT_EQ(Is::current(), nullptr);

    // A scope that ends before a later one leaves the later one answering,
    // and the earlier ones come back in order after it.
    auto sa = std::make_unique<Is::Scope>(a);
    auto sb = std::make_unique<Is::Scope>(b);
    auto sc = std::make_unique<Is::Scope>(c);
    sb.reset();
    EXPECT_EQ(Is::current(), &c);
    sc.reset();
    EXPECT_EQ(Is::current(), &a);
    sa.reset();
    EXPECT_EQ(Is::current(), nullptr);
}

}  // namespace
