#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

// What storage asks of the cloud client and the sync engine, which lie above
// it; the app installs its implementation
// (fnd::Installed<CloudSyncRequests>::Scope). Main thread only.
class CloudSyncRequests {
  public:
    using Completion = std::function<void(bool)>;

    virtual ~CloudSyncRequests() = default;

    // CloudCore::syncRequest: may a sync of the current book go ahead.
    virtual void syncRequest(Completion done) = 0;
    // SyncCore::syncDetal: write and upload the pending changes.
    virtual void syncDetal(Completion done) = 0;
    // CloudCore::sendLog: one device-log event (fire and forget).
    virtual void sendLog(const std::string& action, const nlohmann::json& data) = 0;

    // The installed implementation; while none is, NoCloudSyncRequests.
    static CloudSyncRequests& current();
};

// Refuses every sync (as with no network), reports every upload as failed,
// drops the events, and writes an error for each use: nothing was installed.
class NoCloudSyncRequests : public CloudSyncRequests {
  public:
    void syncRequest(Completion done) override;
    void syncDetal(Completion done) override;
    void sendLog(const std::string& action, const nlohmann::json& data) override;
};
