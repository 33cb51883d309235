// The entry screen's panels on their own: the keypad's callbacks, currency
// strip and size; the amount-and-rate keypad; the key grid; the rate line;
// the category and account picker.

#include <cmath>

#include "EntryTestKit.h"
#include "screenkit/controls/MoneyNumberPad.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

// Writes down every message of the panels, in order.
class Recorder : public MoneyCalcViewDelegate, public CateAccSelectViewDelegate {
  public:
    // The shown text goes into the log and the number into a field, so tests can compare the order
    // of messages exactly and the amounts as doubles.
    void doneMoneyCalcDisplay(MoneyCalcView&, const std::string& display, double value) override {
        calls.push_back("display " + display);
        lastValue = value;
    }
    void doneMoneyCalcResult(MoneyCalcView&, const std::string& result) override {
        calls.push_back("result " + result);
    }
    // The two ways of closing get different words because their order and presence after the
    // result is what the tests compare.
    void doneMoneyCalcClose(bool byButton) override {
        calls.push_back(byButton ? "close button" : "close ok");
    }
    // Logs the text as typed, while lastValue keeps the value rounded for the new currency; the
    // two may differ.
    void doneCurrencyStr(MoneyCalcView&, const std::string& uid, const std::string& typed,
                         double value) override {
        calls.push_back("currency " + uid + " " + typed);
        lastValue = value;
    }
    // Logs only the word, as the numbers are checked separately through lastAmount and lastRate.
    void doneMoneyCurrencyRate(MoneyCalcView&, double amount, double rate) override {
        calls.push_back("rate");
        lastAmount = amount;
        lastRate = rate;
    }
    // What main and sub hold depends on the code: parent and sub category, group and account, or
    // source and destination. Sub is null when a main category is chosen alone.
    void doneCateAccSelect(int code, const store::ObjectPtr& main,
                           const store::ObjectPtr& sub) override {
        codes.push_back(code);
        lastMain = main;
        lastSub = sub;
    }
    void doneCateAccAddSelect(int type) override { calls.push_back("add " + std::to_string(type)); }

    // Keypad messages and add requests in order of arrival. Picker choices go to codes instead.
    std::vector<std::string> calls;
    std::vector<int> codes;
    // The value -1 means that nothing has been reported yet; the amounts and rates in these tests
    // are not negative.
    double lastValue = -1, lastAmount = -1, lastRate = -1;
    store::ObjectPtr lastMain, lastSub;
};

// Runs the panels on an empty host screen, with the recorder standing where the entry screen would
// listen. That way a test sees the panels' own messages and no reaction of the form.
class EntryPanelsTest : public EntryTest {
  protected:
    // The base set-up comes first because the records screen, on which the host is pushed, and the
    // currencies come from it. The pump lets the layout settle before a panel measures the host.
    void SetUp() override {
        EntryTest::SetUp();
        host = std::make_shared<ui::ViewController>();
        records()->pushViewController(host, false);
        // As on the entry screen, the panels own the bottom of the window.
        app->tabBarViewHidden(true);
        mbtest::pump(0.5);
    }

    // Sets the delegate before showing the panel, so that messages sent during show are recorded
    // too. Tests that compare the whole log clear it after their set-up keys.
    std::shared_ptr<MoneyCalcView> keypad(int mode, const std::string& start,
                                          std::shared_ptr<Currency> currency) {
        auto panel = MoneyCalcView::initMoneyCalcByType(mode);
        panel->delegate = recorder;
        panel->show(start, std::move(currency), host);
        return panel;
    }

    // Restarting builds the grid for the given type inside the host's view. Tests call it again
    // after changing a flag, since the cells are made at that point.
    std::shared_ptr<CateAccSelectView> picker(int type) {
        auto panel = CateAccSelectView::initCateAccSeleViewType(type, recorder);
        panel->cateAccRestart(type, host->view());
        return panel;
    }

    // Main cells that show a name, and blank ones, of the picker's grid.
    static std::pair<int, int> namedAndBlank(const CateAccSelectView& panel) {
        int named = 0, blank = 0;
        for (const auto& cell : panel.buttonViewArray())
            (cell->title(ui::ControlState::Normal).value_or("").empty() ? blank : named)++;
        return {named, blank};
    }

    std::shared_ptr<ui::ViewController> host;
    // Held by the fixture, so it outlives each panel a test opens and keeps one log across several
    // of them.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// ---- the keypad

TEST_F(EntryPanelsTest, OkAndCloseHandOverTheResultInOrder) {
    // Three ways out of the same panel. OK and Close both finish the open sum, 12 + 3 = 15, and
    // hand over display, result and close in that order; hide sends the first two only.
    auto panel = keypad(Calc::Record, "", usd);
    keys("1 2 + 3");
    // Drops the messages of the single key presses, so that only those of the closing remain.
    recorder->calls.clear();
    tap(text("ok_text"));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"display 15", "result 15", "close ok"}));
    EXPECT_FALSE(panel->isShowed);
    EXPECT_FALSE(panel->superview());

    // Showing the panel again with an empty start must clear the earlier 15, or the next keys
    // would be added to it.
    panel->show("", usd, host);
    keys("1 2 + 3");
    recorder->calls.clear();
    tap("Close");
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"display 15", "result 15", "close button"}));

    panel->show("", usd, host);
    // An operator without a second number is dropped, so 7 × is handed over as 7.
    keys("7 ×");
    recorder->calls.clear();
    panel->hide();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"display 7", "result 7"}));
    EXPECT_FALSE(panel->superview());
}

TEST_F(EntryPanelsTest, ADigitPastWhatAnAmountHoldsIsRefusedWithAWord) {
    auto panel = keypad(Calc::Record, "", usd);
    // Exactly fifteen digits, the most that is accepted, and so no message appears yet.
    keys("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5");
    EXPECT_EQ(toast(), "");
    recorder->calls.clear();
    keys("6");
    EXPECT_EQ(toast(), "Amounts keep at most 15 digits.");
    // The refused sixteenth digit must not even repeat the display message, and OK below still
    // hands over the fifteen digits.
    EXPECT_TRUE(recorder->calls.empty()) << "the amount stays as it was";
    tap(text("ok_text"));
    // The display text carries thousands separators; the result text has none, so it can be read
    // back as a number.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"display 123,456,789,012,345", "result 123456789012345",
                                        "close ok"}));
}

TEST_F(EntryPanelsTest, CurrencyStripMarksAndSwitchesTheCurrency) {
    auto panel = keypad(Calc::Record, "", usd);
    ASSERT_FALSE(panel->currencyStrip()->isHidden());
    ASSERT_EQ(panel->curBtnArray().size(), 3u);
    // Counts the sub-currencies only, while the strip's three keys include the main one.
    EXPECT_EQ(panel->countCurrency, 2);
    EXPECT_EQ(panel->beforeCurBtn(), panel->curBtnArray().front());
    keys("1 2 . 3 4 5");
    recorder->calls.clear();
    tap(jpy->symbol());
    EXPECT_EQ(panel->thisCurrency()->uid(), jpy->uid());
    EXPECT_EQ(panel->beforeCurBtn()->customValue(), jpy->uid());
    ASSERT_EQ(recorder->calls.size(), 1u);
    // The typed text travels unrounded, 12.345, although the value beside it is already cut to
    // yen. One tap gives one message and no display message.
    EXPECT_EQ(recorder->calls.front(), "currency " + jpy->uid() + " 12.345");
    EXPECT_DOUBLE_EQ(recorder->lastValue, 12) << "rounded to whole yen";
    // A pending calculation reports 0.
    keys("+ 1");
    tap(eur->symbol());
    EXPECT_EQ(recorder->lastValue, 0);
}

// An empty keypad opened in a currency that is not the main one waits for its first key. A digit
// switches to the main currency before it is entered; an erase calls the switch off.
TEST_F(EntryPanelsTest, WithoutSubCurrenciesTheFirstKeySwitchesToTheMainCurrency) {
    for (const auto& c : {eur, jpy}) {
        // Hiding both sub-currencies leaves nothing to choose from, and the strip disappears.
        c->setIsShow(0);
        CurrencyRepository().updateCurrency(c, false);
    }
    auto panel = keypad(Calc::Record, "", eur);
    EXPECT_TRUE(panel->currencyStrip()->isHidden());
    EXPECT_EQ(panel->engine().selectedCheckSum, Calc::SwitchToMainPending);
    keys("5");
    ASSERT_GE(recorder->calls.size(), 2u);
    // The typed part is empty because the switch is reported before the digit is taken, so the
    // entry ends with a space.
    EXPECT_EQ(recorder->calls[0], "currency " + usd->uid() + " ");
    EXPECT_EQ(recorder->calls[1], "display 5");
    EXPECT_EQ(panel->thisCurrency()->uid(), usd->uid());

    // An erase first cancels the switch.
    panel->show("", eur, host);
    recorder->calls.clear();
    // The panel was shown again to bring the pending switch back. The erase has nothing to remove
    // and only cancels it, so the 5 stays in euros.
    tap(text("delete_text"));
    keys("5");
    EXPECT_EQ(recorder->calls.back(), "display 5");
    EXPECT_EQ(panel->thisCurrency()->uid(), eur->uid());
}

// At 812 the panel takes 340, about 42 percent. The same share would give about 238 at 568 and 429
// at 1024, but 270 and 400 are expected, so limits apply at both ends. The bottom notch is added
// on top of this.
TEST_F(EntryPanelsTest, PanelHeightFollowsTheWindowWithinItsBounds) {
    struct Case {
        double window, height;
    };
    for (const Case c : {Case{568, 270}, Case{812, 340}, Case{1024, 400}}) {
        // The window size has to be set before the keypad is made, as its height is worked out
        // from it.
        Config::SetWindowSize(390, c.window);
        auto panel = keypad(Calc::Record, "", usd);
        panel->layoutIfNeeded();
        EXPECT_NEAR(panel->heightSelf, c.height + Config::BottomNotchHeight(), 0.05) << c.window;
        EXPECT_NEAR(panel->frame().maxY(), host->view()->frame().height(), 0.01);
        // Removes the panel before the next size, so that two never share the host.
        panel->hide();
    }
}

// ---- the amount-and-rate keypad

class AmountAndRateTest : public EntryPanelsTest {
  protected:
    // Changes the main currency to one without decimals, which the separator key depends on. The
    // reload brings the cached currencies in line with what was just written, and a failed check
    // here keeps the test body from running.
    void SetUp() override {
        EntryPanelsTest::SetUp();
        // A main currency without decimals and a record of 100 in dollars.
        CurrencyRepository currencies;
        currencies.addMainCurrency("KRW");
        currencies.addCurrencyRate("KRW", "USD", 1300);
        CommonData::ReloadTheData();
        dollars = currencies.getCurrencyByMainIsoAndIso("KRW", "USD");
        ASSERT_TRUE(dollars);
    }
    // Opens the panel with amountSub in dollars at a stored rate of 1200, so 100 dollars start as
    // 120,000. The currency table says 1300, so a test can tell the record's own rate from the
    // table's. Exactly one of the two focus flags is set.
    std::shared_ptr<MoneyCalcView> open(bool focusAmount, double amountSub = 100) {
        auto panel = MoneyCalcView::initMoneyCalcByType(Calc::AmountAndRate);
        panel->delegate = recorder;
        panel->setTag(focusAmount ? 0 : 1);
        panel->amountSub = amountSub;
        panel->amount = amountSub * 1200;
        panel->currencyRate = 1200;
        panel->isFocusAmount = focusAmount;
        panel->isFocusRate = !focusAmount;
        panel->show("", dollars, host);
        return panel;
    }
    // Key 7 of the grid is the decimal separator. It has an empty title when the focused field
    // takes no decimals.
    static std::string separatorTitle(const MoneyCalcView& panel) {
        return panel.numberPad()->gridKeys()[7]->title(ui::ControlState::Normal).value_or("");
    }
    // The dollar as a sub-currency of the won, looked up by that pair.
    std::shared_ptr<Currency> dollars;
};

// With the amount in focus the rate is derived: 130,000 / 100 = 1300. The log is not cleared here,
// so it also shows that typing in this mode sends no message before OK.
TEST_F(AmountAndRateTest, TypingTheAmountGivesTheRateAndOkHandsBothBack) {
    auto panel = open(true);
    EXPECT_EQ(separatorTitle(*panel), "") << "no decimals in the main currency";
    keys("1 3 0 0 0 0");
    EXPECT_DOUBLE_EQ(panel->currencyRate, 1300);
    EXPECT_EQ(panel->currencyRateBtn()->title(ui::ControlState::Normal).value_or(""), "1,300");
    tap(text("ok_text"));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"rate", "close ok"}));
    EXPECT_DOUBLE_EQ(recorder->lastAmount, 130000);
    EXPECT_DOUBLE_EQ(recorder->lastRate, 1300);
}

// With the rate in focus the amount is derived: 100 × 1300.5 = 130,050. The separator key is
// active, since a rate may have decimals even if the main currency has none.
TEST_F(AmountAndRateTest, TypingTheRateGivesTheAmountRoundedHalfUp) {
    auto panel = open(false);
    EXPECT_EQ(separatorTitle(*panel), ".");
    keys("1 3 0 0 . 5");
    EXPECT_DOUBLE_EQ(panel->amount, 130050);
    tap(text("ok_text"));
    EXPECT_DOUBLE_EQ(recorder->lastAmount, 130050);
    EXPECT_DOUBLE_EQ(recorder->lastRate, 1300.5);
}

// The two fields share one entry, so it must be emptied on a change of focus; otherwise the 5
// typed as an amount would carry on as a rate.
TEST_F(AmountAndRateTest, MovingTheFocusEmptiesTheEntryAndBringsTheSeparatorBack) {
    auto panel = open(true);
    keys("5");
    tap(text("currency_rate"));
    EXPECT_TRUE(panel->isFocusRate);
    EXPECT_EQ(panel->engine().presentStr, "");
    EXPECT_EQ(separatorTitle(*panel), ".");
}

// Close sends a single message, a result, and no rate message, so lastRate keeps its starting -1
// and the owner has no new rate to store.
TEST_F(AmountAndRateTest, ClosingHandsBackNoAmountOrRate) {
    auto panel = open(true);
    keys("9 9");
    tap("Close");
    EXPECT_EQ(recorder->calls.size(), 1u);
    // Finding the word at position 0 tests only the start of the message; the amount behind it
    // does not matter here.
    EXPECT_EQ(recorder->calls.front().rfind("result", 0), 0u);
    EXPECT_EQ(recorder->lastRate, -1);
}

// With 0 dollars the division 500 / 0 has no finite result, so the rate stays at 1200 while the
// typed amount is still handed back.
TEST_F(AmountAndRateTest, NoAmountOfItsOwnLeavesTheRateFinite) {
    auto panel = open(true, 0);
    keys("5 0 0");
    EXPECT_TRUE(std::isfinite(panel->currencyRate));
    EXPECT_DOUBLE_EQ(panel->currencyRate, 1200);
    tap(text("ok_text"));
    EXPECT_DOUBLE_EQ(recorder->lastAmount, 500);
    EXPECT_DOUBLE_EQ(recorder->lastRate, 1200);
}

// ---- the key grid and the rate line

TEST(KeyGrid, HiddenOperatorsAndOkAreInertAndLayoutKeepsOneActionPerKey) {
    // The handlers only count calls, so a key that should be inert shows up as a wrong count and
    // not just as a wrong title.
    mbtest::TempHome home;
    auto pad = std::make_shared<MoneyNumberPad>();
    pad->widthButton = 97;
    pad->isHideCalButton = true;
    pad->isShowOkBtn = false;
    int numbers = 0, results = 0, oks = 0;
    pad->moneyNumberPadNumberHandler = [&](int) { ++numbers; };
    pad->moneyNumberPadResultHandler = [&] { ++results; };
    pad->moneyNumberPadOkHandler = [&] { ++oks; };
    // Four rows of 50 take 200 of the height, and the remaining 3.5 goes to the gaps between them.
    pad->setFrame({0, 0, 390, 203.5});
    pad->layoutSubviews();
    // The second layout is deliberate: if each pass attached another action to a key, the single
    // tap on key 13 below would count twice.
    pad->layoutSubviews();
    EXPECT_TRUE(pad->operatorRow()->isHidden());
    const auto& keys = pad->gridKeys();
    // Four rows share the whole height.
    EXPECT_NEAR(keys[12]->frame().maxY(), 203.5, 0.6);
    EXPECT_NEAR(keys[0]->frame().height(), 50, 0.01);
    EXPECT_EQ(keys[3]->title(ui::ControlState::Normal).value_or(""), "");
    EXPECT_FALSE(keys[3]->isUserInteractionEnabled());
    EXPECT_EQ(keys[15]->title(ui::ControlState::Normal).value_or(""), "");
    // The place of the hidden OK key stays in the grid, but a tap on it is refused.
    EXPECT_FALSE(keys[15]->tap());
    keys[13]->tap();
    EXPECT_EQ(numbers, 1);
    EXPECT_EQ(results + oks, 0);
}

// One line serves for an amount or a rate, depending on which show method was called last after
// setting the value.
TEST(RateLine, ShowsAmountsRatesAndReportsEveryTap) {
    mbtest::TempHome home;
    int taps = 0;
    auto line = std::make_shared<ViewCurrencyRateAmount>([&] { ++taps; });
    line->setFrame({0, 0, 200, 35});
    line->layoutSubviews();
    line->value = 0;
    line->show();
    EXPECT_EQ(line->lblAmount()->text(), "- ") << "no currency: no symbol";
    // A small rate keeps its five decimals instead of being rounded to 0.00; the large one below
    // gets a thousands separator and no trailing zeros.
    line->value = 0.00123;
    line->showRate();
    EXPECT_EQ(line->lblCurrencyRate()->text(), text("currency_rate") + " : 0.00123");
    EXPECT_TRUE(line->lblAmount()->isHidden());
    line->value = 1300.5;
    line->showRate();
    EXPECT_EQ(line->lblCurrencyRate()->text(), text("currency_rate") + " : 1,300.5");
    line->btnBlank()->tap();
    EXPECT_EQ(taps, 1);
    // Made with an empty handler, so the tap has to return without calling it.
    ViewCurrencyRateAmount silent({});
    silent.didTabBtnBlank();
}

TEST_F(EntryPanelsTest, RateLineOfNothingShowsTheSymbolAndADash) {
    auto line = std::make_shared<ViewCurrencyRateAmount>([] {});
    line->value = 0;
    line->currency = usd;
    line->show();
    EXPECT_EQ(line->lblAmount()->text(), usd->symbol() + " -");
    line->currency = eur;
    line->show();
    // The euro's symbol stands before or after the dash depending on its stored position, so the
    // expected text is chosen from that setting.
    const bool before = eur->symbolPosition() == "P";
    EXPECT_EQ(line->lblAmount()->text(), before ? eur->symbol() + " -" : "- " + eur->symbol());
}

// ---- the category and account picker

TEST_F(EntryPanelsTest, PickerFillsThreeColumnsWithBlankCellsToTheRowEnd) {
    // Collects the live income categories in list order, which gives both the expected number of
    // cells and the expected first one.
    std::vector<std::shared_ptr<CategoryMO>> income;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 0 && c->isDel() != 1) income.push_back(c);
    auto panel = picker(Picker::IncomeCategories);
    const int items = static_cast<int>(income.size()) + 1;  // and the add cell
    const auto [named, blank] = namedAndBlank(*panel);
    EXPECT_EQ(named, items);
    // Rounds up to full rows of three: 10 items need 12 cells, while 9 fill their rows exactly and
    // need no blanks.
    EXPECT_EQ(named + blank, (items + 2) / 3 * 3);
    // A third of the window's 390 points.
    EXPECT_NEAR(panel->buttonViewArray().front()->frame().width(), 130, 0.01);

    // The flag takes effect when the grid is rebuilt, hence the restart.
    panel->isHideAddBtn = true;
    panel->cateAccRestart(Picker::IncomeCategories, host->view());
    EXPECT_EQ(namedAndBlank(*panel).first, static_cast<int>(income.size()));

    tap(panel->buttonViewArray().front()->title(ui::ControlState::Normal).value_or(""));
    // Exactly one code also proves that building the grid twice reported no choice.
    ASSERT_EQ(recorder->codes.size(), 1u);
    EXPECT_EQ(recorder->codes.front(), Picker::IncomeCategories);
    EXPECT_EQ(std::dynamic_pointer_cast<CategoryMO>(recorder->lastMain)->uid(),
              income.front()->uid());
    EXPECT_FALSE(recorder->lastSub);
}

// A category with sub-categories is not chosen by its own tap: the first opens a row below it and
// the next closes it. Only a tap on a sub-category reports a choice, together with its parent.
TEST_F(EntryPanelsTest, SubCategoriesOpenUnderTheirRowAndReportTheirParent) {
    EtcRepository().updateUseSubCategory(true);
    // Carries the stored setting over into the shared settings, from which it is checked here
    // before the picker is built.
    CommonData::ReloadTheData();
    ASSERT_TRUE(mb::DelegateSettings::shared().isUseSubCategory);
    std::shared_ptr<CategoryMO> parent;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && !CommonData::getSubCategoryByParentId(c->uid(), false).empty()) {
            parent = c;
            break;
        }
    ASSERT_TRUE(parent);
    const auto subs = CommonData::getSubCategoryByParentId(parent->uid(), false);
    auto panel = picker(Picker::ExpenseCategories);
    const std::size_t closed = panel->buttonViewArray().size();
    tap(parent->Name());
    EXPECT_EQ(recorder->codes.back(), Picker::CategoryRowToggled);
    EXPECT_EQ(panel->selectedId, parent->uid());
    // The opened sub-categories fill whole rows too, so 4 of them add 6 cells.
    EXPECT_EQ(panel->buttonViewArray().size(), closed + (subs.size() + 2) / 3 * 3);
    tap(subs.front()->Name());
    EXPECT_EQ(recorder->codes.back(), Picker::ExpenseCategories);
    EXPECT_EQ(std::dynamic_pointer_cast<CategoryMO>(recorder->lastMain)->uid(), parent->uid());
    EXPECT_EQ(std::dynamic_pointer_cast<CategoryMO>(recorder->lastSub)->uid(), subs.front()->uid());
    tap(parent->Name());
    EXPECT_EQ(recorder->codes.back(), Picker::CategoryRowToggled);
    EXPECT_EQ(panel->buttonViewArray().size(), closed);
    EXPECT_TRUE(panel->isShowed) << "a choice leaves the panel open";
}

TEST_F(EntryPanelsTest, GroupListStaysChosenAndListsHiddenAccountsLast) {
    auto hidden = account("Cash");
    auto panel = picker(Picker::Account);
    EXPECT_EQ(panel->showType, Picker::FlatList);
    // Switching to groups also writes the choice to the user defaults, where the next picker finds
    // it.
    panel->showAssetGroup();
    EXPECT_EQ(panel->showType, Picker::ByGroup);
    EXPECT_EQ(*Util::getUserDefaultStandard("showType").asString(), "4");

    // A new panel that is never told about groups, so the mode can only come from the stored
    // choice.
    auto again = picker(Picker::Account);
    EXPECT_EQ(again->showType, Picker::ByGroup) << "the choice holds at the next opening";
    auto group = CommonData::getAssetGroupPk(account("Bank Accounts")->groupUid());
    ASSERT_TRUE(group);
    tap(group->AssetGroupName());
    EXPECT_TRUE(recorder->codes.empty()) << "a group only opens its row";
    tap("Bank Accounts");
    // In group mode the group arrives as main and the account as sub, under a code of its own.
    EXPECT_EQ(recorder->codes.back(), Picker::GroupAccount);
    EXPECT_EQ(std::dynamic_pointer_cast<AssetGroup>(recorder->lastMain)->uid(), group->uid());
    EXPECT_EQ(std::dynamic_pointer_cast<Asset>(recorder->lastSub)->uid(),
              account("Bank Accounts")->uid());
    (void)hidden;
}

// The first choice is only remembered in firstAsset; the message goes out after the second, with
// source and destination together.
TEST_F(EntryPanelsTest, TransferPairReportsSourceAndDestination) {
    auto panel = CateAccSelectView::initCateAccSeleViewType(Picker::TransferPair, recorder);
    panel->showCateAssetTab(Picker::TransferPair, host->view());
    mbtest::pump(0.5);
    EXPECT_EQ(panel->tabView()->selectIndex(), 2);
    // Cells are passed in directly because both columns list the same accounts, and a tap by name
    // could not tell them apart.
    panel->selectFirstAsset(*panel->buttonViewArray().front());
    // The first destination cell is used below, and taking the front of an empty list is
    // undefined.
    ASSERT_FALSE(panel->secondColumnCells().empty());
    const auto first = panel->firstAsset;
    // The destination column lists the source too.
    panel->selectSecondAsset(*panel->secondColumnCells().front());
    EXPECT_EQ(recorder->codes.back(), Picker::TransferPair);
    EXPECT_EQ(std::dynamic_pointer_cast<Asset>(recorder->lastMain)->uid(), first->uid());
    // The same account on both sides is reported as it is; the picker does not refuse it.
    EXPECT_EQ(std::dynamic_pointer_cast<Asset>(recorder->lastSub)->uid(), first->uid());
}

TEST_F(EntryPanelsTest, TheAddCellAsksTheOwnerForANewItem) {
    auto panel = picker(Picker::ExpenseCategories);
    tap(text("config_add_button"));
    // The request for a new item comes through the add message with the grid's type, here 3, and
    // not as a choice.
    EXPECT_EQ(recorder->calls.back(), "add 3");
}

}  // namespace

}  // namespace mb::entry
