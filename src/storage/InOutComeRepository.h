#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutComeRow.h"
#include "storage/InOutComeRowSink.h"
#include "storage/InOutValues.h"
#include "storage/RecordRepositoryBase.h"

// The record store: saves with the sync stamp, lookups and lists, the
// search, bulk edits of a selection and deletion, and the texts the
// suggestions read. The sums, series, photos, repairs and transfer legs
// have classes of their own (RecordSums, RecordSeries, RecordPhotos,
// RecordRepairs, TransferLegs) on the same table.
class InOutComeRepository : public RecordRepositoryBase {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;

    // ---- saving
    // Each answers whether everything was saved; a failed save is rolled
    // back and logged (BaseRepository::save).
    // Saves; with isSync stamps the record (utime now, isSynced 1) in the
    // same save. False for nullptr.
    bool updateInOutCome(const Record& record, bool isSync = true);
    // Stamps every object and saves once.
    bool appSyncUpdate(const std::vector<store::ObjectPtr>& objects);
    // Stamps the records in order, each with its own strictly increasing
    // utime, and saves once.
    bool updateInOutComeList(const Records& records);

    // ---- lookups and lists
    Record inOutComeByUid(const std::string& uid);  // deleted ones too
    Record inOutComeByAId(int aId);
    // The record a list row was read from: by its key, else (a record not
    // saved yet) by uid; nullptr when it is gone.
    Record inOutComeOfRow(const InOutComeRow& row);
    // The live leg of the pair with the kind (3 or 4).
    Record inOutComeWithTxUidTransDoType(const std::string& txUidTrans, int doType);
    // The other live leg of a transfer leg; nullptr for other kinds.
    Record otherLeg(const InOutCome& record);
    Record getInOutComeBySmsOringine(const std::string& text);
    // The newest live income or expense whose message text contains `text`
    // (case-sensitive); nullptr when none does or the text is empty.
    Record newestWithSmsContaining(const std::string& text);
    // Whether the saved file holds a live record carrying the message text:
    // one statement on the message-text index, kept prepared. Unsaved
    // changes of the context are not seen; nothing when the raw connection
    // cannot answer.
    std::optional<bool> savedLiveSmsOrigine(const std::string& text);
    Records getInOutComeByCardDivideUid(const std::string& planUid);  // by Date
    Records inOutComeByAssetUid(const std::string& assetUid);         // by Date
    // The latest live incoming leg ("4") on the account from `fromAssetUid`.
    Record newestTransferInFrom(const std::string& assetUid, const std::string& fromAssetUid);
    Records inOutComeWithCategoryUid(const std::string& categoryUid);  // by Date
    // Every record, deleted ones too; newest first, then uid descending.
    Records inOutComeAll();
    Records listInOutCome();
    Records listInOutCome(const Assets& assets, const Strings& doTypes,
                          const Categories& categories, OptDate start, OptDate end);
    // Live records of the days except incoming legs and balance differences,
    // newest first; empty when a day is missing.
    Records getListByDate(OptDate start, OptDate end);
    // The same, at most `limit` of the newest (0: no limit). Records not
    // held yet come with the columns a list row shows; the others are read
    // on first use (a record opened, changed or copied reads them then).
    Records getListByDate(OptDate start, OptDate end, std::size_t limit);
    // The attributes a list of records shows (read first; the others on first use).
    static std::vector<std::string> listedProperties();
    // The rows of that page as plain values (InOutComeRow): the same
    // records in the same order, read by one statement kept prepared on the
    // raw connection. While the context holds unsaved changes (which the
    // file does not show) the page's objects are read and copied instead.
    std::vector<InOutComeRow> getListRowsByDate(OptDate start, OptDate end, std::size_t limit);
    // The same rows, each filled in place in a slot of `rows` after those
    // it holds.
    void getListRowsByDate(OptDate start, OptDate end, std::size_t limit, InOutComeRowSink& rows);
    // A mark of the saved records: a page read under a mark equal to the
    // one now would read the same rows again. Nothing while the context
    // holds unsaved changes or the raw connection is closed.
    std::optional<store::Connection::FileMark> listMark();
    // The system tags on a listed record, read for the rows a list places.
    struct SystemTags {
        bool cardUsageException = false;
        bool prepayment = false;
    };
    SystemTags systemTagsOf(const InOutComeRow& row);
    Records filterForListByDate(OptDate start, OptDate end);
    // The search list (no incoming legs), newest first, then utime.
    Records getListByDateNotMoveIn(OptDate start, OptDate end, const Strings& assetUids,
                                   const Strings& categoryUids, std::optional<double> minMoney,
                                   std::optional<double> maxMoney);
    // What the record search asks for.
    struct SearchConditions {
        OptDate start, end;         // both or neither
        Strings assetUids;          // either account of the record
        Strings inCategoryUids;     // matched by income records only
        Strings outCategoryUids;    // matched by expense records only
        std::optional<double> minMoney, maxMoney;  // the main-currency amount
        std::string text;           // in the content or memo, ignoring case; "" any
        bool withMessageText = false;  // the message text may hold the text too
    };
    // The live records but incoming legs that meet the conditions, newest
    // first, then utime: one statement; the text is matched literally.
    // Choosing categories leaves out every kind but income and expense.
    Records searchRecords(const SearchConditions& conditions);
    // A record the search found, without its object.
    struct FoundRecord {
        std::int64_t key;
        mb::RecordKind kind;
        double amount;  // the main-currency amount
    };
    // The records searchRecords answers, in its order, as their keys, kinds
    // and amounts: one statement, no objects. Nothing while the context
    // holds unsaved changes (the file does not show them) or the statement
    // fails (logged).
    std::optional<std::vector<FoundRecord>> searchFound(const SearchConditions& conditions);
    // The records of these keys, in their order, the list's columns read
    // first; a key whose record is gone gives none (unless still held).
    Records recordsWithKeys(const std::vector<std::int64_t>& keys);

    // ---- amounts, bulk edits, deletion
    // The record's amount in the account's currency, rounded to its digits.
    double getAmountAccount(const InOutCome& record, const Asset* asset);
    // The bulk edits and deletions stop at the first failed save (whose
    // changes are rolled back) and answer false; records already saved stay.
    [[nodiscard]] bool updateAssetArrayData(const Records& records, const std::shared_ptr<Asset>& asset);
    [[nodiscard]] bool updateCategoryArrayData(const Records& records,
                                 const std::shared_ptr<CategoryMO>& category);
    // Turns each record into a transfer from source to target, written by
    // RecordWriter in one transaction: all of them or none.
    [[nodiscard]] bool updateTransferInOutComeArray(const Records& records, const std::shared_ptr<Asset>& source,
                                      const std::shared_ptr<Asset>& target);
    // Sorts `records` in place by Date, then utime.
    [[nodiscard]] bool updateDateInOutComeArray(Records& records, fnd::Date newDate);
    [[nodiscard]] bool updateContentInOutComeArray(const Records& records, const std::string& content);
    [[nodiscard]] bool deleteWithInOutCome(const Record& record);
    // Soft-deletes each record and the other leg of a transfer, with photos.
    [[nodiscard]] bool deleteWithArray(const Records& records);
    // Removes every record row (the data reset).
    [[nodiscard]] bool deleteAll();

    // ---- contents for suggestions
    // A content text of live records dated from `start` on, with how many
    // records carry exactly it and the newest one's date; newest first.
    struct ContentUse {
        std::string content;
        std::int64_t count = 0;
        fnd::Date newest;
    };
    std::vector<ContentUse> contentUses(fnd::Date start);

    // What the message category guess reads of one live record.
    struct CategoryHint {
        std::string smsParseContents, content, memo, categoryUid, doType, uid;
        double date = 0;  // seconds since the reference date
        bool hasDate = false;
    };
    // Every live record with a text the guess compares, by one statement.
    void forEachCategoryHint(const std::function<void(const CategoryHint&)>& visit);
    // The records the favourites' picker offers: live income, expense and
    // incoming transfer legs, newest first, each instalment plan once (its
    // newest month), at most `limit`. Reads pages of the date index, never
    // the whole book.
    Records recentRecordsForFavourites(std::size_t limit);

    // Rows of the records table, deleted ones included; 0 on failure.
    int countTxAll();

    // One read transaction on the raw connection while a screen reads a
    // period (its list, totals and the placed rows' photo counts and tags).
    store::ReadTransaction readBatch() const;
};
