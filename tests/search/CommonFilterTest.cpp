/*
 * Checks CommonFilter, which narrows a list of records by chosen income categories, expense
 * categories, accounts and pseudo ids, the last standing for transfers and card payments. The
 * tests set the lists, run a fixed day list through the filter and compare the uids that pass, in
 * order. Some also ask for the filtered sums with the same ids, since the list and the totals on
 * show must agree. The filter keeps the caller's shared lists, so what happens to their contents
 * is part of what is checked.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "search/CommonFilter.h"
#include "storage/RecordBookTest.h"
#include "storage/RecordFilterIds.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using Ids = CommonFilter::Ids;

// Puts the ids in a shared list, the form setFilter takes. A test that keeps the pointer can later
// see what the filter did to the list.
CommonFilter::IdList list(Ids ids) {
    return std::make_shared<Ids>(std::move(ids));
}

// Joins an account and a marker into one id, where the marker says which kind of movement to or
// from that account is meant.
std::string pseudo(const char* account, std::string_view marker) {
    return mb::FilterId::make(account, marker);
}

// The records tab's filter over the record book. The filter is process
// state: every test starts and ends without one.
class CommonFilterTest : public RecordBookTest {
  protected:
    CommonFilterTest() { clear(); }
    ~CommonFilterTest() override { clear(); }
    // Hands over null lists and does not call removeFilter, which would empty lists still held
    // elsewhere and would leave the category tab's choice in place.
    static void clear() {
        CommonFilter::setFilter(nullptr, nullptr, nullptr, nullptr);
        CommonFilter::setFilterCategoryTab(nullptr);
    }

    // A day list of the book: every live record, incoming legs included.
    CommonFilter::Records dayList() {
        // The order of the uids matters: the filter keeps it, and the expected lists in the tests
        // follow it.
        CommonFilter::Records out;
        for (const char* uid :
             {"R1", "R2", "R3", "R4", "T1-out", "T1-in", "T3-out", "T3-in", "R11", "T2-out",
              "T2-in", "R14", "R12", "R13", "T4-out", "T4-in", "R18", "R19"})
            out.push_back(rec(uid));
        return out;
    }
    static std::vector<std::string> uids(const CommonFilter::Records& records) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r->uid());
        return out;
    }
    std::vector<std::string> filtered() {
        return uids(CommonFilter::getArrayInOutFilter(dayList()));
    }
    // The expense the filtered sums give for the first quarter with the
    // same lists.
    double filteredExpense(const Ids& accounts, const Ids& categories, const Ids& pseudoIds) {
        // The sums come back as an array, and the element at index 1 is the expense. The range
        // runs from the first of January to the end of March.
        return sums.getInOutSumMoneyByDate(day(1, 1), day(3, 31), accounts, categories,
                                           pseudoIds)[1];
    }
};

TEST_F(CommonFilterTest, WithoutAChoiceEveryRecordPassesInOrder) {
    EXPECT_FALSE(CommonFilter::isFilter());
    EXPECT_EQ(CommonFilter::getArraySelectedInCategory(), nullptr);
    EXPECT_EQ(filtered(), uids(dayList()));
    // Four empty lists count as no choice, just like four null ones, so no record is held back.
    CommonFilter::setFilter(list({}), list({}), list({}), list({}));
    EXPECT_FALSE(CommonFilter::isFilter());
    EXPECT_EQ(filtered(), uids(dayList()));
}

TEST_F(CommonFilterTest, ListsNarrowADayList) {
    // Categories and pseudo ids add to each other, while an account cuts the result down. FOOD
    // alone gives R2, R4, R11 and R18; together with CASH only R2 and R18 are left. In the
    // "category or transfer" row the same pseudo id is given twice, and T1-out still appears once.
    struct Case {
        const char* what;
        Ids in, out, accounts, pseudoIds;
        std::vector<std::string> expected;
    } cases[] = {
        // Either account, any kind: both legs, the balance difference.
        {"accounts",
         {},
         {},
         {RecordBook::CASH},
         {},
         {"R2", "T3-out", "T3-in", "R12", "R13", "R18", "R19"}},
        // Expenses of the category itself: not its sub-category's.
        {"expense category", {}, {RecordBook::FOOD}, {}, {}, {"R2", "R4", "R11", "R18"}},
        {"income category", {RecordBook::SALARY}, {}, {}, {}, {"R1", "R12"}},
        // A category of the other side matches nothing there.
        {"income side, expense category", {RecordBook::FOOD}, {}, {}, {}, {}},
        {"category and account", {}, {RecordBook::FOOD}, {RecordBook::CASH}, {}, {"R2", "R18"}},
        // Pseudo ids select outgoing legs only.
        {"transfers into",
         {},
         {},
         {},
         {pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer)},
         {"T1-out"}},
        {"transfers out of",
         {},
         {},
         {},
         {pseudo(RecordBook::SAVE, mb::FilterId::IncomeTransfer)},
         {"T4-out"}},
        {"card payments",
         {},
         {},
         {},
         {pseudo(RecordBook::CARD, mb::FilterId::ExpenseCard)},
         {"T2-out"}},
        {"reserved marker", {}, {}, {}, {pseudo(RecordBook::CARD, mb::FilterId::IncomeCard)}, {}},
        // Rules add up; a record matching several passes once.
        {"category or transfer",
         {},
         {RecordBook::FOOD},
         {},
         {pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer),
          pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer)},
         {"R2", "R4", "T1-out", "R11", "R18"}},
        {"transfer and account",
         {},
         {},
         {RecordBook::BANK},
         {pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer),
          pseudo(RecordBook::SAVE, mb::FilterId::IncomeTransfer)},
         {"T1-out", "T4-out"}},
    };
    for (const auto& c : cases) {
        // Each call replaces all four lists, so nothing carries over from the row before.
        CommonFilter::setFilter(list(c.in), list(c.out), list(c.accounts), list(c.pseudoIds));
        // A choice that matches no record is still a filter, so the rows that expect an empty list
        // must pass this check too.
        EXPECT_TRUE(CommonFilter::isFilter()) << c.what;
        EXPECT_EQ(filtered(), c.expected) << c.what;
    }
}

TEST_F(CommonFilterTest, TheFilteredSumsReadTheSamePseudoIds) {
    settings().cardCashbookStr = "1";
    struct Case {
        std::string id;
        double expense;
    } cases[] = {
        {pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer), 100},
        {pseudo(RecordBook::CARD, mb::FilterId::ExpenseCard), 30},
    };
    for (const auto& c : cases) {
        CommonFilter::setFilter(list({}), list({}), list({}), list({c.id}));
        double total = 0;
        // The amounts of the records that pass are added up by hand, to be compared with the total
        // the sums work out on their own.
        for (const auto& r : CommonFilter::getArrayInOutFilter(dayList())) total += r->amount();
        EXPECT_DOUBLE_EQ(total, c.expense) << c.id;
        // The ids are read back from the filter, so the list and the sums really work from the
        // same choice.
        EXPECT_DOUBLE_EQ(filteredExpense({}, {}, *CommonFilter::getArraySelectedCateAsset()),
                         c.expense)
            << c.id;
    }
}

TEST_F(CommonFilterTest, AnOtherRowChoiceSurvivesARebuild) {
    const Ids subs = {RecordBook::LUNCH};
    CommonFilter::CategoryTicks otherOnly;
    // Only the row for records filed directly under the category is ticked, neither the whole
    // category nor a sub-category.
    otherOnly.other = true;
    auto out = list(CommonFilter::categoryIds(RecordBook::FOOD, otherOnly));
    CommonFilter::setFilter(list({}), out, list({}), list({}));
    const std::vector<std::string> ownRecords = {"R2", "R4", "R11", "R18"};
    EXPECT_EQ(filtered(), ownRecords);
    // The four records come to 82 in all, without anything from the sub-category.
    EXPECT_DOUBLE_EQ(filteredExpense({}, *out, {}), 40 + 20 + 15 + 7);

    // The tree rebuilt from the list shows the other row alone, and the
    // lists it gives back select the same records.
    auto ticks = CommonFilter::categoryTicks(*CommonFilter::getArraySelectedOutCategory(),
                                             RecordBook::FOOD, subs);
    EXPECT_FALSE(ticks.main);
    EXPECT_TRUE(ticks.other);
    EXPECT_TRUE(ticks.subs.empty());
    CommonFilter::setFilter(list({}), list(CommonFilter::categoryIds(RecordBook::FOOD, ticks)),
                            list({}), list({}));
    EXPECT_EQ(filtered(), ownRecords);

    // The whole category keeps all its rows through a rebuild.
    CommonFilter::CategoryTicks whole{true, true, subs};
    const Ids wholeIds = CommonFilter::categoryIds(RecordBook::FOOD, whole);
    auto again = CommonFilter::categoryTicks(wholeIds, RecordBook::FOOD, subs);
    EXPECT_TRUE(again.main && again.other);
    EXPECT_EQ(again.subs, subs);
    CommonFilter::setFilter(list({}), list(wholeIds), list({}), list({}));
    // Compared with the other row alone, R3 and R14 join in. They belong to the sub-category and
    // account for the step from 82 to 124, which is 42.
    EXPECT_EQ(filtered(), (std::vector<std::string>{"R2", "R3", "R4", "R11", "R14", "R18"}));
    EXPECT_DOUBLE_EQ(filteredExpense({}, wholeIds, {}), 124);

    // A sub-category alone.
    auto lunch = CommonFilter::categoryTicks({RecordBook::LUNCH}, RecordBook::FOOD, subs);
    // The id of a sub-category must not tick the rows above it, or a rebuild would widen the
    // choice.
    EXPECT_FALSE(lunch.main || lunch.other);
    EXPECT_EQ(lunch.subs, subs);
}

TEST_F(CommonFilterTest, ClearingEmptiesTheListsTheCallerHandedOver) {
    // The test holds on to the lists so that it can look into them after the filter is removed.
    auto in = list({RecordBook::SALARY}), out = list({RecordBook::FOOD});
    auto accounts = list({RecordBook::CASH});
    auto pseudoIds = list({pseudo(RecordBook::SAVE, mb::FilterId::ExpenseTransfer)});
    CommonFilter::setFilter(in, out, accounts, pseudoIds);
    // Compares the pointers and not the contents, so an equal copy would fail here.
    EXPECT_EQ(CommonFilter::getArraySelectedAsset(), accounts);  // kept, not copied

    // The statistics tab's filter is apart.
    auto statistics = list({RecordBook::BANK});
    EXPECT_FALSE(CommonFilter::isCategoryTabAssetFilter());
    CommonFilter::setFilterCategoryTab(statistics);
    EXPECT_TRUE(CommonFilter::isCategoryTabAssetFilter());

    // Empties the lists in place, so other holders of the same lists see them empty as well. A
    // caller that needs its ids later must keep its own copy.
    CommonFilter::removeFilter();
    EXPECT_FALSE(CommonFilter::isFilter());
    for (const auto& l : {in, out, accounts, pseudoIds}) EXPECT_TRUE(l->empty());
    EXPECT_EQ(filtered(), uids(dayList()));
    // The category tab keeps its own choice, with both the flag and the ids unchanged.
    EXPECT_TRUE(CommonFilter::isCategoryTabAssetFilter());
    EXPECT_EQ(*CommonFilter::getArraySelectAssetIdCategoryTab(), Ids{RecordBook::BANK});

    // The three reused lists are empty by now, so the new account alone makes this a filter.
    // Removing the tab's choice next must leave it standing.
    CommonFilter::setFilter(in, out, list({RecordBook::CASH}), pseudoIds);
    CommonFilter::removeFilterCateogyTab();
    EXPECT_TRUE(statistics->empty());
    EXPECT_FALSE(CommonFilter::isCategoryTabAssetFilter());
    EXPECT_TRUE(CommonFilter::isFilter());
}

}  // namespace

}  // namespace storagetest
