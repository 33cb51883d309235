/*
 * Keeps the current filter selection for the whole process and applies it to lists of records.
 * setFilter stores the lists, getArrayInOutFilter builds a RecordsFilter from them and returns the
 * records that pass. The statistics tab has a separate asset list with its own setter, test and
 * reset, which plays no part in that record filtering. Lists are held by pointer, so the getters
 * give access to the stored lists themselves. categoryTicks and categoryIds convert between a list
 * of ids and the tick marks of one category.
 */
#include "search/CommonFilter.h"

#include <algorithm>
#include <unordered_set>

#include "storage/InOutCome.h"
#include "storage/RecordFilterIds.h"
#include "storage/RecordKind.h"

namespace {

// A null list and an empty one mean the same: no restriction from that list.
struct Lists {
    CommonFilter::IdList inCategories, outCategories, assets, pseudoIds;
    CommonFilter::IdList statisticsAssets;
};

Lists& lists() {
    static Lists l;
    return l;
}

bool hasElement(const CommonFilter::IdList& list) {
    return list && !list->empty();
}

// Empties the list in place and keeps the pointer, so everyone else holding the same list sees it
// emptied too.
void empty(const CommonFilter::IdList& list) {
    if (list) list->clear();
}

using Set = std::unordered_set<std::string>;

Set setOf(const std::vector<std::string>& ids) {
    return Set(ids.begin(), ids.end());
}

bool in(const Set& set, const std::string& value) {
    return set.count(value) != 0;
}

// The filter's lists read once for a whole list of records.
class RecordsFilter {
  public:
    // The flags are set first and guard every dereference below, since a list may be null. The ids
    // are copied into sets, so later changes to the lists do not affect a filter already built.
    RecordsFilter(const Lists& l)
        : hasOut_(hasElement(l.outCategories)),
          hasIn_(hasElement(l.inCategories)),
          hasPseudo_(hasElement(l.pseudoIds)),
          hasAssets_(hasElement(l.assets)) {
        if (hasOut_) out_ = setOf(mb::FilterId::categoryUids(*l.outCategories));
        if (hasIn_) in_ = setOf(mb::FilterId::categoryUids(*l.inCategories));
        if (hasPseudo_) {
            const mb::FilterId::PseudoIds split = mb::FilterId::splitPseudoIds(*l.pseudoIds);
            sources_ = setOf(split.sources);
            targets_ = setOf(split.targets);
            cards_ = setOf(split.cards);
        }
        if (hasAssets_) assets_ = setOf(*l.assets);
    }

    // The two groups are joined by "and", while the choices within a group are joined by "or".
    bool passes(const InOutCome& r) const { return passesCategory(r) && passesAccount(r); }

  private:
    // As soon as one of the three lists is filled, records that match none of them fail. With only
    // expense categories chosen, every income and transfer is dropped.
    bool passesCategory(const InOutCome& r) const {
        if (!hasOut_ && !hasIn_ && !hasPseudo_) return true;
        const mb::RecordKind kind = mb::RecordKind::of(r.Do_Type());
        if (hasOut_ && kind.isExpense() && in(out_, r.categoryUid())) return true;
        if (hasIn_ && kind.isIncome() && in(in_, r.categoryUid())) return true;
        // One match is enough: the receiving account among the targets or cards, or the giving
        // account among the sources.
        if (hasPseudo_ && kind.isTransferOut())
            return in(targets_, r.toAssetUid()) || in(sources_, r.assetUid()) ||
                   in(cards_, r.toAssetUid());
        return false;
    }

    // Either account of any kind of record; a missing account never matches.
    bool passesAccount(const InOutCome& r) const {
        if (!hasAssets_) return true;
        const std::string from = r.assetUid(), to = r.toAssetUid();
        return (!from.empty() && in(assets_, from)) || (!to.empty() && in(assets_, to));
    }

    bool hasOut_, hasIn_, hasPseudo_, hasAssets_;
    Set out_, in_, sources_, targets_, cards_, assets_;
};

}  // namespace

// Income categories come before expense categories in the parameters. The pointers are stored
// without copying the lists, and null is accepted; the statistics tab's list stays as it is.
void CommonFilter::setFilter(IdList inCate, IdList outCate, IdList assets, IdList cateogryAsset) {
    Lists& l = lists();
    l.inCategories = std::move(inCate);
    l.outCategories = std::move(outCate);
    l.assets = std::move(assets);
    l.pseudoIds = std::move(cateogryAsset);
}

bool CommonFilter::isFilter() {
    const Lists& l = lists();
    return hasElement(l.inCategories) || hasElement(l.outCategories) || hasElement(l.assets) ||
           hasElement(l.pseudoIds);
}

// The lists stay in place but empty, so the getters return the same pointers as before.
void CommonFilter::removeFilter() {
    Lists& l = lists();
    empty(l.inCategories);
    empty(l.outCategories);
    empty(l.assets);
    empty(l.pseudoIds);
}

CommonFilter::IdList CommonFilter::getArraySelectedInCategory() {
    return lists().inCategories;
}

CommonFilter::IdList CommonFilter::getArraySelectedOutCategory() {
    return lists().outCategories;
}

CommonFilter::IdList CommonFilter::getArraySelectedAsset() {
    return lists().assets;
}

CommonFilter::IdList CommonFilter::getArraySelectedCateAsset() {
    return lists().pseudoIds;
}

CommonFilter::Records CommonFilter::getArrayInOutFilter(const Records& records) {
    // Built once per call, so the id lists are not converted again for each record. The result
    // keeps the order of the input and leaves out null entries, even when no filter is set.
    const RecordsFilter filter(lists());
    Records out;
    for (const auto& r : records)
        if (r && filter.passes(*r)) out.push_back(r);
    return out;
}

void CommonFilter::setFilterCategoryTab(IdList assets) {
    lists().statisticsAssets = std::move(assets);
}

bool CommonFilter::isCategoryTabAssetFilter() {
    return hasElement(lists().statisticsAssets);
}

void CommonFilter::removeFilterCateogyTab() {
    empty(lists().statisticsAssets);
}

CommonFilter::IdList CommonFilter::getArraySelectAssetIdCategoryTab() {
    return lists().statisticsAssets;
}

// A listed main id ticks everything below it: with subs s1 and s2, a list holding only the main id
// gives main, other, s1 and s2. A list holding only s1 gives just s1, and the main row stays
// unticked. The subs keep the order of subUids.
CommonFilter::CategoryTicks CommonFilter::categoryTicks(const Ids& list, const std::string& mainUid,
                                                        const Ids& subUids) {
    auto listed = [&](const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    CategoryTicks ticks;
    ticks.main = listed(mainUid);
    ticks.other = ticks.main || listed(mb::FilterId::make(mainUid, mb::FilterId::OtherRow));
    for (const auto& sub : subUids)
        if (ticks.main || listed(sub)) ticks.subs.push_back(sub);
    return ticks;
}

// The reverse of categoryTicks. A ticked main row does not replace the others: main, other and
// subs are all written, in this order, and reading them back with the same subUids gives the same
// ticks.
CommonFilter::Ids CommonFilter::categoryIds(const std::string& mainUid,
                                            const CategoryTicks& ticks) {
    Ids ids;
    if (ticks.main) ids.push_back(mainUid);
    if (ticks.other) ids.push_back(mb::FilterId::make(mainUid, mb::FilterId::OtherRow));
    ids.insert(ids.end(), ticks.subs.begin(), ticks.subs.end());
    return ids;
}
