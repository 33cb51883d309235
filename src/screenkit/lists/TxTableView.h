#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "screenkit/controls/CommonTableView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screenkit/lists/TxTableViewHeaderModel.h"
#include "storage/InOutComeRepository.h"

class Asset;
class Memo;
class MemoListTxTableView;
class TxTableViewCell;

// What the record list tells its owner. Every method has an empty default.
class TxTableViewDelegate {
  public:
    virtual ~TxTableViewDelegate() = default;
    // A day header: the day with the time of its first record, or now's.
    virtual void didSelectHeaderTxTableView(fnd::Date /*date*/) {}
    virtual void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& /*record*/) {}
    // A memo row: the day with the current time of day.
    virtual void didSelectMemoListTxTableView(fnd::Date /*date*/) {}
};

// The one list of records by day, newest day first: a header per day with
// the day's income and expense, then the day's memos (records tab only),
// its records and, last, the period's carry-over row on the day it opens.
// A tap on a record, a header or a memo row goes to the delegate; a long
// press on a record starts multi-select (the bulk-edit bar); a pull at the
// top asks for a cloud sync where the owner switches that on.
class TxTableView : public ui::View,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
  public:
    // A record handed as a store object (lists that hold them), the
    // period's carry-over row, or a record's plain row (the records tab's
    // pages). A list shows every record through its plain row: handed
    // objects are copied to one when the list is built.
    using Entry = std::variant<std::shared_ptr<InOutCome>, CarryoverRow, InOutComeRow>;
    using Entries = std::vector<Entry>;
    using Memos = std::vector<std::shared_ptr<Memo>>;
    using Records = std::vector<std::shared_ptr<InOutCome>>;

    // List types: what the day totals add up and how records count.
    static constexpr int kTypeRecordsTab = 0;
    static constexpr int kTypeBudget = 1;
    static constexpr int kTypeAccount = 2;
    static constexpr int kTypeAccountTransfer = 3;
    // At most this many entries are placed per rebuild.
    static constexpr std::size_t kMaxEntries = 2201;
    static constexpr double kHeaderHeight = 35;
    static constexpr double kFooterHeight = 8;
    static constexpr double kRowHeight = 47;

    static std::shared_ptr<TxTableView> initWithFrame(const ui::Rect& frame, int tableViewType);

    // Replaces the entries and rebuilds. `daySelectScrollInt`: a day
    // yyyyMMdd scrolls to it, 0 to the top, -1 keeps the position.
    void replaceArray(Entries entries, int tableViewType, int daySelectScrollInt);
    // The records tab's fill: memos, year-month hidden with start day 1.
    void showData(Entries entries, Memos memos, int daySelectScrollInt);
    // Hands the entries over (a page read refills them in place) and drops
    // the day sections that point into them; the list is empty until it is
    // filled again.
    Entries takeEntries();
    void multiSelectClose();
    void refreshPull();

    // The day sections of the entries: the rebuild's arithmetic. Store
    // records among the placed entries become their plain rows in place;
    // the sections' rows point into `entries`, which must outlive them
    // unchanged.
    static std::vector<TxTableViewHeaderModel> makeSections(Entries& entries,
                                                            const Memos& memos, int tableViewType,
                                                            int inputTimeType,
                                                            const std::vector<std::string>& cum,
                                                            const Asset* asset);
    // A record's row texts as the list sets them.
    void fillRecordCell(TxTableViewCell& cell, const TxTableViewRowModel& row) const;
    const TxTableViewRowModel* firstCumulativeRow() const;
    // The period figures of the listed records (records tab), summed by the
    // codes their rows carry, when the list holds every record its reader
    // gave and the reader gave fewer than it may (so the whole period);
    // nothing otherwise.
    std::optional<InOutTotal> listedTotals() const;
    // Long press on the row: starts or toggles multi-select.
    void handleLongPressAt(ui::IndexPath path);

    int txTableViewType = kTypeRecordsTab;
    Entries arrayInOutCome;
    // The page's own read (records tab): its days, how many of the leading
    // entries it gave and the saved records' mark then (a reload under the
    // same mark keeps them instead of reading them again).
    struct OwnRead {
        fnd::Date first, last;
        std::size_t count = 0;
        store::Connection::FileMark mark;
    };
    std::optional<OwnRead> ownRead;
    std::vector<std::string> cumArray;
    Memos arrayMemo;
    std::shared_ptr<Asset> asset;
    bool isHiddenYearMonth = false;
    // A list of one day under a heading of its own (the day pop-up) shows
    // no day header over its rows.
    bool isHiddenDayHeader = false;
    int intSelectedDay = 0;
    bool isModeMultiSelect = false;
    std::shared_ptr<Records> arraySelectData;
    std::vector<TxTableViewHeaderModel> arrayGroupInOutCome;
    int inputTimeType = 5;
    std::shared_ptr<CommonTableView> myTableView;
    std::shared_ptr<ui::View> noDataImg;
    std::shared_ptr<ui::Label> noDataLabel;
    std::weak_ptr<TxTableViewDelegate> delegate;

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    void layoutSubviews() override;
    std::string className() const override { return "TxTableView"; }

  private:
    void setUp();
    void makeDisplayData();
    void daySelectedScroll(int day);
    void sectionSelect(int tag, const std::string& time);
    void multiSelectViewReload();
    const TxTableViewRowModel* rowAt(ui::IndexPath path) const;
    // The row's record in the multi-select selection, if it is there.
    const std::shared_ptr<InOutCome>* selectedAt(const TxTableViewRowModel& row) const;
    void toggleSelected(const TxTableViewRowModel& row);
    // The memo row's block (a memo row's path only).
    std::shared_ptr<MemoListTxTableView> memoRowView(ui::IndexPath path) const;
};
