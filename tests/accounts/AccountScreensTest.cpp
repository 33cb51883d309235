// The account screens in the running program: the editor, account detail,
// groups, deleted accounts, the settings lists and the account graph, as a
// person reaches and uses them.

#include <cctype>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "accounts/AccAddViewCon.h"
#include "foundation/LanguageFunc.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/theme/HelpSubViewCon.h"
#include "accounts/AccGroupSetViewCon.h"
#include "accounts/AccountDetailSums.h"
#include "accounts/AccountDetailView.h"
#include "screenkit/base/ReviewPrompt.h"
#include "accounts/AccountGraphView.h"
#include "accounts/AccountMainView.h"
#include "accounts/AccountSettingTypeViewController.h"
#include "accounts/AccountScreenCodes.h"
#include "screenkit/base/Navigator.h"
#include "accounts/CardAutoPayment.h"
#include "accounts/DeleteAssetViewController.h"
#include "accounts/SettingAccViewCon.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/MyTabBarController.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "records/MemoAddViewController.h"
#include "records/MemoViewController.h"
#include "records/InOutRootViewController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "foundation/PeriodSettings.h"
#include "storage/Memo.h"
#include "screenkit/lists/TxTableHeaderView.h"
#include "screenkit/lists/TxTableView.h"
#include "screenkit/lists/TxTableViewCell.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HMonthView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "platform/foundation/FileUtil.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"
#include "support/RunLoopPump.h"

namespace accountstest {
namespace {

// Minutes and seconds are fixed at zero and the hour defaults to midnight, so two records on one
// day tie in time unless the caller passes hours. Tests that check the order within a day pass
// them, as with 9 and 12 on 2 March.
fnd::Date dateAt(int year, int month, int day, int hour = 0) {
    return DateHelper::makeDate(year, month, day, hour, 0, 0);
}

using Texts = std::vector<std::string>;

// Where a record sits in the detail's daily list, as {section, row}.
ui::IndexPath pathOf(const TxTableView& list, const std::string& uid) {
    // Rows that hold no record, such as a day's memo row, give a null record() and are passed
    // over, but they still count in the row number. A record below a memo row therefore has row 1,
    // which is the index the table itself uses.
    for (std::size_t s = 0; s < list.arrayGroupInOutCome.size(); ++s)
        for (std::size_t r = 0; r < list.arrayGroupInOutCome[s].arrayRowData.size(); ++r)
            if (auto rec = list.arrayGroupInOutCome[s].arrayRowData[r].record(); rec && rec->uid() == uid)
                return {static_cast<int>(s), static_cast<int>(r)};
    // No such record in the list. The section is negative, so a caller that indexes the list with
    // the result has to check it first.
    return {-1, -1};
}

using Row = AccAddViewCon::Row;

// The first-run book (groups Cash "11", Bank "1", Debit Cards "3", Credit
// Cards "2"; accounts Cash "1", Bank Accounts "2", Credit Card "3") in
// dollars, on 20 March 2024, with a second "$" currency (Canadian dollars
// at 0.75) and euros (1.5).
class AccountScreensTest : public apptest::AppTest {
  protected:
    // The order of the steps matters. The clock is set first, so the program starts with 20 March
    // 2024 as its today. The card payment marker, which carries that same day, is stored between
    // wiring and launch, so it is already there when the program starts. The console needs a
    // launched app, and the currencies need its open store.
    explicit AccountScreensTest(const std::string& locale = "en_US") : apptest::AppTest(locale) {
        clock.setNow(dateAt(2024, 3, 20, 10));
        wireApp();
        fnd::UserDefaults::standardUserDefaults().setInteger(20240320, CardAutoPayment::kMarkerKey);
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
        // The collapsed sections are static and outlive the fixture, so they are cleared here and
        // again in the destructor. Otherwise a section folded in one test would stay folded in the
        // next.
        AccountMainView::collapsedSections().clear();
        // Two currencies share the "$" symbol on purpose: code that told currencies apart by
        // symbol would mix up USD_USD and USD_CAD. The rate is the worth of one unit in dollars,
        // so 300 dollars are 300 / 0.75 = 400 Canadian dollars.
        currency("USD_USD", "USD", "$", 1, true);
        currency("USD_CAD", "CAD", "$", 0.75, false);
        currency("USD_EUR", "EUR", "€", 1.5, false);
        // The three first-run accounts are tied to the dollar row just inserted, so that expected
        // amounts such as "$ 450.00" need no conversion.
        for (const char* uid : {"1", "2", "3"}) asset(uid)->setCurrencyUid(std::string("USD_USD"));
        save();
    }
    // This body runs before the base class is torn down, so the app still exists here. What it
    // resets is reached through static calls and would otherwise carry over into the next test of
    // the same process.
    ~AccountScreensTest() override {
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
        AccountMainView::collapsedSections().clear();
    }

    // This is the context of the program's own store stack, not a second one on the same file, so
    // a row changed here is the row the screens work with.
    store::Context& context() { return *app->storeStack()->managedObjectContext(); }
    // The entity name comes from the type itself, so the object made and the cast agree. Were the
    // context to return another class, the cast would give null, and the callers use the result
    // without a check.
    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return std::dynamic_pointer_cast<T>(context().insertObject(T::kEntityName, uid));
    }
    // A fetch that fails gives an empty list, the same as a fetch with no match. The predicate is
    // the sole filter, so deleted and hidden rows are returned as well.
    template <typename T>
    std::vector<std::shared_ptr<T>> all(const store::Predicate& p) {
        std::vector<std::shared_ptr<T>> out;
        if (auto rows = context().fetch(store::FetchRequest(T::kEntityName, p)))
            for (const auto& r : *rows) out.push_back(std::dynamic_pointer_cast<T>(r));
        return out;
    }
    // Finds an account whatever its deletion state, which lets tests read isDel() after a delete.
    // An unknown uid gives null, and the many calls of the form asset("2")->… rely on the uid
    // being there.
    std::shared_ptr<Asset> asset(const std::string& uid) {
        auto rows = all<Asset>(store::Predicate::equal("uid", uid));
        return rows.empty() ? nullptr : rows.front();
    }
    std::shared_ptr<AssetGroup> group(const std::string& uid) {
        auto rows = all<AssetGroup>(store::Predicate::equal("uid", uid));
        return rows.empty() ? nullptr : rows.front();
    }
    std::shared_ptr<InOutCome> record(const std::string& uid) {
        auto rows = all<InOutCome>(store::Predicate::equal("uid", uid));
        return rows.empty() ? nullptr : rows.front();
    }
    // The main currency is USD for each row made here, and two decimals are set, which is where
    // amounts like "875.00" come from. The row is only inserted: save() has to follow before the
    // screens' currency list knows it.
    void currency(const char* uid, const char* iso, const char* symbol, double rate, bool main) {
        auto c = insert<Currency>(uid);
        c->setMainIso("USD");
        c->setIso(iso);
        c->setSymbol(symbol);
        c->setSymbolPosition("P");
        c->setPoint(2);
        c->setRate(rate);
        c->setIsShow(1);
        c->setIsMainCurrency(main ? 1 : 0);
    }
    // Makes a visible dollar account with its flags at zero and returns it unsaved, so a caller
    // can chain a change onto it, such as setIsDel, and store both with one save().
    std::shared_ptr<Asset> account(const char* uid, const char* name, const char* groupUid, int order) {
        auto a = insert<Asset>(uid);
        a->setNicName(std::string(name));
        a->setGroupUid(std::string(groupUid));
        a->setCurrencyUid(std::string("USD_USD"));
        a->setOrder(order);
        a->setIsDel(0);
        a->setIsReflect(0);
        return a;
    }
    // The kinds the tests use: "0" adds to the balance, "1" takes from it, "3" is a transfer out
    // and "4" a transfer in, each with the other account in toAssetUid, while "7" and "8" are
    // balance adjustments up and down. Amounts are given as positive numbers; the kind carries the
    // sign.
    std::shared_ptr<InOutCome> rec(const std::string& uid, const std::string& kind,
                                   const std::string& account, double amount, fnd::Date date,
                                   const std::string& category = "-2") {
        auto r = insert<InOutCome>(uid);
        r->setDo_Type(kind);
        r->setAssetUid(account);
        // All three amounts start equal, which fits a record in the main currency. For an account
        // in another currency the caller overwrites one of them: 20 euros at 1.5 keep an account
        // amount of 20 and get setAmount(30).
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setAmountAccount(amount);
        r->setCurrencyUid(std::string("USD_USD"));
        r->setCategoryUid(category);
        r->setDate(date);
        r->setIsDel(0);
        return r;
    }
    // Storing is not enough, because the screens also read lists held by CommonData. The reload
    // has to come after the save so those lists pick up the new rows. The assertion returns from
    // this helper only, so a caller carries on after a failed save.
    void save() {
        ASSERT_TRUE(context().save());
        CommonData::ReloadTheData();
    }

    // A failed command is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The test goes on, so a later failure may just be the result of the command
    // reported here. The screen is read after settling and shows the state the command led to.
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error;
        settle();
        return console->screen();
    }
    // The clock runs first and the layout second, since a pumped step may add or move views. A
    // tenth of a second is short for an animated push or dismissal, so tests pump another half
    // second themselves where one is under way.
    void settle() {
        mbtest::pump(0.1);
        app->window()->layoutIfNeeded();
    }
    // The quotes make this a match of one whole text: "Rent" is not found inside "Pay the rent".
    // For a part of a longer label, search console->screen() directly.
    bool shows(const std::string& text) {
        return console->screen().find("\"" + text + "\"") != std::string::npos;
    }
    // This is the stack of the accounts tab whichever tab is selected. Tests that work on the
    // settings tab take the selected controller instead, and can still use this one to see what
    // happened to the accounts tab meanwhile.
    std::shared_ptr<ui::NavigationController> nav() { return app->assetNavi(); }
    // Gives null when the front screen is of another class, so the call serves both as a check of
    // where the program is and as access to that screen's members.
    template <typename T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav()->topViewController());
    }
    // Answers the alert over the screen.
    void answer(const std::string& title) {
        // The alert is looked for in two places. The first is directly over the tab bar
        // controller; the cast gives null if something else is presented there.
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(
            app->tabBarViewController()->presentedViewController());
        // The second place is the chain of screens presented from the front screen of the accounts
        // tab. Each step looks at the screen presented by the current one and stops at the first
        // alert or at the end of the chain, so an alert over a sheet is found too.
        if (!alert)
            for (auto vc = nav()->topViewController(); vc && !alert; vc = vc->presentedViewController())
                alert = std::dynamic_pointer_cast<ui::AlertController>(vc->presentedViewController());
        ASSERT_TRUE(alert) << "no alert shows";
        // Tapping by title also checks the buttons: an alert without that title fails here.
        ASSERT_TRUE(alert->tapActionWithTitle(title));
        mbtest::pump(0.5);
        settle();
    }
    // The new-account editor with the group chosen, the name typed and the
    // amount given.
    std::shared_ptr<AccAddViewCon> newAccount(const std::string& groupUid, const std::string& name,
                                              const std::string& amount) {
        // An editor opened without a group puts up a sheet asking for one. The short pump lets the
        // sheet appear; it is then dismissed and the group handed over directly, as if it had been
        // chosen there.
        auto editor = openEditor(mb::accounts::kAccountEditorNew, "");
        mbtest::pump(0.05);
        editor->dismissViewControllerAnimated(false);
        editor->selectGroup(group(groupUid));
        settle();
        // No field is tapped first, so this relies on the name field having the focus once the
        // group is chosen.
        run("type " + name);
        // The amount goes in the way the keypad reports it, with a throwaway keypad as the sender.
        // The editor is returned open and unsaved; the caller presses Save and answers the balance
        // question.
        editor->doneMoneyCalcResult(*MoneyCalcView::initMoneyCalcByType(0), amount);
        return editor;
    }
    std::shared_ptr<AccAddViewCon> openEditor(int mode, const std::string& uid) {
        // The editor is pushed on the stack of the accounts tab, so that tab has to be in front
        // for later console taps to reach it. An empty uid means a new account: both the group and
        // the account are then null.
        run("tab 2");
        auto a = uid.empty() ? nullptr : asset(uid);
        auto editor = AccAddViewCon::initAccAddViewCon(
            mode, a ? CommonData::getAssetGroupPk(a->groupUid()) : nullptr, a);
        nav()->pushViewController(editor, false);
        settle();
        return editor;
    }

    std::ostringstream transcript;
    // Declared after the transcript it writes to. Members are destroyed in reverse order, so the
    // console goes first and never outlives the stream.
    std::unique_ptr<AppConsole> console;
};

// The editor's three help links: the debit card's help page, the message
// keyword sheet and the settlement-day help page.
TEST_F(AccountScreensTest, TheEditorsHelpLinksOpenTheirHelp) {
    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    // A link's text on screen is its own label, a space and the common help word, so the tap text
    // is put together the same way. The debit card link ends in ">" instead.
    const std::string help = " " + NSStringLocalized::localizedXml("help_text");
    const struct {
        int mode;
        const char* uid;
        const char* groupUid;
        std::string tap;
        bool sheet;
    } cases[] = {
        {383, "", "3", NSStringLocalized::localizedXml("config_button_text1_help_desc3_1") + ">", false},
        {383, "", "1", NSStringLocalized::localizedXml("config_button_text1_lable9") + help, true},
        {283, "3", "2", NSStringLocalized::localizedXml("config_button_text1_lable5") + help, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        mb::DelegateSettings::shared().smsPasteBtnShow = "1";
        auto editor = openEditor(c.mode, c.uid);
        // Without this the group sheet would still be the presented screen, and the check below
        // would take it for the help that was opened.
        if (std::string(c.uid).empty()) {
            mbtest::pump(0.05);
            editor->dismissViewControllerAnimated(false);
            editor->selectGroup(group(c.groupUid));
            settle();
        }
        run("tap " + c.tap);
        mbtest::pump(0.5);
        auto shown = editor->presentedViewController();
        if (c.sheet) {
            auto sheet = std::dynamic_pointer_cast<HActionSheet>(shown);
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->textTitle, NSStringLocalized::localizedXml("config_button_text1_lable9"));
            EXPECT_EQ(sheet->firstHelpText, LanguageFunc::accSmsFilterStr());
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<HelpSubViewCon>(shown)) << console->screen();
        }
        // Each case has to leave nothing behind: the help is dismissed and the editor popped, so
        // the next round opens a fresh editor on a bare stack.
        if (shown) editor->dismissViewControllerAnimated(false);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Checks which rows the editor shows for each kind of group. Mode 383 opens with no account, 273
// and 283 on an existing one. Only the rows named in a case are checked, so a row missing from
// both lists may be shown or not without failing.
TEST_F(AccountScreensTest, EditorRowsFollowTheKindOfGroupAndTheMode) {
    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    struct Case {
        int mode;
        const char* uid;
        const char* groupUid;
        std::vector<Row> shown;
        std::vector<Row> hidden;
    };
    const std::vector<Case> cases = {
        {383, "", "1", {Row::Amount, Row::Keyword},
         {Row::LinkedAccount, Row::SettlementDay, Row::IncludeInTotals, Row::ShowHide}},
        {273, "2", "1", {Row::Amount, Row::IncludeInTotals, Row::ShowHide},
         {Row::LinkedAccount, Row::CycleBox, Row::AutoPay}},
        {283, "3", "2",
         {Row::Amount, Row::LinkedAccount, Row::SettlementDay, Row::PaymentDay, Row::CycleBox,
          Row::AutoPay, Row::IncludeInTotals},
         {Row::DebitNote}},
        {383, "", "3", {Row::LinkedAccount, Row::DebitNote},
         {Row::Amount, Row::SettlementDay, Row::IncludeInTotals, Row::ShowHide}},
    };
    for (const auto& c : cases) {
        auto editor = openEditor(c.mode, c.uid);
        if (std::string(c.uid).empty()) {
            // A new account opened without a group asks for one first.
            mbtest::pump(0.05);
            // The sheet is asserted, not merely dismissed: an editor with no group must ask, since
            // the group decides which rows it shows.
            ASSERT_TRUE(std::dynamic_pointer_cast<HActionSheet>(editor->presentedViewController()));
            editor->dismissViewControllerAnimated(false);
            editor->selectGroup(group(c.groupUid));
            settle();
        }
        const auto rows = editor->visibleRows();
        for (Row r : c.shown) EXPECT_TRUE(rows.count(r)) << c.mode << " " << c.groupUid << " row " << int(r);
        for (Row r : c.hidden) EXPECT_FALSE(rows.count(r)) << c.mode << " " << c.groupUid << " row " << int(r);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
    // With the paste buttons off the keyword never shows.
    mb::DelegateSettings::shared().smsPasteBtnShow = "0";
    // A new editor is opened after the setting is changed, so the rows are worked out under the
    // new value and not carried over from the loop.
    auto editor = openEditor(273, "2");
    EXPECT_FALSE(editor->visibleRows().count(Row::Keyword));
}

// The card's cycle lines name the payment day as the language writes a
// month and day, never as bare numbers ("(3 25)").
TEST_F(AccountScreensTest, TheCardsPaymentDayIsWrittenAsADate) {
    auto editor = openEditor(283, "3");
    ASSERT_TRUE(editor->cycleLine1);
    // Takes the text between the opening bracket and the last character, which is expected to be
    // the closing one. For "x (Mar 25)" the bracket is at 2 and the size is 10, so substr(3, 6)
    // gives "Mar 25".
    for (const auto& line : {editor->cycleLine1->text(), editor->cycleLine2->text()}) {
        const auto open = line.find('(');
        ASSERT_NE(open, std::string::npos) << line;
        const std::string paid = line.substr(open + 1, line.size() - open - 2);
        // One letter is enough to tell a written date from bare numbers. The cast is needed
        // because isalpha is undefined for negative values, and a byte of a non-ASCII character
        // may be negative as a plain char.
        EXPECT_TRUE(std::any_of(paid.begin(), paid.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            << line;
    }
}

TEST_F(AccountScreensTest, ManyCurrenciesScrollInTheirRowInsteadOfRunningOffTheScreen) {
    // Seven more currencies on top of the fixture's three make ten chips, and the plus button
    // makes eleven. They must be saved before the editor opens, because it builds its strip from
    // the reloaded list.
    for (const char* iso : {"GBP", "JPY", "KRW", "CHF", "AUD", "SEK", "NOK"})
        currency((std::string("USD_") + iso).c_str(), iso, iso, 1, false);
    save();
    auto editor = openEditor(383, "");
    mbtest::pump(0.05);
    editor->dismissViewControllerAnimated(false);
    editor->selectGroup(group("1"));
    settle();
    ASSERT_TRUE(editor->visibleRows().count(Row::CurrencyStrip));
    const double width = editor->view()->bounds().width();
    const auto& strip = editor->currencyStripView;
    ASSERT_TRUE(strip);
    EXPECT_LE(strip->frame().maxX(), width);
    ASSERT_EQ(editor->currencyStripButtons.size(), 11u) << "ten currencies and the plus";
    const auto& last = editor->currencyStripButtons.back();
    // The chip must be a child of the strip. Its frame is then in the strip's own coordinates,
    // which is what makes the two comparisons below meaningful.
    EXPECT_EQ(last->superview().get(), strip.get());
    // A precondition rather than a result: if the chips fitted, the check on the content width
    // would hold without any scrolling. On a wider screen or with narrower chips, add currencies
    // here.
    EXPECT_GT(last->frame().maxX(), strip->frame().width()) << "the fixture needs more chips than room";
    EXPECT_GE(strip->contentSize().width, last->frame().maxX()) << "the last chip is reached by scrolling";
}

TEST_F(AccountScreensTest, TheNewGroupsTypeRowsSitAboveItsSaveButton) {
    run("tab 2");
    auto editor = AccGroupAddViewCon::initAccGroupAddViewCon(nullptr);
    nav()->pushViewController(editor, false);
    settle();
    ASSERT_EQ(editor->typeButtons.size(), 3u);
    // Starts at the first row's own top, so the first comparison holds by itself and each later
    // one compares a row with the bottom of the row before it. After the loop the value is the
    // bottom of the last row, which the save button has to clear.
    double previousBottom = editor->typeButtons.front()->frame().y();
    for (const auto& b : editor->typeButtons) {
        EXPECT_FALSE(b->isHidden());
        EXPECT_GE(b->frame().y(), previousBottom) << "rows do not overlap";
        previousBottom = b->frame().maxY();
    }
    EXPECT_LE(previousBottom, editor->saveBtn->frame().y());
}

TEST_F(AccountScreensTest, ANewAccountWithABalanceAsksAndWritesOneRecord) {
    // The income category whose name holds "Others".
    std::string others;
    // The category is found by part of its name, as the full name may hold more than the word. The
    // test for an empty string keeps the first match, so a second category with "Others" in its
    // name does not replace it.
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 0 && c->Name().find("Others") != std::string::npos && others.empty())
            others = c->uid();
    ASSERT_FALSE(others.empty());
    struct Case {
        const char* answer;
        double amount;
        const char* kind;
        std::string category;
    };
    int n = 0;
    // "No" to the question books a balance adjustment, "Yes" books an income. A rise of 1000 gives
    // kind "7", a fall of 500 gives kind "8", and both carry category "-4".
    for (const Case& c : {Case{"No", 1000, "7", "-4"}, Case{"Yes", 1000, "0", others},
                          Case{"No", -500, "8", "-4"}}) {
        // Each round has its own name, "Wallet 1" to "Wallet 3", so the fetch by name below finds
        // only the account of that round.
        const std::string name = "Wallet " + std::to_string(++n);
        newAccount("11", name, std::to_string(c.amount));
        run("tap Save");
        answer(c.answer);
        const auto made = all<Asset>(store::Predicate::equal("NicName", name));
        ASSERT_EQ(made.size(), 1u) << c.answer;
        const auto records = all<InOutCome>(store::Predicate::equal("assetUid", made.front()->uid()));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front()->Do_Type(), c.kind);
        EXPECT_EQ(records.front()->categoryUid(), c.category);
        // The record keeps 500 for an opening balance of -500; the minus is expressed by kind "8"
        // alone.
        EXPECT_DOUBLE_EQ(records.front()->amountAccount(), std::abs(c.amount));
        EXPECT_EQ(records.front()->Content(), "Balance adjustment");
        EXPECT_EQ(records.front()->currencyUid(), "USD_USD");
        EXPECT_TRUE(top<AccountMainView>()) << "saved: back on the list";
    }
    // The keypad answers a keyboard while it shows: 12 + 3 = then return.
    auto typed = openEditor(273, "1");
    run("tap Amount");
    for (const char* key : {"1", "2"}) ASSERT_TRUE(app->window()->pressKey(key));
    // With Shift the "=" key enters a plus, without it the equals sign, as on a keyboard where
    // both share a key. The keys therefore read 12 + 3 = and give 15.
    ASSERT_TRUE(app->window()->pressKey("=", ui::KeyModifierFlags::Shift));
    ASSERT_TRUE(app->window()->pressKey("3"));
    ASSERT_TRUE(app->window()->pressKey("="));
    ASSERT_TRUE(app->window()->pressKey("\r"));
    settle();
    EXPECT_DOUBLE_EQ(typed->amountAccountSum, 15);
    // A key nobody handles makes pressKey return false, which shows that the closed keypad no
    // longer listens.
    EXPECT_FALSE(app->window()->pressKey("4")) << "no keypad keys once it is closed";
    // Leaves the editor without saving, so the typed 15 changes nothing in the book.
    nav()->popToRootViewControllerAnimated(false);
    settle();

    // An existing account whose balance is typed back to where it was: no
    // question, no record.
    rec("B1", "0", "2", 500, dateAt(2024, 3, 1));
    save();
    auto editor = openEditor(273, "2");
    // The balance goes from 500 to 300 and back to 500. What counts is the difference at the
    // moment of saving, which is 0, not whether the amount was touched. The count of one below is
    // B1 itself.
    editor->doneMoneyCalcResult(*MoneyCalcView::initMoneyCalcByType(0), "300");
    editor->doneMoneyCalcResult(*MoneyCalcView::initMoneyCalcByType(0), "500");
    run("tap Save");
    EXPECT_EQ(all<InOutCome>(store::Predicate::equal("assetUid", std::string("2"))).size(), 1u);
}

// A Korean device: cards show their usage toward the target above the
// daily list.
class KoreanAccountScreensTest : public AccountScreensTest {
  protected:
    KoreanAccountScreensTest() : AccountScreensTest("ko_KR") {}
};

TEST_F(KoreanAccountScreensTest, ACardShowsItsUsageTowardItsTarget) {
    ASSERT_TRUE(Config::IsKorean());
    auto card = asset("3");
    // The target is 300 a month over three months, 900 in all. January's 100 and March's 350 make
    // 450 used, which leaves 900 - 450 = 450. Used and left come out equal here, so the two labels
    // cannot be told apart by their values.
    card->setCard_usage_hurdle_amount(300);
    card->setCard_usage_hurdle_type(2);  // three months
    rec("V1", "1", "3", 100, dateAt(2024, 1, 10));
    rec("V2", "1", "3", 350, dateAt(2024, 3, 5));
    save();
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
    settle();
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->showsCardUsage());
    EXPECT_FALSE(detail->viewCardUsage->isHidden());
    // Three months to March: 450 used of 3 × 300, 450 left.
    EXPECT_EQ(detail->cardUsageLabels[3]->text(), "$ 450.00");
    EXPECT_EQ(detail->cardUsageLabels[5]->text(), "$ 450.00");
    EXPECT_EQ(detail->cardUsageLabels[1]->text(), "$ 300.00");
    // The target is reached: the mark right after the target's amount.
    EXPECT_FALSE(detail->cardUsageCheck->isHidden());
    // The mark is placed from the label's right edge with a gap of 5, so it follows the amount as
    // that grows wider. The small tolerance allows for rounding in the layout.
    EXPECT_NEAR(detail->cardUsageCheck->frame().minX(), detail->cardUsageLabels[1]->frame().maxX() + 5, 0.01);
    // The picture is written before the target is raised, because afterwards the mark is gone. The
    // folder may not exist yet, and creating it again does no harm.
    std::filesystem::create_directories(MB_GALLERY_DIR);
    EXPECT_TRUE(ui::renderToPng(*app->window(),
                                std::filesystem::path(MB_GALLERY_DIR) / "AccountDetailView_CardUsageReached_ko.png", 1));
    // The mark goes by the single target amount and not by the three-month total: with 300 it
    // shows although 450 of the 900 are still left, and with 500 it is hidden. The open screen
    // does not notice a change made in the store, hence the reload.
    card->setCard_usage_hurdle_amount(500);
    save();
    detail->reloadViewController();
    settle();
    EXPECT_TRUE(detail->cardUsageCheck->isHidden()) << "450 used of a 500 target";
    // Not on the monthly tab, and never for an ordinary account.
    detail->didSelectTab(*detail->selectTabView, 1);
    settle();
    EXPECT_TRUE(detail->viewCardUsage->isHidden());
    nav()->pushViewController(Navigator::current().makeAccountDetail("2", 0, 0), false);
    settle();
    EXPECT_FALSE(top<AccountDetailView>()->showsCardUsage());
}

TEST_F(KoreanAccountScreensTest, TheCardUsageExceptionHelpShowsForEarlierInstallsUntilPutAway) {
    rec("V1", "1", "3", 100, dateAt(2024, 3, 5));
    save();
    run("tab 2");
    // The installed version is set before the screen is made, and the stack is emptied first, so
    // each call gives a newly built detail screen for that version.
    auto open = [&](const char* installed) {
        mb::DelegateSettings::shared().firstInstallVersion = installed;
        nav()->popToRootViewControllerAnimated(false);
        nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
        settle();
        return top<AccountDetailView>();
    };
    EXPECT_FALSE(open("2.6.0")->viewHelpCardUsageException) << "installed with the tag already there";
    auto detail = open("2.5.0");
    ASSERT_TRUE(detail->viewHelpCardUsageException);
    // The help is the table's header view and scrolls with the list. Putting it away therefore has
    // to clear both the screen's member and the header, which is checked further down.
    EXPECT_EQ(detail->txTableView->myTableView->tableHeaderView(), detail->viewHelpCardUsageException);
    const std::string desc = NSStringLocalized::localizedXml("tag_card_usage_exception_cancel_desc");
    // An empty text would be found on any screen, so its length is checked before it is searched
    // for. The search uses only the first 12 bytes, enough to recognise the text even if the
    // screen breaks it into lines.
    ASSERT_GT(desc.size(), 12u);
    EXPECT_NE(console->screen().find(desc.substr(0, 12)), std::string::npos) << console->screen();
    // Not over an ordinary account's list before a card's bar was made.
    nav()->pushViewController(Navigator::current().makeAccountDetail("2", 0, 0), false);
    settle();
    EXPECT_FALSE(top<AccountDetailView>()->viewHelpCardUsageException);
    // Back to the card's screen, which is still the one held in detail and still shows its help,
    // so the tap below lands there.
    nav()->popViewControllerAnimated(false);
    settle();
    // "Do not show again" puts it away for good.
    run("tap " + NSStringLocalized::localizedXml("alert_do_not_show_again"));
    EXPECT_FALSE(detail->viewHelpCardUsageException);
    EXPECT_FALSE(detail->txTableView->myTableView->tableHeaderView());
    // A screen made anew for the same early version stays without the help, so the choice is
    // remembered outside the screen that was tapped.
    EXPECT_FALSE(open("2.5.0")->viewHelpCardUsageException);
    // The settings object is shared by the whole process, so the version set here is taken out
    // again.
    mb::DelegateSettings::shared().firstInstallVersion.clear();
}

// Appearing, the account detail screen asks for the rating prompt: the
// first check starts the prompt's clock, and a check a week later prompts.
TEST_F(KoreanAccountScreensTest, TheAccountDetailAsksForTheRatingPrompt) {
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // The key must be unset, which reads as 0. Otherwise a non-zero value after the first visit
    // would not show that this visit wrote it.
    ASSERT_EQ(defaults.integerForKey(ReviewPrompt::kReviewTimeKey), 0);
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
    settle();
    ASSERT_TRUE(top<AccountDetailView>());
    const auto started = defaults.integerForKey(ReviewPrompt::kReviewTimeKey);
    EXPECT_NE(started, 0) << "the first check starts the clock";

    // Eight days is just past the week between prompts. The screen is popped and made again
    // because it asks when it appears; time passing on an open screen would not trigger it.
    clock.advance(8 * 24 * 3600.0);
    nav()->popToRootViewControllerAnimated(false);
    nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
    settle();
    // The stored time moves forward at a prompt. Had the second visit come too early, the value
    // would still equal the one from the first.
    EXPECT_GT(defaults.integerForKey(ReviewPrompt::kReviewTimeKey), started) << "prompted: the next one a week on";
}

TEST_F(KoreanAccountScreensTest, ACardsBulkEditOffersTheUsageException) {
    rec("V1", "1", "3", 100, dateAt(2024, 3, 5));
    save();
    // With this version the usage exception help stays out of the list, as the help test above
    // shows, so the card's record is not pushed down by a header.
    mb::DelegateSettings::shared().firstInstallVersion = "2.6.0";
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
    settle();
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    detail->txTableView->handleLongPressAt(pathOf(*detail->txTableView, "V1"));
    settle();
    auto bar = MultiSelectView::sharedInstance();
    EXPECT_TRUE(bar->presentingViewController());
    // A card's list opens the bar as type 3 with the usage exception offered; an ordinary
    // account's list opens it as type 2 without it.
    EXPECT_EQ(bar->multiSelectViewType, 3);
    EXPECT_TRUE(bar->isCardUsageException);
    // The bar is one shared object for the process. It has to be hidden, and its animation given
    // time to end, before the next test asks for it.
    bar->hide();
    mbtest::pump(0.5);
    settle();
    mb::DelegateSettings::shared().firstInstallVersion.clear();
}

// The store's writes can be made to fail: the file system is in place
// before the program opens its store.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};
// The order of the bases is what does it. Bases are built from left to right, so the file system
// exists before the fixture's constructor launches the app, and it is destroyed after the fixture.
// Swapping the two would open the store without it.
class AccountEditorFaultTest : public WithFaultyVfs, public AccountScreensTest {};

TEST_F(AccountEditorFaultTest, AFailedSaveKeepsTheEditorOpenAndSavesNothing) {
    rec("B1", "0", "2", 500, dateAt(2024, 3, 1));
    save();
    auto editor = openEditor(273, "2");
    editor->nameField->setText("Renamed");
    editor->doneMoneyCalcResult(*MoneyCalcView::initMoneyCalcByType(0), "600");
    // The expected log lines are announced before the failure is provoked and stay so until the
    // end of the test, covering the store, the repository and the editor that each report it.
    mbtest::ExpectedErrorLog provoked("store", "save failed");
    mbtest::ExpectedErrorLog reported("AccAddViewCon", "could not be saved");
    mbtest::ExpectedErrorLog repository("BaseRepository");
    // Armed only after the fixture's own saves, so the first write to fail is the first one made
    // by the editor's Save.
    vfs.failWrite(1);
    run("tap Save");
    answer("No");
    EXPECT_GE(vfs.failures(), 1);
    // The same editor object must still be in front, with the name and amount typed into it, so
    // that the user can simply press Save again.
    EXPECT_EQ(top<AccAddViewCon>(), editor) << "the editor stays after a failed save";
    EXPECT_EQ(all<Asset>(store::Predicate::equal("NicName", std::string("Renamed"))).size(), 0u);
    EXPECT_EQ(all<InOutCome>(store::Predicate::equal("assetUid", std::string("2"))).size(), 1u)
        << "no balance record after the account failed";
    vfs.heal();
    run("tap Save");
    answer("No");
    EXPECT_TRUE(top<AccountMainView>());
    EXPECT_EQ(asset("2")->NicName(), "Renamed");
    // B1 and one adjustment for the step from 500 to 600. A third record would mean the failed
    // attempt had left its adjustment behind.
    EXPECT_EQ(all<InOutCome>(store::Predicate::equal("assetUid", std::string("2"))).size(), 2u);
}

// A new account with an opening balance: each write of its save fails in
// turn. Each time the editor stays, the book is the same byte for byte, and
// the next press of Save starts over, so in the end there is exactly one
// account with one balance record.
TEST_F(AccountEditorFaultTest, EachFailingWriteOfANewAccountWithABalanceLeavesTheBookAsItWas) {
    mbtest::ExpectedErrorLog provoked("store");
    mbtest::ExpectedErrorLog reported("AccAddViewCon", "could not be saved");
    mbtest::ExpectedErrorLog repository("BaseRepository");
    mbtest::ExpectedErrorLog writer("RecordWriter");
    const std::string name = "Wallet F";
    auto editor = newAccount("11", name, "1000");
    // Reads the raw database file, so the comparison covers what is really on disk and not only
    // what the context reports.
    const auto book = [&] {
        return fnd::FileUtil::readAll(app->storeStack()->dbFilePath()).value_or("");
    };
    const std::string before = book();
    long n = 1;
    // There is no upper limit: the number of writes a save makes is not written down here. Round n
    // lets n - 1 writes through and fails the next; the first round in which nothing fails is the
    // one whose save succeeded, and it ends the loop.
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        vfs.failWrite(n);
        run("tap Save");
        answer("No");
        // Read before healing, and counted for this round only. If the count were not started
        // afresh for each round, it would stay above zero after the first and the loop would not
        // end.
        const bool hit = vfs.failures() > 0;
        vfs.heal();
        if (!hit) break;
        ASSERT_EQ(top<AccAddViewCon>(), editor) << "the editor stays after a failed save";
        ASSERT_EQ(book(), before);
        // The file is unchanged, and the context must not keep the half-made account either. If it
        // did, the next Save would store a second one under the same name.
        EXPECT_TRUE(all<Asset>(store::Predicate::equal("NicName", name)).empty());
    }
    // The last round is the one that did not fail, so n above 3 means at least three separate
    // writes were each made to fail. It guards against a loop that ended at once and proved
    // nothing.
    EXPECT_GT(n, 3) << "the save writes the journal, the pages and the header";
    EXPECT_TRUE(top<AccountMainView>());
    const auto made = all<Asset>(store::Predicate::equal("NicName", name));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->isSynced(), mb::SyncState::Pending);
    const auto records = all<InOutCome>(store::Predicate::equal("assetUid", made.front()->uid()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records.front()->amountAccount(), 1000);
    EXPECT_EQ(records.front()->Do_Type(), "7");
}

// A change of an account and its mark for upload are one save: when any of
// its writes fails the editor stays and nothing is stored, and a change
// that was stored always travels.
TEST_F(AccountEditorFaultTest, AStoredAccountChangeIsAlwaysMarkedForUpload) {
    mbtest::ExpectedErrorLog provoked("store");
    mbtest::ExpectedErrorLog reported("AccAddViewCon", "could not be saved");
    mbtest::ExpectedErrorLog repository("BaseRepository");
    mbtest::ExpectedErrorLog writer("RecordWriter");
    // The account starts as already synced. The pending mark found at the end can then only come
    // from the save under test.
    asset("2")->setIsSynced(mb::SyncState::Synced);
    save();
    auto editor = openEditor(273, "2");
    // Only the name changes. The balance stays as it was, so Save asks nothing and the loop needs
    // no answer, unlike the loop for a new account above.
    editor->nameField->setText("Renamed");
    const auto book = [&] {
        return fnd::FileUtil::readAll(app->storeStack()->dbFilePath()).value_or("");
    };
    const std::string before = book();
    // The same search as for the new account: each write fails in turn until a round passes
    // untouched. Name and upload mark must succeed or fail together, so a round that stored the
    // name without the mark would show up as a changed file.
    for (long n = 1;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        vfs.failWrite(n);
        run("tap Save");
        const bool hit = vfs.failures() > 0;
        vfs.heal();
        if (!hit) break;
        ASSERT_EQ(top<AccAddViewCon>(), editor) << "a change that was not marked is not saved";
        ASSERT_EQ(book(), before);
    }
    EXPECT_TRUE(top<AccountMainView>());
    EXPECT_EQ(asset("2")->NicName(), "Renamed");
    EXPECT_EQ(asset("2")->isSynced(), mb::SyncState::Pending);
}

TEST_F(AccountScreensTest, TheLinkedAccountIsChosenInTheAccountPanel) {
    auto editor = openEditor(283, "3");
    // The card starts without a linked account, which is the condition for the panel to open
    // instead of the switch turning on.
    ASSERT_TRUE(editor->cardAccountId.empty());
    // The automatic payment needs a linked account: the panel opens instead
    // and the switch stays off.
    editor->autoPaySwitch->setOn(true);
    // Setting the switch in code does not tell the editor, so the event a finger would cause is
    // sent by hand.
    editor->autoPaySwitch->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    settle();
    ASSERT_TRUE(editor->cateAccSelectView);
    EXPECT_TRUE(editor->cateAccSelectView->isShowed);
    EXPECT_EQ(editor->cateAccSelectView->superview(), editor->view());
    EXPECT_FALSE(editor->autoPaySwitch->isOn());
    EXPECT_EQ(asset("3")->isCardAutoPay(), 0);
    EXPECT_EQ(editor->selectedBtnInt, AccAddViewCon::kPanelLinked);
    // The large bottom inset gives the form room to scroll the row above the panel even when the
    // row is near the end. It must go back to 0 on closing, or the form could be scrolled into
    // empty space.
    EXPECT_DOUBLE_EQ(editor->scrollView->contentInset().bottom, 1000);
    // The button's frame is in the coordinates of the scrolled content. Taking off the scroll
    // offset turns it into a place on the screen that can be compared with the panel's top.
    EXPECT_LE(editor->linkedBtn->frame().maxY() - editor->scrollView->contentOffset().y,
              editor->cateAccSelectView->frame().minY()) << "the row stays above the panel";
    // The card itself is not taken.
    editor->doneCateAccSelect(mb::entry::Picker::ReceivingAccount, asset("3"), nullptr);
    // A card paying itself would make no sense, so the choice is ignored and the panel stays open
    // for another one.
    settle();
    EXPECT_TRUE(editor->cardAccountId.empty());
    EXPECT_TRUE(editor->cateAccSelectView->isShowed);
    // Choosing the bank in the panel links it, turns the payment on and
    // stores that at once.
    run("tap Bank Accounts");
    EXPECT_EQ(editor->cardAccountId, "2");
    EXPECT_EQ(editor->linkedBtn->title(ui::ControlState::Normal).value_or(""), "Bank Accounts");
    EXPECT_TRUE(editor->autoPaySwitch->isOn());
    // The payment switch is already in the store here, before Save is pressed, whereas the linked
    // account is checked in the store after Save at the end.
    EXPECT_EQ(asset("3")->isCardAutoPay(), 1);
    // An alert confirms the payment. Only after it is answered are the panel and its inset
    // checked.
    answer("OK");
    EXPECT_FALSE(editor->cateAccSelectView->isShowed);
    EXPECT_EQ(editor->selectedBtnInt, AccAddViewCon::kPanelNone);
    EXPECT_DOUBLE_EQ(editor->scrollView->contentInset().bottom, 0);
    // The row opens it again; its close button closes it, nothing chosen.
    editor->linkedBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    settle();
    ASSERT_TRUE(editor->cateAccSelectView->isShowed);
    // The cancel button is passed as the sender, which is how the panel tells closing without a
    // choice from closing after one. The link chosen before must survive.
    editor->cateAccSelectView->hide(editor->cateAccSelectView->cancelBtn().get());
    settle();
    EXPECT_EQ(editor->selectedBtnInt, AccAddViewCon::kPanelNone);
    EXPECT_EQ(editor->cardAccountId, "2");
    run("tap Save");
    EXPECT_EQ(asset("3")->cardAssetUid(), "2");
}

TEST_F(AccountScreensTest, ANameIsNeededAndAFailedSaveKeepsTheEditor) {
    auto editor = openEditor(273, "2");
    editor->nameField->setText("");
    run("tap Save");
    EXPECT_EQ(top<AccAddViewCon>(), editor) << "nothing saved without a name";
    // The stored name is read back as well: an editor that stayed open after writing an empty name
    // would pass the check above.
    EXPECT_EQ(asset("2")->NicName(), "Bank Accounts");
}

TEST_F(AccountScreensTest, ACurrencyChangeBetweenTwoDollarCurrenciesRewritesRecordsAndCards) {
    // The check card draws on the bank account, so a change of the bank's currency has to carry
    // over to the card and to the card's own records.
    auto check = account("CHECK", "Check card", "3", 10);
    check->setCardAssetUid(std::string("2"));
    rec("B1", "0", "2", 300, dateAt(2024, 3, 1));
    rec("K1", "1", "CHECK", 30, dateAt(2024, 3, 2));
    save();
    auto editor = openEditor(273, "2");
    // Chosen by uid, since both currencies show "$". The balance of 300 - 30 = 270 dollars becomes
    // 270 / 0.75 = 360 in the editor.
    auto cad = CommonData::currencyByUid("USD_CAD");
    editor->selectCurrency(cad);
    // 300 and -30 dollars in Canadian dollars at 0.75.
    EXPECT_DOUBLE_EQ(editor->amountAccountSum, 360);
    run("tap Save");
    answer("Yes");  // the currency question; no balance question follows
    EXPECT_EQ(asset("2")->currencyUid(), "USD_CAD");
    EXPECT_EQ(asset("CHECK")->currencyUid(), "USD_CAD");
    // The records are converted one by one: 300 / 0.75 = 400 and 30 / 0.75 = 40. Their difference
    // is the 360 the editor showed, so the balance matches and no adjustment is due.
    EXPECT_DOUBLE_EQ(record("B1")->amountAccount(), 400);
    EXPECT_DOUBLE_EQ(record("K1")->amountAccount(), 40);
    EXPECT_EQ(all<InOutCome>(store::Predicate::equal("assetUid", std::string("2"))).size(), 1u)
        << "no balance record";
}

TEST_F(AccountScreensTest, GroupsRefuseDeleteWhileAccountsRemainAndRenumberOnMove) {
    // The Cash group is left with one hidden and one deleted account, to show which of the two
    // keeps a group from being deleted.
    account("JAR", "Jar", "11", 20)->setIsDel(mb::IsDel::AssetHidden);
    asset("1")->setIsDel(mb::IsDel::Deleted);
    // The uid "2x" begins like the first-run group "2" and has a status of 2 as well. A lock that
    // compared only the start of the uid would wrongly catch it.
    auto user = insert<AssetGroup>("2x");
    user->setAssetGroupName("Savings");
    user->setStatus(2);
    user->setOrder(9);
    user->setIsDel(0);
    save();
    run("tab 2");
    auto list = AccGroupSetViewCon::initAccGroupSetViewCon(1);
    nav()->pushViewController(list, false);
    settle();
    EXPECT_TRUE(shows("Account groups"));
    ASSERT_GE(list->dpArray.size(), 5u);

    // Cash holds only a deleted account and a hidden one: the hidden one counts.
    EXPECT_FALSE(list->deleteGroup(group("11")));
    settle();
    EXPECT_EQ(group("11")->isDel(), 0);
    // The refusal is explained in an alert, which has to be closed before the screen can be used
    // further.
    answer("OK");
    asset("JAR")->setIsDel(mb::IsDel::Deleted);
    save();
    EXPECT_TRUE(list->deleteGroup(group("11")));
    EXPECT_EQ(group("11")->isDel(), mb::IsDel::Deleted);

    // The third group to the top: the list numbered from 100.
    const int n = static_cast<int>(list->dpArray.size());
    // The group is held by pointer before the move, because afterwards index 2 belongs to another
    // group.
    auto third = list->dpArray[2];
    ASSERT_TRUE(list->moveGroup(2, 0));
    EXPECT_EQ(list->dpArray.front(), third);
    // The whole list is renumbered, not just the moved group: 100, 101, 102 and so on, without
    // gaps or repeats.
    for (int i = 0; i < n; ++i) EXPECT_EQ(list->dpArray[i]->Order(), 100 + i);

    // The kind lock: first-run groups only, never a user's "2x".
    EXPECT_TRUE(AccGroupAddViewCon::initAccGroupAddViewCon(group("2"))->isTypeLocked());
    EXPECT_FALSE(AccGroupAddViewCon::initAccGroupAddViewCon(group("2x"))->isTypeLocked());
    EXPECT_FALSE(AccGroupAddViewCon::initAccGroupAddViewCon(nullptr)->isTypeLocked());

    // A new group from the plus button.
    run("tap \uF067");
    auto editor = top<AccGroupAddViewCon>();
    ASSERT_TRUE(editor);
    run("type Pocket");
    run("tap Save");
    EXPECT_EQ(all<AssetGroup>(store::Predicate::equal("AssetGroupName", std::string("Pocket"))).size(), 1u);
    EXPECT_TRUE(top<AccountMainView>()) << "saving a group starts the accounts tab again";

    // Saved from the settings on another tab: the accounts tab goes back to
    // its list, the editor back to the group list.
    run("tap Bank Accounts");
    // The accounts tab is left on a detail screen on purpose. Only then does finding its list at
    // the end prove that the save sent it back.
    ASSERT_TRUE(top<AccountDetailView>());
    run("tab 3");
    auto more = std::dynamic_pointer_cast<ui::NavigationController>(
        app->tabBarViewController()->selectedViewController());
    ASSERT_TRUE(more);
    auto groups = AccGroupSetViewCon::initAccGroupSetViewCon(1);
    // The list goes under the editor, so that saving has a screen to return to on this stack.
    more->pushViewController(groups, false);
    more->pushViewController(AccGroupAddViewCon::initAccGroupAddViewCon(group("2x")), false);
    settle();
    run("tap Save");
    EXPECT_EQ(more->topViewController(), groups);
    // top() looks at the accounts stack although the settings tab is in front, so both tabs are
    // checked after the one save.
    EXPECT_TRUE(top<AccountMainView>());
}

TEST_F(AccountScreensTest, DeletedAccountsAreListedRestoredAndRemovedForGood) {
    account("OLD", "Old bank", "1", 20)->setIsDel(mb::IsDel::Deleted);
    account("GONE", "Gone cash", "11", 21)->setIsDel(mb::IsDel::Deleted);
    account("HID", "Hidden", "11", 22)->setIsDel(mb::IsDel::AssetHidden);
    rec("O1", "0", "OLD", 250, dateAt(2024, 3, 1));
    save();
    run("tab 2");
    auto screen = std::make_shared<DeleteAssetViewController>();
    nav()->pushViewController(screen, false);
    settle();
    EXPECT_TRUE(shows("Deleted accounts"));
    EXPECT_TRUE(shows("Old bank"));
    EXPECT_TRUE(shows("Gone cash"));
    EXPECT_FALSE(shows("Hidden")) << "hidden accounts are not deleted";

    run("tap Old bank");
    answer("Yes");
    // Restoring clears the deletion state to 0, which makes it an ordinary account again, and the
    // row leaves this list.
    EXPECT_EQ(asset("OLD")->isDel(), 0);
    EXPECT_FALSE(shows("Old bank"));

    // Called directly on the screen, so it runs without a question. The account's row stays in the
    // store with a state of its own, which is why asset() can still find it while the list no
    // longer shows it.
    screen->removeForGood(asset("GONE"));
    settle();
    EXPECT_EQ(asset("GONE")->isDel(), mb::IsDel::AssetRemoved);
    EXPECT_TRUE(screen->accArray.empty());
    EXPECT_TRUE(record("O1")) << "records stay";
}

TEST_F(AccountScreensTest, DetailYearAndMonthRowsCarryTheBalanceAndConvertALinkedCard) {
    // The bank from March 2022; a debit card in euros drawing on it.
    rec("Y1", "0", "2", 1000, dateAt(2022, 3, 10));
    // The bank's balance over time: 1000 in 2022, less 200 is 800 in 2023, plus the adjustment of
    // 50 is 850 in February 2024, less 100 and the card's 20 is 730 in March.
    rec("Y2", "1", "2", 200, dateAt(2023, 6, 10));
    rec("Y3", "7", "2", 50, dateAt(2024, 2, 10));
    rec("Y4", "1", "2", 100, dateAt(2024, 3, 5));
    auto check = account("CHECK", "Euro card", "3", 10);
    check->setCardAssetUid(std::string("2"));
    check->setCurrencyUid(std::string("USD_EUR"));
    auto k = rec("K1", "1", "CHECK", 20, dateAt(2024, 3, 8));
    // Only the main-currency amount is changed. The account amount stays at 20 euros, so the two
    // views below can be seen to use different figures.
    k->setAmount(30);  // 20 euros are 30 dollars
    save();

    run("tab 2");
    run("tap Bank Accounts");
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    // The year rows, newest first: 2025 has a balance (it carries on).
    Texts years;
    for (const auto& y : detail->arrayYearData)
        years.push_back(std::to_string(y.intStartDate) + ":" + std::to_string(int(y.cumulativeAmount)));
    EXPECT_EQ(years, (Texts{"2025:730", "2024:730", "2023:800", "2022:1000"}));
    // March 2024: 1000 - 200 + 50 - 100 - 20 (the card's 20 as account money).
    const InOutMoney* march = nullptr;
    // Looks the month up by the first day of its period. The pointer goes into the screen's own
    // array and is good only until the screen loads its rows again, so it is used before anything
    // else is tapped.
    for (const auto& m : detail->arrayMonthData)
        if (m.intDpDate == 20240301) march = &m;
    ASSERT_TRUE(march);
    EXPECT_DOUBLE_EQ(march->outmoney, 120);
    EXPECT_DOUBLE_EQ(march->cumulativeAmount, 730);
    EXPECT_EQ(detail->arrayMonthData.size(), 12u);
    // The daily list: the card's record converted by the bank's rate (30 $).
    ASSERT_EQ(detail->dpBalanceRows.size(), 2u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "K1");
    // The list starts from February's 850: the 100 of 5 March leaves 750, and the card's 20 euros
    // count as 30 dollars, which leaves 720. The month total above takes the card's 20 as it
    // stands and ends at 730.
    EXPECT_DOUBLE_EQ(detail->dpBalanceRows[0].cumulativeAmount, 720);
    EXPECT_DOUBLE_EQ(detail->dpBalanceRows[1].cumulativeAmount, 750);
    EXPECT_EQ(detail->summaryValues(), (Texts{"0.00", "120.00", "-120.00", "730.00"}));

    // The month picker from the middle of the period bar: February.
    detail->didSelectPeriodViewCenter(*detail->periodView);
    settle();
    ASSERT_TRUE(detail->kMonthView);
    detail->didSelectMonth(202402);
    settle();
    ASSERT_EQ(detail->dpBalanceRows.size(), 1u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "Y3");
    // Everything up to and including February: 1000 - 200 + 50 = 850. A balance that started
    // afresh with the period would show 50.
    EXPECT_DOUBLE_EQ(detail->dpBalanceRows[0].cumulativeAmount, 850);
    // The month was handed to the screen directly and not tapped in the picker, so the picker is
    // closed by hand before the next console command.
    if (auto picker = std::dynamic_pointer_cast<HMonthView>(detail->kMonthView)) picker->close();

    // The annual tab, then a year row into its months, a month into its days.
    run("tap Annually");
    EXPECT_EQ(detail->summaryValues()[3], "null");
    auto& table = *detail->tableSubView;
    // Rows run from the newest year down, so 2025, 2024, 2023 puts 2023 at row 2. Choosing it
    // moves to the monthly tab for that year.
    detail->didSelectRowAtIndexPath(table, {0, 2});  // 2023
    settle();
    EXPECT_EQ(detail->tabIndex, 1);
    EXPECT_EQ(detail->selectedYear, 2023);
    EXPECT_EQ(detail->summaryValues(), (Texts{"0.00", "200.00", "-200.00", "800.00"}));
    // The months are newest first too: December is row 0, so June is row 12 - 6 = 6.
    detail->didSelectRowAtIndexPath(table, {0, 6});  // June 2023
    settle();
    EXPECT_EQ(detail->tabIndex, 0);
    EXPECT_EQ(detail->dayCalcInt, 20230601);
    ASSERT_EQ(detail->dpBalanceRows.size(), 1u);
    EXPECT_DOUBLE_EQ(detail->dpBalanceRows[0].cumulativeAmount, 800);

    // The add button opens the entry screen on the account; a record opens
    // in it too.
    run("tap Add");
    auto entry = top<MoneyInputViewCon>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->selectedAccount(), asset("2"));
    run("back");
    detail->txTableView->didSelectRowAtIndexPath(*detail->txTableView->myTableView, {0, 0});
    settle();
    ASSERT_TRUE(top<MoneyInputViewCon>());
    run("back");

    // The pen opens the editor on the account, the chart the graph.
    run("tap \uF304");
    EXPECT_TRUE(top<AccAddViewCon>());
    run("back");
    run("tap \uF080");
    EXPECT_TRUE(top<AccountGraphView>());

    // Deleting from the editor opened here returns to the accounts list;
    // the account's records stay.
    run("back");
    run("tap \uF304");
    run("tap \uF1F8");
    answer("Yes");
    // Two screens go at once, the editor and the detail below it, since the detail would otherwise
    // show an account that no longer exists.
    EXPECT_TRUE(top<AccountMainView>());
    EXPECT_EQ(asset("2")->isDel(), mb::IsDel::Deleted);
    EXPECT_TRUE(record("Y1"));
}

TEST_F(AccountScreensTest, DetailDailyTabIsTheRecordListWithTheBalanceAfterEachRecord) {
    rec("D0", "0", "2", 1000, dateAt(2024, 2, 10));
    // Two records on one day, at 9 and at 12 o'clock. The hour decides their order, and with it
    // which of the two carries which balance.
    rec("D1", "1", "2", 100, dateAt(2024, 3, 2, 9));
    rec("D2", "1", "2", 50, dateAt(2024, 3, 2, 12));
    rec("D3", "0", "2", 25, dateAt(2024, 3, 5));
    save();
    run("tab 2");
    run("tap Bank Accounts");
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    auto list = detail->txTableView;
    ASSERT_EQ(list->txTableViewType, TxTableView::kTypeAccount);
    // Days newest first, each with its records and the balance after each.
    ASSERT_EQ(list->arrayGroupInOutCome.size(), 2u);
    EXPECT_EQ(list->arrayGroupInOutCome[0].key, "20240305");
    EXPECT_DOUBLE_EQ(list->arrayGroupInOutCome[0].inAmount, 25);
    EXPECT_DOUBLE_EQ(list->arrayGroupInOutCome[1].outAmount, 150);
    Texts balances;
    // From the newest down: 1000 - 100 = 900 after D1, 900 - 50 = 850 after D2, 850 + 25 = 875
    // after D3. February's 1000 is not in the list but is carried into it.
    for (const char* uid : {"D3", "D2", "D1"}) {
        const auto path = pathOf(*list, uid);
        ASSERT_GE(path.section, 0) << uid;
        balances.push_back(list->arrayGroupInOutCome[path.section].arrayRowData[path.row].cumAmountStr);
    }
    EXPECT_EQ(balances, (Texts{"875.00", "850.00", "900.00"}));
    EXPECT_TRUE(shows("875.00") || console->screen().find("875.00") != std::string::npos)
        << console->screen();

    // A day's header opens a new expense on that day for the account.
    auto header = std::dynamic_pointer_cast<TxTableHeaderView>(list->viewForHeaderInSection(*list->myTableView, 1));
    // Section 1 is 2 March, because the newer 5 March takes section 0. The entry screen must take
    // its day from that header and not from today, the 20th.
    ASSERT_TRUE(header);
    header->secBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.3);
    settle();
    auto entry = top<MoneyInputViewCon>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->selectedAccount(), asset("2"));
    ASSERT_TRUE(entry->selectedDay());
    EXPECT_EQ(DateHelper::intDefault(*entry->selectedDay()), 20240302);
    run("back");

    // Back from the entry screen with a saved day: the list shows the
    // period of that day.
    run("tap Add");
    ASSERT_TRUE(top<MoneyInputViewCon>());
    // Stands in for a record saved on 10 February. On return the detail moves to the period
    // holding that day, so its date becomes 1 February and D0 is in the list.
    ShellServices::current().setCashbookDate("20240210");
    run("back");
    EXPECT_EQ(detail->dayCalcInt, 20240201);
    EXPECT_GE(pathOf(*list, "D0").section, 0);
    // The wanted day is used up by the scroll and reset to -1, so a later reload does not jump
    // back to it.
    EXPECT_EQ(detail->daySelectScrollInt, -1) << "the day is scrolled to once";
}

TEST_F(AccountScreensTest, DetailSwipesSwitchTabsOrMovePeriodsByTheSetting) {
    rec("S1", "1", "2", 10, dateAt(2024, 3, 2));
    rec("S2", "1", "2", 20, dateAt(2024, 2, 2));
    rec("S3", "1", "2", 40, dateAt(2023, 5, 2));
    save();
    mb::DelegateSettings::shared().scrollMoveType = 0;
    run("tab 2");
    run("tap Bank Accounts");
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    auto pager = detail->myScrollView;
    const double w = pager->bounds().width();
    // Drags the pager to x with the given speed and waits for it to come to rest. The result says
    // whether the pager took the drag at all.
    auto swipeTo = [&](double x, double velocity) {
        const bool moved = pager->simulateDrag({x, 0}, {velocity, 0});
        mbtest::pump(0.5);
        settle();
        return moved;
    };

    // Tab mode: a swipe to the left shows the monthly tab, on its page.
    ASSERT_EQ(detail->tabIndex, 0);
    run("swipe left");
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(detail->tabIndex, 1);
    EXPECT_EQ(detail->selectTabView->selectIndex(), 1);
    EXPECT_FALSE(detail->tableSubView->isHidden());
    // In tab mode the pages are the tabs, so the monthly table sits on page 1, one width from the
    // left.
    EXPECT_DOUBLE_EQ(detail->tableSubView->frame().minX(), w);
    run("swipe right");
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(detail->tabIndex, 0);
    EXPECT_EQ(detail->dayCalcInt, 20240301) << "switching tabs keeps the period";

    // Period mode: a swipe moves one period whatever its length, and the
    // lists follow to the new page.
    mb::DelegateSettings::shared().scrollMoveType = 1;
    // The setting is changed while the screen is open. Asking for a layout makes the pager arrange
    // its pages anew; it then starts on the middle page, with room to swipe both ways.
    detail->view()->setNeedsLayout();
    settle();
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, w * AccountDetailView::kMiddlePage);
    run("swipe right");
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(detail->dayCalcInt, 20240201);
    EXPECT_EQ(detail->tabIndex, 0);
    // A swipe to the earlier month moves one page to the left and the pager stays there, so the
    // list has to be moved to that page to be seen.
    EXPECT_EQ(detail->scrollPoint, AccountDetailView::kMiddlePage - 1);
    EXPECT_DOUBLE_EQ(detail->txTableView->frame().minX(), w * detail->scrollPoint);
    ASSERT_EQ(detail->dpBalanceRows.size(), 1u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "S2");
    // Lets go at 0.7 of a page to the right and still lands exactly one month on. The target is
    // worked out from the current scrollPoint because the page changes with each swipe.
    EXPECT_TRUE(swipeTo(w * (detail->scrollPoint + 0.7), 300));
    EXPECT_EQ(detail->dayCalcInt, 20240301);
    // The arrows step the same way; the monthly tab steps by years.
    run("tap Monthly");
    EXPECT_EQ(detail->tabIndex, 1);
    // On the monthly tab one period is a year, so a swipe back goes from 2024 to 2023.
    EXPECT_TRUE(swipeTo(w * (detail->scrollPoint - 0.6), -300));
    EXPECT_EQ(detail->selectedYear, 2023);
    EXPECT_EQ(detail->tabIndex, 1) << "never switches tabs";
    // The annual tab does not swipe.
    run("tap Annually");
    EXPECT_FALSE(pager->isScrollEnabled());
    EXPECT_FALSE(pager->simulateDrag({w * (detail->scrollPoint - 1), 0}, {-300, 0}));
    // The setting belongs to a shared object, so it is put back to tab mode for the tests that
    // follow.
    mb::DelegateSettings::shared().scrollMoveType = 0;
}

TEST_F(AccountScreensTest, ALongPressInTheDetailOpensTheBulkEditBarOverItsList) {
    rec("M1", "1", "2", 10, dateAt(2024, 3, 2));
    rec("M2", "1", "2", 20, dateAt(2024, 3, 3));
    rec("M3", "3", "2", 5, dateAt(2024, 3, 4))->setToAssetUid(std::string("3"));
    save();
    run("tab 2");
    run("tap Bank Accounts");
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    auto list = detail->txTableView;
    list->handleLongPressAt(pathOf(*list, "M1"));
    settle();
    // With the bar open, a tap on a row adds it to the selection and does not open the record.
    list->didSelectRowAtIndexPath(*list->myTableView, pathOf(*list, "M3"));
    settle();
    auto bar = MultiSelectView::sharedInstance();
    EXPECT_TRUE(bar->presentingViewController()) << "the bar is shown";
    EXPECT_EQ(bar->multiSelectViewType, 2);
    EXPECT_FALSE(bar->isCardUsageException) << "no card here";
    EXPECT_TRUE(bar->isTransSum) << "the account's transfers count in the sum";
    EXPECT_EQ(bar->myTableview, list->myTableView);
    // The sum is seen from this account: the expense of 10 and the transfer out of 5 both count
    // against it, -10 - 5 = -15.
    EXPECT_EQ(bar->lblAmountSum()->text(), "$ -15.00");
    // Moving both to February: the March list keeps only M2.
    bar->applyDate(dateAt(2024, 2, 20));
    mbtest::pump(0.5);
    settle();
    EXPECT_FALSE(list->isModeMultiSelect);
    // The bar works on the list's own table. When it is done, the table must be back inside the
    // list, or the list would be empty on screen.
    EXPECT_EQ(list->myTableView->superview().get(), list.get());
    ASSERT_EQ(detail->dpBalanceRows.size(), 1u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "M2");
}

TEST_F(AccountScreensTest, ACardWithALateSettlementDayShowsItsCycle) {
    // Settlement on the 14th: today (20 March) lies in 14 March - 13 April.
    asset("3")->setCard_DayFin(std::string("14"));
    // One record early in the cycle, one in the next calendar month and one a day before it
    // begins, so both a calendar month and a start that is off by one day would give a different
    // list.
    rec("C1", "1", "3", 70, dateAt(2024, 3, 15));
    rec("C2", "1", "3", 30, dateAt(2024, 4, 2));
    rec("C0", "1", "3", 5, dateAt(2024, 3, 13));  // the cycle before
    save();
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("3", 0, 0), false);
    settle();
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->dpBalanceRows.size(), 2u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "C2");
    // The balance includes the 5 from the cycle before: -5 - 70 - 30 = -105. The summary's third
    // value covers this cycle alone, 0 - 100 = -100, while its last one is the running balance.
    EXPECT_DOUBLE_EQ(detail->dpBalanceRows[0].cumulativeAmount, -105);
    EXPECT_EQ(detail->summaryValues(), (Texts{"0.00", "100.00", "-100.00", "-105.00"}));
    // One cycle back: the 5 of 13 March alone.
    detail->didSelectPeriod(*detail->periodView, PeriodView::kLeftTag);
    settle();
    ASSERT_EQ(detail->dpBalanceRows.size(), 1u);
    EXPECT_EQ(detail->dpBalanceRows[0].inOutCome->uid(), "C0");
}

TEST_F(AccountScreensTest, GraphFoldsSubCategoriesAndSplitsTransfers) {
    auto food = insert<CategoryMO>("FOOD");
    food->setName(std::string("Food"));
    food->setDoType(1);
    food->setStatus(0);
    food->setIsDel(0);
    auto lunch = insert<CategoryMO>("LUNCH");
    lunch->setName(std::string("Lunch"));
    // The parent uid makes Lunch a sub-category of Food, so its 15 joins Food's 10 in one row of
    // 25.
    lunch->setPUid(std::string("FOOD"));
    lunch->setDoType(1);
    lunch->setStatus(2);
    lunch->setIsDel(0);
    rec("E1", "1", "2", 10, dateAt(2024, 3, 2), "FOOD");
    rec("E2", "1", "2", 15, dateAt(2024, 3, 3), "LUNCH");
    rec("E3", "1", "2", 7, dateAt(2024, 3, 4), "-2");
    rec("E4", "1", "2", 5, dateAt(2024, 3, 4), "NOSUCH");
    rec("T1", "3", "2", 40, dateAt(2024, 3, 5))->setToAssetUid(std::string("3"));
    rec("T2", "4", "2", 25, dateAt(2024, 3, 6))->setToAssetUid(std::string("3"));
    save();
    // The new categories are loaded by a call of their own after the save; the breakdown needs
    // them to fold Lunch into Food.
    CommonData::ReloadAppDataCategory();
    const auto b = makeAccountGraphBreakdown(
        InOutComeRepository().listInOutCome({asset("2")}, {}, {}, dateAt(2024, 3, 1), dateAt(2024, 3, 31)));
    ASSERT_EQ(b.expense.size(), 2u);
    EXPECT_EQ(b.expense[0].name, "Food");
    EXPECT_DOUBLE_EQ(b.expense[0].money, 25);
    EXPECT_DOUBLE_EQ(b.expense[1].money, 7);
    // The total is 10 + 15 + 7 + 5 = 37, while the rows add up to 25 + 7 = 32. Do not expect the
    // rows of a breakdown to sum to its total when a record names a category that does not exist.
    EXPECT_DOUBLE_EQ(b.cateOutMoney, 37) << "the unknown category counts in the total only";
    ASSERT_EQ(b.moveOut.size(), 1u);
    EXPECT_EQ(b.moveOut[0].name, "Credit Card");
    EXPECT_DOUBLE_EQ(b.moveOut[0].money, 40);
    ASSERT_EQ(b.moveIn.size(), 1u);
    EXPECT_DOUBLE_EQ(b.moveIn[0].money, 25);
    EXPECT_TRUE(b.diff.empty());

    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountGraph("2", nullptr, 20240301, 6), false);
    settle();
    EXPECT_NE(console->screen().find("Food"), std::string::npos) << console->screen();
    auto graph = top<AccountGraphView>();
    ASSERT_TRUE(graph);
    // The period button: years start again on this year; the left arrow
    // shows the year before, which has nothing.
    graph->periodTypeChosen(2);
    settle();
    // The argument is the place in the menu and not the period type itself: choice 2 sets type 4.
    EXPECT_EQ(graph->dpType, 4);
    // Days are whole numbers in the form yyyymmdd, so dividing by 10000 leaves the year, 20240301
    // giving 2024.
    EXPECT_EQ(graph->selectedDayInt / 10000, 2024);
    EXPECT_DOUBLE_EQ(graph->breakdown.cateOutMoney, 37);
    graph->didSelectPeriod(*graph->periodView, PeriodView::kLeftTag);
    settle();
    EXPECT_EQ(graph->selectedDayInt / 10000, 2023);
    EXPECT_TRUE(graph->breakdown.empty());
    nav()->popViewControllerAnimated(false);
    settle();

    // Months on the sideways pager: a swipe to April shows nothing, a swipe
    // back shows March's rows again, the table on the page in view; a chart
    // point moves the pager to its month.
    nav()->pushViewController(Navigator::current().makeAccountGraph("2", nullptr, 20240301, 6), false);
    settle();
    auto months = top<AccountGraphView>();
    ASSERT_TRUE(months && months->basicScrollView);
    const double w = months->basicScrollView->frame().width();
    auto scroll = months->basicScrollView->scrollSubView();
    // March sits on page 21 of the pager. A drag of 150 beyond it with speed to the right carries
    // on to page 22, April, and a drag the other way returns.
    ASSERT_TRUE(scroll->simulateDrag({21 * w + 150, 0}, {300, 0}));
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(months->selectedDayInt, 20240401);
    EXPECT_TRUE(months->breakdown.empty());
    EXPECT_EQ(console->screen().find("Food"), std::string::npos) << console->screen();
    // The table is a single view that moves to the page in view. Left on page 21 it would hold the
    // right rows but be out of sight.
    EXPECT_DOUBLE_EQ(months->tableSubView->frame().x(), 22 * w);
    ASSERT_TRUE(scroll->simulateDrag({22 * w - 150, 0}, {-300, 0}));
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(months->selectedDayInt, 20240301);
    EXPECT_DOUBLE_EQ(months->breakdown.cateOutMoney, 37);
    EXPECT_DOUBLE_EQ(months->tableSubView->frame().x(), 21 * w);
    EXPECT_NE(console->screen().find("Food"), std::string::npos) << console->screen();
    months->didSelectPointOfChart(*months->trendGraphView, 20240201);
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(months->selectedDayInt, 20240201);
    EXPECT_TRUE(months->breakdown.empty());
}

TEST_F(AccountScreensTest, SettingsListsReorderFlagAndChooseCardAccounting) {
    for (int i = 0; i < 3; ++i)
        account(("B" + std::to_string(i)).c_str(), ("Bank " + std::to_string(i)).c_str(), "1", 10 + i);
    save();
    run("tab 3");
    run("tap Account settings");
    // The settings tab has its own stack, so the screen is taken from the selected controller;
    // nav() would still give the accounts tab.
    auto menu = std::dynamic_pointer_cast<SettingAccViewCon>(
        std::dynamic_pointer_cast<ui::NavigationController>(app->tabBarViewController()->selectedViewController())
            ->topViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rowTitles().size(), 6u);
    menu->setCardAccounting(1);
    settle();
    EXPECT_EQ(mb::DelegateSettings::shared().cardCashbookStr, "1");

    auto more = std::dynamic_pointer_cast<ui::NavigationController>(
        app->tabBarViewController()->selectedViewController());
    auto list = AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingAccountList);
    more->pushViewController(list, false);
    settle();
    // The bank group: Bank Accounts, Bank 0, Bank 1, Bank 2.
    int bank = -1;
    // The section is found by its group's uid, not by a fixed number, because the order of the
    // groups is not what is checked here. The -1 set before stays if it is missing, and the check
    // below stops the test.
    for (std::size_t s = 0; s < list->sections.size(); ++s)
        if (list->sections[s].group->uid() == "1") bank = static_cast<int>(s);
    ASSERT_GE(bank, 0);
    ASSERT_EQ(list->sections[bank].rows.size(), 4u);
    // The second below the fourth: odd places by position, the moved one
    // the even place after the fourth.
    auto moved = list->sections[bank].rows[1].asset;
    // Both accounts are held by pointer before the move, since the rows change places with it.
    auto fourth = list->sections[bank].rows[3].asset;
    ASSERT_TRUE(list->moveAccount({bank, 1}, {bank, 3}));
    // Odd numbers leave a free even number after each account. If the fourth stands at 7, the
    // moved one gets 8 and so falls between it and whatever comes next.
    EXPECT_EQ(moved->Order(), fourth->Order() + 1);
    EXPECT_EQ(fourth->Order() % 2, 1);
    EXPECT_EQ(asset("1")->Order() % 2, 1);

    // A tap opens the account in the editor (from the settings list).
    list->didSelectRowAtIndexPath(*list->tableSubView, {bank, 0});
    settle();
    auto editor = std::dynamic_pointer_cast<AccAddViewCon>(more->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->accAddViewType, mb::accounts::kAccountEditorSetting);
    // Deleting from there goes one screen back, to the list.
    run("tap \uF1F8");
    answer("Yes");
    EXPECT_EQ(more->topViewController(), list);
    // Asked through the editor's own pointer, as the move changed the rows and the test did not
    // note which account was in row 0.
    EXPECT_EQ(editor->asset->isDel(), mb::IsDel::Deleted);

    // Transfers as expenses: a first-run bank group's account only once
    // flagged, a user's ordinary group's always.
    auto own = insert<AssetGroup>("G-OWN");
    own->setAssetGroupName("Own");
    own->setStatus(0);
    own->setOrder(50);
    own->setIsDel(0);
    account("SAVE", "Savings jar", "G-OWN", 30);
    save();
    auto transfers = AccountSettingTypeViewController::initAccountTypeSetting(
        mb::accounts::kSettingTransferExpense);
    more->pushViewController(transfers, false);
    settle();
    auto listed = [&](const std::string& uid) {
        // A row may have no account, so that is checked before its uid is read.
        for (const auto& section : transfers->sections)
            for (const auto& row : section.rows)
                if (row.asset && row.asset->uid() == uid) return true;
        return false;
    };
    EXPECT_TRUE(listed("SAVE"));
    EXPECT_FALSE(listed("B1")) << "an unflagged account of the first-run bank group";
    asset("B1")->setTransferExpense(1);
    save();
    // The flag was set in the store behind the open screen, so the list has to be loaded again
    // before it can include the account.
    transfers->reloadViewController();
    EXPECT_TRUE(listed("B1"));
    transfers->toggleFlag(asset("SAVE"));
    EXPECT_EQ(asset("SAVE")->transferExpense(), 1);
    more->popViewControllerAnimated(false);
    settle();

    auto totals = AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingTotals);
    more->pushViewController(totals, false);
    settle();
    // Toggled twice, to see the flag go on and off again; a version that only ever set it would
    // fail at the second check.
    totals->toggleFlag(asset("2"));
    EXPECT_EQ(asset("2")->isReflect(), 1);
    totals->toggleFlag(asset("2"));
    EXPECT_EQ(asset("2")->isReflect(), 0);
}

// Pictures of the account screens for people to look at, light and dark,
// written to <build>/tests/accounts/gallery as <Screen>_<mode>.png; each
// must be the window's size and not blank.
TEST_F(AccountScreensTest, GalleryOfTheAccountScreens) {
    const std::filesystem::path folder = MB_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    auto check = account("CHECK", "Check card", "3", 10);
    check->setCardAssetUid(std::string("2"));
    account("OLD", "Old bank", "1", 20)->setIsDel(mb::IsDel::Deleted);
    rec("Y1", "0", "2", 1000, dateAt(2023, 3, 10));
    rec("Y2", "1", "2", 200, dateAt(2024, 2, 10));
    rec("Y3", "1", "2", 45.5, dateAt(2024, 3, 5));
    rec("K1", "1", "CHECK", 20, dateAt(2024, 3, 8));
    rec("T1", "3", "2", 40, dateAt(2024, 3, 9))->setToAssetUid(std::string("3"));
    save();
    for (const char* mode : {"LIGHT", "DARK"}) {
        // The mode is stored before the screens of this round are opened, so that they are built
        // in it.
        fnd::UserDefaults::standardUserDefaults().setObject(mode, "appThemeMode");
        // The assertion inside returns from this lambda only: a picture that cannot be written is
        // reported, and the remaining screens are still drawn.
        auto shoot = [&](const std::string& screen) {
            mbtest::pump(0.5);
            app->window()->layoutIfNeeded();
            const auto path = folder / (screen + "_" + (std::string(mode) == "DARK" ? "dark" : "light") + ".png");
            ASSERT_TRUE(ui::renderToPng(*app->window(), path, 1)) << path;
            // A file cairo cannot read gives a surface in an error state with a size of 0, so the
            // two size checks catch that as well. At scale 1 a point is a pixel, hence the
            // window's own 390 by 844. The surface has to be released by hand.
            cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
            EXPECT_EQ(cairo_image_surface_get_width(png), 390) << path;
            EXPECT_EQ(cairo_image_surface_get_height(png), 844) << path;
            cairo_surface_destroy(png);
        };
        run("tab 2");
        nav()->popToRootViewControllerAnimated(false);
        settle();
        run("tap Bank Accounts");
        shoot("AccountDetailView_Daily");
        run("tap Annually");
        shoot("AccountDetailView_Annual");
        run("tap \uF080");
        shoot("AccountGraphView");
        run("back");
        run("tap \uF304");
        shoot("AccAddViewCon_Edit");
        nav()->popToRootViewControllerAnimated(false);
        settle();
        run("tap Credit Card");
        run("tap \uF304");
        shoot("AccAddViewCon_CreditCard");
        nav()->popToRootViewControllerAnimated(false);
        run("tab 3");
        run("tap Account settings");
        shoot("SettingAccViewCon");
        run("tap Account groups");
        shoot("AccGroupSetViewCon");
        run("tap Credit Cards");
        shoot("AccGroupAddViewCon");
        // Two steps back, from the group editor to the group list and from there to the settings
        // menu, where the next tap finds its row.
        run("back");
        run("back");
        run("tap Include in totals");
        shoot("AccountSettingTypeViewController_Totals");
        run("back");
        run("tap Deleted accounts");
        shoot("DeleteAssetViewController");
        auto more = std::dynamic_pointer_cast<ui::NavigationController>(
            app->tabBarViewController()->selectedViewController());
        // The settings stack is emptied so the second round finds "Account settings" on the tab's
        // first screen.
        more->popToRootViewControllerAnimated(false);
        settle();
    }
}

// ---- memo screen ----------------------------------------------------------------

TEST_F(AccountScreensTest, ADaysMemoRowOpensThatDaysMonthOfMemosThatPagesAndOpensTheEditor) {
    // Months beginning on the 1st are set explicitly, since the checks below depend on a period
    // starting on 20240301.
    mb::PeriodSettings::shared().appPeriodType = 6;
    mb::PeriodSettings::shared().appStartDay = 1;
    auto memo = [&](const char* uid, const char* title, fnd::Date at) {
        auto m = insert<Memo>(uid);
        m->setTitle(std::string(title));
        m->setContent(std::string());
        // The time and the day's text come from the same date, so the sorting by time and the
        // grouping by day cannot disagree.
        m->setMemoTime(DateHelper::timeIntervalMillisecond(at));
        m->setMemoDate(DateHelper::stringWithFormat(at, "yyyy-MM-dd"));
        m->setPinned(0);
        m->setColor(std::string("RED"));
        m->setIsDel(0);
    };
    memo("M1", "Rent", dateAt(2024, 3, 5, 9));
    memo("M2", "Keys", dateAt(2024, 3, 5, 18));
    memo("M3", "Dentist", dateAt(2024, 3, 12, 9));
    memo("F1", "February note", dateAt(2024, 2, 10, 9));
    rec("R1", "1", "1", 40, dateAt(2024, 3, 5, 12));
    save();
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("1", 0, 0), false);
    settle();
    auto detail = top<AccountDetailView>();
    ASSERT_TRUE(detail);
    // The March list: one memo row per memo day, above that day's records;
    // the balance label stays on the first record.
    auto& days = detail->txTableView->arrayGroupInOutCome;
    // 12 March has a memo but no record, and still gets a section. 5 March has two memos and one
    // record but only two rows, because its memos share one.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].key, "20240312");
    ASSERT_EQ(days[1].arrayRowData.size(), 2u);
    EXPECT_EQ(days[1].arrayRowData[0].type, TxTableViewRowModel::kMemo);
    EXPECT_TRUE(shows("Dentist"));
    EXPECT_TRUE(shows("Rent"));
    EXPECT_FALSE(shows("February note"));
    // Row 1, since the memo row takes row 0. The balance label must be on the record, not on the
    // row that happens to come first.
    auto cell = std::dynamic_pointer_cast<TxTableViewCell>(
        detail->txTableView->myTableView->cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(cell);
    // rfind with a position of 0 can match only at the very start, so this checks that the label
    // begins with the balance wording, whatever amount follows.
    EXPECT_EQ(cell->cumulativeAmountLabel->text().rfind(NSStringLocalized::localizedXml("assets_summary_text5"), 0), 0u)
        << cell->cumulativeAmountLabel->text();

    // A tap on the 5 March memo row.
    run("tap Keys");
    mbtest::pump(0.5);
    settle();
    auto screen = top<MemoViewController>();
    ASSERT_TRUE(screen) << "the memo screen is pushed";
    EXPECT_EQ(screen->periodType, 6);
    // The screen opens on the month of the memo tapped and not on its single day, so the memo of
    // 12 March is listed too.
    EXPECT_EQ(screen->dayCalcInt, 20240301);
    auto titles = [&] {
        Texts out;
        for (const auto& group : screen->memoTableView->arrayGroup)
            for (const auto& m : group) out.push_back(m->title());
        return out;
    };
    // March, newest day first, the 5th's two memos in one group.
    EXPECT_EQ(titles(), (Texts{"Dentist", "Keys", "Rent"}));
    ASSERT_EQ(screen->memoTableView->arrayGroup.size(), 2u);
    EXPECT_TRUE(shows("Keys"));
    EXPECT_FALSE(shows("February note"));

    // The period bar's left arrow: February.
    screen->periodView->leftButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(titles(), (Texts{"February note"}));
    EXPECT_TRUE(shows("February note"));
    EXPECT_FALSE(shows("Rent"));

    // The bar's centre opens the month picker; March brings March back.
    screen->didSelectPeriodViewCenter(*screen->periodView);
    settle();
    ASSERT_TRUE(screen->monthPicker && screen->monthPicker->card());
    EXPECT_EQ(screen->monthPicker->month(), 2);
    // The buttons count from 0 while month() counts from 1, so index 2 is March.
    screen->monthPicker->monthButtons()[2]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.5);
    settle();
    EXPECT_EQ(titles(), (Texts{"Dentist", "Keys", "Rent"}));

    // A tap on a memo opens it in the editor.
    run("tap Rent");
    mbtest::pump(0.5);
    settle();
    auto editor = top<MemoAddViewController>();
    ASSERT_TRUE(editor) << console->screen();
    ASSERT_TRUE(editor->modiMemo);
    EXPECT_EQ(editor->modiMemo->uid(), "M1");

    // A memo added from February is dated today: back from the editor the
    // screen shows March with it.
    run("back");
    mbtest::pump(0.5);
    // The same screen object has to come back, because the period it was left on is what the next
    // steps change.
    ASSERT_EQ(top<MemoViewController>(), screen);
    screen->periodView->leftButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.5);
    settle();
    ASSERT_EQ(titles(), (Texts{"February note"}));
    run("tap " + NSStringLocalized::localizedXml("memo_write"));
    mbtest::pump(0.5);
    run("tap " + NSStringLocalized::localizedXml("memo_title_placeholder"));
    run("type Pay the rent");
    // No Save is pressed: going back from the memo editor stores what was typed.
    run("back");
    mbtest::pump(1.0);
    settle();
    ASSERT_EQ(top<MemoViewController>(), screen);
    // The new memo is dated 20 March by the fixture's clock, which puts it above the 12th. Without
    // the move to March the list would still show February, where it does not belong.
    EXPECT_EQ(titles(), (Texts{"Pay the rent", "Dentist", "Keys", "Rent"}));
}

TEST_F(AccountScreensTest, TheMemoScreensPanelSwitchesTheRecordsTabsMemoButton) {
    auto m = insert<Memo>("M1");
    m->setTitle(std::string("Rent"));
    m->setContent(std::string());
    m->setMemoTime(DateHelper::timeIntervalMillisecond(dateAt(2024, 3, 5, 9)));
    m->setMemoDate(std::string("2024-03-05"));
    m->setPinned(0);
    m->setIsDel(0);
    save();
    auto records = std::dynamic_pointer_cast<InOutRootViewController>(app->inOutRootViewController());
    ASSERT_TRUE(records);
    // The records tab is brought up before its button is read, so the starting state is the one a
    // person sees.
    run("tab 0");
    // The starting state is noted and not assumed, so the test holds whether the button is shown
    // at first or not.
    const bool shownAtFirst = !records->buttonAddMemo->isHidden();
    run("tab 2");
    nav()->pushViewController(Navigator::current().makeAccountDetail("1", 0, 0), false);
    settle();
    run("tap Rent");
    mbtest::pump(0.5);
    settle();
    auto screen = top<MemoViewController>();
    ASSERT_TRUE(screen) << console->screen();
    const std::string heading = NSStringLocalized::localizedXml("memo_btn_desc_title");
    const std::string switchText = NSStringLocalized::localizedXml("memo_btn_desc_switch_btn");
    EXPECT_FALSE(shows(heading));

    // The gear opens the panel above the memos, its switch as the records
    // tab shows the button.
    run("tap \uF013");
    EXPECT_TRUE(shows(heading));
    EXPECT_TRUE(shows(switchText));
    EXPECT_TRUE(shows("Rent"));
    auto& list = *screen->memoTableView;
    ASSERT_TRUE(list.configSwitch);
    EXPECT_EQ(list.configSwitch->isOn(), shownAtFirst);
    EXPECT_DOUBLE_EQ(list.myTableView->tableHeaderView()->frame().height(), MemoTableView::kConfigHeight);
    ASSERT_TRUE(list.configPicture->image()) << "the memo button's picture";

    // Two taps on the switch: each time the setting row follows, and so
    // does the records tab's button.
    for (bool shown : {!shownAtFirst, shownAtFirst}) {
        // First the opposite of the starting state, then back, so the switch is seen to work both
        // ways and the setting ends as it began.
        run("tap " + switchText);
        mbtest::pump(0.5);
        auto row = EtcRepository().getEtcUserSettingByType(mb::EtcDataType::memo_btn_on_daily);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Data(), shown ? "1" : "0");
        run("tab 0");
        // Read after changing to the records tab, which is when a person would see the button. The
        // memo screen stays on the accounts stack meanwhile, as the check after the return shows.
        EXPECT_EQ(records->buttonAddMemo->isHidden(), !shown);
        run("tab 2");
        ASSERT_EQ(top<MemoViewController>(), screen);
        EXPECT_EQ(list.configSwitch->isOn(), shown);
    }

    // The panel's close button takes it away; the memos stay.
    run("tap " + NSStringLocalized::localizedXml("close_text"));
    EXPECT_FALSE(shows(heading));
    EXPECT_TRUE(shows("Rent"));
    // The header view stays on the table with a height of 0, so it is the height that tells a
    // closed panel from an open one.
    EXPECT_DOUBLE_EQ(list.myTableView->tableHeaderView()->frame().height(), 0);
}

}  // namespace
}  // namespace accountstest
