#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryModel.h"
#include "storage/SumCategoryAsset.h"

class CategorySumSource;
class InOutCome;

namespace mb {

// `Category.Status`: the level. Queries read every value but Sub as main.
namespace CategoryStatus {
inline constexpr int Main = 0;
inline constexpr int Sub = 2;
inline constexpr int LegacySub = 3;  // older stores; repaired to Sub
}  // namespace CategoryStatus

// `Category.doType`.
namespace CategoryKind {
inline constexpr int Income = 0;
inline constexpr int Expense = 1;
}  // namespace CategoryKind

}  // namespace mb

// The two-level category tree (entity Category): lookups, lists in Order,
// the saves (always marked for upload), the first-run tree, the repairs of
// the numbered migrations and the category totals of the statistics
// screens. A sub-category has Status 2 and names its main category in pUid;
// live rows have isDel null or not 1.
class CategoryRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using Categories = std::vector<std::shared_ptr<CategoryMO>>;

    // ---- lookups; nullptr for "" and "0"
    // Any level and isDel.
    std::shared_ptr<CategoryMO> categoryByUId(const std::string& uid);
    // Only when the row is not a sub-category.
    std::shared_ptr<CategoryMO> parentCategoryByUid(const std::string& uid);
    // Only when the row is a sub-category.
    std::shared_ptr<CategoryMO> subCategoryByUid(const std::string& uid);
    std::shared_ptr<CategoryMO> getCategoryByAid(int aId);
    // Where transfer fees are booked: the live expense category named by the
    // text "config_assets_category_name1", else the first whose name
    // contains it (case and diacritics ignored), else nullptr.
    std::shared_ptr<CategoryMO> etcCategoryForFee();

    // ---- lists, by Order ascending
    // Every category, deleted ones included.
    Categories getCategoryAll();
    // The main categories of the kind; without isAll the live ones.
    Categories getMainCategoryByInOutType(int kind, bool isAll);
    // The same as models, with the uncategorised model last when asked.
    std::vector<CategoryModel> mainCategoryByInOutType(int kind, bool isAll, bool isAddUnCategory);
    // The live sub-categories of the parent; empty while sub-categories are
    // switched off, and for "" and "0".
    Categories subCategoryByPuid(const std::string& parentUid);
    // Sub-categories that name no parent (unordered).
    Categories getArraySubCategoryByNotParent();
    // Categories whose Status is neither 0 nor 2.
    Categories listCategoryStatusException();

    // ---- writes
    // Stamps the row (utime now, isSynced 1) and saves; isAdd also makes it
    // live. A failed save is logged and the change rolled back; the answer
    // says whether it was saved (false for nullptr).
    bool updateCategory(const std::shared_ptr<CategoryMO>& category, bool isAdd);
    // The flag changes nothing: every save marks the row for upload.
    bool updateCategory(const std::shared_ptr<CategoryMO>& category, bool isAdd, bool isSync) {
        (void)isSync;
        return updateCategory(category, isAdd);
    }
    // updateCategory for several rows at once: all are saved, or none.
    bool updateCategories(const Categories& categories, bool isAdd);
    // Gives the category the parent when that is a main category; saves in
    // any case.
    void updateSubCategoryByNotParent(const std::shared_ptr<CategoryMO>& category,
                                      const std::string& parentCategoryId);
    // Status 3 becomes 2, any other 0; saves.
    void fixCategoryStatus(const Categories& categories);
    // Deletes stored rows with the pseudo uids "-2" and "-4".
    void removeUnCategoryBalanceModificationCategory();

    // ---- first run and migrations; none marks rows for upload
    // The first-run tree of the variant (0 … 9) from the list resource
    // "category"; a category whose uid is already stored is left alone.
    void saveBasicCategory(int variant);
    // Data version 2192: uids and parents from the legacy columns.
    void migration2192();
    void migration2192(const Categories& categories);
    void migration2192Fix();

    // ---- sums
    // The category totals of one kind (0 income, 1 expense) over the days
    // start … end of the accounts (all when the list is empty), sub-
    // categories folded into their parents, then one transfer row per live
    // group of transfer-expense accounts with a non-zero sum; largest first.
    // The period type and text are not used.
    std::vector<SumCategoryAsset> cateCal(int dpType, fnd::Date startDate, fnd::Date endDate,
                                          const std::string& dpStr, int inOutType,
                                          const std::vector<std::string>& arrayAssetId);
    // The same over the record sums given (RecordSums answers them from the
    // store).
    std::vector<SumCategoryAsset> cateCal(int dpType, fnd::Date startDate, fnd::Date endDate,
                                          const std::string& dpStr, int inOutType,
                                          const std::vector<std::string>& arrayAssetId,
                                          CategorySumSource& sums);
    // The breakdown of one category over the records: a head row with the
    // grand total, the category's own amount when not 0, then each sub-
    // category (0 included; a deleted one only with records), largest first.
    std::vector<SumCategoryAsset> subCateCalculator(
        const std::vector<std::shared_ptr<InOutCome>>& records, const std::string& kStr);

    // The user default that records the first-run variant's names.
    static constexpr const char* kEmojiMainCategoryKey = "emoji_main_category";

  private:
    Categories fetch(const store::Predicate& predicate, bool sorted = true);
};
