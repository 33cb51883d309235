/*
 * Supplies made-up sums to code that totals records by category, in place of sums read from stored
 * records. The caller's filters go to the hook unchanged, so a test can both check what was asked
 * for and choose the result.
 */
#pragma once

// The record sums the category totals read, for tests: each answers as the
// test sets it, else no rows and no transfer sum.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/CategorySumSource.h"

namespace mbtest {

class CategorySumsStandIn final : public CategorySumSource {
  public:
    std::function<std::vector<CategorySum>(const Assets& assets,
                                           const std::vector<std::string>& doTypes,
                                           std::optional<fnd::Date> start,
                                           std::optional<fnd::Date> end)>
        onCategorySums;
    // Takes one argument fewer than the override it serves: the content text is dropped, so a test
    // cannot tell calls apart by it.
    std::function<std::optional<TransferSum>(
        const std::string& attribute, const std::optional<Assets>& filter, int moveType,
        std::optional<fnd::Date> start, std::optional<fnd::Date> end, int sumType)>
        onTransferSum;

    std::vector<CategorySum> sumTxGroupByCategory(const Assets& assets,
                                                  const std::vector<std::string>& doTypes,
                                                  std::optional<fnd::Date> start,
                                                  std::optional<fnd::Date> end) override {
        return onCategorySums ? onCategorySums(assets, doTypes, start, end)
                              : std::vector<CategorySum>{};
    }
    std::optional<TransferSum> sumTransAmount(const std::string& attribute,
                                              const std::optional<Assets>& filter, int moveType,
                                              std::optional<fnd::Date> start,
                                              std::optional<fnd::Date> end,
                                              const std::string& /*content*/,
                                              int sumType) override {
        // No value means there is no sum at all, which a caller can tell from a sum of zero.
        return onTransferSum ? onTransferSum(attribute, filter, moveType, start, end, sumType)
                             : std::nullopt;
    }
};

}  // namespace mbtest
