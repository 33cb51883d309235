#pragma once

#include <functional>
#include <string>

// What the cloud client and the sync engine ask of the screens, which lie
// above them; the app installs its implementation
// (fnd::Installed<SyncUi>::Scope). Main thread only.
class SyncUi {
  public:
    using Tapped = std::function<void()>;

    virtual ~SyncUi() = default;

    // ---- the cloud client
    // A two-second toast near the bottom of the window.
    virtual void showToast(const std::string& text) = 0;
    // The full-window loading overlay.
    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    // Takes down whatever the tab bar and the selected tab present, then
    // shows a one-button alert over the selected tab; `tapped` runs after
    // the button was pressed and the alert is gone.
    virtual void showAlertOverTabs(const std::string& message, const std::string& button,
                                   Tapped tapped) = 0;
    // After a sign-out: writes the first-run data into the fresh signed-out
    // store when it is empty.
    virtual void settingDefaultData() = 0;
    // After a sign-out: the tab stacks are built again and the visible
    // screens reload.
    virtual void rebuildScreens() = 0;

    // ---- the sync engine
    // The loading overlay without text or dimming (a sync a screen asked for).
    virtual void showLoadingQuiet() = 0;
    // After every full sync: the shared cache and the visible screens that
    // the store change does not reload.
    virtual void reloadAfterSync() = 0;
    // After a successful full sync: the due recurring records and card
    // payments.
    virtual void syncCompleted() = 0;
    // The photo progress sheet over the tab bar: shown, fed with counts
    // (total, done), marked complete, taken down.
    virtual void presentProgress() = 0;
    virtual void progressValue(int total, int done) = 0;
    virtual void progressComplete() = 0;
    virtual void dismissProgress() = 0;

    // The installed implementation; while none is, NoSyncUi.
    static SyncUi& current();
};

// Shows nothing, drops `tapped`, and writes an error for each use: nothing
// was installed.
class NoSyncUi : public SyncUi {
  public:
    void showToast(const std::string& text) override;
    void showLoading() override;
    void hideLoading() override;
    void showAlertOverTabs(const std::string& message, const std::string& button,
                           Tapped tapped) override;
    void settingDefaultData() override;
    void rebuildScreens() override;
    void showLoadingQuiet() override;
    void reloadAfterSync() override;
    void syncCompleted() override;
    void presentProgress() override;
    void progressValue(int total, int done) override;
    void progressComplete() override;
    void dismissProgress() override;
};
