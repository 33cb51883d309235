/*
 * Tests the process-wide cache of settings, accounts, categories, currencies and message macros,
 * and the lookups built on it. The usual path is to insert rows, save them, reload the cache in
 * whole or in part, and then query the static lookups or the settings objects the reload fills.
 * Cached entries are the context's own objects, so edits to them show without a reload, while new
 * rows do not. Because cache and settings are shared static state, the fixture brings its own
 * storage and empties the string tables afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StorageFixture.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "foundation/UserSettingsBook.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/AssetRepository.h"
#include "storage/CachedLookups.h"
#include "storage/CategoryModel.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/MessageMacro2.h"
#include "platform/foundation/Installed.h"
#include "storage/MessageMacroSource.h"
#include "support/ErrorLogCheck.h"
#include "storage/StoreCodes.h"
#include "support/CachedLookupsStandIn.h"
#include "support/StorageReset.h"
#include "support/ManualClock.h"

namespace storagetest {
namespace T = mb::EtcDataType;

namespace {

using Uids = std::vector<std::string>;

// Takes lists of pointers to managed objects only; a null element would be dereferenced.
template <typename List>
Uids uids(const List& list) {
    Uids out;
    for (const auto& o : list) out.push_back(o->uid());
    return out;
}

// The real cache over a fresh store, with settings of the test's own for it
// to fill.
class CommonDataTest : public StorageTest {
  protected:
    // The string tables are loaded before a test body runs, because names of the pseudo categories
    // are looked up in them. The destructor empties the tables and the bundle path, which are
    // static and would otherwise carry over.
    CommonDataTest() {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
    }
    ~CommonDataTest() override {
        LocalizableXmlUtil::setTables({}, {});
        fnd::Bundle::setMainBundlePath({});
    }
    mbtest::FreshStorage fresh;

    // Like the other row helpers, this inserts without saving and uses the uid as the name, so
    // name lookups can be checked with the same text. A null isDel is stored as null, which the
    // lists must treat as live.
    std::shared_ptr<AssetGroup> group(const std::string& uid, int order, int status,
                                      std::optional<int> isDel = std::nullopt) {
        auto g = mb::entity::as<AssetGroup>(context().insertObject(AssetGroup::kEntityName, uid));
        g->setOrder(order);
        g->setStatus(status);
        g->setIsDel(isDel);
        g->setAssetGroupName(uid);
        return g;
    }
    // groupUid is not checked, so an account may name a group that does not exist; the account
    // lists rely on this for their orphan.
    std::shared_ptr<Asset> account(const std::string& uid, const std::string& groupUid, int order,
                                   std::optional<int> isDel = std::nullopt,
                                   int transferExpense = 0) {
        auto a = mb::entity::as<Asset>(context().insertObject(Asset::kEntityName, uid));
        a->setGroupUid(groupUid);
        a->setOrder(order);
        a->setIsDel(isDel);
        a->setTransferExpense(transferExpense);
        a->setNicName(uid);
        return a;
    }
    // Status has no default because the level is what the tree tests vary: 0 for main, 2 for sub,
    // and 3 for the older form of a sub-category.
    std::shared_ptr<CategoryMO> category(const std::string& uid, int order, int status,
                                         const std::string& pUid = "0", int doType = 1,
                                         std::optional<int> isDel = std::nullopt) {
        auto c = mb::entity::as<CategoryMO>(context().insertObject(CategoryMO::kEntityName, uid));
        c->setOrder(order);
        c->setStatus(status);
        c->setPUid(pUid);
        c->setDoType(doType);
        c->setIsDel(isDel);
        c->setName(uid);
        return c;
    }
    // Settings are plain rows of a type and a text. Nothing stops two rows of the same type, and
    // the tests use that to fix what happens with duplicates.
    std::shared_ptr<Etc> etc(int type, std::optional<std::string> data,
                             std::optional<int> isDel = std::nullopt) {
        auto e = mb::entity::as<Etc>(context().insertObject(Etc::kEntityName));
        e->setDataType(type);
        e->setData(std::move(data));
        e->setIsDel(isDel);
        return e;
    }
    // For a transfer, asset is the account the record belongs to and toAsset the other side.
    // Records are handed straight to the functions under test, so they need no save and no reload.
    std::shared_ptr<InOutCome> record(const std::string& kind, const std::string& asset,
                                      const std::string& toAsset = "",
                                      const std::string& categoryUid = "") {
        auto r = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName));
        r->setDo_Type(kind);
        r->setAssetUid(asset);
        r->setToAssetUid(toAsset);
        r->setCategoryUid(categoryUid);
        return r;
    }
    // Reloads come after this call in the tests. A failure ends only this helper, though the test
    // is still marked as failed.
    void save() { ASSERT_TRUE(context().save()); }

    mbtest::ManualClock clock;
};

// ---- how a record counts ----------------------------------------------------------

class DisplayDoTypeTest : public CommonDataTest {
  protected:
    // One account of each sort that matters to the classes: two ordinary ones, one flagged as
    // transfer-expense and one in a credit card group. The reload must follow the save, because
    // records hold only uids and are classed through the cached accounts and groups.
    void SetUp() override {
        group("G", 1, 0);
        group("C", 2, mb::AssetGroupStatus::CreditCard);
        account("bank", "G", 1);
        account("bank2", "G", 2);
        account("te", "G", 3, std::nullopt, 1);  // a transfer-expense account
        account("card", "C", 4);
        save();
        CommonData::ReloadTheData();
    }
};

TEST_F(DisplayDoTypeTest, ClassOfARecordByKindAccountsSettingAndSumType) {
    using Counted = CommonData::CountedAs;
    // An empty result means the record is not counted at all, which differs from kNone, where it
    // counts as a transfer. Both legs of a transfer share that one class, so kind 4 also yields
    // TransferOut.
    const Counted kIn = mb::RecordKind::Income, kOut = mb::RecordKind::Expense,
                  kNone = mb::RecordKind::TransferOut, kSkip = std::nullopt;
    struct Case {
        const char* kind;
        const char* from;  // assetUid
        const char* to;    // toAssetUid (transfers)
        bool cardSetting;
        Counted sum0, sum1, sum2;  // expected class with sum types 0, 1, 2
        const char* what;
    };
    // In kind 3 the first account pays; in kind 4 it receives. So {"3", "te", "bank"} and {"4",
    // "bank", "te"} are the two legs of one movement and get the same classes under sum types 1
    // and 2. Sum type 0 looks at the kind alone: 0, 4 and 7 are income, 1, 3, 8 and the unknown 9
    // are expense. Sum types 1 and 2 part only in rows that involve the card.
    const Case cases[] = {
        {"0", "bank", "", false, kIn, kIn, kIn, "income"},
        {"0", "card", "", true, kIn, kIn, kIn, "income on a card"},
        {"1", "bank", "", true, kOut, kOut, kOut, "expense on a bank account"},
        {"1", "card", "", false, kOut, kOut, kOut, "card expense, setting off"},
        {"1", "card", "", true, kOut, kNone, kOut, "card expense, setting on: category only"},
        {"3", "bank", "bank2", false, kOut, kNone, kNone, "between ordinary accounts"},
        {"4", "bank2", "bank", false, kIn, kNone, kNone, "between ordinary accounts, in"},
        {"3", "te", "bank", false, kOut, kIn, kIn, "out of a transfer-expense account"},
        {"4", "bank", "te", false, kIn, kIn, kIn, "its incoming leg"},
        {"3", "bank", "te", false, kOut, kOut, kOut, "into a transfer-expense account"},
        {"4", "te", "bank", false, kIn, kOut, kOut, "its incoming leg"},
        {"3", "te", "bank", true, kOut, kIn, kIn, "out of transfer-expense, setting on"},
        {"3", "bank", "te", true, kOut, kOut, kOut, "into transfer-expense, setting on"},
        {"3", "bank", "card", true, kOut, kOut, kSkip, "card payment, setting on"},
        {"4", "card", "bank", true, kIn, kNone, kNone, "card payment received, setting on"},
        {"3", "bank", "card", false, kOut, kNone, kSkip, "card payment, setting off"},
        {"4", "card", "bank", false, kIn, kNone, kNone, "card payment received, setting off"},
        {"3", "te", "card", true, kOut, kNone, kIn, "card paid from transfer-expense"},
        {"4", "card", "te", true, kIn, kNone, kIn, "received by the card from transfer-expense"},
        {"4", "card", "te", false, kIn, kIn, kIn, "same, setting off"},
        {"3", "card", "bank", true, kOut, kNone, kOut, "out of a card, setting on"},
        {"3", "card", "bank", false, kOut, kNone, kNone, "out of a card, setting off"},
        {"3", "card", "te", false, kOut, kOut, kOut, "card into transfer-expense, setting off"},
        {"4", "bank", "card", true, kIn, kNone, kNone, "received from a card, setting on"},
        {"4", "te", "card", false, kIn, kOut, kOut, "transfer-expense receives from a card"},
        {"7", "bank", "", false, kIn, kSkip, kSkip, "balance raised"},
        {"8", "bank", "", true, kOut, kSkip, kSkip, "balance lowered"},
        {"9", "bank", "", false, kOut, kSkip, kSkip, "unknown kind"},
        {"3", "gone", "te", false, kOut, kOut, kOut, "source account not cached"},
    };
    for (const Case& c : cases) {
        // The setting is changed without a reload, so it must be read from the delegate at each
        // call.
        mb::DelegateSettings::shared().cardCashbookStr = c.cardSetting ? "1" : "0";
        auto r = record(c.kind, c.from, c.to);
        const Counted expected[] = {c.sum0, c.sum1, c.sum2};
        // The three expected columns are indexed by the sum type itself, so their order in the
        // table is fixed.
        for (int sumType = 0; sumType < 3; ++sumType)
            EXPECT_EQ(CommonData::displayDoTypeByInOutCome(*r, sumType), expected[sumType])
                << c.what << ": kind " << c.kind << " " << c.from << "→" << c.to << " setting "
                << c.cardSetting << " sum type " << sumType;
    }

    // The carry-over line counts by its own kind, whatever the sum type.
    auto carry = record("3", "bank", "bank2");
    // The same transfer between ordinary accounts would be an expense under sum type 0. With the
    // carry-over uid it gives TransferOut under all three.
    carry->setUid(std::string(mb::PseudoUid::CarryOver));
    for (int sumType = 0; sumType < 3; ++sumType)
        EXPECT_EQ(CommonData::displayDoTypeByInOutCome(*carry, sumType), mb::RecordKind::TransferOut);
}

TEST_F(DisplayDoTypeTest, TransferCountedAsExpenseAndPeriodTotals) {
    struct Case {
        const char* kind;
        const char* from;
        const char* to;
        bool cardSetting;
        bool expense;
    };
    // Only the paying leg into a transfer-expense account counts, so the incoming leg of the same
    // transfer is false and the amount is not taken twice. Paid from a card, it counts only while
    // the card setting is off.
    const Case cases[] = {
        {"3", "bank", "te", false, true},     {"3", "bank", "te", true, true},
        {"4", "te", "bank", false, false},    {"3", "te", "bank", false, false},
        {"3", "bank", "bank2", false, false}, {"3", "card", "te", false, true},
        {"3", "card", "te", true, false},     {"3", "bank", "card", true, false},
        {"1", "bank", "", false, false},
    };
    for (const Case& c : cases) {
        // Off is the empty text here and "0" in the test above; both must read as off.
        mb::DelegateSettings::shared().cardCashbookStr = c.cardSetting ? "1" : "";
        EXPECT_EQ(CommonData::isTransInOutCome(*record(c.kind, c.from, c.to)), c.expense)
            << c.kind << " " << c.from << "→" << c.to << " setting " << c.cardSetting;
    }

    // With the setting on, a card purchase counts when the card is paid and not when the purchase
    // is made.
    mb::DelegateSettings::shared().cardCashbookStr = "1";
    std::vector<std::shared_ptr<InOutCome>> records = {
        record("0", "bank"),       record("1", "bank"),         record("1", "card"),
        record("3", "te", "bank"), record("3", "bank", "card"), record("7", "bank")};
    // Amounts pair with the records by position. Income is 100 + 7 = 107 and expense 30 + 20 = 50.
    // The 50 on the card counts as a transfer and the 1000 of the raised balance is skipped, which
    // are the classes of sum type 1; sum type 2 would give an expense of 30 + 50 = 80.
    const double amounts[] = {100, 30, 50, 7, 20, 1000};
    for (size_t i = 0; i < records.size(); ++i) records[i]->setAmount(amounts[i]);
    const InOutTotal totals = CommonData::inOutSumWithTx(records);
    EXPECT_DOUBLE_EQ(totals.inTotal, 107);  // income and the leg out of te
    EXPECT_DOUBLE_EQ(totals.outTotal, 50);  // bank expense and card payment
}

// ---- settings into the delegate ---------------------------------------------------------

TEST_F(CommonDataTest, SettingsOfAStoreWithoutRowsTakeTheirDefaults) {
    // The fields start with values other than the defaults, so the checks show that the reload
    // wrote them and did not merely leave them alone.
    auto& d = mb::DelegateSettings::shared();
    auto& p = mb::PeriodSettings::shared();
    d.inputTimeType = 2;
    d.appShowTxMemoButton = 0;
    d.moneyColor = 1;  // no row: the value stays
    p.appStartDay = 0;
    p.appPeriodType = 8;
    mb::CurrencySettings::shared().countryMoney = "$";
    // This setting lives in the user defaults and not in a settings row, so an empty store does
    // not reset it.
    Util::setUserDefaultStandard("statsTabType", 2);

    CommonData::ReloadTheData();
    EXPECT_EQ(d.inputTimeType, 5);
    EXPECT_EQ(d.appShowTxMemoButton, 1);
    EXPECT_EQ(d.moneyColor, 1);
    EXPECT_EQ(p.appStartDay, 1);
    EXPECT_EQ(p.appPeriodType, 6);
    EXPECT_EQ(d.favPasteButtonStr, "10");
    EXPECT_EQ(d.statsTabType, 2);
    // No passcode row means no object here, not an object with empty text.
    EXPECT_EQ(d.passObject, nullptr);
    EXPECT_FALSE(d.isUseSubCategory);
    EXPECT_EQ(d.installmentStr, "");
    EXPECT_EQ(CommonData::inputOrder(), 1);
    EXPECT_FALSE(CommonData::isAutoComplete());
    // No main currency and no legacy row: no symbol.
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney, "");
    // The symbol in use before the reload moves to pastStandCur when countryMoney is worked out
    // anew.
    EXPECT_EQ(mb::CurrencySettings::shared().pastStandCur, "$");
    // The analytics settings' book answers from the cache.
    EXPECT_EQ(UserSettingsBook::current().inputOrder(), 1);
}

TEST_F(CommonDataTest, SettingsRowsFillTheDelegate) {
    // The filter words are the one type here that collects several rows. The row with isDel 0 and
    // the one with null are kept, the one with 1 is left out.
    auto word = etc(T::sms_remove_text, "승인", 0);
    etc(T::sms_remove_text, "gone", 1);
    auto nullWord = etc(T::sms_remove_text, "내역");  // null isDel reads as 0
    etc(T::use_installment, "0");                     // any value switches instalments on
    etc(T::sms_use_copy_paste, "1");
    etc(T::week_start_day, "1");
    etc(T::week_start_day, "3");  // the last row of a type wins
    // The stored number is not copied: "5" comes out as start screen type 1.
    etc(T::main_tab_first_view, "5");
    etc(T::time_display_order, "2");
    etc(T::month_start_weekend_type, "2");
    etc(T::show_tx_memo_on_day_list, "1");
    etc(T::main_tab_scroll_type, "0");
    etc(T::use_auto_complete, "1");
    etc(T::card_accounting_type, "1");
    etc(T::transfer_accounting_type, "0");
    etc(T::start_day, "25");
    etc(T::show_sms_original, "1");
    auto pass = etc(T::app_passcode, "4827", 0);
    etc(T::money_color, "1");
    etc(T::carry_over, "1");
    etc(T::memo_btn_on_daily, "0");
    etc(T::default_period_type, "8");
    etc(T::input_form_order, "2");
    etc(T::use_sub_category, "1");
    etc(T::init_db_version, "2.5.0");
    save();

    // One reload fills two separate settings objects, the delegate's and the period's, along with
    // values the cache keeps for itself.
    CommonData::ReloadTheData();
    auto& d = mb::DelegateSettings::shared();
    auto& p = mb::PeriodSettings::shared();
    EXPECT_EQ(CommonData::smsFilterList(), (std::vector<std::shared_ptr<Etc>>{word, nullWord}));
    EXPECT_EQ(d.installmentStr, "1");
    EXPECT_EQ(d.smsPasteBtnShow, "1");
    // The reload also writes outside the settings objects, into the user defaults suite of the app
    // group.
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->stringForKey("widgetadd_btn"), std::optional<std::string>("1"));
    // Two rows of this type exist, "1" and then "3", and the later one overwrites the earlier.
    EXPECT_EQ(p.appWeekDay, 3);
    EXPECT_EQ(d.startScreenTabType, 1);
    EXPECT_EQ(d.inputTimeType, 2);
    EXPECT_EQ(p.appStartDayType, 2);
    EXPECT_TRUE(d.appIsShowMemo);
    EXPECT_EQ(d.scrollMoveType, 0);
    EXPECT_TRUE(CommonData::isAutoComplete());
    EXPECT_EQ(d.cardCashbookStr, "1");
    EXPECT_EQ(d.moveCashbookStr, "0");
    EXPECT_EQ(p.appStartDay, 25);
    EXPECT_EQ(d.isShowSmsOrg, "1");
    // The delegate holds the row itself and not a copy of its text, so a change to the row is seen
    // through the delegate.
    EXPECT_EQ(d.passObject, pass);
    EXPECT_EQ(d.moneyColor, 1);
    EXPECT_EQ(d.nextMonth, "1");
    EXPECT_EQ(d.appShowTxMemoButton, 0);
    EXPECT_EQ(p.appPeriodType, 8);
    EXPECT_EQ(CommonData::inputOrder(), 2);
    EXPECT_TRUE(d.isUseSubCategory);
    EXPECT_EQ(d.firstInstallVersion, "2.5.0");
}

TEST_F(CommonDataTest, SettingsValuesThatAreRewrittenOrIgnored) {
    struct Case {
        int type;
        std::optional<std::string> data;
        std::optional<int> isDel;
        const char* what;
    };
    // Each case alone in the store, then the check of what it gave.
    auto run = [&](const Case& c, auto check) {
        for (auto& row : EtcRepository().getListAll()) context().deleteObject(row);
        etc(c.type, c.data, c.isDel);
        save();
        mb::DelegateSettings::shared() = {};
        CommonData::ReloadAppDataEtc();
        SCOPED_TRACE(c.what);
        check();
    };
    // Two-character values are converted on reload, "00" to "1" and "10" to "0", and the row in
    // the store is rewritten as well. One-character values pass unchanged, so a second reload does
    // not flip the result.
    auto smsOrg = [&](const char* stored, const char* shown) {
        run({T::show_sms_original, stored, std::nullopt, stored}, [&] {
            EXPECT_EQ(mb::DelegateSettings::shared().isShowSmsOrg, shown);
            EXPECT_EQ(texts("select zdata from zetc"), std::vector<std::string>{shown});
        });
    };
    smsOrg("00", "1");
    smsOrg("10", "0");
    smsOrg("1", "1");
    smsOrg("0", "0");

    // A deleted, an empty and a null passcode must all read as no passcode; otherwise a lock could
    // ask for a code that nobody can enter.
    for (const Case& c : {Case{T::app_passcode, "4827", 1, "deleted passcode row"},
                          Case{T::app_passcode, "", 0, "empty passcode"},
                          Case{T::app_passcode, std::nullopt, 0, "null passcode"}})
        run(c, [] { EXPECT_EQ(mb::DelegateSettings::shared().passObject, nullptr); });
    run({T::start_day, "0", std::nullopt, "start day 0"},
        [] { EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 1); });
    // The text is compared exactly with "1" and not read as a number, so neither "01" nor " 1"
    // switches sub-categories on.
    for (const char* off : {"0", "01", " 1", ""})
        run({T::use_sub_category, off, std::nullopt, off},
            [] { EXPECT_FALSE(mb::DelegateSettings::shared().isUseSubCategory); });
}

TEST_F(CommonDataTest, DuplicateShowOriginalRowsAreRewrittenToOne) {
    etc(T::show_sms_original, "00");
    etc(T::show_sms_original, "00");
    save();
    CommonData::ReloadAppDataEtc();
    // Two rows with "00" end as a single row with "1": the conversion replaces the duplicates and
    // does not convert each of them.
    EXPECT_EQ(mb::DelegateSettings::shared().isShowSmsOrg, "1");
    EXPECT_EQ(texts("select zdata from zetc"), std::vector<std::string>{"1"});
}

TEST_F(CommonDataTest, PasscodeNeverReachesTheLog) {
    etc(T::app_passcode, "4827", 0);
    save();
    std::string logged;
    // The sink and the debug level together collect even the most detailed messages of the reload
    // in one string.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view m) {
        logged += std::string(m) + "\n";
    });
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    CommonData::ReloadTheData();
    // The sink holds a reference to the local string, so it has to be removed before the test
    // returns. The level is shared as well and goes back to Warning.
    fnd::Log::setSink({});
    fnd::Log::setLevel(fnd::Log::Level::Warning);
    // Proves that the reload logged something; without it, an empty log would satisfy the next
    // check.
    EXPECT_NE(logged.find("ReloadTheData"), std::string::npos);
    EXPECT_EQ(logged.find("4827"), std::string::npos) << logged;
}

// ---- accounts and groups --------------------------------------------------------------------

TEST_F(CommonDataTest, AccountListsByIsDelState) {
    // The rows cover the isDel states of accounts and groups, with Order from 1 to 19 over all
    // accounts. As each list comes in that Order, a missing or extra uid points to the state that
    // was treated differently.
    group("G", 1, 0);  // ordinary, null isDel: live
    group("C", 2, mb::AssetGroupStatus::CreditCard, 0);
    group("D", 3, mb::AssetGroupStatus::DebitCard);
    group("R", 4, 0, mb::IsDel::GroupRetired);
    group("X", 5, 0, mb::IsDel::Deleted);
    group("Z", 6, 0, mb::IsDel::AssetRemoved);
    account("shown", "G", 5);
    account("zero", "G", 1, 0);
    account("hidden", "G", 2, mb::IsDel::AssetHidden);
    account("deleted", "G", 3, mb::IsDel::Deleted);
    account("removed", "G", 4, mb::IsDel::AssetRemoved);
    account("te", "G", 6, std::nullopt, 1);
    account("teDeleted", "G", 7, mb::IsDel::Deleted, 1);
    account("card", "C", 8);
    account("cardDeleted", "C", 9, mb::IsDel::Deleted);
    account("cardRemoved", "C", 10, mb::IsDel::AssetRemoved);
    account("cardTe", "C", 11, std::nullopt, 1);
    auto debit = account("debit", "D", 12);
    debit->setCardAssetUid("zero");
    account("debitHidden", "D", 13, mb::IsDel::AssetHidden)->setCardAssetUid("zero");
    account("debitDeleted", "D", 14, mb::IsDel::Deleted)->setCardAssetUid("zero");
    // A debit card linked to itself instead of to a bank account; the lookup by linked account
    // must not return it.
    account("debitSelf", "D", 15)->setCardAssetUid("debitSelf");
    account("inRetired", "R", 16);
    account("inDeleted", "X", 17);
    account("inRemovedGroup", "Z", 18);
    account("orphan", "nogroup", 19);
    save();
    CommonData::ReloadTheData();

    // The plain group list leaves out deleted and removed accounts but keeps hidden ones. With
    // true it keeps every account of the group.
    EXPECT_EQ(uids(CommonData::getAssetListByGroupId("G", false)),
              (Uids{"zero", "hidden", "shown", "te"}));
    EXPECT_EQ(uids(CommonData::getAssetListByGroupId("G", true)),
              (Uids{"zero", "hidden", "deleted", "removed", "shown", "te", "teDeleted"}));
    // The same accounts as the plain list, with the hidden one moved behind the others although
    // its Order is 2.
    EXPECT_EQ(uids(CommonData::getAssetListByGroupIdOrderByHidden("G", false)),
              (Uids{"zero", "shown", "te", "hidden"}));
    // Accounts offered for use exclude the hidden ones too, and those whose group is retired,
    // deleted or unknown. A group in the AssetRemoved state does not exclude its accounts, so
    // inRemovedGroup stays.
    EXPECT_EQ(
        uids(CommonData::getUseAssetList("")),
        (Uids{"zero", "shown", "te", "card", "cardTe", "debit", "debitSelf", "inRemovedGroup"}));
    EXPECT_EQ(uids(CommonData::getUseAssetList("C")), (Uids{"card", "cardTe"}));
    // Naming the retired group does not bring its accounts back.
    EXPECT_EQ(uids(CommonData::getUseAssetList("R")), Uids{});
    // Deleted transfer-expense accounts stay in this list.
    EXPECT_EQ(uids(CommonData::getAssetTransferList()), (Uids{"te", "teDeleted", "cardTe"}));
    // Unlike the group list, the card list keeps a removed card and drops only the deleted one.
    EXPECT_EQ(uids(CommonData::getArrayCardAsset(false)), (Uids{"card", "cardRemoved", "cardTe"}));
    EXPECT_EQ(uids(CommonData::getArrayCardAsset(true)),
              (Uids{"card", "cardDeleted", "cardRemoved", "cardTe"}));
    // Takes no flag: deleted and removed cards are both included, and only the transfer-expense
    // card is left out.
    EXPECT_EQ(uids(CommonData::getCardAssetNotInTransferList()),
              (Uids{"card", "cardDeleted", "cardRemoved"}));
    // Everything outside credit card groups, debit cards included. Removed accounts stay and
    // deleted ones go, while the orphan is missing because no group tells its type.
    EXPECT_EQ(uids(CommonData::getNotCardAssetList(false)),
              (Uids{"zero", "hidden", "removed", "shown", "te", "debit", "debitHidden", "debitSelf",
                    "inRetired", "inDeleted", "inRemovedGroup"}));
    // Narrower than the list above: debit cards and removed accounts are gone as well.
    EXPECT_EQ(uids(CommonData::normalAssetList(false)),
              (Uids{"zero", "hidden", "shown", "te", "inRetired", "inDeleted", "inRemovedGroup"}));
    // The seven above plus deleted, removed and teDeleted.
    EXPECT_EQ(CommonData::normalAssetList(true).size(), 10u);
    // Debit cards are listed whatever their isDel state; the linked-card lookup below is where the
    // flag decides about deleted ones.
    EXPECT_EQ(uids(CommonData::debitCardList()),
              (Uids{"debit", "debitHidden", "debitDeleted", "debitSelf"}));
    EXPECT_EQ(uids(CommonData::checkCardListByAsset("zero", false)),
              (Uids{"debit", "debitHidden"}));
    EXPECT_EQ(uids(CommonData::checkCardListByAsset("zero", true)),
              (Uids{"debit", "debitHidden", "debitDeleted"}));
    EXPECT_EQ(uids(CommonData::checkCardListByAsset("debitSelf", true)), Uids{});

    // The type comes from the account's group, so an account without a known group falls back to
    // 0.
    EXPECT_EQ(CommonData::getAssetGroupTypeAsset(CommonData::assetByUid("card")), 2);
    EXPECT_EQ(CommonData::getAssetGroupTypeAsset(CommonData::assetByUid("orphan")), 0);
    EXPECT_EQ(CommonData::assetByUid("deleted")->uid(), "deleted");
    EXPECT_EQ(CommonData::assetByUid(""), nullptr);
    EXPECT_EQ(CommonData::getAssetGroupPk("X")->uid(), "X");
    // The name is trimmed at both ends but compared with case, and removed accounts can be found
    // by it.
    EXPECT_EQ(CommonData::getAssetByName("  removed "), CommonData::assetByUid("removed"));
    EXPECT_EQ(CommonData::getAssetByName("Removed"), nullptr);
}

TEST_F(CommonDataTest, CachedRowsAreTheStoresObjects) {
    group("G", 1, 0);
    group("H", 2, 0);
    auto bank = account("bank", "G", 1);
    save();
    CommonData::ReloadTheData();

    // A change to a cached row shows at once; a new row only after a reload.
    bank->setIsDel(mb::IsDel::Deleted);
    // No save or reload happened in between. The list filters at each call over the same object
    // the test holds, so the new state applies at once.
    EXPECT_EQ(uids(CommonData::getAssetListByGroupId("G", false)), Uids{});
    account("cash", "G", 2);
    save();
    EXPECT_EQ(CommonData::assetByUid("cash"), nullptr);
    CommonData::ReloadAppDataAsset();
    EXPECT_EQ(CommonData::assetByUid("cash")->NicName(), "cash");

    // A group query that comes back empty keeps the groups held before.
    for (auto& g : AssetRepository().assetGroupList(true)) context().deleteObject(g);
    save();
    // The store now has no groups, but the query's empty result is not taken over. Code that
    // really wants an empty list has to call Clean.
    CommonData::ReloadAppDataAssetGroup();
    EXPECT_EQ(uids(CommonData::assetGroupList()), (Uids{"G", "H"}));

    // Clean drops the rows of the store; lookups then answer nothing.
    CommonData::Clean();
    EXPECT_EQ(CommonData::assetByUid("cash"), nullptr);
    EXPECT_EQ(CommonData::getAssetGroupPk("G"), nullptr);
    EXPECT_TRUE(CommonData::assetGroupList().empty());
}

TEST_F(CommonDataTest, RepositoriesAskTheCacheOrTheStandInInstalledInItsPlace) {
    group("C", 1, mb::AssetGroupStatus::CreditCard);
    auto card = account("card", "C", 1);
    card->setCard_DayFin("15");
    save();
    // The book's start day of 3 differs from the card's 15, so the result tells whether the
    // account's group was found through the lookups.
    mb::PeriodSettings::shared().appStartDay = 3;

    // Until the cache is filled its lookups answer nothing, though the store
    // holds the rows: the card's month starts on the book's start day.
    EXPECT_EQ(CachedLookups::current().assetByUid("card"), nullptr);
    // The card object is passed in with its day set, yet the answer is still the book's day,
    // because the lookups behind the call find nothing.
    EXPECT_EQ(AssetRepository::getStartDayByAsset(card), 3);

    // Filled (no install() needed), they answer the cached rows.
    CommonData::ReloadAppDataAssetGroup();
    // Groups and accounts have reloads of their own. The lookup by uid and the one by group below
    // both depend on the accounts being loaded.
    CommonData::ReloadAppDataAsset();
    EXPECT_EQ(CachedLookups::current().assetByUid("card"), card);
    EXPECT_EQ(uids(CachedLookups::current().getAssetListByGroupId("C", false)), Uids{"card"});
    EXPECT_EQ(AssetRepository::getStartDayByAsset(card), 15);

    {
        // An installed stand-in answers in the cache's place while it lives.
        mbtest::CachedLookupsStandIn standIn;
        EXPECT_EQ(&CachedLookups::current(), &standIn);
        EXPECT_EQ(AssetRepository::getStartDayByAsset(card), 3);
    }
    EXPECT_EQ(AssetRepository::getStartDayByAsset(card), 15);
}

TEST_F(CommonDataTest, FirstRunRowsAreWrittenOnce) {
    // The device is fixed before the configuration is initialised, so locale and time zone do not
    // depend on the machine running the test.
    home.setDevice(mbtest::pinnedDevice("en_US", "UTC"));
    Config::initSelf();
    // Performs a complete first start, so a second call imitates a start on a filled store. Only
    // the main currency is guarded here; the other repositories are called without a check and
    // must leave existing rows alone by themselves.
    auto firstRun = [] {
        EtcRepository().saveBasicEtc(3);
        CurrencyRepository currencies;
        if (!currencies.getMainCurrency()) currencies.addMainCurrency("USD");
        mb::CurrencySettings::shared().mainCurrency = currencies.getMainCurrency();
        AssetRepository assets;
        assets.saveBasicAssetGroup();
        assets.saveBasicAsset();
        CategoryRepository().saveBasicCategory(3);
        CommonData::ReloadTheData();
    };
    firstRun();
    // Counts come from the store and not from the cache, so duplicates that a cached list might
    // hide would still be seen.
    const auto counts = [&] {
        return std::vector<std::int64_t>{
            scalar("select count(*) from zetc"), scalar("select count(*) from zcurrency"),
            scalar("select count(*) from zassetgroup"), scalar("select count(*) from zasset"),
            scalar("select count(*) from zcategory")};
    };
    const auto before = counts();
    const size_t words = CommonData::smsFilterList().size();
    firstRun();
    EXPECT_EQ(counts(), before);
    // Without at least one filter word, the comparison of the two sizes would hold for empty
    // lists.
    EXPECT_GT(words, 0u);
    EXPECT_EQ(CommonData::smsFilterList().size(), words);
    EXPECT_EQ(uids(CommonData::assetList()), (Uids{"1", "2", "3"}));
    EXPECT_EQ(CommonData::listCurrencyAll().size(), 1u);
    // The symbol on display comes from the main currency's row, which is stored under the uid
    // USD_USD.
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney,
              CommonData::currencyByUid("USD_USD")->symbol());
}

// ---- categories ------------------------------------------------------------------------------

TEST_F(CommonDataTest, CategoryTreeWithSubCategoriesOnAndOff) {
    // Order follows the order of insertion, so expected lists read from top to bottom. The rows
    // mix deleted entries, the older Status 3, an empty parent on salary and a sub-category under
    // another sub-category.
    category("food", 1, 0, "0", 1);
    category("salary", 2, 0, "", 0);
    category("old", 3, 0, "0", 1, mb::IsDel::Deleted);
    category("lunch", 4, 2, "food", 1);
    category("snack", 5, 2, "food", 1, mb::IsDel::Deleted);
    category("coffee", 6, 2, "food", 1);
    category("bonus", 7, 3, "salary", 0);  // legacy sub-category level
    category("stray", 8, 2, "lunch", 1);   // its parent is itself a sub-category
    save();
    etc(T::use_sub_category, "1");
    save();
    CommonData::ReloadTheData();

    // Deleted main categories stay in this list, so old is present; callers that show it have to
    // filter.
    EXPECT_EQ(uids(CommonData::mainCategoryList()), (Uids{"food", "salary", "old"}));
    const auto& tree = CommonData::subCategoryDic();
    // The tree holds live sub-categories only and accepts Status 3, so bonus appears under salary.
    // A main category without children still has an entry, which makes at() usable for old.
    EXPECT_EQ(uids(tree.at("food")), (Uids{"lunch", "coffee"}));
    EXPECT_EQ(uids(tree.at("salary")), Uids{"bonus"});
    EXPECT_EQ(uids(tree.at("old")), Uids{});
    // Differs from the tree in two ways: deleted sub-categories are included unless false is
    // passed, and only Status 2 counts, so bonus is not found.
    EXPECT_EQ(uids(CommonData::getSubCategoryByParentId("food")),
              (Uids{"lunch", "snack", "coffee"}));
    EXPECT_EQ(uids(CommonData::getSubCategoryByParentId("food", false)), (Uids{"lunch", "coffee"}));
    EXPECT_EQ(uids(CommonData::getSubCategoryByParentId("salary")), Uids{});  // Status 3
    EXPECT_EQ(uids(CommonData::getSubCategoryByParentId("-2")), Uids{});
    EXPECT_EQ(CommonData::getSubCategoryIdsByParentId("food"),
              std::optional<Uids>({"lunch", "snack", "coffee"}));
    // Here false gives no value at all, not the live uids as the call above would suggest.
    EXPECT_EQ(CommonData::getSubCategoryIdsByParentId("food", false), std::nullopt);

    // The category models see the cache through its lookups.
    CategoryModel food(CommonData::categoryByUid("food"));
    // The model keeps both views: lunch and coffee as live, and snack in addition in the complete
    // list.
    EXPECT_EQ(food.subCategoryList.size(), 2u);
    EXPECT_EQ(food.subCategoryListAll.size(), 3u);

    const std::string none = NSStringLocalized::localizedXml("none_category");
    const std::string balance = NSStringLocalized::localizedXml("config_assets_category_name2");
    // Some lookups answer an unknown category with empty text. If these names were empty too, the
    // comparisons below could not tell the cases apart.
    ASSERT_FALSE(none.empty());
    ASSERT_FALSE(balance.empty());
    auto lunch = record("1", "bank", "", "lunch");
    auto onFood = record("1", "bank", "", "food");
    auto stray = record("1", "bank", "", "stray");
    auto missing = record("1", "bank", "", "nothing");
    // A record stores only the sub-category's uid; the parent's name is looked up and put in front
    // with a slash.
    EXPECT_EQ(CommonData::getCategoryFullName(*lunch), "food/lunch");
    EXPECT_EQ(CommonData::getCategoryFullName(*onFood), "food");
    EXPECT_EQ(CommonData::getCategoryFullName(*missing), "");
    EXPECT_EQ(CommonData::getCategoryFullName(*record("0", "bank", "", "-2")), none);
    EXPECT_EQ(CommonData::getCategoryFullNameByCategoryId("-4"), balance);
    // Climbs from lunch to its main category. The parent of stray is a sub-category itself, so the
    // climb ends without a result and the next line expects null.
    EXPECT_EQ(CommonData::getCategory(*lunch), CommonData::categoryByUid("food"));
    EXPECT_EQ(CommonData::getCategory(*stray), nullptr);
    EXPECT_EQ(CommonData::getSubCategory(*lunch), CommonData::categoryByUid("lunch"));
    EXPECT_EQ(CommonData::getSubCategory(*onFood), nullptr);
    EXPECT_EQ(CommonData::subCategoryName(*lunch), std::optional<std::string>("lunch"));
    EXPECT_EQ(CommonData::subCategoryName(*onFood), std::nullopt);
    EXPECT_EQ(CommonData::categoryName(*lunch), "food");
    // categoryName falls back to the name of the pseudo category "-2" when no main category is
    // found, while the full name of an unknown uid is empty.
    EXPECT_EQ(CommonData::categoryName(*stray), none);
    EXPECT_EQ(CommonData::categoryName(*record("1", "bank", "", "")), none);
    EXPECT_EQ(CommonData::categoryName(*record("7", "bank", "", "-4")), balance);

    mb::DelegateSettings::shared().isUseSubCategory = false;
    // With the switch off, the record still points at lunch but is shown under its parent's name
    // alone.
    EXPECT_EQ(CommonData::getCategoryFullName(*lunch), "food");
    EXPECT_EQ(CommonData::getSubCategoryIdsByParentId("food"), std::nullopt);

    // Names: trimmed and exact for equality, plain substrings for "contains";
    // deleted categories never match.
    EXPECT_EQ(CommonData::getCategoryByName(" food\t", 1), CommonData::categoryByUid("food"));
    // The kind has to match as well as the name: food is an expense category, so asking for kind 0
    // finds nothing.
    EXPECT_EQ(CommonData::getCategoryByName("food", 0), nullptr);
    EXPECT_EQ(CommonData::getCategoryByName("Food", 1), nullptr);
    EXPECT_EQ(CommonData::getCategoryByName("old", 1), nullptr);
    EXPECT_EQ(CommonData::getCategoryByContainName("ala"), CommonData::categoryByUid("salary"));
    // "ol" occurs in the deleted old and in no live main category, so the search returns null.
    EXPECT_EQ(CommonData::getCategoryByContainName("ol"), nullptr);
    // An empty text is contained in any name; it must match nothing, or the first category would
    // be picked for it.
    EXPECT_EQ(CommonData::getCategoryByContainName(""), nullptr);
    EXPECT_EQ(CommonData::getSubCategoryByName("coffee ", 1, "food"),
              CommonData::categoryByUid("coffee"));
    EXPECT_EQ(CommonData::getSubCategoryByName("snack", 1, "food"), nullptr);
    // coffee exists, but under food, so the given parent narrows the search.
    EXPECT_EQ(CommonData::getSubCategoryByName("coffee", 1, "salary"), nullptr);
    EXPECT_EQ(CommonData::getSubCategoryByContainName("ff"), CommonData::categoryByUid("coffee"));
    EXPECT_EQ(CommonData::getSubCategoryByContainName("nac"), nullptr);

    // Clean drops the dictionary and the main list but keeps the tree.
    CommonData::Clean();
    EXPECT_EQ(CommonData::categoryByUid("food"), nullptr);
    EXPECT_TRUE(CommonData::mainCategoryList().empty());
    EXPECT_EQ(uids(CommonData::subCategoryDic().at("food")), (Uids{"lunch", "coffee"}));
}

// ---- currencies
// ----------------------------------------------------------------------------------

TEST_F(CommonDataTest, CurrencyLookupsAndTheMainCurrency) {
    CurrencyRepository repo;
    // No main currency yet: the symbol comes from the legacy settings row.
    etc(T::legacy_main_currency, "₩");
    save();
    CommonData::ReloadTheData();
    // The legacy row supplies the symbol only and does not create a main currency.
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency, nullptr);
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney, "₩");

    repo.addMainCurrency("KRW");
    // Reloading the currencies alone is enough to refresh the main currency and its symbol. The
    // uid joins the main and the sub ISO code, so the main currency itself is KRW_KRW.
    CommonData::ReloadAppDataCurrency();
    auto main = mb::CurrencySettings::shared().mainCurrency;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->uid(), "KRW_KRW");
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney, main->symbol());

    repo.addCurrencyRate("KRW", "USD", 1300);
    // The final false keeps the row out of the shown list: it stays cached, but the lookup by ISO
    // code for shown currencies does not return it.
    repo.addCurrencyRate("KRW", "JPY", 9, false);
    repo.addCurrencyRate("KRW", "NTD", 40);
    repo.addCurrencyRate("USD", "EUR", 1.1);  // a row of another main currency
    repo.addCurrencyCustom(nullptr, "KRW", "G", 5000, "gold", true, 0);
    CommonData::ReloadTheData();

    EXPECT_EQ(CommonData::currencyByUid("KRW_USD")->rate(), 1300);
    EXPECT_EQ(CommonData::currencyByUid(""), nullptr);
    EXPECT_EQ(CommonData::getCurrencySubIsoIsShow("USD"), CommonData::currencyByUid("KRW_USD"));
    EXPECT_EQ(CommonData::getCurrencySubIsoIsShow("JPY"), nullptr);  // taken out of the list
    EXPECT_EQ(CommonData::getCurrencySubIsoIsShow("EUR"), nullptr);
    std::shared_ptr<Currency> custom;
    // The uid of a custom currency is not known beforehand, so the row is found by its insert
    // type.
    for (const auto& c : CommonData::listCurrencyAll())
        if (c->insertType() == "C") custom = c;
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(CommonData::currencyByUid(custom->uid()), custom);
    // The main currency, USD, JPY and NTD under KRW, EUR under USD, and the custom one.
    EXPECT_EQ(CommonData::listCurrencyAll().size(), 6u);

    // A rate download reaches the cache's list through the currency seam:
    // "NTD" takes the "TWD" rate, a bad rate keeps the stored one, custom
    // rows are left alone.
    repo.addCurrencyRate("KRW", "CHF", 1500);
    // Only rows whose main currency is KRW are handed over; the EUR row belongs to USD and must
    // not receive a rate against KRW.
    CurrencyRepository::CurrencyList book;
    for (const auto& c : repo.getListCurrencyAll())
        if (c->mainIso() == "KRW") book.push_back(c);
    // USD has text that is no number and keeps 1300, and CHF is offered a negative rate. JPY goes
    // from 9 to 9.5. NTD takes 42.5 from "TWD" although the answer also has an entry of 1 under
    // its own code.
    repo.updateCurrencyRateMySubCurrency(
        "KRW", book,
        nlohmann::json{{"USD", "NaN"}, {"JPY", 9.5}, {"TWD", 42.5}, {"NTD", 1}, {"CHF", -3}});
    // The seventh row is CHF. The test does not reload here, so the update itself has refreshed
    // the cached list.
    EXPECT_EQ(CommonData::listCurrencyAll().size(), 7u);
    EXPECT_EQ(CommonData::currencyByUid("KRW_NTD")->rate(), 42.5);
    EXPECT_EQ(CommonData::currencyByUid("KRW_USD")->rate(), 1300);
    EXPECT_EQ(CommonData::currencyByUid("KRW_JPY")->rate(), 9.5);
    // The update also puts JPY back among the shown currencies, from which it was missing above.
    EXPECT_EQ(CommonData::getCurrencySubIsoIsShow("JPY"), CommonData::currencyByUid("KRW_JPY"));
    EXPECT_EQ(custom->rate(), 5000);
    // The main currency is the unit the other rates refer to, so its own rate has to stay 1.
    EXPECT_EQ(main->rate(), 1);

    CommonData::Clean();
    EXPECT_TRUE(CommonData::listCurrencyAll().empty());
    EXPECT_EQ(CommonData::currencyByUid("KRW_USD"), nullptr);
}

// ---- message macros
// --------------------------------------------------------------------------------

TEST_F(CommonDataTest, MacroListsComeFromTheMacroRepository) {
    {
        // Nothing installed: no lists, and the fault is written.
        NoMessageMacroSource noLists;
        // The empty source replaces the installed one for this block only. The error it causes is
        // announced as expected, and the reload has to go through without lists. After the block,
        // macroLists answers again.
        fnd::Installed<MessageMacroSource>::Scope nothing(noLists);
        mbtest::ExpectedErrorLog uninstalled("services", "MessageMacroSource");
        CommonData::ReloadTheData();
    }
    EXPECT_TRUE(CommonData::userMacroList().empty());
    EXPECT_TRUE(CommonData::macroList().empty());

    auto macro = mb::entity::as<MessageMacro2>(context().insertObject(MessageMacro2::kEntityName));
    MessageMacroData keyword;
    keyword.smsString = "KB";
    // The lists are set on the source and not in the store, so they reach the cache through the
    // next reload. Saving the macro row is not needed for that.
    macroLists.userCustom = {keyword};
    macroLists.macros = {macro};
    CommonData::ReloadTheData();
    ASSERT_EQ(CommonData::userMacroList().size(), 1u);
    EXPECT_EQ(CommonData::userMacroList()[0].smsString, "KB");
    // Pointers are compared, so the cache must hand out the source's own object and not a copy of
    // it.
    EXPECT_EQ(CommonData::macroList(), std::vector<std::shared_ptr<MessageMacro2>>{macro});
    EXPECT_TRUE(macroLists.excludedAsked);
    // Clean keeps the macro lists.
    CommonData::Clean();
    EXPECT_EQ(CommonData::macroList().size(), 1u);
}

}  // namespace

}  // namespace storagetest
