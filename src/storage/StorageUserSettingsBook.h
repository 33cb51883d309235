#pragma once

#include "foundation/UserSettingsBook.h"

// The analytics settings' answers from the current store: the settings
// rows, the shared cache's input order and the live budget amounts.
class StorageUserSettingsBook final : public UserSettingsBook {
  public:
    std::optional<std::string> settingsRowData(int dataType) override;
    int inputOrder() override;
    std::optional<int> budgetAmountLiveCount() override;
};
