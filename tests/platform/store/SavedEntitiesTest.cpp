// What the context's saves wrote between two marks of the file, as a reader
// holding the earlier mark learns it: the entities of a chain of the
// context's own saves, and nothing once anything else wrote in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestModel.h"
#include "support/TempHome.h"

namespace storetest {
using store::Value;

namespace {

using Names = std::optional<std::vector<std::string>>;

class SavedEntitiesTest : public OpenStoreTest {
  protected:
    // The cases below look up C1, R1 and L1 by uid, so they must be saved before the first mark is
    // taken.
    void SetUp() override {
        ctx.insertObject("Category", "C1");
        ctx.insertObject("Record", "R1")->setValue("amount", Value(10.0));
        ctx.insertObject("Link", "L1");
        ASSERT_TRUE(ctx.save());
    }

    // Gives null both when the fetch fails and when no row matches. The cases use the result
    // directly, so a uid passed here must still be in the store at that point.
    store::ObjectPtr fetchOne(const std::string& entity, const std::string& uid) {
        auto rows = ctx.fetch(store::FetchRequest(entity, store::Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? rows->front() : nullptr;
    }

    // Order is not part of what is checked, so the names are sorted before comparing. A nullopt
    // passes through unchanged, which keeps "cannot tell" distinct from an empty list, "nothing
    // written".
    Names sorted(Names names) {
        if (names) std::sort(names->begin(), names->end());
        return names;
    }
};

TEST_F(SavedEntitiesTest, TheContextsSavesSinceAMarkNameTheEntitiesTheyWrote) {
    struct Case {
        const char* what;
        std::function<void()> write;
        Names expected;  // since the case's own first mark
    };
    // The cases share one store and run in this order, each on the rows the earlier ones left. L1
    // is gone after the third, and the last relies on the chain having been broken before it.
    const std::vector<Case> cases = {
        {"nothing written", [] {}, std::vector<std::string>{}},
        {"a record added",
         [&] {
             ctx.insertObject("Record", "R2")->setValue("amount", Value(1.0));
             ASSERT_TRUE(ctx.save());
         },
         std::vector<std::string>{"Record"}},
        {"a category changed, then a link deleted, in two saves",
         [&] {
             fetchOne("Category", "C1")->setValue("name", Value(std::string("Food")));
             ASSERT_TRUE(ctx.save());
             ctx.deleteObject(fetchOne("Link", "L1"));
             ASSERT_TRUE(ctx.save());
         },
         std::vector<std::string>{"Category", "Link"}},
        {"a save with no changes",
         [&] { ASSERT_TRUE(ctx.save()); }, std::vector<std::string>{}},
        {"another connection wrote between two saves",
         [&] {
             fetchOne("Record", "R1")->setValue("amount", Value(11.0));
             ASSERT_TRUE(ctx.save());
             // This write falls between two saves of the context, so the expected answer is
             // nullopt and not just Record, although both saves wrote only records.
             exec(other, "UPDATE ZCATEGORY SET ZNAME = 'Rent'");
             ctx.insertObject("Record", "R3");
             ASSERT_TRUE(ctx.save());
         },
         std::nullopt},
        {"a held transaction's commit",
         [&] {
             ASSERT_TRUE(ctx.beginTransaction());
             ctx.insertObject("Category", "C2");
             ASSERT_TRUE(ctx.commitTransaction());
         },
         std::nullopt},
        {"a save after all that: the chain starts again",
         [&] {
             ctx.insertObject("Link", "L2");
             ASSERT_TRUE(ctx.save());
         },
         std::vector<std::string>{"Link"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a break in an earlier case lies before this mark and does
        // not spoil the answer for later saves.
        const auto held = ctx.fileMark();
        c.write();
        EXPECT_EQ(sorted(ctx.entitiesSavedBetween(held, ctx.fileMark())), c.expected);
    }
}

}  // namespace
}  // namespace storetest
