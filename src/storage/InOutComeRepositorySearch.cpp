// The record search: every condition in one statement, the text bound and
// matched literally (no LIKE pattern), so "%" and "_" are plain characters.
#include "storage/InOutComeRepository.h"
#include "storage/CachedLookups.h"
#include "storage/RecordRepositorySupport.h"

#include "platform/foundation/Log.h"

using mb::records::contains;
using mb::records::dateRange;
using mb::records::inTexts;
using store::Predicate;

namespace {

constexpr std::string_view kSearchTag = "InOutComeRepository";

// With sub-categories off, a main category also takes the records booked
// on its hidden sub-categories, as the lists show them.
std::vector<std::string> withHiddenSubs(const std::vector<std::string>& uids) {
    std::vector<std::string> out = uids;
    if (mb::DelegateSettings::shared().isUseSubCategory) return out;
    // The loop runs over the given uids and not over the growing result, which would be unsafe to
    // extend while iterating. A sub-category the caller has already named is not added twice.
    for (const auto& parent : uids)
        for (const auto& sub : CachedLookups::current().getSubCategoryByParentId(parent, false))
            if (!contains(out, sub->uid())) out.push_back(sub->uid());
    return out;
}

// Ignores case, so "taxi" also finds "Taxi".
Predicate containsText(const std::string& key, const std::string& text) {
    Predicate::Options caseless;
    caseless.caseInsensitive = true;
    return Predicate::compare(key, Predicate::Op::Contains, text, caseless);
}

}  // namespace

namespace {

// The search's statement: the conditions, newest first, then utime.
store::FetchRequest searchRequest(const InOutComeRepository::SearchConditions& c) {
    // A transfer has an outgoing and an incoming leg; leaving the incoming one out lists the
    // transfer once.
    Predicate p = mb::liveRows() && !mb::kindIn({mb::RecordKind::TransferIn});
    if (auto range = dateRange(c.start, c.end)) p = p && *range;
    // Both account columns are tested because the outgoing leg stands for the whole transfer: one
    // from A to B is found under B through toAssetUid.
    if (!c.assetUids.empty())
        p = p && (inTexts(InOutCome::Key::assetUid, c.assetUids) ||
                  inTexts(InOutCome::Key::toAssetUid, c.assetUids));
    // The two category lists are alternatives, each tied to its own kind: income on a chosen
    // income category or expense on a chosen expense category. Once either list is filled,
    // transfers match neither side and drop out.
    std::vector<Predicate> sides;
    if (!c.inCategoryUids.empty())
        sides.push_back(inTexts(InOutCome::Key::categoryUid, withHiddenSubs(c.inCategoryUids)) &&
                        mb::kindIn({mb::RecordKind::Income}));
    if (!c.outCategoryUids.empty())
        sides.push_back(inTexts(InOutCome::Key::categoryUid, withHiddenSubs(c.outCategoryUids)) &&
                        mb::kindIn({mb::RecordKind::Expense}));
    if (!sides.empty()) p = p && Predicate::anyOf(std::move(sides));
    // Both money bounds are inclusive and optional, and they compare amount, not the account's own
    // amount.
    if (c.minMoney)
        p = p && Predicate::compare(InOutCome::Key::amount, Predicate::Op::GreaterEqual, *c.minMoney);
    if (c.maxMoney)
        p = p && Predicate::compare(InOutCome::Key::amount, Predicate::Op::LessEqual, *c.maxMoney);
    if (!c.text.empty()) {
        Predicate text = containsText(InOutCome::Key::Content, c.text) ||
                         containsText(InOutCome::Key::memo, c.text);
        if (c.withMessageText) text = text || containsText(InOutCome::Key::smsOrigine, c.text);
        p = p && text;
    }
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::utime, false}};
    return request;
}

}  // namespace

InOutComeRepository::Records InOutComeRepository::searchRecords(const SearchConditions& c) {
    store::FetchRequest request = searchRequest(c);
    request.propertiesToFetch = listedProperties();
    return fetch(request);
}

// Gives key, kind and amount of each hit without building the records. nullopt means that the
// search could not be answered this way, while an empty list means that nothing matched.
std::optional<std::vector<InOutComeRepository::FoundRecord>> InOutComeRepository::searchFound(
    const SearchConditions& c) {
    store::Context* ctx = getContext();
    // Unsaved changes in the context rule this route out, so the caller has to be ready for
    // nullopt even when the store works.
    if (!ctx || ctx->hasChanges()) return std::nullopt;
    store::FetchRequest request = searchRequest(c);
    // The order matters: the loop below reads the kind from values[0] and the amount from
    // values[1].
    request.propertiesToFetch = {InOutCome::Key::Do_Type, InOutCome::Key::amount};
    auto rows = ctx->fetchKeyed(request);
    if (!rows) {
        fnd::Log::error(kSearchTag, "search failed: " + rows.error().message);
        return std::nullopt;
    }
    std::vector<FoundRecord> found;
    found.reserve(rows->size());
    for (const auto& row : *rows)
        found.push_back({row.key, mb::RecordKind::of(row.values[0].asText()), row.values[1].asDouble()});
    return found;
}

// Loads the records for primary keys, with the same properties as searchRecords. A missing context
// or a failed read gives an empty list, and the failure is logged.
InOutComeRepository::Records InOutComeRepository::recordsWithKeys(
    const std::vector<std::int64_t>& keys) {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    auto objects = ctx->objectsWithPrimaryKeys(InOutCome::kEntityName, keys, listedProperties());
    if (!objects) {
        fnd::Log::error(kSearchTag, "records by key failed: " + objects.error().message);
        return {};
    }
    return mb::entity::as<InOutCome>(*objects);
}
