/*
 * Runs the app's start-up against a temporary home and checks what it leaves behind: the order of
 * its calls, stored rows, settings, files and the window. Tests prepare the home or install hooks
 * first and then launch, because start-up acts on what it finds at that moment. Some drop the app
 * and launch again on the same home to tell a first start from a later one. The last tests cover
 * file handling around the store: the crash copy, the renamed backup folder and the reset after
 * the store file is swapped.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AppTestKit.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/BaseViewController.h"
#include "foundation/CurrentUser.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "foundation/SignInTestKit.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"
#include "support/NavigatorStandIn.h"

namespace apptest {
namespace {

// Counts rows through the shared store stack, so it reflects whatever store is open at the time of
// the call.
int etcRows() {
    return static_cast<int>(EtcRepository(*StoreStack::shared()).getListAll().size());
}

TEST_F(AppTest, FreshHomeMakesFirstRunDataBeforeTheCacheAndDefersTheServiceStart) {
    // Stays at -1 if the cache is never filled, and would be 0 if it were filled before the
    // first-run rows existed; the check for more than 0 fails in both cases.
    int rowsWhenCacheFilled = -1;
    data.onReloadTheData = [&] {
        calls.push_back("reloadTheData");
        rowsWhenCacheFilled = etcRows();
    };
    mbtest::NavigatorStandIn navigator;
    // The hook notes the order in which tabs ask for their root screen and supplies none; the tab
    // bar must still end up with four controllers.
    navigator.tabRoot = [this](int tab) -> std::shared_ptr<BaseViewController> {
        calls.push_back("tabRoot" + std::to_string(tab));
        return nullptr;
    };
    launch();

    const std::vector<std::string> expected = {"reloadTheData",
                                               "tabRoot0",
                                               "tabRoot1",
                                               "tabRoot2",
                                               "tabRoot3"};
    // The whole list is compared, so an extra, missing or reordered call fails too. The cache has
    // to be loaded before the first tab is built.
    EXPECT_EQ(calls, expected);
    EXPECT_GT(rowsWhenCacheFilled, 0);
    EXPECT_EQ(*Util::getUserDefaultStandard(UserSettings::kIsFirstApp).asString(), "YES");
    EXPECT_FALSE(Util::getUserDefaultStandard(UserSettings::kFirstAppLaunchTime).isNull());
    EXPECT_TRUE(
        Util::getUserDefaultStandard("IsReadAppUpdatePopUp_2.12.X_1").asBool().value_or(false));
    EXPECT_EQ(*Util::getUserDefaultStandard("fistInstallLanguage").asString(), "en");

    // The window shows the four tabs, the records tab selected.
    ASSERT_TRUE(app->window());
    EXPECT_TRUE(app->window()->isKeyWindow());
    EXPECT_EQ(app->frontView(), "D");
    ASSERT_EQ(app->tabBarViewController()->viewControllers().size(), 4u);
    EXPECT_EQ(app->tabBarViewController()->selectedIndex(), 0);
    // The cast brings both pointers to the same base type, so this compares identity: the records
    // screen is the very object at the bottom of its navigation stack.
    EXPECT_EQ(std::static_pointer_cast<ui::ViewController>(app->inOutRootViewController()),
              app->inputOutputNavi()->viewControllers().front());

    // The services start on the main queue, after start-up returned.
    EXPECT_FALSE(called("startAds"));
    mbtest::pump(0);
    EXPECT_TRUE(called("startAds"));
}

// What a first start leaves in the settings and the pending notices, as it
// has always been (the tracking prompt's variant is drawn at random), and
// the old settings list carried over once: a later change is kept.
TEST_F(AppTest, AFirstStartWritesTheSettingsItHasAlwaysWrittenAndCarriesOldOnesOnce) {
    // The old list has to be on disk before the launch that carries it over. It holds one ordinary
    // value, one empty value and one that is never changed later, each checked after the second
    // launch.
    ASSERT_TRUE(
        fnd::FileUtil::writeAtomically(UserSettings::getUserSettingsPath(),
                                       "\"showType\" = \"2\";\n\"PropertyMigrationShowMessage\" = "
                                       "\"\";\n\"LastUpdateMacroVersion\" = \"7\";\n"));
    launchAndActivate();
    app->checkNotification();
    mbtest::pump(0);

    // A missing settings file is read as an empty object, so the test stops at the assertion below
    // and not with a parse error.
    auto settings = nlohmann::json::parse(
        fnd::FileUtil::readAll(fnd::UserDefaults::standardUserDefaults().filePath())
            .value_or("{}"));
    ASSERT_TRUE(settings.contains(UserSettings::kAppTrackingShowType));
    const int tracking = settings[std::string(UserSettings::kAppTrackingShowType)].get<int>();
    EXPECT_TRUE(tracking >= 0 && tracking <= 4) << tracking;
    // The drawn value differs from run to run, so it is checked for its range of 0 to 4 and then
    // taken out; otherwise the text could not match a fixed file.
    settings.erase(std::string(UserSettings::kAppTrackingShowType));
    // The first-run variant's own settings (its rows have a test of their own).
    for (const char* drawn : {"main_tab_add_memo_btn", "emoji_main_category"})
        settings.erase(drawn);
    const std::string written =
        settings.dump(1, '\t') + "\n== notices\n" +
        fnd::FileUtil::readAll(fnd::DataHome::library() / "UserNotifications" / "pending.json")
            .value_or("<none>");
    const std::string path = std::string(MB_APP_GOLDEN_DIR) + "/first-start.settings";
    // With this variable set, the expected file is replaced by the current output before it is
    // read, so the comparison then passes by itself. The change to the file has to be judged by
    // hand.
    if (std::getenv("MB_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << written;
    const auto golden = fnd::FileUtil::readAll(path);
    ASSERT_TRUE(golden) << path;
    EXPECT_EQ(written, *golden);

    // The old list said "2". If the second launch carried it over again, the "5" written here
    // would be lost.
    Util::setUserDefaultStandard("showType", "5");
    app.reset();
    launch();
    EXPECT_EQ(Util::getUserDefaultStandard("showType").stringValue(), "5");
    EXPECT_EQ(Util::getUserDefaultStandard("LastUpdateMacroVersion").stringValue(), "7");
    // The empty value in the old list is not carried over as an empty string; the setting stays
    // absent.
    EXPECT_TRUE(Util::getUserDefaultStandard("PropertyMigrationShowMessage").isNull());
}

TEST_F(AppTest, ExistingHomeSkipsTheFirstRunData) {
    launch();
    const int rows = etcRows();
    ASSERT_GT(rows, 0);
    app.reset();
    // Marks the home as used already. The store from the first launch is still there, so running
    // the first-run step again would show as extra rows.
    Util::setUserDefaultStandard(UserSettings::kIsFirstApp, "NO");
    // Without this, the reload recorded by the first launch would satisfy the last check.
    calls.clear();

    launch();
    EXPECT_EQ(etcRows(), rows);
    EXPECT_EQ(*Util::getUserDefaultStandard(UserSettings::kIsFirstApp).asString(), "NO");
    EXPECT_TRUE(called("reloadTheData"));
}

TEST_F(AppTest, MissingSignedOutStoreForgetsTheSignedInUser) {
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    ASSERT_TRUE(CurrentUser::isLogin());
    // The precondition that matters: a user is signed in while the signed-out store file does not
    // exist. Start-up must react to that by dropping the sign-in.
    ASSERT_FALSE(fnd::FileUtil::fileExists(PathUtil::dbFilePathOfDocument()));
    launch();
    EXPECT_FALSE(CurrentUser::isLogin());
}

TEST_F(AppTest, CrashCopyIsOwnerOnlyAndLeavesTheStoreAlone) {
    launch();
    const auto store = PathUtil::dbFilePath();
    const auto before = fnd::FileUtil::readAll(store);
    ASSERT_TRUE(before);
    const auto stale = PathUtil::documentCrashFolder() / "crash.ztbak";
    std::filesystem::create_directories(stale.parent_path());
    // An older copy is already in the way, so the test also proves that the handler replaces it
    // and does not keep or append to it.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(stale, "old copy"));

    quentaAppDelegate::uncaughtExceptionHandler();

    // The copy must equal the store byte for byte, and the store itself must be unchanged.
    EXPECT_EQ(fnd::FileUtil::readAll(stale), before);
    EXPECT_EQ(fnd::FileUtil::readAll(store), before);
    struct stat st {};
    ASSERT_EQ(::stat(stale.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: 0600 for the copy, and 0700
    // for its folder, which the owner must be able to enter.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(stale.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AppTest, CloudBackupFolderIsRenamedWithItsFiles) {
    const auto root = PathUtil::support() / "ztCloud";
    std::filesystem::create_directories(root / "backUp");
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(root / "backUp" / "a.ztbak", "a"));
    launch();
    // The temporary name must not be left over once the rename is done.
    EXPECT_FALSE(std::filesystem::exists(root / "tempBackup"));
    EXPECT_EQ(fnd::FileUtil::readAll(root / "backup" / "a.ztbak"), "a");
    // The old and new names differ only in case. On a file system that ignores case, asking
    // whether "backUp" exists would also find "backup", so the names are read from the directory
    // listing.
    bool oldName = false;
    for (const auto& e : std::filesystem::directory_iterator(root))
        oldName |= e.path().filename() == "backUp";
    EXPECT_FALSE(oldName);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// When another file takes the store's place, what belonged to the old file
// is forgotten before the stack is built again; the caller reloads the cache.
TEST_F(AppTest, SwappedStoreForgetsTheOldFilesSettings) {
    // The hook is installed before the launch so that the cache cleaning is noted whenever it
    // happens.
    record(data.onCleanCache, "cleanCache");
    launch();
    // Each value is set away from its default, so the checks after the swap can tell a reset from
    // a value that was never touched. For instance, the start day goes from 25 back to 1, not to
    // 0.
    auto& settings = mb::DelegateSettings::shared();
    settings.nextMonth = "1";
    settings.cardCashbookStr = "1";
    settings.installmentStr = "1";
    settings.moneyColor = 1;
    mb::CurrencySettings::shared().countryMoney = "$";
    mb::PeriodSettings::shared().appStartDay = 25;
    Util::setUserDefaultStandard("funcAutoPayment", fnd::DefaultsValue(int64_t{20260101}));

    StoreStack::shared()->cleanAllData();

    EXPECT_TRUE(called("cleanCache"));
    EXPECT_EQ(settings.nextMonth, "");
    EXPECT_EQ(settings.cardCashbookStr, "");
    EXPECT_EQ(settings.installmentStr, "");
    EXPECT_EQ(settings.moneyColor, 0);
    EXPECT_FALSE(settings.passObject);
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney, "");
    EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 1);
    EXPECT_TRUE(Util::getUserDefaultStandard("funcAutoPayment").isNull());
    EXPECT_FALSE(app->passwordTimer());
    // The stack is usable again as soon as the call returns; nobody has to open the store
    // separately.
    EXPECT_TRUE(StoreStack::shared()->managedObjectContext());
}

}  // namespace
}  // namespace apptest
