// The accounts tab in the running program: what a person sees and does.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountMainCell.h"
#include "accounts/AccountMainTrendViewCon.h"
#include "accounts/AccountMainView.h"
#include "accounts/AccountsList.h"
#include "accounts/CardAutoPayment.h"
#include "accounts/SettingAccCardUsageViewController.h"
#include "accounts/SettingValueViewController.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/MyTabBarController.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "support/RunLoopPump.h"
#include "foundation/NSStringLocalized.h"
#include "support/ErrorLogCheck.h"

namespace accountstest {
namespace {

fnd::Date dateAt(int year, int month, int day, int hour = 0) {
    return DateHelper::makeDate(year, month, day, hour, 0, 0);
}

// Every view of the tree, depth first.
void collect(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::View>>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews()) collect(sub, out);
}

// The first-run book (groups Cash "11", Bank "1", Debit Cards "3", Credit
// Cards "2" with the accounts "1", "2", "3") plus a debit card, an account
// left out of the totals and a hidden one, with records, in dollars, on 20
// March 2024.
class AccountsTabTest : public apptest::AppTest {
  protected:
    AccountsTabTest() {
        clock.setNow(dateAt(2024, 3, 20, 10));
        wireApp();
        fnd::UserDefaults::standardUserDefaults().setInteger(20240320, CardAutoPayment::kMarkerKey);
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
        AccountMainView::collapsedSections().clear();
        book();
    }
    ~AccountsTabTest() override {
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
        AccountMainView::collapsedSections().clear();
    }

    store::Context& context() { return *app->storeStack()->managedObjectContext(); }
    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return std::dynamic_pointer_cast<T>(context().insertObject(T::kEntityName, uid));
    }
    std::shared_ptr<Asset> asset(const std::string& uid) {
        auto rows = context().fetch(
            store::FetchRequest(Asset::kEntityName, store::Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? std::dynamic_pointer_cast<Asset>(rows->front()) : nullptr;
    }
    void rec(const std::string& uid, const std::string& kind, const std::string& account,
             double amount, fnd::Date date) {
        auto r = insert<InOutCome>(uid);
        r->setDo_Type(kind);
        r->setAssetUid(account);
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setAmountAccount(amount);
        r->setDate(date);
        r->setIsDel(0);
    }

    void book() {
        // The first run made the device's main currency, dollars here.
        auto rows = context().fetch(
            store::FetchRequest(Currency::kEntityName, store::Predicate::equal("uid", "USD_USD")));
        auto usd = rows && !rows->empty() ? std::dynamic_pointer_cast<Currency>(rows->front())
                                          : insert<Currency>("USD_USD");
        usd->setMainIso("USD");
        usd->setIso("USD");
        usd->setSymbol("$");
        usd->setSymbolPosition("P");
        usd->setPoint(2);
        usd->setRate(1);
        usd->setIsMainCurrency(1);
        for (const char* uid : {"1", "2", "3"}) asset(uid)->setCurrencyUid(std::string("USD_USD"));
        auto account = [&](const char* uid, const char* name, const char* group, int order) {
            auto a = insert<Asset>(uid);
            a->setNicName(name);
            a->setGroupUid(group);
            a->setCurrencyUid(std::string("USD_USD"));
            a->setOrder(order);
            a->setIsDel(0);
            return a;
        };
        account("CHECK", "Check card", "3", 10)->setCardAssetUid("2");
        account("PENSION", "Pension", "1", 11)->setIsReflect(1);
        account("JAR", "Jar", "11", 12)->setIsDel(mb::IsDel::AssetHidden);
        rec("B1", "0", "2", 1000, dateAt(2024, 1, 5));
        rec("C1", "1", "1", 40, dateAt(2024, 2, 5));
        rec("K1", "1", "CHECK", 30, dateAt(2024, 3, 3));
        rec("P1", "0", "PENSION", 500, dateAt(2024, 1, 5));
        rec("J1", "0", "JAR", 7, dateAt(2024, 1, 5));
        // The card (settlement day 1): 50 older, 100 in February, 20 now.
        rec("V0", "1", "3", 50, dateAt(2024, 1, 5));
        rec("V1", "1", "3", 100, dateAt(2024, 2, 10));
        rec("V2", "1", "3", 20, dateAt(2024, 3, 5));
        ASSERT_TRUE(context().save());
        CommonData::ReloadTheData();
    }

    // The console's commands, as a person would give them; each must work.
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error;
        settle();
        return console->screen();
    }
    // The accounts tab chosen from the tab bar.
    std::shared_ptr<AccountMainView> openTab() {
        run("tab 2");
        return std::dynamic_pointer_cast<AccountMainView>(
            app->assetNavi()->viewControllers().front());
    }
    void settle() {
        mbtest::pump(0.1);
        app->window()->layoutIfNeeded();
    }
    // The texts shown inside the first view of the screen whose line holds
    // `kind` and `field` (its own text or label), in drawing order; nullopt
    // when no such view shows.
    std::optional<std::vector<std::string>> textsIn(const std::string& kind,
                                                    const std::string& field) {
        std::istringstream lines(console->screen());
        std::string line;
        std::optional<std::vector<std::string>> texts;
        std::size_t indent = 0;
        while (std::getline(lines, line)) {
            const std::size_t depth = line.find_first_not_of(' ');
            if (texts) {
                if (depth <= indent) break;
                const auto at = line.find("Label (");
                const auto text = line.find(" text=\"");
                if (at == depth && text != std::string::npos)
                    texts->push_back(line.substr(text + 7, line.rfind('"') - text - 7));
            } else if (line.compare(depth, kind.size() + 1, kind + " ") == 0 &&
                       line.find(" " + field) != std::string::npos) {
                texts.emplace();
                indent = depth;
            }
        }
        return texts;
    }
    // The amounts a row shows, in drawing order.
    std::optional<std::vector<std::string>> rowShows(const std::string& name) {
        return textsIn("AccountMainCell", "text=\"" + name + "\"");
    }
    // The name and amounts a group's header shows.
    std::optional<std::vector<std::string>> headerShows(const std::string& label) {
        return textsIn("CommonButton", "label=\"" + label + "\"");
    }
    bool screenShows(const std::string& text) {
        return console->screen().find("text=\"" + text + "\"") != std::string::npos;
    }
    std::shared_ptr<AccountMainCell> row(const std::string& name) {
        for (const auto& v : shown())
            if (auto c = std::dynamic_pointer_cast<AccountMainCell>(v);
                c && c->textLabel()->text() == name && c->superview())
                return c;
        return nullptr;
    }
    std::vector<std::shared_ptr<ui::View>> shown() {
        std::vector<std::shared_ptr<ui::View>> views;
        collect(app->window(), views);
        return views;
    }

    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
};

using Texts = std::vector<std::string>;

TEST_F(AccountsTabTest, ShowsBalancesAndTotalsByKindOfAccount) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    // Assets: the bank's 1000 less the debit card's 30, and the hidden jar's 7.
    // Liabilities: cash -40, the card's older 50, its closed bill 100 and its
    // current 20. The pension and the debit card count in neither.
    EXPECT_EQ(textsIn("TopSummaryView", "("),
              (Texts{"Assets", "Liabilities", "Total", "977.00", "-210.00", "767.00"}));

    // Rows: the main amount without its sign, coloured by it; a credit card
    // with its closed bill and the older unpaid amount beside it.
    EXPECT_EQ(rowShows("Cash"), Texts{"$ 40.00"});
    EXPECT_EQ(rowShows("Bank Accounts"), Texts{"$ 970.00"});
    EXPECT_EQ(rowShows("Credit Card"), (Texts{"$ 20.00", "$ 100.00", "$ -50.00"}));
    EXPECT_EQ(row("Cash")->lblNextAmount->textColor(), AppTheme::colorOutMoney());
    EXPECT_EQ(row("Bank Accounts")->lblNextAmount->textColor(), AppTheme::colorInMoney());
    // Left out of the totals: shown grey with the sign.
    EXPECT_EQ(rowShows("Pension"), Texts{"$ 500.00"});
    EXPECT_EQ(rowShows("Check card"), Texts{"$ -30.00"});
    EXPECT_EQ(row("Pension")->lblNextAmount->textColor(), AppTheme::textMedium());
    EXPECT_FALSE(rowShows("Jar")) << "a hidden account has no row outside edit mode";

    // Headers: the cash group counts the hidden jar; the bank shows what it
    // leaves out beside its total; the cards their cycle and what is unpaid.
    EXPECT_EQ(headerShows("Cash"), (Texts{"Cash", "$ 33.00"}));
    EXPECT_EQ(headerShows("Bank"), (Texts{"Bank", "$ 970.00", "$ 500.00"}));
    EXPECT_EQ(headerShows("Debit Cards"), (Texts{"Debit Cards", "$ -30.00"}));
    EXPECT_EQ(headerShows("Credit Cards"),
              (Texts{"Credit Cards", "This cycle", "Unpaid", "$ 20.00", "$ 150.00"}));
}

TEST_F(AccountsTabTest, TotalsClassification) {
    CommonData::setTheAccMoneyDic({});
    auto groups = AssetRepository().assetGroupList(false);
    const auto figures = AccountBalanceRepository().sumAssetAll();
    const auto list = mb::accounts::buildAccountsList(groups, figures, false, {"1"});
    ASSERT_EQ(list.sections.size(), 4u);
    const auto& cash = list.sections[0];
    EXPECT_EQ(cash.group->uid(), "11");
    EXPECT_EQ(cash.rows.size(), 1u);
    EXPECT_EQ(cash.hiddenCount, 1);
    EXPECT_DOUBLE_EQ(cash.includedTotal, -33);
    const auto& bank = list.sections[1];
    EXPECT_TRUE(bank.showHelp);
    EXPECT_DOUBLE_EQ(bank.includedTotal, 970);
    EXPECT_DOUBLE_EQ(bank.excludedTotal, 500);
    const auto& cards = list.sections[3];
    EXPECT_TRUE(cards.isCreditCard);
    EXPECT_DOUBLE_EQ(cards.cardCurrentTotal, -20);
    EXPECT_DOUBLE_EQ(cards.cardDueTotal, -150);
    const auto& debit = list.sections[2];
    EXPECT_FALSE(debit.hasIncluded);
    EXPECT_DOUBLE_EQ(debit.excludedTotal, -30);
    EXPECT_DOUBLE_EQ(list.assets, 977);
    EXPECT_DOUBLE_EQ(list.liabilities, -210);
    // Without figures every account counts 0.
    const auto empty = mb::accounts::buildAccountsList(groups, {}, true, {});
    EXPECT_EQ(empty.assets, 0);
    EXPECT_EQ(empty.liabilities, 0);
    EXPECT_EQ(empty.sections[0].rows.size(), 2u) << "edit mode lists the hidden account";
}

TEST_F(AccountsTabTest, AGroupCollapsesAndStaysCollapsedAcrossTabs) {
    openTab();
    ASSERT_TRUE(rowShows("Cash"));
    run("tap Cash");  // the group's header: it lies over the row's name
    EXPECT_FALSE(rowShows("Cash"));
    EXPECT_EQ(headerShows("Cash"), (Texts{"Cash", "$ 33.00"})) << "the header stays";
    EXPECT_TRUE(rowShows("Bank Accounts"));

    // Edit mode lists the rows of a collapsed group.
    run("tap Edit");
    EXPECT_TRUE(rowShows("Cash"));
    EXPECT_TRUE(rowShows("Jar"));
    run("tap \uF00D");  // the close button
    EXPECT_FALSE(rowShows("Cash"));

    run("tab 0");
    openTab();
    EXPECT_FALSE(rowShows("Cash")) << "the collapsed group stays so across tabs";
    run("tap Cash");
    EXPECT_EQ(rowShows("Cash"), Texts{"$ 40.00"});
}

TEST_F(AccountsTabTest, EditModeHidesShowsAndDeletesAccounts) {
    auto tab = openTab();
    run("tap Edit");
    ASSERT_TRUE(tab->isEditMode);
    // Edit mode lists hidden accounts, greyed, and shows no amounts.
    EXPECT_EQ(rowShows("Jar"), Texts{});
    EXPECT_EQ(rowShows("Bank Accounts"), Texts{});
    EXPECT_FALSE(row("Jar")->isShowAsset);
    EXPECT_NE(console->screen().find("title=\"\\uF070\" label=\"Jar\""), std::string::npos)
        << "the jar's toggle shows it hidden";

    // Hiding the bank with its toggle (it carries the account's name), after
    // the short delay.
    run("tap Bank Accounts");
    mbtest::pump(0.01);
    settle();
    EXPECT_EQ(asset("2")->isDel(), mb::IsDel::AssetHidden);
    EXPECT_FALSE(row("Bank Accounts")->isShowAsset);
    EXPECT_NE(console->screen().find("title=\"\\uF070\" label=\"Bank Accounts\""),
              std::string::npos);

    // Showing the jar again.
    run("tap Jar");
    mbtest::pump(0.01);
    settle();
    EXPECT_EQ(asset("JAR")->isDel(), 0);

    // Deleting the pension with the row's delete control.
    auto path = tab->tableSubView->indexPathForCell(*row("Pension"));
    ASSERT_TRUE(path);
    ASSERT_TRUE(tab->tableSubView->tapEditingControlAtIndexPath(*path));
    settle();
    EXPECT_EQ(asset("PENSION")->isDel(), mb::IsDel::Deleted);
    EXPECT_FALSE(rowShows("Pension"));
    EXPECT_EQ(context()
                  .fetch(store::FetchRequest(InOutCome::kEntityName,
                                             store::Predicate::equal("uid", std::string("P1"))))
                  ->size(),
              1u)
        << "its records stay";

    // Leaving edit mode: the hidden bank still counts, without a row; the
    // jar shows again with its amount.
    run("tap \uF00D");
    EXPECT_FALSE(tab->isEditMode);
    EXPECT_FALSE(rowShows("Bank Accounts"));
    EXPECT_EQ(rowShows("Jar"), Texts{"$ 7.00"});
    EXPECT_EQ(headerShows("Bank"), (Texts{"Bank", "$ 970.00"})) << "nothing left out any more";
    EXPECT_EQ(textsIn("TopSummaryView", "("),
              (Texts{"Assets", "Liabilities", "Total", "977.00", "-210.00", "767.00"}));
}

TEST_F(AccountsTabTest, MovingAnAccountBelowAnotherGroupsLastRowRenumbers) {
    auto tab = openTab();
    run("tap Edit");
    // Cash (section 0, row 0) after the last row of the bank group.
    const int bankRows = tab->tableSubView->numberOfRowsInSection(1);
    ASSERT_TRUE(tab->tableSubView->moveRowByDragging({0, 0}, {1, bankRows}));
    settle();
    auto cash = asset("1");
    EXPECT_EQ(cash->groupUid(), "1");
    int greatest = 0;
    for (const auto& a : CommonData::assetList())
        if (a != cash) greatest = std::max(greatest, a->Order());
    EXPECT_EQ(cash->Order(), greatest + 1);
    // Moving it up before the bank account gives it the bank's old place.
    auto path = tab->tableSubView->indexPathForCell(*row("Cash"));
    ASSERT_TRUE(path);
    ASSERT_TRUE(tab->tableSubView->moveRowByDragging(*path, {path->section, 0}));
    settle();
    EXPECT_LT(asset("1")->Order(), asset("2")->Order());
    // Out of edit mode the bank group lists it first and counts it.
    run("tap \uF00D");
    EXPECT_EQ(headerShows("Cash"), (Texts{"Cash", "$ 7.00"}));
    EXPECT_EQ(headerShows("Bank"), (Texts{"Bank", "$ 930.00", "$ 500.00"}));
    const std::string screen = console->screen();
    EXPECT_LT(screen.find("text=\"Cash\""), screen.find("text=\"Bank Accounts\""));
}

TEST_F(AccountsTabTest, TheSummaryBarOpensTheTrendOfTotalAssets) {
    openTab();
    run("tap Assets 977.00, Liabilities -210.00, Total 767.00");
    mbtest::pump(0.5);
    settle();
    auto trend =
        std::dynamic_pointer_cast<AccountMainTrendViewCon>(app->assetNavi()->topViewController());
    ASSERT_TRUE(trend);
    const std::string screen = console->screen();
    EXPECT_NE(screen.find("title=\"Total assets\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("title=\"Monthly\""), std::string::npos);
    // Sixteen months ending with this month, March; each month's total at its end.
    ASSERT_EQ(trend->chartView->dataArray.size(), 16u);
    // Each month's column is a button tagged with its first day; the amount
    // is the label drawn next.
    auto shownFor = [&](int firstDay) {
        std::istringstream lines(console->screen());
        std::string line;
        const std::string tag = "tag=" + std::to_string(firstDay);
        while (std::getline(lines, line))
            if (line.size() >= tag.size() &&
                line.compare(line.size() - tag.size(), tag.size(), tag) == 0 &&
                std::getline(lines, line)) {
                const auto text = line.find("text=\"");
                return text == std::string::npos ? std::string()
                                                 : line.substr(text + 6, line.size() - text - 7);
            }
        return std::string("(no column)");
    };
    EXPECT_EQ(shownFor(20231201), "0.00");
    EXPECT_EQ(shownFor(20240101), "957.00");  // bank 1000, jar 7, the card's 50
    EXPECT_EQ(shownFor(20240201), "817.00");  // cash 40, the card's 100
    EXPECT_EQ(shownFor(20240301), "767.00");  // the debit card's 30, the card's 20
    EXPECT_EQ(shownFor(20240401), "(no column)") << "no month after this one";

    // Weeks from the period sheet start again on this week.
    run("tap Monthly");
    ASSERT_TRUE(std::dynamic_pointer_cast<HActionSheet>(trend->presentedViewController()));
    EXPECT_NE(console->screen().find("text=\"Monthly\" checked"), std::string::npos);
    run("tap Weekly");
    mbtest::pump(0.1);
    EXPECT_EQ(trend->dpType, 8);
    EXPECT_NE(console->screen().find("title=\"Weekly\""), std::string::npos);
    EXPECT_EQ(trend->chartView->selectedDayInt / 100, 202403);

    run("back");
    EXPECT_TRUE(std::dynamic_pointer_cast<AccountMainView>(app->assetNavi()->topViewController()));
}

TEST_F(AccountsTabTest, AVisitToAnUnchangedBookReadsNothingAndAChangeShowsAtTheNextVisit) {
    // The statements the tab's figures run on the raw connection during a
    // visit (the file mark's PRAGMA data_version read no table).
    std::vector<std::string> seen;
    sqlite3* db = app->storeStack()->myDB().handle();
    // Past the 4 s after a reload during which a visit never reloads.
    auto visit = [&] {
        mbtest::pump(5);
        run("tab 1");
        seen.clear();
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql && std::string(sql).find("data_version") == std::string::npos)
                    static_cast<std::vector<std::string>*>(context)->push_back(sql);
                return 0;
            },
            &seen);
        run("tab 2");
        mbtest::pump(0.5);
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return seen.size();
    };
    ASSERT_TRUE(openTab());
    EXPECT_EQ(rowShows("Cash"), Texts{"$ 40.00"});
    EXPECT_EQ(visit(), 0u) << seen.front();
    EXPECT_EQ(rowShows("Cash"), Texts{"$ 40.00"});
    // A record saved by a path that posts no store change is seen by the
    // file's mark.
    rec("C2", "1", "1", 10, dateAt(2024, 3, 19));
    ASSERT_TRUE(context().save());
    EXPECT_GT(visit(), 0u);
    EXPECT_EQ(rowShows("Cash"), Texts{"$ 50.00"});
    EXPECT_EQ(visit(), 0u);
    // A new day reads the figures again (card cycles move with it).
    clock.setNow(dateAt(2024, 3, 21, 10));
    EXPECT_GT(visit(), 0u);
    EXPECT_EQ(visit(), 0u);
}

TEST_F(AccountsTabTest, StartUpBooksTheDaysAutomaticPaymentAndTheTabShowsIt) {
    auto card = asset("3");
    card->setIsCardAutoPay(1);
    card->setCardAssetUid("2");
    card->setCard_DayPay("25");
    ASSERT_TRUE(context().save());
    CommonData::ReloadTheData();
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey(CardAutoPayment::kMarkerKey);
    // The next start: an activation after the background.
    run("background");
    run("foreground");
    mbtest::pump(1);
    auto paid = context().fetch(store::FetchRequest(
        InOutCome::kEntityName, store::Predicate::equal("uid", std::string("3_2024-02-25_4"))));
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 1u) << "the older 50 was due on 25 February";
    openTab();
    EXPECT_EQ(rowShows("Credit Card"), (Texts{"$ 20.00", "$ 100.00"}));
    EXPECT_EQ(rowShows("Bank Accounts"), Texts{"$ 920.00"});
}

TEST_F(AccountsTabTest, CardUsageTargetsListEveryCardAndSaveTheChosenBasis) {
    openTab();
    asset("3")->setCard_usage_hurdle_amount(500);
    ASSERT_TRUE(context().save());
    CommonData::ReloadTheData();
    app->assetNavi()->pushViewController(std::make_shared<SettingAccCardUsageViewController>(),
                                         false);
    settle();
    std::string screen = console->screen();
    EXPECT_NE(screen.find("title=\"Card usage target\""), std::string::npos) << screen;
    // The debit card and the credit card, each with its basis and target (a
    // card without one shows the default); the cash and bank accounts not.
    EXPECT_NE(screen.find("title=\"One month\" label=\"Check card One month\""), std::string::npos);
    EXPECT_NE(screen.find("title=\"300,000.00\" label=\"Check card 300,000.00\""),
              std::string::npos);
    EXPECT_NE(screen.find("title=\"500.00\" tag=1 label=\"Credit Card 500.00\""),
              std::string::npos);
    EXPECT_EQ(screen.find("CardUsageCell (0,285"), std::string::npos) << "two cards only";
    EXPECT_EQ(screen.find("text=\"Bank Accounts\""), std::string::npos);

    run("tap Credit Card One month");
    run("tap Three months");
    mbtest::pump(0.5);  // the sheet's handler runs once it has gone
    EXPECT_EQ(asset("3")->card_usage_hurdle_type(), 2);
    EXPECT_EQ(asset("CHECK")->card_usage_hurdle_type(), 0) << "the other card keeps its basis";
    EXPECT_EQ(asset("3")->card_usage_hurdle_amount(), 500) << "nothing else changes";

    // Shown from the next appearance on.
    run("back");
    app->assetNavi()->pushViewController(std::make_shared<SettingAccCardUsageViewController>(),
                                         false);
    settle();
    EXPECT_NE(console->screen().find("label=\"Credit Card Three months\""), std::string::npos);
}

// The amount opens the card's target entry: the keypad's result is stored
// on the card, the entry closes and the list shows the new target.
TEST_F(AccountsTabTest, ACardsUsageTargetIsSetFromTheList) {
    openTab();
    app->assetNavi()->pushViewController(std::make_shared<SettingAccCardUsageViewController>(),
                                         false);
    settle();
    run("tap Check card 300,000.00");
    auto entry = std::dynamic_pointer_cast<SettingValueViewController>(
        app->assetNavi()->topViewController());
    ASSERT_TRUE(entry) << console->screen();
    EXPECT_EQ(entry->contentField->text(), "300,000.00");
    EXPECT_TRUE(asset("CHECK")->value(Asset::Key::card_usage_hurdle_amount).isNull())
        << "nothing is stored before the amount is confirmed";
    for (const char* key : {"7", "5", "0", "OK"}) run(std::string("tap ") + key);
    mbtest::pump(1);
    EXPECT_EQ(asset("CHECK")->card_usage_hurdle_amount(), 750);
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingAccCardUsageViewController>(
        app->assetNavi()->topViewController()));
    settle();
    EXPECT_NE(console->screen().find("label=\"Check card 750.00\""), std::string::npos)
        << console->screen();
}

// A change of the accounts that the store refuses shows the error toast and
// leaves the accounts as the store holds them.
TEST_F(AccountsTabTest, ARefusedAccountChangeShowsTheErrorAndKeepsTheStoredAccounts) {
    mbtest::ExpectedErrorLog provoked("BaseRepository");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    auto tab = openTab();
    run("tap Edit");
    auto& db = app->storeStack()->myDB();
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_accounts BEFORE UPDATE ON ZASSET "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto stored = [&] {
        std::vector<std::string> out;
        store::Statement st = db.prepare(
            "SELECT ZUID || ' ' || IFNULL(ZISDEL, 0) || ' ' || ZORDER || ' ' || ZGROUPUID || ' ' "
            "|| IFNULL(ZCARD_USAGE_HURDLE_TYPE, 0) FROM ZASSET ORDER BY ZUID");
        while (st.next()) out.push_back(st.columnText(0));
        return out;
    };
    const auto before = stored();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"hide",
         [&] {
             run("tap Bank Accounts");
             mbtest::pump(0.01);
         }},
        {"delete",
         [&] {
             auto path = tab->tableSubView->indexPathForCell(*row("Pension"));
             ASSERT_TRUE(path);
             ASSERT_TRUE(tab->tableSubView->tapEditingControlAtIndexPath(*path));
         }},
        {"reorder",
         [&] {
             const int bankRows = tab->tableSubView->numberOfRowsInSection(1);
             ASSERT_TRUE(tab->tableSubView->moveRowByDragging({0, 0}, {1, bankRows}));
         }},
        {"card basis",
         [&] {
             app->assetNavi()->pushViewController(
                 std::make_shared<SettingAccCardUsageViewController>(), false);
             settle();
             run("tap Credit Card One month");
             run("tap Three months");
             mbtest::pump(0.5);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        if (auto label = CommonView::toastLabel()) label->setText("");
        change();
        settle();
        auto label = CommonView::toastLabel();
        EXPECT_EQ(label ? label->text() : std::string(),
                  NSStringLocalized::localizedXml("inout_save_fail"));
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(asset("2")->isDel(), 0) << "the bank stays shown";
    EXPECT_EQ(asset("3")->card_usage_hurdle_type(), 0) << "the card keeps its basis";
}

}  // namespace
}  // namespace accountstest
