#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

// What storage asks of the cloud client and the sync engine. The cloud
// subsystem installs its calls here at start; until it does, a sync request
// is refused (as with no network) and a delta upload reports failure.
struct CloudSyncSeam {
    using Completion = std::function<void(bool)>;

    // CloudCore::syncRequest: may a sync of the current book go ahead.
    std::function<void(Completion)> syncRequest;
    // SyncCore::syncDetal: write and upload the pending changes.
    std::function<void(Completion)> syncDetal;
    // CloudCore::sendLog: one device-log event (fire and forget); until the
    // client installs it, events are dropped.
    std::function<void(const std::string& action, const nlohmann::json& data)> sendLog;

    static CloudSyncSeam& shared();
};
