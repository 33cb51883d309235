/*
 * Lets screens open one another through the Navigator interface without naming the concrete
 * classes. A caller passes identifiers, model objects, callbacks or an opening struct and gets
 * back a screen typed as a base class, which it then shows itself. The methods that take a
 * presenter use it for screens they open on the caller's behalf. A new screen needs a virtual in
 * Navigator, an override here and a body in the source file; the override keyword makes a mismatch
 * in the signature fail to compile.
 */
#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/Navigator.h"

// The screens of the app's subsystems as the screens see them, each made by
// its subsystem's own factory. Installed as the current navigator while it
// lives; the app context owns the program's one from the wiring of the
// app's services on. A test that watches one opening derives from it.
class AppNavigator : public Navigator {
  public:
    AppNavigator();
    // Copying is barred because the scope refers to this very object, and a copied scope would
    // still point at the first one.
    AppNavigator(const AppNavigator&) = delete;
    AppNavigator& operator=(const AppNavigator&) = delete;

    // Gives null for an index that belongs to no tab.
    std::shared_ptr<BaseViewController> makeTabRoot(int tab) override;
    std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) override;
    std::shared_ptr<ui::ViewController> makeWelComeViewController() override;
    std::shared_ptr<ui::ViewController> makeSleepUserViewController() override;
    std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() override;
    std::shared_ptr<ui::ViewController> makeBookSettingViewController() override;
    std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool onlyAd) override;
    std::shared_ptr<ui::ViewController> makeAccountSettingList() override;
    std::shared_ptr<ui::ViewController> makeAccountAdd() override;
    std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) override;
    // Gives null when no asset has this uid.
    std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string& assetUid) override;
    std::shared_ptr<ui::ViewController> makeCategoryEdit(bool expense) override;
    std::shared_ptr<ui::ViewController> makeCategoryAdd(bool expense) override;
    std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose) override;
    std::shared_ptr<ui::ViewController> makeMessageReportMail() override;
    std::shared_ptr<ui::ViewController> makeMessageWordList(int mode) override;
    // Gives null when the entry form itself cannot be made, so test the result before presenting
    // it.
    std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening& opening) override;
    std::shared_ptr<ui::ViewController> makeAdDebug() override;
    std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc> word) override;
    std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string& url) override;
    // Returns nothing, so confirmed is the caller's way to learn that the passcode was accepted.
    void confirmWithPasscode(ui::ViewController& presenter, int mode,
                             std::function<void()> confirmed) override;
    // chosen can be called with null instead of a favourite, so it must test its argument. It must
    // not be empty itself, because it is called without a test.
    void pickFavourite(ui::ViewController& presenter,
                       std::function<void(std::shared_ptr<FavTransaction>)> chosen) override;
    std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string& assetUid, int dayCalcInt,
                                                          int dpType) override;
    // Takes the group and the account as separate records; makeAccountEdit shows how to derive the
    // group from an existing account.
    std::shared_ptr<ui::ViewController> makeAccountEditor(int mode, std::shared_ptr<AssetGroup> group,
                                                          std::shared_ptr<Asset> account) override;
    std::shared_ptr<ui::ViewController> makeAccountGraph(const std::string& assetUid,
                                                         std::shared_ptr<Currency> currency, int dayCalcInt,
                                                         int dpType) override;
    std::shared_ptr<ui::ViewController> makeAccountSettingTypeList(int mode) override;
    std::shared_ptr<ui::ViewController> makeAccountSettingsMenu() override;
    std::shared_ptr<ui::ViewController> makeCardUsageTarget(std::shared_ptr<Asset> card) override;
    std::shared_ptr<ui::ViewController> makeSearch() override;
    std::shared_ptr<ui::ViewController> makeSavedMessages(std::function<void()> inputAction) override;
    std::shared_ptr<ui::ViewController> makeMessageHelp() override;
    std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date> start,
                                                      std::optional<fnd::Date> end) override;
    std::shared_ptr<ui::ViewController> makePrepaymentHelp(int type, std::function<void()> closed) override;
    // The caller keeps ownership of the listener and must hold it elsewhere for as long as it
    // wants to hear from the filter.
    std::shared_ptr<ui::ViewController> makeRecordsFilter(std::weak_ptr<RecordsFilterListener> listener) override;
    std::shared_ptr<ui::ViewController> makeBudgetChart(int inOutType, const BudgetModel& row, int dayCalcInt,
                                                        int dpType, int colour, int categoryType) override;
    // Mind the order of the arguments: inOutType is fourth here, first in makeBudgetChart and
    // second in makeBudgetAmounts. It sits among other ints, so the compiler does not notice a
    // swap.
    std::shared_ptr<ui::ViewController> makeBudgetGroupChart(const std::string& groupUid, int dayCalcInt,
                                                             int dpType, int inOutType,
                                                             const BudgetModel& row) override;
    // Inspects a screen that already exists and builds nothing, which lets code that knows only
    // the base class recognise the chart.
    bool isBudgetChart(const ui::ViewController& screen) override;
    std::shared_ptr<ui::ViewController> makeBudgetAmounts(const BudgetModel& row, int inOutType, int dayCalcInt,
                                                          int dpType, int totalType) override;
    std::shared_ptr<BaseViewController> makeBudgetStatisticsPage() override;
    std::shared_ptr<BaseViewController> makeNoteTextPage() override;
    std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& opening) override;
    std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening& opening) override;
    std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening& opening) override;
    std::shared_ptr<ui::ViewController> makeAccountDrillDown(const AccountGraphDrillDown& opening) override;
    // A null parent asks for a category of its own, and expense then picks its kind; with a parent
    // the new entry is a subcategory.
    std::shared_ptr<ui::ViewController> makeCategoryAddNamed(bool expense, std::shared_ptr<CategoryMO> parent,
                                                             const std::string& name) override;
    std::shared_ptr<ui::ViewController> makeSubCategoryEdit(std::shared_ptr<CategoryMO> parent) override;
    std::shared_ptr<ui::ViewController> makeMemoList(fnd::Date day, int periodType) override;
    std::shared_ptr<ui::ViewController> makeMemoEditor(std::shared_ptr<Memo> memo) override;
    void checkTrackingConsent() override;
    void explainTracking(ui::ViewController& presenter, int variant) override;
    // Gives null when no banner is due. The presenter must already be owned by a shared_ptr, or
    // shared_from_this throws; closed may be empty.
    std::shared_ptr<ui::View> makeServiceStopBanner(ui::ViewController& presenter,
                                                    std::function<void()> closed) override;
    std::shared_ptr<ui::ViewController> makeFavouriteList() override;
    std::shared_ptr<ui::ViewController> makeRepeatDisplay() override;
    std::shared_ptr<ui::ViewController> makeMessageSettings() override;
    std::shared_ptr<ui::ViewController> makeBudgetSettings() override;
    std::shared_ptr<ui::ViewController> makeMainCurrencyEditor() override;
    std::shared_ptr<ui::ViewController> makeBackupMenu() override;
    std::shared_ptr<ui::ViewController> makeMyPage() override;
    // Gives null when there is no app delegate, and so does makePCEditing.
    std::shared_ptr<ui::ViewController> makePCHelp() override;
    std::shared_ptr<ui::ViewController> makePCEditing() override;
    std::shared_ptr<ui::ViewController> makeFeedbackMail() override;
    std::shared_ptr<ui::ViewController> makeAcknowledgements() override;

  private:
    // Ties the registration to the object's lifetime. In a derived navigator the base part is
    // built first and destroyed last, so the object is registered before the derived members exist
    // and until after they are gone.
    fnd::Installed<Navigator>::Scope scope_;
};
