#include "interchange/DataInitialisationShell.h"

#include "platform/foundation/Installed.h"

namespace {
constexpr const char* kService = "DataInitialisationShell";
}  // namespace

void NoDataInitialisationShell::showLoading() {
    fnd::reportUninstalled(kService);
}

// Drops the cancel function without running it, so a caller must not wait for a cancel from here.
void NoDataInitialisationShell::showProgress(const std::string&, std::function<void()>) {
    fnd::reportUninstalled(kService);
}

void NoDataInitialisationShell::hideLoading() {
    fnd::reportUninstalled(kService);
}

void NoDataInitialisationShell::startApp() {
    fnd::reportUninstalled(kService);
}

void NoDataInitialisationShell::restoreCompletePopup() {
    fnd::reportUninstalled(kService);
}

void NoDataInitialisationShell::confirm(const std::string&, const std::string&, const std::string&,
                                        std::function<void(int)> answered) {
    fnd::reportUninstalled(kService);
    // Runs before confirm returns, so the caller's state must be ready by then; an empty function
    // is skipped because calling it would throw.
    if (answered) answered(0);
}

void NoDataInitialisationShell::restoreBackupFile(const std::string&,
                                                  std::function<void(bool)> done) {
    fnd::reportUninstalled(kService);
    if (done) done(false);
}

void NoDataInitialisationShell::clearRestorePending() {
    fnd::reportUninstalled(kService);
}

std::shared_ptr<void> NoDataInitialisationShell::startMacroFeedUpdate() {
    fnd::reportUninstalled(kService);
    return nullptr;
}

DataInitialisationShell& DataInitialisationShell::current() {
    return fnd::Installed<DataInitialisationShell>::currentOr<NoDataInitialisationShell>();
}
