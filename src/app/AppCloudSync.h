#pragma once

#include "storage/CloudSyncRequests.h"

// Storage's requests answered by the cloud client and the sync engine.
class AppCloudSync final : public CloudSyncRequests {
  public:
    void syncRequest(Completion done) override;
    void syncDetal(Completion done) override;
    void sendLog(const std::string& action, const nlohmann::json& data) override;
};
