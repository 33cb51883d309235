// After a Save the shared cache takes only what the save changed of the
// tables it holds: a record's save re-reads none of them, while an account or
// a category made on the way (from the entry form, or with a record) is in
// the cache at once, and a write the program cannot account for reloads it
// all.

#include <algorithm>
#include <memory>
#include <string>

#include "RecordsAppTest.h"
#include "entry/EntryPicker.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "platform/store/Connection.h"
#include "screenkit/controls/EntryCodes.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordWriter.h"

namespace {

using mbtest::RecordBook;

class SaveCacheTest : public recordsapptest::RecordsAppTest {
  protected:
    // An expense of 12.34 for Food from the Wallet, filled in on a new entry
    // screen.
    std::shared_ptr<MoneyInputViewCon> fillExpense() {
        run("tab 0");
        run("tap Add");
        for (const char* key : {"1", "2", ".", "3", "4", "OK"}) run(std::string("tap ") + key);
        run("tap Food");
        if (mb::DelegateSettings::shared().isUseSubCategory) run("tap Lunch");
        run("tap Wallet");
        return form();
    }
    std::shared_ptr<MoneyInputViewCon> form() {
        return std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController());
    }
    void saveAndClose(const std::shared_ptr<MoneyInputViewCon>& screen) {
        screen->controls().btnSave->tap();
        for (int i = 0; i < 5; ++i) settle();
    }
    static bool cachesCategory(const std::string& name) {
        const auto& all = CommonData::categoryList();
        return std::any_of(all.begin(), all.end(), [&](const auto& c) { return c->Name() == name; });
    }

    // Marks of a whole settings re-read and of the accounts' and macros'
    // re-reads: a value every settings read sets, the accounts list's
    // storage, and the macros' load count.
    void markTheCache() {
        mb::DelegateSettings::shared().favPasteButtonStr = "not read again";
        accounts = CommonData::assetList().data();
        macros = CommonData::macroGeneration();
    }
    bool settingsReadAgain() const { return mb::DelegateSettings::shared().favPasteButtonStr != "not read again"; }
    bool accountsReadAgain() const { return CommonData::assetList().data() != accounts; }
    bool macrosReadAgain() const { return CommonData::macroGeneration() != macros; }

    const void* accounts = nullptr;
    std::uint64_t macros = 0;
};

TEST_F(SaveCacheTest, ARecordSavedOnTheEntryScreenReadsNoCachedTableAgainAndShowsOnTheTab) {
    auto screen = fillExpense();
    ASSERT_TRUE(screen) << console->screen();
    markTheCache();
    const auto before = InOutComeRepository().getListRowsByDate(RecordBook::day(2, 1), RecordBook::day(2, 29), 100);
    saveAndClose(screen);
    ASSERT_EQ(app->inputOutputNavi()->viewControllers().size(), 1u) << console->screen();

    const auto after = InOutComeRepository().getListRowsByDate(RecordBook::day(2, 1), RecordBook::day(2, 29), 100);
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto saved = std::find_if(after.begin(), after.end(), [](const InOutComeRow& r) { return r.amount == 12.34; });
    ASSERT_NE(saved, after.end());
    EXPECT_FALSE(settingsReadAgain());
    EXPECT_FALSE(accountsReadAgain());
    EXPECT_FALSE(macrosReadAgain());
    // The tab shows the new record with the rest.
    bool listed = false;
    for (const auto& e : root()->threePageTxTableView->mainTxTableView()->arrayInOutCome)
        if (const auto* r = std::get_if<InOutComeRow>(&e)) listed = listed || r->uid == saved->uid;
    EXPECT_TRUE(listed) << console->screen();
}

TEST_F(SaveCacheTest, ACategoryAddedFromTheEntryFormsPickerIsCachedWhenTheFormIsBack) {
    auto screen = fillExpense();
    ASSERT_TRUE(screen);
    markTheCache();
    screen->picker().doneCateAccAddSelect(mb::entry::Picker::ExpenseCategories);
    settle();
    ASSERT_NE(form(), screen) << "the new category screen is on top";
    run("type Pets");
    run("tap " + NSStringLocalized::localizedXml("save_short_text"));
    settle();
    EXPECT_EQ(form(), screen) << console->screen();
    EXPECT_TRUE(cachesCategory("Pets"));
    EXPECT_FALSE(accountsReadAgain()) << "a category's save leaves the accounts";
}

TEST_F(SaveCacheTest, AnAccountWrittenWithItsOpeningRecordIsCachedAfterTheSave) {
    // As the account screen writes a new account with its balance record.
    std::shared_ptr<Asset> made;
    RecordDraft balance;
    balance.kind = mb::RecordKind::BalanceIncrease;
    balance.amountSub = balance.amount = 100;
    balance.date = RecordBook::at(2, 14, 9);
    balance.assetUid = "A-PIGGY";
    auto written = RecordWriter().write(balance, [&] {
        AssetRepository accounts;
        made = std::dynamic_pointer_cast<Asset>(
            accounts.newObjectForEntityForName(Asset::kEntityName, "A-PIGGY"));
        if (!made) return false;
        made->setNicName("Piggy bank");
        made->setGroupUid(RecordBook::G_BANK);
        return accounts.updateAsset(made);
    });
    ASSERT_TRUE(written);
    ASSERT_TRUE(made);
    EXPECT_FALSE(CommonData::assetByUid(made->uid()));
    app->cloudSync(nullptr);
    settle();
    EXPECT_TRUE(CommonData::assetByUid(made->uid()));
}

TEST_F(SaveCacheTest, AWriteByAnotherConnectionReloadsTheWholeCache) {
    markTheCache();
    auto other = store::Connection::open(app->storeStack()->dbFilePath());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->exec("UPDATE ZCATEGORY SET ZNAME = 'Groceries' WHERE ZUID = 'C-FOOD'"));
    app->cloudSync(nullptr);
    settle();
    EXPECT_TRUE(settingsReadAgain());
    EXPECT_TRUE(accountsReadAgain());
    EXPECT_TRUE(macrosReadAgain());
}

}  // namespace
