#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"

class Asset;

// The record sums that the category totals are built from, owned by the
// transaction repository. It installs its calls here at start; until then
// there are no sums (no rows, nil). Dates bound [start, end + 1 day) and
// apply only when both are given. Main thread only.
struct RecordSumsSeam {
    using Assets = std::vector<std::shared_ptr<Asset>>;

    // sumTxGroupByCategory: one row per category uid over the live records
    // of the kinds (any account when the list is empty).
    std::function<std::vector<CategorySum>(
        const Assets& assets, const std::vector<std::string>& doTypes,
        std::optional<fnd::Date> start, std::optional<fnd::Date> end)>
        sumTxGroupByCategory;
    // sumTransAmount: the counted transfers into (4) or out of (3) the
    // transfer-expense accounts, narrowed to `filter` when one is given
    // (even an empty one); nothing when no such account remains.
    std::function<std::optional<TransferSum>(
        const std::string& attribute, const std::optional<Assets>& filter, int moveType,
        std::optional<fnd::Date> start, std::optional<fnd::Date> end, int sumType)>
        sumTransAmount;

    static RecordSumsSeam& shared();
};
