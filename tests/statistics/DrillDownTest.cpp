// The statistics' second half in the running program: the trend series,
// the drill-down of a figure, the note-text page and the period list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "accounts/AccountGraphView.h"
#include "foundation/EasyDate.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "charts/ChartView.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "platform/store/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HSegment.h"
#include "search/CommonFilter.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/CategorySubRecords.h"
#include "statistics/CategorySubViewController.h"
#include "statistics/DayTypeViewController.h"
#include "statistics/PayeeView.h"
#include "screenkit/base/Navigator.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace drilldowntest {
namespace {

using Uids = std::set<std::string>;
using Texts = std::vector<std::string>;
namespace Kinds = CategorySubRecords;

fnd::Date dateAt(int year, int month, int day, int hour = 0) {
    return DateHelper::makeDate(year, month, day, hour, 0, 0);
}

// Adds the view first and then its subviews in depth, so a parent comes before its children.
// Hidden views are included; the view must not be null.
void collect(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::View>>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews()) collect(sub, out);
}

// The first-run book (accounts "1" cash, "2" bank, "3" card) in dollars on
// 20 March 2024, with a debit card "D1" paid from the bank and a
// transfer-expense account "TE"; expense categories Food (sub-category
// Snacks) and Car, income Salary.
class DrillDownTest : public apptest::AppTest {
  protected:
    // The clock is set before the app is wired and launched, so everything that asks for today
    // gets 20 March 2024. The console needs the app, and the book needs the store that the launch
    // opens, which is why book() comes last.
    explicit DrillDownTest(const std::string& locale = "en_US") : apptest::AppTest(locale) {
        clock.setNow(dateAt(2024, 3, 20, 10));
        wireApp();
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
        book();
    }
    // Settings, filters and CommonData are shared by the whole process. What a test changed is put
    // back here, even when an ASSERT ended it early, or the next test would start with it.
    ~DrillDownTest() override {
        mb::DelegateSettings::shared().isUseSubCategory = useSubCategory_;
        mb::PeriodSettings::shared().appStartDay = startDay_;
        CommonFilter::removeFilterCateogyTab();
        CommonFilter::removeFilter();
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
    }

    store::Context& context() { return *app->storeStack()->managedObjectContext(); }
    // Creates an object of the entity that belongs to T. The result is null if the store hands
    // back another class.
    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return std::dynamic_pointer_cast<T>(context().insertObject(T::kEntityName, uid));
    }
    // Null when the fetch fails and when no row has the uid. Callers that dereference the result
    // directly count on the row being there.
    template <typename T>
    std::shared_ptr<T> find(const std::string& uid) {
        auto rows = context().fetch(store::FetchRequest(T::kEntityName, store::Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? std::dynamic_pointer_cast<T>(rows->front()) : nullptr;
    }
    // kind is 1 for expense and 0 for income. A category with a parent gets status 2 and one
    // without gets 0, so status and parent uid must be set together.
    void category(const std::string& uid, const std::string& name, int kind, const std::string& parent = "") {
        auto c = insert<CategoryMO>(uid);
        c->setName(name);
        c->setDoType(kind);
        c->setStatus(parent.empty() ? 0 : 2);
        c->setPUid(parent);
        c->setOrder(100);
        c->setIsDel(0);
    }
    // kind is "0" income, "1" expense, "3" transfer out and "4" transfer in. For "4" the account
    // is the receiving one and toAccount the one the money came from. The same amount goes into
    // all three amount fields, so no exchange rate plays a part. The note text stays unset unless
    // the caller adds it.
    std::shared_ptr<InOutCome> rec(const std::string& uid, const std::string& kind, const std::string& account,
                                   double amount, fnd::Date date, const std::string& categoryUid = "",
                                   const std::string& toAccount = "") {
        auto r = insert<InOutCome>(uid);
        r->setDo_Type(kind);
        r->setAssetUid(account);
        r->setToAssetUid(toAccount);
        r->setCategoryUid(categoryUid);
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setAmountAccount(amount);
        r->setDate(date);
        r->setIsDel(0);
        return r;
    }
    // The order matters: save, then reload the cached data, then tell the listeners. Posting
    // earlier would let a screen refresh from the old cache.
    void saveAndReload() {
        ASSERT_TRUE(context().save());
        CommonData::ReloadTheData();
        StoreChange::post();
    }
    void account(const std::string& uid, const std::string& name, const std::string& group) {
        auto a = insert<Asset>(uid);
        a->setNicName(name);
        a->setGroupUid(group);
        a->setCurrencyUid(std::string("USD_USD"));
        a->setIsDel(0);
        a->setOrder(50);
    }

    // The sums in the tests come from here. March expenses are 30 + 50 + 20 + 7 = 107, and the 40
    // moved to the transfer-expense account makes the total 147. February has the single 5 of P1.
    // Changing an amount, account or note text here changes expectations throughout the tests.
    void book() {
        // Reuses the dollar if the book already has it, so that there are not two rows with one
        // uid.
        auto usd = find<Currency>("USD_USD");
        if (!usd) usd = insert<Currency>("USD_USD");
        usd->setMainIso("USD");
        usd->setIso("USD");
        usd->setSymbol("$");
        usd->setSymbolPosition("P");
        usd->setPoint(2);
        usd->setRate(1);
        usd->setIsMainCurrency(1);
        for (const char* uid : {"1", "2", "3"}) find<Asset>(uid)->setCurrencyUid(std::string("USD_USD"));
        auto debit = insert<AssetGroup>("G-DEBIT");
        debit->setAssetGroupName("Debit cards");
        debit->setStatus(3);
        debit->setIsDel(0);
        account("D1", "Debit", "G-DEBIT");
        // Links the debit card to the bank. This is why the 7 of DC counts when a series or
        // drill-down is asked for the bank.
        find<Asset>("D1")->setCardAssetUid(std::string("2"));
        account("TE", "Rent", find<Asset>("1")->groupUid());
        // Marks the account so that money moved into it counts as expense: R1 is part of the
        // expense total, while the plain transfer T1 is not.
        find<Asset>("TE")->setTransferExpense(1);
        category("C-FOOD", "Food", 1);
        category("C-SNACK", "Snacks", 1, "C-FOOD");
        category("C-CAR", "Car", 1);
        category("C-SALARY", "Salary", 0);
        rec("F1", "1", "1", 30, dateAt(2024, 3, 2), "C-FOOD")->setContent(std::string("Lunch"));
        // Late on the last day of March, so it goes missing if a period ends at midnight at the
        // start of its last day. Its text differs from F1 only in case, and that of C1 only in a
        // trailing space.
        rec("F2", "1", "1", 50, dateAt(2024, 3, 31, 23), "C-SNACK")->setContent(std::string("lunch"));
        rec("C1", "1", "2", 20, dateAt(2024, 3, 11), "C-CAR")->setContent(std::string("Lunch "));
        rec("DC", "1", "D1", 7, dateAt(2024, 3, 12), "C-FOOD")->setContent(std::string(""));
        rec("S1", "0", "2", 1000, dateAt(2024, 3, 25), "C-SALARY");
        // Cash to bank, and cash to the transfer-expense account.
        rec("T1", "3", "1", 100, dateAt(2024, 3, 5), "", "2")->setContent(std::string("Lunch"));
        // The receiving half of T1, seen from the bank. R2 stands to R1 in the same way.
        rec("T2", "4", "2", 100, dateAt(2024, 3, 5), "", "1")->setContent(std::string("Lunch"));
        rec("R1", "3", "1", 40, dateAt(2024, 3, 6), "", "TE");
        rec("R2", "4", "TE", 40, dateAt(2024, 3, 6), "", "1");
        rec("P1", "1", "1", 5, dateAt(2024, 2, 10), "C-FOOD")->setContent(std::string("Lunch"));
        saveAndReload();
    }

    // Runs one console command and returns the screen after it has settled. A refused command is
    // recorded as a failure, but the test goes on.
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error;
        settle();
        return console->screen();
    }
    // The layout comes between two pumps: the first lets animations and queued work finish, the
    // second runs what the layout itself has set off.
    void settle() {
        mbtest::pump(0.5);
        app->window()->layoutIfNeeded();
        mbtest::pump(0.1);
    }
    // A navigation controller presented over the statistics tab wins over the tab's own stack.
    // Anything else presented there is passed over, and null means there is no navigation at all.
    std::shared_ptr<ui::ViewController> top() {
        auto nav = app->staticNavi();
        if (auto presented = nav ? nav->presentedViewController() : nullptr)
            if (auto modal = std::dynamic_pointer_cast<ui::NavigationController>(presented))
                return modal->topViewController();
        return nav ? nav->topViewController() : nullptr;
    }
    // The visible labels of a kind of view below the screen, top to bottom.
    template <typename V>
    std::vector<std::shared_ptr<V>> shown(const std::shared_ptr<ui::View>& root) {
        // The order is that of collect(), parents before children. A view is judged by its own
        // hidden flag and by having a superview.
        std::vector<std::shared_ptr<ui::View>> views;
        collect(root, views);
        std::vector<std::shared_ptr<V>> out;
        for (const auto& v : views)
            if (auto c = std::dynamic_pointer_cast<V>(v); c && c->superview() && !c->isHidden()) out.push_back(c);
        return out;
    }

    static std::string caption(const std::shared_ptr<ui::Button>& button) {
        return button->title(ui::ControlState::Normal).value_or("");
    }
    // The end is midnight on 31 March, yet F2 at 23:00 that day is expected in the results: the
    // fetch takes the last day whole. The caller fills in category, accounts or note text.
    Kinds::Subject march(int kind, int inOutType) {
        Kinds::Subject s;
        s.categoryType = kind;
        s.inOutType = inOutType;
        s.fromDate = dateAt(2024, 3, 1);
        s.toDate = dateAt(2024, 3, 31);
        return s;
    }
    // A set, so the tests compare which records came back and not their order.
    static Uids uids(const Kinds::Records& records) {
        Uids out;
        for (const auto& r : records) out.insert(r->uid());
        return out;
    }

    // The chart's value of the month yyyyMM; NaN when it is not shown.
    static double monthValue(const ChartView& c, int yearMonth) {
        // Display dates have the form yyyyMMdd, so dividing by 100 leaves the month: 20240315
        // becomes 202403. The loop is bounded by both arrays and never reads a value for a period
        // that has none.
        for (std::size_t i = 0; i < c.periodArray.size() && i < c.dataArray.size(); ++i)
            if (c.periodArray[i].intDisplayDate / 100 == yearMonth) return c.dataArray[i];
        // NaN equals nothing, so a missing month fails a comparison, where 0 could pass for an
        // empty month.
        return std::nan("");
    }
    std::shared_ptr<ChartView> chart() {
        auto c = std::make_shared<ChartView>(ui::Rect{0, 0, 375, Config::TrendScrollHeight()});
        app->window()->addSubview(c);
        return c;
    }

    // Declared before the console that is given it, so it is destroyed after it.
    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
    // This and the start day are read before the constructor body runs, so they hold the values
    // from before the launch and the test; the destructor writes them back.
    const bool useSubCategory_ = mb::DelegateSettings::shared().isUseSubCategory;
    const int startDay_ = mb::PeriodSettings::shared().appStartDay;
};

// ---- the trend series

TEST_F(DrillDownTest, TheSeriesOfEachSubjectSumsItsRecordsPerPeriod) {
    // One chart serves all the cases, so each load also has to replace what the previous one left
    // behind.
    auto c = chart();
    struct Case {
        const char* what;
        std::function<void(ChartView&)> load;
        double march, february;
    };
    // For Food, 87 is F1 30, F2 50 in its sub-category and DC 7. Within cash DC drops out, leaving
    // 80; within the bank only DC remains. For transfers, graph takes the other account where a
    // category would stand, and its own account last. graph2 leaves out sub-categories, so Food is
    // 30 within cash, and it counts money going out as negative: 100 + 40 gives -140.
    const std::vector<Case> cases = {
        {"a category with its sub-category and every account",
         [](ChartView& v) { v.graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, ""); }, 87, 5},
        {"within cash", [](ChartView& v) { v.graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, "1"); }, 80, 5},
        {"within the bank: its debit card's records count",
         [](ChartView& v) { v.graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, "2"); }, 7, 0},
        {"every income category", [](ChartView& v) { v.graph(6, 0, 20240315, 0, "", std::nullopt, ""); }, 1000, 0},
        {"one note text, exactly", [](ChartView& v) { v.graph(6, 1, 20240315, 0, "", std::string("Lunch"), ""); },
         30, 5},
        {"transfers out of cash to the bank",
         [](ChartView& v) { v.graph(6, 3, 20240315, 0, "2", std::nullopt, "1"); }, 100, 0},
        {"transfers into the bank from cash",
         [](ChartView& v) { v.graph(6, 4, 20240315, 0, "1", std::nullopt, "2"); }, 100, 0},
        {"a category uid names no counterpart",
         [](ChartView& v) { v.graph(6, 3, 20240315, 0, "C-FOOD", std::nullopt, "1"); }, 0, 0},
        {"another direction", [](ChartView& v) { v.graph(6, 2, 20240315, 0, "C-FOOD", std::nullopt, ""); }, 0, 0},
        {"graph2: the category alone", [](ChartView& v) { v.graph2(6, 1, 20240315, 0, "C-FOOD", "1"); }, 30, 5},
        {"graph2: transfers out are negative", [](ChartView& v) { v.graph2(6, 3, 20240315, 0, "1", ""); }, -140, 0},
        {"graph2: transfers in stay positive", [](ChartView& v) { v.graph2(6, 4, 20240315, 0, "2", ""); }, 100, 0},
        {"graph2: an unknown account sums nothing", [](ChartView& v) { v.graph2(6, 3, 20240315, 0, "NO", ""); }, 0,
         0},
        {"total expense with the transfer-expense account",
         [](ChartView& v) { v.graphTotal(6, 1, 20240315, 0); }, 147, 5},
        {"total income", [](ChartView& v) { v.graphTotal(6, 0, 20240315, 0); }, 1000, 0},
    };
    for (const auto& k : cases) {
        k.load(*c);
        // A monthly series has 16 columns and ends with the month of the given date. Index 15 is
        // March 2024, 14 is February and 0 is December 2022.
        ASSERT_EQ(c->dataArray.size(), 16u) << k.what;
        EXPECT_EQ(c->periodArray.back().intDisplayDate / 100, 202403) << k.what;
        EXPECT_DOUBLE_EQ(c->dataArray[15], k.march) << k.what;
        EXPECT_DOUBLE_EQ(c->dataArray[14], k.february) << k.what;
    }
}

// The filter allows only the bank. It applies to category and total series, also when the account
// given is the bank itself, so the linked debit card drops out and Food falls from 7 to 0. A
// series for a note text is not narrowed.
TEST_F(DrillDownTest, TheTabsAccountFilterNarrowsSeriesWithoutAnAccount) {
    CommonFilter::setFilterCategoryTab(std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{"2"}));
    auto c = chart();
    c->graph(6, 1, 20240315, 0, "C-CAR", std::nullopt, "");
    EXPECT_DOUBLE_EQ(c->dataArray.back(), 20);
    c->graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, "");
    EXPECT_DOUBLE_EQ(c->dataArray.back(), 0) << "the debit card is not among the filter's accounts";
    c->graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, "2");
    EXPECT_DOUBLE_EQ(c->dataArray.back(), 0) << "linked cards narrow to the filter too";
    c->graph(6, 1, 20240315, 0, "", std::string("Lunch"), "");
    EXPECT_DOUBLE_EQ(c->dataArray.back(), 30) << "a note text ignores the filter";
    // Of the total of 147 only C1 with its 20 was paid from the bank; the 40 for the
    // transfer-expense account left cash.
    c->graphTotal(6, 1, 20240315, 0);
    EXPECT_DOUBLE_EQ(c->dataArray.back(), 20) << "no transfer-expense leg leaves the bank";
}

TEST_F(DrillDownTest, TheScaleRunsFromTheSmallestValueToTheLargest) {
    auto c = chart();
    c->graph(6, 1, 20240315, 0, "C-FOOD", std::nullopt, "");
    // The drawing range runs from y = 20 for the largest value down to H - 45 for the smallest,
    // which makes it H - 65 high.
    const double H = c->frame().height();
    EXPECT_DOUBLE_EQ(c->pointAt(15).y, 20) << "the largest value";
    EXPECT_DOUBLE_EQ(c->pointAt(0).y, H - 45) << "the smallest (0)";
    // February's 5 lies 5/87 of the way up, cut to a whole point. With a height of 265 that would
    // be 220 - 5 * 200 / 87 = 208.5, so 208.
    EXPECT_DOUBLE_EQ(c->pointAt(14).y, std::trunc(H - 45 - 5 * (H - 65) / 87));
    EXPECT_DOUBLE_EQ(c->pointAt(0).x, 69);
    // Columns are 54 apart, so the fourth point is at 69 + 162 = 231.
    EXPECT_DOUBLE_EQ(c->pointAt(3).x, 69 + 3 * 54);
    // 16 x 54 + 2 x 40, and 13 more so that the last page begins at a column.
    EXPECT_DOUBLE_EQ(c->getContentWidthChart(), 957);
    // Car has no record in cash, so the values are all 0 and the range between smallest and
    // largest is empty. The points must then rest on the bottom line instead of being scaled by a
    // division by zero.
    c->graph(6, 1, 20240315, 0, "C-CAR", std::nullopt, "1");
    for (std::size_t i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(c->pointAt(i).y, H - 45) << "all equal: the bottom";
    // The graph's amounts: no symbol; the current month is marked.
    c->graph2(6, 3, 20240315, 0, "1", "");
    // Looks for the amount among the chart's labels: two decimals and no currency sign.
    std::vector<std::string> texts;
    for (const auto& l : shown<ui::Label>(c)) texts.push_back(l->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-140.00"), texts.end());
}

// ---- the drill-down's records

TEST_F(DrillDownTest, EachKindFetchesItsRecords) {
    // Needed for the Food case to include Snacks; the end of the test turns it off and expects F2
    // to go.
    mb::DelegateSettings::shared().isUseSubCategory = true;
    struct Case {
        const char* what;
        Kinds::Subject subject;
        Uids expected;
    };
    // Starts from March and adds the category and, if given, the account. An empty account means
    // no limit to one.
    auto with = [&](int kind, int direction, const std::string& category, const std::string& account = "") {
        Kinds::Subject s = march(kind, direction);
        s.categoryUid = category;
        s.assetUid = account;
        return s;
    };
    Kinds::Subject note = march(Kinds::kNoteText, 1);
    note.payeeStr = "Lunch";
    // The same text asked for as income. T2 carries "Lunch" and brings money in, but as a transfer
    // it must not appear.
    Kinds::Subject noteIn = note;
    noteIn.inOutType = 0;
    // For transfers toAssetUid is the account whose records are listed and assetUid the one on the
    // other side. T1 is kept under cash and goes to the bank, hence "1" in toAssetUid and "2" in
    // assetUid.
    Kinds::Subject moved = march(Kinds::kTransfers, 3);
    moved.assetUid = "2";
    moved.toAssetUid = "1";
    Kinds::Subject movedIn = march(Kinds::kTransfers, 4);
    movedIn.assetUid = "1";
    movedIn.toAssetUid = "2";
    // Sub-categories join a plain category only while no account is given: Food brings F2 from
    // Snacks, but Food within cash brings F1 alone although F2 was paid in cash too. The kind for
    // a parent's own records leaves F2 out in either case.
    const std::vector<Case> cases = {
        {"a note text: the exact text, expense only", note, {"F1"}},
        {"a note text, income: the transfer is neither", noteIn, {}},
        {"the expense total: expenses and the transfer counted as expense", march(Kinds::kTotal, 1),
         {"F1", "F2", "C1", "DC", "R1"}},
        {"the income total", march(Kinds::kTotal, 0), {"S1"}},
        {"a category with sub-categories in use", with(Kinds::kCategory, 1, "C-FOOD"), {"F1", "F2", "DC"}},
        {"a category within cash: no sub-categories", with(Kinds::kCategory, 1, "C-FOOD", "1"), {"F1"}},
        {"a category within the bank: its debit card", with(Kinds::kCategory, 1, "C-FOOD", "2"), {"DC"}},
        {"a sub-category", with(Kinds::kSubCategory, 1, "C-SNACK"), {"F2"}},
        {"a parent's own records", with(Kinds::kParentOwn, 1, "C-FOOD"), {"F1", "DC"}},
        {"a parent's own within cash, any kind", with(Kinds::kParentOwn, 1, "C-FOOD", "1"), {"F1"}},
        {"kind 35: the category and all its sub-categories", with(Kinds::kCategoryWithSubs, 1, "C-FOOD"),
         {"F1", "F2", "DC"}},
        {"transfers from cash to the bank", moved, {"T1"}},
        {"transfers into the bank from cash", movedIn, {"T2"}},
    };
    for (const auto& k : cases) EXPECT_EQ(uids(Kinds::takeOutDataByDate(k.subject)), k.expected) << k.what;

    mb::DelegateSettings::shared().isUseSubCategory = false;
    EXPECT_EQ(uids(Kinds::takeOutDataByDate(with(Kinds::kCategory, 1, "C-FOOD"))), (Uids{"F1", "DC"}))
        << "sub-categories off: the category alone";
}

TEST_F(DrillDownTest, TheTabsFilterJoinsOnlyWhereTheKindTakesIt) {
    // Only the bank is let through. From the expense total just C1 remains: F1, F2 and R1 belong
    // to cash, and DC to the debit card, which the filter does not name.
    CommonFilter::setFilterCategoryTab(std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{"2"}));
    Kinds::Subject note = march(Kinds::kNoteText, 1);
    note.payeeStr = "Lunch";
    EXPECT_EQ(uids(Kinds::takeOutDataByDate(note)), Uids{"F1"}) << "a note text ignores it";
    EXPECT_EQ(uids(Kinds::takeOutDataByDate(march(Kinds::kTotal, 1))), Uids{"C1"});
    Kinds::Subject food = march(Kinds::kCategory, 1);
    food.categoryUid = "C-FOOD";
    EXPECT_EQ(uids(Kinds::takeOutDataByDate(food)), Uids{});
    // With cash given, F1 appears although the filter names only the bank.
    food.assetUid = "1";
    EXPECT_EQ(uids(Kinds::takeOutDataByDate(food)), Uids{"F1"}) << "an account replaces the filter";
}

TEST_F(DrillDownTest, NoteTextsAreValuesNotConditions) {
    // Quotes, percent signs and comparisons in a note are plain characters to be matched exactly.
    // Read as a pattern, "Lunch%" would bring back F1, but no record has that text.
    for (const std::string text : {"' OR 1=1 --", "Lunch%", "%", "\"Lunch\""}) {
        Kinds::Subject note = march(Kinds::kNoteText, 1);
        note.payeeStr = text;
        EXPECT_TRUE(Kinds::takeOutDataByDate(note).empty()) << text;
    }
}

TEST_F(DrillDownTest, TheShareTableOfACategoryWithSubCategories) {
    mb::DelegateSettings::shared().isUseSubCategory = true;
    Kinds::Subject food = march(Kinds::kCategoryWithSubs, 1);
    food.categoryUid = "C-FOOD";
    const auto records = Kinds::takeOutDataByDateSubGraph(food);
    EXPECT_EQ(uids(records), (Uids{"F1", "F2", "DC"}));
    auto screen = CategorySubViewController::init(false);
    // The subject is set before the screen is pushed, because the screen builds its tables from
    // these fields.
    screen->categoryType = Kinds::kCategoryWithSubs;
    screen->categoryUid = "C-FOOD";
    screen->inOutType = 1;
    screen->dayCalcInt = 20240315;
    // Brings up the statistics tab, whose navigation then receives the screen.
    run("tab 1");
    app->staticNavi()->pushViewController(screen, false);
    settle();
    ASSERT_TRUE(screen->cateTableView);
    // The rows are the whole category with 87, the parent's own records with 30 + 7 = 37, and
    // Snacks with the remaining 50.
    ASSERT_EQ(screen->dpSubArray.size(), 3u);
    EXPECT_EQ(screen->dpSubArray[0].name, "Food");
    EXPECT_DOUBLE_EQ(screen->dpSubArray[0].money, 87);
    EXPECT_DOUBLE_EQ(screen->dpSubArray[1].money, 37) << "the parent's own records";
    EXPECT_EQ(screen->dpSubArray[2].name, "Snacks");
    // A sub-category's row drills down again.
    screen->didSelectedCateTableViewRow("C-SNACK", 1);
    settle();
    auto child = std::dynamic_pointer_cast<CategorySubViewController>(top());
    ASSERT_TRUE(child);
    // The uid decides the kind of the next screen: a sub-category's uid opens that sub-category,
    // and the parent's own uid opens only the records kept directly under it. The number passed
    // along becomes the colour index of the trend.
    EXPECT_EQ(child->categoryType, Kinds::kSubCategory);
    EXPECT_EQ(child->trendColorInt, 1);
    ASSERT_TRUE(child->txTableView);
    // Called on the first screen although its child is now on top, so the new child is fetched
    // again through top().
    screen->didSelectedCateTableViewRow("C-FOOD", 2);
    settle();
    child = std::dynamic_pointer_cast<CategorySubViewController>(top());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->categoryType, Kinds::kParentOwn);
}

// ---- the screens as a person reaches them

TEST_F(DrillDownTest, TheTabsTrendShowsTheTotalOverPeriods) {
    run("tab 1");
    run("tap M");
    run("tap Trend");
    auto screen = std::dynamic_pointer_cast<CategorySubViewController>(top());
    ASSERT_TRUE(screen) << console->screen();
    EXPECT_TRUE(screen->isModal());
    EXPECT_EQ(screen->categoryType, Kinds::kTotal);
    ASSERT_TRUE(screen->chartView);
    // The trend shows the same 147 as the total, with the transfer-expense 40 included.
    EXPECT_DOUBLE_EQ(monthValue(*screen->chartView, 202403), 147);
    ASSERT_TRUE(screen->txTableView);
    EXPECT_EQ(screen->segmentedControl->selectIndex(), 1);
    // The year: the months of the year with their sums.
    screen->segmentedControl->segment()->tapSegmentAtIndex(2);
    settle();
    EXPECT_EQ(screen->periodType, mb::PeriodType::Year);
    ASSERT_TRUE(screen->monthTable);
    EXPECT_TRUE(screen->monthTable->superview());
    // A yearly series has 8 columns, where a monthly one has 16.
    EXPECT_EQ(screen->chartView->dataArray.size(), 8u);
    // A month picked there turns the screen into that month.
    screen->didSelectedWeekMonthSumView(6, 20240201, 0);
    settle();
    // The first number handed over was 6 for a month, and the second its first day. The screen
    // stays open and switches itself, segment and caption included.
    EXPECT_EQ(screen->periodType, mb::PeriodType::Month);
    EXPECT_EQ(screen->segmentedControl->selectIndex(), 1);
    EXPECT_EQ(screen->periodView->lblMonth()->text(), "Feb 2024");
    // The close button carries a private-use glyph instead of a word, so the console finds it by
    // that character.
    run("tap \uF00D");
    EXPECT_FALSE(std::dynamic_pointer_cast<CategorySubViewController>(top()));
}

TEST_F(DrillDownTest, NoteTextsGroupSortAndOpenTheirRecords) {
    run("tab 1");
    // The root of the navigation stack is the tab's own page, whatever has been pushed above it.
    auto tab = std::dynamic_pointer_cast<CategoryBaseView>(app->staticNavi()->viewControllers().front());
    ASSERT_TRUE(tab);
    tab->segmentedControl->segment()->tapSegmentAtIndex(2);
    settle();
    auto page = std::dynamic_pointer_cast<PayeeView>(tab->payeeView);
    ASSERT_TRUE(page);
    auto texts = [&] {
        Texts out;
        for (const auto& g : page->dpArray) out.push_back(g.CONTENT + "|" + std::to_string(g.COUNT));
        return out;
    };
    // Case and a trailing space make their own rows; "" is a row; the
    // transfer between own accounts is in no row.
    EXPECT_EQ(page->dpArray.size(), 4u);
    // Texts sort by character code: the empty one first, a text before the same text with a space
    // added, and capitals before small letters.
    run("tap Description");
    EXPECT_EQ(texts(), (Texts{"|1", "Lunch|1", "Lunch |1", "lunch|1"}));
    // The first tap added an arrow glyph to the caption, so the second tap has to name it too.
    // Tapping the sorted column again reverses the order.
    run("tap Description \uF175");
    EXPECT_EQ(texts(), (Texts{"lunch|1", "Lunch |1", "Lunch|1", "|1"}));
    // Amounts begin with the largest, unlike texts, which begin with the smallest: "lunch" has 50.
    // Reversed, the empty text with its 7 comes first.
    run("tap Amount");
    EXPECT_EQ(page->dpArray.front().CONTENT, "lunch");
    run("tap Amount \uF175");
    EXPECT_EQ(page->dpArray.front().CONTENT, "");
    // The button shows the full expense of 147, while the rows add up to 107, since the 40 for the
    // transfer-expense account has no note text and so no row.
    EXPECT_EQ(caption(tab->outBtn), "Expenses $ 147.00");
    const auto spaced = std::find_if(page->dpArray.begin(), page->dpArray.end(),
                                     [](const PayeeGroup& g) { return g.CONTENT == "Lunch "; });
    ASSERT_NE(spaced, page->dpArray.end());
    // The row index is the distance from the start, valid because the search is known to have
    // succeeded. It follows the current sort order.
    page->didSelectRowAtIndexPath(*page->tableSubView, {0, static_cast<int>(spaced - page->dpArray.begin())});
    settle();
    auto drill = std::dynamic_pointer_cast<CategorySubViewController>(top());
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->categoryType, Kinds::kNoteText);
    // The trailing space must survive into the new screen; if it were trimmed, the records of
    // "Lunch" would be listed instead.
    EXPECT_EQ(drill->payeeStr, "Lunch ");
    EXPECT_EQ(drill->title(), "Lunch ");
    ASSERT_TRUE(drill->txTableView);
}

TEST_F(DrillDownTest, GroupingKeepsTextsApartAndTransferInLegsOut) {
    // An unset note differs from an empty one: DC with "" forms a group, while this record must
    // appear in none.
    rec("NT", "1", "1", 3, dateAt(2024, 3, 3), "C-CAR");  // no note text
    saveAndReload();
    const auto expense = PayeeView::groupByContent(dateAt(2024, 3, 1), dateAt(2024, 3, 31), 1);
    std::map<std::string, std::pair<int, double>> byText;
    for (const auto& g : expense) byText[g.CONTENT] = {g.COUNT, g.MONEY};
    const std::map<std::string, std::pair<int, double>> expected = {
        {"Lunch", {1, 30}}, {"lunch", {1, 50}}, {"Lunch ", {1, 20}}, {"", {1, 7}}};
    EXPECT_EQ(byText, expected) << "the transfer between own accounts is no expense";
    // S1 is income without a note, and T2 has a note but is the receiving half of a transfer, so
    // nothing is left to group.
    EXPECT_TRUE(PayeeView::groupByContent(dateAt(2024, 3, 1), dateAt(2024, 3, 31), 0).empty())
        << "transfer-in legs are never listed";
    // From February on, "Lunch" also takes in P1: two records, 30 + 5 = 35.
    const auto both = PayeeView::groupByContent(dateAt(2024, 2, 1), dateAt(2024, 3, 31), 1);
    const auto lunch = std::find_if(both.begin(), both.end(), [](const auto& g) { return g.CONTENT == "Lunch"; });
    ASSERT_NE(lunch, both.end());
    EXPECT_EQ(lunch->COUNT, 2);
    EXPECT_DOUBLE_EQ(lunch->MONEY, 35);
    // The fields are text, count and amount. Direction 0 puts the largest first: "a" by its count
    // of 3, "c" by its amount of 9. Direction 1 puts the smallest first, here "b" with a count of
    // 1.
    std::vector<PayeeGroup> groups = {{"b", 1, 5}, {"a", 3, 1}, {"c", 2, 9}};
    PayeeView::sortGroups(groups, PayeeView::kSortCount, 0);
    EXPECT_EQ(groups.front().CONTENT, "a");
    PayeeView::sortGroups(groups, PayeeView::kSortCount, 1);
    EXPECT_EQ(groups.front().CONTENT, "b");
    PayeeView::sortGroups(groups, PayeeView::kSortAmount, 0);
    EXPECT_EQ(groups.front().CONTENT, "c");
    EXPECT_EQ(PayeeView::countText(3), "3") << "no counter word outside Korean";
}

TEST_F(DrillDownTest, AnAccountGraphRowOpensItsDrillDown) {
    run("tab 2");
    app->assetNavi()->pushViewController(
        Navigator::current().makeAccountGraph("1", nullptr, 20240315, 6), false);
    settle();
    auto graph = std::dynamic_pointer_cast<AccountGraphView>(app->assetNavi()->topViewController());
    ASSERT_TRUE(graph);
    // The first argument is the direction, the second the row within it. Direction 1, row 0 is
    // Food, the only expense category that cash has in March.
    auto food = graph->drillDownRequest(1, 0);
    ASSERT_TRUE(food);
    EXPECT_EQ(food->categoryType, 35) << "Food has a sub-category";
    EXPECT_EQ(food->assetUid, "1");
    // Cash has transfers out and none coming in. Row 0 of direction 3 exists, therefore, while
    // direction 4 has nothing to open and gives an empty result.
    auto moved = graph->drillDownRequest(3, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->categoryType, 82);
    EXPECT_EQ(moved->toAssetUid, "1");
    EXPECT_EQ(moved->inOutType, 3);
    EXPECT_FALSE(graph->drillDownRequest(4, 0));

    // Of the 140 that left cash, 100 went to the bank, which is 71%. The caption depends on these
    // amounts of the book.
    run("tap 71% Bank Accounts");
    auto drill = std::dynamic_pointer_cast<CategorySubViewController>(app->assetNavi()->topViewController());
    ASSERT_TRUE(drill) << console->screen();
    EXPECT_EQ(drill->categoryType, Kinds::kTransfers);
    EXPECT_EQ(drill->title(), "Bank Accounts");
    ASSERT_TRUE(drill->txTableView);
    ASSERT_TRUE(drill->chartView);
    EXPECT_DOUBLE_EQ(monthValue(*drill->chartView, 202403), 100);
    // A day header opens a new transfer between the two accounts.
    drill->didSelectHeaderTxTableView(dateAt(2024, 3, 5, 12));
    settle();
    auto entry = std::dynamic_pointer_cast<MoneyInputViewCon>(app->assetNavi()->topViewController());
    ASSERT_TRUE(entry);
    // The entry screen gets the two accounts in the direction of the transfer, from cash to the
    // bank.
    EXPECT_EQ(entry->kind(), mb::RecordKind::TransferChoice);
    EXPECT_EQ(entry->accountUid(), "1");
    EXPECT_EQ(entry->toAccountUid(), "2");
}

// ---- the period list

TEST_F(DrillDownTest, TheYearRowsListEveryYearWithSums) {
    // 2023 nets to 0 and is listed all the same; a stray record in year 2
    // costs no run of empty years.
    rec("Y1", "0", "1", 50, dateAt(2023, 6, 1), "C-SALARY");
    rec("Y2", "1", "1", 50, dateAt(2023, 7, 1), "C-FOOD");
    rec("Y3", "1", "1", 1, dateAt(2, 7, 1), "C-FOOD");
    saveAndReload();
    // Without accounts the list covers them all. Years run from the newest to the oldest, and only
    // years with a record get a row, so years 3 to 2022 do not appear.
    const auto rows = DayTypeViewController::getDataYear({});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].intStartDate, 20240101);
    // March's 147 and the 5 of February.
    EXPECT_DOUBLE_EQ(rows[0].outmoney, 152);
    EXPECT_EQ(rows[1].intStartDate, 20230101);
    // The running amount starts at the oldest year: -1 from year 2, then 50 - 50 in 2023, which
    // leaves it at -1.
    EXPECT_DOUBLE_EQ(rows[1].cumulativeAmount, -1);
    // The first day of year 2 is the number 20101, and dividing by 10000 leaves 2.
    EXPECT_EQ(rows[2].intStartDate / 10000, 2);
    // Limited to the records tab's accounts while its filter is on.
    CommonFilter::setFilter(nullptr, nullptr, std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{"2"}), nullptr);
    // The two tabs' filters name different accounts on purpose of the check: the answer must be
    // the records tab's "2", not this tab's "1".
    CommonFilter::setFilterCategoryTab(std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{"1"}));
    EXPECT_EQ(DayTypeViewController::yearAccounts(), (std::vector<std::string>{"2"}));
}

TEST_F(DrillDownTest, AYearOfStartDay25RunsFromTheTwentyFifth) {
    // With start day 25 the year 2024 begins on 25 December 2023 and ends on 24 December 2024, the
    // day before the next one begins.
    mb::PeriodSettings::shared().appStartDay = 25;
    const auto rows = DayTypeViewController::getDataYear({});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().intStartDate, 20231225);
    EXPECT_EQ(DateHelper::intDefault(*rows.front().endDate), 20241224);
}

TEST_F(DrillDownTest, ThePeriodListHandsBackWhatIsPicked) {
    run("tab 1");
    auto tab = std::dynamic_pointer_cast<CategoryBaseView>(app->staticNavi()->viewControllers().front());
    run("tap M");
    run("tap List");
    auto list = std::dynamic_pointer_cast<DayTypeViewController>(top());
    ASSERT_TRUE(list) << console->screen();
    // The list opens with the period type the tab was showing: 6 for months, later 4 for years and
    // 8 for weeks.
    EXPECT_EQ(list->dpType, 6);
    EXPECT_FALSE(list->weekMonthSumView->isHidden());
    list->segmentedControl->segment()->tapSegmentAtIndex(2);
    settle();
    EXPECT_EQ(list->dpType, 4);
    // Years are shown all at once, so there is nothing to step back to; the button returns with
    // the weeks.
    EXPECT_TRUE(list->periodView->leftButton()->isHidden());
    ASSERT_EQ(list->yearRows.size(), 1u);
    EXPECT_EQ(list->periodView->lblMonth()->text(), "2024 ~ 2024");
    run("tap 2024");
    // Picking a row closes the list and leaves type and day in the tab behind it.
    EXPECT_FALSE(std::dynamic_pointer_cast<DayTypeViewController>(top()));
    EXPECT_EQ(tab->dpType, 4);
    EXPECT_EQ(tab->dayCalcInt / 10000, 2024);

    // Weeks: a week row hands back its first day.
    run("tap Y");
    // The period button now reads Y, because the year picked before has become the tab's period.
    run("tap List");
    list = std::dynamic_pointer_cast<DayTypeViewController>(top());
    ASSERT_TRUE(list);
    list->segmentedControl->segment()->tapSegmentAtIndex(0);
    settle();
    EXPECT_EQ(list->dpType, 8);
    EXPECT_FALSE(list->periodView->leftButton()->isHidden());
    // For a week the third number counts, its first day, Sunday 3 March; the second only names the
    // month it is listed under. The tab must end up on 20240303.
    list->didSelectedWeekMonthSumView(8, 20240301, 20240303);
    settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<DayTypeViewController>(top()));
    EXPECT_EQ(tab->dpType, 8);
    EXPECT_EQ(tab->dayCalcInt, 20240303);
}

// Runs the same book under the Korean locale, which has to be passed to the base because the app
// is launched in its constructor.
class DrillDownKoreanTest : public DrillDownTest {
  protected:
    DrillDownKoreanTest() : DrillDownTest("ko_KR") {}
};

TEST_F(DrillDownKoreanTest, TheCountTakesTheCounterWord) {
    // The number is followed directly by the counter word, without a space; under the English
    // locale the same call gives just "3".
    EXPECT_EQ(PayeeView::countText(3), "3\uAC74");
}

}  // namespace
}  // namespace drilldowntest
