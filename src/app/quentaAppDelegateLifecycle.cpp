// The life-cycle hooks, the passcode gate and the work after the lock.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/AppStartAction.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/PasscodeScreen.h"
#include "screenkit/base/ProgramLifetime.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/EasyInitDataMake.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/Etc.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kquentaAppDelegateLifecycleTag = "lifecycle";
// How long the background chores may run before the task is ended.
constexpr double kBackgroundTaskSeconds = 180;

template <class F>
void later(const std::weak_ptr<quentaAppDelegate>& weak, double seconds, F work) {
    fnd::RunLoop::main().after(seconds, [weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

std::string currentContentSize() {
    return AppTheme::contentSizeCategory();
}

}  // namespace

void quentaAppDelegate::applicationDidBecomeActive() {
    checkSystemUserInterfaceStyle();
    const std::string size = currentContentSize();
    const fnd::DefaultsValue stored = Util::getUserDefaultStandard("preferredContentSize");
    const std::string* storedSize = stored.asString();
    if (!isFirstLaunch_ && storedSize && !storedSize->empty() && *storedSize != size)
        appVisibleViewControllerReload();
    Util::setUserDefaultStandard("preferredContentSize", size);
    if (isDontBecomeActive_) return;

    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    if (isFirstBecomeActive_) {
        if (tabBar_) Config::SetTabBarHeight(tabBar_->tabBar()->frame().size.height);
        try {
            CloudService::current().oldCloudLogRemove();
        } catch (const std::exception& e) {
            fnd::Log::warning(kquentaAppDelegateLifecycleTag, "old cloud logs: " + fnd::FileUtil::logText(e));
        }
        appLaunchType_ = Util::appLaunchType();
        showPassword();
        if (isPassWordPass_) startApp();
        isFirstBecomeActive_ = false;
        if (CurrentUser::isLogin()) CurrentUser::setCountKeepShowOffModeMsg(0);
        later(weak, 0.6, [](quentaAppDelegate& self) {
            if (!CurrentUser::isLogin()) return;
            if (self.appLaunchType_ == 1) {
                CloudService::current().deviceUpdate([](const std::string& answer) {
                    fnd::Log::info(kquentaAppDelegateLifecycleTag, "deviceUpdate result : " + answer);
                });
            } else if (self.appLaunchType_ == 0) {
                fnd::Log::debug(kquentaAppDelegateLifecycleTag, "no device update needed");
            }
        });
    }
    later(weak, 0.1, [](quentaAppDelegate&) {
        CloudService::current().noticeUpdate();
    });
    // Text files the share extension left in the app group become ours.
    const auto files = Util::listFileWithFolderPath(fnd::DataHome::group());
    if (files) {
        for (const auto& file : *files) {
            std::string ext = std::filesystem::path(file.fileName).extension().string();
            if (!ext.empty()) ext.erase(0, 1);
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!Util::isRecoverFileByPathExtension(ext)) continue;
            Util::moveItemAtPath(file.filePath, PathUtil::document() / file.fileName);
        }
    }
}

void quentaAppDelegate::showPassword() {
    if (viewBlack_) viewBlack_->removeFromSuperview();
    // The passcode may have been set, changed or removed (or the book
    // swapped) since the last look: decide on the row as it stands.
    refreshPassObject();
    if (!passObject_) {
        isPassWordPass_ = true;
    } else {
        // Time away on the monotonic clock, so turning the wall clock back
        // cannot skip the lock; never away (just launched) counts as forever.
        const double away = passwordTimer_ ? std::floor(monotonicSeconds() - *passwordTimer_)
                                           : std::numeric_limits<double>::infinity();
        const long delay = std::strtol(passObject_->zData().c_str(), nullptr, 10);
        if (away >= static_cast<double>(delay)) {
            const int touchId = passViewCon_ ? passViewCon_->getTouchIDType() : 0;
            if (!(touchId != 0 && isPassWordPass_)) isPassWordPass_ = false;
        }
    }
    passwordTimer_.reset();
    if (isPassWordPass_) return;
    if (pcManager_) pcManager_->stop();

    if (!passViewCon_) {
        passViewCon_ = Navigator::current().makePasswordViewCon(PasscodeScreen::kTypeUnlockApp);
        if (!passViewCon_) fnd::Log::warning(kquentaAppDelegateLifecycleTag, "no passcode screen to lock with");
    }
    if (!passViewCon_ || !window_) return;
    auto screen = passViewCon_->viewController();
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::CurrentContext);
    auto view = screen->view();
    view->setFrame(window_->bounds());
    window_->addSubview(view);
    passViewCon_->startTouchIdAction();
}

void quentaAppDelegate::passwordPassed() {
    isPassWordPass_ = true;
    if (passViewCon_) passViewCon_->viewController()->view()->removeFromSuperview();
    later(weak_from_this(), 0.01, [](quentaAppDelegate& self) { self.startApp(); });
}

void quentaAppDelegate::applicationWillResignActive() {
    DataService::current().calcTodayAndYesterdayForWidget();
}

void quentaAppDelegate::applicationDidEnterBackground() {
    if (pcManager_) pcManager_->stop();
    lastAppTheme_ = ui::Screen::mainScreen().userInterfaceStyle() == ui::UserInterfaceStyle::Dark
                        ? "ModeTypeDark"
                        : "ModeTypeStandard";
    configDynamicShortcutItems();
    if (UserSettings::isFirstApp()) Util::setUserDefaultStandard(UserSettings::kIsFirstApp, "NO");
    if (restartStr_ == "restart") {
        fnd::Log::info(kquentaAppDelegateLifecycleTag, "restart: the process ends");
        // The swapped store is closed as at a clean end, so the next start
        // does not take the restart for a crash.
        if (stack_) stack_->close();
        ProgramLifetime::current().exitProcess(0);
        return;
    }
    refreshPassObject();
    if (passObject_) {
        if (passViewCon_) passViewCon_->setDefalultPassword();
        if (window_ && viewBlack_) {
            viewBlack_->setFrame(window_->bounds());
            window_->addSubview(viewBlack_);
        }
        passwordTimer_ = monotonicSeconds();
    } else {
        isPassWordPass_ = true;
    }
    fnd::Log::debug(kquentaAppDelegateLifecycleTag, "background task start!!");
    bgTask_ = ++nextBgTask_;
    const int task = bgTask_;
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    // The store is main-thread only here, so the chores run on the main loop;
    // the uploads and copies inside them leave it on their own.
    fnd::RunLoop::main().async([weak, task] {
        auto self = weak.lock();
        if (!self || self->bgTask_ != task) return;
        self->backgroundChores();
    });
    later(weak, kBackgroundTaskSeconds, [task](quentaAppDelegate& self) {
        if (ui::Application::sharedApplication().applicationState() ==
                ui::ApplicationState::Background &&
            self.bgTask_ == task)
            self.endBackgroundTask();
    });
    lastBackgroudEnterTime_ = monotonicSeconds();
    addNotiUpdateNews_2_11_X();
}

void quentaAppDelegate::backgroundChores() {
    CloudService::current().notUploadedDeltaFileUpload();
    autoBackupProcess();
}

void quentaAppDelegate::endBackgroundTask() {
    bgTask_ = 0;
}

void quentaAppDelegate::applicationWillEnterForeground() {
    if (lastBackgroudEnterTime_)
        AdsService::current().adsWillEnterForeground(monotonicSeconds() - *lastBackgroudEnterTime_);
    showPassword();
    checkSystemUserInterfaceStyle();
    if (isPassWordPass_) startApp();
    endBackgroundTask();
}

void quentaAppDelegate::applicationWillTerminate() {
    // An import reading on a worker stops at its next row, so the end does
    // not wait for it; the book was never touched by it.
    EasyInitDataMake::shared().stopAndroidImport();
    stack_->applicationWillTerminate();
}

void quentaAppDelegate::leave() {
    auto& application = ui::Application::sharedApplication();
    if (application.applicationState() == ui::ApplicationState::Active)
        application.setApplicationState(ui::ApplicationState::Inactive);
    application.setApplicationState(ui::ApplicationState::Background);
    // The background chores wait on the main loop: they run before the end.
    fnd::RunLoop::main().runUntilIdle();
    applicationWillTerminate();
}

void quentaAppDelegate::startApp() {
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    if (isFirstLaunch_) {
        isFirstLaunch_ = false;
        later(weak, 2, [](quentaAppDelegate&) {
            DataService::current().autoUpdateMacro();
        });
        later(weak, 0.01, [](quentaAppDelegate&) {
            CloudService::current().configLogInBox();
        });
        later(weak, 0.5, [](quentaAppDelegate&) {
            fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
        });
        DataService::current().versionCheckForMigration(false);
        autoPaymentAtStart();
        return;
    }
    if (isDataRestore_) {
        if (tabBar_) {
            tabBar_->dismissViewControllerAnimated(false);
            tabBar_->setSelectedIndex(0);
        }
        later(weak, 0.5, [](quentaAppDelegate& self) {
            if (!DataService::current().restoreExternalFile(self.inboxRestoreFilePath_)) {
                // Nothing can restore it yet: the pending file is dropped.
                fnd::Log::warning(kquentaAppDelegateLifecycleTag, "no restore service; the opened file is ignored");
                self.isDataRestore_ = false;
                self.inboxRestoreFilePath_.clear();
            }
        });
        return;
    }
    if (restartStr_ == "restart") return;
    if (!CurrentUser::isLogin()) {
        // The records made reach the records tab through the store change.
        funcRepeatDataInputCompletion(false, nullptr);
        autoPaymentAtStart();
    }
    firstTabBarTitle();
    if (isPassWordPass_) {
        later(weak, 0.5, [](quentaAppDelegate& self) {
            if (self.widgetUrl_.empty()) return;
            const std::string url = self.widgetUrl_;
            self.widgetUrl_.clear();
            AppStartAction::sharedAppStartAction().action(url);
        });
    }
    if (tabBar_ && tabBar_->selectedIndex() == 0) {
        try {
            if (auto root = dynamic_cast<RecordsTabRoot*>(inOutRoot_.get()))
                root->addSmsCountOfButtonSmsPaste();
        } catch (const std::exception& e) {
            fnd::Log::warning(kquentaAppDelegateLifecycleTag, std::string("paste count: ") + e.what());
        }
    }
    if (CurrentUser::isLogin()) {
        CurrentUser::setSyncType("reStart");
        later(weak, 0.3, [](quentaAppDelegate& self) {
            if (Config::NeedAppUpdate()) {
                fnd::Log::info(kquentaAppDelegateLifecycleTag, "this version must be updated; sync does not start");
                return;
            }
            self.cloudStart();
        });
    }
}

void quentaAppDelegate::firstTabBarTitle() {
    if (navis_.empty()) return;
    const std::string title = DateHelper::stringWithFormat(fnd::Date::now(), "M. d.");
    auto item = navis_[0]->tabBarItem();
    item->setTitle(title);
    if (tabBar_) tabBar_->tabBarItemsChanged();
}

void quentaAppDelegate::appleIDStateRevoked() {
    fnd::Log::info(kquentaAppDelegateLifecycleTag, "appleIDStateRevoked");
    CloudService::current().cloudLogOut(true);
}
