#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/InOutComeRow.h"

class AssetRepository;

// Ranks a period's records into an income and an expense list: one element
// per main category (its sub-categories' rows included while they are on)
// and, for accounts whose incoming transfers count as spending, one per
// account group. Category elements add `amount` (main currency), group
// elements `amountAccount` (each account's currency).
class CategoryCalculator {
  public:
    struct Element {
        std::string ID;    // uid of the category or account group
        std::string NAME;  // its name
        double MONEY = 0;
    };

    CategoryCalculator();
    ~CategoryCalculator();

    // Fills dpInArray and dpOutArray from the records, each highest first.
    void categoryCalculator3(const std::vector<InOutComeRow>& records);
    const std::vector<Element>& dpInArray() const { return dpInArray_; }
    const std::vector<Element>& dpOutArray() const { return dpOutArray_; }

  private:
    AssetRepository& assetRepository();

    std::unique_ptr<AssetRepository> assetRepository_;
    std::vector<Element> dpInArray_;
    std::vector<Element> dpOutArray_;
};
