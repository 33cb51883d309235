// The record search over the record book: what a text, a period, accounts,
// categories and an amount range find, in which order, with which totals.
#include <optional>
#include <string>
#include <vector>

#include "foundation/DelegateSettings.h"
#include "platform/store/Connection.h"
#include "platform/store/StoreFile.h"
#include "search/RecordSearch.h"
#include "storage/RecordBookTest.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using Ids = std::vector<std::string>;

class RecordSearchTest : public RecordBookTest {
  protected:
    RecordSearchTest() {
        // The word shop sits in a content, a memo and a message text, in different cases, so a
        // search for it shows which fields were read and whether case matters.
        rec("R2")->setContent("Corner SHOP");
        rec("R18")->setMemo("coffee shop");
        rec("R14")->setSmsOrigine("Shop card message");
        // Percent and underscore are wildcards in an SQL LIKE pattern. Taken as such, either would
        // match far more than the one record that holds the character.
        rec("R4")->setContent("100% juice");
        rec("R3")->setContent("a_b");
        rec("R1")->setContent("ab");
        rec("R19")->setContent("said \"ok\"");
        // Lowering ASCII letters alone would miss this capital, and the sharp s in the next text
        // folds into two letters, so both need full Unicode case folding.
        rec("R13")->setContent("École fees");
        rec("R12")->setMemo("Straße 5");
        rec("R11")->setMemo("점심값 식비");
        (void)context().save();
        // Two uncategorised records, one on each side, share the id -2 and are the oldest in the
        // book, so they close the list of everything.
        book.add("X1", "0", RecordBook::CASH, 11, RecordBook::at(1, 3), "-2");
        book.add("X2", "1", RecordBook::CASH, 13, RecordBook::at(1, 4), "-2");
        reload();
    }
    // Puts the message setting back to the empty text, so that a value chosen by one test is not
    // left standing for the next.
    ~RecordSearchTest() override { settings().isShowSmsOrg = ""; }
};

// The uids of every record the search found, as the list reads them row by row.
Ids uidsOf(InOutComeRepository& repo, RecordSearch::Result result) {
    // The result is taken by value, so reading its rows leaves the caller's own result as it was.
    // A row whose record has gone since the search yields null and is skipped.
    Ids found;
    for (std::size_t row = 0; row < result.count(); ++row)
        if (auto r = RecordSearch::recordAt(repo, result, row)) found.push_back(r->uid());
    return found;
}

struct SearchCase {
    const char* name;
    RecordSearch::Query query;
    bool showMessages;
    Ids found;
};

// What each query finds in the book of the fixture, as it stands.
std::vector<SearchCase> bookCases() {
    // The order is part of the expectation. Transfers appear by their -out leg alone, so no -in
    // uid belongs here.
    const Ids everything = {"R19", "R18", "T4-out", "R13", "R12", "R14", "T2-out", "R11",
                            "T3-out", "T1-out", "R4", "R3", "R2", "R1", "X2", "X1"};
    // A Query member left out sets no limit, so {} finds everything. The range 500 to 100 is
    // searched as 100 to 500: it holds T1's 100 but leaves out R1, which the open minimum of 40
    // does find.
    return {
        {"empty text: every live record but incoming legs, newest first", {}, false, everything},
        {"trimmed, any case, content or memo", {.text = "  shop \t"}, false, {"R18", "R2"}},
        {"message text while shown", {.text = "SHOP"}, true, {"R18", "R14", "R2"}},
        {"percent typed literally", {.text = "%"}, false, {"R4"}},
        {"underscore typed literally", {.text = "_"}, false, {"R3"}},
        {"a word in no record", {.text = "rent"}, false, {}},
        {"part of a word, across a blank", {.text = "er sh"}, false, {"R2"}},
        {"a quote typed literally", {.text = "\"ok\""}, false, {"R19"}},
        {"accented capitals fold", {.text = "ÉCOLE"}, false, {"R13"}},
        {"a sharp s folds to ss", {.text = "STRASSE"}, false, {"R12"}},
        {"a word of two Korean syllables", {.text = "식비"}, false, {"R11"}},
        {"a word of three Korean syllables", {.text = "점심값"}, false, {"R11"}},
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
}

void expectFinds(InOutComeRepository& repo, const std::vector<SearchCase>& cases, const char* when) {
    for (const auto& c : cases) {
        // Set for each case before its search, since the same text finds different records with
        // messages shown: shop gives R18 and R2 without them and R14 as well with them.
        mb::DelegateSettings::shared().isShowSmsOrg = c.showMessages ? "1" : "0";
        EXPECT_EQ(uidsOf(repo, RecordSearch::search(repo, c.query)), c.found) << c.name << ", " << when;
    }
}

TEST_F(RecordSearchTest, FindsByTextPeriodAccountCategoryAndAmount) {
    expectFinds(repo, bookCases(), "as saved");
}

TEST_F(RecordSearchTest, FindsTheSameAfterABackupIsRestored) {
    const auto backup = home.path() / "backup.ztbak";
    ASSERT_TRUE(store::StoreFile::copyCommitted(storePath, backup));
    ASSERT_TRUE(stack.replaceStore(backup));
    // The cached data was read from the store just replaced, so it is loaded again before the same
    // table of cases runs.
    reload();
    expectFinds(repo, bookCases(), "after the restore");
}

TEST_F(RecordSearchTest, ARestoredFileChangedByAnotherProgramIsSearchedByItsTexts) {
    // Another program changes the texts of the backup's rows, knowing
    // nothing of the text index the file holds.
    const auto backup = home.path() / "backup.ztbak";
    ASSERT_TRUE(store::StoreFile::copyCommitted(storePath, backup));
    {
        // The inner block ends the other connection before replaceStore takes the file.
        auto other = store::Connection::open(backup);
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->exec("UPDATE ZINOUTCOME SET ZCONTENT = 'Rent office' WHERE ZUID = 'R1'"));
        ASSERT_TRUE(other->exec("UPDATE ZINOUTCOME SET ZCONTENT = 'plain' WHERE ZUID = 'R2'"));
        ASSERT_TRUE(other->exec("DELETE FROM ZINOUTCOME WHERE ZUID = 'R18'"));
    }
    ASSERT_TRUE(stack.replaceStore(backup));
    reload();
    // With messages shown, R14's "Shop card message" would still answer to shop, and the empty
    // result below could not be expected.
    settings().isShowSmsOrg = "0";
    auto uidsFor = [&](const std::string& text) { return uidsOf(repo, RecordSearch::search(repo, {.text = text})); };
    EXPECT_EQ(uidsFor("rent"), Ids{"R1"});
    EXPECT_EQ(uidsFor("shop"), Ids{});
    EXPECT_EQ(uidsFor("office"), Ids{"R1"});
}

TEST_F(RecordSearchTest, ChangedAndNewTextsAreFoundAsSoonAsSaved) {
    settings().isShowSmsOrg = "0";
    auto uidsFor = [&](const std::string& text) { return uidsOf(repo, RecordSearch::search(repo, {.text = text})); };
    // R1 gains the word rent and R2 loses shop, so the searches below cover both a text that must
    // now be found and one that must no longer be.
    rec("R1")->setContent("Rent for March");
    rec("R2")->setContent("Groceries");
    ASSERT_TRUE(context().save());
    book.add("X3", "1", RecordBook::CASH, 9, RecordBook::at(1, 5), "-2");
    auto x3 = rec("X3");
    ASSERT_TRUE(x3);
    x3->setMemo("rent deposit");
    ASSERT_TRUE(context().save());
    EXPECT_EQ(uidsFor("rent"), (Ids{"R1", "X3"}));
    EXPECT_EQ(uidsFor("shop"), Ids{"R18"});
    context().deleteObject(x3);
    // The test lets go of its own pointer to the deleted record before the save.
    x3.reset();
    ASSERT_TRUE(context().save());
    EXPECT_EQ(uidsFor("rent"), Ids{"R1"});
    // Unsaved changes are searched too.
    rec("R19")->setMemo("rent, unsaved");
    EXPECT_EQ(uidsFor("rent"), (Ids{"R19", "R1"}));
}

TEST_F(RecordSearchTest, AListLongerThanAPageIsReadAPageAtATimeInOrderWithTotalsOfAll) {
    settings().isShowSmsOrg = "0";
    // Two full pages and seven rows more, so that reading to the end crosses two page borders and
    // stops inside a third page.
    const std::size_t n = 2 * RecordSearch::kPageRecords + 7;
    Ids expected;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string uid = "P" + std::to_string(i);
        // Two a day from March on, so the time of day orders those of a day.
        const int day = int(i / 2);
        book.add(uid, "1", RecordBook::CASH, 2, RecordBook::at(3 + day / 28, 1 + day % 28, 8 + int(i % 2)),
                 RecordBook::FOOD);
        rec(uid)->setMemo("paged lunch");
        // Each record is later than the one before, so inserting at the front builds the
        // newest-first order the search returns.
        expected.insert(expected.begin(), uid);
    }
    ASSERT_TRUE(context().save());
    reload();
    auto result = RecordSearch::search(repo, {.text = "PAGED"});
    EXPECT_EQ(result.count(), n);
    // Only the first page is loaded by the search itself, yet count and expense already cover all
    // n records, 2 each.
    EXPECT_EQ(result.records.size(), RecordSearch::kPageRecords);
    EXPECT_EQ(result.expense, 2.0 * n);
    EXPECT_EQ(RecordSearch::recordAt(repo, result, n - 1)->uid(), expected.back());
    EXPECT_EQ(RecordSearch::recordAt(repo, result, n), nullptr);
    EXPECT_EQ(uidsOf(repo, RecordSearch::search(repo, {.text = "paged"})), expected);
    // A record deleted after the search leaves the pages not read yet.
    auto later = RecordSearch::search(repo, {.text = "paged"});
    // This is the second row of the second page, which the result has not read yet because the
    // search loaded just the first.
    context().deleteObject(rec(expected[RecordSearch::kPageRecords + 1]));
    ASSERT_TRUE(context().save());
    Ids left = expected;
    left.erase(left.begin() + RecordSearch::kPageRecords + 1);
    EXPECT_EQ(uidsOf(repo, later), left);
}

TEST_F(RecordSearchTest, TotalsCountEachTransferOnce) {
    const auto all = RecordSearch::search(repo, {});
    // The transfers' 205 stands apart from income and expense, and each is counted by one leg;
    // counting both would double it.
    EXPECT_EQ(all.income, 1016);
    EXPECT_EQ(all.expense, 140);
    EXPECT_EQ(all.transfer, 205);
    const auto shop = RecordSearch::search(repo, {.text = " shop "});
    EXPECT_EQ(shop.text, "shop");
    // R2 and R18 together; the blanks around the typed word are gone from the text the result
    // reports.
    EXPECT_EQ(shop.expense, 47);
}

}  // namespace
}  // namespace storagetest
