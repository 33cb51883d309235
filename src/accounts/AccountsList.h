#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/AccountFigures.h"

class Asset;
class AssetGroup;

namespace mb::accounts {

// One group of the accounts tab with the rows it shows and its header
// totals, in the main currency.
struct AccountSection {
    std::shared_ptr<AssetGroup> group;
    std::vector<AccountFigures> rows;
    int hiddenCount = 0;
    bool isCreditCard = false;
    bool hasIncluded = false;  // an account counted in the totals
    double includedTotal = 0;
    double excludedTotal = 0;  // debit cards and accounts left out of totals
    double cardCurrentTotal = 0;
    double cardDueTotal = 0;
    bool showHelp = false;  // the group's help link is still to be read
};

// What the accounts tab shows: its sections, every listed account in
// display order (hidden ones too, for reordering), and the assets and
// liabilities in the main currency.
struct AccountsList {
    std::vector<AccountSection> sections;
    std::vector<std::shared_ptr<Asset>> order;
    double assets = 0;
    double liabilities = 0;
};

// An account counts in neither total when it is a debit card or is left out
// of totals (isReflect). A credit card counts by its settlement: the current
// cycle's figure and the closed bill as an asset when positive, else as a
// liability, and the older debt as a liability. Any other account counts its
// balance. Accounts without figures count 0. Hidden accounts count but show
// a row only in edit mode; a group shows when it has a row or a hidden
// account.
AccountsList buildAccountsList(const std::vector<std::shared_ptr<AssetGroup>>& groups,
                               const AccountFiguresTable& figures, bool editMode,
                               const std::vector<std::string>& helpGroupUids);

// The figures of an account that has none.
AccountFigures zeroFigures(const std::shared_ptr<Asset>& asset);

}  // namespace mb::accounts
