#pragma once

// The sync UI for tests: records what the cloud client and the sync engine
// asked of the screens and is the current one while it lives. The last
// alert's button is kept for the test to press.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/SyncUi.h"
#include "platform/foundation/Installed.h"

namespace mbtest {

class SyncUiStandIn final : public SyncUi {
  public:
    SyncUiStandIn() : scope_(*this) {}

    std::vector<std::string> toasts;
    std::vector<std::string> alerts;
    Tapped alertButton;  // the last alert's button
    int rebuilds = 0;
    int reloads = 0;    // full syncs ended
    int completed = 0;  // successful full syncs
    int sheets = 0;
    std::vector<std::pair<int, int>> progress;
    int sheetCompletes = 0;
    int dismissals = 0;

    void showToast(const std::string& text) override { toasts.push_back(text); }
    void showLoading() override {}
    void hideLoading() override {}
    void showAlertOverTabs(const std::string& message, const std::string&, Tapped tapped) override {
        alerts.push_back(message);
        alertButton = std::move(tapped);
    }
    void settingDefaultData() override {}
    void rebuildScreens() override { ++rebuilds; }
    void showLoadingQuiet() override {}
    void reloadAfterSync() override { ++reloads; }
    void syncCompleted() override { ++completed; }
    void presentProgress() override { ++sheets; }
    void progressValue(int total, int done) override { progress.emplace_back(total, done); }
    void progressComplete() override { ++sheetCompletes; }
    void dismissProgress() override { ++dismissals; }

  private:
    fnd::Installed<SyncUi>::Scope scope_;
};

}  // namespace mbtest
