#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Date.h"
#include "storage/RecordKind.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class Asset;
class AssetGroup;
class BaseViewController;
class BudgetModel;
class CategoryMO;
class Currency;
class Etc;
class FavTransaction;
class InOutCome;
class Memo;
class PasscodeScreen;
class RecordsFilterListener;
class RecoveryData;
class SmsParsingMulti;

// How the entry screen opens: its mode, kind and origin (the codes of
// screenkit/controls/EntryCodes.h), the record it shows (null: a new one) and
// what the opener presets.
struct EntryOpening {
    EntryOpening() = default;
    EntryOpening(int mode, mb::RecordKind kind, int back, std::shared_ptr<InOutCome> record)
        : mode(mode), kind(kind), back(back), record(std::move(record)) {}

    int mode = 0;
    mb::RecordKind kind = mb::RecordKind::Income;
    int back = 0;
    std::shared_ptr<InOutCome> record;
    std::optional<fnd::Date> date;
    std::shared_ptr<Asset> account;
    std::shared_ptr<Asset> toAccount;
    std::shared_ptr<CategoryMO> category;
    // A line of an imported file the screen starts from (the import's list).
    std::shared_ptr<RecoveryData> importedLine;
    // The messages a paste run steps through (the opener's queue).
    std::shared_ptr<SmsParsingMulti> pasteQueue;
};

// A statistics drill-down of one category, or of a whole direction over
// periods.
struct DrillDownOpening {
    int initType = 0;  // 0 from a share row, 1 the tab's "Trend"
    std::string categoryUid;
    int dayCalcInt = 0;
    int inOutType = 1;
    int trendColorInt = 0;  // the row's colour index
    int periodType = 6;
    int categoryType = 15;
    std::optional<fnd::Date> fromDate, toDate;  // a user period's days
};

// The chart screen of an account group's transfers.
struct GroupChartOpening {
    std::string assetGroupUid;
    int dayCalcInt = 0;
    int dpType = 6;
    int colorIndex = 0;
    int inOutType = 1;
    std::optional<fnd::Date> startDate, endDate;
};

// What a breakdown row asks to see: the records behind a category of the
// account, or its transfers with one counterpart account.
struct AccountGraphDrillDown {
    int categoryType = 15;  // 15 a category, 35 one with sub-categories, 82 transfers
    std::string categoryUid;
    std::string assetUid;    // the account; for transfers the counterpart
    std::string toAssetUid;  // transfers: the account of the graph
    int inOutType = 1;       // 0 income, 1 expense, 3 moved out, 4 moved in
    int periodType = 6;
    int dayCalcInt = 0;
    int selectedDayInt = 0;
    int pageType = 1;
    int trendColorInt = 0;
};

// The period-sum list opened from the statistics tab's "List".
struct PeriodSumsOpening {
    int dayCalcInt = 0;
    int dpType = 6;
    // The list's choice of a period: type, display day.
    std::function<void(int dpType, int day)> didSelect;
};

// The screens one screen opens that other subsystems make. The app
// implements every method from the subsystems' own factories, so a factory
// it lacks does not build. A factory answers null when it has no screen to
// give. Main thread only.
class Navigator {
  public:
    virtual ~Navigator() = default;

    // The four tab roots (records, statistics, accounts, more); null: the
    // shell shows an empty screen with the tab's title.
    virtual std::shared_ptr<BaseViewController> makeTabRoot(int tab) = 0;
    // The passcode screen of the given type (5 unlocks the app).
    virtual std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) = 0;
    virtual std::shared_ptr<ui::ViewController> makeWelComeViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeSleepUserViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeBookSettingViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool onlyAd) = 0;
    // The ad debug screen of developer mode.
    virtual std::shared_ptr<ui::ViewController> makeAdDebug() = 0;
    // The entry screen, opened as `opening` says.
    virtual std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening& opening) = 0;
    // The screens the entry screen pushes from its picker and keypad: the
    // plain account list, a new account (whose name field may start with a
    // name: the add-account offer after a pasted message), the editor of an
    // existing account, the category editor and a new category (of expenses
    // when true), and the sub-currency list (onClose runs when it closes).
    virtual std::shared_ptr<ui::ViewController> makeAccountSettingList() = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountAdd() = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string& assetUid) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCategoryEdit(bool expense) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCategoryAdd(bool expense) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose) = 0;
    // The mail screen set up for a report of a badly read bank message.
    virtual std::shared_ptr<ui::ViewController> makeMessageReportMail() = 0;
    // The account keyword list (1874) or the removal-word list (5372) of the
    // message settings.
    virtual std::shared_ptr<ui::ViewController> makeMessageWordList(int mode) = 0;
    // The editor of one removal word of the message settings: a new word
    // (null) or the stored `word` to change.
    virtual std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc> word) = 0;
    // The screen that asks the other edition for its data by opening `url`
    // (its scheme), presented over the records tab.
    virtual std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string& url) = 0;
    // The passcode confirmation of a destructive action (the `mode` tells
    // which) laid over `presenter`; `confirmed` runs after the person gave
    // the passcode (or, without one, the number the screen showed) and the
    // confirmation is gone. Cancelling runs nothing.
    virtual void confirmWithPasscode(ui::ViewController& presenter, int mode,
                                     std::function<void()> confirmed) = 0;
    // The favourites list in pick mode over the screen; `chosen` gets the
    // favourite picked, or null when the list closed without one.
    virtual void pickFavourite(ui::ViewController& presenter,
                               std::function<void(std::shared_ptr<FavTransaction>)> chosen) = 0;

    // Account screens: detail (at the opener's day and period type; 0 for
    // the detail's own), the editor in `mode` (the codes of
    // accounts/AccountScreenCodes.h) with a group and an account to start
    // from (either may be null), the account graph (its currency for the
    // tables, the reference day, the period type), the settings list in
    // `mode`, the accounts' settings menu and a card's usage target.
    virtual std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string& assetUid,
                                                                  int dayCalcInt, int dpType) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountEditor(int mode, std::shared_ptr<AssetGroup> group,
                                                                  std::shared_ptr<Asset> account) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountGraph(const std::string& assetUid,
                                                                 std::shared_ptr<Currency> currency,
                                                                 int dayCalcInt, int dpType) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountSettingTypeList(int mode) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountSettingsMenu() = 0;
    virtual std::shared_ptr<ui::ViewController> makeCardUsageTarget(std::shared_ptr<Asset> card) = 0;

    // Screens the records tab opens: search, the saved-message list (its
    // input button runs `inputAction`), the paste help, the mail carrying
    // the spreadsheet of the days (both unset: the whole book; null when it
    // could not be written) and the prepayment help of `type` (`closed` runs
    // when it closes).
    virtual std::shared_ptr<ui::ViewController> makeSearch() = 0;
    virtual std::shared_ptr<ui::ViewController> makeSavedMessages(std::function<void()> inputAction) = 0;
    virtual std::shared_ptr<ui::ViewController> makeMessageHelp() = 0;
    virtual std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date> start,
                                                              std::optional<fnd::Date> end) = 0;
    virtual std::shared_ptr<ui::ViewController> makePrepaymentHelp(int type, std::function<void()> closed) = 0;
    // The records tab's filter screen, told of the choice through
    // `listener`. The tab keeps it between showings, so its ticks stay.
    virtual std::shared_ptr<ui::ViewController> makeRecordsFilter(std::weak_ptr<RecordsFilterListener> listener) = 0;

    // Chart screens budget rows lead to: the budget chart of a category row
    // (direction, row, display day, period type, chart colour, category
    // type) and the group chart of an account-group row; whether a screen is
    // the budget chart (leaving the amounts by period skips it).
    virtual std::shared_ptr<ui::ViewController> makeBudgetChart(int inOutType, const BudgetModel& row,
                                                                int dayCalcInt, int dpType, int colour,
                                                                int categoryType) = 0;
    virtual std::shared_ptr<ui::ViewController> makeBudgetGroupChart(const std::string& groupUid,
                                                                     int dayCalcInt, int dpType,
                                                                     int inOutType, const BudgetModel& row) = 0;
    virtual bool isBudgetChart(const ui::ViewController& screen) = 0;
    // The amounts by period of a budget row: direction, display day, period
    // type and the total type its budget is written with.
    virtual std::shared_ptr<ui::ViewController> makeBudgetAmounts(const BudgetModel& row, int inOutType,
                                                                  int dayCalcInt, int dpType, int totalType) = 0;

    // Statistics screens: the segment pages (budget, note text; the
    // controller also implements StatisticsPage; null: a placeholder page),
    // a drill-down, an account group's chart and the period-sum list.
    virtual std::shared_ptr<BaseViewController> makeBudgetStatisticsPage() = 0;
    virtual std::shared_ptr<BaseViewController> makeNoteTextPage() = 0;
    virtual std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& opening) = 0;
    virtual std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening& opening) = 0;
    virtual std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening& opening) = 0;
    // The records an account graph's breakdown row stands for.
    virtual std::shared_ptr<ui::ViewController> makeAccountDrillDown(const AccountGraphDrillDown& opening) = 0;

    // The memos of the period of `periodType` around `day`, and the editor
    // of one stored memo.
    virtual std::shared_ptr<ui::ViewController> makeMemoList(fnd::Date day, int periodType) = 0;
    virtual std::shared_ptr<ui::ViewController> makeMemoEditor(std::shared_ptr<Memo> memo) = 0;

    // The tracking consent: asks the system for it where it was not asked
    // yet, and lays its explanation (of `variant`) over `presenter`.
    virtual void checkTrackingConsent() = 0;
    virtual void explainTracking(ui::ViewController& presenter, int variant) = 0;
    // The service-stop banner when it is due (null otherwise): a tap lays
    // the service-stop page over `presenter`; its close button counts the
    // close and runs `closed`.
    virtual std::shared_ptr<ui::View> makeServiceStopBanner(ui::ViewController& presenter,
                                                            std::function<void()> closed) = 0;

    // The favourites list to manage them, and the list of recurring
    // records.
    virtual std::shared_ptr<ui::ViewController> makeFavouriteList() = 0;
    virtual std::shared_ptr<ui::ViewController> makeRepeatDisplay() = 0;

    // Category screens the import's list opens: a new category whose name
    // field starts with `name`, under `parent` (null: a top category of
    // expenses when `expense`, else of income), and the sub-category list of
    // `parent`.
    virtual std::shared_ptr<ui::ViewController> makeCategoryAddNamed(bool expense, std::shared_ptr<CategoryMO> parent,
                                                                     const std::string& name) = 0;
    virtual std::shared_ptr<ui::ViewController> makeSubCategoryEdit(std::shared_ptr<CategoryMO> parent) = 0;

    // Screens the settings menu opens: the copy-paste settings, the budget
    // settings, the main currency's editor, the backup menu, the signed-in
    // person's page, the PC manager's guide and screen, the feedback mail
    // (null when no mail can be written) and the open-source licences.
    virtual std::shared_ptr<ui::ViewController> makeMessageSettings() = 0;
    virtual std::shared_ptr<ui::ViewController> makeBudgetSettings() = 0;
    virtual std::shared_ptr<ui::ViewController> makeMainCurrencyEditor() = 0;
    virtual std::shared_ptr<ui::ViewController> makeBackupMenu() = 0;
    virtual std::shared_ptr<ui::ViewController> makeMyPage() = 0;
    virtual std::shared_ptr<ui::ViewController> makePCHelp() = 0;
    virtual std::shared_ptr<ui::ViewController> makePCEditing() = 0;
    virtual std::shared_ptr<ui::ViewController> makeFeedbackMail() = 0;
    virtual std::shared_ptr<ui::ViewController> makeAcknowledgements() = 0;

    // The navigator installed now; while none is (a screen tested alone, a
    // tool before the app's services), one that opens nothing.
    static Navigator& current();
};

// Opens nothing: every screen is null and nothing is confirmed or picked. Each
// use writes an error.
class NoNavigator : public Navigator {
  public:
    std::shared_ptr<BaseViewController> makeTabRoot(int) override { used(); return nullptr; }
    std::shared_ptr<PasscodeScreen> makePasswordViewCon(int) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeWelComeViewController() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeSleepUserViewController() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeBookSettingViewController() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAdDebug() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountSettingList() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountAdd() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeCategoryEdit(bool) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeCategoryAdd(bool) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()>) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageReportMail() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageWordList(int) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc>) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string&) override {
        used();
        return nullptr;
    }
    void confirmWithPasscode(ui::ViewController&, int, std::function<void()>) override { used(); }
    void pickFavourite(ui::ViewController&, std::function<void(std::shared_ptr<FavTransaction>)>) override { used(); }
    std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string&, int, int) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeAccountEditor(int, std::shared_ptr<AssetGroup>,
                                                          std::shared_ptr<Asset>) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountGraph(const std::string&, std::shared_ptr<Currency>, int,
                                                         int) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountSettingTypeList(int) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountSettingsMenu() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeCardUsageTarget(std::shared_ptr<Asset>) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeSearch() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeSavedMessages(std::function<void()>) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageHelp() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date>, std::optional<fnd::Date>) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makePrepaymentHelp(int, std::function<void()>) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeRecordsFilter(std::weak_ptr<RecordsFilterListener>) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeBudgetChart(int, const BudgetModel&, int, int, int, int) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeBudgetGroupChart(const std::string&, int, int, int,
                                                             const BudgetModel&) override { used(); return nullptr; }
    bool isBudgetChart(const ui::ViewController&) override { used(); return false; }
    std::shared_ptr<ui::ViewController> makeBudgetAmounts(const BudgetModel&, int, int, int, int) override {
        used();
        return nullptr;
    }
    std::shared_ptr<BaseViewController> makeBudgetStatisticsPage() override { used(); return nullptr; }
    std::shared_ptr<BaseViewController> makeNoteTextPage() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountDrillDown(const AccountGraphDrillDown&) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeCategoryAddNamed(bool, std::shared_ptr<CategoryMO>,
                                                             const std::string&) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeSubCategoryEdit(std::shared_ptr<CategoryMO>) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeMemoList(fnd::Date, int) override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMemoEditor(std::shared_ptr<Memo>) override { used(); return nullptr; }
    void checkTrackingConsent() override { used(); }
    void explainTracking(ui::ViewController&, int) override { used(); }
    std::shared_ptr<ui::View> makeServiceStopBanner(ui::ViewController&, std::function<void()>) override {
        used();
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeFavouriteList() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeRepeatDisplay() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageSettings() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeBudgetSettings() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMainCurrencyEditor() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeBackupMenu() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeMyPage() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makePCHelp() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makePCEditing() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeFeedbackMail() override { used(); return nullptr; }
    std::shared_ptr<ui::ViewController> makeAcknowledgements() override { used(); return nullptr; }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
