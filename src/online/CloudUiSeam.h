#pragma once

#include <functional>
#include <string>

// What the cloud client asks of the screens, which lie above it. The app's
// wiring fills these at start; an unset one does nothing (a test fills what
// it watches). Main thread only.
struct CloudUiSeam {
    // A two-second toast near the bottom of the window.
    std::function<void(const std::string& text)> showToast;
    // The full-window loading overlay.
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    // Takes down whatever the tab bar and the selected tab present, then
    // shows a one-button alert over the selected tab; `tapped` runs after
    // the button was pressed and the alert is gone.
    std::function<void(const std::string& message, const std::string& button,
                       std::function<void()> tapped)>
        showAlertOverTabs;
    // After a sign-out: writes the first-run data into the fresh signed-out
    // store when it is empty (settingDefaultData of the shell).
    std::function<void()> settingDefaultData;
    // After a sign-out: the four tab stacks are built again and the visible
    // screens reload.
    std::function<void()> rebuildScreens;

    // ---- the sync engine
    // The loading overlay without text or dimming (a sync a screen asked for).
    std::function<void()> showLoadingQuiet;
    // After every full sync: the shared cache and all screens reload.
    std::function<void()> reloadAfterSync;
    // After a successful full sync: the due recurring records and card
    // payments, then the records tab reloads.
    std::function<void()> syncCompleted;
    // The photo progress sheet over the tab bar: shown, fed with counts
    // (total, done), marked complete, taken down.
    std::function<void()> presentProgress;
    std::function<void(int total, int done)> progressValue;
    std::function<void()> progressComplete;
    std::function<void()> dismissProgress;

    static CloudUiSeam& shared();
};
