// The record search over the record book: what a text, a period, accounts,
// categories and an amount range find, in which order, with which totals.
#include <optional>
#include <string>
#include <vector>

#include "search/RecordSearch.h"
#include "storage/RecordBookTest.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using Ids = std::vector<std::string>;

class RecordSearchTest : public RecordBookTest {
  protected:
    RecordSearchTest() {
        rec("R2")->setContent("Corner SHOP");
        rec("R18")->setMemo("coffee shop");
        rec("R14")->setSmsOrigine("Shop card message");
        rec("R4")->setContent("100% juice");
        rec("R3")->setContent("a_b");
        rec("R1")->setContent("ab");
        (void)context().save();
        book.add("X1", "0", RecordBook::CASH, 11, RecordBook::at(1, 3), "-2");
        book.add("X2", "1", RecordBook::CASH, 13, RecordBook::at(1, 4), "-2");
        reload();
    }
    ~RecordSearchTest() override { settings().isShowSmsOrg = ""; }
};

TEST_F(RecordSearchTest, FindsByTextPeriodAccountCategoryAndAmount) {
    const Ids everything = {"R19", "R18", "T4-out", "R13", "R12", "R14", "T2-out", "R11",
                            "T3-out", "T1-out", "R4", "R3", "R2", "R1", "X2", "X1"};
    struct Case {
        const char* name;
        RecordSearch::Query query;
        bool showMessages;
        Ids found;
    } cases[] = {
        {"empty text: every live record but incoming legs, newest first", {}, false, everything},
        {"trimmed, any case, content or memo", {.text = "  shop \t"}, false, {"R18", "R2"}},
        {"message text while shown", {.text = "SHOP"}, true, {"R18", "R14", "R2"}},
        {"percent typed literally", {.text = "%"}, false, {"R4"}},
        {"underscore typed literally", {.text = "_"}, false, {"R3"}},
        {"a word in no record", {.text = "rent"}, false, {}},
        {"minimum above maximum is swapped", {.minMoney = 500, .maxMoney = 100}, false, {"T1-out"}},
        {"minimum only", {.minMoney = 40}, false, {"T3-out", "T1-out", "R2", "R1"}},
        {"the month of February",
         {.start = RecordBook::day(2, 1), .end = RecordBook::day(2, 29)},
         false,
         {"R13", "R12", "R14", "T2-out", "R11", "T3-out"}},
        {"an account on either side", {.assetUids = {RecordBook::SAVE}}, false,
         {"T4-out", "T1-out"}},
        {"a category drops transfers", {.outCategoryUids = {RecordBook::FOOD}}, false,
         {"R18", "R11", "R4", "R2"}},
        {"uncategorised income only", {.inCategoryUids = {"-2"}}, false, {"X1"}},
        {"uncategorised expense only", {.outCategoryUids = {"-2"}}, false, {"X2"}},
    };
    for (auto& c : cases) {
        settings().isShowSmsOrg = c.showMessages ? "1" : "0";
        Ids found;
        for (const auto& r : RecordSearch::search(repo, c.query).records) found.push_back(r->uid());
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(RecordSearchTest, TotalsCountEachTransferOnce) {
    const auto all = RecordSearch::search(repo, {});
    EXPECT_EQ(all.income, 1016);
    EXPECT_EQ(all.expense, 140);
    EXPECT_EQ(all.transfer, 205);
    const auto shop = RecordSearch::search(repo, {.text = " shop "});
    EXPECT_EQ(shop.text, "shop");
    EXPECT_EQ(shop.expense, 47);
}

}  // namespace
}  // namespace storagetest
