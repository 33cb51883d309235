// The entry screen driven as a person drives it: opened from the records
// tab, the deep links and the quick action; amounts typed on the keypad;
// kind, account and category tapped; saved; the stored rows and the records
// tab's figures checked.

#include <cmath>
#include <functional>

#include "support/CloudStandIn.h"
#include "EntryTestKit.h"
#include "support/ShellStandIns.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CurrencyRepository.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"
#include "storage/RecordWriter.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/UserSettings.h"
#include "foundation/DelegateSettings.h"
#include "foundation/UserSettings.h"
#include "storage/CommonData.h"
#include "storage/EtcRepository.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/SafariViewController.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

// A row without a title reads as an empty string, which is how the tests recognise a blank field.
std::string titleOf(const PlaceholderButton& row) {
    return row.title(ui::ControlState::Normal).value_or("");
}

// The summary bar's amounts: without the currency symbol.
std::string barMoney(double value, const std::shared_ptr<Currency>& currency) {
    // The first argument picks the form of the text: 2 here for the summary bar, 0 in money() for
    // the entry rows.
    return CalcCurrency::showMoneyByCurrecy(2, value, currency.get());
}

std::string money(double value, const std::shared_ptr<Currency>& currency) {
    return CalcCurrency::showMoneyByCurrecy(0, value, currency.get());
}

// The first live main category of the kind (0 income, 1 expense).
std::shared_ptr<CategoryMO> firstCategory(int kind) {
    // Takes the first match in the order of CommonData's list. It returns null when the kind has
    // no live category, and the tests use the result without a check, so they rely on the book
    // having one.
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == kind && c->isDel() != 1) return c;
    return nullptr;
}

// Fixture for the entry screen tests. Its helpers work through visible texts and keypad keys, so
// they depend on which editor the screen has open at each step, and the checks then read the
// stored rows or the screen's own state.
class EntryScreenTest : public EntryTest {
  protected:
    // A new expense typed, categorised, booked to the account and described.
    void enterExpense(const std::string& amountKeys, const std::string& accountName,
                      const std::string& description) {
        openNewExpense();
        // The order follows the screen's walk in its default setting: OK on the amount opens the
        // category picker, a category opens the account picker, and an account leads to the
        // description. A tap out of turn would look for a text that is not showing.
        keys(amountKeys + " OK");
        tap(firstCategory(1)->Name());
        tap(accountName);
        // An empty description skips the typing and leaves the field untouched.
        if (!description.empty()) type(description);
    }

    std::shared_ptr<InOutCome> onlyRecord() {
        auto rows = liveRecords();
        // This is an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value. With no rows the result is null, so callers assert on it before use; with
        // several, the test fails but the first is still returned.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? nullptr : rows.front();
    }

    // A new expense of 10 in euros with the amount-and-rate keypad open on
    // its rate line.
    std::shared_ptr<MoneyInputViewCon> openRateKeypad() {
        openNewExpense();
        // The currency is switched before the digits, so 10 is an amount in euros and the rate
        // line has something to show.
        tap(eur->symbol());
        keys("1 0 OK");
        auto screen = entry();
        // Null tells the caller that no entry screen is open; callers assert on it.
        if (!screen) return nullptr;
        // The rate line is found by its current text, whatever the rate is, and tapping it swaps
        // the plain keypad for the one with amount and rate.
        tap(screen->controls().viewCurrencyRate->lblCurrencyRate()->text());
        mbtest::pump(0.1);
        return screen;
    }

    std::shared_ptr<InOutCome> recordOfKind(const std::string& kind) {
        // Returns the first live record of that kind, or null. It suits tests in which a kind
        // occurs once, such as the two legs and the fee of a transfer.
        for (const auto& r : liveRecords())
            if (r->Do_Type() == kind) return r;
        return nullptr;
    }
};

// ---- opening

struct Opener {
    const char* name;
    // Takes the fixture as an argument because the parameter values are built before any test
    // object exists.
    std::function<void(EntryScreenTest&)> open;
    int mode;
    mb::RecordKind kind;
    const char* titleKey;  // the kind tab's title
};

class EntryOpenerTest : public EntryScreenTest, public ::testing::WithParamInterface<Opener> {};

// Runs once for each opener and expects the same blank screen from all of them, apart from mode,
// kind and title.
TEST_P(EntryOpenerTest, OpensABlankNewRecordOfItsKindOnToday) {
    const Opener& o = GetParam();
    o.open(*this);
    // The opening may finish on later turns of the run loop, so the loop is pumped before the
    // screen is looked up.
    mbtest::pump(1);
    auto screen = entry();
    ASSERT_TRUE(screen) << screenText();
    EXPECT_EQ(screen->mode(), o.mode);
    EXPECT_EQ(screen->kind(), o.kind);
    EXPECT_EQ(screen->backType(), Back::Normal);
    EXPECT_EQ(screen->title(), o.titleKey);
    EXPECT_EQ(titleOf(*screen->controls().accBtn), "");
    EXPECT_EQ(titleOf(*screen->controls().cateBtn), "");
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), "");
    // The date row is the one field that is filled on a blank entry; the expected text is built
    // with the same pattern from the current date.
    EXPECT_EQ(titleOf(*screen->controls().dayBtn),
              DateHelper::localStringWithFormat(fnd::Date::now(), "yMd (E)"));
    // A new record can be saved or continued at once, while the fee row stays away until a
    // transfer asks for it.
    EXPECT_FALSE(screen->controls().btnSave->isHidden());
    EXPECT_FALSE(screen->controls().btnContinue->isHidden());
    EXPECT_TRUE(screen->controls().feeBtn->isHidden());
    // Amount first (the default order): the keypad is open for the amount.
    EXPECT_EQ(screen->openEditor(), Editor::AmountKeypad);
    ASSERT_TRUE(screen->amounts().amountKeypad());
    EXPECT_TRUE(screen->amounts().amountKeypad()->isShowed);
    // The keypad is shared between rows, and its tag tells which row receives the typed value.
    EXPECT_EQ(screen->amounts().amountKeypad()->tag(), Tag::AmountRow);
}

// Each value yields a separate test, for instance one ending in /IncomeLink, so a failure names
// the way in that broke.
INSTANTIATE_TEST_SUITE_P(
    Openers, EntryOpenerTest,
    ::testing::Values(Opener{"AddButton", [](EntryScreenTest& t) { t.openNewExpense(); },
                             Mode::NewExpense, mb::RecordKind::Expense, "Expense"},
                      Opener{"ExpenseLink",
                             [](EntryScreenTest& t) {
                                 t.app->openURL(quentaAppDelegate::deepLink("widgetentry"));
                             },
                             Mode::NewExpense, mb::RecordKind::Expense, "Expense"},
                      Opener{"IncomeLink",
                             [](EntryScreenTest& t) {
                                 t.app->openURL(quentaAppDelegate::deepLink("widgetinentry"));
                             },
                             Mode::NewIncome, mb::RecordKind::Income, "Income"},
                      Opener{"QuickAction",
                             [](EntryScreenTest& t) {
                                 // The action is handed over before the app is started, which is
                                 // the order of a launch from the quick action.
                                 t.app->performActionForShortcutItem("Quenta.QuickAction.Input");
                                 t.app->startApp();
                             },
                             Mode::NewExpense, mb::RecordKind::Expense, "Expense"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryScreenTest, AccountFirstOrderOpensTheAccountPickerAndPresetsApply) {
    // The value "2" puts the account first, while "1" puts the amount first. The setting is
    // written to the store, so CommonData is reloaded before a screen is opened that depends on
    // it.
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::input_form_order, "2");
    CommonData::ReloadTheData();
    openNewExpense();
    auto screen = entry();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->openEditor(), Editor::AccountPicker);
    ASSERT_TRUE(screen->pickerPanel());
    EXPECT_TRUE(screen->pickerPanel()->isShowed);
    EXPECT_EQ(screen->pickerPanel()->inputType, Picker::Account);

    // An opener's account, date and category fill their rows; the walk then
    // opens the amount, the first blank field.
    tap(text("main_title"));  // the back button names the records tab
    auto food = firstCategory(1);
    auto preset =
        MoneyInputViewCon::initInput(Mode::NewExpense, mb::RecordKind::Expense, Back::AccountDetail, nullptr);
    // The presets are set before the push, so that the screen finds them when it appears and
    // chooses its first editor. With account, date and category filled, only the amount is left to
    // ask for.
    preset->setSelectedAsset(account("Cash"));
    // The integer is read as year, month and day: 20260301 is 1 March 2026, a day other than
    // today, so a screen that ignored the preset would fail the check.
    const fnd::Date day = *DateHelper::dateFromInt(20260301);
    preset->setSelectedDate(day);
    preset->setFirstCategory(food);
    records()->pushViewController(preset, false);
    mbtest::pump(1);
    EXPECT_EQ(titleOf(*preset->controls().accBtn), "Cash");
    EXPECT_EQ(preset->accountUid(), account("Cash")->uid());
    EXPECT_EQ(preset->categoryUid(), food->uid());
    // The row shows the category's full name as CommonData builds it, which need not equal the
    // plain name that the picker shows.
    EXPECT_EQ(titleOf(*preset->controls().cateBtn),
              CommonData::getCategoryFullNameByCategoryId(food->uid()));
    EXPECT_EQ(preset->recordDate(), day);
    EXPECT_EQ(preset->openEditor(), Editor::AmountKeypad);
}

TEST_F(EntryScreenTest, TheOnlyLiveAccountIsChosenForANewRecord) {
    // Hiding these two leaves Cash as the single account a person could pick, so asking would be
    // pointless and the row is filled in advance.
    for (const char* name : {"Bank Accounts", "Credit Card"}) {
        auto a = account(name);
        a->setIsDel(mb::IsDel::AssetHidden);
        EXPECT_TRUE(AssetRepository().updateAsset(a));
    }
    // The reload has to come between the update and the opening, or the screen could still work
    // from the list with three accounts.
    CommonData::ReloadTheData();
    openNewExpense();
    EXPECT_EQ(titleOf(*entry()->controls().accBtn), "Cash");
    EXPECT_EQ(entry()->accountUid(), account("Cash")->uid());
}

// Saves an expense of 42, shows it again, and then edits it through the amount row. The buttons
// tell the two states apart: delete, copy and favourites while reading, save while editing.
TEST_F(EntryScreenTest, AShownRecordIsReadOnlyUntilAFieldIsTouched) {
    enterExpense("4 2", "Cash", "Books");
    tap(text("save_short_text"));
    auto record = onlyRecord();
    ASSERT_TRUE(record);
    // The kind passed here is deliberately not the record's own. The check for Expense below shows
    // that the stored record decides.
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    EXPECT_EQ(shown->kind(), mb::RecordKind::Expense);
    EXPECT_FALSE(shown->isEditing());
    EXPECT_TRUE(shown->controls().btnSave->isHidden());
    EXPECT_FALSE(shown->controls().btnDelete->isHidden());
    EXPECT_FALSE(shown->controls().btnCopy->isHidden());
    ASSERT_TRUE(shown->controls().favBringBtn);
    EXPECT_FALSE(shown->controls().favBringBtn->isHidden());
    EXPECT_EQ(titleOf(*shown->controls().accBtn), "Cash");
    EXPECT_EQ(shown->controls().content->text(), "Books");
    EXPECT_EQ(titleOf(*shown->controls().amoBtn), money(42, usd));
    // Nothing opens by itself on a shown record.
    EXPECT_EQ(shown->openEditor(), Editor::AllClosed);

    // This is the label of the amount row, so the tap both starts editing and opens the keypad on
    // the stored 42.
    tap(text("inout_edit_lable4"));
    EXPECT_TRUE(shown->isEditing());
    EXPECT_FALSE(shown->controls().btnSave->isHidden());
    EXPECT_TRUE(shown->controls().btnDelete->isHidden());
    EXPECT_TRUE(shown->controls().favBringBtn->isHidden());
    // Delete takes the last digit, 42 to 4, and the 5 then makes 45. The keypad therefore
    // continues from the stored amount and does not start afresh.
    tap(text("delete_text"));
    keys("5 OK");
    tap(text("save_short_text"));
    auto rows = liveRecords();
    ASSERT_EQ(rows.size(), 1u);
    // The same uid on the only live row shows that the save updated the record in place and did
    // not add a second one.
    EXPECT_EQ(rows.front()->uid(), record->uid());
    EXPECT_DOUBLE_EQ(rows.front()->amount(), 45);
}

// ---- saving

TEST_F(EntryScreenTest, AnExpenseIsStoredAndCountedOnTheRecordsTab) {
    // The sum is left open: the helper adds the OK, and that works out 12 + 3 to 15.
    enterExpense("1 2 + 3", "Cash", "Lunch");
    // With amount, category and account filled, the walk ends at the description.
    EXPECT_EQ(entry()->openEditor(), Editor::ContentKeyboard);
    tap(text("save_short_text"));
    EXPECT_FALSE(entry()) << "the screen closes after the save";

    auto r = onlyRecord();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Do_Type(), mb::RecordKind::Expense.text());
    EXPECT_DOUBLE_EQ(r->amount(), 15);
    // The record is in the main currency and so is the account, so all three amounts are the same
    // 15. They part when either currency differs.
    EXPECT_DOUBLE_EQ(r->amountSub(), 15);
    EXPECT_DOUBLE_EQ(r->amountAccount(), 15);
    EXPECT_EQ(r->currencyUid(), usd->uid());
    EXPECT_EQ(r->assetUid(), account("Cash")->uid());
    EXPECT_EQ(r->categoryUid(), firstCategory(1)->uid());
    EXPECT_EQ(r->Content(), "Lunch");
    EXPECT_EQ(r->txDateStr(), "2026-03-15");
    // The other account belongs to transfers alone, and an expense must store null there, not an
    // empty string.
    EXPECT_TRUE(r->value("toAssetUid").isNull());
    // A fresh record waits for the next sync, so it is marked pending and carries a time of
    // change.
    EXPECT_EQ(r->isSynced(), mb::SyncState::Pending);
    EXPECT_GT(r->utime(), 0);
    EXPECT_TRUE(app->cashbookDate().empty()) << "the records tab took the saved day over";

    // The three figures are expense, income and total. The total is income less expense, here 0 -
    // 15 = -15.
    EXPECT_EQ(rootFigure("main_title_btn6"), barMoney(15, usd));
    EXPECT_EQ(rootFigure("main_title_btn5"), barMoney(0, usd));
    EXPECT_EQ(rootFigure("stats_user_total"), barMoney(-15, usd));
}

// Stamps the book as first installed by `version`.
void stampBook(const std::string& version) {
    // The reload follows the write so that code reading through CommonData sees the new stamp.
    // Tests therefore stamp the book before they open a screen.
    EtcRepository().updateOnlyOneEtc(UserSettings::kEtcTypeFirstInstallVersion, version);
    CommonData::ReloadTheData();
}

// A book first installed before 2.5.0 fills an empty description; one made
// since (this program's own) keeps it empty.
TEST_F(EntryScreenTest, AnIncomeWithoutDescriptionTakesItsCategoryNameInAnOldBook) {
    // Version 2.4.9 lies just below the 2.5.0 limit, so the old rule applies. No description is
    // typed, and the category's name must turn up in its place.
    stampBook("2.4.9");
    app->openURL(quentaAppDelegate::deepLink("widgetinentry"));
    mbtest::pump(1);
    keys("2 5 0 0 OK");
    // Kind 0 is income. The category is kept in a variable because its name is needed again for
    // the stored description.
    auto salary = firstCategory(0);
    tap(salary->Name());
    tap("Cash");
    tap(text("save_short_text"));
    auto r = onlyRecord();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Do_Type(), mb::RecordKind::Income.text());
    EXPECT_DOUBLE_EQ(r->amount(), 2500);
    EXPECT_EQ(r->Content(), salary->Name());
    EXPECT_EQ(rootFigure("main_title_btn5"), barMoney(2500, usd));
    EXPECT_EQ(rootFigure("stats_user_total"), barMoney(2500, usd));
}

// The counterpart of the test above with the same steps but no stamp, so the book counts as new
// and the description stays empty.
TEST_F(EntryScreenTest, AnIncomeWithoutDescriptionStaysEmptyInANewBook) {
    app->openURL(quentaAppDelegate::deepLink("widgetinentry"));
    mbtest::pump(1);
    keys("2 5 0 0 OK");
    tap(firstCategory(0)->Name());
    tap("Cash");
    tap(text("save_short_text"));
    auto r = onlyRecord();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Content(), "");
}

// Follows one transfer through to its three records: money leaving Cash, money reaching Bank
// Accounts, and an expense for the fee. Shared uids hold them together, and each leg names the
// other's account.
TEST_F(EntryScreenTest, ATransferWithAFeeWritesTwoLegsAndAFeeRecord) {
    // An old book, which names an undescribed transfer by its accounts.
    stampBook("2.4.9");
    openNewExpense();
    tap("Transfer");
    // In a transfer the category row serves as the receiving account, which its changed label
    // shows.
    EXPECT_EQ(entry()->controls().cateBtn->accessibilityLabel(), text("inout_edit_lable7"));
    keys("1 0 0 OK");
    // The first account tapped is the one that pays and the second the one that receives. Swapping
    // the taps would reverse both legs.
    tap("Cash");
    tap("Bank Accounts");
    // The fee switch shows the fee row; its keypad starts from 0.
    tap(text("input_transfer_fee"));
    EXPECT_FALSE(entry()->controls().feeBtn->isHidden());
    // The same text is tapped again, this time to open the keypad for the fee, as the tag
    // confirms.
    tap(text("input_transfer_fee"));
    EXPECT_EQ(entry()->amounts().amountKeypad()->tag(), Tag::FeeRow);
    keys("2 OK");
    tap(text("save_short_text"));
    ASSERT_FALSE(entry());

    auto out = recordOfKind(mb::RecordKind::TransferOut.text());
    auto in = recordOfKind(mb::RecordKind::TransferIn.text());
    auto fee = recordOfKind(mb::RecordKind::Expense.text());
    // All three are asserted together before use, since the helper returns null for a kind it
    // cannot find.
    ASSERT_TRUE(out && in && fee);
    EXPECT_EQ(liveRecords().size(), 3u);
    const auto cash = account("Cash"), bank = account("Bank Accounts");
    EXPECT_EQ(out->assetUid(), cash->uid());
    EXPECT_EQ(out->toAssetUid(), bank->uid());
    EXPECT_EQ(in->assetUid(), bank->uid());
    EXPECT_EQ(in->toAssetUid(), cash->uid());
    // The uid must be non-empty as well as equal, because two empty values would match without
    // linking anything.
    EXPECT_FALSE(out->txUidTrans().empty());
    EXPECT_EQ(in->txUidTrans(), out->txUidTrans());
    // Both legs carry 100 in the main currency. The amount in the account's own currency differs:
    // 100 / 0.0067 is about 14925.37, rounded to 14925 because the test expects whole yen.
    EXPECT_DOUBLE_EQ(out->amount(), 100);
    EXPECT_DOUBLE_EQ(in->amount(), 100);
    EXPECT_DOUBLE_EQ(out->amountAccount(), 100);
    // The receiving account keeps yen: 100 USD at 0.0067 USD per yen.
    EXPECT_DOUBLE_EQ(in->amountAccount(), std::round(100 / 0.0067));
    EXPECT_EQ(out->Content(), "Cash → Bank Accounts");
    // A second uid joins the fee to both legs, apart from the one that pairs the legs with each
    // other.
    EXPECT_FALSE(out->txUidFee().empty());
    EXPECT_EQ(in->txUidFee(), out->txUidFee());
    EXPECT_EQ(fee->txUidFee(), out->txUidFee());
    // The fee is charged to the paying account. Its description is the fee caption, and the names
    // of the two accounts go to the memo.
    EXPECT_EQ(fee->assetUid(), cash->uid());
    EXPECT_DOUBLE_EQ(fee->amount(), 2);
    EXPECT_EQ(fee->memo(), "Cash → Bank Accounts");
    EXPECT_EQ(fee->Content(), text("input_transfer_fee"));
    // Only the fee counts as spending.
    EXPECT_EQ(rootFigure("main_title_btn6"), barMoney(2, usd));
}

// One purchase in three currencies: 10 euros as typed, 15 dollars at a rate of 1.5 for the totals,
// and yen for the account it is booked to.
TEST_F(EntryScreenTest, ARecordInASubCurrencyKeepsThreeAmounts) {
    openNewExpense();
    tap(eur->symbol());
    // OK is left out on purpose, so the next checks see the converted amount while the keypad is
    // still open.
    keys("1 0");
    auto screen = entry();
    // The converted amount and the rate follow the typing.
    EXPECT_FALSE(screen->controls().viewCurrencyAmount->isHidden());
    EXPECT_EQ(screen->controls().viewCurrencyAmount->lblAmount()->text(), money(15, usd));
    EXPECT_EQ(screen->controls().viewCurrencyRate->lblCurrencyRate()->text(),
              text("currency_rate") + " : 1.5");
    tap(text("ok_text"));
    // After OK the row shows the amount as typed, in euros, and not the converted 15 dollars.
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), money(10, eur));
    tap(firstCategory(1)->Name());
    tap("Bank Accounts");
    tap(text("save_short_text"));

    auto r = onlyRecord();
    ASSERT_TRUE(r);
    // The record keeps the typed currency and its amount, amountSub, while amount holds the
    // main-currency value that the records tab adds up. 15 / 0.0067 is about 2238.8, hence 2239 in
    // the account.
    EXPECT_EQ(r->currencyUid(), eur->uid());
    EXPECT_DOUBLE_EQ(r->amountSub(), 10);
    EXPECT_DOUBLE_EQ(r->amount(), 15);
    // In the yen account: 15 USD / 0.0067, whole yen.
    EXPECT_DOUBLE_EQ(r->amountAccount(), 2239);
    EXPECT_EQ(rootFigure("main_title_btn6"), barMoney(15, usd));
}

TEST_F(EntryScreenTest, TheRateLineOpensTheAmountAndRateKeypad) {
    auto screen = openRateKeypad();
    ASSERT_TRUE(screen && screen->amounts().rateKeypad());
    EXPECT_TRUE(screen->amounts().rateKeypad()->isShowed);
    // Coming in through the rate line puts the focus on the rate, so the next key changes the rate
    // and not the 10 already typed.
    EXPECT_TRUE(screen->amounts().rateKeypad()->isFocusRate);
    keys("2");
    tap(text("ok_text"));
    // A new rate leaves the euro amount alone and recomputes the main amount: 10 x 2 = 20, where
    // the stored rate of 1.5 would have given 15.
    EXPECT_DOUBLE_EQ(screen->amounts().currencyRate(), 2);
    EXPECT_DOUBLE_EQ(screen->amounts().amountInMain(), 20);
    EXPECT_DOUBLE_EQ(screen->amounts().amountInCurrency(), 10);
    tap(firstCategory(1)->Name());
    tap("Cash");
    tap(text("save_short_text"));
    auto r = onlyRecord();
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->amount(), 20);
    EXPECT_DOUBLE_EQ(r->amountSub(), 10);
}

// The rate keypad's refresh button: the entry screen downloads the main
// currency's rates through the cloud, the keypad stores them and shows the
// new rate, and a sync follows; a failed download changes nothing.
struct RateRefresh {
    const char* name;
    std::map<std::string, double> rates;
    // An empty text means the download succeeded. Otherwise it is the message that the person must
    // see in the toast.
    std::string error;
    double storedRate;  // EUR's rate afterwards
    int syncs;
};

class EntryRateRefreshTest : public EntryScreenTest,
                             public ::testing::WithParamInterface<RateRefresh> {};

TEST_P(EntryRateRefreshTest, TheRefreshButtonDownloadsStoresAndSyncs) {
    const RateRefresh& c = GetParam();
    mbtest::CloudStandIn cloud;
    std::vector<std::string> asked;
    // Notes the main currency asked for and answers at once with the case's rates and error, so no
    // waiting on a network is involved.
    cloud.onCurrencyRate = [&](const std::string& mainIso, bool, auto done) {
        asked.push_back(mainIso);
        done(c.rates, c.error);
    };
    auto screen = openRateKeypad();
    ASSERT_TRUE(screen && screen->amounts().rateKeypad());
    // Made after the keypad is open and just before the press, so that the count belongs to the
    // refresh.
    mbtest::SyncSpy sync;
    screen->amounts().rateKeypad()->btnCurrencyRateUpdate()->sendActionsForControlEvents(
        ui::ControlEvents::TouchUpInside);
    mbtest::pump(1);

    // Comparing the whole list checks two things: the request was for the main currency, and it
    // was made exactly once.
    EXPECT_EQ(asked, std::vector<std::string>{"USD"});
    auto stored = CurrencyRepository().getCurrencyByMainIsoAndIso("USD", "EUR");
    ASSERT_TRUE(stored);
    // Read back from the store and not from the screen. In the failure case this must still be the
    // old 1.5.
    EXPECT_DOUBLE_EQ(stored->rate(), c.storedRate);
    EXPECT_EQ(sync.cloudSyncs, c.syncs);
    const std::string updated =
        fnd::Bundle::mainBundle().localizedString("update success!", "update success!");
    EXPECT_EQ(toast(), c.error.empty() ? updated : c.error);
    // The button's text is checked for a successful download, where it must have changed to the
    // new rate.
    if (c.error.empty()) {
        EXPECT_EQ(screen->amounts().rateKeypad()->currencyRateBtn()->currentTitle().value_or(""), "1.25");
    }
}

// The success case moves the rate from 1.5 to 1.25 and expects one sync. The failure case brings
// no rates and expects no sync, since nothing was changed.
INSTANTIATE_TEST_SUITE_P(
    Answers, EntryRateRefreshTest,
    ::testing::Values(RateRefresh{"NewRates", {{"EUR", 1.25}}, "", 1.25, 1},
                      RateRefresh{"Failure", {}, "no network", 1.5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys of a hardware keyboard work the amount keypad while it shows.
struct KeyboardAmount {
    const char* name;
    // Each press is a key with its modifiers. The modifier matters, because Shift with "=" is plus
    // while "=" alone works out the result.
    std::vector<std::pair<std::string, ui::KeyModifierFlags>> presses;
    double amount;
};

class EntryKeyboardAmountTest : public EntryScreenTest,
                                public ::testing::WithParamInterface<KeyboardAmount> {};

TEST_P(EntryKeyboardAmountTest, ReturnKeepsWhatTheKeysGave) {
    openNewExpense();
    auto screen = entry();
    // The keypad must already be showing, since that is the condition under which it takes
    // hardware keys.
    ASSERT_TRUE(screen && screen->amounts().amountKeypad() && screen->amounts().amountKeypad()->isShowed);
    for (const auto& [input, flags] : GetParam().presses) app->window()->pressKey(input, flags);
    // The return value says whether the key was handled. Return has to be taken by the keypad,
    // which then closes with its result.
    EXPECT_TRUE(app->window()->pressKey(ui::KeyCommand::kInputReturn));
    mbtest::pump(1);
    EXPECT_FALSE(screen->amounts().amountKeypad()->isShowed);
    EXPECT_DOUBLE_EQ(screen->amounts().amountInCurrency(), GetParam().amount);
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), money(GetParam().amount, usd));
    // With the keypad away a digit no longer reaches the amount.
    app->window()->pressKey("7");
    // If the 7 still arrived, the first case would change from 12.5 to a different amount.
    EXPECT_DOUBLE_EQ(screen->amounts().amountInCurrency(), GetParam().amount);
}

// The cases work out as 12.5; 49 less its last digit, 4; 12 + 3 = 15; and 6 x 7 - 2 = 40, where
// Shift with "8" is the multiplication sign. The decimal key is taken from the formatter because
// it depends on the locale.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryKeyboardAmountTest,
    ::testing::Values(
        KeyboardAmount{"DigitsAndDecimal",
                       {{"1", ui::KeyModifierFlags::None},
                        {"2", ui::KeyModifierFlags::None},
                        {fnd::NumberFormatter::decimalSeparatorOf(), ui::KeyModifierFlags::None},
                        {"5", ui::KeyModifierFlags::None}},
                       12.5},
        KeyboardAmount{"BackspaceTakesTheLastDigit",
                       {{"4", ui::KeyModifierFlags::None},
                        {"9", ui::KeyModifierFlags::None},
                        {std::string(ui::KeyCommand::kInputBackspace), ui::KeyModifierFlags::None}},
                       4},
        KeyboardAmount{"SumAndEquals",
                       {{"1", ui::KeyModifierFlags::None},
                        {"2", ui::KeyModifierFlags::None},
                        {"=", ui::KeyModifierFlags::Shift},
                        {"3", ui::KeyModifierFlags::None},
                        {"=", ui::KeyModifierFlags::None}},
                       15},
        KeyboardAmount{"ProductAndDifference",
                       {{"6", ui::KeyModifierFlags::None},
                        {"8", ui::KeyModifierFlags::Shift},
                        {"7", ui::KeyModifierFlags::None},
                        {"-", ui::KeyModifierFlags::None},
                        {"2", ui::KeyModifierFlags::None},
                        {"=", ui::KeyModifierFlags::None}},
                       40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryScreenTest, TheAmountRowFollowsTheKeysAndTheCloseButtonKeepsTheResult) {
    openNewExpense();
    auto screen = entry();
    keys("1 2 + 3 ×");
    // Multiplying after a sum puts the sum in brackets, so the keypad works from left to right:
    // (12 + 3) x 4 is 60, not 12 + 3 x 4 = 24. The row shows the sign as the letter x.
    EXPECT_NE(titleOf(*screen->controls().amoBtn).find("(12 + 3) x"), std::string::npos);
    keys("4 =");
    EXPECT_NE(titleOf(*screen->controls().amoBtn).find("60"), std::string::npos);
    // Calculation goes on from the result 60, and the sum is left without an equals sign. Close
    // must still work it out, giving 61, and must not drop the pending 1.
    keys("+ 1");
    tap("Close");
    EXPECT_EQ(screen->openEditor(), Editor::AllClosed);
    EXPECT_FALSE(screen->amounts().amountKeypad()->isShowed);
    EXPECT_DOUBLE_EQ(screen->amounts().amountInCurrency(), 61);
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), money(61, usd));
}

TEST_F(EntryScreenTest, ContinueSavesAndOpensTheNextEntryOnTheSameDay) {
    enterExpense("7", "Cash", "Coffee");
    // Read before the tap, because afterwards entry() finds the next screen and no longer the
    // saved one.
    const auto day = entry()->recordDate();
    tap(text("inout_add_continue"));
    mbtest::pump(1);
    auto next = entry();
    ASSERT_TRUE(next);
    // The next entry has a mode of its own and keeps kind and day, while the amount starts blank.
    EXPECT_EQ(next->mode(), Mode::Continue);
    EXPECT_EQ(next->kind(), mb::RecordKind::Expense);
    EXPECT_EQ(next->recordDate(), day);
    EXPECT_EQ(titleOf(*next->controls().amoBtn), "");
    // The count of 2 is the records tab and the new entry: the saved screen has been replaced, so
    // a series of entries does not pile up.
    EXPECT_EQ(records()->viewControllers().size(), 2u) << "back leads to the records tab";
    EXPECT_EQ(liveRecords().size(), 1u);
}

// Tries to save at each stage of the walk. The first blank field decides the message, and its
// picker stays open so that the person can go on from there.
TEST_F(EntryScreenTest, BlankAccountOrCategoryStopsTheSaveWithItsMessage) {
    openNewExpense();
    keys("5 OK");
    // The category picker is the open editor and the category still blank.
    ASSERT_EQ(entry()->openEditor(), Editor::CategoryPicker);
    tap(text("save_short_text"));
    EXPECT_TRUE(entry());
    EXPECT_EQ(toast(), text("inout_edit_message1"));
    EXPECT_EQ(entry()->openEditor(), Editor::CategoryPicker);
    // Filling the category moves the walk to the account, so the next attempt must complain about
    // the account instead.
    tap(firstCategory(1)->Name());
    ASSERT_EQ(entry()->openEditor(), Editor::AccountPicker);
    tap(text("save_short_text"));
    EXPECT_EQ(toast(), text("inout_edit_message2"));
    EXPECT_EQ(entry()->openEditor(), Editor::AccountPicker);
    EXPECT_TRUE(liveRecords().empty());
    // A transfer names the account in both cases.
    tap("Transfer");
    // Cash fills the paying account and leaves the receiving one blank. That row stands in the
    // category's place, yet the message is the one for accounts.
    tap("Cash");
    tap(text("save_short_text"));
    EXPECT_EQ(toast(), text("inout_edit_message2"));
    EXPECT_TRUE(liveRecords().empty());
}

// ---- the kind tabs and the rows

TEST_F(EntryScreenTest, ChangingKindClearsTheCategoryAndFollowsTheCaptions) {
    openNewExpense();
    keys("5 OK");
    tap(firstCategory(1)->Name());
    auto screen = entry();
    EXPECT_FALSE(screen->categoryUid().empty());
    tap("Transfer");
    EXPECT_EQ(screen->kind(), mb::RecordKind::TransferChoice);
    // Categories belong to a kind, so the expense category may not survive the change, neither as
    // a uid nor as the row's title.
    EXPECT_TRUE(screen->categoryUid().empty());
    EXPECT_EQ(titleOf(*screen->controls().cateBtn), "");
    EXPECT_EQ(screen->controls().accBtn->accessibilityLabel(), text("inout_edit_lable6"));
    EXPECT_FALSE(screen->controls().btnTransChange->isHidden());
    tap("Cash");
    tap("Bank Accounts");
    tap(text("input_transfer_fee"));
    EXPECT_FALSE(screen->controls().feeBtn->isHidden());
    tap("Income");
    // The fee row was showing for the transfer and has to go with it, although the receiving
    // account is kept in the background.
    EXPECT_TRUE(screen->controls().feeBtn->isHidden());
    EXPECT_EQ(screen->toAccountUid(), account("Bank Accounts")->uid()) << "kept for a switch back";
    EXPECT_EQ(screen->title(), "Income");
}

// One case of the layout: a setting for the input order, a kind, and the labels expected from top
// to bottom.
struct RowOrder {
    int inputOrder;
    mb::RecordKind kind;
    std::vector<const char*> rows;  // accessibility labels, top to bottom
};

class EntryRowOrderTest : public EntryScreenTest, public ::testing::WithParamInterface<RowOrder> {};

TEST_P(EntryRowOrderTest, RowsFollowTheInputOrderAndKind) {
    const RowOrder& o = GetParam();
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::input_form_order,
                                               std::to_string(o.inputOrder));
    CommonData::ReloadTheData();
    // The screen is made directly with the case's kind, so no tab has to be tapped and the first
    // layout is the one measured.
    auto screen = MoneyInputViewCon::initInput(Mode::NewExpense, o.kind, Back::Normal, nullptr);
    records()->pushViewController(screen, false);
    mbtest::pump(1);
    // Frames are valid after layout, so a pending layout is carried out before any position is
    // read.
    screen->view()->layoutIfNeeded();
    std::vector<std::shared_ptr<PlaceholderButton>> all = {
        screen->controls().accBtn, screen->controls().cateBtn, screen->controls().amoBtn};
    // Starting below zero lets a first row at the very top pass the strict comparison.
    double previous = -1;
    // Rows are looked up by label, not by control, since a transfer gives the same buttons other
    // captions. Each must lie lower than the one before.
    for (const char* key : o.rows) {
        std::shared_ptr<PlaceholderButton> row;
        for (const auto& r : all)
            if (r->accessibilityLabel() == text(key)) row = r;
        ASSERT_TRUE(row) << key;
        EXPECT_GT(row->frame().y(), previous) << key;
        previous = row->frame().y();
    }
    // A transfer's rows leave room for the swap button.
    const double width = screen->controls().scrollView->frame().width();
    // The rows are 30 narrower for a transfer and take the full width of the scroll view
    // otherwise.
    EXPECT_EQ(screen->controls().accBtn->frame().width(), o.kind == mb::RecordKind::TransferChoice ? width - 30 : width);
}

// Order 2 runs account, category, amount, and order 1 runs amount, category, account. For a
// transfer the two accounts keep their sequence, paying before receiving, in both orders; they are
// not mirrored.
INSTANTIATE_TEST_SUITE_P(
    Orders, EntryRowOrderTest,
    ::testing::Values(
        RowOrder{2, mb::RecordKind::Expense, {"inout_edit_lable2", "category", "inout_edit_lable4"}},
        RowOrder{
            2, mb::RecordKind::TransferChoice, {"inout_edit_lable6", "inout_edit_lable7", "inout_edit_lable4"}},
        RowOrder{1, mb::RecordKind::Expense, {"inout_edit_lable4", "category", "inout_edit_lable2"}},
        RowOrder{
            1, mb::RecordKind::TransferChoice, {"inout_edit_lable4", "inout_edit_lable6", "inout_edit_lable7"}}));

}  // namespace

namespace {

// The same fixture started with a Korean locale, which the Shortcuts tip tests need.
class KoreanEntryTest : public EntryTest {
  public:
    KoreanEntryTest() : EntryTest("ko_KR") {}
};

// A shown record offers the Shortcuts tip under the save button until the
// person ticks "do not show again" and closes it.
TEST_F(KoreanEntryTest, AShownRecordOffersTheShortcutTipUntilItIsHiddenForGood) {
    ASSERT_TRUE(Config::IsKorean());
    // The record is written directly to the store, since these tests are about showing it and not
    // about typing it in.
    RecordDraft draft;
    draft.kind = mb::RecordKind::Expense;
    // Both amounts are set to the same value because the draft is in the main currency and needs
    // no conversion.
    draft.amount = draft.amountSub = 4200;
    draft.currency = usd;
    draft.assetUid = cash->uid();
    draft.date = fnd::Date::now();
    draft.content = "책";
    ASSERT_TRUE(RecordWriter().write(draft));
    auto record = liveRecords().front();

    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    ASSERT_TRUE(shown->shortcutHelp());
    EXPECT_TRUE(find(NSStringEasy::localized("ShortcutTipTitle1")));
    EXPECT_TRUE(shown->shortcutHelp()->isShowBtnNotShow());
    // The tip sits 30 below the save button's place, and the scroll content must reach its lower
    // edge, or a person could not scroll to its buttons.
    EXPECT_DOUBLE_EQ(shown->shortcutHelp()->frame().y(), shown->controls().btnSave->frame().maxY() + 30);
    EXPECT_GE(shown->controls().scrollView->contentSize().height, shown->shortcutHelp()->frame().maxY());

    // Closed without the box: offered again next time.
    tap(NSStringEasy::localized("Close"));
    EXPECT_FALSE(shown->shortcutHelp());
    EXPECT_FALSE(UserSettings::IsReadInputShortcutTip());
    // Leaves the screen before the record is shown again, so that the next one decides afresh
    // whether to offer the tip.
    back();

    auto again = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
    records()->pushViewController(again, false);
    mbtest::pump(1);
    ASSERT_TRUE(again->shortcutHelp());
    // Ticking the box marks the tip itself. The lasting setting is checked after Close, the step
    // that completes the choice.
    tap(NSStringLocalized::localizedXml("alert_do_not_show_again"));
    EXPECT_TRUE(again->shortcutHelp()->isNotShow());
    tap(NSStringEasy::localized("Close"));
    EXPECT_TRUE(UserSettings::IsReadInputShortcutTip());
    back();

    // A third showing of the same record proves that the setting outlives the screen on which it
    // was made.
    auto third = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
    records()->pushViewController(third, false);
    mbtest::pump(1);
    EXPECT_FALSE(third->shortcutHelp());
}

// The tip's link text opens the help page on pasting messages.
TEST_F(KoreanEntryTest, TheShortcutTipsLinkOpensThePasteHelp) {
    RecordDraft draft;
    draft.kind = mb::RecordKind::Expense;
    draft.amount = draft.amountSub = 1200;
    draft.currency = usd;
    draft.assetUid = cash->uid();
    draft.date = fnd::Date::now();
    ASSERT_TRUE(RecordWriter().write(draft));
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, liveRecords().front());
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    ASSERT_TRUE(shown->shortcutHelp());
    // The tip's title is the link, and tapping it presents a browser screen over the record.
    tap(NSStringEasy::localized("ShortcutTipTitle1"));
    mbtest::pump(1);
    // The cast gives null if nothing or some other screen is presented, so the assertion covers
    // both.
    auto safari = std::dynamic_pointer_cast<ui::SafariViewController>(shown->presentedViewController());
    ASSERT_TRUE(safari);
    // A part of the address is compared, so the rest of it may vary; the full address is printed
    // on failure.
    EXPECT_NE(safari->url().find("1006"), std::string::npos) << safari->url();
    // The marker is set on the record's screen, not on the browser.
    EXPECT_EQ(shown->reopenMarker(), "help");
}

}  // namespace

}  // namespace mb::entry
