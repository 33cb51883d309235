#pragma once

// The answers the settings read of the later layers, as a test sets them
// (a fresh install's unless it does), current while each stand-in lives.

#include <map>
#include <optional>
#include <string>

#include "foundation/UserSettingsBook.h"
#include "foundation/UserSettingsConsent.h"
#include "platform/foundation/Installed.h"

namespace mbtest {

class UserSettingsBookStandIn final : public UserSettingsBook {
  public:
    UserSettingsBookStandIn() : scope_(*this) {}

    // The settings rows' `Data` texts by type.
    std::map<int, std::string> rows;
    int order = 0;
    std::optional<int> liveBudgetAmounts;

    std::optional<std::string> settingsRowData(int dataType) override {
        const auto it = rows.find(dataType);
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    int inputOrder() override { return order; }
    std::optional<int> budgetAmountLiveCount() override { return liveBudgetAmounts; }

  private:
    fnd::Installed<UserSettingsBook>::Scope scope_;
};

class UserSettingsConsentStandIn final : public UserSettingsConsent {
  public:
    UserSettingsConsentStandIn() : scope_(*this) {}

    std::string trackingStatus;
    bool gdpr = false;
    bool consent = false;

    std::string appTrackingStatusString() override { return trackingStatus; }
    bool isGDPRUser() override { return gdpr; }
    bool appLovingConset() override { return consent; }

  private:
    fnd::Installed<UserSettingsConsent>::Scope scope_;
};

}  // namespace mbtest
