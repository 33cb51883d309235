/*
 * Reads and writes the book's tags and their links to records through the one store context. Reads
 * come back empty or null when there is no context or the fetch fails, so callers see no error,
 * only a missing result. Linking looks up the pair first and reuses its row; unlinking sets a mark
 * and keeps the row, which is what lets a later link find it. Both stamp the row with the time and
 * a pending sync state before saving, and every writer ends in one save.
 */
#include "storage/TagRepository.h"

#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "platform/store/Predicate.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"

namespace {

constexpr std::string_view kTagRepositoryTag = "TagRepository";

using store::Predicate;

// The first object the request finds; nullptr when none or on a failed fetch.
store::ObjectPtr firstOf(store::Context* ctx, store::FetchRequest request) {
    // Accepting a null context here lets callers pass getContext() unchecked.
    if (!ctx) return nullptr;
    // The request was taken by value, so the limit does not reach the caller's copy.
    request.fetchLimit = 1;
    auto rows = ctx->fetch(request);
    if (!rows) {
        fnd::Log::error(kTagRepositoryTag, "fetch failed: " + rows.error().message);
        return nullptr;
    }
    return rows->empty() ? nullptr : rows->front();
}

}  // namespace

std::vector<std::shared_ptr<Tag>> TagRepository::tagList() {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    store::FetchRequest request = Tag::fetchRequest();
    // Ascending, so a tag with orderSeq 1 comes before one with 2.
    request.sortDescriptors = {{Tag::Key::orderSeq, true}};
    auto rows = ctx->fetch(request);
    return rows ? mb::entity::as<Tag>(*rows) : std::vector<std::shared_ptr<Tag>>{};
}

std::shared_ptr<Tag> TagRepository::tagByUid(const std::string& uid) {
    store::FetchRequest request = Tag::fetchRequest();
    request.predicate = Predicate::equal(Tag::Key::uid, uid) && mb::liveRows();
    return mb::entity::as<Tag>(firstOf(getContext(), std::move(request)));
}

void TagRepository::saveBasicTag() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    struct BuiltIn {
        std::string_view uid;
        const char* key;
        const char* fallback;
    };
    // Name keys and fallback texts for the two tags; the fallback is used only when the lookup
    // gives an empty string.
    const BuiltIn tags[] = {
        {mb::SystemTag::CardUsageException, "tag_card_usage_exception", "실적제외"},
        {mb::SystemTag::Prepayment, "tag_prepayment", "선결제"},
    };
    for (const BuiltIn& b : tags) {
        // The fixed uid is passed in at creation, so the tag can later be found by the constant.
        auto tag =
            mb::entity::as<Tag>(newObjectForEntityForName(Tag::kEntityName, std::string(b.uid)));
        if (!tag) return;
        // A missing string table must not leave a nameless tag.
        std::string name = NSStringLocalized::localizedXml(b.key);
        tag->setName(name.empty() ? std::string(b.fallback) : name);
        tag->setIsDel(mb::IsDel::Live);
    }
    if (!save("saveBasicTag")) return;
    fnd::Log::info(kTagRepositoryTag, "saveBasicTag isSuccess");
}

void TagRepository::initTag() {
    // tagList() is empty without a context too, so the context is asked first: only an open store
    // is given the built-in tags.
    if (getContext() && tagList().empty()) saveBasicTag();
}

// ---- links

std::vector<std::shared_ptr<TxTag>> TagRepository::txTagList() {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    auto rows = ctx->fetch(TxTag::fetchRequest());
    return rows ? mb::entity::as<TxTag>(*rows) : std::vector<std::shared_ptr<TxTag>>{};
}

std::shared_ptr<TxTag> TagRepository::txTag(const std::string& tagUid, const std::string& txUid) {
    store::FetchRequest request = TxTag::fetchRequest();
    request.predicate =
        Predicate::equal(TxTag::Key::tagUid, tagUid) && Predicate::equal(TxTag::Key::txUid, txUid);
    return mb::entity::as<TxTag>(firstOf(getContext(), std::move(request)));
}

std::shared_ptr<TxTag> TagRepository::addTxTag(const std::string& tagUid,
                                               const std::shared_ptr<InOutCome>& tx) {
    store::Context* ctx = getContext();
    // A link without its record would name no row.
    if (!ctx || !tx) return nullptr;
    // The lookup also finds deleted links. Tag T unlinked from record R and linked again gets its
    // old row back with isDel live, not a second row for the pair.
    auto link = txTag(tagUid, tx->uid());
    if (!link) {
        link = mb::entity::as<TxTag>(newObjectForEntityForName(TxTag::kEntityName));
        if (!link) return nullptr;
        link->setTxUid(tx->uid());
        link->setTagUid(tagUid);
    }
    // A revived row keeps the name it already has.
    if (link->objName().empty()) link->setObjName(std::string(mb::kTxTagObjName));
    link->setIsDel(mb::IsDel::Live);
    // tagByUid() finds live tags only, so for a deleted tag this sets the relation to null while
    // tagUid still names it.
    link->setTag(tagByUid(tagUid));
    link->setTx(tx);
    // Stamped on every call, so linking a pair that is already live marks it for sync again.
    link->setUtime(DateHelper::timeIntervalMillisecondNow());
    link->setIsSynced(mb::SyncState::Pending);
    if (!save("addTxTag")) return nullptr;
    fnd::Log::info(kTagRepositoryTag, "addTxTag success");
    return link;
}

void TagRepository::removeTxTag(const std::string& tagUid, const std::shared_ptr<InOutCome>& tx) {
    store::Context* ctx = getContext();
    if (!ctx || !tx) return;
    auto link = txTag(tagUid, tx->uid());
    if (!link) return;
    link->setIsDel(mb::IsDel::Deleted);
    link->setUtime(DateHelper::timeIntervalMillisecondNow());
    link->setIsSynced(mb::SyncState::Pending);
    saveLogged("removeTxTag");
}

void TagRepository::deleteAllTxTagList() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    // The loop runs over a vector of its own, so deleting from the context does not change what it
    // walks.
    for (const auto& link : txTagList()) ctx->deleteObject(link);
    if (!save("deleteAllTxTagList")) return;
    fnd::Log::info(kTagRepositoryTag, "deleteAllTxTagList success");
}
