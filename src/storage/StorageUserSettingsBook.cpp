/*
 * Answers each question by asking the repositories or the shared cache at the time of the call and
 * keeps nothing itself, so two calls may differ.
 */
#include "storage/StorageUserSettingsBook.h"

#include <algorithm>

#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/LiveRows.h"

std::optional<std::string> StorageUserSettingsBook::settingsRowData(int dataType) {
    auto row = EtcRepository().getEtcUserSettingByType(dataType);
    if (!row) return std::nullopt;
    return row->Data();
}

int StorageUserSettingsBook::inputOrder() {
    return CommonData::inputOrder();
}

std::optional<int> StorageUserSettingsBook::budgetAmountLiveCount() {
    auto rows = BudgetRepository().listBudgetAmountAll();
    // A failed listing answers nullopt, which stays distinct from 0, the count when no amount is
    // live.
    if (!rows) return std::nullopt;
    return static_cast<int>(std::count_if(
        rows->begin(), rows->end(), [](const auto& row) { return mb::isLiveRow(row->isDel()); }));
}
