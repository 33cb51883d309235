#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}  // namespace ui

// What the shell (the application delegate) does for the screens below it:
// its tabs, its theme, the day the records tab shows, the text another
// program handed over, the lock screen's end and the restart. The shell
// implements every method, so a service it lacks does not build. Main
// thread only.
class ShellServices {
  public:
    virtual ~ShellServices() = default;

    virtual void tabBarViewHidden(bool hidden) = 0;
    // The theme the program last applied ("ModeTypeDark", …; empty: none).
    virtual std::string lastAppTheme() const = 0;
    virtual void appChangeTheme() = 0;
    virtual void initNavigationViewController() = 0;
    // A person chose the tab whose navigation controller this is.
    virtual void tabChosen(ui::ViewController& tabController) = 0;
    // The tab now in front (0 records … 3 more).
    virtual void setFrontTab(int index) = 0;
    virtual std::shared_ptr<ui::ViewController> appVisibleViewController() = 0;
    // The day ("yyyyMMdd") the records tab shows next; that day as set
    // (empty when none).
    virtual void setCashbookDate(const std::string& yyyyMMdd) = 0;
    virtual std::string cashbookDate() const = 0;
    // The text another program handed over for the paste entry, taken once.
    virtual std::optional<std::string> takeHandedOverText() = 0;
    // Asks for the notification permission when it was never asked; then
    // "inOutRootCheckStart" is posted (at once when there is no shell).
    virtual void checkNotification() = 0;
    // A data restore is waiting or running.
    virtual bool isDataRestore() const = 0;
    // How this launch started: -1 first launch, 1 first after an update, 0
    // otherwise (the shell's reading at start-up).
    virtual int appLaunchType() const = 0;
    // The lock screen's success: unlocked, its view gone, the app started
    // 10 ms later; false when no shell took it (the screen closes itself).
    [[nodiscard]] virtual bool passwordPassed() = 0;
    // Schedules the daily reminders from the user defaults again.
    virtual void fireLocalNotification() = 0;
    // The process ends at its next background ("restart").
    virtual void setRestartStr(const std::string& value) = 0;
    // Every tab's visible screen reloads.
    virtual void reloadViewControllerAll() = 0;
    // The records tab rebuilds its root.
    virtual void inputOutputNaviButton() = 0;
    // Empties the book but its categories, reloads the cache and asks the
    // process to end at its next background; false when the book could not
    // be emptied (nothing changed).
    [[nodiscard]] virtual bool resetDataAllNotCategory() = 0;
    // Opens the store's review page of the program.
    virtual void writeReview() = 0;
    // The more tab's badge follows the unread notices and the login box.
    virtual void layoutTabBarBadge() = 0;
    // The tab bar, over which sheets and choosers are presented (null: none).
    virtual std::shared_ptr<ui::ViewController> tabBarController() = 0;

    // The shell that runs; while none does (a screen tested alone, a tool),
    // one that answers as a fresh install with nothing pending and does
    // nothing else.
    static ShellServices& current();
};

// The answers while no shell runs: nothing is shown, pending or restored, and
// the start-up chain's notice goes out at once. Each use writes an
// error.
class NoShellServices : public ShellServices {
  public:
    void tabBarViewHidden(bool) override { used(); }
    std::string lastAppTheme() const override { used(); return {}; }
    void appChangeTheme() override { used(); }
    void initNavigationViewController() override { used(); }
    void tabChosen(ui::ViewController&) override { used(); }
    void setFrontTab(int) override { used(); }
    std::shared_ptr<ui::ViewController> appVisibleViewController() override { used(); return nullptr; }
    void setCashbookDate(const std::string&) override { used(); }
    std::string cashbookDate() const override { used(); return {}; }
    std::optional<std::string> takeHandedOverText() override { used(); return std::nullopt; }
    void checkNotification() override;
    bool isDataRestore() const override { used(); return false; }
    int appLaunchType() const override { used(); return 0; }
    bool passwordPassed() override { used(); return false; }
    void fireLocalNotification() override { used(); }
    void setRestartStr(const std::string&) override { used(); }
    void reloadViewControllerAll() override { used(); }
    void inputOutputNaviButton() override { used(); }
    bool resetDataAllNotCategory() override { used(); return false; }
    void writeReview() override { used(); }
    void layoutTabBarBadge() override { used(); }
    std::shared_ptr<ui::ViewController> tabBarController() override { used(); return nullptr; }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
