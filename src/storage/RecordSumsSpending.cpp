// The dashboard's spending sums on the raw connection.
#include "storage/RecordSums.h"
#include "storage/RecordKind.h"
#include "storage/RawSql.h"

std::vector<KindAccountsSum> RecordSums::sumSpendingByAccounts(OptDate start, OptDate end) {
    std::vector<KindAccountsSum> rows;
    if (!start || !end) return rows;
    mb::RawSql sql;
    sql.add("SELECT I.ZDO_TYPE, I.ZASSETUID, I.ZTOASSETUID, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE ");
    sql.live().window(start, end);
    sql.add(" AND I.ZDO_TYPE IN ")
        .list({mb::RecordKind::Expense.text(), mb::RecordKind::TransferOut.text()});
    // "+" keeps the grouping off the account index, so the window stays a
    // range of the date index.
    sql.add(" GROUP BY +I.ZDO_TYPE, +I.ZASSETUID, +I.ZTOASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next())
        rows.push_back({st.columnText(0), st.columnText(1), st.columnText(2), st.columnDouble(3)});
    return rows;
}
