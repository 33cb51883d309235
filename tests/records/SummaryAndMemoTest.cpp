// The records tab's summary and memo sub-tabs in the running program, on
// the hand-computed record book (tests/support/book/RecordBook.h) under the
// manual clock: the dashboard's spending lines and budget gauge, the memo
// list's groups, the memo editor's saves, the memo rows of the daily list
// and the links and colours of memos.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ContrastCheck.h"
#include "RecordsAppTest.h"
#include "../app/AppTestKit.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewQuery.h"
#include "platform/ui/Window.h"
#include "platform/foundation/Text.h"
#include "records/DashboardView.h"
#include "records/InOutRootViewController.h"
#include "records/MemoAddViewController.h"
#include "screenkit/lists/MemoCell.h"
#include "screenkit/lists/MemoLink.h"
#include "screenkit/lists/MemoListTxTableView.h"
#include "screenkit/lists/PickUpColorView.h"
#include "app/AppNavigator.h"
#include "search/CommonFilter.h"
#include "storage/AssetGroup.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/Memo.h"
#include "storage/RepeatTransaction.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "support/RunLoopPump.h"
#include "support/ShellStandIns.h"
#include "support/book/BudgetBook.h"
#include "support/book/RecordBook.h"

namespace summarymemotest {
namespace {

using mbtest::RecordBook;

// The "Bank" group holds cash and bank accounts.
void bankGroupHoldsCashAndBank(store::Context& context) {
    auto rows = context.fetch(store::FetchRequest(
        AssetGroup::kEntityName, store::Predicate::equal("uid", std::string(RecordBook::G_BANK))));
    // With status 11 the group counts in the dashboard's cash line beside the groups of status 1.
    std::dynamic_pointer_cast<AssetGroup>(rows->front())->setStatus(11);
    EXPECT_TRUE(context.save());
}

// Works the program through console commands, then reads the shown page's fields and the stored
// rows. The sub-tabs sit in pagers, so after a period change the tests ask for the page again
// instead of using the earlier pointer, which may belong to a page no longer shown.
class SummaryAndMemoTest : public recordsapptest::RecordsAppTest {
  protected:
    SummaryAndMemoTest() : RecordsAppTest(bankGroupHoldsCashAndBank) {
        // A swipe changes the sub-tab: one page of each kind is on screen.
        mb::DelegateSettings::shared().scrollMoveType = 0;
    }

    std::shared_ptr<ui::ViewController> top() { return app->inputOutputNavi()->topViewController(); }
    // The records tab shown again on the sub-tab a person taps.
    std::shared_ptr<InOutRootViewController> showSubTab(const std::string& text) {
        run("tab 0");
        // Tests change rows, settings and the clock behind the page's back; the reload makes the
        // tab take them up before the sub-tab is opened.
        root()->reload();
        settle();
        run("tap " + text);
        mbtest::pump(0.5);
        settle();
        return root();
    }
    std::shared_ptr<DashboardView> dashboard() {
        showSubTab(NSStringEasy::localized("Summary"));
        // The pager holds several dashboards at once; this is the one on screen.
        return root()->threePageDashBoard->mainDashboard();
    }
    std::shared_ptr<MemoTableView> memoList() {
        // The key's name does not tell it, but its text is the label of the memo sub-tab.
        showSubTab(NSStringLocalized::localizedXml("config_button_text1_lable_add"));
        return root()->threePageMemoTableView->mainMemoTableView();
    }

    // Writes a memo straight to the store as if it had been synced long ago. The screen does not
    // learn of it here, so tests call memoList or showSubTab afterwards. Setters called on the
    // returned memo need a save of their own.
    std::shared_ptr<Memo> addMemo(const std::string& uid, const std::string& title,
                                  const std::string& body, fnd::Date at, int pinned = 0,
                                  int64_t pinnedTime = 0) {
        auto memo = std::dynamic_pointer_cast<Memo>(context().insertObject(Memo::kEntityName, uid));
        memo->setTitle(title);
        memo->setContent(body);
        // The time in milliseconds and the day as text come from the same moment and have to
        // agree.
        memo->setMemoTime(DateHelper::timeIntervalMillisecond(at));
        memo->setMemoDate(DateHelper::stringWithFormat(at, "yyyy-MM-dd"));
        memo->setPinned(pinned);
        memo->setPinnedTime(pinnedTime);
        memo->setColor("RED");
        memo->setOrderSeq(1);
        // A fixed old stamp: a memo still at 1000 was not written by the editor, and a saved
        // change has to raise it.
        memo->setUtime(1000);
        memo->setIsSynced(mb::SyncState::Synced);
        memo->setIsDel(0);
        EXPECT_TRUE(context().save());
        return memo;
    }
    // Looks by uid alone, so a soft-deleted memo is found too and its deletion mark can be
    // checked. Null when there is no such row.
    std::shared_ptr<Memo> stored(const std::string& uid) {
        auto rows = context().fetch(
            store::FetchRequest(Memo::kEntityName, store::Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? std::dynamic_pointer_cast<Memo>(rows->front()) : nullptr;
    }
    // Counts soft-deleted memos as well, since the fetch has no condition.
    std::vector<std::shared_ptr<Memo>> allMemos() {
        auto rows = context().fetch(store::FetchRequest(Memo::kEntityName));
        std::vector<std::shared_ptr<Memo>> out;
        for (const auto& r : *rows) out.push_back(std::dynamic_pointer_cast<Memo>(r));
        return out;
    }
    // Null when another screen is on top, which the tests also use to see that the editor has
    // closed.
    std::shared_ptr<MemoAddViewController> editor() {
        return std::dynamic_pointer_cast<MemoAddViewController>(top());
    }

    // Counts the delegate's syncs.
    mbtest::SyncSpy syncs;
};

// ---- dashboard ----------------------------------------------------------------

struct SpendingCase {
    const char* name;
    fnd::Date now;
    // Goes into cardCashbookStr: "0" shows card purchases as a line of their own, "1" leaves that
    // line out.
    const char* cardSetting;
    // In the order cash and bank, card, debit card, transfer expense.
    DashboardView::Spending spending;
    std::vector<std::string> lines;  // the shown line titles, top to bottom
};

TEST_F(SummaryAndMemoTest, TheDashboardListsThePeriodsSpendingByMeansOfPayment) {
    const std::string expense = Config::appTextExpenses() + " (";
    // The real cash title is made of group names, so the expected lists use the plain word cash
    // for it and its text is checked separately.
    const std::string cash = "cash", card = expense + NSStringLocalized::localizedXml("card") + ")",
                      debit = expense + NSStringEasy::localized("Debit Cards") + ")",
                      transfer = NSStringLocalized::localizedXml("main_summary_view_text5");
    const SpendingCase cases[] = {
        // January: the wallet's food (40), the Visa lunch (30), the debit card
        // (20) and the transfer into the transfer-expense account (100); the
        // deleted 999 counts nowhere.
        {"january", RecordBook::at(1, 20, 10), "0", {40, 30, 20, 100}, {cash, card, debit, transfer}},
        // February: the euro food (15) and the Visa lunch (12); the card
        // payment and the ordinary transfer are no spending.
        {"february", RecordBook::at(2, 14, 10), "0", {15, 12, 0, 0}, {cash, card}},
        // Card purchases counted when paid: the card line is gone, its 12
        // are shown nowhere.
        {"february, card paid", RecordBook::at(2, 14, 10), "1", {15, 12, 0, 0}, {cash}},
        // April has nothing: the cash line alone, at 0.
        {"april", RecordBook::at(4, 10, 10), "0", {0, 0, 0, 0}, {cash}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(c.now);
        // The setting is shared by all rounds, so each case sets it, and does so before
        // dashboard() reloads the page.
        mb::DelegateSettings::shared().cardCashbookStr = c.cardSetting;
        auto page = dashboard();
        ASSERT_TRUE(page);
        // Amounts and lines are checked apart because they can differ: with the card counted when
        // paid, cardMoney is still 12 although its line is hidden.
        EXPECT_EQ(page->spending.bankCashMoney, c.spending.bankCashMoney);
        EXPECT_EQ(page->spending.cardMoney, c.spending.cardMoney);
        EXPECT_EQ(page->spending.debitMoney, c.spending.debitMoney);
        EXPECT_EQ(page->spending.transEx, c.spending.transEx);
        // The cash line names every cash and bank group.
        std::vector<std::string> lines;
        for (const auto& l : {page->cashTitle, page->cardTitle, page->debitTitle, page->tranTitle})
            if (!l->isHidden()) lines.push_back(l == page->cashTitle ? cash : l->text());
        // The hidden titles were left out and the rest kept from top to bottom, so this checks
        // both which lines show and their order.
        EXPECT_EQ(lines, c.lines);
        // A search that may start only at position 0 is a test for the beginning of the text.
        EXPECT_EQ(page->cashTitle->text().rfind(expense, 0), 0u);
        EXPECT_NE(page->cashTitle->text().find("Bank"), std::string::npos);
        EXPECT_TRUE(shows(page->cashTitle->text())) << console->screen();
    }
}

TEST_F(SummaryAndMemoTest, SpendingOfOtherGroupsCountsNowhereAndADeletedCashGroupHidesAnEmptyLine) {
    // 70 spent from the savings account, whose group has no line on the dashboard: cash stays at
    // 15.
    book->add("R30", "1", RecordBook::SAVE, 70, RecordBook::at(2, 3, 9), RecordBook::FOOD);
    auto page = dashboard();
    EXPECT_EQ(page->spending.bankCashMoney, 15);
    // The three other sums are added up, so the 70 would be noticed in whichever of them it
    // landed.
    EXPECT_EQ(page->spending.cardMoney + page->spending.debitMoney + page->spending.transEx, 12);

    // April has no spending, but that alone leaves the cash line at 0 on screen. It hides only
    // when the cash and bank groups are gone too, hence both statuses below.
    clock.setNow(RecordBook::at(4, 10, 10));
    auto groups = context().fetch(store::FetchRequest(AssetGroup::kEntityName));
    for (const auto& row : *groups) {
        auto g = std::dynamic_pointer_cast<AssetGroup>(row);
        if (g->Status() == 1 || g->Status() == 11) g->setIsDel(1);
    }
    ASSERT_TRUE(context().save());
    page = dashboard();
    EXPECT_TRUE(page->cashTitle->isHidden());
}

TEST_F(SummaryAndMemoTest, TheBudgetGaugeComparesTheTotalBudgetWithAllSpending) {
    mbtest::BudgetBook budgets(context());
    // February's total expense budget is 500; FOOD and its LUNCH spent 27.
    auto page = dashboard();
    // 15 and 12 make 27 spent of 500, which is 5.4 % and shown as 5%; 473 is left.
    EXPECT_EQ(page->budget.totalBudgetInt, 500);
    EXPECT_EQ(page->budget.bSpendMoney, 27);
    EXPECT_EQ(page->bPercentLabel->text(), "5%");
    EXPECT_EQ(page->bLeftLabel->text(), "473.00");

    // 300 in force and 450 spent: 150 %, red, the full gauge, minus 150 left.
    auto rows = context().fetch(store::FetchRequest(
        BudgetAmount::kEntityName, store::Predicate::equal("uid", std::string("_1_1_0_6_202402"))));
    ASSERT_TRUE(rows && rows->size() == 1);
    // The uid ends in the month, so only February's amount changes.
    std::dynamic_pointer_cast<BudgetAmount>(rows->front())->setAmount(300);
    ASSERT_TRUE(context().save());
    // 423 more on top of the 27 makes 450; against 300 that is 150 %, with 300 - 450 = -150 left.
    book->add("R31", "1", RecordBook::CASH, 423, RecordBook::at(2, 20, 9), RecordBook::FOOD);
    page = dashboard();
    EXPECT_EQ(page->bPercentLabel->text(), "150%");
    EXPECT_EQ(page->bLeftLabel->text(), "-150.00");
    EXPECT_EQ(page->bSpendLabel->text(), "450.00");
    EXPECT_EQ(page->bMiddle->backgroundColor(), AppTheme::red());
    // Past 100 % the bar stays at the gauge's full width instead of growing to one and a half
    // times it.
    EXPECT_DOUBLE_EQ(page->bMiddle->frame().width(), BudgetGageWidth());
    EXPECT_NE(page->bLeftDayLabel->text().find("300.00"), std::string::npos);
    // Today (the 14th of 29 days) is marked over the gauge; another month is not.
    EXPECT_TRUE(page->todayMarker);
    // After the step the shown period no longer holds today, so the new page must carry no marker.
    clock.setNow(RecordBook::at(1, 20, 10));
    root()->didSelectPeriod(*root()->periodView, PeriodView::kRightTag);
    settle();
    EXPECT_FALSE(root()->threePageDashBoard->mainDashboard()->todayMarker);
}

TEST_F(SummaryAndMemoTest, WithoutATotalBudgetTheGaugeAddsUpTheBudgetsSet) {
    mbtest::BudgetBook budgets(context());
    BudgetRepository store;
    // Both rows of the total have to go before the gauge falls back to adding up the single
    // budgets.
    ASSERT_TRUE(store.deleteBudget(store.budgetWithUid("_1_1_0_6")));
    ASSERT_TRUE(store.deleteBudget(store.budgetWithUid("totalExpense_1_1_0_6")));
    // February: Savings' 120 and FOOD's 150; FOOD and its LUNCH spent 27.
    auto page = dashboard();
    // 120 + 150 = 270: LUNCH's own 30 is not added on top of FOOD's amount.
    EXPECT_EQ(page->budget.totalBudgetInt, 270);
    EXPECT_EQ(page->budget.bSpendMoney, 27);

    // Only LUNCH's 30 is left: with sub-categories in use FOOD counts by it.
    mb::DelegateSettings::shared().isUseSubCategory = true;
    store.budgetAmountWithUid("C-FOOD_1_0_0_6_202402")->setAmount(0);
    // The savings group and the savings account each have an amount, and both are set to 0 so that
    // neither adds to the sum.
    budgets.amount("G-SAVINGS_1_0_3_6", 202402, 0);
    budgets.amount("A-SAVE_1_0_1_6", 202402, 0);
    budgets.save();
    page = dashboard();
    EXPECT_EQ(page->budget.totalBudgetInt, 30);
    EXPECT_EQ(page->budget.bSpendMoney, 27);
    // 27 of 30 is 90 %.
    EXPECT_EQ(page->bPercentLabel->text(), "90%");
}

TEST_F(SummaryAndMemoTest, WithoutBudgetsTheGaugeIsEmptyAndTheExportOffersFiveRanges) {
    auto page = dashboard();
    EXPECT_EQ(page->bPercentLabel->text(), "0%");
    EXPECT_TRUE(page->bMiddle->isHidden());
    EXPECT_FALSE(page->viewRepeate);  // no recurring rules

    // The spreadsheet mail the export asks for, with its days.
    struct MailsAsked : AppNavigator {
        // Notes the request and returns no screen, so no mail page opens. The object is not handed
        // over anywhere in this test: creating an AppNavigator is what makes the program ask it.
        std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date> s,
                                                          std::optional<fnd::Date> e) override {
            ++asked;
            from = s;
            to = e;
            return nullptr;
        }
        int asked = 0;
        std::optional<fnd::Date> from, to;
    } mails;
    run("tap " + NSStringLocalized::localizedXml("config_excel_export"));
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(root()->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->arrayNames.size(), 5u);
    // The last of the five ranges is the whole book, so the request carries neither a first nor a
    // last day.
    run("tap " + sheet->arrayNames.back());
    mbtest::pump(0.5);
    EXPECT_EQ(mails.asked, 1);
    EXPECT_FALSE(mails.from);  // the whole book
    EXPECT_FALSE(mails.to);
}

TEST_F(SummaryAndMemoTest, TheCurrentPeriodListsTheRecurringEntriesDueInItEarliestFirst) {
    auto rule = [&](const std::string& uid, fnd::Date next, const std::string& payee, double amount) {
        auto r = std::dynamic_pointer_cast<RepeatTransaction>(
            context().insertObject(RepeatTransaction::kEntityName, uid));
        r->setNextDate(DateHelper::timeIntervalMillisecond(next));
        r->setPayee(payee);
        r->setAmountSub(amount);
        r->setDoType(1);
        r->setRepeatType(4);
        r->setIsDel(0);
    };
    // RP1 is added first but falls due five days after RP2, so the expected order comes from the
    // dates, not from the order of adding. RP3 is due in March and stays out of February.
    rule("RP1", RecordBook::at(2, 25, 9), "Gym", 30);
    rule("RP2", RecordBook::at(2, 20, 9), "  Rent ", 700);
    rule("RP3", RecordBook::at(3, 5, 9), "Phone", 20);
    ASSERT_TRUE(context().save());
    auto page = dashboard();
    ASSERT_EQ(page->repeats.size(), 2u);
    EXPECT_EQ(page->repeats[0]->uid(), "RP2");
    EXPECT_EQ(page->repeats[1]->uid(), "RP1");
    EXPECT_TRUE(shows("(2)"));
    EXPECT_TRUE(shows("700.00"));
    // A past month shows no recurring block, whatever the rules.
    root()->didSelectPeriod(*root()->periodView, PeriodView::kLeftTag);
    settle();
    EXPECT_FALSE(root()->threePageDashBoard->mainDashboard()->viewRepeate);
}

TEST_F(SummaryAndMemoTest, ClosingTheMigrationMessageRemovesItForGood) {
    // "1" under this key makes the dashboard show the message, so it is set before the page is
    // loaded; closing the message stores "0".
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("1"), DashboardView::kMessageKey);
    auto page = dashboard();
    ASSERT_TRUE(page->messageView);
    // The message stands before the other blocks of the page.
    EXPECT_EQ(page->arrayViewData.front(), page->messageView);
    // The shown page's close button (each page of the pager has one).
    std::shared_ptr<ui::Button> close;
    // The button sits two levels down, inside a box of the message. It is taken from the shown
    // page's own message and tapped directly, so that no other page's button is hit.
    for (const auto& box : page->messageView->subviews())
        for (const auto& v : box->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) close = b;
    ASSERT_TRUE(close);
    ASSERT_TRUE(ui::ViewQuery::tap(*close));
    settle();
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(DashboardView::kMessageKey).value_or(""), "0");
    EXPECT_FALSE(root()->threePageDashBoard->mainDashboard()->messageView);
}

// ---- memo list ----------------------------------------------------------------

TEST_F(SummaryAndMemoTest, MemosAreGroupedByDayNewestFirstWithThePinnedOnTop) {
    // M1 and M2 share a day and M2 is nine hours later, so it comes first although it is added
    // second.
    addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9));
    addMemo("M2", "Keys", "", RecordBook::at(2, 12, 18));
    addMemo("M3", "", "Dentist\nat 3", RecordBook::at(2, 3, 9));
    // The pins are dated in January but have to show in February as well. P2 has the later pin
    // time, 900 against 500, and leads.
    addMemo("P1", "Old plan", "", RecordBook::at(1, 2, 9), 1, 500);
    addMemo("P2", "Newer pin", "", RecordBook::at(1, 3, 9), 1, 900);
    addMemo("X", "Next month", "", RecordBook::at(3, 2, 9));
    auto list = memoList();
    ASSERT_TRUE(list);
    std::vector<std::vector<std::string>> groups;
    for (const auto& g : list->arrayGroup) {
        groups.emplace_back();
        for (const auto& m : g) groups.back().push_back(m->uid());
    }
    EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"M2", "M1"}, {"M3"}}));
    ASSERT_EQ(list->arrayPinnedGroup.size(), 1u);
    EXPECT_EQ(list->arrayPinnedGroup[0].front()->uid(), "P2");
    // One section for the pins and one for each day: 1 + 2 = 3. The pins take section 0, so the
    // days start at section 1.
    EXPECT_EQ(list->myTableView->numberOfSections(), 3);
    EXPECT_TRUE(list->noDataImg->isHidden());
    for (const char* t : {"Rent", "Keys", "Newer pin", "Old plan"}) EXPECT_TRUE(shows(t)) << t;

    // A month without memos shows the pinned group only; without pins the
    // empty state.
    root()->didSelectPeriod(*root()->periodView, PeriodView::kLeftTag);
    settle();
    list = root()->threePageMemoTableView->mainMemoTableView();
    // The step back leads to January, the month of P1 and P2, yet as pinned memos they are not
    // listed a second time under their days.
    EXPECT_TRUE(list->arrayGroup.empty());
    EXPECT_TRUE(list->noDataImg->isHidden());
    for (const char* uid : {"P1", "P2"}) stored(uid)->setPinned(0);
    ASSERT_TRUE(context().save());
    // Without their pins P1 and P2 are ordinary memos of January, so the list goes back one more
    // month to reach a period with none.
    root()->didSelectPeriod(*root()->periodView, PeriodView::kLeftTag);
    settle();
    list = root()->threePageMemoTableView->mainMemoTableView();
    EXPECT_FALSE(list->noDataImg->isHidden());
}

// The day headers are made before the list has its width; once laid out
// each date spans the list less its margins.
TEST_F(SummaryAndMemoTest, TheDayHeadersSpanTheListOnceItIsLaidOut) {
    auto list = MemoTableView::init();
    // The rows are given before the list has a frame, so the headers are made at a width that is
    // not the final one; the layout below has to correct them.
    list->reload2(RecordBook::at(2, 1), RecordBook::at(2, 28), nullptr,
                  {addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9)),
                   addMemo("M3", "", "Dentist", RecordBook::at(2, 3, 9))},
                  {});
    list->setFrame({0, 0, 390, 600});
    list->layoutIfNeeded();
    ASSERT_EQ(list->arrayHearderView.size(), 2u);
    for (const auto& header : list->arrayHearderView) {
        ASSERT_EQ(header->subviews().size(), 1u);
        const auto date = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
        ASSERT_TRUE(date);
        EXPECT_FALSE(date->text().empty());
        // 390 - 50 = 340 at this width.
        EXPECT_EQ(date->frame().width(), list->bounds().width() - 50);
    }
}

// ---- memo editor --------------------------------------------------------------

TEST_F(SummaryAndMemoTest, ANewMemoWithOnlyATitleIsSavedWhite) {
    // The highest order number in the book becomes 7, so the new memo has to get 8. The change
    // comes after addMemo's own save and needs the save below.
    addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9))->setOrderSeq(7);
    ASSERT_TRUE(context().save());
    memoList();
    run("tap " + NSStringLocalized::localizedXml("memo_write"));
    ASSERT_TRUE(editor());
    run("tap " + NSStringLocalized::localizedXml("memo_title_placeholder"));
    run("type Buy stamps");
    // Going back is what saves; the test presses no save button.
    run("back");
    ASSERT_EQ(allMemos().size(), 2u);
    std::shared_ptr<Memo> memo;
    for (const auto& m : allMemos())
        if (m->uid() != "M1") memo = m;
    EXPECT_EQ(memo->title(), "Buy stamps");
    EXPECT_EQ(memo->content(), "");
    EXPECT_EQ(memo->color(), "WHITE");
    EXPECT_EQ(memo->pinned(), 0);
    EXPECT_EQ(memo->orderSeq(), 8);
    // The day comes from the manual clock, not from the computer's date.
    EXPECT_EQ(memo->memoDate(), "2024-02-14");
    EXPECT_EQ(memo->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(syncs.cloudSyncs, 1);
    // Despite its name the key holds the new memo's uid, not a date.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("AddMemoDate").value_or(""), memo->uid());
    // Back on the memo page the new memo is listed.
    EXPECT_TRUE(shows("Buy stamps"));

    // A new memo left empty is not stored.
    run("tap " + NSStringLocalized::localizedXml("memo_write"));
    run("back");
    EXPECT_EQ(allMemos().size(), 2u);
}

TEST_F(SummaryAndMemoTest, EditingSavesOnlyWhatChangedAndAnEmptiedMemoIsSoftDeleted) {
    addMemo("M1", "Rent", "Pay by the 15th", RecordBook::at(2, 12, 9));
    memoList();
    // Opening and leaving writes nothing: no stamp, no upload mark, no sync.
    run("tap Rent");
    ASSERT_TRUE(editor());
    EXPECT_FALSE(editor()->hasChanges());
    run("back");
    // Kept for the rest of the test: the editor changes this same object, so the later checks read
    // it without fetching again.
    auto memo = stored("M1");
    EXPECT_EQ(memo->utime(), 1000);
    EXPECT_EQ(memo->isSynced(), mb::SyncState::Synced);
    EXPECT_EQ(syncs.cloudSyncs, 0);

    // A changed body is stored and synced.
    run("tap Rent");
    // The typed text is added at the end of the body, so its leading space is needed for the
    // expected sentence.
    editor()->memoTextView->typeText(" at the latest");
    run("back");
    EXPECT_EQ(memo->content(), "Pay by the 15th at the latest");
    EXPECT_GT(memo->utime(), 1000);
    EXPECT_EQ(memo->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(syncs.cloudSyncs, 1);

    // Both texts cleared: soft delete, no sync.
    run("tap Rent");
    // Both fields have to be empty for the memo to be deleted; one with only a title is kept, as
    // the test before shows.
    editor()->fieldTitle->setText("");
    editor()->memoTextView->setText("");
    run("back");
    EXPECT_EQ(memo->isDel(), mb::IsDel::Deleted);
    EXPECT_EQ(syncs.cloudSyncs, 1);
    EXPECT_FALSE(shows("Rent"));
}

TEST_F(SummaryAndMemoTest, PinningKeepsTheTimeOfTheLastSwitchOn) {
    addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9));
    memoList();
    run("tap Rent");
    run("tap pin");
    clock.advance(60);
    run("tap pin");  // off
    clock.advance(60);
    // Taken just before the third tap, at least 120 seconds after the first one, so a memo that
    // kept its first pin time would be caught.
    const int64_t lastOn = DateHelper::timeIntervalMillisecond(fnd::Date::now());
    run("tap pin");  // on again
    run("back");
    auto memo = stored("M1");
    EXPECT_EQ(memo->pinned(), 1);
    EXPECT_EQ(memo->pinnedTime(), lastOn);
    // Unpinning keeps the old pin time. (A pinned memo is on every page of
    // the pager, so the shown page's row is tapped.)
    auto list = root()->threePageMemoTableView->mainMemoTableView();
    // Section 0 holds the pins, so this is the memo's row on the page in view.
    ASSERT_TRUE(list->myTableView->tapRowAtIndexPath({0, 0}));
    settle();
    run("tap pin");
    run("back");
    EXPECT_EQ(memo->pinned(), 0);
    EXPECT_EQ(memo->pinnedTime(), lastOn);
}

TEST_F(SummaryAndMemoTest, ConfirmedDeleteLeavesAndIsNotSavedAgain) {
    addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9));
    memoList();
    run("tap Rent");
    // An unsaved change is left in the field on purpose. The editor saves on leaving, so the
    // stored title at the end shows whether a confirmed delete skips that save.
    editor()->fieldTitle->setText("Rent changed");
    run("tap " + NSStringLocalized::localizedXml("delete_text"));
    // Answering no must leave both the open editor and the stored memo as they were.
    run("tap " + NSStringLocalized::localizedXml("no_text"));
    EXPECT_TRUE(editor());
    EXPECT_EQ(stored("M1")->isDel(), 0);
    run("tap " + NSStringLocalized::localizedXml("delete_text"));
    run("tap " + NSStringLocalized::localizedXml("yes_text"));
    // The editor leaves the screen after the answer, so time has to pass before the top screen is
    // checked.
    mbtest::pump(0.5);
    EXPECT_FALSE(editor());
    EXPECT_EQ(stored("M1")->isDel(), mb::IsDel::Deleted);
    EXPECT_EQ(stored("M1")->title(), "Rent");
}

TEST_F(SummaryAndMemoTest, APaletteColourRecoloursTheEditorAndIsStored) {
    addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9));
    memoList();
    run("tap Rent");
    run("tap palette");
    run("tap GREEN");
    EXPECT_EQ(editor()->view()->backgroundColor(), PickUpColorView::colorByColorName("GREEN"));
    mbtest::pump(1.0);
    editor()->pickUpColorView->close();
    run("back");
    EXPECT_EQ(stored("M1")->color(), "GREEN");
}

// A coloured memo in the dark look: its title, date and placeholder read on
// the page's colour.
TEST_F(SummaryAndMemoTest, AColouredMemoReadsInTheDarkLook) {
    // Set before any memo page is opened, so that the list and the editor are built in the dark
    // look.
    fnd::UserDefaults::standardUserDefaults().setObject("DARK", UserSettings::kAppThemeMode);
    auto memo = addMemo("M1", "Rent", "", RecordBook::at(2, 12, 9));
    for (const std::string& entry : PickUpColorView::arrayColorName()) {
        // An entry starts with the colour's name, ended by a semicolon; an entry without one would
        // be taken whole.
        const std::string colour = entry.substr(0, entry.find(';'));
        SCOPED_TRACE(colour);
        memo->setColor(colour);
        ASSERT_TRUE(context().save());
        memoList();
        run("tap Rent");
        ASSERT_TRUE(editor());
        EXPECT_EQ(editor()->view()->backgroundColor(), PickUpColorView::colorByColorName(colour));
        // Checks the texts of the whole window, not only the editor's. Each faint text is reported
        // on its own and the loop goes on, so one run lists the failures of all colours.
        for (const auto& faint : findLowContrast(*app->window())) {
            ADD_FAILURE() << '"' << faint.text << "\" " << faint.ratio << ":1 ("
                          << faint.foreground << " on " << faint.background << ")";
        }
        run("back");
    }
}

// ---- memo rows, links and colours --------------------------------------------

TEST_F(SummaryAndMemoTest, TheDailyListShowsADaysMemosAsOneRowWithDots) {
    // The line break in the body is shown as a space, so a and b stand on one line.
    addMemo("M1", "", "a\nb", RecordBook::at(2, 12, 9));
    addMemo("M2", "Call", "", RecordBook::at(2, 12, 10))->setColor("");
    ASSERT_TRUE(context().save());
    showSubTab(NSStringLocalized::localizedXml("main_option_text1"));
    EXPECT_TRUE(shows("a b"));
    EXPECT_TRUE(shows("Call"));
    auto block = MemoListTxTableView::initWithFrame({0, 0, 390, 0}, "20240212", 5,
                                                    {stored("M1"), stored("M2")}, false, {});
    EXPECT_EQ(block->tag(), 20240212);
    // More than 15: the margin of 5 above and below, plus at least something for the rows.
    EXPECT_GT(block->frame().height(), 2 * 5.0 + 5);
    ASSERT_EQ(block->dots.size(), 2u);
    EXPECT_EQ(block->dots[0]->backgroundColor(), Util::colorFromHexString("#FF776C"));
    EXPECT_EQ(block->dots[0]->layer().borderWidth, 0);
    // The memo without a colour gets a dot with a border of 1, while the red one above has none.
    EXPECT_EQ(block->dots[1]->layer().borderWidth, 1);
    EXPECT_EQ(MemoListTxTableView::initWithFrame({0, 0, 390, 0}, "", 5, {}, false, {})->frame().height(), 0);
    // The list's memo row is as tall as the block it holds.
    auto list = root()->threePageTxTableView->mainTxTableView();
    bool found = false;
    for (std::size_t s = 0; s < list->arrayGroupInOutCome.size(); ++s) {
        // The day's section is searched by its key, as its position depends on the other entries
        // of the month.
        if (list->arrayGroupInOutCome[s].key != "20240212") continue;
        found = true;
        // The memo block is row 0 of its day. The comparison block gets the list's own width,
        // because the height has to be worked out for the same width.
        EXPECT_EQ(list->myTableView->rectForRowAtIndexPath({static_cast<int>(s), 0}).height(),
                  MemoListTxTableView::initWithFrame({0, 0, list->frame().width(), 0}, "20240212", 5,
                                                     {stored("M1"), stored("M2")}, false, {})
                      ->frame()
                      .height());
    }
    // Without this check a list that lost the day would pass, since the comparison above would
    // simply not run.
    EXPECT_TRUE(found);
}

TEST_F(SummaryAndMemoTest, AMemoBlocksHeightIsKnownWithoutBuildingIt) {
    addMemo("M1", "", "a\nb", RecordBook::at(2, 12, 9));
    addMemo("M2", "Call", "", RecordBook::at(2, 12, 10));
    addMemo("M3", "", "", RecordBook::at(2, 12, 11));
    // 300 letters without a space cannot be broken between words, and a second line follows, so
    // this body tests the long case, while M3 has neither title nor body.
    addMemo("M4", "Plan", std::string(300, 'w') + "\nlast line", RecordBook::at(2, 12, 12));
    ASSERT_TRUE(context().save());
    const std::vector<std::vector<std::string>> sets{
        {}, {"M1"}, {"M3"}, {"M1", "M2"}, {"M2", "M3", "M4"}, {"M4"}};
    for (const auto& uids : sets)
        for (const bool details : {false, true})
            for (const double margin : {0.0, 5.0}) {
                MemoListTxTableView::Memos memos;
                for (const auto& uid : uids) memos.push_back(stored(uid));
                // A missing memo at the end must add no height, neither when the block is built
                // nor when it is only measured.
                memos.push_back(nullptr);  // skipped by both
                const double built =
                    MemoListTxTableView::initWithFrame({0, 0, 320, 0}, "1", margin, memos, details, {})
                        ->frame()
                        .height();
                // Compared exactly, without tolerance: 6 sets, with and without details, at two
                // margins, make 24 cases. Any change to how the block is laid out has to be made
                // in heightFor too.
                EXPECT_EQ(MemoListTxTableView::heightFor(320, margin, memos, details), built)
                    << uids.size() << " memos, details " << details << ", margin " << margin;
            }
}

TEST_F(SummaryAndMemoTest, KeysBecomeTagsAndColourNamesBecomeColours) {
    // The whole key has to be one number that fits: a sign is accepted, but a dash inside, a
    // trailing letter, too many digits or an empty key gives 0.
    for (const auto& [key, tag] : std::vector<std::pair<std::string, int>>{
             {"20240212", 20240212}, {"", 0}, {"2024-02-12", 0}, {"+12", 12}, {"-7", -7},
             {"99999999999999999999", 0}, {"12a", 0}})
        EXPECT_EQ(MemoListTxTableView::tagForKey(key), tag) << key;
    EXPECT_EQ(PickUpColorView::colorByColorName("DARKBLUE"), Util::colorFromHexString("#A2D4FF"));
    EXPECT_EQ(PickUpColorView::colorByColorName("BLUE"), Util::colorFromHexString("#BAF5FF"));
    // An unknown or empty name falls back to white instead of failing.
    EXPECT_EQ(PickUpColorView::colorByColorName("nope"), Util::colorFromHexString("#FFFFFF"));
    EXPECT_EQ(PickUpColorView::colorByColorName(""), Util::colorFromHexString("#FFFFFF"));
    EXPECT_EQ(PickUpColorView::colorByColorName2("RED"), Util::colorFromHexString("#FF776C"));
    auto palette = PickUpColorView::init();
    palette->setFrame({0, 0, 320, 600});
    palette->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(palette->swatches()[0]->frame().width(), 31.25);
    palette->setFrame({0, 0, 800, 600});
    palette->layoutIfNeeded();
    // On a wide screen the panel stops at 414 and is centred: (800 - 414) / 2 = 193.
    EXPECT_DOUBLE_EQ(palette->viewPanel()->frame().width(), 414);
    EXPECT_DOUBLE_EQ(palette->viewPanel()->frame().x(), 193);
}

TEST_F(SummaryAndMemoTest, LinksOpenOnlyWebAddressesAndMailAfterAConfirmation) {
    const auto links = MemoLink::find("see www.example.com/a here, mailto:me@example.com and javascript:alert(1)");
    // The script address is found as a link like the others; it is turned down only when openKind
    // judges it.
    ASSERT_EQ(links.size(), 3u);
    // An address without a scheme is completed with https.
    EXPECT_EQ(links[0].url, "https://www.example.com/a");
    // Counted from 0: the four characters of "see " come before the link.
    EXPECT_EQ(links[0].range.location, 4u);
    EXPECT_EQ(MemoLink::openKind(links[0].url), MemoLink::Open::Direct);
    EXPECT_EQ(MemoLink::openKind(links[1].url), MemoLink::Open::Confirm);
    EXPECT_EQ(MemoLink::openKind(links[2].url), MemoLink::Open::Refuse);

    addMemo("M1", "Links", "see www.example.com/a here, mailto:me@example.com and javascript:alert(1)",
            RecordBook::at(2, 12, 9));
    auto list = memoList();
    auto& app = ui::Application::sharedApplication();
    app.clearOpenedURLs();
    // There are no pins here, yet the first day is still section 1, as section 0 stays reserved
    // for them.
    auto cell = std::dynamic_pointer_cast<MemoCell>(list->myTableView->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->summaryLabel->links().size(), 3u);
    // The refused link goes first, while the list of opened addresses is still empty, so anything
    // it opened could not be mistaken for another link's.
    cell->summaryLabel->tapLink(2);
    settle();
    EXPECT_TRUE(app.openedURLs().empty());
    cell->summaryLabel->tapLink(0);
    settle();
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://www.example.com/a"}));
    cell->summaryLabel->tapLink(1);
    settle();
    EXPECT_EQ(app.openedURLs().size(), 1u);  // waits for the answer
    run("tap " + NSStringLocalized::localizedXml("yes_text"));
    mbtest::pump(0.5);
    // The mail address is opened only now, after the answer, and stands behind the web address
    // opened before.
    EXPECT_EQ(app.openedURLs().back(), "mailto:me@example.com");
}

TEST_F(SummaryAndMemoTest, A10KMemoOfNestedParenthesesIsShownAtOnce) {
    // 5000 opening and 5000 closing parentheses nest far deeper than a real address would.
    const std::string nested = "http://x.io/" + std::string(5000, '(') + std::string(5000, ')');
    const std::string letters(10240, 'a');
    addMemo("M1", "Nested", nested, RecordBook::at(2, 12, 9));
    addMemo("M2", "Letters", letters + ".com/", RecordBook::at(2, 12, 10));
    auto list = memoList();
    // M2 is an hour later than M1, so the letters are row 0 and the parentheses row 1 of the same
    // day.
    auto nestedCell = std::dynamic_pointer_cast<MemoCell>(list->cellForRowAtIndexPath(*list->myTableView, {1, 1}));
    auto lettersCell = std::dynamic_pointer_cast<MemoCell>(list->cellForRowAtIndexPath(*list->myTableView, {1, 0}));
    ASSERT_TRUE(nestedCell && lettersCell);
    // Only the link is left out; the text itself is shown whole.
    EXPECT_EQ(nestedCell->summaryLabel->text(), nested);
    // The unbalanced tail is no part of the address; a run longer than any
    // address gets no link.
    EXPECT_TRUE(nestedCell->summaryLabel->links().empty());
    EXPECT_TRUE(lettersCell->summaryLabel->links().empty());
    // Bytes that are no UTF-8 count as the text's length counts them, so a
    // link after them lies where the label draws it.
    const std::string illFormed = std::string(3, '\xFF') + "\xE2\x82 www.example.com";
    const auto after = MemoLink::find(illFormed);
    ASSERT_EQ(after.size(), 1u);
    // The three single bytes count as one each, the cut-off sequence as one and the space as one:
    // 3 + 1 + 1 = 5.
    EXPECT_EQ(after[0].range.location, 5u);
    // The link has to end exactly where the text ends by the same way of counting.
    EXPECT_EQ(after[0].range.location + after[0].range.length, fnd::text::length(illFormed));
    const auto balanced = MemoLink::find("http://x.io/a(b(c))d more");
    ASSERT_EQ(balanced.size(), 1u);
    // Balanced parentheses belong to the address even when nested; the space after d ends it.
    EXPECT_EQ(balanced[0].url, "http://x.io/a(b(c))d");
}

}  // namespace
}  // namespace summarymemotest
