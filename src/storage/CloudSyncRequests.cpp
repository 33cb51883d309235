/*
 * Answers storage's sync requests while no cloud client is installed: the fallback reports the
 * missing installation, and a caller that passed a completion gets false at once instead of
 * waiting.
 */
#include "storage/CloudSyncRequests.h"

#include "platform/foundation/Installed.h"

void NoCloudSyncRequests::syncRequest(Completion done) {
    fnd::reportUninstalled("CloudSyncRequests");
    if (done) done(false);
}

void NoCloudSyncRequests::syncDetal(Completion done) {
    fnd::reportUninstalled("CloudSyncRequests");
    if (done) done(false);
}

void NoCloudSyncRequests::sendLog(const std::string&, const nlohmann::json&) {
    fnd::reportUninstalled("CloudSyncRequests");
}

CloudSyncRequests& CloudSyncRequests::current() {
    return fnd::Installed<CloudSyncRequests>::currentOr<NoCloudSyncRequests>();
}
