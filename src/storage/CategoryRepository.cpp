/*
 * Reads and edits the category tree and adds up money over it. List queries pass through one
 * private fetch that can sort by Order, while writes change managed rows and then save once for
 * the whole batch. User edits also stamp the rows for upload; first run, migrations and repairs do
 * not. Totals are put together in memory: cateCal takes sums per category uid and folds them into
 * main categories through CategoryModel, whereas subCateCalculator works on records handed in by
 * the caller.
 */
#include "storage/CategoryRepository.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CachedLookups.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/RecordSums.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

constexpr std::string_view kCategoryRepositoryTag = "CategoryRepository";

// First-run variants with their own lists.
constexpr int kEmojiVariant = 8;
constexpr int kPlainVariant = 9;

// The sum type of category figures, and the marker of a group's transfer row.
constexpr int kCategorySumType = 2;
constexpr int kTransferRow = 3;

using store::Predicate;

// Every Status but Sub reads as main, null included.
Predicate mainLevel() {
    return Predicate::isNull(CategoryMO::Key::Status) ||
           Predicate::notEqual(CategoryMO::Key::Status, mb::CategoryStatus::Sub);
}

// Both forms have to be tested: saveBasicCategory formats the parsed parent id into pUid, so a
// first-run main category stores "0" there and not an empty text.
bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == mb::PseudoUid::None;
}

bool isPseudo(const std::string& uid) {
    return uid == mb::PseudoUid::Uncategorised || uid == mb::PseudoUid::BalanceDifference;
}

// In the main currency, with sign and symbol.
std::string moneyText(double money) {
    return CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, money, nullptr);
}

// The <item> texts of one string-array of the category list, read as plain
// text: everything after the array's opening tag up to its closing tag,
// split at "</item>". An array that is missing gives nothing.
std::vector<std::string> arrayItems(const std::string& text, const std::string& name) {
    const std::string open = fnd::format("<string-array name=\"%@\">", name);
    std::size_t start = text.find(open);
    if (start == std::string::npos) return {};
    start += open.size();
    // The search begins after the opening tag, so it finds the end of this array and not of an
    // earlier one. Without a closing tag the rest of the text is taken.
    std::size_t end = text.find("</string-array>", start);
    std::string body =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Pieces still carry their opening item tag, and whatever follows the last closing item tag
    // makes one more piece. saveBasicCategory strips the tag and drops the leftover, which has no
    // usable id.
    return fnd::text::componentsSeparatedBy(body, "</item>");
}

}  // namespace

// ---- fetching

CategoryRepository::Categories CategoryRepository::fetch(const Predicate& predicate, bool sorted) {
    store::FetchRequest request(CategoryMO::kEntityName, predicate);
    // Callers that need no particular order pass false. For the others Order also decides which of
    // several matches comes first, as in etcCategoryForFee.
    if (sorted) request.sortDescriptors = {{CategoryMO::Key::Order, true}};
    return fetchEntities<CategoryMO>(request);
}

// ---- lookups

std::shared_ptr<CategoryMO> CategoryRepository::categoryByUId(const std::string& uid) {
    return mb::entity::as<CategoryMO>(dataByUid(CategoryMO::kEntityName, uid));
}

std::shared_ptr<CategoryMO> CategoryRepository::parentCategoryByUid(const std::string& uid) {
    if (isNoUid(uid)) return nullptr;
    auto list = fetch(Predicate::equal(CategoryMO::Key::uid, uid) && mainLevel(), false);
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<CategoryMO> CategoryRepository::subCategoryByUid(const std::string& uid) {
    if (isNoUid(uid)) return nullptr;
    auto list = fetch(Predicate::equal(CategoryMO::Key::uid, uid) &&
                          Predicate::equal(CategoryMO::Key::Status, mb::CategoryStatus::Sub),
                      false);
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<CategoryMO> CategoryRepository::getCategoryByAid(int aId) {
    auto list = fetch(Predicate::equal(CategoryMO::Key::aId, aId), false);
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<CategoryMO> CategoryRepository::etcCategoryForFee() {
    const std::string name = NSStringLocalized::localizedXml("config_assets_category_name1");
    if (name.empty()) return nullptr;
    Predicate expense =
        Predicate::equal(CategoryMO::Key::doType, mb::CategoryKind::Expense) && mb::liveRows();
    // The exact name is tried on its own first, because the wider search would let a longer name
    // with a lower Order win. With the text "Other", a category "Other costs" at Order 1 must not
    // beat "Other" at Order 5.
    auto exact = fetch(expense && Predicate::equal(CategoryMO::Key::Name, name));
    if (!exact.empty()) return exact.front();
    auto similar = fetch(
        expense && Predicate::compare(CategoryMO::Key::Name, Predicate::Op::Contains, name,
                                      {.caseInsensitive = true, .diacriticInsensitive = true}));
    return similar.empty() ? nullptr : similar.front();
}

// ---- lists

CategoryRepository::Categories CategoryRepository::getCategoryAll() {
    return fetch(Predicate());
}

CategoryRepository::Categories CategoryRepository::getMainCategoryByInOutType(int kind,
                                                                              bool isAll) {
    Predicate main = Predicate::equal(CategoryMO::Key::doType, kind) && mainLevel();
    return fetch(isAll ? main : main && mb::liveRows());
}

std::vector<CategoryModel> CategoryRepository::mainCategoryByInOutType(int kind, bool isAll,
                                                                       bool isAddUnCategory) {
    auto models =
        CategoryModel::listCategoryWithManagedObjectList(getMainCategoryByInOutType(kind, isAll));
    if (isAddUnCategory) models.push_back(CategoryModel::unCategorizedModel());
    return models;
}

CategoryRepository::Categories CategoryRepository::subCategoryByPuid(const std::string& parentUid) {
    if (!mb::DelegateSettings::shared().isUseSubCategory || isNoUid(parentUid)) return {};
    return fetch(Predicate::equal(CategoryMO::Key::pUid, parentUid) && mb::liveRows());
}

CategoryRepository::Categories CategoryRepository::getArraySubCategoryByNotParent() {
    return fetch(Predicate::parse("Status == %d && (pUid == null || pUid == '') && uid != 0",
                                  {mb::CategoryStatus::Sub}),
                 false);
}

CategoryRepository::Categories CategoryRepository::listCategoryStatusException() {
    return fetch(Predicate::notEqual(CategoryMO::Key::Status, mb::CategoryStatus::Main) &&
                 Predicate::notEqual(CategoryMO::Key::Status, mb::CategoryStatus::Sub));
}

// ---- writes

bool CategoryRepository::updateCategory(const std::shared_ptr<CategoryMO>& category, bool isAdd) {
    if (!category) return false;
    return updateCategories({category}, isAdd);
}

bool CategoryRepository::updateCategories(const Categories& categories, bool isAdd) {
    // The time is taken once, before the loop, so all rows of a batch carry the same utime. Null
    // entries are skipped, and the save runs even when no row was changed.
    const auto now = DateHelper::timeIntervalMillisecondNow();
    for (const auto& category : categories) {
        if (!category) continue;
        if (isAdd) category->setIsDel(mb::IsDel::Live);
        category->setUtime(now);
        category->setIsSynced(mb::SyncState::Pending);
    }
    return save("updateCategory").ok();
}

void CategoryRepository::updateSubCategoryByNotParent(const std::shared_ptr<CategoryMO>& category,
                                                      const std::string& parentCategoryId) {
    // The lookup gives nothing for an empty or unknown uid or for that of a sub-category. The old
    // pUid then stays, and the row is still stamped and saved below. Status is left alone, so a
    // main category passed in does not become a sub-category here.
    if (auto parent = parentCategoryByUid(parentCategoryId); parent && category)
        category->setPUid(parent->uid());
    updateCategory(category, false);
}

// Pass only rows whose Status needs repair, such as those from listCategoryStatusException. The
// choice knows just the legacy value: 3 becomes 2, but a correct 2 would become 0 and turn a
// sub-category into a main one. Entries must not be null, since they are used unchecked.
void CategoryRepository::fixCategoryStatus(const Categories& categories) {
    fnd::Log::info(kCategoryRepositoryTag, fnd::format("fixCategoryStatus %d", static_cast<int>(categories.size())));
    for (const auto& c : categories)
        c->setStatus(c->Status() == mb::CategoryStatus::LegacySub ? mb::CategoryStatus::Sub
                                                                  : mb::CategoryStatus::Main);
    saveLogged("fixCategoryStatus");
}

void CategoryRepository::removeUnCategoryBalanceModificationCategory() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    auto rows =
        fetch(Predicate::in(CategoryMO::Key::uid, {std::string(mb::PseudoUid::Uncategorised),
                                                   std::string(mb::PseudoUid::BalanceDifference)}),
              false);
    if (rows.empty()) return;
    // CategoryModel builds these two categories in memory and answers their uids before asking the
    // cache, so it does not need the rows. While stored, they would still turn up in queries such
    // as getCategoryAll.
    for (const auto& row : rows) ctx->deleteObject(row);
    saveLogged("removeUnCategoryBalanceModificationCategory");
}

// ---- first run

void CategoryRepository::saveBasicCategory(int variant) {
    fnd::UserDefaults defaults = fnd::UserDefaults::standardUserDefaults();
    // The emoji variant reads the same two arrays as the ordinary ones and differs only in the
    // stored default, "show". Only the plain variant switches to other arrays. Ordinary variants
    // remove the default, so a value from an earlier run does not linger.
    std::string inName = "in", outName = "out";
    if (variant == kEmojiVariant) {
        defaults.setObject(std::string("show"), kEmojiMainCategoryKey);
    } else if (variant == kPlainVariant) {
        inName = "old_in";
        outName = "old_out";
        defaults.setObject(std::string("none"), kEmojiMainCategoryKey);
    } else {
        defaults.removeObjectForKey(kEmojiMainCategoryKey);
    }

    std::string path = fnd::Bundle::mainBundle().pathForResource("category", "xml");
    std::string text = path.empty() ? "" : fnd::FileUtil::readAll(path).value_or("");
    // With line breaks gone, an entry that is wrapped in the resource is still read as one record,
    // and no break ends up inside a name. A missing or unreadable resource leaves an empty text,
    // from which no rows are made.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());

    // The uids the book has and the next order are read once: each row
    // written takes the next order, and a uid met again is skipped.
    auto uids = uidsOfEntity(CategoryMO::kEntityName);
    if (!uids) return;
    auto order = nextAvailble(CategoryMO::Key::Order, CategoryMO::kEntityName);
    // Both arrays share the uid set and the order counter, so Order runs on from the first into
    // the second, and a uid listed in both is written only once.
    for (const std::string& array : {inName, outName}) {
        for (std::string item : arrayItems(text, array)) {
            item = fnd::text::trimWhitespace(fnd::text::replaceOccurrences(item, "<item>", ""));
            // id;kind;name;parent id
            auto fields = fnd::text::componentsSeparatedBy(item, ";");
            int id = fnd::text::intValue(fnd::text::replaceOccurrences(fields[0], " ", ""));
            // This check must stay ahead of the reads of fields 1 to 3 below. It also drops the
            // leftover piece after the last entry.
            if (id == 0 || fields.size() < 4) continue;
            std::string uid = fnd::format("%d", id);
            // A uid that is already present uses up no order number: if the next order is 7 and
            // the first of two entries is skipped, the second one gets 7.
            if (!uids->insert(uid).second) continue;
            auto row =
                mb::entity::as<CategoryMO>(newObjectForEntityForName(CategoryMO::kEntityName, uid));
            if (!row) return;
            // The parent id alone decides the level. "12;1;Bus;3" becomes uid "12", an expense
            // named Bus with pUid "3" and Status 2; with 0 as the last field it would get pUid "0"
            // and Status 0.
            int parent = fnd::text::intValue(fields[3]);
            row->setName(fields[2]);
            row->setOrder(static_cast<int>(order++));
            row->setDoType(fnd::text::intValue(fields[1]));
            row->setPUid(fnd::format("%d", parent));
            row->setStatus(parent != 0 ? mb::CategoryStatus::Sub : mb::CategoryStatus::Main);
        }
    }
    saveLogged("saveBasicCategory");
}

// ---- migrations

void CategoryRepository::migration2192() {
    migration2192(getCategoryAll());
}

void CategoryRepository::migration2192(const Categories& categories) {
    for (const auto& c : categories) {
        // Each value is filled in only where it is missing, so running this again leaves migrated
        // rows unchanged. A row with uid "0", aId 12, an empty pUid and zData "3" ends with uid
        // "12" and pUid "3". The parent is copied as text; the number is parsed only to rule out
        // zero and non-numeric content.
        if (isNoUid(c->uid()) && c->aId() != 0) c->setUid(fnd::format("%d", c->aId()));
        if (isNoUid(c->pUid()) && fnd::text::doubleValue(c->zData()) != 0) c->setPUid(c->zData());
    }
    saveLogged("migration2192");
}

void CategoryRepository::migration2192Fix() {
    // A uid of "0" is picked only when aId can replace it. Rows with a null or empty uid are
    // picked regardless, and those whose aId is 0 keep their uid as it is.
    auto rows = fetch(Predicate::parse("uid == null || uid == '' || (aId != 0 && uid == '0')"));
    if (rows.empty()) return;
    fnd::Log::info(kCategoryRepositoryTag, "Category migration fix");
    migration2192(rows);
}

// ---- sums

std::vector<SumCategoryAsset> CategoryRepository::cateCal(
    int dpType, fnd::Date startDate, fnd::Date endDate, const std::string& dpStr, int inOutType,
    const std::vector<std::string>& arrayAssetId) {
    RecordSums sums(*this);
    return cateCal(dpType, startDate, endDate, dpStr, inOutType, arrayAssetId, sums);
}

std::vector<SumCategoryAsset> CategoryRepository::cateCal(
    int /*dpType*/, fnd::Date startDate, fnd::Date endDate, const std::string& /*dpStr*/,
    int inOutType, const std::vector<std::string>& arrayAssetId, CategorySumSource& sums) {
    CachedLookups& cache = CachedLookups::current();

    // Uids the cache does not know are left out. The accepted accounts are kept twice: as objects
    // for the sum queries and as a uid set for filtering the transfer accounts further down.
    CategorySumSource::Assets assets;
    std::set<std::string> assetUids;
    for (const auto& uid : arrayAssetId)
        if (auto a = cache.assetByUid(uid)) {
            assets.push_back(a);
            assetUids.insert(a->uid());
        }

    // Sums per category uid; rows without a uid were dropped by the query.
    std::map<std::string, double> byUid;
    // The map is ordered by uid, so this list keeps the order in which the source first named each
    // category. That order carries through to the models and settles ties in the final sort.
    // Several rows for one uid are added together.
    std::vector<std::string> uids;
    for (const CategorySum& row :
         sums.sumTxGroupByCategory(assets, {fnd::format("%d", inOutType)}, startDate, endDate)) {
        if (row.categoryUid.empty()) continue;
        if (byUid.emplace(row.categoryUid, 0.0).second) uids.push_back(row.categoryUid);
        byUid[row.categoryUid] += row.sum;
    }
    auto sumOf = [&](const std::string& uid) {
        auto it = byUid.find(uid);
        return it == byUid.end() ? 0.0 : it->second;
    };

    std::vector<SumCategoryAsset> out;
    for (const auto& model : CategoryModel::listCategoryWithCategoryUids(uids)) {
        double money = sumOf(model.uid);
        // The sub-category sums are added here because the model list holds only the main
        // category. If "1" has 30 and its sub-category "11" has 20, the row for "1" shows 50; with
        // no records of its own it shows 20. The full list is used so that money booked on deleted
        // sub-categories still counts.
        for (const auto& sub : model.subCategoryListAll) money += sumOf(sub.uid);
        SumCategoryAsset row;
        row.uid = model.uid;
        row.name = model.name;
        row.money = money;
        row.moneyStr = moneyText(money);
        row.TRANSFER = 0;
        if (!isPseudo(model.uid)) row.OBJECT = model.managedObj;
        out.push_back(std::move(row));
    }

    // Transfers that count as income or expense, per live group of
    // transfer-expense accounts.
    const CategorySumSource::Assets transferAccounts = cache.getAssetTransferList();
    if (!transferAccounts.empty() && appDelegate()) {
        std::map<std::string, CategorySumSource::Assets> transferByGroup;
        for (const auto& a : transferAccounts)
            if (assetUids.empty() || assetUids.count(a->uid()))
                transferByGroup[a->groupUid()].push_back(a);
        AssetRepository groups(*appDelegate());
        // Walking the group list and not the map leaves out accounts whose group is not listed,
        // and gives the transfer rows the order of the groups before sorting.
        for (const auto& group : groups.assetGroupList(false)) {
            auto it = transferByGroup.find(group->uid());
            if (it == transferByGroup.end()) continue;
            const auto result = sums.sumTransAmount(
                "amount", it->second,
                (inOutType == mb::CategoryKind::Income ? mb::RecordKind::TransferIn
                                                       : mb::RecordKind::TransferOut)
                    .code(),
                startDate, endDate, "", kCategorySumType);
            // A query without a result counts as zero, and a group with zero gets no row.
            // Categories differ: they keep their row even when their sums cancel out.
            const double money = result ? result->sum : 0.0;
            if (money == 0) continue;
            SumCategoryAsset row;
            row.uid = group->uid();
            row.name = group->AssetGroupName();
            row.money = money;
            row.moneyStr = moneyText(money);
            row.TRANSFER = kTransferRow;
            out.push_back(std::move(row));
        }
    }

    // Sorting covers categories and transfers together. Being stable, it leaves a category ahead
    // of a transfer group with the same amount.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.money > b.money; });
    return out;
}

std::vector<SumCategoryAsset> CategoryRepository::subCateCalculator(
    const std::vector<std::shared_ptr<InOutCome>>& records, const std::string& kStr) {
    // Only the empty uid ends here. A uid the cache lacks goes on as an empty model and still
    // yields a head row.
    auto model = CategoryModel::initCategoryUid(kStr);
    if (!model) return {};
    std::vector<CategoryModel> entries = model->subCategoryListAll;
    // This order shows in the result only between equal amounts: the later sort by money is
    // stable, so sub-categories without records, all at 0, stay in Order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    entries.push_back(*model);

    std::vector<SumCategoryAsset> subRows;
    std::optional<SumCategoryAsset> ownRow;
    double total = 0;
    for (const auto& entry : entries) {
        double money = 0;
        bool hasRecords = false;
        for (const auto& r : records)
            if (r && r->categoryUid() == entry.uid) {
                money += r->amount();
                hasRecords = true;
            }
        // A deleted sub-category is judged by whether it has records, not by its amount: two
        // records of 5 and -5 keep it in the list at 0.
        if (entry.isDel == mb::IsDel::Deleted && !hasRecords) continue;
        SumCategoryAsset row;
        row.uid = entry.uid;
        row.name = entry.name;
        row.money = money;
        row.OBJECT = entry.managedObj;
        total += money;
        // The category itself was appended last and is told apart by its level. If the uid asked
        // for is itself a sub-category, its row goes among the sub-rows, even with 0.
        if (entry.status != mb::CategoryStatus::Main)
            subRows.push_back(std::move(row));
        else if (money != 0)
            ownRow = std::move(row);
    }
    std::stable_sort(subRows.begin(), subRows.end(),
                     [](const auto& a, const auto& b) { return a.money > b.money; });

    // The head repeats the category with the total of all entries, so the rows after it must not
    // be added to it again. Own records of 10 and sub-categories of 5 and 20 give 35, 10, 20, 5.
    // The own row stays second whatever its size, because only the sub-rows are sorted.
    SumCategoryAsset head;
    head.uid = model->uid;
    head.name = model->name;
    head.money = total;
    head.OBJECT = model->managedObj;
    std::vector<SumCategoryAsset> out{std::move(head)};
    if (ownRow) out.push_back(std::move(*ownRow));
    out.insert(out.end(), subRows.begin(), subRows.end());
    return out;
}
