/*
 * Answers which tags and photos belong to a record. Tag questions start from the txTags relation
 * and skip deleted links: getTxTagList orders the rest, while the system tag questions share
 * liveLink. Photos are found by the record's uid instead, through the context for the list and a
 * prepared statement for the count. Without a store stack those two give an empty list and 0.
 */
#include "storage/InOutCome.h"

#include <algorithm>

#include "platform/store/Predicate.h"
#include "storage/LiveRows.h"
#include "storage/Photo.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"

namespace {

bool isLive(const TxTag& link) {
    return mb::isLiveRow(link.isDel());
}

bool isSystemTag(const std::string& uid) {
    return uid == mb::SystemTag::Prepayment || uid == mb::SystemTag::CardUsageException;
}

}  // namespace

std::vector<std::shared_ptr<TxTag>> InOutCome::txTags() const {
    return mb::entity::as<TxTag>(relatedSet("txTags"));
}

std::vector<std::shared_ptr<TxTag>> InOutCome::getTxTagList() const {
    std::vector<std::shared_ptr<TxTag>> list;
    for (auto& link : txTags())
        if (isLive(*link)) list.push_back(link);
    // By "tag.orderSeq": a link without a tag (null) comes first.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        auto ta = a->tag(), tb = b->tag();
        if (!ta || !tb) return !ta && tb;
        // A null orderSeq sorts before any number. Two nulls compare as equal, and the stable sort
        // then keeps their order.
        if (ta->value(Tag::Key::orderSeq).isNull() || tb->value(Tag::Key::orderSeq).isNull())
            return ta->value(Tag::Key::orderSeq).isNull() &&
                   !tb->value(Tag::Key::orderSeq).isNull();
        return ta->orderSeq() < tb->orderSeq();
    });
    // The loop walks a copy because erasing and inserting would invalidate iterators into the
    // list. Each system link goes to the very front, so two of them end up reversed: x, P, y, C
    // becomes C, P, x, y when P and C are the system links.
    std::vector<std::shared_ptr<TxTag>> sorted = list;
    for (auto& link : sorted) {
        if (!isSystemTag(link->tagUid())) continue;
        list.erase(std::find(list.begin(), list.end(), link));
        list.insert(list.begin(), link);
    }
    return list;
}

namespace {

// Compares the uid held by the link itself, so a link whose tag object is absent still counts.
std::shared_ptr<TxTag> liveLink(const InOutCome& record, std::string_view tagUid) {
    for (auto& link : record.txTags())
        if (isLive(*link) && link->tagUid() == tagUid) return link;
    return nullptr;
}

}  // namespace

bool InOutCome::isCardUsageException() const {
    return liveLink(*this, mb::SystemTag::CardUsageException) != nullptr;
}

bool InOutCome::isPrepayment() const {
    return liveLink(*this, mb::SystemTag::Prepayment) != nullptr;
}

std::shared_ptr<TxTag> InOutCome::cardUsageExceptionTxTag() const {
    return liveLink(*this, mb::SystemTag::CardUsageException);
}

std::shared_ptr<TxTag> InOutCome::prepaymentTxTag() const {
    return liveLink(*this, mb::SystemTag::Prepayment);
}

std::vector<std::shared_ptr<Photo>> InOutCome::listPhoto() const {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    store::FetchRequest request(
        Photo::kEntityName, store::Predicate::equal(Photo::Key::txUid, uid()) && mb::liveRows());
    // The file name settles the order of photos with the same utime.
    request.sortDescriptors = {{Photo::Key::utime, true}, {Photo::Key::fileName, true}};
    auto result = ctx->fetch(request);
    // A failed fetch also gives an empty list, so callers cannot tell it from a record without
    // photos.
    return result ? mb::entity::as<Photo>(*result) : std::vector<std::shared_ptr<Photo>>{};
}

int InOutCome::countPhoto() const {
    return countPhoto(uid());
}

int InOutCome::countPhoto(const std::string& key) {
    StoreStack* stack = StoreStack::shared();
    if (key.empty() || !stack) return 0;
    // Asked for every row a list places: prepared once.
    static const std::string sql =
        "SELECT COUNT(*) FROM ZPHOTO WHERE ZTXUID = ? AND " + mb::liveRowsSql();
    store::Statement* st = stack->keptStatement(sql);
    if (!st) return 0;
    const store::StatementUse use(*st);
    st->bindText(1, key);
    // COUNT gives a row even when nothing matches, so the 0 here stands for a failed step.
    // Parameters are numbered from 1, columns from 0.
    return st->step() == store::Statement::Step::Row ? st->columnInt(0) : 0;
}

store::Context* InOutCome::getContext() {
    StoreStack* stack = StoreStack::shared();
    return stack ? stack->managedObjectContext() : nullptr;
}
