// The contents earlier records carry, for the suggestions while a content
// is typed: one grouped statement instead of every record of the window.

#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"

std::vector<InOutComeRepository::ContentUse> InOutComeRepository::contentUses(fnd::Date start) {
    std::vector<ContentUse> out;
    store::Connection* db = myDB();
    if (!db || !db->isOpen()) return out;
    // Exact texts are grouped (the default binary collation), so "Taxi" and
    // "taxi" stay two contents; the newest use comes first.
    store::Statement st = db->prepare(
        "SELECT I.ZCONTENT, COUNT(*), MAX(I.ZDATE) FROM ZINOUTCOME I WHERE " +
        mb::liveRowsSql("I") +
        " AND I.ZDATE >= ? AND I.ZCONTENT IS NOT NULL AND I.ZCONTENT != '' GROUP BY "
        "I.ZCONTENT ORDER BY MAX(I.ZDATE) DESC");
    if (!st.ok()) return out;
    st.bind(1, store::Value(start.timeIntervalSinceReferenceDate()));
    while (st.next())
        out.push_back({st.columnText(0), st.columnInt64(1),
                       fnd::Date::fromReferenceSeconds(st.columnDouble(2))});
    return out;
}

void InOutComeRepository::forEachCategoryHint(
    const std::function<void(const CategoryHint&)>& visit) {
    store::Connection* db = myDB();
    if (!db || !db->isOpen()) return;
    store::Statement st = db->prepare(
        "SELECT I.ZSMSPARSECONTENTS, I.ZCONTENT, I.ZMEMO, I.ZCATEGORYUID, I.ZDO_TYPE, I.ZDATE, "
        "I.ZUID FROM ZINOUTCOME I WHERE " +
        mb::liveRowsSql("I") +
        " AND (I.ZSMSPARSECONTENTS != '' OR I.ZCONTENT != '' OR I.ZMEMO != '')");
    if (!st.ok()) return;
    CategoryHint row;
    while (st.next()) {
        row.smsParseContents = st.columnText(0);
        row.content = st.columnText(1);
        row.memo = st.columnText(2);
        row.categoryUid = st.columnText(3);
        row.doType = st.columnText(4);
        row.hasDate = !st.columnIsNull(5);
        row.date = row.hasDate ? st.columnDouble(5) : 0;
        row.uid = st.columnText(6);
        visit(row);
    }
}
