#pragma once

#include "interchange/DataInitialisationShell.h"

// What the first-run data and the data-version chain ask of the shell: the
// common controls' overlay and alert over the tab bar, the delegate's start
// routine and restore flag, the closing notice, the backup restore and a
// message-settings screen that is never shown for the macro feed.
class AppDataInitialisationShell final : public DataInitialisationShell {
  public:
    void showLoading() override;
    void showProgress(const std::string& text, std::function<void()> cancel) override;
    void hideLoading() override;
    void startApp() override;
    void restoreCompletePopup() override;
    void confirm(const std::string& message, const std::string& no, const std::string& yes,
                 std::function<void(int)> answered) override;
    // A handed-over backup goes through the backup restore (".gz" included).
    void restoreBackupFile(const std::string& path, std::function<void(bool ok)> done) override;
    void clearRestorePending() override;
    std::shared_ptr<void> startMacroFeedUpdate() override;
};
