/*
 * Checks the records of the book and the rules that tie the two legs of a transfer, its fee and
 * its photos together. The tests start from prepared records named by short uids, change a few
 * through rec(), save, and then call the repository or the leg helper. The outgoing leg has kind
 * "3" and the incoming one kind "4", joined by a shared transfer key, so many tests change one leg
 * and check the other. List tests compare three views of the same page: record objects, plain rows
 * and the file itself.
 */
#include <algorithm>
#include <functional>
#include <tuple>

#include "RecordBookTest.h"
#include "storage/Photo.h"
#include "storage/StoreCodes.h"
#include "storage/TxTag.h"
#include "storage/TagRepository.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using InOutComeRecordsTest = RecordBookTest;

// Sorts the uids, so a comparison tells which records were returned but nothing about their order.
// Tests that care about order use inOrder or look at single positions.
std::vector<std::string> uids(const InOutComeRepository::Records& records) {
    std::vector<std::string> out;
    for (auto& r : records) out.push_back(r->uid());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(InOutComeRecordsTest, LookupsAndListsKeepDeletedRecordsWhereTheyBelong) {
    EXPECT_NE(repo.inOutComeByUid("R15"), nullptr);  // deleted, still found by uid
    EXPECT_EQ(repo.inOutComeByUid("0"), nullptr);
    EXPECT_EQ(repo.inOutComeWithTxUidTransDoType("T1", 4)->uid(), "T1-in");
    // Deleting the incoming leg takes the outgoing one along, so the lookup by transfer key and
    // kind then finds nothing. Unlike the lookup by uid, it passes over deleted records.
    EXPECT_TRUE(repo.deleteWithInOutCome(rec("T3-in")));
    EXPECT_EQ(repo.inOutComeWithTxUidTransDoType("T3", 3), nullptr);

    EXPECT_EQ(uids(repo.getListByDate(day(2, 1), day(2, 29))),
              (std::vector<std::string>{"R11", "R12", "R14", "T2-out"}));
    // The same February has two more records here, R13 and the incoming leg T2-in, which the list
    // above leaves out.
    EXPECT_EQ(uids(repo.filterForListByDate(day(2, 1), day(2, 29))),
              (std::vector<std::string>{"R11", "R12", "R13", "R14", "T2-in", "T2-out"}));
    // Without an end date the result is empty; it is not taken as an open period.
    EXPECT_TRUE(repo.getListByDate(day(2, 1), std::nullopt).empty());

    auto all = repo.listInOutCome();
    EXPECT_EQ(all.size(), 16u);  // 19 rows less R15 and the two legs of T3
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](auto& a, auto& b) { return *a->Date() > *b->Date(); }));
}

// The tab's page reads the columns a list row shows of the records it does
// not hold; the rest are read on first use, so a listed record that is
// opened, changed or moved has every field as stored.
TEST_F(InOutComeRecordsTest, ListedRecordsReadTheirOtherFieldsWhenUsed) {
    const auto page = repo.getListByDate(day(2, 1), day(2, 29), 10);
    // Searches the page already read instead of asking the repository again, so the object
    // returned is the one the list made. A uid that is not listed gives a null record.
    auto listed = [&](const std::string& uid) {
        for (const auto& r : page)
            if (r->uid() == uid) return r;
        return InOutComeRepository::Record();
    };
    auto r12 = listed("R12"), out = listed("T2-out");
    ASSERT_TRUE(r12 && out);
    // Reading the uid in the search above has not loaded the whole record, since the uid is among
    // the columns the page has read.
    ASSERT_TRUE(r12->isFault() && out->isFault());

    // Written after the page was read: the first use reads the row as it is.
    exec("UPDATE ZINOUTCOME SET ZSMSORIGINE = 'Card 1234 paid 5.00' WHERE ZUID = 'R12'");
    EXPECT_EQ(r12->smsOrigine(), "Card 1234 paid 5.00");
    EXPECT_DOUBLE_EQ(r12->amount(), 5);

    // A date move of a listed transfer finds its other leg and keeps the
    // fields the list did not read.
    InOutComeRepository::Records moved = {out};
    // Passes just the outgoing leg. The other one has to be found by the transfer key, one of the
    // fields the list had not read.
    ASSERT_TRUE(repo.updateDateInOutComeArray(moved, day(3, 10)));
    EXPECT_EQ(*rec("T2-in")->Date(), RecordBook::at(3, 10, 10));
    // Looks in the file, because the danger is a save that writes fields not yet read as empty.
    // The transfer key and the target account must still be there beside the new date.
    EXPECT_EQ(texts("SELECT ZTXUIDTRANS || '/' || ZTOASSETUID || '/' || ZTXDATESTR FROM ZINOUTCOME "
                    "WHERE ZUID = 'T2-out'"),
              (std::vector<std::string>{std::string("T2/") + RecordBook::CARD + "/2024-03-10"}));
}

// The list's plain rows are the store's page copied out: the same records
// in the same order with the same values, cut at the limit the same way (a
// run of one instant cut by the limit keeps its lowest keys), and while the
// context holds unsaved changes, with those changes.
TEST_F(InOutComeRecordsTest, ListRowsAreTheStorePageAsPlainValues) {
    // Three records of one instant, in the date index in another order than
    // their keys' (it orders ties by kind and amount).
    for (const char* uid : {"R14", "R11", "R12"}) rec(uid)->setDate(RecordBook::at(2, 20, 9));
    // Equal times are ordered in the index by kind and amount, so this small amount helps to set
    // the index order apart from the order of the keys.
    rec("R11")->setAmount(1.0);
    rec("R12")->setMemo(std::string("first line\nsecond"));
    rec("R11")->setCardDivideMonth(std::string("3"));
    rec("R11")->setCardDivideMonthStr(std::string("1/3"));
    // The comparison is about the page as read from the file, so nothing may be pending at this
    // point.
    ASSERT_TRUE(context().save());
    // Builds the expected rows from the record objects, so the plain rows are checked against the
    // other reading path and not against values typed in here.
    auto asRows = [](const InOutComeRepository::Records& records) {
        std::vector<InOutComeRow> rows;
        for (const auto& r : records) rows.push_back(InOutComeRow::of(*r));
        return rows;
    };
    auto uidsOf = [](const std::vector<InOutComeRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.uid);
        return out;
    };
    const std::vector<std::pair<fnd::Date, fnd::Date>> periods = {
        {day(2, 1), day(2, 29)}, {day(1, 1), day(3, 31)}, {day(2, 21), day(2, 21)}};
    for (const auto& [from, to] : periods)
        for (std::size_t limit : {0, 1, 2, 3, 4, 100}) {
            // A limit of 0 means no limit. The small limits cut through the run of equal times,
            // where the two paths could most easily differ.
            const auto rows = repo.getListRowsByDate(from, to, limit);
            EXPECT_EQ(rows, asRows(repo.getListByDate(from, to, limit)))
                << DateHelper::intDefault(from) << " limit " << limit;
        }
    // The three of one instant: the keys they were made in, a cut keeping
    // the first ones.
    const auto february = repo.getListRowsByDate(day(2, 1), day(2, 29), 2);
    const auto keyOf = [&](const char* uid) { return rec(uid)->primaryKey(); };
    std::vector<std::pair<std::int64_t, std::string>> same = {
        {keyOf("R11"), "R11"}, {keyOf("R12"), "R12"}, {keyOf("R14"), "R14"}};
    // The keys depend on the order in which the book was filled, so the expected order is worked
    // out here instead of being written down. Sorted by key, the first two are what a limit of 2
    // must keep.
    std::sort(same.begin(), same.end());
    EXPECT_EQ(uidsOf(february), (std::vector<std::string>{same[0].second, same[1].second}));
    ASSERT_FALSE(february.empty());
    EXPECT_EQ(february.front().key, same[0].first);
    EXPECT_TRUE(repo.getListRowsByDate(day(2, 1), std::nullopt, 10).empty());

    // Unsaved: a changed amount and a new record are in the rows; the file
    // does not have them yet.
    rec("R14")->setAmount(99.0);
    auto fresh = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "NEW"));
    fresh->setKind(mb::RecordKind::Expense);
    fresh->setDate(RecordBook::at(2, 25, 8));
    fresh->setAmount(7.0);
    const auto pending = repo.getListRowsByDate(day(2, 1), day(2, 29), 10);
    // With unsaved changes in the context, both paths must include them. A row path that still
    // read just the file would miss the amount 99 and the new record.
    EXPECT_EQ(pending, asRows(repo.getListByDate(day(2, 1), day(2, 29), 10)));
    // The list runs from newest to oldest, so the record of 25 February comes before the three of
    // 20 February.
    EXPECT_EQ(pending.front().uid, "NEW");
    // A record gets its key when it is saved. Until then the row carries 0, and the way back to
    // the object has to go through the uid.
    EXPECT_EQ(pending.front().key, 0) << "not saved yet";
    EXPECT_EQ(repo.inOutComeOfRow(pending.front()), fresh) << "found by uid";
    EXPECT_EQ(repo.inOutComeOfRow(pending[1]), rec(pending[1].uid.c_str())) << "found by key";
    EXPECT_FALSE(repo.listMark()) << "no mark while changes are pending";
}

// The system tags a card row shows: from the file for saved links, from
// the objects while links are pending.
TEST_F(InOutComeRecordsTest, ListRowsTellTheirSystemTags) {
    TagRepository tags(stack);
    // Creates the system tags first, so that the link added next refers to a tag that exists.
    tags.initTag();
    ASSERT_TRUE(tags.addTxTag(std::string(mb::SystemTag::Prepayment), rec("R14")));
    // Makes sure the link is saved, so that the next lookup takes the path that reads the file.
    ASSERT_FALSE(context().hasChanges());
    // Reads the list anew at each call, with no limit, so the row matches the current state of the
    // context. A uid not found gives an empty row.
    auto rowOf = [&](const std::string& uid) {
        for (const auto& r : repo.getListRowsByDate(day(2, 1), day(2, 29), 0))
            if (r.uid == uid) return r;
        return InOutComeRow();
    };
    auto tagged = repo.systemTagsOf(rowOf("R14"));
    EXPECT_TRUE(tagged.prepayment);
    EXPECT_FALSE(tagged.cardUsageException);
    EXPECT_FALSE(repo.systemTagsOf(rowOf("R11")).prepayment);

    auto link = mb::entity::as<TxTag>(context().insertObject(TxTag::kEntityName));
    link->setTagUid(std::string(mb::SystemTag::CardUsageException));
    // The link is left unsaved on purpose: a lookup that read just the file would not see it.
    link->setTx(rec("R11"));
    EXPECT_TRUE(repo.systemTagsOf(rowOf("R11")).cardUsageException) << "a pending link";
}

// The uids in the order the repository gave them.
std::vector<std::string> inOrder(const InOutComeRepository::Records& records) {
    std::vector<std::string> out;
    for (auto& r : records) out.push_back(r ? r->uid() : "");
    return out;
}

// Gives a single lookup the shape of a list, with "not found" as an empty one, so both sorts of
// lookup fit into one table of cases.
std::vector<std::string> one(const InOutComeRepository::Record& record) {
    return record ? std::vector<std::string>{record->uid()} : std::vector<std::string>{};
}

TEST_F(InOutComeRecordsTest, KeyLookupsTellLiveFromDeletedAndSkipNoKeys) {
    // One live and one deleted record get the same sorts of keys. The lookup by aId is expected to
    // find both, while the lookups by message and by plan pass over the deleted one.
    rec("R2")->setAId(42);
    rec("R15")->setAId(43);  // deleted
    rec("R2")->setSmsOrigine(std::string("Card 1234 paid 40.00"));
    rec("R15")->setSmsOrigine(std::string("Card 1234 paid 999.00"));
    // The later R18 is set before R2, so the expected order R2, R18 must come from the dates. R15
    // carries the plan too, but is deleted.
    for (const char* uid : {"R18", "R2", "R15"}) rec(uid)->setCardDivideUid(std::string("PLAN"));
    // Gives the lookup of "0" something to find if it took "0" as a real key. The expected answer
    // is still empty.
    rec("R19")->setCardDivideUid(std::string("0"));
    ASSERT_TRUE(context().save());

    using Lookup = std::function<std::vector<std::string>()>;
    // The lookups are wrapped in functions, so they run in the loop below, where a failure is
    // reported with the name of its case.
    const std::vector<std::tuple<const char*, Lookup, std::vector<std::string>>> cases = {
        {"aId of a live record", [&] { return one(repo.inOutComeByAId(42)); }, {"R2"}},
        {"aId of a deleted record", [&] { return one(repo.inOutComeByAId(43)); }, {"R15"}},
        {"unknown aId", [&] { return one(repo.inOutComeByAId(99)); }, {}},
        {"message of a live record",
         [&] { return one(repo.getInOutComeBySmsOringine("Card 1234 paid 40.00")); },
         {"R2"}},
        {"message of a deleted record",
         [&] { return one(repo.getInOutComeBySmsOringine("Card 1234 paid 999.00")); },
         {}},
        {"plan, oldest first, live only",
         [&] { return inOrder(repo.getInOutComeByCardDivideUid("PLAN")); },
         {"R2", "R18"}},
        {"plan key \"0\"", [&] { return inOrder(repo.getInOutComeByCardDivideUid("0")); }, {}},
        {"empty plan key", [&] { return inOrder(repo.getInOutComeByCardDivideUid("")); }, {}},
        {"category, oldest first",
         [&] { return inOrder(repo.inOutComeWithCategoryUid(RecordBook::SALARY)); },
         {"R1", "R12"}},
    };
    for (const auto& [name, lookup, expected] : cases) EXPECT_EQ(lookup(), expected) << name;
}

TEST_F(InOutComeRecordsTest, DeleteAllRemovesEveryRowFromTheFile) {
    // Unlike the lists, this counts deleted records as well: 19 here against the 16 of
    // listInOutCome once R15 and the two legs of T3 are out.
    EXPECT_EQ(repo.inOutComeAll().size(), 19u);  // the deleted R15 too
    EXPECT_TRUE(repo.deleteAll());
    EXPECT_TRUE(repo.inOutComeAll().empty());
    EXPECT_EQ(repo.inOutComeByUid("R15"), nullptr);
    // The raw connection reads the file, so the removal was saved.
    EXPECT_TRUE(sums.countTxListGroupByAsset({}, {}, std::nullopt, std::nullopt).empty());
    auto accounts = context().fetch(store::FetchRequest(Asset::kEntityName));
    ASSERT_TRUE(accounts);
    EXPECT_FALSE(accounts->empty());  // other rows stay
}

TEST_F(InOutComeRecordsTest, SearchListFindsSubCategoriesButNeverTransfersOrIncomingLegs) {
    // Sub categories are switched off in the settings, yet a search for the parent category still
    // has to find their records.
    settings().isUseSubCategory = false;
    // Gives a transfer the searched category as bait. It must not turn up among the results below.
    rec("T1-out")->setCategoryUid(std::string(RecordBook::FOOD));
    ASSERT_TRUE(context().save());
    auto found = repo.getListByDateNotMoveIn(day(1, 1), day(3, 31), {}, {RecordBook::FOOD},
                                             std::nullopt, std::nullopt);
    EXPECT_EQ(uids(found), (std::vector<std::string>{"R11", "R14", "R18", "R2", "R3", "R4"}));
    // T1-out is paid from the bank account and is found here through its target, the savings
    // account. The incoming legs, which belong to that account, are not returned.
    auto byAccount = repo.getListByDateNotMoveIn(day(1, 1), day(3, 31), {RecordBook::SAVE}, {},
                                                 20.0, std::nullopt);
    EXPECT_EQ(uids(byAccount), (std::vector<std::string>{"T1-out", "T4-out"}));
}

TEST_F(InOutComeRecordsTest, AmountInTheAccountsCurrency) {
    auto r11 = rec("R11");  // 10 EUR = 15 USD
    // The account has the record's own currency, so the 10 that was entered is used without
    // converting.
    EXPECT_DOUBLE_EQ(repo.getAmountAccount(*r11, asset(RecordBook::EURO).get()), 10.0);
    EXPECT_DOUBLE_EQ(repo.getAmountAccount(*r11, asset(RecordBook::BANK).get()), 15.0);
    // The rate follows from 10 EUR being 15 USD, that is 1.5. So 40 USD are 26.666... EUR, rounded
    // to 26.67.
    EXPECT_DOUBLE_EQ(repo.getAmountAccount(*rec("R2"), asset(RecordBook::EURO).get()), 26.67);
}

TEST_F(InOutComeRecordsTest, DeletingAnIncomingLegDeletesBothLegsStamped) {
    EXPECT_TRUE(repo.deleteWithInOutCome(rec("T1-in")));
    for (const char* uid : {"T1-in", "T1-out"}) {
        // Deleting sets a mark and keeps the row, which is why the record can still be read here.
        // The time and the upload mark let the deletion reach other devices.
        auto r = rec(uid);
        EXPECT_EQ(r->isDel(), 1) << uid;
        EXPECT_EQ(r->isSynced(), 1) << uid;
        EXPECT_GT(r->utime(), 0) << uid;
    }
}

TEST_F(InOutComeRecordsTest, CategoryChangeOfATransferLeavesAnExpenseOfTheSourceAccount) {
    auto food = CommonData::categoryByUid(RecordBook::FOOD);
    // T1 is passed by its outgoing leg and T3 by its incoming one. The result must be the same for
    // both: the outgoing leg becomes the expense of the bank account and the incoming one is
    // deleted.
    EXPECT_TRUE(repo.updateCategoryArrayData({rec("T1-out")}, food));
    EXPECT_TRUE(repo.updateCategoryArrayData({rec("T3-in")}, food));
    for (auto [out, in] : {std::pair{"T1-out", "T1-in"}, std::pair{"T3-out", "T3-in"}}) {
        EXPECT_EQ(rec(out)->Do_Type(), "1") << out;
        EXPECT_EQ(rec(out)->categoryUid(), RecordBook::FOOD) << out;
        EXPECT_EQ(rec(out)->assetUid(), RecordBook::BANK) << out;
        EXPECT_EQ(rec(out)->isDel(), 0) << out;
        EXPECT_EQ(rec(in)->isDel(), 1) << in;
    }
}

TEST_F(InOutComeRecordsTest, CategoryChangeOfALoneIncomingLegKeepsItAsItsAccountsRecord) {
    // Leaves the incoming leg without a partner. There is then no source account to charge, so the
    // leg itself is kept and becomes an expense of its own account, the card.
    rec("T2-out")->setIsDel(1);
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(repo.updateCategoryArrayData(
        {rec("T2-in")}, CommonData::categoryByUid(RecordBook::FOOD)));
    auto leg = rec("T2-in");
    EXPECT_EQ(leg->isDel(), 0);
    EXPECT_EQ(leg->Do_Type(), "1");
    EXPECT_EQ(leg->categoryUid(), RecordBook::FOOD);
    EXPECT_EQ(leg->assetUid(), RecordBook::CARD);
}

TEST_F(InOutComeRecordsTest, DateChangeKeepsTimesMovesLegsAndStampsInDateOrder) {
    // The records are given out of date order. The call sorts the caller's list in place, from the
    // oldest by the dates before the move, and gives out the stamps in that order.
    InOutComeRepository::Records records = {rec("R12"), rec("T1-out"), rec("R2"), rec("R11")};
    EXPECT_TRUE(repo.updateDateInOutComeArray(records, day(3, 10)));  // the clock stands still
    EXPECT_EQ(uids(records), (std::vector<std::string>{"R11", "R12", "R2", "T1-out"}));
    EXPECT_EQ(records[0]->uid(), "R2");
    // The clock does not move during the call, so equal stamps would be the natural outcome. Each
    // later record must still get a greater one, which keeps their order readable from utime.
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_GT(records[i]->utime(), records[i - 1]->utime());
    EXPECT_EQ(*rec("R2")->Date(), RecordBook::at(3, 10, 12));
    // T1-in was not in the list; it moved because its outgoing leg did. Its time of day, 23:59, is
    // kept.
    EXPECT_EQ(*rec("T1-in")->Date(), RecordBook::at(3, 10, 23, 59));
    EXPECT_EQ(rec("T1-in")->txDateStr(), "2024-03-10");
}

TEST_F(InOutComeRecordsTest, AccountAndPayeeChangesFollowTheOtherLeg) {
    EXPECT_TRUE(repo.updateAssetArrayData({rec("T1-out")}, asset(RecordBook::CASH)));
    // The partner names the source account as its counterpart, so a new account on one leg has to
    // be written to the other as well.
    EXPECT_EQ(rec("T1-in")->toAssetUid(), RecordBook::CASH);
    EXPECT_TRUE(repo.updateAssetArrayData({rec("R2")}, asset(RecordBook::EURO)));
    // The record moves to an account in euros, so its amount in the account's currency is worked
    // out again: 40 / 1.5 = 26.67.
    EXPECT_DOUBLE_EQ(rec("R2")->amountAccount(), 26.67);
    EXPECT_TRUE(repo.updateContentInOutComeArray({rec("T3-in")}, " Rent "));
    // The payee is passed on with its spaces. Trimming happens when a new leg is made, as the next
    // test shows.
    EXPECT_EQ(rec("T3-out")->Content(), " Rent ");
}

TEST_F(InOutComeRecordsTest, ExpenseTurnedIntoTransferGetsANewIncomingLegWithPhotos) {
    auto photo = mb::entity::as<Photo>(context().insertObject(Photo::kEntityName, "P1"));
    // A photo is tied to its record by this uid, so the new leg does not get it unless the
    // repository gives it one.
    photo->setTxUid(std::string("R2"));
    photo->setFileName(std::string("p1.jpg"));
    photo->setIsDel(0);
    auto r2 = rec("R2");
    r2->setCardTimeStampStr(std::string("stamp"));
    r2->setContent(std::string("  Shop \n"));
    ASSERT_TRUE(context().save());

    EXPECT_TRUE(
        repo.updateTransferInOutComeArray({r2}, asset(RecordBook::CASH), asset(RecordBook::BANK)));
    EXPECT_EQ(r2->Do_Type(), "3");
    EXPECT_EQ(r2->toAssetUid(), RecordBook::BANK);
    // The expense had no partner, so the call must have made a transfer key. Without one, the
    // lookup of the new leg below could not work.
    ASSERT_FALSE(r2->txUidTrans().empty());
    auto leg = repo.inOutComeWithTxUidTransDoType(r2->txUidTrans(), 4);
    ASSERT_NE(leg, nullptr);
    EXPECT_NE(leg->uid(), "R2");
    // The accounts of the incoming leg are those of the outgoing one the other way round.
    EXPECT_EQ(leg->assetUid(), RecordBook::BANK);
    EXPECT_EQ(leg->toAssetUid(), RecordBook::CASH);
    // The new leg gets the payee with the blanks and the line break around it removed.
    EXPECT_EQ(leg->Content(), "Shop");
    EXPECT_EQ(leg->cardTimeStampStr(), "stamp");
    EXPECT_DOUBLE_EQ(leg->amount(), 40);
    auto photos = leg->listPhoto();
    // ASSERT stops the test here if the photo is missing, since the next line reads the first
    // element.
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0]->fileName(), "p1.jpg");

    // A leg whose partner is gone gets a new partner under the old key.
    rec("T2-in")->setIsDel(1);
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(repo.updateTransferInOutComeArray({rec("T2-out")}, asset(RecordBook::BANK),
                                                  asset(RecordBook::CARD)));
    auto partner = repo.inOutComeWithTxUidTransDoType("T2", 4);
    ASSERT_NE(partner, nullptr);
    // The transfer key "T2" is used again, but the deleted leg is not brought back: a new record
    // takes its place.
    EXPECT_NE(partner->uid(), "T2-in");
}

// ---- fees

class InOutComeFeeTest : public RecordBookTest {
  protected:
    // Gives the outgoing leg a fee key and a fee of `money` in `currency`.
    std::shared_ptr<InOutCome> charge(const std::string& legUid, const std::string& key,
                                      double money, const char* currency,
                                      const std::shared_ptr<InOutCome>& lastFee = nullptr,
                                      const std::string& oldAsset = "",
                                      const std::string& oldToAsset = "") {
        auto leg = rec(legUid);
        // The key goes on the leg first, because updateFee and the lookup afterwards connect leg
        // and fee through it.
        leg->setTxUidFee(key);
        EXPECT_TRUE(context().save());
        // The old accounts are needed when the transfer has moved, so that their names can be
        // found in the memo. They are empty for a first fee.
        legs.updateFee(leg, money, lastFee, CommonData::currencyByUid(currency),
                       oldAsset, oldToAsset);
        return legs.feeWithInOutCome(*leg);
    }
};

TEST_F(InOutComeFeeTest, FirstFeeIsAnUncategorisedExpenseOfTheSourceAccount) {
    auto fee = charge("T1-out", "F1", 10, RecordBook::EUR);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->Do_Type(), "1");
    EXPECT_EQ(fee->assetUid(), RecordBook::BANK);
    // With no earlier fee to copy from, the category is "-2" instead of being left empty.
    EXPECT_EQ(fee->categoryUid(), "-2");
    // The fee of 10 EUR is kept as entered in amountSub, while amount holds it in the main
    // currency: 10 * 1.5 = 15. The bank account is in dollars, so amountAccount is 15 too.
    EXPECT_DOUBLE_EQ(fee->amount(), 15);
    EXPECT_DOUBLE_EQ(fee->amountSub(), 10);
    EXPECT_DOUBLE_EQ(fee->amountAccount(), 15);
    EXPECT_EQ(fee->memo(), "Bank → Savings");
    EXPECT_EQ(*fee->Date(), *rec("T1-out")->Date());
    EXPECT_EQ(fee->isSynced(), 1);
}

TEST_F(InOutComeFeeTest, NoKeyMeansNoFee) {
    // Adds a record whose fee key really is "0". A plain search for the leg's key would return it
    // as the fee.
    book.add("X", "1", RecordBook::CASH, 1, day(1, 1))->setTxUidFee(std::string("0"));
    auto leg = rec("T1-out");
    for (const char* key : {"", "0"}) {
        leg->setTxUidFee(std::string(key));
        EXPECT_EQ(legs.feeWithInOutCome(*leg), nullptr) << key;
    }
}

TEST_F(InOutComeFeeTest, LaterFeeTakesTheLatestLiveEarlierFeesCategory) {
    auto first = charge("T1-out", "F1", 1, RecordBook::USD);
    first->setCategoryUid(std::string(RecordBook::FOOD));
    book.add("T5-out", "3", RecordBook::BANK, 5, day(2, 2), "", RecordBook::SAVE, "T5");
    auto second = charge("T5-out", "F2", 2, RecordBook::USD);
    second->setCategoryUid(std::string(RecordBook::SALARY));
    // F2 is the later fee and has another category, but it is deleted. The third fee must
    // therefore go back to F1 and take the food category.
    EXPECT_TRUE(repo.deleteWithInOutCome(second));  // a deleted fee is passed over
    book.add("T6-out", "3", RecordBook::BANK, 6, day(2, 3), "", RecordBook::SAVE, "T6");
    EXPECT_EQ(charge("T6-out", "F3", 3, RecordBook::USD)->categoryUid(), RecordBook::FOOD);
}

TEST_F(InOutComeFeeTest, PreviousFeeGivesItsCategoryNotAnAccountUid) {
    auto previous = charge("T1-out", "F1", 1, RecordBook::USD);
    previous->setCategoryUid(std::string(RecordBook::FOOD));
    // Sets an account uid beside the category as bait: copying the wrong field would put the
    // savings account where the category belongs.
    previous->setToAssetUid(std::string(RecordBook::SAVE));
    previous->setContent(std::string("Bank fee"));
    ASSERT_TRUE(context().save());
    auto fee = charge("T3-out", "F2", 2, RecordBook::USD, previous);
    EXPECT_EQ(fee->categoryUid(), RecordBook::FOOD);
    EXPECT_EQ(fee->Content(), "Bank fee");
}

TEST_F(InOutComeFeeTest, MovingTheTransferRewritesTheAccountNamesInTheMemo) {
    auto fee = charge("T1-out", "F1", 1, RecordBook::USD);
    // A memo edited by hand, with words around the account names. Writing the memo afresh would
    // lose them, so just the names may change.
    fee->setMemo(std::string("Paid from Bank → Savings, ouch"));
    rec("T1-out")->setAssetUid(std::string(RecordBook::CASH));
    ASSERT_TRUE(context().save());
    // The same fee key is used with the old accounts, bank and savings. "Bank" becomes "Wallet"
    // because the source account changed, and "Savings" stays because the target did not.
    fee = charge("T1-out", "F1", 2, RecordBook::USD, fee, RecordBook::BANK, RecordBook::SAVE);
    EXPECT_EQ(fee->memo(), "Paid from Wallet → Savings, ouch");
    EXPECT_EQ(fee->assetUid(), RecordBook::CASH);
    EXPECT_DOUBLE_EQ(fee->amount(), 2);
}

TEST_F(InOutComeFeeTest, FeeOfAnIncomingLegIsChargedToTheSourceAccount) {
    // The incoming leg belongs to the savings account, but the fee is expected on the bank account
    // that sent the money. The memo also names the accounts in the direction of the payment.
    auto fee = charge("T1-in", "F1", 3, RecordBook::USD);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->assetUid(), RecordBook::BANK);
    EXPECT_EQ(fee->memo(), "Bank → Savings");
    EXPECT_DOUBLE_EQ(fee->amountAccount(), 3);
}

}  // namespace

}  // namespace storagetest
