#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CategoryMO;

// A category as screens and sums handle it: a copy of a stored row, or one
// of the two categories that live only in memory, uncategorised ("-2") and
// balance adjustment ("-4"), so that both kinds can be treated alike.
// Stored rows and their sub-categories come from the shared cache.
struct CategoryModel {
    std::string uid;
    std::string name;
    int isDel = 0;
    int status = 0;  // 0 main, 2 sub-category
    int order = 0;
    int doType = 0;
    std::string pUid;
    std::shared_ptr<CategoryMO> managedObj;  // none for the pseudo categories
    // A main category's sub-categories in Order: all, and the live ones.
    std::vector<CategoryModel> subCategoryListAll;
    std::vector<CategoryModel> subCategoryList;

    CategoryModel() = default;
    // A copy of the row (the empty name when it has none); a main category
    // (status 0) also gets its cached sub-categories. nullptr gives an empty
    // model.
    explicit CategoryModel(const std::shared_ptr<CategoryMO>& row);

    // The pseudo model of "-2" or "-4"; otherwise the model of the cached
    // category, or an empty model (no uid, no row) when the cache lacks it.
    // Nothing for the empty uid.
    static std::optional<CategoryModel> initCategoryUid(const std::string& uid);
    // The pseudo models, new each call.
    static CategoryModel unCategorizedModel();
    static CategoryModel modifyBalanceModel();
    static std::vector<CategoryModel> listCategoryWithManagedObjectList(
        const std::vector<std::shared_ptr<CategoryMO>>& rows);
    // One model per main category in first-seen order: a sub-category stands
    // for its parent, "-2" and "-4" give their pseudo models (each time they
    // occur), uids the cache lacks are skipped.
    static std::vector<CategoryModel> listCategoryWithCategoryUids(
        const std::vector<std::string>& uids);
};
