/*
 * Reads a period's live records into PcRecord values along one of two paths that are meant to give
 * the same rows in the same order. records() picks the path: raw SQL through a kept statement
 * while the context has no unsaved changes, otherwise fromContext() with an equivalent predicate.
 * A filter, column or sort order changed on one path has to change on the other too. A failed read
 * is logged and gives an empty list, the same result as a period without records.
 */
#include "pcmanager/PcBookReader.h"

#include "platform/foundation/Log.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kPcBookReaderTag = "PcBookReader";

// fill() reads these columns by position, so their order and its indexes 0 to 15 must change
// together. The text stops after WHERE, so a condition has to follow.
constexpr const char* kColumns =
    "SELECT I.Z_PK, I.ZUID, I.ZDO_TYPE, I.ZDATE, I.ZAMOUNT, I.ZAMOUNTACCOUNT, I.ZASSETUID, "
    "I.ZTOASSETUID, I.ZCATEGORYUID, I.ZCONTENT, I.ZMEMO, I.ZCARDDIVIDEMONTHSTR, I.ZUTIME, "
    "I.ZISDEL, I.ZASSET_NIC, I.ZCATEGORY_NAME FROM ZINOUTCOME I WHERE ";

void fill(const store::Statement& st, PcRecord& record) {
    InOutComeRow& row = record.row;
    row.key = st.columnInt64(0);
    row.uid.assign(st.columnTextView(1));
    row.doType.assign(st.columnTextView(2));
    row.date = fnd::Date::fromReferenceSeconds(st.columnDouble(3));
    row.amount = st.columnDouble(4);
    row.amountAccount = st.columnDouble(5);
    row.assetUid.assign(st.columnTextView(6));
    row.toAssetUid.assign(st.columnTextView(7));
    row.categoryUid.assign(st.columnTextView(8));
    row.content.assign(st.columnTextView(9));
    row.memo.assign(st.columnTextView(10));
    row.cardDivideMonthStr.assign(st.columnTextView(11));
    row.utime = st.columnInt64(12);
    row.isDel = st.columnInt(13);
    record.assetNic.assign(st.columnTextView(14));
    record.categoryName.assign(st.columnTextView(15));
}

}  // namespace

std::vector<PcRecord> PcBookReader::records(fnd::Date start, fnd::Date end,
                                            const std::optional<std::vector<std::string>>& accounts,
                                            bool leaveOutIncomingLegs) {
    std::vector<PcRecord> out;
    // An empty list has to return here: the IN clause below starts with one placeholder, which
    // would then have no account to bind.
    if (accounts && accounts->empty()) return out;
    store::Context* ctx = stack_.managedObjectContext();
    if (!ctx) return out;
    // Unsaved changes are in the context but not yet in the store, so the raw statement would miss
    // them.
    if (ctx->hasChanges()) return fromContext(start, end, accounts, leaveOutIncomingLegs);

    std::string sql = kColumns + mb::liveRowsSql("I") + " AND I.ZDATE >= ? AND I.ZDATE < ?";
    if (accounts) {
        sql += " AND I.ZASSETUID IN (?";
        // The first placeholder is already in the text, so counting starts at 1: three accounts
        // give "IN (?, ?, ?)".
        for (size_t i = 1; i < accounts->size(); ++i) sql += ", ?";
        sql += ")";
    } else if (leaveOutIncomingLegs) {
        sql += " AND I.ZDO_TYPE <> ?";
    }
    sql += " ORDER BY I.ZDATE DESC, I.ZUTIME DESC";
    store::Statement* st = stack_.keptStatement(sql);
    if (!st) return fromContext(start, end, accounts, leaveOutIncomingLegs);
    const store::StatementUse use(*st);
    // Parameters count from 1, while the columns in fill() count from 0. Binds follow the
    // placeholders: with two accounts, start is 1, end is 2 and the accounts are 3 and 4.
    int at = 1;
    st->bindDouble(at++, start.timeIntervalSinceReferenceDate());
    st->bindDouble(at++, end.timeIntervalSinceReferenceDate());
    if (accounts)
        for (const auto& uid : *accounts) st->bindText(at++, uid);
    else if (leaveOutIncomingLegs)
        st->bindText(at++, mb::RecordKind::TransferIn.text());
    store::Statement::Step step;
    while ((step = st->step()) == store::Statement::Step::Row) fill(*st, out.emplace_back());
    // The loop ends after the last row and on an error alike. Rows read before an error are
    // dropped, so a partial period is not returned as a whole one.
    if (step == store::Statement::Step::Error) {
        fnd::Log::error(kPcBookReaderTag, "the period's records could not be read: " + st->error().message);
        out.clear();
    }
    return out;
}

// Dereferences the context without a check, relying on records() having returned early when it is
// null.
std::vector<PcRecord> PcBookReader::fromContext(
    fnd::Date start, fnd::Date end, const std::optional<std::vector<std::string>>& accounts,
    bool leaveOutIncomingLegs) {
    using store::Predicate;
    using K = InOutCome::Key;
    Predicate p = mb::liveRows() &&
                  Predicate::compare(K::Date, Predicate::Op::GreaterEqual, start) &&
                  Predicate::compare(K::Date, Predicate::Op::Less, end);
    if (accounts) {
        std::vector<store::Value> uids(accounts->begin(), accounts->end());
        p = p && Predicate::in(K::assetUid, std::move(uids));
    } else if (leaveOutIncomingLegs) {
        p = p && Predicate::notEqual(K::Do_Type, mb::RecordKind::TransferIn.text());
    }
    store::FetchRequest request(InOutCome::kEntityName, p);
    // The false flags ask for newest first, as the DESC terms of the SQL do.
    request.sortDescriptors = {{K::Date, false}, {K::utime, false}};
    std::vector<PcRecord> out;
    auto rows = stack_.managedObjectContext()->fetch(request);
    if (!rows) {
        fnd::Log::error(kPcBookReaderTag, "the period's records could not be fetched: " + rows.error().message);
        return out;
    }
    for (const auto& object : *rows) {
        auto record = std::dynamic_pointer_cast<InOutCome>(object);
        if (!record) continue;
        PcRecord& r = out.emplace_back();
        r.row = InOutComeRow::of(*record);
        r.assetNic = record->Asset_Nic();
        r.categoryName = record->Category_Name();
    }
    return out;
}
