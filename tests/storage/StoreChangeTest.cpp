#include <gtest/gtest.h>

#include "storage/StoreChange.h"

namespace {

TEST(StoreChangeTest, AMarkIsSetByEveryChangeUntilItsScreenClearsIt) {
    StoreChange::Mark list;
    StoreChange::Mark detail;
    EXPECT_FALSE(list.isSet());

    StoreChange::post();
    EXPECT_TRUE(list.isSet());
    EXPECT_TRUE(detail.isSet());

    // Clearing one screen's mark leaves the others.
    list.clear();
    EXPECT_FALSE(list.isSet());
    EXPECT_TRUE(detail.isSet());
    StoreChange::post();
    EXPECT_TRUE(list.isSet());

    // A screen marks itself for its first appearance.
    StoreChange::Mark fresh;
    fresh.set();
    EXPECT_TRUE(fresh.isSet());
}

}  // namespace
