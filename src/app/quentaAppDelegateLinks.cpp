// Deep links, quick actions, the Intents hand-over and opened files.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/AppStartAction.h"
#include "app/MyTabBarController.h"
#include "app/quentaAppDelegate.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "screenkit/base/ShellServices.h"

namespace {

constexpr const char* kquentaAppDelegateLinksTag = "deeplink";
constexpr std::array<const char*, 7> kRestoreExtensions = {
    "ztbak", "sqlite", "zentally", "zentallylite", "zentally2", "zentally2lite", "quenta"};

// The schemes through which the other edition of the program opens this
// one to take its data.
constexpr std::array<const char*, 2> kOtherEditionSchemes = {"zentally2://", "mirabookgetdata://"};
constexpr double kHandOverTabBarDelay = 1.0;

bool isOtherEditionCall(const std::string& lowered) {
    return std::any_of(kOtherEditionSchemes.begin(), kOtherEditionSchemes.end(),
                       [&](const char* scheme) { return lowered.rfind(scheme, 0) == 0; });
}

struct QuickAction {
    const char* type;
    const char* action;
};
constexpr QuickAction kSearch{"Quenta.QuickAction.Search", "widgetsearch"};
constexpr QuickAction kFavorite{"Quenta.QuickAction.Favorite", "widgetquickadd"};
constexpr QuickAction kInput{"Quenta.QuickAction.Input", "widgetentry"};
constexpr QuickAction kPaste{"Quenta.QuickAction.Past", "widgetpaste"};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The local file an opened address names: "file://" addresses and plain
// absolute paths; anything else names none.
std::optional<std::filesystem::path> localPath(const std::string& url) {
    std::string rest;
    if (url.rfind("file://", 0) == 0) {
        rest = url.substr(7);
    } else if (!url.empty() && url.front() == '/') {
        rest = url;
    } else {
        return std::nullopt;
    }
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(rest[i + 1]) &&
            std::isxdigit(rest[i + 2])) {
            decoded += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    if (decoded.find('\0') != std::string::npos || decoded.empty() || decoded.front() != '/')
        return std::nullopt;
    return std::filesystem::path(decoded);
}

bool isReadableFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

bool quentaAppDelegate::openURL(const std::string& url) {
    const auto path = localPath(url);
    fnd::Log::info(kquentaAppDelegateLinksTag, "open " + (path ? path->filename().string() : std::string("address")));
    const std::string lower = lowered(url);
    if (AppStartAction::sharedAppStartAction().isWidgetAction(lower)) {
        widgetUrl_ = lower;
        if (isPassWordPass_) startApp();
        return true;
    }
    if (isOtherEditionCall(lower)) {
        offerDataToOtherEdition();
        return true;
    }
    if (!path || !isReadableFile(*path)) return true;
    std::string ext = lowered(path->extension().string());
    if (!ext.empty()) ext.erase(0, 1);
    if (std::find(kRestoreExtensions.begin(), kRestoreExtensions.end(), ext) !=
        kRestoreExtensions.end())
        isDataRestore_ = true;
    if (isDataRestore_) {
        inboxRestoreFilePath_ = path->string();
        if (tabBar_) {
            tabBar_->dismissViewControllerAnimated(false);
            tabBar_->setSelectedIndex(0);
        }
        if (isPassWordPass_) startApp();
    }
    return true;
}

void quentaAppDelegate::offerDataToOtherEdition() {
    if (!tabBar_) return;
    tabBar_->dismissViewControllerAnimated(false);
    tabBar_->setSelectedIndex(3);
    auto nav = settingNavi();
    if (!nav) return;
    nav->pushViewController(
        BackupFileDisplayViewCon::initBackupFileDisplayViewCon(BackupFileDisplayViewCon::kViewTypeOffer),
        true);
    fnd::RunLoop::main().after(kHandOverTabBarDelay, [] {
        ShellServices::current().tabBarViewHidden(true);
    });
}

bool quentaAppDelegate::continueUserActivity(const std::string& activityType,
                                             const std::map<std::string, std::string>& userInfo) {
    if (activityType != kIntentsActivityType) return true;
    // The text may be a one-time code: it waits privately for the paste flow
    // instead of going onto the pasteboard every program can read. The paste
    // setting still decides whether it is taken, as for the pasteboard.
    if (Util::GeneralPasteboard()) {
        auto it = userInfo.find("text");
        if (it != userInfo.end()) handedOverText_ = it->second;
    }
    widgetUrl_ = deepLink("widgetpaste");
    if (isPassWordPass_) startApp();
    return true;
}

void quentaAppDelegate::configDynamicShortcutItems() {
    auto item = [](const QuickAction& a, std::string title, std::string icon) {
        return ui::ApplicationShortcutItem{a.type, std::move(title), std::move(icon)};
    };
    const auto search =
        item(kSearch, NSStringLocalized::localizedXml("search_text"), "system:search");
    const auto favorite =
        item(kFavorite, NSStringLocalized::localizedXml("main_title_btn4"), "ic_bookmark@3x.png");
    const auto input = item(
        kInput, fnd::Bundle::mainBundle().localizedString("New Entry", "New Entry"), "system:add");
    const auto paste = item(kPaste, fnd::Bundle::mainBundle().localizedString("Paste", "Paste"),
                            "ic_message@3x.png");
    const std::string& pasteOn = mb::DelegateSettings::shared().smsPasteBtnShow;
    const bool showPaste = std::atoi(pasteOn.c_str()) != 0;
    std::vector<ui::ApplicationShortcutItem> items;
    if (showPaste) items.push_back(paste);
    items.insert(items.end(), {input, favorite, search});
    ui::Application::sharedApplication().setShortcutItems(std::move(items));
}

void quentaAppDelegate::performActionForShortcutItem(const std::string& type) {
    for (const QuickAction* a : {&kSearch, &kFavorite, &kInput, &kPaste}) {
        if (type == a->type) {
            widgetUrl_ = deepLink(a->action);
            return;
        }
    }
}
