#pragma once

#include <memory>
#include <string>
#include <vector>

#include "search/MenuItem.h"

// The ticking of the filter trees that the records filter screen and the
// search screen's filter panel share: taps on rows, headers and select-all,
// the four selection lists built from the trees, the tick count and the
// summary texts. The screens hold one of these and draw from it.
class FilterTreeSelection {
  public:
    using Ids = std::vector<std::string>;
    using IdList = std::shared_ptr<Ids>;
    enum Tab { kIncome = 0, kExpense = 1, kAccounts = 2 };
    // Check-box states of Util::layOutCheckBtn.
    enum CheckState { kEmpty = 0, kChecked = 1, kPartial = 2 };

    // Kept for the owner's life, so ticks survive a rebuild of the trees.
    IdList arraySelectInMenuId = std::make_shared<Ids>();
    IdList arraySelectOutMenuId = std::make_shared<Ids>();
    IdList arraySelectAssetId = std::make_shared<Ids>();
    IdList arraySelectCategoryAssetId = std::make_shared<Ids>();

    MenuTree arrayInCategory, arrayOutCategory, arrayAsset;
    MenuTree arrayOpenMenuGroup;
    bool isInCheckAll = false, isOutCheckAll = false, isAssetCheckAll = false;
    bool isAllOpne = false;
    int countCheckedInTab = 0;
    int tab = kExpense;

    MenuTree& tree(int which);
    MenuTree& arrayGroup() { return tree(tab); }
    // Takes the tab's tree; on the account tab every group is opened.
    void takeTab(int which);

    bool isOpen(const MenuItem& top) const;
    // Flips the tick of the child row, then ticks its top row exactly when
    // all the top row's children are ticked.
    void selectRows(int section, int row);
    // Flips the top row's tick and gives it to all its children (not on
    // the account tab).
    void selectHeaderCheck(const std::string& menuId);
    // Opens or closes the top row (not on the account tab).
    void selectHeader(const std::string& menuId);
    // Opens or closes every top row of the tab; answers the new flag.
    bool btnAllOpen();
    // Flips the tab's select-all flag and gives it to every row.
    void selectAllRow();
    // Unticks every row of the current tree.
    void checkNO();

    // A category header's state from its children when sub-categories are
    // in use and it has children (the top row takes the tick of state 1);
    // otherwise its own tick.
    CheckState headerState(MenuItem& top, bool useSubCategory) const;
    // The select-all box of the current tab.
    CheckState selectAllState();

    // Rebuilds the four lists from the trees.
    void getSelectedMoneyByAssetCategory();
    // Ticked top and child rows over both category trees.
    void getCountInOutCategory();

    // The summary of one tree: the names ticked, a group fully ticked by its
    // name, everything ticked as allText, nothing as "".
    static std::string getTextCheckCategory(const MenuTree& tree, bool isCountParent,
                                            const std::string& allText);
    // The names of the ticked accounts in tree order, or allText when every
    // account row is ticked.
    std::string accountNames(const std::string& allText) const;

    // The first row of the list with the id, or nullptr.
    static MenuRow getMenuByIdInArray(const MenuTree& rows, const std::string& menuId);
    // Empties the lists and unticks the trees (the panel's clears).
    void removeArrayAssetId();
    void removeArrayCatgory();
};
