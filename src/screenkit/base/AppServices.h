#pragma once

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/AccountFigures.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class Asset;
class BaseViewController;

// The looks of the list sheet (the action sheet's layout types).
enum class ListSheetType : int {
    Compact = 0,   // a short list at the top right (the book switcher)
    Standard = 3,  // the bottom sheet
};

// The services of later subsystems that the app shell calls, and those the
// screens call that no shell interface holds yet (the shell's own are in
// ShellServices and SyncService). Each subsystem fills its hooks at start (a
// test fills what it needs); an unset hook does nothing and answers as a
// fresh install with nothing pending would. Main thread only.
struct AppServices {
    // ---- analytics and notices (the ads are AdsService)
    std::function<void()> startAnalytics;
    std::function<void(std::function<void(const std::string& id)>)> installationID;

    // ---- screens of other subsystems (the factories are the Navigator's)
    // Whether the controller is the saved-message list.
    std::function<bool(const ui::ViewController&)> isSavedMessageList;
    // The review prompt a tab choice may show on the tab's top screen.
    std::function<void(ui::ViewController&)> showReviewAdFull;
    std::function<void(ui::ViewController& presenter)> popUpUpdateNews;
    // How this launch started: -1 first launch, 1 first after an update, 0
    // otherwise (the delegate's reading at start-up).
    std::function<int()> appLaunchType;

    // ---- common controls
    std::function<void()> showLoadingWaiting;
    std::function<void()> hideLoadingWaiting;
    // A list sheet (the action sheet) of the given look over `presenter`,
    // without animation: rows shown in order, the selected row (-1 none);
    // `chosen` gets the index of the row picked.
    std::function<void(ui::ViewController& presenter, ListSheetType type,
                       const std::vector<std::string>& rows, int selected,
                       std::function<void(int index)> chosen)>
        presentListSheet;

    // The launch animation over the window; it calls `finished` when done.
    std::function<void(ui::View& window, std::function<void()> finished)> launchAnimation;

    // The developer harness: runs the developer-menu row of that label.
    std::function<void(const std::string& label)> runTestCode;

    // ---- the process
    // Ends the process (the restart after a reset); tests replace it.
    std::function<void(int status)> exitProcess;

    static AppServices& shared();

    // The names of the hooks nobody filled, in declaration order (start-up
    // logs them in debug builds).
    std::vector<std::string> unwiredHooks() const;
    // How many hooks unwiredHooks() looks at.
    static size_t hookCount();
};
