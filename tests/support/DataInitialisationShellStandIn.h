#pragma once

// The shell the first-run data and the data-version chain ask, for tests:
// records in order each overlay step ("show", "progress", "hide"), start routine
// ("startApp"), closing step ("closing"), lowered restore flag ("cleared")
// and question ("ask", its message in `asked`), and is the current one while
// it lives. A question is answered `answer` at once ("no" unless set), so a
// handed-over file is declined unless a test says yes; a backup is restored
// into `restoreInto` (not at all while it is null); the macro feed starts
// only with `startsFeedUpdates`, its updater seen through `feedUpdater`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interchange/DataInitialisationShell.h"
#include "platform/foundation/Installed.h"
#include "storage/StoreStack.h"

namespace mbtest {

class DataInitialisationShellStandIn : public DataInitialisationShell {
  public:
    DataInitialisationShellStandIn() : scope_(*this) {}

    std::vector<std::string> calls;
    std::vector<std::string> progress;
    std::function<void()> cancel;
    int cancelsAtProgress = -1;
    std::vector<std::string> asked;
    int answer = 0;
    StoreStack* restoreInto = nullptr;
    bool startsFeedUpdates = false;
    int feedUpdatesStarted = 0;
    std::weak_ptr<void> feedUpdater;

    void showLoading() override { calls.push_back("show"); }
    // Each progress text in `progress`; the last Cancel in `cancel`, tapped
    // at once when `cancelsAtProgress` is that text's index.
    void showProgress(const std::string& text, std::function<void()> tapCancel) override {
        calls.push_back("progress");
        progress.push_back(text);
        cancel = std::move(tapCancel);
        if (cancelsAtProgress == static_cast<int>(progress.size()) - 1) cancel();
    }
    void hideLoading() override { calls.push_back("hide"); }
    void startApp() override { calls.push_back("startApp"); }
    void restoreCompletePopup() override { calls.push_back("closing"); }
    void confirm(const std::string& message, const std::string&, const std::string&,
                 std::function<void(int)> answered) override {
        calls.push_back("ask");
        asked.push_back(message);
        answered(answer);
    }
    void restoreBackupFile(const std::string& path, std::function<void(bool)> done) override {
        done(restoreInto && static_cast<bool>(restoreInto->replaceStore(path)));
    }
    void clearRestorePending() override { calls.push_back("cleared"); }
    std::shared_ptr<void> startMacroFeedUpdate() override {
        if (!startsFeedUpdates) return nullptr;
        ++feedUpdatesStarted;
        auto updater = std::make_shared<int>(0);
        feedUpdater = updater;
        return updater;
    }

  private:
    fnd::Installed<DataInitialisationShell>::Scope scope_;
};

}  // namespace mbtest
