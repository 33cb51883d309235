#include "AppTestKit.h"
#include "app/AppWiring.h"
#include "app/AppAds.h"
#include "app/AppLifetime.h"
#include "app/LaunchView.h"
#include "app/AppContext.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/PasscodeScreen.h"
#include "app/harness/DeveloperHarness.h"
#include "interchange/DataInitialisationShell.h"
#include "interchange/EasyInitDataMake.h"
#include "app/MyTabBarController.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "screenkit/theme/LoadingOverlay.h"
#include "storage/CachedMessageBook.h"
#include "storage/StorageUserSettingsBook.h"
#include "online/SyncUi.h"
#include "storage/CloudSyncRequests.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Connection.h"
#include "platform/ui/Application.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "support/ErrorLogCheck.h"
#include "storage/CategoryRepository.h"
#include "storage/CachedLookups.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RepeatTransaction.h"
#include "storage/SharedCacheLookups.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "storage/Tag.h"
#include "storage/TagRepository.h"

namespace apptest {
namespace {

// The program's own services instead of recorders.
class WiringTest : public AppTest {
  protected:
    WiringTest() { wireApp(); }
    // The base fixture resets the process-wide state (support/AppReset.h).
};

TEST_F(WiringTest, FirstLaunchWritesMacrosAndTagsAndFillsTheCacheFromTheStore) {
    launch();

    std::vector<std::string> tags;
    for (const auto& t : TagRepository().tagList()) tags.push_back(t->uid());
    EXPECT_EQ(tags, (std::vector<std::string>{"system_card_usage_exception", "system_prepayment"}));

    // The cache was filled after the first-run rows, macros included, and
    // the repositories' lookups are the cache's and answer from it.
    const auto stored = MessageMacroRepository().listOfUpdate(true);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(CommonData::macroList().size(), stored.size());
    ASSERT_FALSE(CommonData::assetList().empty());
    const auto first = CommonData::assetList().front();
    CachedLookups& lookups = CachedLookups::current();
    EXPECT_NE(dynamic_cast<SharedCacheLookups*>(&lookups), nullptr);
    EXPECT_EQ(lookups.assetByUid(first->uid()), first);
    EXPECT_FALSE(lookups.getAssetListByGroupId(first->groupUid(), false).empty());

    // The tags are made once per store.
    EasyInitDataMake::shared().initTag();
    EXPECT_EQ(TagRepository().tagList().size(), 2u);
}

// A stored change dates the paged views' last fills an hour back, so they
// fill again when next shown; stamps already stale are left as they are, so
// a save then writes no settings.
TEST_F(WiringTest, StoreChangesAgeThePagedViewsStamps) {
    const char* keys[] = {"LastDateLoad_ThreePageTxTableView",
                          "LastDateLoad_ThreePageCalendarTxView",
                          "LastDateLoad_ThreePageWeekMonthSumView"};
    // Filled just now: fresh.
    clock.setWallMillis(mbtest::ManualClock::kDefaultWallMillis + 7200000);
    for (const char* key : keys) Util::setUserDefaultStandard(key, fnd::Date::now());
    StoreChange::post();
    const fnd::Date hourAgo =
        fnd::Date::from1970Seconds((mbtest::ManualClock::kDefaultWallMillis + 3600000) / 1000.0);
    for (const char* key : keys)
        EXPECT_EQ(Util::getUserDefaultStandard(key).asDate(), std::optional(hourAgo)) << key;

    // A later change finds them stale and keeps them.
    clock.setWallMillis(mbtest::ManualClock::kDefaultWallMillis + 9000000);
    StoreChange::post();
    for (const char* key : keys)
        EXPECT_EQ(Util::getUserDefaultStandard(key).asDate(), std::optional(hourAgo)) << key;

    // One fresh stamp among stale or absent ones ages them all.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey(keys[2]);
    Util::setUserDefaultStandard(keys[0], fnd::Date::now());
    StoreChange::post();
    const fnd::Date laterHourAgo =
        fnd::Date::from1970Seconds((mbtest::ManualClock::kDefaultWallMillis + 5400000) / 1000.0);
    for (const char* key : keys)
        EXPECT_EQ(Util::getUserDefaultStandard(key).asDate(), std::optional(laterHourAgo)) << key;
}

TEST_F(WiringTest, StartAppWritesTheDueRecordsOfRecurringRules) {
    launchAndActivate();
    mbtest::pump(3);
    auto rule = std::dynamic_pointer_cast<RepeatTransaction>(
        StoreStack::shared()->managedObjectContext()->insertObject("RepeatTransaction", "RULE"));
    rule->setRepeatType(5);  // every day
    rule->setDoType(1);
    rule->setAmountSub(4.5);
    rule->setAssetUid(CommonData::assetList().front()->uid());
    rule->setCategoryUid(CommonData::mainCategoryList().front()->uid());
    rule->setNextDate(DateHelper::timeIntervalMillisecond(DateHelper::addDay(fnd::Date::now(), -2)));
    ASSERT_TRUE(StoreStack::shared()->managedObjectContext()->save());
    app->startApp();
    InOutComeRepository records;
    std::size_t made = 0;
    for (const auto& r : records.listInOutCome())
        if (r->uid().rfind("RULE_", 0) == 0) ++made;
    EXPECT_EQ(made, 3u);  // two days ago, yesterday and today
    EXPECT_GT(rule->nextDate(), DateHelper::timeIntervalMillisecond(fnd::Date::now()));
}

TEST_F(WiringTest, FoundationsLoadingOverlayIsTheCommonOne) {
    launch();
    LoadingOverlay::current().show();
    EXPECT_TRUE(CommonView::isSpinning());
    LoadingOverlay::current().hide();
    EXPECT_FALSE(CommonView::isSpinning());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Leaving the app writes the widget's figures into the app group.
TEST_F(WiringTest, ResigningActiveWritesTheWidgetFigures) {
    launchAndActivate();
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->objectForKey("widgetadd_today_amount").isNull());
    toBackground();
    EXPECT_FALSE(group->objectForKey("widgetadd_today_amount").isNull());
    EXPECT_FALSE(group->objectForKey("widgetadd_thismonth_amount").isNull());
    EXPECT_TRUE(group->objectForKey(WidgetKeys::kIconName).isNull());

    // The icon the widget shows is the application's.
    ui::Application::sharedApplication().setAlternateIconName("Dark");
    toForeground();
    toBackground();
    ui::Application::sharedApplication().setAlternateIconName("");
    group->synchronize();
    EXPECT_EQ(group->stringForKey(WidgetKeys::kIconName), "Dark");
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// The data reset keeps the categories and removes records, accounts and
// budgets.
TEST_F(WiringTest, DataResetKeepsOnlyTheCategories) {
    launch();
    BudgetRepository budgets;
    ASSERT_TRUE(budgets.updateBudget(0, "some-category", 1, 20240101, 6, 0, 100));
    const auto categories = CategoryRepository().getCategoryAll().size();
    ASSERT_GT(categories, 0u);
    ASSERT_FALSE(AssetRepository().getAssetList(true).empty());

    EXPECT_TRUE(app->reSetDataAllNotCategory());
    EXPECT_TRUE(budgets.budgetListAll().empty());
    EXPECT_TRUE(budgets.listBudgetAmountAll()->empty());
    EXPECT_TRUE(AssetRepository().getAssetList(true).empty());
    EXPECT_EQ(CategoryRepository().getCategoryAll().size(), categories);
    EXPECT_EQ(app->restartStr(), "restart");
}

// A reset the store refuses half way deletes nothing: the book is emptied
// in one transaction, and the program is not restarted.
TEST_F(WiringTest, ARefusedDataResetDeletesNothingAndDoesNotRestart) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "deleteAllButCategories failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    launch();
    BudgetRepository budgets;
    ASSERT_TRUE(budgets.updateBudget(0, "some-category", 1, 20240101, 6, 0, 100));
    auto& db = app->storeStack()->myDB();
    // Accounts go after the records and currencies.
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse BEFORE DELETE ON ZASSET "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto accounts = AssetRepository().getAssetList(true).size();
    ASSERT_GT(accounts, 0u);

    EXPECT_FALSE(app->reSetDataAllNotCategory());
    EXPECT_EQ(AssetRepository().getAssetList(true).size(), accounts);
    EXPECT_FALSE(budgets.budgetListAll().empty()) << "the budgets deleted before stay";
    EXPECT_NE(app->restartStr(), "restart");
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// What the cloud client and the sync engine ask of the screens reaches the
// app's screens: a toast they ask for shows in the window.
TEST_F(WiringTest, TheSyncUiIsTheApps) {
    launch();
    EXPECT_FALSE(dynamic_cast<NoSyncUi*>(&SyncUi::current()));
    SyncUi::current().showToast("synced elsewhere");
    ASSERT_TRUE(CommonView::toastLabel());
    EXPECT_EQ(CommonView::toastLabel()->text(), "synced elsewhere");
}

// What the first-run data and the data-version chain ask of the shell
// reaches the app's screens: the overlay they ask for shows and goes.
TEST_F(WiringTest, TheDataInitialisationShellIsTheApps) {
    launch();
    EXPECT_FALSE(dynamic_cast<NoDataInitialisationShell*>(&DataInitialisationShell::current()));
    const auto shown = [] {
        return CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview();
    };
    DataInitialisationShell::current().showLoading();
    EXPECT_TRUE(shown());
    DataInitialisationShell::current().hideLoading();
    EXPECT_FALSE(shown());
}

// Storage's cloud requests reach the cloud client: signed out, nothing
// stands in the way of a change (where nothing is installed, all are refused).
TEST_F(WiringTest, StoragesCloudRequestsAreTheCloudClients) {
    launch();
    EXPECT_FALSE(dynamic_cast<NoCloudSyncRequests*>(&CloudSyncRequests::current()));
    std::optional<bool> allowed;
    CloudSyncRequests::current().syncRequest([&](bool ok) { allowed = ok; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return allowed.has_value(); }));
    EXPECT_TRUE(*allowed);
}

// The wired app installs the message book, the analytics settings' book
// and the ads layer's consent answers: none answers as uninstalled.
TEST_F(WiringTest, TheMessageBookAndTheSettingsSourcesAreTheLayersOwn) {
    launch();
    EXPECT_TRUE(dynamic_cast<CachedMessageBook*>(&MessageBook::current()));
    EXPECT_TRUE(dynamic_cast<StorageUserSettingsBook*>(&UserSettingsBook::current()));
    EXPECT_TRUE(dynamic_cast<AdsUserConsent*>(&UserSettingsConsent::current()));
}

// The shell's list sheet is the action sheet of the asked look.
TEST_F(WiringTest, ListSheetShowsTheRowsInTheAskedLook) {
    launchAndActivate();
    auto& tabs = *app->tabBarViewController();
    std::vector<int> chosen;
    const std::vector<std::string> rows = {"Home", "Shop"};
    HActionSheet::presentList(tabs, HActionSheet::kTypeCompact, rows, 1,
                              [&](int row) { chosen.push_back(row); });
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(tabs.presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->hActionSheetType, HActionSheet::kTypeCompact);
    EXPECT_EQ(sheet->arrayNames, (std::vector<std::string>{"Home", "Shop"}));
    EXPECT_EQ(sheet->selectedIndex(), 1);
    sheet->selectRow(0);
    mbtest::pump(1);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_FALSE(tabs.presentedViewController());

    // The developer menu's look is the standard bottom sheet.
    HActionSheet::presentList(tabs, HActionSheet::kTypeStandard, rows, -1, nullptr);
    sheet = std::dynamic_pointer_cast<HActionSheet>(tabs.presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->hActionSheetType, HActionSheet::kTypeStandard);
}

// A book whose uids must be repaired before it opens is copied first, as it
// was, into the internal data folder.
TEST_F(WiringTest, StartUpRepairOfDuplicateUidsKeepsACopyOfTheBookFirst) {
    launch();
    app.reset();
    {
        auto db = store::Connection::open(PathUtil::dbFilePath());
        ASSERT_TRUE(db);
        for (const char* sql :
             {"INSERT INTO ZCATEGORY (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, 'twice' FROM "
              "Z_PRIMARYKEY, (SELECT 1 UNION ALL SELECT 2) WHERE Z_NAME = 'Category'",
              "DROP INDEX MB_CATEGORY_UID"})
            ASSERT_TRUE(db->exec(sql)) << sql;
    }
    launch();
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(PathUtil::documentInternalDataFolder()))
        if (e.path().filename().string().rfind("beforeUidFix_", 0) == 0) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].extension(), ".ztbak");
    auto copy = store::Connection::open(copies[0]);
    ASSERT_TRUE(copy);
    store::Statement st = copy->prepare("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID = 'twice'");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.columnInt(0), 2);
    // The book itself was repaired: one row keeps the uid.
    store::Statement live =
        app->storeStack()->myDB().prepare("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID = 'twice'");
    ASSERT_TRUE(live.next());
    EXPECT_EQ(live.columnInt(0), 1);
}

// The delegate's statistics sub-tab and old main currency are the ones the
// shared cache fills.
TEST_F(WiringTest, DelegateReadsTheCachedStatsTabAndOldMainCurrency) {
    Util::setUserDefaultStandard("statsTabType", 2);
    launch();
    EXPECT_EQ(app->statsTabType(), 2);
    EXPECT_EQ(app->pastStandCur(), mb::CurrencySettings::shared().pastStandCur);
    app->setStatsTabType(1);
    EXPECT_EQ(mb::DelegateSettings::shared().statsTabType, 1);
}

// The developer menu's "안드로이드 파일 변환" writes the cross-platform copy
// of the book into Documents/test, and only when that folder is there.
TEST_F(WiringTest, CrossPlatformCopyGoesIntoAnExistingTestFolderOnly) {
    launch();
    auto* ctx = StoreStack::shared()->managedObjectContext();
    auto record = mb::entity::as<InOutCome>(ctx->insertObject("InOutCome", "EXPORTED"));
    record->setDo_Type("1");
    record->setAmount(12.5);
    ASSERT_TRUE(ctx->save());
    const auto folder = PathUtil::document() / "test";
    const auto file = folder / "new_quenta.sqlite";
    DeveloperHarness::run("안드로이드 파일 변환");
    EXPECT_FALSE(std::filesystem::exists(folder));

    // An older file there is replaced.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(Util::createFileAtPath(file, "older"));
    DeveloperHarness::run("안드로이드 파일 변환");
    auto copy = store::Connection::open(file);
    ASSERT_TRUE(copy);
    store::Statement version = copy->prepare("PRAGMA user_version");
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.columnInt(0), 19);
    store::Statement rows = copy->prepare("SELECT ZMONEY, DO_TYPE FROM INOUTCOME WHERE uid = 'EXPORTED'");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.columnText(0), "12.5");
    EXPECT_EQ(rows.columnText(1), "1");
    store::Statement accounts = copy->prepare("SELECT COUNT(*) FROM ASSETS");
    ASSERT_TRUE(accounts.next());
    EXPECT_EQ(accounts.columnInt(0), static_cast<int>(AssetRepository().getAssetList(true).size()));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// The wiring installs the context's navigator and ads: each tab has its root,
// the screens others open come from their subsystems, the app's ads stand
// above the test's, and both go with the context.
TEST_F(WiringTest, TheNavigatorMakesTheSubsystemsScreensAndTheAppsAdsAnswer) {
    launch();
    Navigator& nav = Navigator::current();
    for (int tab = 0; tab < 4; ++tab) EXPECT_TRUE(nav.makeTabRoot(tab)) << "tab " << tab;
    EXPECT_FALSE(nav.makeTabRoot(4));
    EXPECT_TRUE(nav.makePasswordViewCon(PasscodeScreen::kTypeUnlockApp));
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<ui::ViewController>()>>> screens = {
        {"welcome", [&] { return nav.makeWelComeViewController(); }},
        {"dormant account", [&] { return nav.makeSleepUserViewController(); }},
        {"verify e-mail", [&] { return nav.makeVerifiedEmailViewController(); }},
        {"books", [&] { return nav.makeBookSettingViewController(); }},
        {"sync card", [&] { return nav.makeSyncAdViewController(true); }},
        {"account list", [&] { return nav.makeAccountSettingList(); }},
        {"new account", [&] { return nav.makeAccountAdd(); }},
        {"new named account", [&] { return nav.makeAccountAddNamed("Card"); }},
        {"category editor", [&] { return nav.makeCategoryEdit(true); }},
        {"new category", [&] { return nav.makeCategoryAdd(false); }},
        {"sub-currencies", [&] { return nav.makeCurrencySubList(nullptr); }},
        {"report mail", [&] { return nav.makeMessageReportMail(); }},
        {"word list", [&] { return nav.makeMessageWordList(1874); }},
        {"other edition", [&] { return nav.makeOtherEditionDataRequest("MirabookGetData://"); }},
    };
    for (const auto& [name, make] : screens) EXPECT_TRUE(make()) << name;
    // An account the book does not have has no editor.
    EXPECT_FALSE(nav.makeAccountEdit("no-such-account"));

    // A context inside starts without the wiring: nothing is opened, until
    // it goes.
    EXPECT_TRUE(dynamic_cast<AppAds*>(&AdsService::current()));
    AdsService& appAds = AdsService::current();
    {
        AppContext inner;
        mbtest::ExpectedErrorLog none("services", "Navigator was used");
        EXPECT_FALSE(Navigator::current().makeTabRoot(0));
        EXPECT_FALSE(dynamic_cast<AppAds*>(&AdsService::current()));
    }
    EXPECT_EQ(&Navigator::current(), &nav);
    EXPECT_EQ(&AdsService::current(), &appAds);

    // Under the test's stand-in, the program's lifetime is the app's: the
    // launch overlay covers the window.
    lifetime.reset();
    ASSERT_TRUE(dynamic_cast<AppLifetime*>(&ProgramLifetime::current()));
    ui::View window(ui::Rect{{0, 0}, {390, 844}});
    EXPECT_TRUE(ProgramLifetime::current().launchAnimation(window, [] {}));
    ASSERT_EQ(window.subviews().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchView>(window.subviews().front()));
    {
        AppContext inner;
        EXPECT_FALSE(dynamic_cast<AppLifetime*>(&ProgramLifetime::current()));
    }
    lifetime.emplace();
}

}  // namespace
}  // namespace apptest
