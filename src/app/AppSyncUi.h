#pragma once

#include <memory>

#include "online/SyncUi.h"

class ProgressViewController;

// The screens the cloud client and the sync engine reach: the common
// controls' toast, overlay and alert, the delegate's tabs and the photo
// progress sheet over the tab bar.
class AppSyncUi final : public SyncUi {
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

  private:
    std::shared_ptr<ProgressViewController> progressSheet_;
};
