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
