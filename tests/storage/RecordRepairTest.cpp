/*
 * Puts small hand-made books into the test store, runs the repairs over them and checks the
 * columns they leave behind. Tests on RecordRepairTest build rows with put, which saves at once,
 * wrap a repair in twice where a second run must change nothing, and look the rows up again with
 * rec. Tests on MainCurrencyRepairTest instead spoil records of the ready-made book, save, and
 * repair them. Localized texts, currency settings and old rates are process-wide, so tests that
 * load or change them reset or reload them afterwards.
 */
#include "RecordBookTest.h"
#include "storage/RecordRepairs.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringLocalized.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencySettings.h"
#include "storage/Photo.h"

#include <functional>

namespace {

using storagetest::RecordBookTest;
using storagetest::StorageTest;
using V = store::Value;
using Values = std::vector<std::pair<std::string, V>>;

// Every column of every row of the table, for "a second run changes nothing".
std::string dump(StorageTest& t, store::Connection& db, const std::string& table) {
    (void)t;
    std::string out;
    // Ordering by primary key keeps two dumps of the same rows comparable as plain text.
    store::Statement st = db.prepare("SELECT * FROM " + table + " ORDER BY Z_PK");
    while (st.next()) {
        // Z_OPT is left out, so a row that differs in that column alone still counts as unchanged.
        // The other columns, utime among them, do count.
        for (int c = 0; c < st.columnCount(); ++c)
            if (st.columnName(c) != "Z_OPT") out += st.columnValue(c).debugDescription() + "|";
        out += "\n";
    }
    return out;
}

// Loads the app's localized texts for each test, because some repairs find categories by their
// localized name, and empties the tables again in the destructor so that later tests don't see
// them.
class RecordRepairTest : public StorageTest {
  protected:
    RecordRepairTest() : repo(stack) { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    ~RecordRepairTest() override { LocalizableXmlUtil::setTables({}, {}); }

    // Inserts one row and saves it, so a repair finds it in the store. An unknown column name
    // fails the test but the remaining values are still set. The uid may be empty or repeated,
    // which the tests on missing and duplicate keys rely on.
    store::ObjectPtr put(const std::string& entity, const std::string& uid, const Values& values) {
        store::ObjectPtr row = context().insertObject(entity, uid);
        for (const auto& [name, value] : values) EXPECT_TRUE(row->setValue(name, value)) << name;
        EXPECT_TRUE(context().save());
        return row;
    }
    // Looks the row up anew on each call, so a repair that gives a row another uid is checked
    // under the new one.
    store::ObjectPtr rec(const std::string& uid) { return repo.inOutComeByUid(uid); }

    // Runs the repair twice: the second run must leave every table as it was.
    void twice(const std::function<void()>& repair) {
        repair();
        // The snapshot is taken after the first run, which is allowed to change rows. It covers
        // these four tables; what a repair does to others, such as FavTransaction, shows only in
        // the expectations that follow the call.
        const std::string after = dump(*this, stack.myDB(), "ZINOUTCOME") +
                                  dump(*this, stack.myDB(), "ZCATEGORY") +
                                  dump(*this, stack.myDB(), "ZPHOTO") +
                                  dump(*this, stack.myDB(), "ZREPEATTRANSACTION");
        repair();
        EXPECT_EQ(dump(*this, stack.myDB(), "ZINOUTCOME") + dump(*this, stack.myDB(), "ZCATEGORY") +
                      dump(*this, stack.myDB(), "ZPHOTO") +
                      dump(*this, stack.myDB(), "ZREPEATTRANSACTION"),
                  after);
    }

    InOutComeRepository repo;
    RecordRepairs repairs;
};

TEST_F(RecordRepairTest, OneCategoryPicksTheSubCategoryAndTheRightKind) {
    // The record of kind 7 below has no category and is expected to end up in the one that bears
    // this localized name, so the name must come from the same texts the repair reads.
    const std::string otherIncome = NSStringLocalized::localizedXml("config_assets_category_name1");
    // Two categories share the name Food, one for expenses (doType 1) and one for income (doType
    // 0). The wrong-kind record is an expense that points at the income one, aId 2, and must move
    // to its namesake of the right kind, aId 1.
    put("Category", "c1", {{"aId", V(1)}, {"Name", V("Food")}, {"doType", V(1)}});
    put("Category", "c2", {{"aId", V(2)}, {"Name", V("Food")}, {"doType", V(0)}});
    put("Category", "c5", {{"aId", V(5)}, {"Name", V("Lunch")}, {"doType", V(1)}});
    put("Category", "c7", {{"aId", V(7)}, {"Name", V(otherIncome)}, {"doType", V(0)}});
    put("InOutCome", "wrong-kind", {{"Do_Type", V("1")}, {"Category_ID", V(2)}});
    put("InOutCome", "sub", {{"Do_Type", V("1")}, {"Category_ID", V(1)}, {"zData2", V("5")}});
    // No category has aId 9, so this record falls back to its main category 1, while the one
    // before it takes its existing sub-category 5.
    put("InOutCome", "missing-sub", {{"Do_Type", V("1")}, {"Category_ID", V(1)}, {"zData2", V("9")}});
    put("InOutCome", "balance", {{"Do_Type", V("7")}});
    // A transfer keeps the categoryId it has, here 4, although its Category_ID says 2.
    put("InOutCome", "transfer", {{"Do_Type", V("3")}, {"Category_ID", V(2)}, {"categoryId", V(4)}});
    put("InOutCome", "deleted", {{"Do_Type", V("1")}, {"Category_ID", V(2)}, {"isDel", V(1)}});
    twice([&] { repairs.oneCategoryInOutCome(); });
    EXPECT_EQ(rec("wrong-kind")->value("categoryId"), V(1));
    EXPECT_EQ(rec("sub")->value("categoryId"), V(5));
    EXPECT_EQ(rec("missing-sub")->value("categoryId"), V(1));
    EXPECT_EQ(rec("balance")->value("categoryId"), V(7));
    EXPECT_EQ(rec("transfer")->value("categoryId"), V(4));
    EXPECT_EQ(rec("deleted")->value("categoryId"), V());
    // The repair fills the category without stamping utime, which stays null.
    EXPECT_EQ(rec("wrong-kind")->value("utime"), V());
}

TEST_F(RecordRepairTest, RulesAndFavouritesTakeTheirSubCategory) {
    put("Category", "c5", {{"aId", V(5)}, {"Name", V("Lunch")}, {"doType", V(1)}});
    put("RepeatTransaction", "r1", {{"doType", V(1)}, {"category_id", V(3)}, {"subcategory_id", V(5)}});
    // Sub-category 9 does not exist, so the rule keeps its main category 3. That id is taken over
    // even though no category row with it is put here.
    put("RepeatTransaction", "r2", {{"doType", V(1)}, {"category_id", V(3)}, {"subcategory_id", V(9)}});
    put("FavTransaction", "f1", {{"doType", V(0)}, {"category_id", V(3)}, {"subcategory_id", V(5)}});
    // A favourite of kind 3, a transfer, gets no category at all.
    put("FavTransaction", "f2", {{"doType", V(3)}, {"category_id", V(3)}});
    twice([&] {
        repairs.oneCategoryRepeat();
        repairs.oneCategoryFavTransaction();
    });
    auto value = [&](const char* entity, const char* uid) {
        return repo.dataByUid(entity, uid)->value("categoryId");
    };
    EXPECT_EQ(value("RepeatTransaction", "r1"), V(5));
    EXPECT_EQ(value("RepeatTransaction", "r2"), V(3));
    EXPECT_EQ(value("FavTransaction", "f1"), V(5));
    EXPECT_EQ(value("FavTransaction", "f2"), V());
}

TEST_F(RecordRepairTest, OrphanSubCategoryBecomesAMainCategory) {
    put("Category", "orphan", {{"Name", V("Lunch")}, {"Status", V(2)}, {"doType", V(1)}});
    // This row differs from the orphan in having a parent key. It stays a sub-category although no
    // row with the uid main is put here, so it is the empty key that makes an orphan.
    put("Category", "child", {{"Name", V("Tea")}, {"Status", V(2)}, {"pUid", V("main")}});
    twice([&] { repairs.updateSubCategoryByNotParent(); });
    EXPECT_EQ(repo.dataByUid("Category", "orphan")->value("Status"), V(0));
    EXPECT_EQ(repo.dataByUid("Category", "child")->value("Status"), V(2));
}

TEST(RecordRepairSymbols, OldSymbolsMapToCurrentOnes) {
    // The last three cases pin down the fallback: a symbol without a newer form, or an empty one,
    // comes back as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"￥", "JP￥"}, {"CZK", "Kč"}, {"£", "￡"}, {"INR", "₹"}, {"रू", "₹"}, {"MXN", "Mex$"},
        {"Leu", "Lei"}, {"රු", "Rs."}, {"د.م.", "MAD"}, {"TL", "TL"}, {"$", "$"}, {"", ""},
    };
    for (const auto& [old, current] : cases) EXPECT_EQ(RecordRepairs::getNewSymbol(old), current);
}

TEST_F(RecordRepairTest, KeyConversionFillsOnlyEmptyKeys) {
    // The main currency is the fallback: the record whose currencyId 9 matches no row ends up with
    // USD_USD.
    put("Currency", "USD_USD", {{"aId", V(1)}, {"isMainCurrency", V(1)}, {"iso", V("USD")}});
    put("Currency", "USD_EUR", {{"aId", V(2)}, {"iso", V("EUR")}});
    // Two rows of one aId: the first is the record's.
    put("Currency", "USD_JPY", {{"aId", V(3)}, {"iso", V("JPY")}});
    put("Currency", "USD_GBP", {{"aId", V(3)}, {"iso", V("GBP")}});
    const fnd::Date day = DateHelper::makeDate(2019, 3, 4, 10, 0, 0);
    put("InOutCome", "", {{"aId", V(15)}, {"Do_Type", V("1")}, {"Date", V(day)}, {"currencyId", V(2)}});
    put("InOutCome", "yen", {{"Do_Type", V("1")}, {"Date", V(day)}, {"currencyId", V(3)}});
    put("InOutCome", "none", {{"Do_Type", V("1")}, {"Date", V(day)}, {"currencyId", V(9)}});
    // This row shares aId 15 with the one whose uid is empty. Only one of them can become 15, and
    // the row put first does, as its currency and date show; this one must still lose its uid 0.
    put("InOutCome", "0", {{"aId", V(15)}, {"Do_Type", V("1")}, {"cardDivideMonth", V("10003")},
                           {"Asset_ID", V(4)}});
    // On a transfer leg Category_ID holds the id of the account on the other side, so this leg's 2
    // becomes its toAssetUid.
    put("InOutCome", "out", {{"aId", V(10)}, {"OppositeAid", V(11)}, {"Do_Type", V("3")},
                             {"Asset_ID", V(1)}, {"Category_ID", V(2)}, {"amountSub", V(5.0)},
                             {"Date", V(day)}});
    put("InOutCome", "in", {{"aId", V(11)}, {"OppositeAid", V(10)}, {"Do_Type", V("4")},
                            {"Asset_ID", V(2)}, {"Category_ID", V(1)}, {"amountSub", V(5.0)},
                            {"Date", V(day)}});
    // Both keys are already filled and must survive, even txDateStr, whose text does not match the
    // Date.
    put("InOutCome", "kept", {{"assetUid", V("A9")}, {"txDateStr", V("given")}, {"Date", V(day)}});
    // The photo's empty uid is filled from deviceId, its record key becomes 15 from inOutComeId,
    // and the path is cut down to the part from Documents on, which drops the container's folder.
    put("Photo", "", {{"deviceId", V("p-old")}, {"inOutComeId", V(15)},
                      {"filePath", V("/var/mobile/Containers/X/Documents/photo/a.jpg")}});
    twice([&] { repairs.migration2192(true); });

    EXPECT_NE(rec("15"), nullptr);
    EXPECT_EQ(rec("15")->value("currencyUid"), V("USD_EUR"));
    EXPECT_EQ(rec("yen")->value("currencyUid"), V("USD_JPY"));
    EXPECT_EQ(rec("none")->value("currencyUid"), V("USD_USD"));
    EXPECT_EQ(rec("15")->value("txDateStr"), V("2019-03-04"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = '15'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IN ('', '0')"), 0);
    // The new uid of the former 0 row is not known here, so the row is found by its account key,
    // which was filled from Asset_ID 4.
    EXPECT_EQ(texts("SELECT ZCARDDIVIDEMONTH FROM ZINOUTCOME WHERE ZASSETUID = '4'"),
              std::vector<std::string>{"10001"});
    // Both legs must arrive at the same key, since it is what pairs them. Its first part, 21, is
    // 10 + 11, the sum of aId and OppositeAid, which is the same from either side; the amount with
    // two decimals and the day close it.
    EXPECT_EQ(rec("out")->value("txUidTrans"), V("21_3_5.00_2019-03-04"));
    EXPECT_EQ(rec("in")->value("txUidTrans"), V("21_3_5.00_2019-03-04"));
    EXPECT_EQ(rec("out")->value("toAssetUid"), V("2"));
    EXPECT_EQ(rec("kept")->value("assetUid"), V("A9"));
    EXPECT_EQ(rec("kept")->value("txDateStr"), V("given"));
    EXPECT_EQ(texts("SELECT ZUID || ' ' || ZTXUID || ' ' || ZFILEPATH FROM ZPHOTO"),
              std::vector<std::string>{"p-old 15 Documents/photo/a.jpg"});
}

TEST_F(RecordRepairTest, AccountsFoundByNameLiveOnesFirst) {
    // The deleted account is put first, so picking the first match by name would give the wrong
    // one.
    put("Asset", "dead", {{"NicName", V("Bank")}, {"isDel", V(1)}});
    put("Asset", "live", {{"NicName", V("Bank")}, {"isDel", V(0)}});
    put("Asset", "cash", {{"NicName", V("Cash")}});
    // An assetUid of 0 counts as not set, so the account is looked up by its name.
    put("InOutCome", "r1", {{"assetUid", V("0")}, {"Asset_Nic", V("Bank")}});
    // No account is called Nowhere, which gives the key -2. For a transfer, Category_Name holds
    // the name of the receiving account, here Cash.
    put("InOutCome", "r2", {{"Asset_Nic", V("Nowhere")}, {"Do_Type", V("3")},
                            {"Category_Name", V("Cash")}});
    // The key is already set and wins over the name, which points at another account.
    put("InOutCome", "r3", {{"assetUid", V("cash")}, {"Asset_Nic", V("Bank")}});
    twice([&] { repairs.assetUidFix(); });
    EXPECT_EQ(rec("r1")->value("assetUid"), V("live"));
    EXPECT_EQ(rec("r2")->value("assetUid"), V("-2"));
    EXPECT_EQ(rec("r2")->value("toAssetUid"), V("cash"));
    EXPECT_EQ(rec("r3")->value("assetUid"), V("cash"));
}

TEST_F(RecordRepairTest, UidZeroGetsAFreshUidAndInstalmentsTheirPlanKey) {
    put("InOutCome", "0", {{"Do_Type", V("1")}});
    // The plan key is filled from CardDividId on deleted records too.
    put("InOutCome", "plan", {{"CardDividId", V(77)}, {"isDel", V(1)}});
    put("InOutCome", "has", {{"CardDividId", V(78)}, {"cardDivideUid", V("P")}});
    twice([&] {
        repairs.inOutComeUidFix();
        repairs.installMentFix();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = '0'"), 0);
    EXPECT_EQ(rec("plan")->value("cardDivideUid"), V("77"));
    EXPECT_EQ(rec("has")->value("cardDivideUid"), V("P"));
}

TEST_F(RecordRepairTest, AutomaticPaymentPairsGetTheirMarksAccountsAndKinds) {
    const fnd::Date day = DateHelper::makeDate(2021, 1, 5, 9, 0, 0);
    // Both legs carry the outgoing uid; the incoming leg names itself.
    put("InOutCome", "CARD_2021-01-05_3", {{"Do_Type", V("4")}, {"txUidTrans", V("K")},
                                           {"assetUid", V("CARD")}, {"toAssetUid", V("CARD")},
                                           {"Date", V(day)}});
    put("InOutCome", "CARD_2021-01-05_3", {{"Do_Type", V("3")}, {"txUidTrans", V("K")},
                                           {"assetUid", V("BANK")}, {"toAssetUid", V("CARD")},
                                           {"Date", V(day)}});
    // An old pair before the cut-off is left alone.
    put("InOutCome", "OLD_4", {{"Do_Type", V("3")}, {"txUidTrans", V("J")},
                               {"Date", V(DateHelper::makeDate(2019, 1, 1, 0, 0, 0))}});
    put("InOutCome", "OLD_3", {{"Do_Type", V("4")}, {"txUidTrans", V("J")},
                               {"Date", V(DateHelper::makeDate(2019, 1, 1, 0, 0, 0))}});
    // The first repair corrects the incoming leg's toAssetUid from CARD to BANK, the account of
    // the leg with the same txUidTrans. The second brings uid ending and kind into line, so the
    // leg of kind 4 ends in _4.
    twice([&] {
        repairs.inOutComeTransToAssetUidFix();
        repairs.inOutComeTransDoTypeFix();
    });
    // The legs are read by their shared transfer key, because before the repair one uid stood for
    // both.
    EXPECT_EQ(texts("SELECT ZUID || ' ' || ZDO_TYPE || ' ' || ZASSETUID || '>' || ZTOASSETUID "
                    "FROM ZINOUTCOME WHERE ZTXUIDTRANS = 'K' ORDER BY Z_PK"),
              (std::vector<std::string>{"CARD_2021-01-05_4 4 CARD>BANK",
                                        "CARD_2021-01-05_3 3 BANK>CARD"}));
    // The uid ends in _4 while the kind is 3, the kind of mismatch that is mended in later pairs;
    // this record's date keeps it out.
    EXPECT_EQ(rec("OLD_4")->value("Do_Type"), V("3"));
}

TEST_F(RecordRepairTest, OldAmountTextsBecomeAmountsInEveryCurrency) {
    put("Etc", "main", {{"DataType", V(-25159)}, {"Data", V("US$")}});
    auto usd = std::dynamic_pointer_cast<Currency>(
        put("Currency", "USD_USD", {{"aId", V(3)}, {"mainIso", V("USD")}, {"iso", V("USD")}}));
    put("Asset", "A4", {{"aId", V(4)}, {"NicName", V("Wallet")}});
    // Money is a text in hundredths with grouping commas, so 1,250 becomes 12.5. The symbol before
    // the bar selects the currency, aId 3. Asset_Name and utime carry the same time, and Date must
    // become that moment.
    put("InOutCome", "r1", {{"Money", V("1,250")}, {"Asset_Name", V("US$|1550000000")},
                            {"currency", V("US$|1")}, {"Asset_ID", V(4)}, {"utime", V(1550000000)}});
    put("InOutCome", "r2", {{"Money", V("800")}, {"Asset_Name", V("no symbol")}});
    twice([&] { repairs.migrationInOutComeCurrency({usd}); });
    auto r1 = rec("r1");
    EXPECT_EQ(r1->value("amountSub"), V(12.5));
    EXPECT_EQ(r1->value("amount"), V(12.5));
    EXPECT_EQ(r1->value("amountAccount"), V(12.5));
    EXPECT_EQ(r1->value("currencyId"), V(3));
    ASSERT_TRUE(r1->dateValue("Date"));
    EXPECT_EQ(r1->dateValue("Date")->timeIntervalSince1970(), 1550000000);
    // Without a symbol the amount is in the device's currency (dollars here).
    EXPECT_EQ(rec("r2")->value("amountSub"), V(8.0));
    EXPECT_EQ(rec("r2")->value("amount"), V(8.0));
}

// The conversion handed what was read before converts with it, whatever the
// store, the process-wide old rates and the settings hold by the time it
// runs (an import's worker converts after the main loop went on).
TEST_F(RecordRepairTest, TheCurrencyConversionUsesWhatItIsHandedNotTheProcessWideRates) {
    constexpr int kOldRate = 11394724;
    auto main = put("Etc", "main", {{"DataType", V(-25159)}, {"Data", V("US$")}});
    // One euro is 1.1 dollars while the conversion is being read.
    auto rate = put("Etc", "rate", {{"DataType", V(kOldRate)}, {"zData", V("US$")}, {"zData1", V("€")},
                                    {"zData2", V("1.1")}, {"Data", V("100")}});
    auto usd = std::dynamic_pointer_cast<Currency>(
        put("Currency", "USD_USD", {{"aId", V(3)}, {"mainIso", V("USD")}, {"iso", V("USD")}}));
    auto eur = std::dynamic_pointer_cast<Currency>(
        put("Currency", "USD_EUR", {{"aId", V(5)}, {"mainIso", V("USD")}, {"iso", V("EUR")}}));
    auto wallet = put("Asset", "A4", {{"aId", V(4)}, {"Card_Account_Name", V("€")}});
    put("InOutCome", "r1", {{"Money", V("1000")}, {"Asset_Name", V("€|150")}, {"Asset_ID", V(4)}});
    // This must come before the changes below: it takes in the rate, the main currency and the
    // account's currency, and the later run has only this to go by.
    const RecordCurrencyConversion handed = repairs.currencyConversion({usd, eur});

    // Everything the conversion read changes before it runs.
    rate->setValue("zData2", V("2"));
    main->setValue("Data", V("€"));
    wallet->setValue("Card_Account_Name", V("US$"));
    ASSERT_TRUE(context().save());
    // The process-wide rates now hold 2 instead of 1.1, so a conversion that consulted them would
    // give 20 dollars and not 11.
    CalcCurrency::reLoadData();
    mb::CurrencySettings::shared().countryMoney = "€";
    mb::CurrencySettings::shared().pastStandCur = "€";

    repairs.migrationInOutComeCurrency(handed);
    // Back to the defaults before the checks, so that the euro settings don't reach other tests
    // even if a check fails.
    mb::CurrencySettings::shared() = {};
    CalcCurrency::reLoadData();
    auto r1 = rec("r1");
    EXPECT_EQ(r1->value("amountSub"), V(10.0));
    // 1,000 hundredths of euros at the handed 1.1, in dollars.
    EXPECT_DOUBLE_EQ(r1->value("amount").asDouble(), 11.0);
    EXPECT_EQ(r1->value("currencyId"), V(5));
    // The account was in euros when the conversion was read.
    EXPECT_EQ(r1->value("amountAccount"), V(10.0));
}

class MainCurrencyRepairTest : public RecordBookTest {};

TEST_F(MainCurrencyRepairTest, AmountsInTheMainCurrencyAgreeAndTravel) {
    auto r2 = rec("R2");
    // The two amounts are pushed off 40 in opposite directions, and both must return to it. The
    // repair stamps utime and leaves isSynced at 2.
    r2->setAmount(39.9);
    r2->setAmountAccount(41);
    r2->setIsSynced(2);
    auto r11 = rec("R11");  // euros on a euro account: only the account amount must agree
    ASSERT_TRUE(context().save());
    // The amount of this euro record is a converted figure in the main currency, so the repair
    // must not set it equal to the euros.
    const double r11Amount = r11->amount();
    repairs.fixAmountMainCurrencyEqual();
    EXPECT_EQ(r2->amount(), 40);
    EXPECT_EQ(r2->amountAccount(), 40);
    EXPECT_GT(r2->utime(), 0);
    EXPECT_EQ(r2->isSynced(), 2);
    EXPECT_EQ(r11->amount(), r11Amount);
    // A second run finds the amounts in agreement and must leave the stamp alone.
    const auto stamped = r2->utime();
    repairs.fixAmountMainCurrencyEqual();
    EXPECT_EQ(r2->utime(), stamped);
}

TEST_F(MainCurrencyRepairTest, EachKindOfDisagreementAloneIsFoundAndRepaired) {
    // An account amount off on a record in its account's own (not the main)
    // currency, and an account without a currency: each alone must be seen
    // by the check that lets a book needing nothing go untouched.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<bool()> repaired;
    };
    auto r11 = rec("R11");
    auto account = asset(r11->assetUid());
    ASSERT_TRUE(account);
    const std::vector<Case> cases = {
        {"account amount of a record in its account's currency",
         [&] { r11->setAmountAccount(r11->amountSub() + 1); },
         [&] { return r11->amountAccount() == r11->amountSub(); }},
        {"account without a currency", [&] { account->setValue(Asset::Key::currencyUid, store::Value()); },
         [&] { return !account->value(Asset::Key::currencyUid).isNull(); }},
    };
    // The cases share one book and run in turn. Each repair mends the book before the next case
    // spoils it, which is what keeps each disagreement alone.
    for (const auto& c : cases) {
        c.spoil();
        ASSERT_TRUE(context().save()) << c.name;
        // Makes sure the spoiling took hold; otherwise the check after the repair would pass
        // without the repair doing anything.
        ASSERT_FALSE(c.repaired()) << c.name;
        repairs.fixAmountMainCurrencyEqual();
        EXPECT_TRUE(c.repaired()) << c.name;
    }
}

}  // namespace
