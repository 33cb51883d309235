/*
 * Gives the sync code something to call while no screens are installed: current() returns the
 * installed implementation or a NoSyncUi, and each NoSyncUi override only reports the missing
 * installation under the name "SyncUi". A caller of showAlertOverTabs must not rely on its
 * callback, which goes unused here.
 */
#include "online/SyncUi.h"

#include "platform/foundation/Installed.h"

namespace {
void uninstalled() {
    fnd::reportUninstalled("SyncUi");
}
}  // namespace

void NoSyncUi::showToast(const std::string&) {
    uninstalled();
}
void NoSyncUi::showLoading() {
    uninstalled();
}
void NoSyncUi::hideLoading() {
    uninstalled();
}
void NoSyncUi::showAlertOverTabs(const std::string&, const std::string&, Tapped) {
    uninstalled();
}
void NoSyncUi::settingDefaultData() {
    uninstalled();
}
void NoSyncUi::rebuildScreens() {
    uninstalled();
}
void NoSyncUi::showLoadingQuiet() {
    uninstalled();
}
void NoSyncUi::reloadAfterSync() {
    uninstalled();
}
void NoSyncUi::syncCompleted() {
    uninstalled();
}
void NoSyncUi::presentProgress() {
    uninstalled();
}
void NoSyncUi::progressValue(int, int) {
    uninstalled();
}
void NoSyncUi::progressComplete() {
    uninstalled();
}
void NoSyncUi::dismissProgress() {
    uninstalled();
}

SyncUi& SyncUi::current() {
    return fnd::Installed<SyncUi>::currentOr<NoSyncUi>();
}
