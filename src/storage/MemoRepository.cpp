/*
 * Reads and changes memos through a few shared steps: the list calls assemble predicates and sort
 * keys and hand them to fetch, while edits, deletes and the migration end in updateMemo, which
 * stamps, saves and announces the change. Deleting only flags the row, so a read that should skip
 * deleted memos must add liveRows itself. The migration turns legacy Property rows into memos one
 * at a time, each saved before the next is made.
 */
#include "storage/MemoRepository.h"

#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "storage/LiveRows.h"
#include "storage/Memo.h"
#include "storage/Property.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"

namespace {

constexpr std::string_view kMemoRepositoryTag = "MemoRepository";

// The text is bound as an argument, never spliced into the format.
store::Predicate searchCondition(const std::string& searchText) {
    return store::Predicate::parse("title CONTAINS[cd] %@ || content CONTAINS[cd] %@",
                                   {searchText, searchText});
}

}  // namespace

MemoRepository::MemoList MemoRepository::fetch(const store::FetchRequest& request) {
    return fetchEntities<Memo>(request);
}

MemoRepository::MemoPtr MemoRepository::memoWithUid(const std::string& uid) {
    auto rows =
        fetch(store::FetchRequest(Memo::kEntityName, store::Predicate::parse("uid = %@", {uid})));
    return rows.empty() ? nullptr : rows.front();
}

MemoRepository::MemoList MemoRepository::listAll(bool includeDeleted) {
    store::FetchRequest request(Memo::kEntityName,
                                includeDeleted ? store::Predicate() : mb::liveRows());
    request.sortDescriptors = {{Memo::Key::orderSeq, false}};
    return fetch(request);
}

MemoRepository::MemoList MemoRepository::listWithStartEndDate(std::optional<fnd::Date> startDate,
                                                              std::optional<fnd::Date> endDate) {
    // kListAll equals neither type tested in the overload below, so no condition on pinned is
    // added.
    return listWithStartEndDate(startDate, endDate, kListAll, std::string());
}

MemoRepository::MemoList MemoRepository::listWithStartEndDate(std::optional<fnd::Date> startDate,
                                                              std::optional<fnd::Date> endDate,
                                                              int listType,
                                                              const std::string& searchText) {
    if (!startDate || !endDate) return {};
    // The last day counts whole: given midnights for 1 and 31 March, the bound becomes 1 April and
    // is tested with <.
    const fnd::Date endExclusive = DateHelper::addDay(*endDate, 1);
    std::vector<store::Predicate> parts{
        mb::liveRows(),
        store::Predicate::parse("memoTime >= %@ && memoTime < %@",
                                {DateHelper::timeIntervalMillisecond(*startDate),
                                 DateHelper::timeIntervalMillisecond(endExclusive)})};
    // A memo stored without the flag (an older copy) is not pinned either.
    if (listType == kListUnpinned)
        parts.push_back(store::Predicate::parse("pinned == 0 || pinned == null"));
    if (listType == kListPinned) parts.push_back(store::Predicate::parse("pinned == 1"));
    if (!searchText.empty()) parts.push_back(searchCondition(searchText));
    store::FetchRequest request(Memo::kEntityName, store::Predicate::allOf(std::move(parts)));
    request.sortDescriptors = {{Memo::Key::memoTime, false}, {Memo::Key::orderSeq, false}};
    return fetch(request);
}

MemoRepository::MemoList MemoRepository::listPinned(const std::string& searchText) {
    std::vector<store::Predicate> parts{mb::liveRows(), store::Predicate::parse("pinned == 1")};
    if (!searchText.empty()) parts.push_back(searchCondition(searchText));
    store::FetchRequest request(Memo::kEntityName, store::Predicate::allOf(std::move(parts)));
    // Sorted by the time of pinning, not by the memo's own time as in the period list; orderSeq
    // settles ties.
    request.sortDescriptors = {{Memo::Key::pinnedTime, false}, {Memo::Key::orderSeq, false}};
    return fetch(request);
}

bool MemoRepository::updateMemo(const MemoPtr& memo, bool isAdd) {
    return updateMemo(memo, isAdd, true);
}

// With isSync two saves run, the edit first and the upload mark second. False can therefore also
// mean that the edit was stored and only the mark failed; StoreChange is not posted in that case.
bool MemoRepository::updateMemo(const MemoPtr& memo, bool /*isAdd*/, bool isSync) {
    store::Context* ctx = getContext();
    if (!memo || !ctx) return false;
    memo->setUtime(DateHelper::timeIntervalMillisecondNow());
    if (!save("updateMemo")) return false;
    if (isSync) {
        // Marked only once the change is stored, and saved at once so the
        // mark cannot be lost before some later save.
        memo->setUtime(DateHelper::timeIntervalMillisecondNow());
        memo->setIsSynced(mb::SyncState::Pending);
        if (!save("updateMemo")) return false;
    }
    StoreChange::post();
    return true;
}

bool MemoRepository::deleteMemo(const MemoPtr& memo) {
    if (!memo) return false;
    // The row stays in the store and memoWithUid still finds it, so the deletion can be marked for
    // upload like any other edit.
    memo->setIsDel(mb::IsDel::Deleted);
    return updateMemo(memo, false, true);
}

std::vector<std::shared_ptr<Property>> MemoRepository::listProperty() {
    return fetchEntities<Property>(store::FetchRequest(Property::kEntityName));
}

// Each call makes new memos for all the rows it fetches, without looking for memos made by an
// earlier call, so the caller decides when it runs.
void MemoRepository::migrationPropertyToMemo() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    auto result = ctx->fetch(store::FetchRequest(
        Property::kEntityName, store::Predicate::parse("type = %@", {std::string("MEMO")})));
    if (!result) {
        fnd::Log::error(kMemoRepositoryTag, "fetch failed: " + result.error().message);
        return;
    }
    for (const auto& row : mb::entity::as<Property>(*result)) {
        auto memo = mb::entity::as<Memo>(newObjectForEntityForName(Memo::kEntityName));
        if (!memo) return;
        memo->setIsDel(mb::IsDel::Live);
        std::string key = row->key();
        // With start day 5, the month key 202403 stands for 5 March 2024. The lengthened key must
        // then pass the next test, which is why that one is no else branch.
        if (key.size() == 6) key = getAddDay(key, mb::PeriodSettings::shared().appStartDay);
        if (key.size() == 8) {
            // Eight characters that do not parse as a date leave the memo's date fields unset, yet
            // title and body are still filled.
            if (auto date = DateHelper::dateFromString(key, "yyyyMMdd")) {
                memo->setMemoTime(DateHelper::timeIntervalMillisecond(*date));
                memo->setMemoDate(DateHelper::stringFromDate(*date, "yyyy-MM-dd"));
            }
            memo->setTitle(std::string());
            // The null state is read through the key first, so that a null value stays null in the
            // memo.
            memo->setContent(row->value(Property::Key::value).isNull()
                                 ? std::nullopt
                                 : std::optional(row->value()));
        }
        // The first failed save ends the run, and memos saved before it remain. Each success posts
        // a StoreChange of its own.
        if (!updateMemo(memo, true, false)) return;
    }
}
