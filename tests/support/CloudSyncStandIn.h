#pragma once

// Storage's cloud requests for tests: each answers as the test sets it,
// else a sync is refused, an upload fails and an event is dropped. Current
// while the stand-in lives.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/foundation/Installed.h"
#include "storage/CloudSyncRequests.h"

namespace mbtest {

class CloudSyncStandIn final : public CloudSyncRequests {
  public:
    CloudSyncStandIn() : scope_(*this) {}

    std::function<void(Completion)> onSyncRequest;
    std::function<void(Completion)> onSyncDetal;
    std::function<void(const std::string& action, const nlohmann::json& data)> onSendLog;

    void syncRequest(Completion done) override {
        if (onSyncRequest) onSyncRequest(std::move(done));
        else if (done) done(false);
    }
    void syncDetal(Completion done) override {
        if (onSyncDetal) onSyncDetal(std::move(done));
        else if (done) done(false);
    }
    void sendLog(const std::string& action, const nlohmann::json& data) override {
        if (onSendLog) onSendLog(action, data);
    }

  private:
    fnd::Installed<CloudSyncRequests>::Scope scope_;
};

}  // namespace mbtest
