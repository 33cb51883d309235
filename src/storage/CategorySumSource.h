#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"

class Asset;

// The record sums the category totals are built from. RecordSums answers
// them from the store; a test may hand in its own. Dates bound
// [start, end + 1 day) and apply only when both are given.
class CategorySumSource {
  public:
    using Assets = std::vector<std::shared_ptr<Asset>>;

    virtual ~CategorySumSource() = default;

    // One row per category uid over the live records of the kinds (any
    // account when the list is empty).
    virtual std::vector<CategorySum> sumTxGroupByCategory(const Assets& assets,
                                                          const std::vector<std::string>& doTypes,
                                                          std::optional<fnd::Date> start,
                                                          std::optional<fnd::Date> end) = 0;
    // The counted transfers into (4) or out of (3) the transfer-expense
    // accounts, narrowed to `filter` when one is given (even an empty one);
    // nothing when no such account remains.
    virtual std::optional<TransferSum> sumTransAmount(const std::string& attribute,
                                                      const std::optional<Assets>& filter,
                                                      int moveType, std::optional<fnd::Date> start,
                                                      std::optional<fnd::Date> end,
                                                      const std::string& content, int sumType) = 0;

  protected:
    CategorySumSource() = default;
    CategorySumSource(const CategorySumSource&) = default;
    CategorySumSource& operator=(const CategorySumSource&) = default;
};
