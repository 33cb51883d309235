/*
 * Checks that totals come out the same whether the rows are in the file or still pending in a
 * context. The first test fills two stores with identical records, saves one, sends both the same
 * requests and compares the answers, as text, with one expected list. The second mixes saved rows
 * with an unsaved one in a single context. Comparing text makes NULLs, number types and row order
 * count as well as the values.
 */
#include <gtest/gtest.h>

#include "TestModel.h"

namespace storetest {
using store::AggregateRequest;
using store::Predicate;
using store::Value;
using Fn = AggregateRequest::Function;

namespace {

// Entries keep the order the row holds them in, each followed by a space, which is why the
// expected strings end in one.
std::vector<std::string> render(const std::vector<store::AggregateRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        std::string line;
        for (const auto& [name, value] : row.entries())
            line += name + "=" + value.debugDescription() + " ";
        out.push_back(line);
    }
    return out;
}

// The filter keeps records whose isDel is NULL or not 1. Count with an empty key counts rows,
// while Count on a key skips NULLs: bank's one live record has no Do_Type, so it gives count=1
// typed=0.
AggregateRequest sumsByAsset() {
    AggregateRequest r("Record", Predicate::parse("(isDel != %d || isDel == null)", {1}));
    r.groupBy = {"assetUid"};
    r.columns = {{Fn::Sum, "amount", "sum"},
                 {Fn::Count, "", "count"},
                 {Fn::Min, "Date", "first"},
                 {Fn::Max, "amount", "largest"},
                 {Fn::Count, "Do_Type", "typed"}};
    return r;
}

}  // namespace

TEST(Aggregate, GroupedSumsAgreeBetweenSqlAndPendingObjects) {
    mbtest::TempHome home;
    auto add = [](store::Context& ctx, const char* uid, Value asset, Value amount, double date,
                  Value isDel) {
        auto o = ctx.insertObject("Record", uid);
        o->setValue("assetUid", asset);
        o->setValue("amount", amount);
        o->setValue("Date", fnd::Date::fromReferenceSeconds(date));
        o->setValue("isDel", isDel);
        if (std::string(uid) != "r3") o->setValue("Do_Type", "1");
    };
    auto fill = [&](store::Context& ctx) {
        add(ctx, "r1", "cash", 10.5, 300, Value());
        add(ctx, "r2", "cash", 2, 100, 0);
        add(ctx, "r3", "bank", 7, 200, Value());
        add(ctx, "r4", "bank", 1000, 50, 1);  // deleted: not counted
        add(ctx, "r5", Value(), Value(), 10, Value());
    };
    auto saved = openStore(home.path() / "saved.sqlite");
    fill(saved->context());
    ASSERT_TRUE(saved->context().save());
    auto pending = openStore(home.path() / "pending.sqlite");
    // No save follows, so the aggregate over this store has to work from the inserted objects
    // alone.
    fill(pending->context());

    // Groups come back ordered by key with NULL first. For cash, 10.5 + 2 gives 12.5 and the
    // earlier of the dates 300 and 100 is 100; r5's NULL amount leaves its sum NULL, not 0.
    std::vector<std::string> expected = {
        "assetUid=NULL sum=NULL count=1 first=10 largest=NULL typed=1 ",
        "assetUid='bank' sum=7.0 count=1 first=200 largest=7.0 typed=0 ",
        "assetUid='cash' sum=12.5 count=2 first=100 largest=10.5 typed=2 ",
    };
    auto fromSql = saved->context().aggregate(sumsByAsset());
    auto fromMemory = pending->context().aggregate(sumsByAsset());
    ASSERT_TRUE(fromSql && fromMemory);
    EXPECT_EQ(render(*fromSql), expected);
    EXPECT_EQ(render(*fromMemory), expected);
    EXPECT_EQ((*fromSql)[2]["sum"].asDouble(), 12.5);

    // Without grouping there is always one row, NULL sum over nothing.
    AggregateRequest none("Record", Predicate::equal("uid", "missing"));
    none.columns = {{Fn::Sum, "amount", "maskSum"}, {Fn::Count, "", "count"}};
    for (auto* s : {saved.get(), pending.get()}) {
        auto rows = s->context().aggregate(none);
        ASSERT_TRUE(rows);
        EXPECT_EQ(render(*rows), std::vector<std::string>{"maskSum=NULL count=0 "});
    }
    // Integer sums stay integers, as SQLite keeps them.
    AggregateRequest marks("Record");
    // With no filter the deleted r4 counts too: 300 + 100 + 200 + 50 + 10 = 660.
    marks.columns = {{Fn::Sum, "Date", "total"}};
    EXPECT_EQ(render(*saved->context().aggregate(marks)), std::vector<std::string>{"total=660 "});
    EXPECT_EQ(render(*pending->context().aggregate(marks)), std::vector<std::string>{"total=660 "});

    AggregateRequest bad("Record");
    bad.columns = {{Fn::Sum, "nokey", "x"}};
    // An unknown key makes the whole request fail instead of giving a NULL column.
    EXPECT_FALSE(saved->context().aggregate(bad));
}

TEST(Aggregate, CountOfRowsPerKeyFindsLoneOnes) {
    mbtest::TempHome home;
    auto s = openStore(home.path() / "book.sqlite");
    auto& ctx = s->context();
    for (auto [uid, pair] :
         {std::pair{"a", "p1"}, {"b", "p1"}, {"c", "p2"}, {"d", "p3"}, {"e", "p3"}})
        ctx.insertObject("Record", uid)->setValue("assetUid", pair);
    ASSERT_TRUE(ctx.save());
    ctx.insertObject("Record", "f")->setValue("assetUid", "p2");  // p2 is no longer alone
    AggregateRequest r("Record");
    r.groupBy = {"assetUid"};
    r.columns = {{Fn::Count, "", "pairCount"}};
    // p2 has one saved row and one pending, so its count of 2 needs both merged into one group.
    auto rows = ctx.aggregate(r);
    ASSERT_TRUE(rows);
    EXPECT_EQ(render(*rows),
              (std::vector<std::string>{"assetUid='p1' pairCount=2 ", "assetUid='p2' pairCount=2 ",
                                        "assetUid='p3' pairCount=2 "}));
}

}  // namespace storetest
