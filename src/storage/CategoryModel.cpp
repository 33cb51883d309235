/*
 * Turns cached category rows into value models for screens and totals. Lookups go through the
 * current CachedLookups and end in the row constructor, which copies the fields and pulls in the
 * sub-categories of a main row. The pseudo uids are answered before the cache is consulted, so
 * they need no stored row.
 */
#include "storage/CategoryModel.h"

#include <set>

#include "foundation/NSStringLocalized.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CachedLookups.h"
#include "storage/StoreCodes.h"

namespace {

std::shared_ptr<CategoryMO> cachedCategory(const std::string& uid) {
    return uid.empty() ? nullptr : CachedLookups::current().categoryByUid(uid);
}

std::vector<CategoryModel> cachedSubCategories(const std::string& parentUid, bool isAll) {
    return CategoryModel::listCategoryWithManagedObjectList(
        CachedLookups::current().getSubCategoryByParentId(parentUid, isAll));
}

CategoryModel pseudoModel(std::string_view uid, const char* nameKey) {
    CategoryModel model;
    model.uid = std::string(uid);
    model.name = NSStringLocalized::localizedXml(nameKey);
    return model;
}

}  // namespace

CategoryModel::CategoryModel(const std::shared_ptr<CategoryMO>& row) : managedObj(row) {
    if (!row) return;
    uid = row->uid();
    name = row->Name();
    isDel = row->isDel();
    status = row->Status();
    order = row->Order();
    doType = row->doType();
    pUid = row->pUid();
    // Building these lists runs this constructor again for each child, and a child with Status 2
    // ends the recursion here. Only an exact 0 gets lists, so a row with Status 3, which the
    // repository's queries still read as main, has none.
    if (status == mb::CategoryStatus::Main) {
        subCategoryListAll = cachedSubCategories(uid, true);
        subCategoryList = cachedSubCategories(uid, false);
    }
}

std::optional<CategoryModel> CategoryModel::initCategoryUid(const std::string& uid) {
    if (uid.empty()) return std::nullopt;
    if (uid == mb::PseudoUid::Uncategorised) return unCategorizedModel();
    if (uid == mb::PseudoUid::BalanceDifference) return modifyBalanceModel();
    return CategoryModel(cachedCategory(uid));
}

CategoryModel CategoryModel::unCategorizedModel() {
    return pseudoModel(mb::PseudoUid::Uncategorised, "none_category");
}

CategoryModel CategoryModel::modifyBalanceModel() {
    return pseudoModel(mb::PseudoUid::BalanceDifference, "config_assets_category_name2");
}

std::vector<CategoryModel> CategoryModel::listCategoryWithManagedObjectList(
    const std::vector<std::shared_ptr<CategoryMO>>& rows) {
    std::vector<CategoryModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.emplace_back(row);
    return out;
}

std::vector<CategoryModel> CategoryModel::listCategoryWithCategoryUids(
    const std::vector<std::string>& uids) {
    std::vector<CategoryModel> out;
    std::set<std::string> seen;
    for (const auto& uid : uids) {
        if (uid == mb::PseudoUid::Uncategorised) {
            out.push_back(unCategorizedModel());
            continue;
        }
        if (uid == mb::PseudoUid::BalanceDifference) {
            out.push_back(modifyBalanceModel());
            continue;
        }
        auto row = cachedCategory(uid);
        // A sub-category is swapped for its parent before the duplicate check, so "11" (under "1")
        // followed by "1" yields a single model of "1". If the cache lacks the parent, row becomes
        // null and the uid is dropped.
        if (row && row->Status() == mb::CategoryStatus::Sub) row = cachedCategory(row->pUid());
        if (!row || !seen.insert(row->uid()).second) continue;
        out.emplace_back(row);
    }
    return out;
}
