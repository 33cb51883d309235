/*
 * Turns a request for a screen into a call to the subsystem that owns it. The make methods build
 * the screen, set what it needs and return it unshown, so the caller decides how to push or
 * present it. pickFavourite presents its own list, while confirmWithPasscode and explainTracking
 * hand the caller's presenter on. The navigator keeps no screen it builds: its one piece of state
 * is its registration as the current navigator. Several methods return null when something they
 * depend on is absent, so their results need a test before use.
 */
#include "app/AppNavigator.h"

#include "account/profile/MyPageViewController.h"
#include "account/profile/SleepUserViewController.h"
#include "account/signin/SignInScreens.h"
#include "accounts/AccountScreenCodes.h"
#include "accounts/AccountsServices.h"
#include "ads/AppTrackingViewController.h"
#include "ads/DebugViewController.h"
#include "ads/ServiceStopBanner.h"
#include "ads/SyncAdOrgViewController.h"
#include "app/BudgetStatisticsPage.h"
#include "app/quentaAppDelegate.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/BackupScreens.h"
#include "backupscreens/MailComposerViewController.h"
#include "categories/CategoryAddViewController.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreens.h"
#include "categories/SubCateEditViewController.h"
#include "budgets/BudgetChartViewController.h"
#include "budgets/BudgetScreens.h"
#include "budgets/BudgetValueViewController.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/EntryPaste.h"
#include "entry/MyFavViewController.h"
#include "entry/RepeatDisplayViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "messagescreens/keywords/SmsFilterViewCon.h"
#include "messagescreens/SmsHelpViewController.h"
#include "messagescreens/SmsSaveViewController.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "pcmanagerscreens/PCHelpViewController.h"
#include "platform/ui/AcknowledgementsViewController.h"
#include "searchscreens/SearchViewController.h"
#include "searchscreens/filters/FilterViewController.h"
#include "statistics/AssetGraphTableViewController.h"
#include "records/MemoAddViewController.h"
#include "records/MemoViewController.h"
#include "records/RecordsServices.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/PasscodeScreen.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "settings/BookSettingViewController.h"
#include "settings/SettingsServices.h"
#include "statistics/StatisticsServices.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"

AppNavigator::AppNavigator() : scope_(*this) {}

// The statistics and accounts cases use constants owned by their subsystems, while 0 and 3 are
// written out here. Changing a constant to a value already used stops the switch from compiling,
// since case labels must differ.
std::shared_ptr<BaseViewController> AppNavigator::makeTabRoot(int tab) {
    switch (tab) {
        case 0: {
            const quentaAppDelegate* app = quentaAppDelegate::shared();
            // The records root is built even without an app delegate; it then gets null in place
            // of what smsParsingMulti returns.
            return RecordsServices::makeTabRoot(app ? app->smsParsingMulti() : nullptr);
        }
        case StatisticsServices::kStatisticsTabIndex:
            return StatisticsServices::makeTabRoot();
        case mb::accounts::kAccountsTabIndex:
            return AccountsServices::makeTabRoot();
        case 3:
            return SettingsServices::makeTabRoot();
        default:
            return nullptr;
    }
}

std::shared_ptr<PasscodeScreen> AppNavigator::makePasswordViewCon(int type) {
    return SettingsServices::makePasswordViewCon(type);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeWelComeViewController() {
    return SignInScreens::makeWelComeViewController();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSleepUserViewController() {
    return std::make_shared<SleepUserViewController>();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeVerifiedEmailViewController() {
    return SignInScreens::makeVerifiedEmailViewController();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBookSettingViewController() {
    return std::make_shared<BookSettingViewController>();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSyncAdViewController(bool onlyAd) {
    return SyncAdOrgViewController::make(onlyAd);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountSettingList() {
    return AccountsServices::makeAccountSettingList();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountAdd() {
    return AccountsServices::makeAccountAdd();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountAddNamed(const std::string& name) {
    return AccountsServices::makeAccountAddNamed(name);
}

// The card settings that deleting an automatic card payment offers.
std::shared_ptr<ui::ViewController> AppNavigator::makeAccountEdit(const std::string& assetUid) {
    // The asset is looked up first because its group is found through it: its groupUid leads to
    // the group record, and the editor takes both. An unknown uid ends here, before the asset is
    // dereferenced.
    auto asset = CommonData::assetByUid(assetUid);
    if (!asset) return nullptr;
    // This goes through the virtual makeAccountEditor, so a derived navigator that overrides that
    // method sees this opening too.
    return makeAccountEditor(mb::accounts::kAccountEditorDetail, CommonData::getAssetGroupPk(asset->groupUid()),
                             asset);
}

// The category screens take the kind as a number: true becomes 1 and false becomes 0.
// makeCategoryAdd uses the same mapping, so the two must change together.
std::shared_ptr<ui::ViewController> AppNavigator::makeCategoryEdit(bool expense) {
    return CategoryScreens::makeCategoryEdit(expense ? 1 : 0);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCategoryAdd(bool expense) {
    return CategoryScreens::makeCategoryAdd(expense ? 1 : 0);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCurrencySubList(std::function<void()> onClose) {
    return CategoryScreens::makeCurrencySubList(std::move(onClose));
}

// The mail is prepared before the title is set, so the localised title is the one that stands when
// the screen is returned.
std::shared_ptr<ui::ViewController> AppNavigator::makeMessageReportMail() {
    auto mail = std::make_shared<MailComposerViewController>();
    mail->mailReportSmsBug();
    mail->setTitle(NSStringLocalized::localizedXml("config7_button_text1"));
    return mail;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageWordList(int mode) {
    return SmsFilterViewCon::initSmsFilterViewCon(mode);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAdDebug() { return DebugViewController::init(); }

// initInput makes the form from mode, kind, back and record; the optional parts of the opening are
// then applied to it one at a time. A part that is not set is skipped rather than passed on as
// empty, so what initInput chose for it stays. An opening with just a date and a category, for
// example, leads to setSelectedDate and setFirstCategory and to no other setter.
std::shared_ptr<ui::ViewController> AppNavigator::makeEntry(const EntryOpening& opening) {
    auto entry = MoneyInputViewCon::initInput(opening.mode, opening.kind, opening.back, opening.record);
    if (!entry) return nullptr;
    if (opening.date) entry->setSelectedDate(opening.date);
    if (opening.account) entry->setSelectedAsset(opening.account);
    if (opening.toAccount) entry->setSelectedToAsset(opening.toAccount);
    if (opening.category) entry->setFirstCategory(opening.category);
    if (opening.pasteQueue) entry->paste().setQueue(opening.pasteQueue);
    // The imported line comes last, when the date, accounts and category are already in place.
    // Moved up, it would have those setters run after it and over its result.
    if (opening.importedLine) entry->replaceDataRecovery(opening.importedLine);
    return entry;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeFilterWordEditor(std::shared_ptr<Etc> word) {
    using mb::categories::CategoryAddCode::AddFilterWord;
    using mb::categories::CategoryAddCode::EditFilterWord;
    return CategoryAddViewController::initEtcAddViewCon(word ? EditFilterWord : AddFilterWord,
                                                        std::move(word));
}

// The address and the presentation style are both set before the screen is returned, so the caller
// has only to present it. The style must be in place by then to take effect.
std::shared_ptr<ui::ViewController> AppNavigator::makeOtherEditionDataRequest(const std::string& url) {
    auto ask = BackupFileDisplayViewCon::initBackupFileDisplayViewCon(BackupFileDisplayViewCon::kViewTypeAsk);
    ask->setStrUrlGetDataApp(url);
    ask->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    return ask;
}

void AppNavigator::confirmWithPasscode(ui::ViewController& presenter, int mode,
                                       std::function<void()> confirmed) {
    SettingsServices::confirmWithPasscode(presenter, mode, std::move(confirmed));
}

void AppNavigator::pickFavourite(ui::ViewController& presenter,
                                 std::function<void(std::shared_ptr<FavTransaction>)> chosen) {
    // The list gets two callbacks that lead to the same function: one forwards the picked
    // favourite, the other answers with null. Both capture chosen by value, because they run after
    // this method has returned and its parameter is gone.
    auto list = MyFavViewController::initFavSelectViewCon(
        MyFavViewController::kPickMode,
        [chosen](const std::shared_ptr<FavTransaction>& fav) { chosen(fav); }, [chosen] { chosen(nullptr); });
    presenter.presentViewController(BaseViewController::getModalNavi(list), true);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountDetail(const std::string& assetUid, int dayCalcInt,
                                                                    int dpType) {
    return AccountsServices::makeAccountDetail(assetUid, dayCalcInt, dpType);
}

// Both pointers are taken by value and moved on, so the caller's own references stay as they were.
std::shared_ptr<ui::ViewController> AppNavigator::makeAccountEditor(int mode, std::shared_ptr<AssetGroup> group,
                                                                    std::shared_ptr<Asset> account) {
    return AccountsServices::makeAccountEditor(mode, std::move(group), std::move(account));
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountGraph(const std::string& assetUid,
                                                                   std::shared_ptr<Currency> currency,
                                                                   int dayCalcInt, int dpType) {
    return AccountsServices::makeAccountGraph(assetUid, std::move(currency), dayCalcInt, dpType);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountSettingTypeList(int mode) {
    return AccountsServices::makeAccountSettingTypeList(mode);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountSettingsMenu() {
    return AccountsServices::makeAccountSettingsMenu();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCardUsageTarget(std::shared_ptr<Asset> card) {
    return AccountsServices::makeCardUsageTarget(std::move(card));
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSearch() { return SearchViewController::initSearchView(0); }

// The filter's listener field is weak, so an open filter does not keep its listener alive, and the
// listener has to be locked before it is used.
std::shared_ptr<ui::ViewController> AppNavigator::makeRecordsFilter(std::weak_ptr<RecordsFilterListener> listener) {
    auto screen = std::make_shared<FilterViewController>();
    screen->listener = std::move(listener);
    return screen;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSavedMessages(std::function<void()> inputAction) {
    auto list = std::make_shared<SmsSaveViewController>();
    list->setSmsInputActionBlock(std::move(inputAction));
    return list;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageHelp() {
    return std::make_shared<SmsHelpViewController>();
}

// Both dates are passed on as they are, so what a missing start or end means is settled in
// BackupScreens.
std::shared_ptr<ui::ViewController> AppNavigator::makeExcelMail(std::optional<fnd::Date> start,
                                                                std::optional<fnd::Date> end) {
    return BackupScreens::makeExcelMail(start, end);
}

std::shared_ptr<ui::ViewController> AppNavigator::makePrepaymentHelp(int type, std::function<void()> closed) {
    return AccountsServices::makePrepaymentHelp(type, std::move(closed));
}

// The chart is built without arguments, so these setters supply its row, kind and period. A
// further value the chart needs must also be set here, since the caller sees only a
// ui::ViewController and cannot add it.
std::shared_ptr<ui::ViewController> AppNavigator::makeBudgetChart(int inOutType, const BudgetModel& row,
                                                                  int dayCalcInt, int dpType, int /*colour*/,
                                                                  int categoryType) {
    auto chart = std::make_shared<BudgetChartViewController>();
    chart->setInOutType(inOutType);
    chart->setBudgetModel(row);
    chart->setDayCalcInt(dayCalcInt);
    chart->setDpType(dpType);
    chart->setCategoryType(categoryType);
    return chart;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBudgetGroupChart(const std::string& groupUid,
                                                                       int dayCalcInt, int dpType,
                                                                       int inOutType, const BudgetModel& row) {
    auto chart = AssetGraphTableViewController::initViewController(groupUid, dayCalcInt, dpType, 0, inOutType,
                                                                   true);
    chart->setBudgetModel(row);
    return chart;
}

// The pointer form of dynamic_cast yields null for another type instead of throwing, so a
// comparison is enough. A class derived from BudgetChartViewController counts as a match too.
bool AppNavigator::isBudgetChart(const ui::ViewController& screen) {
    return dynamic_cast<const BudgetChartViewController*>(&screen) != nullptr;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBudgetAmounts(const BudgetModel& row, int inOutType,
                                                                    int dayCalcInt, int dpType, int totalType) {
    return BudgetValueViewController::make(row, inOutType, dayCalcInt, dpType, totalType);
}

std::shared_ptr<BaseViewController> AppNavigator::makeBudgetStatisticsPage() {
    // The leading :: picks the free function of the same name; without it the call would find this
    // member and recurse without end.
    return ::makeBudgetStatisticsPage();
}

std::shared_ptr<BaseViewController> AppNavigator::makeNoteTextPage() {
    return StatisticsServices::makeNoteTextPage();
}

// The opening is passed on unread, as in the three methods below, so a new field in one of these
// structs needs no change here.
std::shared_ptr<ui::ViewController> AppNavigator::makeDrillDown(const DrillDownOpening& opening) {
    return StatisticsServices::makeDrillDown(opening);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeGroupChart(const GroupChartOpening& opening) {
    return StatisticsServices::makeGroupChart(opening);
}

std::shared_ptr<ui::ViewController> AppNavigator::makePeriodSumList(const PeriodSumsOpening& opening) {
    return StatisticsServices::makePeriodSumList(opening);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountDrillDown(const AccountGraphDrillDown& opening) {
    return StatisticsServices::makeAccountDrillDown(opening);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCategoryAddNamed(bool expense,
                                                                       std::shared_ptr<CategoryMO> parent,
                                                                       const std::string& name) {
    using namespace mb::categories::CategoryAddCode;
    // A parent decides first: with one given the mode is AddSubCategory whatever expense says, and
    // only without one does expense choose between AddExpense and AddIncome. The mode is worked
    // out before parent is moved from, because a moved-from pointer reads as null.
    const int mode = parent ? AddSubCategory : expense ? AddExpense : AddIncome;
    auto add = CategoryAddViewController::initCateAddViewCon(mode, std::move(parent));
    // The name is set after initCateAddViewCon has returned, so nothing inside that call can use
    // it yet.
    add->startName = name;
    return add;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSubCategoryEdit(std::shared_ptr<CategoryMO> parent) {
    auto edit = std::make_shared<SubCateEditViewController>();
    edit->setCategoryParent(std::move(parent));
    return edit;
}

// Opens the same list class as pickFavourite, but in the manage mode and with no callbacks, since
// the caller expects no favourite back.
std::shared_ptr<ui::ViewController> AppNavigator::makeFavouriteList() {
    return MyFavViewController::initFavSelectViewCon(MyFavViewController::kManageMode, nullptr, nullptr);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeRepeatDisplay() {
    return RepeatDisplayViewCon::initRepeatDisplayViewCon();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageSettings() {
    return SmsSettingViewCon::initWidthIsMainLoad(false);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBudgetSettings() {
    return BudgetScreens::makeBudgetSettings();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMainCurrencyEditor() {
    return CategoryScreens::makeMainCurrencyEditor();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBackupMenu() {
    return BackupScreens::makeSettingBackupView();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMyPage() {
    return std::make_shared<MyPageViewController>();
}

std::shared_ptr<ui::ViewController> AppNavigator::makePCHelp() {
    auto* app = quentaAppDelegate::shared();
    // Both PC screens take the manager from the app delegate rather than making one. The delegate
    // pointer is tested first because pcManager() is called through it.
    return app ? std::make_shared<PCHelpViewController>(app->pcManager()) : nullptr;
}

std::shared_ptr<ui::ViewController> AppNavigator::makePCEditing() {
    auto* app = quentaAppDelegate::shared();
    return app ? std::make_shared<PCEditingView>(app->pcManager()) : nullptr;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeFeedbackMail() {
    auto mail = std::make_shared<MailComposerViewController>();
    mail->mailFeedBack();
    return mail;
}

// The screen belongs to the platform layer, so it is handed its colours in a Look instead of
// reading AppTheme. They are fetched anew on each call, so a screen made after a theme change gets
// the colours of that moment.
std::shared_ptr<ui::ViewController> AppNavigator::makeAcknowledgements() {
    ui::AcknowledgementsViewController::Look look;
    look.background = AppTheme::base();
    look.text = AppTheme::reversal();
    look.separator = AppTheme::BorderMain();
    return std::make_shared<ui::AcknowledgementsViewController>(look);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMemoList(fnd::Date day, int periodType) {
    return MemoViewController::init(day, periodType);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMemoEditor(std::shared_ptr<Memo> memo) {
    return MemoAddViewController::init(std::move(memo));
}

// Needs no presenter from the caller, unlike explainTracking.
void AppNavigator::checkTrackingConsent() { AppTrackingViewController::checkAppTracking(); }

void AppNavigator::explainTracking(ui::ViewController& presenter, int variant) {
    AppTrackingViewController::appTrackingAuth(presenter, variant);
}

std::shared_ptr<ui::View> AppNavigator::makeServiceStopBanner(ui::ViewController& presenter,
                                                              std::function<void()> closed) {
    // Asked before anything is built, so a banner that is not due costs only this test.
    if (!ServiceStopBanner::isDue()) return nullptr;
    // The banner's action holds the presenter weakly. The presenter may own the banner through its
    // view, and a strong reference would then form a cycle that keeps both alive.
    std::weak_ptr<ui::ViewController> weak = presenter.shared_from_this();
    auto banner = std::make_shared<ServiceStopBanner>([weak] {
        // The presenter may be gone by the time this runs; the lock then gives null and no page
        // opens.
        if (auto p = weak.lock()) p->presentViewController(ServiceStopBanner::makeServiceStopPage(), true);
    });
    // The close is recorded before the caller hears of it, so a caller that asks for the banner
    // again from inside closed does so with the close already noted. The test on closed is needed
    // because calling an empty std::function throws.
    banner->setServiceStopBannerCloseHandler([closed = std::move(closed)] {
        ServiceStopBanner::recordClose();
        if (closed) closed();
    });
    return banner;
}
