#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class Window;

enum class ApplicationState { Active, Inactive, Background };

// A home-screen quick action: its type, title and icon name (a system icon
// or an image resource).
struct ApplicationShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::string iconName;
    bool operator==(const ApplicationShortcutItem&) const = default;
};

// The running program as the view toolkit sees it. Opening addresses is
// recorded, not done: canOpenURL answers from a settable set of schemes
// (http, https, mailto, tel and the settings address by default) and
// openURL records every address it is given. A change of state posts the
// life-cycle notifications on the default centre. Main thread only.
class Application {
  public:
    static constexpr const char* kOpenSettingsURLString = "app-settings:";
    static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackground";
    static constexpr const char* kWillEnterForegroundNotification =
        "ApplicationWillEnterForeground";
    static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActive";

    static Application& sharedApplication();

    std::shared_ptr<Window> keyWindow() const;

    // Whether the address's scheme (case-insensitive) is one that opens.
    bool canOpenURL(const std::string& url) const;
    // Records the address and answers canOpenURL; the completion gets the
    // answer through the main run loop.
    bool openURL(const std::string& url, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    void setOpenableSchemes(std::set<std::string> schemes);
    void clearOpenedURLs() { opened_.clear(); }
    // The system's rating prompt: asked for, recorded, never shown.
    void requestReview() { ++reviewRequests_; }
    int reviewRequests() const { return reviewRequests_; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number; }
    // The alternate app icon in use; empty while the primary icon is.
    const std::string& alternateIconName() const { return alternateIconName_; }
    void setAlternateIconName(std::string name) { alternateIconName_ = std::move(name); }
    // Changes the icon as a person's request would: no name for the primary
    // icon, else one of the declared alternate names; any other name is
    // refused and the icon stays. The completion hears the error text
    // (empty on success) through the main run loop.
    void setAlternateIconName(std::optional<std::string> name,
                              std::function<void(const std::string& error)> completion);
    void setDeclaredAlternateIconNames(std::set<std::string> names) { declaredIcons_ = std::move(names); }

    ApplicationState applicationState() const { return state_; }
    // Active → Background posts will-resign-active, then did-enter-background;
    // Background → Active posts will-enter-foreground, then did-become-active.
    void setApplicationState(ApplicationState state);

    // The quick actions shown on the program's home-screen icon.
    const std::vector<ApplicationShortcutItem>& shortcutItems() const { return shortcuts_; }
    void setShortcutItems(std::vector<ApplicationShortcutItem> items) {
        shortcuts_ = std::move(items);
    }

    // Back to a fresh state (tests).
    void reset();

  private:
    Application();

    std::set<std::string> schemes_;
    std::vector<std::string> opened_;
    int badge_ = 0;
    std::string alternateIconName_;
    std::set<std::string> declaredIcons_;
    std::vector<ApplicationShortcutItem> shortcuts_;
    ApplicationState state_ = ApplicationState::Active;
    int reviewRequests_ = 0;
};

}  // namespace ui
