/*
 * Lets storage ask for syncing and logging without knowing the online classes, by passing each
 * request to the shared client or engine.
 */
#include "app/AppCloudSync.h"

#include <utility>

#include "online/CloudCore.h"
#include "online/SyncCore.h"

void AppCloudSync::syncRequest(Completion done) {
    CloudCore::sharedCloudCore().syncRequest([done = std::move(done)](bool ok, auto) {
        // Storage gets the result flag alone; the second value is dropped.
        if (done) done(ok);
    });
}

void AppCloudSync::syncDetal(Completion done) {
    SyncCore::sharedSyncCore().syncDetal([done = std::move(done)](bool uploaded, auto) {
        if (done) done(uploaded);
    });
}

void AppCloudSync::sendLog(const std::string& action, const nlohmann::json& data) {
    CloudCore::sharedCloudCore().sendLog(action, data);
}
