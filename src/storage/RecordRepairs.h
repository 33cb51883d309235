#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"
#include "storage/RecordCurrencyConversion.h"
#include "storage/RecordRepositoryBase.h"

class Currency;

// The repairs and conversions of older layouts of the records and the
// tables they name, run at start-up or after a restore.
class RecordRepairs : public RecordRepositoryBase {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;

    // ---- repairs and conversions of older layouts
    // Each record's category as one id; a record whose category is of the
    // other kind takes the category of that name of its kind (none: the one
    // named `otherCategoryName`, by default the string tables' "Others").
    void oneCategoryInOutCome();
    void oneCategoryInOutCome(const std::string& otherCategoryName);
    void oneCategoryRepeat();
    void oneCategoryFavTransaction();
    // Makes each sub-category whose parent is gone a main category.
    void updateSubCategoryByNotParent();
    static std::string getNewSymbol(const std::string& symbol);
    // The records' amounts of the old format in the new currencies, with
    // what currencyConversion reads of this stack and the settings now; the
    // second converts with what it is handed, on the thread that owns this
    // stack.
    void migrationInOutComeCurrency(const std::vector<std::shared_ptr<Currency>>& currencies);
    void migrationInOutComeCurrency(const RecordCurrencyConversion& conversion);
    // Main thread: reloads the process-wide old rate rows from this stack.
    RecordCurrencyConversion currencyConversion(const std::vector<std::shared_ptr<Currency>>& currencies);
    // The uids and keys of the records and photos of the old layout; the
    // dates' texts from the shared formatter (main thread) or `dateText`.
    void migration2192(bool thisEdition);
    void migration2192(bool thisEdition, const DateText& dateText);
    void assetUidFix();
    void inOutComeUidFix();
    void inOutComeTransToAssetUidFix();
    void inOutComeTransDoTypeFix();
    void installMentFix();
    // With the main currency of the settings and the accounts of the shared
    // cache (main thread).
    void fixAmountMainCurrencyEqual();
    // With the main currency's uid, the accounts by uid and the time the
    // rows changed are stamped with given, on the thread that owns this
    // stack.
    using AccountByUid = std::function<std::shared_ptr<Asset>(const std::string&)>;
    void fixAmountMainCurrencyEqual(const std::string& mainUid, const AccountByUid& accountByUid,
                                    std::int64_t nowMillis);
};
