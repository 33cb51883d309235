#include "app/AppWiring.h"

#include "accounts/AccountsServices.h"
#include "records/RecordsServices.h"
#include "app/PasscodeConfirmStandIn.h"
#include "accounts/AccountScreens.h"
#include "app/base/AppServices.h"
#include "categories/screens/CategoryScreens.h"
#include "controls/CommonView.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "foundation/ui/LoadingWaitingSeam.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetRepository.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/MessageMacro2.h"
#include "storage/MessageMacroSeam.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreChange.h"
#include "storage/TagRepository.h"

namespace AppWiring {

namespace {

// The last-fill stamps of the records tab's paged views.
constexpr const char* kPagerLoadStamps[] = {"LastDateLoad_ThreePageTxTableView",
                                            "LastDateLoad_ThreePageCalendarTxView",
                                            "LastDateLoad_ThreePageWeekMonthSumView",
                                            "LastLeftRightMove4"};

// A stored change makes the paged views fill again when next shown: their
// stamps are dated an hour back. The views may not exist yet, so the shell
// keeps this for them.
void ageThePagerStampsOnStoreChanges() {
    static fnd::ObserverToken token;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(token);
    token = center.addObserver(StoreChange::kNotification, [](const fnd::Notification&) {
        const fnd::Date hourAgo = DateHelper::addHour(fnd::Date::now(), -1);
        for (const char* key : kPagerLoadStamps) Util::setUserDefaultStandard(key, hourAgo);
    });
}

}  // namespace

void installServices() {
    // The cache's macro lists come from the macro store (messages), which
    // storage cannot name.
    MessageMacroSeam& macros = MessageMacroSeam::shared();
    macros.listOfUserCustom = [] { return MessageMacroRepository().listOfUserCustom(); };
    macros.listOfUpdate = [](bool excludeFixed) {
        return MessageMacroRepository().listOfUpdate(excludeFixed);
    };

    // The widget shows the app's icon, which only the application knows.
    WidgetPublisher::setAlternateIconName(
        [] { return ui::Application::sharedApplication().alternateIconName(); });

    LoadingWaitingSeam& loading = LoadingWaitingSeam::shared();
    loading.ShowLoadingWaiting = [] { CommonView::ShowLoadingWaiting(); };
    loading.HideLoadingWaiting = [] { CommonView::HideLoadingWaiting(); };

    ageThePagerStampsOnStoreChanges();

    AppServices& s = AppServices::shared();
    s.reloadTheData = [] { CommonData::ReloadTheData(); };
    s.cleanCache = [] { CommonData::Clean(); };
    s.initMessageMacroSetting = [] { MessageMacroRepository().saveBasicMessageMacro(); };
    s.initTag = [] { TagRepository().initTag(); };
    s.showLoadingWaiting = [] { CommonView::ShowLoadingWaiting(); };
    s.hideLoadingWaiting = [] { CommonView::HideLoadingWaiting(); };
    s.calcTodayAndYesterdayForWidget = [] {
        InOutComeRepository().calcTodayAndYesterdayForWidget();
    };
    CategoryScreens::installServices();
    s.confirmWithPasscode = confirmWithPasscodeStandIn;
    // The recurring rules write their due records at start-up, on return to
    // the foreground and after a sync.
    s.repeatDataInputAll = [] { return RepeatTransactionRepository().repeatDataInputAll(); };
    // The card settings that deleting an automatic card payment offers.
    s.makeAccountEdit = [](const std::string& uid) -> std::shared_ptr<ui::ViewController> {
        auto& editor = mb::accounts::AccountScreens::shared().accountEditor;
        auto asset = CommonData::assetByUid(uid);
        if (!editor || !asset) return nullptr;
        constexpr int kEditExisting = 283;
        return editor(kEditExisting, CommonData::getAssetGroupPk(asset->groupUid()), asset);
    };
    s.deleteAllButCategories = [] {
        InOutComeRepository records;
        CurrencyRepository().deleteAll();
        records.deleteAll();
        records.deletePhotoAll();
        AssetRepository().deleteAssetAll();
        if (!BudgetRepository().deleteAll()) fnd::Log::error("AppWiring", "budgets not deleted");
        RepeatTransactionRepository().deleteAll();
        FavRepository().deleteAll();
    };
    AccountsServices::install(s);
    RecordsServices::install(s);
}

}  // namespace AppWiring
