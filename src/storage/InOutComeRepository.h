#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Date.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRow.h"
#include "storage/InOutComeRowSink.h"
#include "storage/InOutValues.h"
#include "storage/SumCategoryAsset.h"

class Currency;
class Photo;
struct AddPhoto;

// The repository of the transaction records: saves with the sync stamp,
// lookups and lists, bulk edits of a selection, deletion, transfer fees, the
// period sums and filtered lists, the raw-SQL aggregates, chart, calendar and
// account-history series and the widget figures.
//
// Date ranges run from the first day inclusive to the day after the last
// day exclusive, and apply only when both days are given. Live records have
// isDel null or not 1. An empty account or category list means every account
// or category. Kinds are the texts of mb::DoType. Main thread only; the raw
// statements run on the stack's `myDB` and see what the context has saved.
class InOutComeRepository : public BaseRepository {
  public:
    using Record = std::shared_ptr<InOutCome>;
    using Records = std::vector<Record>;
    using Assets = std::vector<std::shared_ptr<Asset>>;
    using Categories = std::vector<std::shared_ptr<CategoryMO>>;
    using Strings = std::vector<std::string>;
    using OptDate = std::optional<fnd::Date>;
    // An element of a day list: a record or a carry-over row.
    using DayItem = std::variant<Record, CarryoverRow>;

    InOutComeRepository();
    explicit InOutComeRepository(StoreStack& stack);

    CategoryRepository& categoryRepository() { return categoryRepository_; }
    AssetRepository& assetRepository() { return assetRepository_; }

    // Installs the sums the category totals read (RecordSumsSeam), working
    // on StoreStack::shared() at each call.
    static void installRecordSums();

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
    // The history rows of one account (see ChangeDataAssetDetail).
    std::vector<InOutMoney> listInOutComeByAssetDate(const std::string& assetUid, OptDate start,
                                                     OptDate end);
    // Live records of the days except incoming legs and balance differences,
    // newest first; empty when a day is missing.
    Records getListByDate(OptDate start, OptDate end);
    // The same, at most `limit` of the newest (0: no limit). Records not
    // held yet come with the columns a list row shows; the others are read
    // on first use (a record opened, changed or copied reads them then).
    Records getListByDate(OptDate start, OptDate end, std::size_t limit);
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
    // What the record search asks for (InOutComeRepositorySearch.cpp).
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

    // ---- amounts, bulk edits, deletion
    // The record's amount in the account's currency, rounded to its digits.
    double getAmountAccount(const InOutCome& record, const Asset* asset);
    // The bulk edits and deletions stop at the first failed save (whose
    // changes are rolled back) and answer false; records already saved stay.
    [[nodiscard]] bool updateAssetArrayData(const Records& records, const std::shared_ptr<Asset>& asset);
    [[nodiscard]] bool updateCategoryArrayData(const Records& records,
                                 const std::shared_ptr<CategoryMO>& category);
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

    // ---- photos of records
    // File names from rows are used only when they are one safe name; the
    // files live in PathUtil::photoFolder().
    using PhotoPtr = std::shared_ptr<Photo>;
    using Photos = std::vector<PhotoPtr>;
    // Stores one photo of the entry screen (or, with isCopy, a new row naming
    // the photo's file) for the record uid; nullptr when nothing is stored.
    PhotoPtr addPhoto(const AddPhoto& photo, const std::optional<std::string>& newInOutComeId,
                      bool isCopy);
    // Stores the file of a picture not yet stored (no uid, no file name):
    // an identical image's file is re-used, else the picture is written to
    // a new file. Fills the photo's file name, size, checksum and time; true
    // when a new file was made, false when none was needed, nothing when the
    // picture could not be stored. Writes no row.
    std::optional<bool> storePhotoFile(AddPhoto& photo);
    // Removes a file storePhotoFile made when no live row names it (the
    // record it was made for was not written).
    void removeMadePhotoFile(const std::string& fileName);
    // Replaces the target's photos by copies naming the source's files.
    void copyUpdatePhoto(const InOutCome& target, const InOutCome& source);
    // Stamps and saves; a deleted row's file goes when no live row names it.
    // False when nothing was saved.
    [[nodiscard]] bool updatePhoto(const PhotoPtr& photo);
    void deletePhotoByInOutCome(const InOutCome& record);
    void deletePhotoByDeviceId(const std::string& uid);
    // Removes the rows from the store (files stay).
    void deletePhotoByList(const Photos& photos);
    void deletePhotoAll();
    // Deletes the first row naming the file from the context, unsaved.
    void deletePhotoWithPhotoName(const std::string& fileName);
    Photos getListByFileName(const std::string& fileName);  // live rows
    Photos photoListWithCheckSum(const std::string& checkSum);
    Photos listPhoto(bool all);  // by utime
    // Deleted, uploaded rows whose cloud files can go now: at most 20, each
    // naming another file. Rows with no cloud file to delete are dropped.
    Photos listDeleteSyncedPhoto();
    PhotoPtr getPhotoByUid(const std::string& uid);
    PhotoPtr getPhotoByAid(const std::string& deviceId);
    // Gives live photos with old-style file names a copy under a UUID name;
    // at most once per calendar day.
    void photoFileNameFix280();
    // Points photos with an old-style txUid at their record.
    void photoInOutComeAidFix();

    // ---- transfer fees
    Record feeWithInOutCome(const InOutCome& leg);
    Record feeLastMoveOutWithAssetUidToAssetUid(const InOutCome& leaveOut,
                                                const std::string& assetUid,
                                                const std::string& toAssetUid);
    // Creates or refreshes the leg's fee record; false when it could not
    // be saved (rolled back).
    bool updateFee(const Record& leg, double feeMoney, const Record& lastFee,
                   const std::shared_ptr<Currency>& feeCurrency, const std::string& oldAssetUid,
                   const std::string& oldToAssetUid);

    // ---- period sums and filtered lists
    // Sum of "amount", "amountSub" or "amountAccount" over the live records
    // meeting the conditions; prepayment 0 none, 1 prepaid only, 2 not
    // prepaid; sign 0 none, 1 positive, 2 negative.
    double getAmountSum(const std::string& attribute, const Assets& assets,
                        const Categories& categories, const Strings& doTypes, OptDate start,
                        OptDate end, int prepaymentType = 0, int minusPlus = 0);
    double getAmountSum(const std::string& attribute, const Assets& assets, const Strings& doTypes,
                        OptDate start, OptDate end) {
        return getAmountSum(attribute, assets, {}, doTypes, start, end);
    }
    // The same toward the target accounts `toAssets`.
    double sumAmountTransInOut(const std::string& attribute, const Assets& assets,
                               const Strings& doTypes, const Assets& toAssets, OptDate start,
                               OptDate end);
    double getSumCheckCard(const Asset& asset, const Strings& doTypes, OptDate start, OptDate end,
                           int minusPlus);
    double getSumCheckCardTotalTrend(const Asset& asset, const Strings& doTypes, OptDate start,
                                     OptDate end);
    // The counted transfers into (4) or out of (3) the transfer-expense
    // accounts (narrowed to `filter` when given, even empty); nothing when
    // no such account remains.
    std::optional<TransferSum> sumTransAmount(const std::string& attribute,
                                              const std::optional<Assets>& filter, int moveType,
                                              OptDate start, OptDate end,
                                              const std::string& content = "", int sumType = 1);
    double sumAmountMoveOutTransCardAsset(const std::string& attribute, const Assets& cardFilter,
                                          const Assets& assetFilter, OptDate start, OptDate end);
    // [income, expense, income - expense].
    std::vector<double> getInOutSumMoneyByDate(OptDate start, OptDate end,
                                               const Strings& assetUids = {},
                                               const Strings& categoryUids = {},
                                               const Strings& cateAssetIds = {});
    Records txListByFilter(OptDate start, OptDate end, const Strings& assetUids,
                           const Strings& categoryUids, const Strings& cateAssetIds);
    std::vector<double> getInOutSumMoneyByDateForCategory(OptDate start, OptDate end,
                                                          const Strings& assetUids);
    std::vector<SumCategoryAsset> sumCategoryTransferByDoTypeStartEndDate(int doType, OptDate start,
                                                                          OptDate end);
    // The balance carried into the day `date` from [first, date); 0 while
    // the carry-over setting is off.
    double getAmountCarryover(fnd::Date first, fnd::Date date);
    // The carry-over rows of the previous, current and next period.
    ThreeCarryover threeMonthCarryover(fnd::Date previousStart, fnd::Date start,
                                       fnd::Date nextStart);
    // The carry-over row, or nothing for 0 or with the setting off.
    std::optional<CarryoverRow> makeCarryoverDic(fnd::Date date, double sumTotal);
    InOutMoney inOutMoney(double moneyIn, double moneyOut, OptDate start, OptDate end,
                          int orgIntYear, const Asset* asset);

    // ---- raw-SQL aggregates ("amount" or "amountAccount")
    // multiDoType sums the kinds 0, 4, 7 against 1, 3, 8, else 0 against 1.
    InOutAmount sumInOutAmount(const std::string& column, bool multiDoType, const Assets& assets,
                               OptDate start, OptDate end);
    InOutAmount sumInOutAmount(const std::string& column, const Assets& assets, OptDate start,
                               OptDate end);
    // One row per account with records.
    std::vector<AssetInOut> sumAssetInOutForFilter(const std::string& column, OptDate start,
                                                   OptDate end, const Strings& cardUids);
    std::vector<AssetCount> countTxListGroupByAsset(const Assets& assets, const Strings& doTypes,
                                                    OptDate start, OptDate end);
    // One row per category uid, the total of `amount`.
    // The days' income and expense as period figures count them
    // (CommonData::displayDoType): live incomes, expenses and outgoing
    // transfer legs in one pass, without reading the records.
    InOutTotal sumInOutForPeriod(OptDate start, OptDate end);
    // One window [from, to) of sumByWindowKindAndAccounts.
    using DateWindow = std::pair<fnd::Date, fnd::Date>;
    // The rows of one window of one kind and pair of accounts.
    struct WindowKindSum {
        std::size_t window = 0;  // index into the windows given
        KindAccountsSum sum;
        int count = 0;
    };
    // The live income, expense and outgoing transfer legs of many windows
    // (they may overlap, as a week does the months it spans), summed by
    // kind and, where the kind's class depends on them, by pair of accounts
    // (CommonData::displayDoType classes each row): one statement in which each window
    // is a range of the date index, so days, weeks and months of a span are
    // summed without reading their records.
    std::vector<WindowKindSum> sumByWindowKindAndAccounts(const std::vector<DateWindow>& windows);
    // The live expenses and outgoing transfer legs of the days summed by
    // kind and pair of accounts, in one statement: the dashboard's spending
    // by means of payment.
    std::vector<KindAccountsSum> sumSpendingByAccounts(OptDate start, OptDate end);
    std::vector<CategorySum> sumTxGroupByCategory(const Assets& assets, const Strings& doTypes,
                                                  OptDate start, OptDate end);
    double getAmountSumByContent(const std::string& column, const std::string& content,
                                 int inOutType, OptDate start, OptDate end);
    // The live records of the kinds (texts of mb::RecordKind) of the days
    // that carry a note text, summed by exact text, kind and pair of
    // accounts in one statement, so that CommonData::displayDoType can class
    // each group.
    std::vector<ContentKindAccountsSum> sumByContentKindAndAccounts(OptDate start, OptDate end,
                                                                    const Strings& kinds);
    // Removes the account's uid from the two lists, which stay changed.
    MoveAmount sumTransFilter(const std::string& column, const Asset& asset, OptDate start,
                              OptDate end, Strings& transferUids, Strings& cardUids);
    // One period of a series: [start, end + 1 day).
    struct DateRange {
        fnd::Date sDate;
        fnd::Date eDate;
    };
    // One entry per period; the expression name is "amount",
    // "amountAccount" or "" (account amounts in the main currency). Empty
    // for an empty list or another name.
    std::vector<PeriodInOut> normalTotalAssetSumAmount(const Assets& assets,
                                                       const std::vector<DateRange>& dateList,
                                                       const std::string& strAmount);
    // The running balance of every counted account at the end of each period.
    std::vector<double> sumTrend(const std::vector<EasyDate>& periods, int dpType);

    // ---- series
    // Balance at the end of each period; nullopt when no such account.
    std::optional<std::vector<double>> getInOutForChartByAsset(const std::vector<EasyDate>& periods,
                                                               const std::string& assetUid,
                                                               int dpType);
    std::optional<std::vector<double>> getInOutForChartByCardAsset(
        const std::vector<EasyDate>& periods, const std::string& assetUid, int dpType);
    std::vector<InOutMoney> ChangeDataAssetDetail(const Records& records, int startDay,
                                                  bool isHeader, const Asset* asset);
    // Now for a bound without records.
    DateSpan firstLastDateWithAssetUid(const std::string& assetUid = "");
    std::vector<AssetTransfer> getAssetTransferByDayAndGroup(OptDate start, OptDate end,
                                                             const std::string& groupUid,
                                                             int inOutType, int dpType);
    InOutSimple getTotalMoneyByCategoryAsset(const Records& records, const Strings& categoryIds,
                                             const Strings& cateAssetIds, const Strings& assetIds);
    std::vector<InOutMoney> changeInOutMoneyForCalendar(const std::vector<DayItem>& items);

    // ---- widget
    // The widget's figures at the clock's now: today's (yyyyMMdd) and
    // yesterday's expense, and the current period's spending with a deficit
    // carried in.
    struct WidgetFigures {
        int today = 0;
        double todayAmount = 0, yesterdayAmount = 0, periodSpending = 0;
        fnd::Date periodStart, periodEnd;
    };
    WidgetFigures widgetFigures();
    // Publishes the widget's figures (WidgetPublisher).
    void calcTodayAndYesterdayForWidget();

    // Rows of the records table, deleted ones included; 0 on failure.
    int countTxAll();

    // ---- repairs and conversions of older layouts (InOutComeRepositoryRepair.cpp)
    void oneCategoryInOutCome();
    void oneCategoryRepeat();
    void oneCategoryFavTransaction();
    // Makes each sub-category whose parent is gone a main category.
    void updateSubCategoryByNotParent();
    static std::string getNewSymbol(const std::string& symbol);
    void migrationInOutComeCurrency(const std::vector<std::shared_ptr<Currency>>& currencies);
    void migration2192(bool thisEdition);
    void assetUidFix();
    void inOutComeUidFix();
    void inOutComeTransToAssetUidFix();
    void inOutComeTransDoTypeFix();
    void installMentFix();
    void fixAmountMainCurrencyEqual();

    // ---- transfer pairs and account currency (InOutComeRepositoryTransfer.cpp)
    // The live transfer legs whose pair is broken, in row order.
    Records moveInOutComeProblem();
    // Whether the other leg of the leg's transfer exists but is deleted.
    bool hasDeletedPartner(const InOutCome& leg);
    // Re-ties each broken live leg to a same-day counterpart under a new key.
    void fixMoveInOutComeData();
    // Ties each lone live leg to a same-second counterpart under its key.
    void fixMoveInOutComeData2192();
    // The account's balance (linked cards included) in the new currency.
    double getInOutComeAmountAccountByCurrnecy(const Asset& asset, const Currency* orgCurrency,
                                               const Currency& newCurrency);
    // Rewrites amountAccount of the account's live records in the new
    // currency, saves, then stamps them for sync; false when a save failed.
    bool updateInOutComeAmountAccountByCurrnecy(const Asset& asset, const Currency& currency);

    // One read transaction on the raw connection while a screen reads a
    // period (its list, totals and the placed rows' photo counts and tags).
    store::ReadTransaction readBatch() const;

  private:
    store::Connection* rawDB() const;
    Records fetch(const store::FetchRequest& request);
    Record first(const store::Predicate& predicate);
    // The display type of the shared cache (−1 when it is not there).
    static int displayDoType(const InOutCome& record, int sumType);
    // The spending (display type 1, as the period figures count it) of the
    // live records of kinds 0, 1 and 3 in each window [from, to): one
    // statement over the span of the windows.
    std::vector<double> sumPeriodSpending(const std::vector<DateWindow>& windows);

    CategoryRepository categoryRepository_;
    AssetRepository assetRepository_;
};
