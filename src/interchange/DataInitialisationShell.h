#pragma once

#include <functional>
#include <memory>
#include <string>

// What the first-run data and the data-version chain need of the shell:
// the loading overlay, its start routine, the closing notice, a question,
// the backup restore, the restore-pending flag and the macro-feed update.
// The app installs its shell (fnd::Installed<DataInitialisationShell>::Scope).
// Main thread only.
class DataInitialisationShell {
  public:
    virtual ~DataInitialisationShell() = default;

    virtual void showLoading() = 0;
    // The overlay with a line of progress and a Cancel whose tap runs
    // `cancel`; shown again, it takes the new text. hideLoading hides it.
    virtual void showProgress(const std::string& text, std::function<void()> cancel) = 0;
    virtual void hideLoading() = 0;
    // The delegate's start routine, run again when nothing needs migrating.
    virtual void startApp() = 0;
    // The closing step after a migration or a restore: the restart notice,
    // and for a signed-in user the upload of the store first.
    virtual void restoreCompletePopup() = 0;
    // A question with a "no" (0) and a "yes" (1) button, or a notice with
    // one button; `answered` runs when it is answered.
    virtual void confirm(const std::string& message, const std::string& no, const std::string& yes,
                         std::function<void(int)> answered) = 0;
    // Puts a backup file in the store's place; `done` learns whether it did.
    virtual void restoreBackupFile(const std::string& path, std::function<void(bool ok)> done) = 0;
    // The delegate's restore-pending flag goes down.
    virtual void clearRestorePending() = 0;
    // Starts one download and merge of the message-macro feed by a
    // message-settings screen that is never shown; the answer keeps that
    // screen alive (the download holds it too until it is through), null
    // when none could be started.
    virtual std::shared_ptr<void> startMacroFeedUpdate() = 0;

    // The installed shell; while none is, NoDataInitialisationShell.
    static DataInitialisationShell& current();
};

// Nothing shown and nothing started, an error written for each use: a
// question is answered "no" unasked (a handed-over file is not restored), a
// backup is not restored and no macro feed update starts.
class NoDataInitialisationShell : public DataInitialisationShell {
  public:
    void showLoading() override;
    void showProgress(const std::string& text, std::function<void()> cancel) override;
    void hideLoading() override;
    void startApp() override;
    void restoreCompletePopup() override;
    void confirm(const std::string& message, const std::string& no, const std::string& yes,
                 std::function<void(int)> answered) override;
    void restoreBackupFile(const std::string& path, std::function<void(bool ok)> done) override;
    void clearRestorePending() override;
    std::shared_ptr<void> startMacroFeedUpdate() override;
};
