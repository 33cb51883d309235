// Sections of the import: transactions, recurring rules, favourites.

#include <chrono>

#include "money/CurrencyCatalogue.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidDBUtilSupport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "storage/BaseRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/RepeatTransaction.h"

using namespace androiddb;
namespace text = fnd::text;

namespace {

// A repeat type above this marks a rule the other edition keeps for itself.
constexpr int kLastRepeatType = 10000;
// The instalment count 9 was written as 10009 by that edition's sums.
constexpr int kNineMonths = 9;
constexpr const char* kNineMonthsText = "10009";

// Works on its own copy, so the caller's text stays as it was. Every line feed goes, inside the
// text as well as at its ends, but a carriage return stays.
std::string withoutLineFeeds(std::string s) {
    std::erase(s, '\n');
    return s;
}

// Brings both spellings of a day to one form: 2024-03-15 and 20240315 both come out as 20240315.
// Text without dashes passes through unchanged.
std::string withoutDashes(std::string s) {
    std::erase(s, '-');
    return s;
}

// The day of WDATE (yyyyMMdd, dashes allowed) at the time of day ZDATE
// (milliseconds since 1970) has in the device's zone.
fnd::Date composedDate(const fnd::Calendar& calendar, const std::string& wdate,
                       std::int64_t zdate) {
    // The whole day becomes one decimal number, so that the divisions below can take it apart
    // without parsing the text piece by piece.
    const int n = text::intValue(withoutDashes(wdate));
    const fnd::Date moment = msDate(zdate);
    fnd::DateComponents c;
    // For 20240315 the division by 10000 gives year 2024, the remainder 315 divided by 100 gives
    // month 3, and the remainder by 100 gives day 15.
    c.year = n / 10000;
    c.month = (n % 10000) / 100;
    c.day = n % 100;
    // Only the time of day is taken from ZDATE. When its calendar day differs from WDATE, the day
    // of WDATE wins.
    c.hour = calendar.component(fnd::CalendarUnit::Hour, moment);
    c.minute = calendar.component(fnd::CalendarUnit::Minute, moment);
    c.second = calendar.component(fnd::CalendarUnit::Second, moment);
    // If the calendar can make no date of these parts, the moment of ZDATE is used whole, with its
    // own day, so the caller has a date in either case.
    return calendar.dateFromComponents(c).value_or(moment);
}

}  // namespace

// Picks the query for the file's version, then turns each row into one InOutCome object. The row
// code first puts what every version has and then adds blocks for 12, 13, 16, 18 and 19. Those
// blocks may put an attribute a second time, and the later value replaces the earlier one, so
// their order matters.
void AndroidDBUtil::txSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    // The row code reads columns by position, so all the variants must agree on what stands where.
    // A bare null keeps the place of a column that a newer file no longer supplies: ASSET_NIC is
    // at 3 and ZDATE at 18 in every variant. New columns may only be added at the end, and taking
    // out a null would shift every position after it. Only the variant for 19 and above sorts its
    // rows.
    const char* sql =
        v >= 19
            ? "SELECT AID, null, null, ASSET_NIC, null, null, CARDDIVIDMONTH, null, CATEGORY_NAME, "
              "ZCONTENT, WDATE, DO_TYPE, null, ZDATA, null, null, IN_ZMONEY, ZMONEY, ZDATE, null, "
              "SMS_ORIGIN, SMS_PARSE_CONTENT, null, AMOUNT_ACCOUNT, null, CARD_DIVIDE_MONTH_STR, "
              "uid, assetUid, null, txUidTrans, cardDivideUid, txUidFee, currencyUid, syncTime, "
              "syncVersion, ctgUid, toAssetUid, UTIME, mark, lat, lng, gstd, wtime, paid, "
              "SMS_RDATE, IS_DEL FROM INOUTCOME order by aid"
        : v == 18
            ? "SELECT AID, null, null, ASSET_NIC, null, null, CARDDIVIDMONTH, null, CATEGORY_NAME, "
              "ZCONTENT, WDATE, DO_TYPE, null, ZDATA, null, null, IN_ZMONEY, ZMONEY, ZDATE, null, "
              "SMS_ORIGIN, SMS_PARSE_CONTENT, null, AMOUNT_ACCOUNT, null, CARD_DIVIDE_MONTH_STR, "
              "uid, assetUid, null, txUidTrans, cardDivideUid, txUidFee, currencyUid, syncTime, "
              "syncVersion, ctgUid, toAssetUid, UTIME FROM INOUTCOME"
        : v >= 16
            ? "SELECT AID, null, null, ASSET_NIC, null, null, CARDDIVIDMONTH, null, CATEGORY_NAME, "
              "ZCONTENT, WDATE, DO_TYPE, null, ZDATA, null, ZDATA2, IN_ZMONEY, ZMONEY, ZDATE, null, "
              "SMS_ORIGIN, SMS_PARSE_CONTENT, null, AMOUNT_ACCOUNT, null, CARD_DIVIDE_MONTH_STR, "
              "uid, assetUid, categoryUid, txUidTrans, cardDivideUid, txUidFee, currencyUid, "
              "syncTime, syncVersion FROM INOUTCOME"
        : v >= 13
            ? "SELECT AID, ASSET_GROUP, ASSET_ID, ASSET_NIC, ASSET_NAME, CARDDIVIDID, "
              "CARDDIVIDMONTH, CATEGORY_ID, CATEGORY_NAME, ZCONTENT, WDATE, DO_TYPE, OPPOSITEAID, "
              "ZDATA, ZDATA1, ZDATA2, IN_ZMONEY, ZMONEY, ZDATE, FEE_ID, SMS_ORIGIN, "
              "SMS_PARSE_CONTENT, CURRENCY_ID, AMOUNT_ACCOUNT, TX_UID, CARD_DIVIDE_MONTH_STR FROM "
              "INOUTCOME"
        : v == 12
            ? "SELECT AID, ASSET_GROUP, ASSET_ID, ASSET_NIC, ASSET_NAME, CARDDIVIDID, "
              "CARDDIVIDMONTH, CATEGORY_ID, CATEGORY_NAME, ZCONTENT, WDATE, DO_TYPE, OPPOSITEAID, "
              "ZDATA, ZDATA1, ZDATA2, IN_ZMONEY, ZMONEY, ZDATE, FEE_ID, SMS_ORIGIN, "
              "SMS_PARSE_CONTENT FROM INOUTCOME"
            : "SELECT AID, ASSET_GROUP, ASSET_ID, ASSET_NIC, ASSET_NAME, CARDDIVIDID, "
              "CARDDIVIDMONTH, CATEGORY_ID, CATEGORY_NAME, ZCONTENT, WDATE, DO_TYPE, OPPOSITEAID, "
              "ZDATA, ZDATA1, ZDATA2, IN_ZMONEY, ZMONEY, ZDATE FROM INOUTCOME";
    // A steady clock, so a change of the system time during a long import cannot distort the
    // measured duration.
    const auto started = std::chrono::steady_clock::now();
    // The settings are settled once, before the first row, so every row of the section uses the
    // same locale and zone. Those set in dates_ take precedence over the current ones.
    const DateSettings dates = dates_ ? *dates_ : DateSettings::current();
    const fnd::Calendar calendar(dates.locale, dates.timeZone);
    DateTexts texts(dates.texts);
    section(db, "InOutCome", "InOutCome sql error", sql, [&](const store::Statement& st) {
        auto o = insert(InOutCome::kEntityName);
        put(*o, "aId", getSqliteInt(st, 0));
        put(*o, "Asset_ID", getSqliteInt(st, 2));
        put(*o, "Asset_Nic", getSqliteText(st, 3));
        put(*o, "Category_Name", getSqliteText(st, 8));
        put(*o, "Category_ID", getSqliteInt(st, 7));
        const std::string zData2 = getSqliteText(st, 15);
        put(*o, "zData2", zData2);
        const std::string doType = getSqliteText(st, 11);
        put(*o, "Do_Type", doType);
        // The memo is left unset when the column gives no value, whereas the plain puts around it
        // write whatever their getter returns.
        putOptional(*o, "memo", valueDBString(st, 13));
        put(*o, "Asset_Name", getSqliteText(st, 4));
        put(*o, "zData1", getSqliteText(st, 14));
        const int months = getSqliteInt(st, 6);
        // The count is stored as text: 3 becomes "3" and 12 becomes "12", but 9 becomes "10009".
        put(*o, "cardDivideMonth", months == kNineMonths ? std::string(kNineMonthsText)
                                                         : std::to_string(months));
        put(*o, "cardDivideUid", getSqliteText(st, 5));
        put(*o, "OppositeAid", getSqliteLongLong(st, 12));
        put(*o, "Content", text::trimWhitespaceAndNewlines(getSqliteText(st, 9)));
        // The day comes from position 10 and the time of day from position 18. The result is kept
        // in a variable because txDateStr is made from the same date further down.
        const fnd::Date date =
            composedDate(calendar, getSqliteText(st, 10), getSqliteLongLong(st, 18));
        put(*o, "Date", date);
        put(*o, "currency", "");
        // The query for files below 12 ends at position 18, so positions 19 to 21 may be read only
        // from 12 on.
        if (v >= 12) {
            put(*o, "fee_ID", getSqliteInt(st, 19));
            // An empty origin is not written, so the attribute stays unset for such rows.
            if (std::string origin = getSqliteText(st, 20); !origin.empty())
                put(*o, "smsOrigine", origin);
            put(*o, "smsParseContents", getSqliteText(st, 21));
        }
        // Positions 22 to 25 exist from version 13 on. The amounts are passed on as optional text,
        // because putTxAmounts has to tell an absent amount from a zero and has to see the word
        // Infinity before any conversion to a number.
        if (v >= 13) {
            put(*o, "currencyId", getSqliteInt(st, 22));
            putTxAmounts(*o, valueDBString(st, 16), valueDBString(st, 17), valueDBString(st, 23));
            putOptional(*o, "cardDivideMonthStr", valueDBString(st, 25));
        }
        if (v >= 16) {
            put(*o, "uid", getSqliteText(st, 26));
            put(*o, "assetUid", getSqliteText(st, 27));
            const std::string position28 = getSqliteText(st, 28);
            // ZDATA2 takes precedence over the category column when it has a value. In the queries
            // for 18 and above both positions are bare nulls, and the block for 18 puts the
            // category from its own column.
            put(*o, "categoryUid", zData2.empty() ? position28 : zData2);
            // The query for 16 and 17 has no separate column for the target asset. For the types 3
            // and 4 position 28 therefore supplies it as well.
            if (doType == "3" || doType == "4") put(*o, "toAssetUid", position28);
            put(*o, "txUidTrans", getSqliteText(st, 29));
            // Replaces the value put from position 5, which is a bare null in every query from 16
            // on.
            put(*o, "cardDivideUid", getSqliteText(st, 30));
            put(*o, "txUidFee", getSqliteText(st, 31));
            put(*o, "currencyUid", getSqliteText(st, 32));
            put(*o, "syncVersion", getSqliteInt(st, 34));
            put(*o, "txDateStr", texts.text(date, "yyyy-MM-dd"));
        } else {
            // Files below 16 get their AID, read as text, as uid.
            put(*o, "uid", getSqliteText(st, 0));
        }
        if (v >= 18) {
            // These must come after the block for 16, whose values for both attributes they
            // replace. An absent value is written as NULL through orNull; putOptional would skip
            // it and leave the earlier value standing.
            put(*o, "categoryUid", orNull(valueDBString(st, 35)));
            put(*o, "toAssetUid", orNull(valueDBString(st, 36)));
            putOptional(*o, "utime", valueDBLongLongNumber(st, 37));
        }
        if (v >= 19) {
            putOptional(*o, "mark", valueDBIntNumber(st, 38));
            // Inside this block the array hides the DateTexts object of the same name. The order
            // of the names is the order of the columns: lat is read from 39 and smsRDate from 44,
            // so neither may be rearranged alone.
            const char* texts[] = {"lat", "lng", "gstd", "wtime", "paid", "smsRDate"};
            for (int i = 0; i < 6; ++i) putOptional(*o, texts[i], valueDBString(st, 39 + i));
            putOptional(*o, "isDel", valueDBIntNumber(st, 45));
        }
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::info(kAndroidDBUtilTag, fnd::format("android tx data recovery executionTime = %f", seconds));
}

// Puts up to three amounts, each only when its column has a value, and lets the first stand in for
// the others. With inMoney 12.5, money Infinity and accountMoney 0, all three attributes become
// 12.5. The order matters, since the later steps use the cleaned text of the first amount.
void AndroidDBUtil::putTxAmounts(store::ManagedObject& o, const std::optional<std::string>& inMoney,
                                 const std::optional<std::string>& money,
                                 const std::optional<std::string>& accountMoney) {
    std::string inText;
    if (inMoney) {
        inText = withoutLineFeeds(*inMoney);
        // Replaced before the conversion, so that neither amountSub nor the later fallbacks can
        // take over an infinite amount from here.
        if (inText == "Infinity") inText = "0";
        put(o, "amountSub", amountOf(inText));
    }
    const double inValue = amountOf(inText);
    if (money) {
        // An infinite amount falls back to the first one, provided there is a text for it. If that
        // was infinite too, its text is already 0, and so the amount becomes 0.
        std::string t = *money == "Infinity" && !inText.empty() ? inText : *money;
        put(o, "amount", amountOf(withoutLineFeeds(t)));
    }
    if (accountMoney) {
        std::string t = *accountMoney == "Infinity" ? std::string("0") : *accountMoney;
        // A zero here counts as not filled in when the first amount is not zero, so that amount is
        // taken instead. If both are zero, the zero stays.
        if (amountOf(t) == 0 && inValue != 0) t = inText;
        put(o, "amountAccount", amountOf(t));
    }
}

// Copies the recurring rules, one object for each row that is kept. As with the transactions, the
// row code reads by position and the blocks for newer versions put some attributes again.
void AndroidDBUtil::repeatSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    // Bare nulls hold the places of dropped columns here too, so AMOUNT_SUB is at 14 and MEMO at
    // 16 in all four variants.
    const char* sql =
        v >= 18 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, MARK, END_DATE, NEXT_DATE, "
                  "DO_TYPE, REPEAT_TYPE, null, null, null, null, AMOUNT_SUB, null, MEMO, PAYEE, "
                  "null, null, null, uid, assetUid, toAssetUid, null, currencyUid, syncTime, "
                  "syncVersion, ctgUid FROM REPEATTRANSACTION"
        : v >= 16 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, MARK, END_DATE, NEXT_DATE, "
                    "DO_TYPE, REPEAT_TYPE, null, null, null, null, AMOUNT_SUB, null, MEMO, PAYEE, "
                    "null, null, null, uid, assetUid, toAssetUid, categoryUid, currencyUid, "
                    "syncTime, syncVersion FROM REPEATTRANSACTION"
        : v >= 13 ? "SELECT DEVICE_ID, RTX_UID, SYNC_CHECK, IS_DEL, USETIME, MARK, END_DATE, "
                    "NEXT_DATE, DO_TYPE, REPEAT_TYPE, ACCOUNT_ID, TO_ACCOUNT_ID, CATEGORY_ID, "
                    "SUBCATEGORY_ID, AMOUNT_SUB, CURRENCY_SUB, MEMO, PAYEE, TZ_NAME, TZ_OFFSET, "
                    "CURRENCY_ID FROM REPEATTRANSACTION"
                  : "SELECT DEVICE_ID, CLOUD_ID, SYNC_CHECK, IS_DEL, USETIME, MARK, END_DATE, "
                    "NEXT_DATE, DO_TYPE, REPEAT_TYPE, ACCOUNT_ID, TO_ACCOUNT_ID, CATEGORY_ID, "
                    "SUBCATEGORY_ID, AMOUNT_SUB, CURRENCY_SUB, MEMO, PAYEE, TZ_NAME, TZ_OFFSET "
                    "FROM REPEATTRANSACTION";
    section(db, "REPEATTRANSACTION", "android repeatTransaction error", sql,
            [&](const store::Statement& st) {
                const int repeatType = getSqliteInt(st, 9);
                // Leaves before insert is called, so a skipped rule leaves no half-filled object
                // behind. The limit itself is still imported: 10000 is kept, 10001 is skipped.
                if (repeatType > kLastRepeatType) return;
                auto o = insert(RepeatTransaction::kEntityName);
                // Position 2 is SYNC_CHECK in files below 16 and a bare null after that, where the
                // block for 16 puts the real syncVersion from position 27.
                put(*o, "syncVersion", getSqliteInt(st, 2));
                put(*o, "isDel", getSqliteInt(st, 3));
                put(*o, "repeatType", repeatType);
                const std::int32_t id = getSqliteInt(st, 0);
                put(*o, "aId", id);
                put(*o, "utime", getSqliteLongLong(st, 4));
                put(*o, "nextDate", getSqliteLongLong(st, 7));
                put(*o, "endDate", getSqliteLongLong(st, 6));
                put(*o, "currency_sub", getSqliteText(st, 15));
                put(*o, "account_id", getSqliteInt(st, 10));
                put(*o, "category_id", getSqliteInt(st, 12));
                put(*o, "subcategory_id", getSqliteLongLong(st, 13));
                put(*o, "to_account_id", getSqliteInt(st, 11));
                put(*o, "doType", getSqliteInt(st, 8));
                put(*o, "mark", getSqliteInt(st, 5));
                put(*o, "memo", getSqliteText(st, 16));
                put(*o, "payee", getSqliteText(st, 17));
                if (v >= 13) {
                    putOptional(*o, "currencyId", valueDBIntNumber(st, 20));
                    // This attribute keeps the amount as the text read from the file. The numeric
                    // amountSub is put separately from the same column for 16 and above.
                    put(*o, "amount_sub", getSqliteText(st, 14));
                }
                if (v >= 16) {
                    put(*o, "amountSub", amountOf(getSqliteText(st, 14)));
                    put(*o, "uid", getSqliteText(st, 21));
                    put(*o, "assetUid", getSqliteText(st, 22));
                    put(*o, "toAssetUid", getSqliteText(st, 23));
                    put(*o, "categoryUid", getSqliteText(st, 24));
                    put(*o, "currencyUid", getSqliteText(st, 25));
                    // Zero means that there is no time to store. The attribute then stays unset
                    // instead of showing the start of 1970.
                    if (const auto ms = getSqliteLongLong(st, 26)) put(*o, "syncTime", msDate(ms));
                    put(*o, "syncVersion", getSqliteInt(st, 27));
                } else {
                    // Rules of files below 16 get their DEVICE_ID, written as a decimal number, as
                    // uid.
                    put(*o, "uid", std::to_string(id));
                }
                // Has to follow the block for 16: position 24 is a bare null in the query for 18
                // and above, and the category is in ctgUid at position 28.
                if (v >= 18) put(*o, "categoryUid", getSqliteText(st, 28));
            });
}

// Copies the favourites in the same way, but with positions of their own: this table has no
// REPEAT_TYPE or dates, so DO_TYPE is at 6 and AMOUNT_SUB at 11. An index from the recurring rules
// cannot be reused here.
void AndroidDBUtil::favTranSaction(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 18 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, MARK, DO_TYPE, null, null, null, "
                  "null, AMOUNT_SUB, null, MEMO, PAYEE, ORDERSEQ, null, uid, assetUid, toAssetUid, "
                  "null, currencyUid, syncTime, syncVersion, ctgUid FROM FAVTRANSACTION"
        : v >= 16 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, MARK, DO_TYPE, null, null, "
                    "null, null, AMOUNT_SUB, null, MEMO, PAYEE, ORDERSEQ, null, uid, assetUid, "
                    "toAssetUid, categoryUid, currencyUid, syncTime, syncVersion FROM "
                    "FAVTRANSACTION"
        : v >= 14 ? "SELECT DEVICE_ID, FAV_UID, SYNC_CHECK, IS_DEL, USETIME, MARK, DO_TYPE, "
                    "ACCOUNT_ID, TO_ACCOUNT_ID, CATEGORY_ID, SUBCATEGORY_ID, AMOUNT_SUB, "
                    "CURRENCY_SUB, MEMO, PAYEE, ORDERSEQ, CURRENCY_ID FROM FAVTRANSACTION"
        : v == 13 ? "SELECT DEVICE_ID, CLOUD_ID, SYNC_CHECK, IS_DEL, USETIME, MARK, DO_TYPE, "
                    "ACCOUNT_ID, TO_ACCOUNT_ID, CATEGORY_ID, SUBCATEGORY_ID, AMOUNT_SUB, "
                    "CURRENCY_SUB, MEMO, PAYEE, ORDERSEQ, CURRENCY_ID FROM FAVTRANSACTION"
                  : "SELECT DEVICE_ID, CLOUD_ID, SYNC_CHECK, IS_DEL, USETIME, MARK, DO_TYPE, "
                    "ACCOUNT_ID, TO_ACCOUNT_ID, CATEGORY_ID, SUBCATEGORY_ID, AMOUNT_SUB, "
                    "CURRENCY_SUB, MEMO, PAYEE, ORDERSEQ FROM FAVTRANSACTION";
    // Old files kept amounts of currencies without decimals in hundredths.
    const bool hundredths = v <= 13 && !CurrencyCatalogue::checkCurrencyType("");
    // Must run before the first row is read, because the rows of files from 16 on pass their uids
    // through takeUid.
    startUids(FavTransaction::kEntityName);
    BaseRepository repository(*stack_);
    section(
        db, "FAVTRANSACTION", "FAVTRANSACTION sql error", sql, [&](const store::Statement& st) {
            auto o = repository.newObjectForEntityForName(FavTransaction::kEntityName);
            put(*o, "aId", getSqliteLongLong(st, 0));
            put(*o, "mark", getSqliteInt(st, 5));
            put(*o, "doType", getSqliteInt(st, 6));
            put(*o, "account_id", getSqliteLongLong(st, 7));
            put(*o, "to_account_id", getSqliteLongLong(st, 8));
            put(*o, "category_id", getSqliteLongLong(st, 9));
            put(*o, "subcategory_id", getSqliteLongLong(st, 10));
            if (v <= 13) put(*o, "currency_sub", getSqliteText(st, 12));
            // The id is read as text first, so that a missing one can be told from 0. An empty
            // text leaves currencyId unset.
            if (v >= 14)
                if (std::string id = getSqliteText(st, 16); !id.empty())
                    put(*o, "currencyId", text::intValue(id));
            double amount = amountOf(getSqliteText(st, 11));
            // Scaled before either attribute is put, so the number and its text agree: 12.5
            // becomes 1250 in both.
            if (hundredths) amount *= 100;
            put(*o, "amountSub", amount);
            // The text form is made from the converted number, not copied from the file, and has
            // six decimals: 12.5 is written as 12.500000.
            put(*o, "amount_sub", fnd::format("%f", amount));
            put(*o, "memo", getSqliteText(st, 13));
            put(*o, "payee", getSqliteText(st, 14));
            put(*o, "order", getSqliteLongLong(st, 15));
            put(*o, "syncVersion", getSqliteInt(st, 2));
            put(*o, "isDel", getSqliteInt(st, 3));
            put(*o, "utime", getSqliteLongLong(st, 4));
            if (v >= 16) {
                put(*o, "uid", takeUid(getSqliteText(st, 17)));
                put(*o, "assetUid", getSqliteText(st, 18));
                put(*o, "toAssetUid", getSqliteText(st, 19));
                put(*o, "categoryUid", getSqliteText(st, 20));
                put(*o, "currencyUid", getSqliteText(st, 21));
                if (const auto ms = getSqliteLongLong(st, 22)) put(*o, "syncTime", msDate(ms));
                // Replaces the value put from position 2, which is a bare null in the queries from
                // 16 on.
                put(*o, "syncVersion", getSqliteInt(st, 23));
            } else {
                put(*o, "uid", getSqliteText(st, 0));
            }
            // Must stay after the block for 16, because from 18 on position 20 is a bare null and
            // the category is in the last column, ctgUid.
            if (v >= 18) put(*o, "categoryUid", getSqliteText(st, 24));
        });
}
