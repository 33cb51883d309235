/*
 * Keeps the ticks of the income, expense and account trees and turns them into the id lists that
 * the filter uses. A tap on a tick box changes isChecked on the shared rows, while the id lists,
 * the tick count and the summary texts follow only when their own methods are called. After ticks
 * change, getSelectedMoneyByAssetCategory() therefore has to run before the lists or
 * accountNames() are read. Which rows are open is kept beside the trees and is independent of the
 * ticks.
 */
#include "search/FilterTreeSelection.h"

#include <algorithm>

#include "storage/RecordFilterIds.h"

namespace {

void tickAll(MenuTree& tree, bool value) {
    for (auto& top : tree) {
        top->isChecked = value;
        for (auto& child : top->arraySubMenu) child->isChecked = value;
    }
}

// A row without children counts as fully ticked, which is why getTextCheckCategory() tests for
// children first.
bool allChildrenTicked(const MenuItem& top) {
    return std::all_of(top.arraySubMenu.begin(), top.arraySubMenu.end(),
                       [](const MenuRow& c) { return c->isChecked; });
}

std::string withoutTrailingSeparator(std::string text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) text.resize(text.size() - 2);
    return text;
}

}  // namespace

MenuTree& FilterTreeSelection::tree(int which) {
    if (which == kIncome) return arrayInCategory;
    if (which == kAccounts) return arrayAsset;
    return arrayOutCategory;
}

void FilterTreeSelection::takeTab(int which) {
    tab = which;
    if (which != kAccounts) return;
    for (auto& group : arrayAsset)
        if (!isOpen(*group)) arrayOpenMenuGroup.push_back(group);
}

bool FilterTreeSelection::isOpen(const MenuItem& top) const {
    // Compared by id, not by pointer: after a rebuild the list can still hold rows of the previous
    // tree, and their groups stay open.
    return std::any_of(arrayOpenMenuGroup.begin(), arrayOpenMenuGroup.end(),
                       [&](const MenuRow& r) { return r->menuId == top.menuId; });
}

void FilterTreeSelection::selectRows(int section, int row) {
    MenuTree& rows = arrayGroup();
    if (section < 0 || section >= static_cast<int>(rows.size())) return;
    auto& children = rows[section]->arraySubMenu;
    if (row < 0 || row >= static_cast<int>(children.size())) return;
    MenuItem& child = *children[row];
    child.isChecked = !child.isChecked;
    // The child knows its top row only by id. With two of three children ticked, ticking the third
    // ticks the top row; unticking any one clears it again.
    for (auto& top : rows)
        if (top->menuId == child.parentId) top->isChecked = allChildrenTicked(*top);
}

void FilterTreeSelection::selectHeaderCheck(const std::string& menuId) {
    if (tab == kAccounts) return;
    MenuRow top = getMenuByIdInArray(arrayGroup(), menuId);
    if (!top) return;
    // The top row's own tick decides, not the children's: a group with some children ticked and
    // its top row unticked becomes fully ticked.
    top->isChecked = !top->isChecked;
    for (auto& child : top->arraySubMenu) child->isChecked = top->isChecked;
}

void FilterTreeSelection::selectHeader(const std::string& menuId) {
    if (tab == kAccounts) return;
    MenuRow top = getMenuByIdInArray(arrayGroup(), menuId);
    if (!top) return;
    auto open = std::find_if(arrayOpenMenuGroup.begin(), arrayOpenMenuGroup.end(),
                             [&](const MenuRow& r) { return r->menuId == menuId; });
    if (open != arrayOpenMenuGroup.end())
        arrayOpenMenuGroup.erase(open);
    else
        arrayOpenMenuGroup.push_back(top);
}

bool FilterTreeSelection::btnAllOpen() {
    // The new flag sets the direction for all rows of the tab, so rows opened or closed singly are
    // brought into line.
    isAllOpne = !isAllOpne;
    for (auto& top : arrayGroup()) {
        const bool open = isOpen(*top);
        if (isAllOpne && !open) arrayOpenMenuGroup.push_back(top);
        if (!isAllOpne && open)
            std::erase_if(arrayOpenMenuGroup,
                          [&](const MenuRow& r) { return r->menuId == top->menuId; });
    }
    return isAllOpne;
}

void FilterTreeSelection::selectAllRow() {
    bool& flag = tab == kIncome ? isInCheckAll : tab == kAccounts ? isAssetCheckAll : isOutCheckAll;
    flag = !flag;
    tickAll(arrayGroup(), flag);
}

void FilterTreeSelection::checkNO() {
    tickAll(arrayGroup(), false);
}

FilterTreeSelection::CheckState FilterTreeSelection::headerState(MenuItem& top,
                                                                 bool useSubCategory) const {
    if (useSubCategory && !top.arraySubMenu.empty()) {
        const auto ticked = std::count_if(top.arraySubMenu.begin(), top.arraySubMenu.end(),
                                          [](const MenuRow& c) { return c->isChecked; });
        const CheckState state = ticked == 0 ? kEmpty
                                 : ticked == static_cast<long>(top.arraySubMenu.size()) ? kChecked
                                                                                         : kPartial;
        // The result is also written into the row, because getSelectedMoneyByAssetCategory() and
        // getCountInOutCategory() read the top row's tick. With two of three children ticked the
        // state is kPartial and the row is stored as unticked, so its main uid is not listed.
        top.isChecked = state == kChecked;
        return state;
    }
    return top.isChecked ? kChecked : kEmpty;
}

FilterTreeSelection::CheckState FilterTreeSelection::selectAllState() {
    int n = 0, k = 0;
    for (const auto& top : arrayGroup()) {
        // On the account tab only the accounts count, not their group headers. Elsewhere a
        // category with two sub-categories makes three rows.
        if (tab != kAccounts) {
            ++n;
            k += top->isChecked;
        }
        for (const auto& child : top->arraySubMenu) {
            ++n;
            k += child->isChecked;
        }
    }
    if (k == 0) return kEmpty;
    return k == n ? kChecked : kPartial;
}

void FilterTreeSelection::getSelectedMoneyByAssetCategory() {
    // Cleared in place, not replaced, so whoever shares the list sees the new choice.
    arraySelectAssetId->clear();
    for (const auto& group : arrayAsset)
        for (const auto& account : group->arraySubMenu)
            if (account->isChecked) arraySelectAssetId->push_back(account->menuId);
    arraySelectInMenuId->clear();
    arraySelectOutMenuId->clear();
    arraySelectCategoryAssetId->clear();
    auto collect = [&](const MenuTree& rows, Ids& list) {
        for (const auto& top : rows) {
            // Headers of card and transfer groups are no categories, so their ids stay out and
            // only their children are listed. A fully ticked category gives its own uid and those
            // of its children.
            if (top->isChecked && !top->isCardMoney && !top->isTrans) list.push_back(top->menuId);
            for (const auto& child : top->arraySubMenu) {
                if (!child->isChecked) continue;
                // Card and transfer rows of both trees go to one pseudo id list, so it must be
                // cleared before either tree is collected.
                if (child->isCardMoney || top->isTrans)
                    arraySelectCategoryAssetId->push_back(child->menuId);
                else if (child->isEtc)
                    // Its own id, so that a rebuild ticks the other row alone.
                    list.push_back(mb::FilterId::make(top->menuId, mb::FilterId::OtherRow));
                else
                    list.push_back(child->menuId);
            }
        }
    };
    collect(arrayInCategory, *arraySelectInMenuId);
    collect(arrayOutCategory, *arraySelectOutMenuId);
}

void FilterTreeSelection::getCountInOutCategory() {
    int count = 0;
    for (const MenuTree* rows : {&arrayInCategory, &arrayOutCategory})
        for (const auto& top : *rows) {
            count += top->isChecked;
            for (const auto& child : top->arraySubMenu) count += child->isChecked;
        }
    countCheckedInTab = count;
}

// Names are gathered while the rows are counted, because only the end shows whether everything is
// ticked. With Food (Lunch, Dinner) and Rent (Flat, Water), ticking Lunch, Dinner and Flat gives
// "Food, Flat".
std::string FilterTreeSelection::getTextCheckCategory(const MenuTree& tree, bool isCountParent,
                                                      const std::string& allText) {
    if (tree.empty()) return allText;
    std::string result;
    int counted = 0, ticked = 0;
    for (const auto& top : tree) {
        if (isCountParent) {
            ++counted;
            ticked += top->isChecked;
        }
        if (!top->arraySubMenu.empty()) {
            std::string part;
            for (const auto& child : top->arraySubMenu) {
                ++counted;
                if (!child->isChecked) continue;
                ++ticked;
                part += child->text + ", ";
            }
            result += allChildrenTicked(*top) ? top->text + ", " : part;
        } else if (top->isChecked) {
            result += top->text + ", ";
        }
    }
    if (counted == ticked) return allText;
    return withoutTrailingSeparator(result);
}

std::string FilterTreeSelection::accountNames(const std::string& allText) const {
    std::string names;
    std::size_t rows = 0;
    for (const auto& group : arrayAsset)
        for (const auto& account : group->arraySubMenu) {
            ++rows;
            if (account->isChecked) names += account->text + ", ";
        }
    // Compares with the list, not with the ticks, so the list must have been rebuilt since the
    // last tap. Without account rows and with an empty list, 0 equals 0 and allText comes back.
    if (rows == arraySelectAssetId->size()) return allText;
    return withoutTrailingSeparator(names);
}

MenuRow FilterTreeSelection::getMenuByIdInArray(const MenuTree& rows, const std::string& menuId) {
    for (const auto& r : rows)
        if (r->menuId == menuId) return r;
    return nullptr;
}

void FilterTreeSelection::removeArrayAssetId() {
    isAssetCheckAll = false;
    arraySelectAssetId->clear();
    tickAll(arrayAsset, false);
}

// Both category trees feed the pseudo id list, so it is emptied with them, whichever tab is shown.
// countCheckedInTab keeps its value until getCountInOutCategory() runs.
void FilterTreeSelection::removeArrayCatgory() {
    isInCheckAll = isOutCheckAll = false;
    arraySelectInMenuId->clear();
    arraySelectOutMenuId->clear();
    arraySelectCategoryAssetId->clear();
    tickAll(arrayInCategory, false);
    tickAll(arrayOutCategory, false);
}
