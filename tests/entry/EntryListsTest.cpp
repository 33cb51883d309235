// The favourites list (manage and pick mode), its record picker and the
// recurring rules list, driven from the records tab, the entry screen and
// the more tab.

#include "EntryTestKit.h"
#include "entry/FavViewController.h"
#include "entry/MyFavTxTableViewCell.h"
#include "entry/MyFavViewController.h"
#include "entry/RepeatDisplayViewCon.h"
#include "entry/RepeatViewCon.h"
#include "foundation/DateHelper.h"
#include "platform/ui/TableView.h"
#include "storage/CategoryMO.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

fnd::Date day(int y, int m, int d) {
    return DateHelper::makeDateByInt(y, m, d);
}

// Fixture for the list tests. Its helpers write straight to the repositories, so a list that is
// already on screen shows their rows only after it reloads.
class EntryListsTest : public EntryTest {
  protected:
    // Takes the first live main category of type 1 from the cached list. The callers dereference
    // the result unchecked, so the test store must hold at least one such category.
    std::shared_ptr<CategoryMO> expenseCategory() {
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1 && c->isDel() != 1) return c;
        return nullptr;
    }
    // Saves one record of 10 dollars on the cash account, dated daysAgo days before now, so a
    // larger number sorts further back. A non-empty plan ties several records together as one card
    // plan.
    std::shared_ptr<InOutCome> record(const std::string& kind, const std::string& content,
                                      int daysAgo, const std::string& plan = {}) {
        InOutComeRepository repo;
        auto r = mb::entity::as<InOutCome>(repo.newObjectForEntityForName(InOutCome::kEntityName));
        r->setContent(content);
        r->setDo_Type(kind);
        r->setIsDel(0);
        r->setAssetUid(cash->uid());
        // The two transfer kinds name a second account and carry no category. Every other kind
        // gets the expense category, even "0" and "8", because these tests only look at kind, date
        // and plan.
        if (kind == "3" || kind == "4") r->setToAssetUid(bankAccount->uid());
        else r->setCategoryUid(expenseCategory()->uid());
        r->setAmountSub(10);
        r->setCurrencyUid(usd->uid());
        r->setCardDivideUid(plan);
        r->setDate(DateHelper::addDay(fnd::Date::now(), -daysAgo));
        EXPECT_TRUE(repo.updateInOutCome(r));
        return r;
    }
    // Stores a favourite on the cash account; types 0 and 1 take a category, others the bank
    // account as the second side. The order value decides the place within a section, higher
    // first.
    std::shared_ptr<FavTransaction> favourite(int doType, const std::string& payee, int order) {
        FavRepository repo;
        auto fav = mb::entity::as<FavTransaction>(repo.newObjectForEntityForName(FavTransaction::kEntityName));
        fav->setDoType(doType);
        fav->setAssetUid(cash->uid());
        if (doType == 0 || doType == 1) fav->setCategoryUid(expenseCategory()->uid());
        else fav->setToAssetUid(bankAccount->uid());
        fav->setPayee(payee);
        fav->setAmountSub(7);
        fav->setOrder(order);
        EXPECT_TRUE(repo.updateFav(fav, true));
        return fav;
    }
    // Returns the favourites list presented over the records tab, or null when nothing is
    // presented or another screen is on top. Tests assert on it before using it, which also proves
    // that the button opened the right screen.
    std::shared_ptr<MyFavViewController> favouritesShown() {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            records()->presentedViewController());
        return nav ? std::dynamic_pointer_cast<MyFavViewController>(nav->topViewController())
                   : nullptr;
    }
    std::vector<std::string> rowTexts(ui::TableView& table) {
        std::vector<std::string> out;
        for (const auto& cell : table.visibleCells())
            if (auto row = std::dynamic_pointer_cast<MyFavTxTableViewCell>(cell))
                out.push_back(row->lblContent()->text());
        return out;
    }
};

// ---- favourites

TEST_F(EntryListsTest, TheFavouritesButtonOfANewEntryPicksAFavouriteThatFillsTheForm) {
    // Type 4 is the incoming leg: cash is the favourite's own account and the bank its other side.
    // The money therefore runs from bank to cash, and both the row text and the filled form must
    // swap the two stored accounts.
    favourite(4, "Savings", 1);
    favourite(1, "Lunch", 2);
    openNewExpense();
    tap(text("main_title_btn4"));
    auto list = favouritesShown();
    ASSERT_TRUE(list);
    // The same button title opens the list in pick mode from the entry screen and in manage mode
    // from the records tab.
    EXPECT_EQ(list->dataType, MyFavViewController::kPickMode);
    // Expense first, then the transfer section; an incoming leg names the
    // sending account first.
    EXPECT_EQ(list->typeArray, (std::vector<int>{1, 2}));
    EXPECT_TRUE(find(bankAccount->NicName() + " → " + cash->NicName()));
    tap("Savings");
    EXPECT_FALSE(records()->presentedViewController());
    auto form = entry();
    EXPECT_EQ(form->kind(), mb::RecordKind::TransferChoice);
    // The sender comes from the favourite's second account and the receiver from its own, the
    // reverse of how the leg is stored.
    EXPECT_EQ(form->accountUid(), bankAccount->uid());
    EXPECT_EQ(form->toAccountUid(), cash->uid());
    EXPECT_EQ(form->controls().content->text(), "Savings");
    EXPECT_TRUE(form->reopenMarker().empty());

    // Closing the list hands nothing back.
    back();
    // A fresh form is needed here, since the first one was already filled by the favourite and
    // could not show that closing leaves the fields empty.
    openNewExpense();
    tap(text("main_title_btn4"));
    ASSERT_TRUE(favouritesShown());
    tap(text("close_text"));
    mbtest::pump(0.5);
    EXPECT_FALSE(records()->presentedViewController());
    EXPECT_TRUE(entry()->reopenMarker().empty());
    EXPECT_TRUE(entry()->controls().content->text().empty());
}

// An empty list says how to add the first favourite, in English as in Korean.
TEST_F(EntryListsTest, AnEmptyFavouritesListShowsHowToAddOne) {
    openNewExpense();
    tap(text("main_title_btn4"));
    ASSERT_TRUE(favouritesShown());
    EXPECT_TRUE(find("No favourites yet. Add one with the plus button."));
}

// Walks one list through its whole life: empty, one favourite added from a record, deleted, added
// again, then reordered among four. Each step relies on the state the previous one left behind.
TEST_F(EntryListsTest, ManagingFavouritesAddsFromRecordsRevivesReordersAndDeletes) {
    record("1", "Bakery", 1);
    record("3", "Out leg", 2);  // outgoing legs are never offered
    tap(text("main_title_btn4"));
    auto list = favouritesShown();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dataType, MyFavViewController::kManageMode);
    EXPECT_TRUE(list->typeArray.empty());
    ASSERT_TRUE(list->viewNoData);
    EXPECT_FALSE(list->viewNoData->isHidden());
    // The empty list's picture stands above its text.
    ASSERT_TRUE(list->noDataImage && list->noDataLabel);
    // The picture must have real height and content, and the label must start at or below its
    // lower edge, so the two cannot overlap.
    EXPECT_GT(list->noDataImage->frame().height(), 30);
    EXPECT_FALSE(list->noDataImage->subviews().empty());
    EXPECT_GE(list->noDataLabel->frame().minY(), list->noDataImage->frame().maxY());

    tap(text("config_add_button"));
    ASSERT_TRUE(list->favDetailViewCon);
    // Two records are stored but one row is offered, because the transfer's outgoing leg is
    // filtered out.
    EXPECT_EQ(list->favDetailViewCon->dpArray.size(), 1u);
    tap("Bakery");
    mbtest::pump(0.5);
    // Asserted rather than expected, because the next line indexes the first section and its first
    // row.
    ASSERT_EQ(list->typeArray, (std::vector<int>{1}));
    auto stored = list->dpArray[0][0];
    EXPECT_EQ(stored->payee(), "Bakery");

    // Storing the same record again after deleting it revives the one row.
    ASSERT_TRUE(list->tableSubView->swipeToDeleteRowAtIndexPath({0, 0}));
    mbtest::pump(0.5);
    EXPECT_TRUE(list->typeArray.empty());
    // Deleting only marks the row: it leaves the visible list but getListAll still returns it with
    // isDel at 1. That kept row is what the next add finds again.
    EXPECT_EQ(FavRepository().getListAll().front()->isDel(), 1);
    tap(text("config_add_button"));
    tap("Bakery");
    mbtest::pump(0.5);
    // The count of 1 shows that no second row was inserted, and isDel back at 0 shows that the old
    // one was reused.
    EXPECT_EQ(FavRepository().getListAll().size(), 1u);
    EXPECT_EQ(FavRepository().getListAll().front()->isDel(), 0);

    // Moving the third of four to the top numbers the section from 1000 down.
    for (int i = 0; i < 3; ++i) favourite(1, "F" + std::to_string(i), 10 - i);
    // The three favourites went in through the repository behind the list's back, so it has to
    // reload before its arrays hold all four.
    list->reloadViewController();
    std::vector<std::string> before;
    // The starting order is read from the list instead of being written out, so the test does not
    // depend on where Bakery's own order value places it among F0, F1 and F2.
    for (const auto& f : list->dpArray[0]) before.push_back(f->payee());
    tap(text("assets_button_modify"));
    mbtest::pump(0.2);
    ASSERT_TRUE(list->tableSubView->isEditing());
    // Rows move only while the table is editing, hence the check above. Index 2 is the third row.
    ASSERT_TRUE(list->tableSubView->moveRowByDragging({0, 2}, {0, 0}));
    mbtest::pump(0.2);
    // The moved row goes first and the ones it passed shift down by one: A B C D becomes C A B D.
    std::vector<std::string> expected{before[2], before[0], before[1], before[3]};
    std::vector<std::string> after;
    std::vector<int> orders;
    for (const auto& f : list->dpArray[0]) {
        after.push_back(f->payee());
        orders.push_back(f->order());
    }
    EXPECT_EQ(after, expected);
    // The whole section is renumbered, not just the moved row. Values fall from the top, which
    // matches a list sorted by highest order first.
    EXPECT_EQ(orders, (std::vector<int>{1000, 999, 998, 997}));
}

// Twelve records of one plan collapse into one row and 300 single ones follow, so 301 rows compete
// for 201 places. The result is the plan and R0 to R199.
TEST_F(EntryListsTest, TheRecordPickerListsAtMost201RowsAndEachPlanOnce) {
    for (int i = 0; i < 12; ++i) record("1", "Plan", i, "plan-1");
    // Even numbers become expenses and odd ones income. The dates start 20 days back, behind all
    // plan records, so the order of the result is known.
    for (int i = 0; i < 300; ++i) record(i % 2 ? "0" : "1", "R" + std::to_string(i), 20 + i);
    // Both are dated today, so without the kind filter they would land near the top of the result
    // and not be hidden by the cut.
    record("3", "Out", 0);
    record("8", "Adjust", 0);
    auto rows = InOutComeRepository().recentRecordsForFavourites(FavViewController::kMaxRows);
    ASSERT_EQ(rows.size(), 201u);
    int plans = 0;
    for (const auto& r : rows) {
        EXPECT_TRUE(r->Do_Type() == "0" || r->Do_Type() == "1" || r->Do_Type() == "4");
        if (r->cardDivideUid() == "plan-1") ++plans;
    }
    EXPECT_EQ(plans, 1);
    // Newest first: the plan's latest record is from today, and R0, 20 days old, is the next one
    // left once the plan's other eleven are folded away.
    EXPECT_EQ(rows.front()->Content(), "Plan");
    EXPECT_EQ(rows[1]->Content(), "R0");
}

// ---- recurring rules

struct CountCase {
    // The repeat code of the rule, as stored by setRepeatType.
    int code;
    // The rule's next date. It may lie before, inside or after the period; the count uses it to
    // find the rhythm, not as a starting point.
    fnd::Date next;
    int expected;
};

// A rule counts over the full period even if its next date falls in the middle: the daily code 5
// with next date 10 March gives 31, not 22.
TEST(RepeatCountsTest, OccurrencesCountOnTheWholePeriodBothDaysIncluded) {
    mbtest::TempHome home("en_US");
    // March 2026: Sunday 1st to Tuesday 31st; 22 weekdays, 9 weekend days.
    const fnd::Date start = day(2026, 3, 1), end = day(2026, 3, 31);
    // Code 6 shows how the weekday matters. From Sunday 1st, Monday 2nd or Tuesday 3rd, five dates
    // fit in March, as in 3, 10, 17, 24, 31; from Wednesday 4th only 4, 11, 18 and 25 do. For code
    // 2, a next date in January hits March but one in February misses it. Code 0 never counts.
    const CountCase cases[] = {
        {1, day(2026, 7, 9), 1},   {8, day(2025, 1, 31), 1},  {5, day(2026, 3, 10), 31},
        {9, day(2026, 3, 10), 22}, {10, day(2026, 3, 10), 9}, {2, day(2026, 3, 1), 1},
        {2, day(2026, 3, 31), 1},  {2, day(2026, 2, 15), 0},  {2, day(2026, 1, 15), 1},
        {3, day(2025, 12, 31), 1}, {16, day(2025, 9, 5), 1},  {17, day(2027, 3, 5), 1},
        {17, day(2026, 4, 1), 0},  {6, day(2026, 3, 1), 5},   {6, day(2026, 3, 2), 5},
        {6, day(2026, 3, 3), 5},   {6, day(2026, 3, 4), 4},   {7, day(2026, 3, 1), 3},
        {15, day(2025, 1, 4), 1},  {0, day(2026, 3, 5), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepeatDisplayViewCon::occurrencesInPeriod(c.code, start, end, c.next), c.expected)
            << "code " << c.code << " next " << DateHelper::intDefault(c.next);
}

// Adds recurring rules and the way to their list on top of the accounts and categories of the list
// fixture.
class RepeatListTest : public EntryListsTest {
  protected:
    // Saves a rule named after its repeat code, so a test can tap it by that text. An empty
    // currencyUid leaves the rule without a currency of its own, and its amount then counts as
    // main currency.
    std::shared_ptr<RepeatTransaction> rule(int doType, int code, fnd::Date next, double amount,
                                            const std::string& currencyUid = {}) {
        RepeatTransactionRepository repo;
        auto r = mb::entity::as<RepeatTransaction>(
            repo.newObjectForEntityForName(RepeatTransaction::kEntityName));
        r->setDoType(doType);
        r->setRepeatType(code);
        r->setNextDate(DateHelper::timeIntervalMillisecond(next));
        r->setAmountSub(amount);
        r->setAssetUid(cash->uid());
        if (doType == 3 || doType == 4) r->setToAssetUid(bankAccount->uid());
        else r->setCategoryUid(expenseCategory()->uid());
        r->setCurrencyUid(currencyUid);
        r->setPayee("rule " + std::to_string(code));
        // Starts as false, so a save that is refused and one whose callback has not run by the end
        // of the pump both fail the check.
        bool saved = false;
        repo.updateRepeat(r, true, false, [&](bool ok) { saved = ok; });
        mbtest::pump(0.1);
        EXPECT_TRUE(saved);
        return r;
    }
    // Goes through the more tab as a user would and returns null when the list is not the top
    // screen afterwards.
    std::shared_ptr<RepeatDisplayViewCon> openList() {
        EXPECT_TRUE(command("tab 3"));
        tap(text("config2_list5"));
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(app->tabBarViewController()->selectedViewController());
        return nav ? std::dynamic_pointer_cast<RepeatDisplayViewCon>(nav->topViewController()) : nullptr;
    }
};

// The expected totals follow from the rules below: out is 31 × 2 + 100 = 162, in is 5 × 10 = 50,
// and transfers are 4 × 1.5 = 6. The rule due on 2 April still counts once for March, since the
// whole period is counted.
TEST_F(RepeatListTest, TheListGroupsRulesAndTotalsTheMonthInTheMainCurrency) {
    // The clock stands in March 2026 (month period 1st to 31st).
    rule(1, 5, day(2026, 3, 20), 2);          // daily: 31 × 2
    rule(1, 1, day(2026, 4, 2), 100);         // monthly: once
    rule(0, 6, day(2026, 3, 2), 10);          // weekly from a Monday: 5 Mondays
    rule(7, 1, day(2026, 3, 2), 999);         // an adjustment is listed, not totalled
    rule(3, 1, day(2026, 3, 9), 4, eur->uid());  // 4 EUR at 1.5
    rule(9, 1, day(2026, 3, 9), 50);          // no group: not listed
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arrayGroup, (std::vector<int>{0, 1, 3}));
    // The adjustment of type 7 shares the first group with the income rule, yet its 999 appears in
    // none of the three totals.
    EXPECT_EQ(list->dpArray[0].size(), 2u);
    EXPECT_DOUBLE_EQ(list->inMoney, 50);
    EXPECT_DOUBLE_EQ(list->outMoney, 162);
    EXPECT_DOUBLE_EQ(list->moveMoney, 6);
    // No setting has been stored in this test, so this is the default text.
    EXPECT_TRUE(find(text("config_repeat_reflect_the_day")));
    EXPECT_TRUE(find(cash->NicName() + " → " + bankAccount->NicName()));

    // Tapping a rule opens it on the entry screen in rule mode.
    tap("rule 5");
    auto nav = list->navigationController();
    auto form = std::dynamic_pointer_cast<MoneyInputViewCon>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->backType(), Back::RecurringRule);
    EXPECT_EQ(form->mode(), Mode::Show);
    back();

    // Deleting a rule stops it; its earlier records stay.
    const auto recordsBefore = liveRecords().size();
    // Section 1 holds the two expense rules, so one of them must remain after the swipe.
    ASSERT_TRUE(list->tableSubView->swipeToDeleteRowAtIndexPath({1, 0}));
    mbtest::pump(0.5);
    EXPECT_EQ(list->dpArray[1].size(), 1u);
    EXPECT_EQ(liveRecords().size(), recordsBefore);
    // Six rules were saved and one deleted. The five left include the type 9 rule, which the
    // repository keeps although the list does not show it.
    EXPECT_EQ(RepeatTransactionRepository().takeOutDataRepeat().size(), 5u);
}

// Choosing the first day needs a confirmation, while going back to the day itself is stored at
// once without one.
TEST_F(RepeatListTest, TheReflectSettingAsksBeforeTheWholeMonthAndIsStored) {
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sectionCount, 0);
    tap(text("config_repeat_reflect_setting"));
    tap(text("config_repeat_reflect_first_day"));
    mbtest::pump(1);
    // The question names the last day of the running period, so the user sees how far the records
    // would reach.
    EXPECT_TRUE(find("3/31"));
    tap(text("yes_text"));
    mbtest::pump(0.5);
    auto row = EtcRepository().getEtcUserSettingByType(RepeatDisplayViewCon::kReflectSettingType);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Data(), "1");
    EXPECT_TRUE(find(text("config_repeat_reflect_first_day")));

    tap(text("config_repeat_reflect_setting"));
    // No yes is tapped after this, and the stored value must still change to "0".
    tap(text("config_repeat_reflect_the_day"));
    mbtest::pump(0.5);
    EXPECT_EQ(EtcRepository().getEtcUserSettingByType(RepeatDisplayViewCon::kReflectSettingType)->Data(), "0");
}

}  // namespace

}  // namespace mb::entry

namespace mb::entry {
namespace {

// Adding from the list starts with the repeat picker; the form then saves a
// rule and no record.
TEST_F(RepeatListTest, AddingFromTheListStartsWithTheRepeatAndSavesARuleOnly) {
    // Rules and records are counted before the form is used, so the test can tell a saved rule
    // from a record created along with it.
    auto list = openList();
    ASSERT_TRUE(list);
    auto nav = list->navigationController();
    const auto rulesBefore = RepeatTransactionRepository().getListAll().size();
    const auto recordsBefore = liveRecords().size();

    tap(text("config_add_button"));
    auto picker = std::dynamic_pointer_cast<RepeatViewCon>(nav->topViewController());
    ASSERT_TRUE(picker) << "the repeat picker comes first";
    // The second entry is tapped next, so at least two must exist.
    ASSERT_GT(picker->dpArray.size(), 1u);
    tap(picker->dpArray[1]);
    ASSERT_TRUE(std::dynamic_pointer_cast<MoneyInputViewCon>(nav->topViewController()));
    // Enters the amount and closes the keypad; the category and account taps then follow the order
    // in which the form asks for them.
    keys("7 OK");
    tap(expenseCategory()->Name());
    tap("Cash");
    tap(text("save_short_text"));
    EXPECT_EQ(RepeatTransactionRepository().getListAll().size(), rulesBefore + 1);
    EXPECT_EQ(liveRecords().size(), recordsBefore);
}

}  // namespace
}  // namespace mb::entry
