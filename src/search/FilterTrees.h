#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "search/MenuItem.h"

class FilterTreeSelection;
class InOutCome;
class InOutComeRepository;

// The builders of the filter trees. The records filter screen's trees carry
// the period's amounts and its card and transfer rows; the search panel's
// trees carry names and ticks only. Ticks come from the selection lists.
namespace FilterTrees {

using Records = std::vector<std::shared_ptr<InOutCome>>;
using OptDate = std::optional<fnd::Date>;

// The records filter screen's category tree of type 0 (income) or 1
// (expense) over the period's live records `period`.
MenuTree recordsCategoryTree(int type, const Records& period, const FilterTreeSelection& lists);
// Its account tree: groups of live accounts, and deleted accounts that
// have records in the period, with each account's figures of the period.
MenuTree recordsAccountTree(InOutComeRepository& repo, OptDate start, OptDate end,
                            const Records& period, const FilterTreeSelection& lists);
// The category rows' amounts on the ticked accounts (0 without accounts).
void fillAssetMoney(MenuTree& tree, const Records& period, const std::vector<std::string>& assets);

// The search panel's trees: live categories and accounts only.
MenuTree panelCategoryTree(int type, const FilterTreeSelection& lists);
MenuTree panelAccountTree(InOutComeRepository& repo, const FilterTreeSelection& lists);

}  // namespace FilterTrees
