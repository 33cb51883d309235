/*
 * Reads, edits and deletes the records of one table in two ways. Object methods build a Predicate,
 * fetch through the context, change the objects in memory, stamp them and then call save. The list
 * rows, the message-text check and the tag lookup run prepared SQL on the saved file, which does
 * not show the context's unsaved changes, so the list and tag reads go through objects while there
 * are any. A transfer is two records sharing a txUidTrans, and the bulk edits find the second one
 * with otherLeg before they change the first. Stamps rise in the order records are handed in, so
 * the order of a list passed for saving matters.
 */
#include "storage/InOutComeRepository.h"

#include <algorithm>
#include <cstdint>

#include "foundation/NSStringEasy.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AccountAmount.h"
#include "storage/CachedLookups.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/RecordRepositorySupport.h"
#include "storage/Photo.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "storage/TransferLegs.h"

using mb::records::cachedAsset;
using mb::records::contains;
using mb::records::dateRange;
using mb::records::distinctUids;
using mb::records::inTexts;
using mb::records::isNoUid;
using store::Predicate;

namespace {

constexpr std::string_view kInOutComeRepositoryTag = "InOutComeRepository";

// Each stamp is later than every stamp handed out before it, so that a run
// of records saved together keeps its order on other devices without the
// caller waiting between records.
std::int64_t nextStamp() {
    static std::int64_t last = 0;
    // Taking the larger of the clock and last + 1 covers both a fast run and a clock set back:
    // three calls within millisecond 5000 give 5000, 5001 and 5002, and a call after the clock
    // drops to 4000 gives 5003.
    last = std::max(DateHelper::timeIntervalMillisecondNow(), last + 1);
    return last;
}

// Changes the object in memory only; the caller has to save afterwards. The attributes are set by
// key, so it serves whatever managed object has these two, as appSyncUpdate needs, and not records
// alone.
void stamp(store::ManagedObject& object) {
    object.setValue(mb::entity::CommonKey::utime, store::Value(nextStamp()));
    object.setValue(mb::entity::CommonKey::isSynced, store::Value(mb::SyncState::Pending));
}

std::string dayText(fnd::Date date) {
    return DateHelper::stringWithFormat(date, "yyyy-MM-dd");
}

}  // namespace

// Counts in the file itself, so records the context has not saved yet are not in the number. A
// result of 0 can mean an empty table as well as a closed connection or a statement that could not
// be prepared.
int InOutComeRepository::countTxAll() {
    store::Connection* db = rawDB();
    if (!db) return 0;
    store::Statement st = db->prepare("select count(*) from zinoutCome");
    if (!st.ok()) return 0;
    int total = 0;
    while (st.next()) total += st.columnInt(0);
    return total;
}

store::ReadTransaction InOutComeRepository::readBatch() const {
    return store::ReadTransaction(rawDB());
}

// ---- saving

bool InOutComeRepository::updateInOutCome(const Record& record, bool isSync) {
    if (!record) return false;
    // The stamp goes into the same transaction as the change: one commit
    // instead of two, and a refused save takes the stamp back with it.
    if (isSync) stamp(*record);
    // save is given a name and no record: other changes waiting in the same context go into this
    // commit too. The bulk edits below rely on that order, saving the other leg first and stamping
    // the selected records at the end.
    return save("updateInOutCome").ok();
}

// Null entries are skipped. An empty list still reaches save, unlike in updateInOutComeList.
bool InOutComeRepository::appSyncUpdate(const std::vector<store::ObjectPtr>& objects) {
    for (const auto& o : objects)
        if (o) stamp(*o);
    return save("appSyncUpdate").ok();
}

bool InOutComeRepository::updateInOutComeList(const Records& records) {
    // Nothing to stamp counts as success and save is not called, so changes already waiting in the
    // context stay unsaved.
    if (records.empty()) return true;
    for (const auto& r : records)
        if (r) stamp(*r);
    return save("updateInOutComeList").ok();
}

// ---- lookups and lists

InOutComeRepository::Record InOutComeRepository::inOutComeByUid(const std::string& uid) {
    if (isNoUid(uid)) return nullptr;
    return first(Predicate::equal(InOutCome::Key::uid, uid));
}

// No live-rows condition, as in the lookup by uid: a soft-deleted record can be the answer, and
// the caller has to look at isDel if that matters.
InOutComeRepository::Record InOutComeRepository::inOutComeByAId(int aId) {
    return first(Predicate::equal(InOutCome::Key::aId, aId));
}

InOutComeRepository::Record InOutComeRepository::inOutComeOfRow(const InOutComeRow& row) {
    store::Context* ctx = getContext();
    // A row copied from an object not saved yet has no positive key. Such a row, a key without an
    // object and an object of another class all fall through to the uid lookup.
    if (ctx && row.key > 0)
        if (auto object = ctx->objectWithPrimaryKey(InOutCome::kEntityName, row.key))
            if (auto record = std::dynamic_pointer_cast<InOutCome>(object)) return record;
    return inOutComeByUid(row.uid);
}

InOutComeRepository::Record InOutComeRepository::inOutComeWithTxUidTransDoType(
    const std::string& txUidTrans, int doType) {
    if (isNoUid(txUidTrans)) return nullptr;
    // Both legs carry the same txUidTrans, so the kind is what tells them apart. Without the
    // live-rows condition a leg deleted earlier could be found and changed again.
    return first(mb::liveRows() && Predicate::equal(InOutCome::Key::txUidTrans, txUidTrans) &&
                 mb::kindIn({mb::RecordKind::fromCode(doType)}));
}

InOutComeRepository::Record InOutComeRepository::otherLeg(const InOutCome& record) {
    // The record's present kind decides which leg is sought: an outgoing leg (3) with txUidTrans
    // "T1" looks for a live incoming leg (4) with "T1". Call this before changing the record's
    // kind, because once it is an income or expense the answer is nullptr.
    const mb::RecordKind kind = record.kind();
    if (kind.isTransfer())
        return inOutComeWithTxUidTransDoType(record.txUidTrans(), kind.otherLeg().code());
    return nullptr;
}

InOutComeRepository::Record InOutComeRepository::getInOutComeBySmsOringine(
    const std::string& text) {
    // Matches the whole message text exactly, and asks for no order: if several live records carry
    // the same text, do not count on which of them comes back.
    return first(mb::liveRows() && Predicate::equal(InOutCome::Key::smsOrigine, text));
}

std::optional<bool> InOutComeRepository::savedLiveSmsOrigine(const std::string& text) {
    StoreStack* stack = appDelegate();
    if (!stack) return std::nullopt;
    // Only existence is asked, so the statement selects a constant and stops at the first match.
    // The text is built once and never varies, which lets one kept statement serve each call.
    static const std::string sql = "SELECT 1 FROM ZINOUTCOME I WHERE I.ZSMSORIGINE = ? AND " +
                                   mb::liveRowsSql("I") + " LIMIT 1";
    store::Statement* st = stack->keptStatement(sql);
    if (!st) return std::nullopt;
    // The statement is kept and shared between calls, so it has to be reset on each way out, the
    // early return on an error included.
    const store::StatementUse use(*st);
    st->bindText(1, text);
    const store::Statement::Step step = st->step();
    // A failed step must not read as "no such record": a caller checking for duplicates would then
    // take a known message for a new one. Hence the third answer, nothing, beside true and false.
    if (step == store::Statement::Step::Error) return std::nullopt;
    return step == store::Statement::Step::Row;
}

namespace {

// Date is the only sort key here. Records of one date come in the order the store gives ties,
// which getListRowsByDate has to reproduce for its raw rows.
store::FetchRequest byDate(const Predicate& p, bool ascending) {
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{InOutCome::Key::Date, ascending}};
    return request;
}

}  // namespace

InOutComeRepository::Records InOutComeRepository::getInOutComeByCardDivideUid(
    const std::string& planUid) {
    if (isNoUid(planUid)) return {};
    return fetch(
        byDate(mb::liveRows() && Predicate::equal(InOutCome::Key::cardDivideUid, planUid), true));
}

InOutComeRepository::Records InOutComeRepository::inOutComeByAssetUid(const std::string& uid) {
    if (isNoUid(uid)) return {};
    return fetch(byDate(mb::liveRows() && Predicate::equal(InOutCome::Key::assetUid, uid), true));
}

InOutComeRepository::Record InOutComeRepository::newestTransferInFrom(
    const std::string& assetUid, const std::string& fromAssetUid) {
    if (isNoUid(assetUid) || isNoUid(fromAssetUid)) return nullptr;
    // Each leg names accounts from its own side: on an incoming leg assetUid is the account that
    // received the money and toAssetUid the one it came from. That is why fromAssetUid is compared
    // with toAssetUid.
    store::FetchRequest request(InOutCome::kEntityName,
                                mb::liveRows() &&
                                    Predicate::equal(InOutCome::Key::assetUid, assetUid) &&
                                    mb::kindIn({mb::RecordKind::TransferIn}) &&
                                    Predicate::equal(InOutCome::Key::toAssetUid, fromAssetUid));
    request.sortDescriptors = {{InOutCome::Key::Date, false}};
    request.fetchLimit = 1;
    auto rows = fetch(request);
    return rows.empty() ? nullptr : rows.front();
}

InOutComeRepository::Record InOutComeRepository::newestWithSmsContaining(const std::string& text) {
    if (text.empty()) return nullptr;
    store::FetchRequest request(InOutCome::kEntityName,
                                mb::liveRows() &&
                                    mb::kindIn({mb::RecordKind::Income, mb::RecordKind::Expense}) &&
                                    Predicate::compare(InOutCome::Key::smsOrigine, Predicate::Op::Contains, text));
    // The uid settles ties, so that of two matching records with the same date the same one is
    // answered each time.
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::uid, true}};
    request.fetchLimit = 1;
    auto rows = fetch(request);
    return rows.empty() ? nullptr : rows.front();
}

InOutComeRepository::Records InOutComeRepository::inOutComeWithCategoryUid(const std::string& uid) {
    if (isNoUid(uid)) return {};
    return fetch(
        byDate(mb::liveRows() && Predicate::equal(InOutCome::Key::categoryUid, uid), true));
}

InOutComeRepository::Records InOutComeRepository::inOutComeAll() {
    store::FetchRequest request(InOutCome::kEntityName);
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::uid, false}};
    return fetch(request);
}

InOutComeRepository::Records InOutComeRepository::listInOutCome() {
    return listInOutCome({}, {}, {}, std::nullopt, std::nullopt);
}

InOutComeRepository::Records InOutComeRepository::listInOutCome(const Assets& assets,
                                                                const Strings& doTypes,
                                                                const Categories& categories,
                                                                OptDate start, OptDate end) {
    // Each filter given narrows the result further, while an empty one adds no condition rather
    // than matching nothing. With all of them empty, as listInOutCome() passes them, the answer is
    // every live record.
    Predicate p = mb::liveRows();
    if (!assets.empty()) p = p && inTexts(InOutCome::Key::assetUid, distinctUids(assets));
    if (!doTypes.empty()) p = p && inTexts(InOutCome::Key::Do_Type, doTypes);
    if (auto range = dateRange(start, end)) p = p && *range;
    if (!categories.empty())
        p = p && inTexts(InOutCome::Key::categoryUid, distinctUids(categories));
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::uid, false}};
    return fetch(request);
}

InOutComeRepository::Records InOutComeRepository::getListByDate(OptDate start, OptDate end) {
    // Both days are needed: the range below is dereferenced without a further check.
    if (!start || !end) return {};
    Predicate p = mb::liveRows() &&
                  !mb::kindIn({mb::RecordKind::TransferIn, mb::RecordKind::BalanceDecrease,
                               mb::RecordKind::BalanceIncrease}) &&
                  *dateRange(start, end);
    return fetch(byDate(p, false));
}

InOutComeRepository::Records InOutComeRepository::getListByDate(OptDate start, OptDate end,
                                                                std::size_t limit) {
    if (!start || !end) return {};
    // The same conditions stand as SQL in listWhere and bindListWhere. Change them together, or a
    // page would gain or lose records depending on whether the context happens to hold unsaved
    // changes.
    Predicate p = mb::liveRows() &&
                  !mb::kindIn({mb::RecordKind::TransferIn, mb::RecordKind::BalanceDecrease,
                               mb::RecordKind::BalanceIncrease}) &&
                  *dateRange(start, end);
    store::FetchRequest request = byDate(p, false);
    request.fetchLimit = limit;
    request.propertiesToFetch = listedProperties();
    return fetch(request);
}

std::vector<std::string> InOutComeRepository::listedProperties() {
    // A list of up to thousands of rows: a third of the columns, the rest
    // read for the few records opened.
    using K = InOutCome::Key;
    return {K::uid,          K::Do_Type,      K::Date,       K::amount,
            K::amountSub,    K::currencyUid,  K::assetUid,   K::toAssetUid,
            K::categoryUid,  K::Content,      K::memo,       K::mark,
            K::cardDivideMonth, K::cardDivideMonthStr, K::cardTimeStampStr,
            K::utime,        K::aId,          K::isDel};
}

namespace {

// The list's columns, in the order rowFrom reads them.
constexpr const char* kListColumns =
    "SELECT I.Z_PK, I.ZUID, I.ZDO_TYPE, I.ZDATE, I.ZAMOUNT, I.ZAMOUNTSUB, I.ZAMOUNTACCOUNT, "
    "I.ZCURRENCYUID, I.ZASSETUID, I.ZTOASSETUID, I.ZCATEGORYUID, I.ZCONTENT, I.ZMEMO, I.ZMARK, "
    "I.ZCARDDIVIDEMONTH, I.ZCARDDIVIDEMONTHSTR, I.ZCARDTIMESTAMPSTR, I.ZUTIME, I.ZAID, I.ZISDEL "
    "FROM ZINOUTCOME I WHERE ";

// Fills the row from the statement's current row, reusing the row's texts'
// storage; sets every field (the slot may hold an earlier row).
void fillRow(const store::Statement& st, InOutComeRow& row) {
    // The numbers are positions in kListColumns, from 0 for Z_PK to 19 for ZISDEL. A column
    // inserted in the middle of that text shifts each index after it, while one added at the end
    // leaves these as they are.
    row.key = st.columnInt64(0);
    row.uid.assign(st.columnTextView(1));
    row.doType.assign(st.columnTextView(2));
    row.date = fnd::Date::fromReferenceSeconds(st.columnDouble(3));
    row.amount = st.columnDouble(4);
    row.amountSub = st.columnDouble(5);
    row.amountAccount = st.columnDouble(6);
    row.currencyUid.assign(st.columnTextView(7));
    row.assetUid.assign(st.columnTextView(8));
    row.toAssetUid.assign(st.columnTextView(9));
    row.categoryUid.assign(st.columnTextView(10));
    row.content.assign(st.columnTextView(11));
    row.memo.assign(st.columnTextView(12));
    row.mark = st.columnInt(13);
    row.cardDivideMonth.assign(st.columnTextView(14));
    row.cardDivideMonthStr.assign(st.columnTextView(15));
    row.cardTimeStampStr.assign(st.columnTextView(16));
    row.utime = st.columnInt64(17);
    row.aId = st.columnInt(18);
    row.isDel = st.columnInt(19);
}

// Steps the bound statement to its end, appending its rows; resets it
// (no read lock stays on the file). False when a step failed.
bool readRows(store::Statement& st, InOutComeRowSink& rows) {
    const store::StatementUse use(st);
    store::Statement::Step step;
    while ((step = st.step()) == store::Statement::Step::Row) fillRow(st, rows.append());
    // After an error the rows read so far are still in the sink. The caller drops them, as
    // storePage does by truncating before it starts over.
    return step != store::Statement::Step::Error;
}

// Puts the rows [first, last) in key order; rows are moved, their texts
// are not copied.
void sortByKey(InOutComeRowSink& rows, std::size_t first, std::size_t last) {
    bool sorted = true;
    // Looks first whether there is anything to do, since moving rows costs more than comparing
    // keys. Keys 5, 9, 12 return at once; 9, 5, 12 go on to the sort.
    for (std::size_t i = first + 1; i < last && sorted; ++i) sorted = rows.at(i - 1).key <= rows.at(i).key;
    if (sorted) return;
    // The sink offers access by index but no iterators, so the run is moved into a vector, sorted
    // there and moved back into the same slots.
    std::vector<InOutComeRow> run;
    run.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) run.push_back(std::move(rows.at(i)));
    std::sort(run.begin(), run.end(), [](const InOutComeRow& a, const InOutComeRow& b) { return a.key < b.key; });
    for (std::size_t i = first; i < last; ++i) rows.at(i) = std::move(run[i - first]);
}

// The sink over a vector of rows: slots are the vector's own rows.
class VectorSink final : public InOutComeRowSink {
  public:
    // Keeps a reference, so the vector has to outlive the sink.
    explicit VectorSink(std::vector<InOutComeRow>& rows) : rows_(rows) {}
    std::size_t size() const override { return rows_.size(); }
    // The returned reference holds until the next append, which may make the vector move its rows.
    // Fill the slot before asking for another.
    InOutComeRow& append() override { return rows_.emplace_back(); }
    InOutComeRow& at(std::size_t i) override { return rows_[i]; }
    // The minimum lets this only shrink the vector; a plain resize with a larger count would add
    // blank rows.
    void truncate(std::size_t count) override { rows_.resize(std::min(count, rows_.size())); }

  private:
    std::vector<InOutComeRow>& rows_;
};

// The list's predicate: live records of the window except incoming legs and
// balance differences, as getListByDate asks the store.
std::string listWhere() {
    // Holds five placeholders. A statement that adds its own after this text has to number them
    // from 6 on. The window is half open: a record dated exactly at the upper bound is left out.
    return mb::liveRowsSql("I") + " AND I.ZDO_TYPE NOT IN (?, ?, ?) AND I.ZDATE >= ? AND I.ZDATE < ?";
}

void bindListWhere(store::Statement& st, double from, double to) {
    st.bindText(1, mb::RecordKind::TransferIn.text());
    st.bindText(2, mb::RecordKind::BalanceDecrease.text());
    st.bindText(3, mb::RecordKind::BalanceIncrease.text());
    st.bindDouble(4, from);
    st.bindDouble(5, to);
}

}  // namespace

std::vector<InOutComeRow> InOutComeRepository::getListRowsByDate(OptDate start, OptDate end,
                                                                 std::size_t limit) {
    std::vector<InOutComeRow> rows;
    if (!start || !end) return rows;
    // A guess at the capacity and no limit on the rows: 50 reserves 50, 100000 reserves 4096, and
    // 0 (no limit) reserves 64. The cap keeps a huge limit from claiming memory for rows that may
    // not exist.
    rows.reserve(limit > 0 ? std::min<std::size_t>(limit, 4096) : 64);
    VectorSink sink(rows);
    getListRowsByDate(start, end, limit, sink);
    return rows;
}

void InOutComeRepository::getListRowsByDate(OptDate start, OptDate end, std::size_t limit,
                                            InOutComeRowSink& rows) {
    if (!start || !end) return;
    store::Context* ctx = getContext();
    StoreStack* stack = appDelegate();
    // The sink may already hold rows of the caller's. Everything below counts, cuts and sorts from
    // this index on and leaves the earlier rows alone.
    const std::size_t first = rows.size();
    // The file does not show unsaved changes: the store merges them.
    store::Statement* st = nullptr;
    static const std::string sql =
        kListColumns + listWhere() + " ORDER BY I.ZDATE DESC LIMIT ?";
    // A statement is taken only when the file holds the whole truth; otherwise st stays null and
    // the page is read through objects.
    if (stack && ctx && !ctx->hasChanges()) st = stack->keptStatement(sql);
    // The fallback for each failure below. It first cuts back to the caller's own rows, so it can
    // be called after part of a page has been read without leaving rows twice.
    auto storePage = [&] {
        rows.truncate(first);
        for (const auto& r : getListByDate(start, end, limit)) rows.append() = InOutComeRow::of(*r);
    };
    if (!st) return storePage();
    const double from = start->timeIntervalSinceReferenceDate();
    // One day is added because the SQL compares with "less than". With an end of 31 March 00:00
    // the bound is 1 April 00:00, so a record of 31 March 23:59 is in and one of 1 April 00:00 is
    // not.
    const double to = DateHelper::addDay(*end, 1).timeIntervalSinceReferenceDate();
    bindListWhere(*st, from, to);
    // SQLite takes a negative LIMIT as no limit, whereas 0 would return no rows.
    st->bindInt64(6, limit > 0 ? static_cast<std::int64_t>(limit) : -1);
    if (!readRows(*st, rows)) {
        fnd::Log::error(kInOutComeRepositoryTag, "the list's rows could not be read; reading the store's page");
        return storePage();
    }
    auto dateAt = [&](std::size_t i) { return rows.at(i).date.timeIntervalSinceReferenceDate(); };
    // Only a full page can have been cut. With fewer rows than the limit the window was read to
    // its end and no run of one date is incomplete.
    if (limit > 0 && rows.size() - first == limit) {
        // The limit may cut a run of records of one date: the run is read
        // whole and its lowest keys kept, as the store's page keeps them.
        const double date = dateAt(rows.size() - 1);
        // Walks back to the start of the last date's run. With a limit of 5 and dates 9, 8, 7, 7,
        // 7, kept goes from 4 to 2, the three rows of date 7 are dropped, and the next statement
        // reads the 3 lowest keys of that date. If the whole page has one date, kept reaches first
        // and the full limit is read again.
        std::size_t kept = rows.size() - 1;
        while (kept > first && dateAt(kept - 1) == date) --kept;
        rows.truncate(kept);
        static const std::string tie =
            kListColumns + listWhere() + " AND I.ZDATE = ? ORDER BY I.Z_PK LIMIT ?";
        store::Statement* t = stack->keptStatement(tie);
        if (!t) return storePage();
        bindListWhere(*t, from, to);
        t->bindDouble(6, date);
        // The places left on the page after the rows kept, so that the page does not grow beyond
        // the limit.
        t->bindInt64(7, static_cast<std::int64_t>(limit - (kept - first)));
        if (!readRows(*t, rows)) return storePage();
    }
    // Records of one date in key order, as the store orders ties.
    for (std::size_t i = first; i < rows.size();) {
        // The first statement sorts by date alone, so rows of one date can arrive in any key
        // order. i to j spans one such run; a run of one row needs no sorting, and the run reread
        // above is already in order.
        const double date = dateAt(i);
        std::size_t j = i + 1;
        while (j < rows.size() && dateAt(j) == date) ++j;
        if (j - i > 1) sortByKey(rows, i, j);
        i = j;
    }
}

std::optional<store::Connection::FileMark> InOutComeRepository::listMark() {
    store::Context* ctx = getContext();
    store::Connection* db = rawDB();
    // Unsaved changes leave the file as it is, so a mark taken now could equal an older one
    // although the list has changed. Answering nothing makes the caller read again.
    if (!ctx || ctx->hasChanges() || !db) return std::nullopt;
    const store::Connection::FileMark mark = db->fileMark();
    if (mark.opening == 0) return std::nullopt;
    return mark;
}

InOutComeRepository::SystemTags InOutComeRepository::systemTagsOf(const InOutComeRow& row) {
    SystemTags tags;
    store::Context* ctx = getContext();
    StoreStack* stack = appDelegate();
    if (!ctx) return tags;
    // A row with key 0 has no saved record that a tag link in the file could point to, so the
    // statement below would find nothing for it.
    if (ctx->hasChanges() || row.key == 0) {
        // Links not saved yet are the object's.
        if (auto record = inOutComeByUid(row.uid)) {
            tags.cardUsageException = record->isCardUsageException();
            tags.prepayment = record->isPrepayment();
        }
        return tags;
    }
    // ZTX holds the record's primary key, not its uid, which is why the row's key is bound. Naming
    // the two tags in the statement leaves the user's own tags out of the loop.
    static const std::string sql = "SELECT T.ZTAGUID FROM ZTXTAG T WHERE T.ZTX = ? AND " +
                                   mb::liveRowsSql("T") + " AND T.ZTAGUID IN (?, ?)";
    store::Statement* st = stack ? stack->keptStatement(sql) : nullptr;
    if (!st) return tags;
    const store::StatementUse use(*st);
    st->bindInt64(1, row.key);
    st->bindText(2, mb::SystemTag::CardUsageException);
    st->bindText(3, mb::SystemTag::Prepayment);
    // At most a few links match, and a tag linked twice merely sets its flag again. A failed step
    // ends the loop like the last row does, with the flags found until then.
    while (st->step() == store::Statement::Step::Row) {
        const std::string_view tag = st->columnTextView(0);
        if (tag == mb::SystemTag::CardUsageException) tags.cardUsageException = true;
        if (tag == mb::SystemTag::Prepayment) tags.prepayment = true;
    }
    return tags;
}

// Unlike getListByDate this keeps each kind, incoming legs and balance differences too, and asks
// for no order; callers that need one have to sort.
InOutComeRepository::Records InOutComeRepository::filterForListByDate(OptDate start, OptDate end) {
    if (!start || !end) return {};
    return fetch(
        store::FetchRequest(InOutCome::kEntityName, mb::liveRows() && *dateRange(start, end)));
}

InOutComeRepository::Records InOutComeRepository::getListByDateNotMoveIn(
    OptDate start, OptDate end, const Strings& assetUids, const Strings& categoryUids,
    std::optional<double> minMoney, std::optional<double> maxMoney) {
    Predicate p = mb::liveRows();
    if (!assetUids.empty())
        p = p && (inTexts(InOutCome::Key::assetUid, assetUids) ||
                  inTexts(InOutCome::Key::toAssetUid, assetUids));
    // Listing both legs would show a transfer twice. The outgoing leg is enough even if only the
    // receiving account was chosen, because the account condition above also looks at toAssetUid.
    p = p && !mb::kindIn({mb::RecordKind::TransferIn});
    if (auto range = dateRange(start, end)) p = p && *range;
    if (!categoryUids.empty()) {
        // A copy is extended while the loop runs over the caller's list, so the subcategories
        // added do not disturb the iteration. With subcategories switched off, choosing a parent
        // also finds records filed under its children; contains keeps a child chosen as well from
        // being listed twice.
        Strings uids = categoryUids;
        if (!mb::DelegateSettings::shared().isUseSubCategory)
            for (const auto& parent : categoryUids)
                for (const auto& sub :
                     CachedLookups::current().getSubCategoryByParentId(parent, false))
                    if (!contains(uids, sub->uid())) uids.push_back(sub->uid());
        p = p && inTexts(InOutCome::Key::categoryUid, uids) &&
            mb::kindIn({mb::RecordKind::Income, mb::RecordKind::Expense});
    }
    // Both bounds are inclusive and each works alone: a minimum of 10 without a maximum finds 10
    // and everything above.
    if (minMoney)
        p = p && Predicate::compare(InOutCome::Key::amount, Predicate::Op::GreaterEqual, *minMoney);
    if (maxMoney)
        p = p && Predicate::compare(InOutCome::Key::amount, Predicate::Op::LessEqual, *maxMoney);
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::utime, false}};
    return fetch(request);
}

// ---- amounts

double InOutComeRepository::getAmountAccount(const InOutCome& record, const Asset* asset) {
    CurrencyRepository currencies(*appDelegate());
    // Without an asset the account currency is passed on as nullptr, and accountAmount decides
    // what that yields.
    const auto accountCurrency = asset ? currencies.getCurrencyByUid(asset->currencyUid()) : nullptr;
    const auto recordCurrency = currencies.getCurrencyByUid(record.currencyUid());
    return mb::accountAmount(recordCurrency.get(), accountCurrency.get(), record.amountSub(),
                             record.amount());
}

// ---- bulk edits

bool InOutComeRepository::updateAssetArrayData(const Records& records,
                                               const std::shared_ptr<Asset>& asset) {
    if (!asset) return false;
    for (const auto& r : records) {
        if (!r) continue;
        r->setAssetUid(asset->uid());
        // For a transfer from A to B whose outgoing leg moves to C, the leg gets assetUid C and
        // the incoming one toAssetUid C, while the incoming leg's own account stays B. Setting
        // only one side would leave the pair naming different accounts.
        Record other = otherLeg(*r);
        if (other) other->setToAssetUid(asset->uid());
        // Reckoned after the move, with the new account's currency. The other leg is reckoned
        // against its own account, since the two accounts may have different currencies.
        r->setAmountAccount(getAmountAccount(*r, asset.get()));
        if (other) {
            auto own = cachedAsset(other->assetUid());
            other->setAmountAccount(getAmountAccount(*other, own.get()));
            if (!updateInOutCome(other, true)) return false;
        }
    }
    return updateInOutComeList(records);
}

bool InOutComeRepository::updateCategoryArrayData(const Records& records,
                                                  const std::shared_ptr<CategoryMO>& category) {
    if (!category) return false;
    // A category's kind (0 income, 1 expense) is the kind its records take.
    const mb::RecordKind kind = mb::RecordKind::fromCode(category->doType());
    for (const auto& r : records) {
        if (!r) continue;
        const mb::RecordKind was = r->kind();
        // A transfer becomes a single income or expense. Whichever leg was selected, the outgoing
        // one survives with the category and the incoming one is deleted, as long as both are
        // found.
        if (was.isTransferOut()) {
            if (Record in = otherLeg(*r)) {
                in->setIsDel(mb::IsDel::Deleted);
                if (!updateInOutCome(in, true)) return false;
            }
            r->setCategoryUid(category->uid());
            // Comes after the otherLeg call on purpose: with the new kind the record no longer
            // counts as a transfer and its incoming leg could not be found.
            r->setKind(kind);
        } else if (was.isTransferIn()) {
            if (Record out = otherLeg(*r)) {
                out->setCategoryUid(category->uid());
                out->setKind(kind);
                if (!updateInOutCome(out, true)) return false;
                r->setIsDel(mb::IsDel::Deleted);
            } else {
                // Without its outgoing leg there is nothing to move the
                // category to: the leg becomes an income or expense of its
                // own account rather than vanish.
                r->setCategoryUid(category->uid());
                r->setKind(kind);
            }
        } else {
            r->setCategoryUid(category->uid());
            r->setKind(kind);
        }
    }
    return updateInOutComeList(records);
}

bool InOutComeRepository::updateTransferInOutComeArray(const Records& records,
                                                       const std::shared_ptr<Asset>& source,
                                                       const std::shared_ptr<Asset>& target) {
    if (!source || !target) return false;
    StoreStack& stack = *appDelegate();
    CurrencyRepository currencies(stack);
    TransferLegs legs(stack);
    // One record after the other, so that a selection holding both legs of
    // a transfer reads each as the one before left it; one transaction.
    auto written = RecordWriter(stack).change("updateTransferInOutComeArray", [&] {
        for (const auto& r : records) {
            if (!r) continue;
            // Starts from the record as it stands, so that what is not overwritten below, such as
            // its amount and date, is carried into the transfer.
            RecordDraft draft = RecordDraft::of(r, currencies);
            // The accounts' amounts are reckoned at today's rates.
            draft.shownRatios.reset();
            draft.kind = mb::RecordKind::TransferOut;
            draft.assetUid = source->uid();
            draft.toAssetUid = target->uid();
            // The other leg of what the record is now: 3 for an incoming
            // leg, else 4.
            const mb::RecordKind other =
                r->kind().isTransferIn() ? mb::RecordKind::TransferOut : mb::RecordKind::TransferIn;
            // Hands over the leg that already exists, if any, so the writer knows of it. A plain
            // income or expense normally has no txUidTrans and passes none.
            if (!NSStringEasy::isEmpty(r->txUidTrans()))
                draft.otherLeg = inOutComeWithTxUidTransDoType(r->txUidTrans(), other.code());
            // A transfer's fee record follows it to its new accounts.
            if (r->kind().isTransfer())
                if (Record fee = legs.feeWithInOutCome(*r)) {
                    draft.fee = RecordDraft::Fee{fee->amountSub(),
                                                 currencies.getCurrencyByUid(fee->currencyUid())};
                    draft.shownFee = fee;
                }
            // Returning false from the change gives up the whole selection, including records
            // written earlier in the loop.
            if (!RecordWriter(stack).write(draft).ok()) return false;
        }
        return true;
    });
    return written.ok();
}

bool InOutComeRepository::updateDateInOutComeArray(Records& records, fnd::Date newDate) {
    // The closing updateInOutComeList stamps in this order, so utime goes on reflecting the old
    // order after the dates have changed: records of 3 May and 1 May are stamped with 1 May first.
    // A missing date counts as 0, and utime then decides.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        double da = a && a->Date() ? a->Date()->timeIntervalSinceReferenceDate() : 0;
        double db = b && b->Date() ? b->Date()->timeIntervalSinceReferenceDate() : 0;
        if (da != db) return da < db;
        return (a ? a->utime() : 0) < (b ? b->utime() : 0);
    });
    for (const auto& r : records) {
        if (!r) continue;
        // A record without a date has no time of its own to keep, so newDate stands in for it.
        fnd::Date date = DateHelper::dateAppendTime(newDate, r->Date().value_or(newDate));
        r->setDate(date);
        // The day is stored a second time as text. Both fields have to change together, on both
        // legs, or readers of the one would disagree with readers of the other.
        r->setTxDateStr(dayText(date));
        if (!NSStringEasy::isEmpty(r->txUidTrans()))
            if (Record other = otherLeg(*r)) {
                other->setDate(date);
                other->setTxDateStr(dayText(date));
                if (!updateInOutCome(other, true)) return false;
            }
    }
    return updateInOutComeList(records);
}

bool InOutComeRepository::updateContentInOutComeArray(const Records& records,
                                                      const std::string& content) {
    for (const auto& r : records) {
        if (!r) continue;
        r->setContent(content);
        // Either leg may be the one shown, depending on the account, so both get the same content.
        if (Record other = otherLeg(*r)) {
            other->setContent(content);
            if (!updateInOutCome(other, true)) return false;
        }
    }
    return updateInOutComeList(records);
}

// ---- deletion

bool InOutComeRepository::deleteWithInOutCome(const Record& record) {
    // A null record answers false here, whereas a null inside a list is skipped by
    // deleteWithArray.
    return record && deleteWithArray({record});
}

bool InOutComeRepository::deleteWithArray(const Records& records) {
    RecordPhotos photos = sibling<RecordPhotos>();
    for (const auto& r : records) {
        if (!r) continue;
        Record other = otherLeg(*r);  // looked up while r is still live
        r->setIsDel(mb::IsDel::Deleted);
        // Saved before the photos go, so a refused save leaves the record with its photos.
        if (!updateInOutCome(r, true)) return false;
        photos.deletePhotoByInOutCome(*r);
        // If the selection holds both legs, the first one deletes the pair; when the second comes
        // up no live leg is found and it is just marked and stamped once more.
        if (other) {
            other->setIsDel(mb::IsDel::Deleted);
            if (!updateInOutCome(other, true)) return false;
            photos.deletePhotoByInOutCome(*other);
        }
    }
    return true;
}

bool InOutComeRepository::deleteAll() {
    store::Context* ctx = getContext();
    if (!ctx) return false;
    // Removes the rows themselves instead of setting isDel, and fetches without a live-rows
    // condition so that soft-deleted records go too. Nothing is final until the single save below.
    for (const auto& r : fetch(store::FetchRequest(InOutCome::kEntityName))) ctx->deleteObject(r);
    if (!save("deleteAll")) return false;
    fnd::Log::info(kInOutComeRepositoryTag, "deleteAll success");
    return true;
}
