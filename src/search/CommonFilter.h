#pragma once

#include <memory>
#include <string>
#include <vector>

class InOutCome;

// The record filters in force for the whole process, and their application
// to lists of records. Two independent filters:
// - the records tab's: income category ids, expense category ids, account
//   uids and pseudo ids of transfer and card-payment rows (the formats of
//   storage/RecordFilterIds.h), chosen on the records filter screen;
// - the statistics tab's account uids.
//
// The setters keep the lists they are given, without copying, and the clear
// operations empty those same lists in place: the screens hand over lists
// of their own and see them emptied. A list never set reads as nullptr and
// counts as empty. Nothing is saved; a new process starts unfiltered.
// Class methods only; main thread only.
class CommonFilter {
  public:
    using Ids = std::vector<std::string>;
    using IdList = std::shared_ptr<Ids>;
    using Records = std::vector<std::shared_ptr<InOutCome>>;

    // ---- the records tab's filter
    // Replaces the four lists, in this order.
    static void setFilter(IdList inCate, IdList outCate, IdList assets, IdList cateogryAsset);
    // At least one of the four lists has an element.
    static bool isFilter();
    static void removeFilter();
    static IdList getArraySelectedInCategory();
    static IdList getArraySelectedOutCategory();
    static IdList getArraySelectedAsset();
    static IdList getArraySelectedCateAsset();

    // The records that pass the records tab's filter, in input order. A
    // record passes the category stage when no category or pseudo id is
    // chosen, or when it is an expense of a chosen expense category, an
    // income of a chosen income category, or a transfer-out leg chosen by a
    // pseudo id (into a "#OUTCOMETRANS" or "#OUTCOMECARD" account, out of an
    // "#INCOMETRANS" account); and the account stage when no account is
    // chosen or either of its accounts is. Category ids are matched exactly:
    // a main category's sub-categories are listed by whoever chose them.
    static Records getArrayInOutFilter(const Records& records);

    // ---- the statistics tab's account filter
    static void setFilterCategoryTab(IdList assets);
    static bool isCategoryTabAssetFilter();
    static void removeFilterCateogyTab();
    static IdList getArraySelectAssetIdCategoryTab();

    // ---- a main category's rows on the filter trees
    // Which of a main category's rows are ticked: the category row itself,
    // its "other" row (the records booked on the main category itself) and
    // sub-categories.
    struct CategoryTicks {
        bool main = false;
        bool other = false;
        Ids subs;
    };
    // The ticks a tree rebuilt from a selection list shows: a listed main
    // uid ticks the category with all its rows; the other row's own id
    // ticks the other row alone; a listed sub-category ticks itself.
    static CategoryTicks categoryTicks(const Ids& list, const std::string& mainUid,
                                       const Ids& subUids);
    // The ids the ticks put into a selection list. A ticked other row puts
    // its own id, so the choice stays apart from the whole category.
    static Ids categoryIds(const std::string& mainUid, const CategoryTicks& ticks);
};
