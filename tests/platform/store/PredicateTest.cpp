/*
 * Checks that a predicate selects the same rows whether it is answered by SQL or evaluated in
 * memory on unsaved objects. One fixed set of records and links is put into fresh stores, and a
 * table of formats, arguments and expected uids runs against a saved store and a pending one.
 * Further tests cover unsaved edits to saved rows, comparison with an object, malformed formats,
 * unknown keys and predicates built in code. The expected results depend on particular values in
 * the shared rows, so changing a row means tracing the table again.
 */
#include <gtest/gtest.h>

#include "TestModel.h"

namespace storetest {
using store::Argument;
using store::FetchRequest;
using store::Predicate;
using store::Value;

namespace {

// Fills a context with the same rows every time. The values are awkward on
// purpose: numbers and number-like texts in text columns, texts in integer
// columns, NULL beside 0 and "", accented and upper-case texts.
void fill(store::Context& ctx) {
    auto food = ctx.insertObject("Category", "food");
    food->setValue("name", "Food");
    struct Row {
        const char* uid;
        Value doType, isDel, amount, assetUid, date;
    };
    // The column's type decides how a value compares: the text "12" in amount counts as 12, so n4
    // meets amount >= 10, and "5" in isDel equals 5, while "x" stays a text and ranks above the
    // numbers.
    std::vector<Row> rows = {
        {"n1", "3", Value(), 10, "Café Noir", fnd::Date::fromReferenceSeconds(100)},
        {"n2", "3.0", 0, 10.5, "cafe", fnd::Date::fromReferenceSeconds(86400)},
        {"n3", "10", 1, -1, "CAFÉ", fnd::Date::fromReferenceSeconds(0)},
        {"n4", "abc", "x", "12", Value(), fnd::Date::fromReferenceSeconds(3600.5)},
        {"n5", "", 2, Value(), "", Value()},
        {"n6", Value(), "5", 0, "0", fnd::Date::fromReferenceSeconds(-5)},
    };
    for (const auto& r : rows) {
        auto o = ctx.insertObject("Record", r.uid);
        o->setValue("Do_Type", r.doType);
        o->setValue("isDel", r.isDel);
        o->setValue("amount", r.amount);
        o->setValue("assetUid", r.assetUid);
        o->setValue("Date", r.date);
        // Just n1 has a category, and flag is set on n1 and n2 alone, so flag == NO finds n2 and
        // not the rows where flag is NULL.
        if (std::string(r.uid) == "n1") {
            o->setRelated("category", food);
            o->setValue("flag", true);
        }
        if (std::string(r.uid) == "n2") o->setValue("flag", false);
    }
    auto link = [&](const char* uid, const char* record, const char* tag, Value isDel) {
        auto l = ctx.insertObject("Link", uid);
        l->setValue("tagUid", tag);
        l->setValue("isDel", isDel);
        // The records are still unsaved here, so this fetch has to find pending objects. The
        // record must have been inserted before its link, because front() needs a non-empty
        // result.
        auto target = ctx.fetch(FetchRequest("Record", Predicate::equal("uid", record)));
        l->setRelated("record", target->front());
    };
    // n1 has a live prepayment link, n2 a deleted one and n4 a live link with another tag. That
    // separates ANY links.tagUid, which ignores isDel and finds n1 and n2, from the SUBQUERY that
    // also tests isDel and finds n1.
    link("l1", "n1", "system_prepayment", 0);
    link("l2", "n2", "system_prepayment", 1);
    link("l3", "n4", "other", Value());
}

struct Case {
    std::string format;
    std::vector<Argument> args;
    std::vector<std::string> expected;
};

using V = std::vector<Value>;
const std::vector<std::string> kAll = {"n1", "n2", "n3", "n4", "n5", "n6"};

// Do_Type < 4 compares with the text "4": "10" and "" are below it, "abc" is above and NULL drops
// out, leaving n1, n2, n3 and n5. NOT isDel == 0 leaves out n1, because NOT of an unknown result
// is still unknown. For the same reason NOT IN a list of n1 and NULL matches nothing, whereas NOT
// IN an empty list matches every row. mark == 0 matches all six although fill never sets mark.
std::vector<Case> cases() {
    return {
        // A text column compared with a number compares texts.
        {"Do_Type == %d", {3}, {"n1"}},
        {"Do_Type == %@", {"3"}, {"n1"}},
        {"Do_Type < %d", {4}, {"n1", "n2", "n3", "n5"}},
        {"Do_Type == %@ || Do_Type == %@", {3, "10"}, {"n1", "n3"}},
        {"Do_Type BEGINSWITH %@", {1}, {"n3"}},
        // NULL is neither equal nor unequal; 0 is not nil.
        {"isDel != %d", {1}, {"n2", "n4", "n5", "n6"}},
        {"(isDel != %d || isDel == null)", {1}, {"n1", "n2", "n4", "n5", "n6"}},
        {"isDel == 0", {}, {"n2"}},
        {"isDel == nil", {}, {"n1"}},
        {"NOT isDel == 0", {}, {"n3", "n4", "n5", "n6"}},
        // An integer column compared with a number-like text compares numbers.
        {"isDel == %@", {"5"}, {"n6"}},
        {"isDel > %@", {"abc"}, {"n4"}},
        {"amount == %@", {"10"}, {"n1"}},
        {"amount >= 10", {}, {"n1", "n2", "n4"}},
        {"amount < 0", {}, {"n3"}},
        // IN: one placeholder per value; NULL in the list makes a miss unknown.
        {"uid IN %@", {V{"n1", "n3", "zz"}}, {"n1", "n3"}},
        {"uid IN {'n2', 'n5'}", {}, {"n2", "n5"}},
        {"NOT (uid IN %@)", {V{"n1", Value()}}, {}},
        {"uid IN %@", {V{}}, {}},
        {"NOT (uid IN %@)", {V{}}, kAll},
        {"isDel IN %@", {V{"1", 2}}, {"n3", "n5"}},
        // Text operators with and without case and diacritic folding.
        {"assetUid CONTAINS[cd] %@", {"cafe"}, {"n1", "n2", "n3"}},
        {"assetUid CONTAINS %@", {"cafe"}, {"n2"}},
        {"assetUid CONTAINS[c] %@", {"café"}, {"n1", "n3"}},
        // Case alone: ASCII texts fold byte by byte, others through ICU.
        {"assetUid CONTAINS[c] %@", {"CAFE"}, {"n2"}},
        {"assetUid CONTAINS[c] %@", {"é n"}, {"n1"}},
        {"assetUid BEGINSWITH[cd] %@", {"CAFE N"}, {"n1"}},
        {"assetUid ENDSWITH %@", {"Noir"}, {"n1"}},
        {"assetUid ==[cd] %@", {"Cafe"}, {"n2", "n3"}},
        {"assetUid CONTAINS[cd] %@", {""}, {}},
        {"assetUid == %@", {"0"}, {"n6"}},
        {"assetUid == nil", {}, {"n4"}},
        {"assetUid == ''", {}, {"n5"}},
        // To-many existence tests.
        {"ANY links.tagUid == %@", {"system_prepayment"}, {"n1", "n2"}},
        {"SUBQUERY(links, $l, $l.tagUid == %@ AND ($l.isDel == 0 OR $l.isDel == nil)).@count > 0",
         {"system_prepayment"},
         {"n1"}},
        {"SUBQUERY(links, $l, $l.tagUid == %@ AND ($l.isDel == 0 OR $l.isDel == nil)).@count == 0",
         {"system_prepayment"},
         {"n2", "n3", "n4", "n5", "n6"}},
        // Through to-one relations.
        {"category == nil", {}, {"n2", "n3", "n4", "n5", "n6"}},
        {"category.name == %@", {"Food"}, {"n1"}},
        {"category != nil AND amount > 5", {}, {"n1"}},
        {"category.name != %@", {"Bills"}, {"n1"}},
        // Dates, booleans, constants.
        {"Date >= %@ AND Date < %@",
         {fnd::Date::fromReferenceSeconds(0), fnd::Date::fromReferenceSeconds(86400)},
         {"n1", "n3", "n4"}},
        {"Date == NULL", {}, {"n5"}},
        {"flag == YES", {}, {"n1"}},
        {"flag == NO", {}, {"n2"}},
        {"mark == 0", {}, kAll},
        {" 1 = 1 ", {}, kAll},
        {"TRUEPREDICATE", {}, kAll},
        {"1 = 2 OR uid = 'n6'", {}, {"n6"}},
        {"%K == %@", {"uid", "n4"}, {"n4"}},
        // A value never becomes SQL.
        {"uid == %@", {"n1' OR '1'='1"}, {}},
    };
}

class PredicateTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
};

}  // namespace

TEST_F(PredicateTest, SqlAndMemoryAgreeWithSqlite) {
    // Store A answers from SQL (every row saved); store B holds the same rows
    // unsaved, so every one is evaluated in memory.
    auto saved = openStore(home.path() / "saved.sqlite");
    fill(saved->context());
    ASSERT_TRUE(saved->context().save());
    auto pending = openStore(home.path() / "pending.sqlite");
    fill(pending->context());

    // Both stores must give the expected list itself, not merely agree with each other, so a
    // mistake shared by both paths still fails.
    for (const auto& c : cases()) {
        Predicate p = Predicate::parse(c.format, c.args);
        ASSERT_TRUE(p.isValid()) << c.format << ": " << p.error();
        EXPECT_EQ(fetchUids(saved->context(), "Record", p), c.expected) << "SQL: " << c.format;
        EXPECT_EQ(fetchUids(pending->context(), "Record", p), c.expected) << "memory: " << c.format;
        EXPECT_EQ(*saved->context().count(FetchRequest("Record", p)), c.expected.size())
            << c.format;
        EXPECT_EQ(*pending->context().count(FetchRequest("Record", p)), c.expected.size())
            << c.format;
    }
}

TEST_F(PredicateTest, ChangedSavedRowsAreJudgedByTheirNewValues) {
    auto s = openStore(home.path() / "book.sqlite");
    auto& ctx = s->context();
    fill(ctx);
    ASSERT_TRUE(ctx.save());
    // Unsaved: n3 becomes live, a deleted link of n2 comes back, n1's link goes.
    auto byUid = [&](const std::string& entity, const std::string& uid) {
        // The uid has to exist, since the result is used without a check.
        return ctx.fetch(FetchRequest(entity, Predicate::equal("uid", uid)))->front();
    };
    byUid("Record", "n3")->setValue("isDel", 0);
    byUid("Link", "l2")->setValue("isDel", Value());
    ctx.deleteObject(byUid("Link", "l1"));
    // Before the edit n3 had isDel 1 and was the one row this filter refused; with 0 all six pass.
    auto live = Predicate::parse("(isDel != %d || isDel == null)", {1});
    EXPECT_EQ(fetchUids(ctx, "Record", live), kAll);
    // A record with pending changes is judged in memory, its links included:
    // n1's only prepaid link is deleted, n2's deleted one is live again.
    byUid("Record", "n1")->setValue("mark", 1);
    byUid("Record", "n2")->setValue("mark", 1);
    auto prepaid = Predicate::parse(
        "SUBQUERY(links, $l, $l.tagUid == %@ AND ($l.isDel == 0 OR $l.isDel == nil)).@count > 0",
        {"system_prepayment"});
    // Going by the file alone the answer would be n1, because l1 is still stored there and l2 is
    // still stored as deleted.
    EXPECT_EQ(fetchUids(ctx, "Record", prepaid), std::vector<std::string>{"n2"});
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(fetchUids(ctx, "Record", prepaid), std::vector<std::string>{"n2"});
}

TEST_F(PredicateTest, RelationComparedWithAnObject) {
    auto s = openStore(home.path() / "book.sqlite");
    auto& ctx = s->context();
    fill(ctx);
    auto food = ctx.fetch(FetchRequest("Category"))->front();
    // The predicate is built once, while food is unsaved, and the same one must go on matching
    // after the save.
    auto p = Predicate::parse("category == %@", {food});
    EXPECT_EQ(fetchUids(ctx, "Record", p), std::vector<std::string>{"n1"});  // in memory
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(fetchUids(ctx, "Record", p), std::vector<std::string>{"n1"});  // in SQL
    // fill sets just the record's side of the relation, so the inverse set on food has to follow
    // from it.
    EXPECT_EQ(uids(food->relatedSet("records")), std::vector<std::string>{"n1"});
}

TEST_F(PredicateTest, MalformedPredicatesAndUnknownKeysAreErrors) {
    // In turn: an unknown operator, a missing right side, an open parenthesis, an unsupported
    // operator, an unclosed string, a SUBQUERY key without its variable, and a count compared with
    // 2 where the forms used above compare with 0.
    for (std::string format : {"uid === 1", "uid == ", "(uid == 1", "uid LIKE 'a'", "uid == 'open",
                               "SUBQUERY(links, $l, tagUid == 1).@count > 0",
                               "SUBQUERY(links, $l, $l.tagUid == 1).@count > 2"}) {
        EXPECT_FALSE(Predicate::parse(format).isValid()) << format;
    }
    EXPECT_FALSE(Predicate::parse("uid == %@").isValid());            // too few arguments
    EXPECT_FALSE(Predicate::parse("uid == 1", {"extra"}).isValid());  // too many
    EXPECT_FALSE(Predicate::parse("uid == %@", {V{"a"}}).isValid());  // a list needs IN

    auto s = openStore(home.path() / "book.sqlite");
    auto& ctx = s->context();
    // Apart from the last, these are refused for their keys: unknown ones, one carrying SQL text,
    // and a to-many path without ANY. The last is malformed and reports the same error kind at the
    // fetch, so a caller that skips isValid() still gets a failure.
    for (auto p :
         {Predicate::parse("nokey == 1"), Predicate::parse("%K == 1", {"uid; DROP TABLE ZRECORD"}),
          Predicate::parse("links.tagUid == 1"), Predicate::parse("category.nokey == 1"),
          Predicate::parse("uid ==")}) {
        auto r = ctx.fetch(FetchRequest("Record", p));
        ASSERT_FALSE(r) << p.description();
        EXPECT_EQ(r.error().kind, store::Error::Kind::Predicate);
    }
    EXPECT_FALSE(ctx.fetch(FetchRequest("NoEntity")));
    // The table is still there, so the key holding DROP TABLE was not run as SQL.
    auto c = raw(*s);
    EXPECT_TRUE(c.tableExists("ZRECORD"));
}

// No store is opened: parsing is given no model, so the keys here need not exist in one.
TEST(PredicateParse, FormatsInTheRepositoriesStyleParse) {
    // Arguments match the placeholders in order and number. A NULL Value is accepted for %@, and
    // the nextDate argument does not fit in 32 bits.
    const std::vector<std::pair<std::string, std::vector<Argument>>> formats = {
        {"(isDel != %d || isDel == null) && Date >= %@ && Date < %@ && assetUid IN %@",
         {1, fnd::Date(), fnd::Date(), V{"a"}}},
        {"(isDel = null || isDel = %d) && orgFileName CONTAINS[cd] %@", {0, "x"}},
        {"uid == null || uid == '' || (aId != 0 && uid == '0') ", {}},
        {"CardDividId != null && CardDividId != '' && (cardDivideUid == null || cardDivideUid == "
         "'') ",
         {}},
        {"assetUid = %@ && amountSub = %@ && (categoryUid == null && toAssetUid == null) && payee "
         "= %@  && memo = %@",
         {"a", 1.5, Value(), "m"}},
        {"NOT (macroAssetName IN %@)", {V{"a", "b"}}},
        {"(isDel != %d || isDel == null) && nextDate < %ld", {1, std::int64_t{1700000000000}}},
        {"OppositeAid > 0 && OppositeAid != nil", {}},
        {"Date == NULL", {}},
        {" 1 = 1 ", {}},
        {"title CONTAINS[cd] %@ || content CONTAINS[cd] %@", {"a", "a"}},
        {"SOME tags.uid == %@", {"t"}},
        {"NOT tagUid IN {'a', \"b\"} AND !(x <> -1.5e2)", {}},
    };
    for (const auto& [format, args] : formats) {
        Predicate p = Predicate::parse(format, args);
        EXPECT_TRUE(p.isValid()) << format << ": " << p.error();
    }
}

TEST_F(PredicateTest, BuiltInCodeAsWellAsParsed) {
    auto s = openStore(home.path() / "book.sqlite");
    auto& ctx = s->context();
    fill(ctx);
    ASSERT_TRUE(ctx.save());
    // The first two parts leave n1 and n2, as n3 has isDel 1. Both have a link tagged
    // system_prepayment, and this any() does not look at the link's isDel, so the negation removes
    // them and nothing is left.
    Predicate built = (Predicate::notEqual("isDel", 1) || Predicate::isNull("isDel")) &&
                      Predicate::in("uid", {"n1", "n2", "n3"}) &&
                      !Predicate::any("links", Predicate::equal("tagUid", "system_prepayment"));
    EXPECT_EQ(fetchUids(ctx, "Record", built), std::vector<std::string>{});
    // With both flags set this matches as CONTAINS[cd] does: "Café Noir", "cafe" and "CAFÉ"
    // contain CAFE once case and accents are folded.
    Predicate contains =
        Predicate::compare("assetUid", Predicate::Op::Contains, "CAFE", {true, true});
    EXPECT_EQ(fetchUids(ctx, "Record", contains), (std::vector<std::string>{"n1", "n2", "n3"}));
}

}  // namespace storetest
