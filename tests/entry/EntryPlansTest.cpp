// Card instalment plans and recurring rules: the arithmetic on its own, then
// the entry screen driven as a person drives it (repeat button, instalment
// months, save) and what the store holds; editing, copying and deleting.

#include <algorithm>

#include "EntryTestKit.h"
#include "entry/DividFuncViewCon.h"
#include "entry/EntryPlans.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "storage/CategoryMO.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

// Checks the plan arithmetic first through plain functions and then through the entry screen,
// whose saves are read back from the store. The first group feeds tables of dates and amounts to
// the functions that split a sum, step through months, read labels and move a rule's first date.
// The screen tests fill in an expense or transfer, pick instalments or a repeat rule and save,
// then compare the resulting records by date. They share the fixture's helpers, and run against a
// controlled clock whose present day is 15 March 2026.
fnd::Date day(int y, int m, int d, int hour = 9) {
    fnd::DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = hour;
    c.minute = 30;
    c.second = 0;
    // The calendar's result is dereferenced unchecked, so callers must pass a date that exists.
    return *fnd::Calendar().dateFromComponents(c);
}

// Turns a date into a number of the form yyyymmdd, so 29 February 2024 is 20240229 and the tables
// can hold plain integers.
int intDay(fnd::Date d) {
    return DateHelper::intDefault(d);
}

// ---- arithmetic

TEST(InstalmentShareTest, SharesAddUpToTheAmountWithTheRestInTheFirstMonth) {
    struct Case {
        double amount;
        int months, decimals;
        double first, other;
    };
    // The other months get the share cut to the currency's decimals and the first takes what is
    // left. For 100 over 3 months that is 33.33 twice, leaving 33.34; for 1234567.89 over 240 it
    // is 5144.03 for 239 months, 1229423.17 together, leaving 5144.72.
    for (const Case& c : {Case{100, 3, 2, 33.34, 33.33}, Case{1000, 3, 0, 334, 333},
                          Case{10, 4, 2, 2.5, 2.5}, Case{0.05, 2, 2, 0.03, 0.02},
                          Case{1234567.89, 240, 2, 5144.72, 5144.03}}) {
        const InstalmentShare s = instalmentShare(c.amount, c.months, c.decimals);
        EXPECT_DOUBLE_EQ(s.first, c.first) << c.amount << "/" << c.months;
        EXPECT_DOUBLE_EQ(s.other, c.other) << c.amount << "/" << c.months;
        // A sum of many binary fractions is rarely exact, hence a tolerance far below the smallest
        // unit of money.
        EXPECT_NEAR(s.first + s.other * (c.months - 1), c.amount, 1e-6);
    }
}

TEST(InstalmentDateTest, MonthsKeepTheDayWhereTheMonthHasIt) {
    mbtest::TempHome home;
    struct Case {
        fnd::Date first;
        int k;
        int expected;
    };
    // The month number counts from 1, so 2 is one month after the first and 241 is 240 months, or
    // twenty years, after it. Each date is worked out from the first one and not from the month
    // before: 31 January gives 29 February, yet month 3 is 31 March again and not the 29th.
    for (const Case& c : {
             Case{day(2024, 1, 31), 2, 20240229},  // leap February
             Case{day(2023, 1, 31), 2, 20230228},
             Case{day(2100, 1, 31), 2, 21000228},  // a century year is not leap
             Case{day(2000, 1, 31), 2, 20000229},  // but every 400 years it is
             Case{day(2024, 1, 31), 3, 20240331},
             Case{day(2024, 1, 31), 4, 20240430},
             Case{day(2024, 1, 31), 5, 20240531},
             Case{day(2025, 11, 15), 2, 20251215},
             Case{day(2025, 11, 15), 3, 20260115},  // year end
             Case{day(2025, 11, 15), 4, 20260215},
             Case{day(2025, 12, 31), 241, 20451231},
         }) {
        const fnd::Date d = instalmentDate(c.first, c.k);
        EXPECT_EQ(intDay(d), c.expected) << intDay(c.first) << " month " << c.k;
        // The time of day stays.
        EXPECT_EQ(fnd::Calendar().component(fnd::CalendarUnit::Hour, d), 9);
    }
}

TEST(InstalmentLabelTest, TheMonthNumberOfALabel) {
    EXPECT_EQ(instalmentLabel(2, 3), "(2/3)");
    EXPECT_EQ(instalmentIndex("(12/12)"), 12);
    EXPECT_EQ(instalmentIndex("(3/10)"), 3);
    // Text that is not a label, an empty one and a missing record all count as month 1, so callers
    // need no special case for records outside a plan.
    EXPECT_EQ(instalmentIndex(""), 1);
    EXPECT_EQ(instalmentIndex("3"), 1);
    EXPECT_EQ(EntryPlanner::getInstallIndex(nullptr), 1);
}

TEST(RepeatFirstDateTest, WeekdaysWeekendsAndMonthEndsMoveTheBase) {
    mbtest::TempHome home;
    struct Case {
        fnd::Date base;
        int code;
        int expected;
    };
    // Code 9 moves a weekend day to Monday, 10 moves a weekday to Saturday, 8 goes to the last day
    // of the month and 1 leaves the date alone. A date that already fits stays, and in these cases
    // the date never moves backwards.
    for (const Case& c : {
             Case{day(2026, 3, 15), 9, 20260316},   // Sunday → Monday
             Case{day(2026, 3, 14), 9, 20260316},   // Saturday → Monday
             Case{day(2026, 3, 18), 9, 20260318},   // Wednesday stays
             Case{day(2026, 3, 18), 10, 20260321},  // Wednesday → Saturday
             Case{day(2026, 3, 15), 10, 20260315},  // a weekend day stays
             Case{day(2024, 2, 10), 8, 20240229},
             Case{day(2023, 2, 10), 8, 20230228},
             Case{day(2026, 3, 18), 1, 20260318},
         })
        EXPECT_EQ(intDay(repeatFirstDate(c.base, c.code)), c.expected)
            << intDay(c.base) << " code " << c.code;
}

// ---- the screen

std::shared_ptr<CategoryMO> firstExpenseCategory() {
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) return c;
    // Callers dereference the result directly, so the test data must hold at least one live
    // expense category.
    return nullptr;
}

// Fixture for the screen tests. enterExpense fills the form, chooseInstalments turns it into a
// plan and returns to it, and the test itself presses save; byDate and show then look at what was
// stored.
class EntryPlanScreenTest : public EntryTest {
  protected:
    // A new expense of the typed amount, the first category and the account.
    void enterExpense(const std::string& amountKeys, const std::string& accountName) {
        openNewExpense();
        // The steps rely on this order, amount, category, account, then text: the typed word goes
        // to whichever field is open after the account has been chosen.
        keys(amountKeys + " OK");
        tap(firstExpenseCategory()->Name());
        tap(accountName);
        type("Laptop");
    }
    // The repeat button, its instalment row and the months typed.
    void chooseInstalments(const std::string& months) {
        tap(text("inout_edit_button1"));
        tap(text("inout_edit_lable8"));
        // Digits go in one at a time through the field's filter, as key presses would, so its
        // limit applies to each of them.
        for (char c : months) typeFiltered(std::string(1, c));
        // This save only confirms the number of months; the record is not stored until the form's
        // own save is pressed.
        tap(text("save_short_text"));
        mbtest::pump(0.5);
    }
    std::vector<std::shared_ptr<InOutCome>> byDate() {
        auto rows = liveRecords();
        // Records are put in date order because the store's own order is not relied on. The sort
        // is stable, so the two legs of a transfer, which fall on one date, keep their relative
        // order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return *a->Date() < *b->Date(); });
        return rows;
    }
    std::shared_ptr<MoneyInputViewCon> show(const std::shared_ptr<InOutCome>& record) {
        auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
        records()->pushViewController(shown, false);
        mbtest::pump(1);
        return shown;
    }
};

TEST_F(EntryPlanScreenTest, AThreeMonthPlanSplitsTheAmountAndSharesOneUid) {
    enterExpense("1 0 0", "Cash");
    chooseInstalments("3");
    auto screen = entry();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->instalments(), 3);
    EXPECT_EQ(screen->controls().btnRepeat->title(ui::ControlState::Normal), "3 months");
    tap(text("save_short_text"));
    mbtest::pump(1);

    const auto rows = byDate();
    ASSERT_EQ(rows.size(), 3u);
    const double amounts[] = {33.34, 33.33, 33.33};
    const int days[] = {20260315, 20260415, 20260515};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_DOUBLE_EQ(rows[i]->amountSub(), amounts[i]);
        EXPECT_DOUBLE_EQ(rows[i]->amount(), amounts[i]);
        EXPECT_EQ(rows[i]->cardDivideMonth(), "10001");
        EXPECT_EQ(rows[i]->cardDivideMonthStr(), instalmentLabel(static_cast<int>(i) + 1, 3));
        // The plan has no identifier of its own: the uid of the first month's record serves for
        // all months, the first included.
        EXPECT_EQ(rows[i]->cardDivideUid(), rows[0]->uid());
        EXPECT_EQ(intDay(*rows[i]->Date()), days[i]);
        EXPECT_EQ(rows[i]->Content(), "Laptop");
    }
    // The screen closed.
    EXPECT_FALSE(entry());
}

TEST_F(EntryPlanScreenTest, AYenPlanHasNoDecimals) {
    openNewExpense();
    tap(jpy->symbol());
    keys("1 0 0 0 OK");
    tap(firstExpenseCategory()->Name());
    tap("Bank Accounts");
    chooseInstalments("3");
    tap(text("save_short_text"));
    mbtest::pump(1);
    const auto rows = byDate();
    ASSERT_EQ(rows.size(), 3u);
    // With no decimals to split, 1000 over three months is 333 each, and the remaining 1 goes to
    // the first month.
    EXPECT_DOUBLE_EQ(rows[0]->amountSub(), 334);
    EXPECT_DOUBLE_EQ(rows[1]->amountSub(), 333);
    EXPECT_DOUBLE_EQ(rows[2]->amountSub(), 333);
}

TEST_F(EntryPlanScreenTest, ATransferPlanWritesTwoLegsAMonth) {
    openNewExpense();
    tap("Transfer");
    keys("9 0 OK");
    tap("Cash");
    tap("Bank Accounts");
    chooseInstalments("2");
    tap(text("save_short_text"));
    mbtest::pump(1);
    const auto rows = byDate();
    // Two months with an outgoing and an incoming leg each make four records.
    ASSERT_EQ(rows.size(), 4u);
    int out = 0, in = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(r->cardDivideMonth(), "10001");
        EXPECT_FALSE(r->cardDivideMonthStr().empty());
        // Compared with the first row's plan uid and not with its record uid, since either leg of
        // the first month may be sorted to the front.
        EXPECT_EQ(r->cardDivideUid(), rows[0]->cardDivideUid());
        (r->Do_Type() == "3" ? out : in) += 1;
    }
    EXPECT_EQ(out, 2);
    EXPECT_EQ(in, 2);
    // Each month's legs share their label and their pair key.
    for (const auto& r : rows) {
        auto other = InOutComeRepository().otherLeg(*r);
        ASSERT_TRUE(other);
        // A partner taken from the wrong month would carry the other label, "(1/2)" against
        // "(2/2)", so equal labels show that the pairs do not cross months.
        EXPECT_EQ(other->cardDivideMonthStr(), r->cardDivideMonthStr());
    }
}

TEST_F(EntryPlanScreenTest, EditingOneMonthOfAPlanChangesOnlyThatMonth) {
    enterExpense("1 0 0", "Cash");
    chooseInstalments("3");
    tap(text("save_short_text"));
    mbtest::pump(1);
    auto rows = byDate();
    ASSERT_EQ(rows.size(), 3u);

    auto shown = show(rows[1]);
    EXPECT_EQ(shown->instalments(), 3);
    EXPECT_EQ(shown->instalmentMonth(), 2);
    EXPECT_EQ(shown->controls().lblInstallment->text(), "(2/3)");
    // The plan's total and what is still to come after this month.
    EXPECT_NE(shown->controls().lblInstallmentDes->text().find("33.33"), std::string::npos);
    // At month 2, 33.34 and 33.33 are accounted for, which leaves 33.33 of the 100.00 to come.
    EXPECT_NE(shown->controls().lblInstallmentDes->text().find("100.00"), std::string::npos);

    tap(text("inout_edit_lable4"));
    // Five deletions clear the five characters of "33.33"; a digit left over would become part of
    // the new amount.
    for (int i = 0; i < 5; ++i) tap(text("delete_text"));
    keys("4 0 OK");
    tap(text("save_short_text"));
    mbtest::pump(1);
    rows = byDate();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0]->amountSub(), 33.34);
    // The plan is not split again after an edit: the neighbours keep their shares, and the three
    // months now add up to 106.67.
    EXPECT_DOUBLE_EQ(rows[1]->amountSub(), 40);
    EXPECT_EQ(rows[1]->cardDivideMonthStr(), "(2/3)");
    EXPECT_DOUBLE_EQ(rows[2]->amountSub(), 33.33);
}

TEST_F(EntryPlanScreenTest, APlanSaveIsWrittenOnceForTwoQuickPresses) {
    enterExpense("1 0 0", "Cash");
    chooseInstalments("3");
    auto screen = entry();
    ASSERT_TRUE(screen);
    // The calls are made directly and without a pump between them, so the later ones arrive before
    // the first save has had time to close the screen. The shared pointer keeps the screen alive
    // throughout. A plan written again would leave 6 or 9 records.
    screen->saver().dataSavedButton(*screen->controls().btnSave);
    screen->saver().dataSavedButton(*screen->controls().btnSave);
    screen->plans().funcSaveCardInstallment();
    mbtest::pump(1);
    EXPECT_EQ(liveRecords().size(), 3u);
}

TEST_F(EntryPlanScreenTest, DeletingAPlanMonthOffersAllOrOne) {
    enterExpense("1 0 0", "Cash");
    chooseInstalments("3");
    tap(text("save_short_text"));
    mbtest::pump(1);
    auto rows = byDate();
    ASSERT_EQ(rows.size(), 3u);

    show(rows[0]);
    tap(text("delete_text"));
    tap(text("delete_text"));  // the sheet's "only this one"
    mbtest::pump(1);
    EXPECT_EQ(liveRecords().size(), 2u);

    // The first month is gone, so this opens the former second one: deleting the whole plan has to
    // work from any month still there, even without the record whose uid names the plan.
    show(byDate()[0]);
    tap(text("delete_text"));
    tap(text("delete_all_text"));
    mbtest::pump(1);
    EXPECT_TRUE(liveRecords().empty());
}

TEST_F(EntryPlanScreenTest, DeletingATransferRemovesBothLegs) {
    openNewExpense();
    tap("Transfer");
    keys("5 0 OK");
    tap("Cash");
    tap("Bank Accounts");
    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_EQ(liveRecords().size(), 2u);
    std::shared_ptr<InOutCome> incoming;
    for (const auto& r : liveRecords())
        if (r->Do_Type() == "4") incoming = r;
    ASSERT_TRUE(incoming);
    auto shown = show(incoming);
    // The incoming leg shows as the transfer from its sending account.
    EXPECT_EQ(shown->record()->Do_Type(), "3");
    tap(text("delete_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_TRUE(liveRecords().empty());
    EXPECT_FALSE(entry());
}

TEST_F(EntryPlanScreenTest, DeletingAnAutomaticCardPaymentWarnsFirst) {
    auto card = account("Credit Card");
    ASSERT_TRUE(card);
    card->setCardAssetUid(cash->uid());
    EXPECT_TRUE(AssetRepository().updateAsset(card));
    // The account was changed directly in the store, so the shared lists are reloaded before the
    // form is opened and reads them.
    CommonData::ReloadTheData();
    openNewExpense();
    tap("Transfer");
    keys("3 0 OK");
    tap("Cash");
    tap("Credit Card");
    entry()->controls().memoTextView->setText(fnd::Bundle::mainBundle().localizedString(
        "Automatic Payment", "Automatic Payment"));
    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_EQ(liveRecords().size(), 2u);
    std::shared_ptr<InOutCome> out;
    for (const auto& r : liveRecords())
        if (r->Do_Type() == "3") out = r;
    show(out);
    tap(text("delete_text"));
    // The warning has to appear before anything is removed; the records go only after the second
    // press confirms it.
    EXPECT_TRUE(find(text("config_title")));
    tap(text("delete_text"));
    mbtest::pump(1);
    EXPECT_TRUE(liveRecords().empty());
}

TEST_F(EntryPlanScreenTest, CopiesGetTodayOrTheRecordsDate) {
    // The original is entered on 1 March and the clock is then set back to the 15th. Had both been
    // the same day, copying with today's date and with the record's date would give the same
    // result.
    clock.setWallMillis(DateHelper::timeIntervalMillisecond(day(2026, 3, 1)));
    openNewExpense();
    keys("7 OK");
    tap(firstExpenseCategory()->Name());
    tap("Cash");
    tap(text("save_short_text"));
    mbtest::pump(1);
    clock.setWallMillis(entrytest::kNowMillis);
    auto original = liveRecords().front();

    struct Case {
        const char* row;
        int expected;
    };
    for (const Case& c : {Case{"copy_today", 20260315}, Case{"copy_date_at", 20260301}}) {
        show(original);
        tap("Copy");
        tap(text(c.row));
        tap(text("ok_text"));
        mbtest::pump(1);
        auto copy = entry();
        ASSERT_TRUE(copy) << c.row;
        EXPECT_EQ(copy->mode(), Mode::Copy);
        tap(text("save_short_text"));
        mbtest::pump(1);
        bool found = false;
        // Copies of earlier rounds are still in the store, but the first is dated the 15th and so
        // cannot satisfy the second round, which looks for the 1st.
        for (const auto& r : liveRecords())
            if (r->uid() != original->uid() && intDay(*r->Date()) == c.expected) found = true;
        EXPECT_TRUE(found) << c.row;
        while (records()->viewControllers().size() > 1) back();
    }
    EXPECT_EQ(liveRecords().size(), 3u);
    // The original is untouched.
    EXPECT_EQ(intDay(*InOutComeRepository().inOutComeByUid(original->uid())->Date()), 20260301);
}

// ---- recurring rules

TEST_F(EntryPlanScreenTest, ARecurringExpenseIsStoredAsARuleAndItsFirstRecordMade) {
    enterExpense("2 0", "Cash");
    tap(text("inout_edit_button1"));
    tap(text("repeat"));
    tap("Every month");
    EXPECT_EQ(entry()->repeatCode(), 1);
    tap(text("save_short_text"));
    // The question first; "no" stores nothing and keeps the screen.
    tap(text("no_text"));
    // Answering no must leave both sides untouched: no rule in the store and the form still open,
    // so the same entry can be saved again below.
    EXPECT_TRUE(RepeatTransactionRepository().takeOutDataRepeat().empty());
    ASSERT_TRUE(entry());
    tap(text("save_short_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    const auto rules = RepeatTransactionRepository().takeOutDataRepeat();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->repeatType(), 1);
    EXPECT_EQ(rules[0]->doType(), 1);
    EXPECT_DOUBLE_EQ(rules[0]->amountSub(), 20);
    EXPECT_EQ(rules[0]->assetUid(), cash->uid());
    EXPECT_EQ(rules[0]->payee(), "Laptop");
    // Today's occurrence is due and written by the shell; the rule moved on.
    ASSERT_EQ(liveRecords().size(), 1u);
    EXPECT_DOUBLE_EQ(liveRecords()[0]->amountSub(), 20);
    // The rules are read again, and the next date is a month after 15 March because the first
    // occurrence has already been written.
    EXPECT_EQ(intDay(DateHelper::dateWithNumber(static_cast<double>(
                  RepeatTransactionRepository().takeOutDataRepeat()[0]->nextDate()))),
              20260415);
    EXPECT_FALSE(entry());
}

TEST_F(EntryPlanScreenTest, ARuleStartingBeforeLastMonthIsRefused) {
    enterExpense("2 0", "Cash");
    entry()->dpSelectedDate(day(2026, 1, 20));
    tap(text("inout_edit_button1"));
    tap(text("repeat"));
    tap("Every week");
    // The date is picked again after the rule, so the save sees 20 January whatever choosing the
    // rule did to the date. With today in mid-March, last month is February and January lies
    // before it.
    entry()->dpSelectedDate(day(2026, 1, 20));
    tap(text("save_short_text"));
    tap(text("yes_text"));
    EXPECT_EQ(toast(), text("inout_edit_message6"));
    EXPECT_TRUE(RepeatTransactionRepository().takeOutDataRepeat().empty());
    // A refusal keeps the form open, so the date can be corrected without entering everything
    // again.
    ASSERT_TRUE(entry());
}

// ---- the instalment months input

TEST_F(EntryPlanScreenTest, TheMonthsFieldTakesDigitsUpTo240) {
    enterExpense("1 0", "Cash");
    tap(text("inout_edit_button1"));
    tap(text("inout_edit_lable8"));
    auto divid = std::dynamic_pointer_cast<DividFuncViewCon>(records()->topViewController());
    ASSERT_TRUE(divid);
    const std::string unit = " " + text("inout_edit_lable9");
    struct Step {
        const char* key;
        const char* shown;
    };
    // Each step shows the text after one key. After "24" a "1" would make 241, above the limit,
    // and "x" is no digit, so both leave 24; "0" makes 240, which is just allowed.
    for (const Step& s : {Step{"2", "2"}, Step{"4", "24"}, Step{"1", "24"}, Step{"x", "24"},
                          Step{"0", "240"}}) {
        typeFiltered(s.key);
        EXPECT_EQ(divid->titleTextField->text(), std::string(s.shown) + unit) << s.key;
    }
    // An empty replacement means delete. Four are sent for three digits, so the last one meets an
    // empty field and must do no harm; the unit disappears together with the last digit.
    for (int i = 0; i < 4; ++i) divid->shouldChangeCharactersInRange(*divid->titleTextField, {0, 0}, "");
    EXPECT_EQ(divid->titleTextField->text(), "");
    typeFiltered("0");
    typeFiltered("5");
    // A leading zero stays visible as typed but does not count: "05" is taken over as 5 months.
    EXPECT_EQ(divid->titleTextField->text(), "05" + unit);
    tap(text("save_short_text"));
    mbtest::pump(0.5);
    EXPECT_EQ(entry()->instalments(), 5);
}

}  // namespace

}  // namespace mb::entry
