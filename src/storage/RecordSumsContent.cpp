/*
 * Totals live records by text, kind and pair of accounts in one grouped SQL statement, giving one
 * result per group.
 */
#include "platform/store/Connection.h"
#include "storage/RecordSums.h"
#include "storage/RawSql.h"
#include "storage/RecordKind.h"

std::vector<ContentKindAccountsSum> RecordSums::sumByContentKindAndAccounts(OptDate start, OptDate end,
                                                                                    const Strings& kinds) {
    std::vector<ContentKindAccountsSum> rows;
    // A missing date or an empty kind list gives no rows, not a total over everything.
    if (!start || !end || kinds.empty()) return rows;
    mb::RawSql sql;
    // TOTAL gives 0.0, not NULL, for a group whose amounts are all NULL.
    sql.add("SELECT I.ZCONTENT, I.ZDO_TYPE, I.ZASSETUID, I.ZTOASSETUID, COUNT(*), TOTAL(I.ZAMOUNT) "
            "FROM ZINOUTCOME I WHERE ");
    sql.live().window(start, end);
    sql.add(" AND I.ZCONTENT IS NOT NULL AND I.ZDO_TYPE IN ").list(kinds);
    // Texts group by their exact bytes; "+" keeps the window a range of the
    // date index.
    sql.add(" GROUP BY +I.ZCONTENT, +I.ZDO_TYPE, +I.ZASSETUID, +I.ZTOASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) {
        ContentKindAccountsSum row;
        row.content = st.columnText(0);
        // The sum skips column 4, which is the count; these indexes must follow the SELECT order.
        row.sum = {st.columnText(1), st.columnText(2), st.columnText(3), st.columnDouble(5)};
        row.count = st.columnInt(4);
        rows.push_back(std::move(row));
    }
    return rows;
}
