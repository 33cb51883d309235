/*
 * Shows entries and memos as a table grouped by day, newest day first, and handles taps,
 * multi-selection and pull to refresh on it. New entries come in through showData or replaceArray,
 * which store them and call makeDisplayData; that has makeSections build the day sections and then
 * reloads the table, whose callbacks read those sections. The rows hold pointers into
 * arrayInOutCome, so the entries must stay in place for as long as the sections are in use. Taps
 * go to the delegate, or change arraySelectData while multi-select is on. Delayed steps that need
 * the view hold it weakly, as it may be gone when they run.
 */
#include "screenkit/lists/TxTableView.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "screenkit/base/SyncService.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/lists/TxTableHeaderView.h"
#include "screenkit/lists/TxListLook.h"
#include "screenkit/lists/TxTableViewCell.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "screenkit/lists/MemoListTxTableView.h"
#include "storage/Memo.h"
#include "foundation/Config.h"
#include "storage/Repeat.h"
#include "storage/StoreCodes.h"
#include "storage/RecordKind.h"

namespace {

constexpr const char* kTxTableViewTag = "TxTableView";
constexpr const char* kCellMemo = "TxTableViewCellMemo";
constexpr const char* kCellRecord = "TxTableViewCell";
constexpr const char* kCellPlain = "TxTableViewCellOverRoll";
constexpr const char* kCellEmpty = "TxTableViewCellEmpty";
constexpr double kHeaderTapDelay = 0.2;
constexpr double kScrollDelay = 0.1;
constexpr double kMultiSelectDelay = 0.01;
constexpr double kRefreshDelay = 0.1;
// A value of cardDivideMonth for which fillRecordCell looks up no repeat name.
constexpr int kInstalmentMarker = 10001;
constexpr double kMemoMargin = 5;

using Row = TxTableViewRowModel;

// makeSections looks ahead at entries it has not yet turned into plain rows, so a store record
// must be handled here too. One without a date gets a default Date.
fnd::Date entryDate(const TxTableView::Entry& entry) {
    if (auto* r = std::get_if<InOutComeRow>(&entry)) return r->date;
    if (auto* r = std::get_if<std::shared_ptr<InOutCome>>(&entry))
        return (*r)->Date().value_or(fnd::Date());
    return std::get<CarryoverRow>(entry).date;
}

// atof gives 0 for empty or non-numeric text, so such an amount adds nothing.
double number(const std::string& text) { return std::atof(text.c_str()); }

// The amount a record adds to its day's totals.
double dayAmount(const InOutComeRow& r, int type, const Asset* asset) {
    // The account's own amount is used for transfer lists and, in an account's detail, for records
    // of that account. Other list types, and a detail without an account, count the plain amount.
    if (type == TxTableView::kTypeAccountTransfer) return r.amountAccount;
    if (type != TxTableView::kTypeAccount || !asset) return r.amount;
    auto own = CommonData::assetByUid(r.assetUid);
    if (own && own->uid() == asset->uid()) return r.amountAccount;
    // A card listed in the detail of the account it is linked to.
    auto linked = own ? CommonData::assetByUid(own->cardAssetUid()) : nullptr;
    if (own && linked && own->currencyUid() == linked->currencyUid()) return r.amountAccount;
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (main && asset->currencyUid() == main->uid()) return r.amount;
    auto currency = CommonData::currencyByUid(asset->currencyUid());
    // The amount is divided by the rate of the listed account's currency: 13000 at a rate of 1300
    // counts as 10. An unknown currency or a zero rate leaves the amount unconverted, which also
    // avoids a division by zero.
    const double rate = currency ? currency->rate() : 0;
    return rate != 0 ? r.amount / rate : r.amount;
}

// Row order within a day: the row kind first (memos, records, carry-over),
// then the keys of the time setting; rows of equal keys keep their order.
// The keys are sorted, not the rows, and rows already in order are not
// moved.
void sortRows(std::vector<Row>& rows, int inputTimeType) {
    // Settings outside 0 to 5 leave the rows as they came. Types 1 to 4 compare the time of day
    // first; 0 and 5 go straight to utime. Types 0, 3 and 4 ascend, the others descend: 905 comes
    // before 1430 under type 3 and after it under type 1.
    if (inputTimeType < 0 || inputTimeType > 5 || rows.size() < 2) return;
    const bool byTime = inputTimeType >= 1 && inputTimeType <= 4;
    const bool ascending = inputTimeType == 0 || inputTimeType == 3 || inputTimeType == 4;
    struct Key {
        int type;
        int hourMinute;
        std::int64_t utime, aId;
        std::size_t at;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.push_back({rows[i].type, byTime ? rows[i].hourMinute : 0, rows[i].utime, rows[i].aId, i});
    // A total order (the position breaks ties), so an unstable sort gives
    // the stable order.
    auto before = [ascending](const Key& a, const Key& b) {
        // The row kind ignores the chosen direction, so memos stay on top in ascending and
        // descending lists alike.
        if (a.type != b.type) return a.type > b.type;
        const auto c = std::tie(a.hourMinute, a.utime, a.aId) <=> std::tie(b.hourMinute, b.utime, b.aId);
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.at < b.at;
    };
    if (std::is_sorted(keys.begin(), keys.end(), before)) return;
    std::sort(keys.begin(), keys.end(), before);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Each position occurs in one key, so no row is moved from twice.
    for (const Key& k : keys) sorted.push_back(std::move(rows[k.at]));
    rows.swap(sorted);
}

// What the listed records count as (CommonData's rule), worked out
// once per kind and pair of accounts: a page's records share few pairs,
// and the rule looks up both accounts and the first one's group.
class DoTypeMemo {
  public:
    explicit DoTypeMemo(int sumType) : sumType_(sumType) {}
    CommonData::CountedAs of(const InOutComeRow& r) {
        // A carry-over is judged from its whole row, not just its kind and accounts, so its result
        // must not be stored under the key below.
        if (r.uid == mb::PseudoUid::CarryOver) return CommonData::displayDoTypeByRow(r, sumType_);
        const mb::RecordKind kind = r.kind();
        // The key borrows the row's texts instead of copying them. This holds because makeSections
        // neither resizes the entries nor replaces a row once it has been asked about here.
        const Key key{kind.code(), r.assetUid, r.toAssetUid};
        if (auto at = codes_.find(key); at != codes_.end()) return at->second;
        const CommonData::CountedAs code = CommonData::displayDoType(kind, r.assetUid, r.toAssetUid, sumType_);
        codes_.emplace(key, code);
        return code;
    }

  private:
    using Key = std::tuple<int, std::string_view, std::string_view>;
    // Account uids differ in their first and last bytes, so the hash reads
    // only those (and the length): a page hashes thousands of rows' pairs.
    struct Hash {
        static std::size_t ends(std::string_view s) {
            std::uint64_t head = 0, tail = 0;
            // Of a 12-byte uid, head takes bytes 0 to 7 and tail bytes 4 to 11; under 8 bytes both
            // read the same text, and an empty one gives 0. Uids that agree in these bytes merely
            // collide, since the map still compares the full key.
            const std::size_t n = std::min<std::size_t>(s.size(), 8);
            if (n > 0) {
                std::memcpy(&head, s.data(), n);
                std::memcpy(&tail, s.data() + (s.size() - n), n);
            }
            return static_cast<std::size_t>((head * 0x9E3779B97F4A7C15ull) ^ (tail + s.size()));
        }
        std::size_t operator()(const Key& k) const {
            return ends(std::get<1>(k)) * 31 + ends(std::get<2>(k)) * 7 + static_cast<std::size_t>(std::get<0>(k));
        }
    };
    int sumType_;
    // Views into the rows' own texts, which outlive the memo.
    std::unordered_map<Key, CommonData::CountedAs, Hash> codes_;
};

// The local day of a date, worked out with the calendar once per day: the
// entries come in date order, so most share the day of the one before.
struct DayClock {
    std::string key;
    // An end before the start makes holds() false for each date, so the first moveTo sets up a
    // day.
    double start = 0, end = -1;
    bool plainDay = false;  // 24 hours long: times of day are plain arithmetic

    // True when the date is on another day than the one before.
    bool moveTo(fnd::Date date) {
        if (holds(date)) return false;
        key = std::to_string(DateHelper::intDefault(date));
        // The calendar's midnight: the day key's date without writing and
        // parsing it back.
        const fnd::Date first = DateHelper::sharedCalendar().startOfDay(date);
        start = first.timeIntervalSinceReferenceDate();
        // The end is the calendar's next midnight, not start plus 86400 seconds, so a day
        // lengthened or shortened by a clock change still holds all its entries.
        end = DateHelper::addDay(first, 1).timeIntervalSinceReferenceDate();
        plainDay = end - start == 86400;
        return true;
    }
    // Whether the date is on the day the clock is at.
    bool holds(fnd::Date date) const {
        const double t = date.timeIntervalSinceReferenceDate();
        return t >= start && t < end;
    }
    int hourMinute(fnd::Date date) const {
        // The date must be on the clock's day. On a 24-hour day, 52380 seconds after midnight are
        // 873 minutes, which gives 14 * 100 + 33 = 1433; on a day of another length the calendar
        // has to be asked, as the elapsed time no longer matches the clock time.
        if (!plainDay) return DateHelper::hour(date) * 100 + DateHelper::minute(date);
        const int minutes = static_cast<int>((date.timeIntervalSinceReferenceDate() - start) / 60);
        return minutes / 60 * 100 + minutes % 60;
    }
};

std::string accountName(const std::string& uid) {
    // An account that is not found still gets a name to show, so callers need no null check.
    auto a = CommonData::assetByUid(uid);
    return a ? a->NicName() : Util::AssetNameException();
}

}  // namespace

std::shared_ptr<TxTableView> TxTableView::initWithFrame(const ui::Rect& frame, int tableViewType) {
    // A factory is needed because setUp calls shared_from_this, which works only once a shared_ptr
    // owns the view. The frame is set first, as setUp sizes the table from bounds().
    auto view = std::make_shared<TxTableView>();
    view->setFrame(frame);
    view->txTableViewType = tableViewType;
    view->setUp();
    return view;
}

void TxTableView::setUp() {
    myTableView = std::make_shared<CommonTableView>(bounds());
    myTableView->setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<TxTableView>(shared_from_this());
    myTableView->setDataSource(self);
    myTableView->setDelegate(self);
    addSubview(myTableView);
    noDataImg = ViewGlobal::noDataImage();
    noDataLabel = ViewGlobal::noDataLabel();
    addSubview(noDataImg);
    addSubview(noDataLabel);
    // The table keeps the recognizer and this view keeps the table, so a strong capture would form
    // a cycle and the view would never be released.
    std::weak_ptr<TxTableView> weak = self;
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        auto list = weak.lock();
        // One press passes through several states. Acting on Began alone keeps a single press from
        // toggling the row again when the finger moves or lifts.
        if (!list || g.state() != ui::GestureRecognizerState::Began) return;
        const ui::Point p = g.locationInView(list->myTableView.get());
        auto path = list->myTableView->indexPathForRowAtPoint(p);
        if (!path) {
            fnd::Log::debug(kTxTableViewTag, "long press on no row");
            return;
        }
        list->handleLongPressAt(*path);
    });
    press->setMinimumPressDuration(0.5);
    myTableView->addGestureRecognizer(press);
}

// ---- data -----------------------------------------------------------------

void TxTableView::replaceArray(Entries entries, int tableViewType, int daySelectScrollInt) {
    // The day works as a command for makeDisplayData: 0 scrolls to the top, a positive day number
    // scrolls to that day, and a negative value leaves the offset alone.
    intSelectedDay = daySelectScrollInt;
    inputTimeType = mb::DelegateSettings::shared().inputTimeType;
    txTableViewType = tableViewType;
    ownRead.reset();
    // The old sections still point into the entries replaced here, so makeDisplayData has to
    // follow directly, with nothing reading a row in between.
    arrayInOutCome = std::move(entries);
    makeDisplayData();
}

void TxTableView::showData(Entries entries, Memos memos, int daySelectScrollInt) {
    // The memos must be in place before replaceArray, which builds the sections at once.
    arrayMemo = std::move(memos);
    isHiddenYearMonth = mb::PeriodSettings::shared().appStartDay == 1;
    replaceArray(std::move(entries), kTypeRecordsTab, daySelectScrollInt);
}

TxTableView::Entries TxTableView::takeEntries() {
    // The sections go first, because their rows point into the entries being handed out. The table
    // is not reloaded here; until new entries are set, its callbacks find no sections.
    arrayGroupInOutCome.clear();
    ownRead.reset();
    return std::move(arrayInOutCome);
}

// Turns entries and memos into day sections with sorted rows and day totals. It changes the
// entries: store records are replaced by plain rows in place, and the returned rows point at them.
// The caller must therefore keep the vector alive and unresized for as long as it uses the
// sections.
std::vector<TxTableViewHeaderModel> TxTableView::makeSections(
    Entries& entries, const Memos& memos, int tableViewType, int timeType,
    const std::vector<std::string>& cum, const Asset* asset) {
    std::vector<TxTableViewHeaderModel> sections;
    // Holds positions, not pointers, because sections may move its elements as it grows. For the
    // same reason a reference from sectionFor is good only until the next section is added.
    std::map<std::string, std::size_t> byKey;
    auto sectionFor = [&](fnd::Date date, const std::string& time) -> TxTableViewHeaderModel& {
        const std::string key = std::to_string(DateHelper::intDefault(date));
        auto found = byKey.find(key);
        if (found != byKey.end()) return sections[found->second];
        TxTableViewHeaderModel section;
        section.date = date;
        section.key = key;
        section.time = time;
        byKey.emplace(key, sections.size());
        sections.push_back(std::move(section));
        return sections.back();
    };

    // Memo rows wherever the screen gave memos (records tab, account detail).
    {
        // Memos are gathered per day first, so that a day gets a single memo row holding all its
        // memos, in the order given.
        std::map<std::string, Row::Memos> memoDays;
        for (const auto& memo : memos) {
            const fnd::Date at = DateHelper::dateWithNumber(static_cast<double>(memo->memoTime()));
            auto& section = sectionFor(at, "");
            memoDays[section.key].push_back(memo);
        }
        for (auto& [key, dayMemos] : memoDays) {
            Row row;
            row.type = Row::kMemo;
            row.rowData = dayMemos;
            sections[byKey[key]].arrayRowData.push_back(std::move(row));
        }
    }

    const int sumType =
        tableViewType == kTypeRecordsTab ? CommonData::kSumTypePeriod : CommonData::kSumTypeList;
    // Entries beyond kMaxEntries are neither shown nor counted in the day totals.
    const std::size_t count = std::min(entries.size(), kMaxEntries);
    DayClock clock;
    DoTypeMemo doTypes(sumType);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        // A store record is shown through its plain row, like the rows a
        // page reads; the row keeps the record for taps and edits.
        std::shared_ptr<InOutCome> object;
        if (auto* held = std::get_if<std::shared_ptr<InOutCome>>(&entry)) {
            // The record is moved out before emplace destroys the pointer held in the entry;
            // otherwise this could release the last owner.
            object = std::move(*held);
            entry.emplace<InOutComeRow>(InOutComeRow::of(*object));
        }
        // Taken only after the conversion above, since replacing the entry's content would leave
        // an earlier pointer dangling.
        const InOutComeRow* record = std::get_if<InOutComeRow>(&entry);
        const CarryoverRow* carry = record ? nullptr : &std::get<CarryoverRow>(entry);
        const fnd::Date date = record ? record->date : carry->date;
        // The section is looked up only when the day differs from the
        // entry before's (entries come in date order); its rows are
        // reserved for the entries of that day that follow.
        if (clock.moveTo(date) || current == kNone) {
            // The section may exist already, made by a memo of that day or by an earlier entry
            // when the days are not contiguous.
            if (auto at = byKey.find(clock.key); at != byKey.end()) {
                current = at->second;
            } else {
                // The time keeps its leading space because sectionSelect appends it to the day
                // number and parses both together. A section opened by a carry-over or a memo has
                // an empty time, which sectionSelect replaces with the current one.
                sectionFor(date, record ? DateHelper::stringWithFormat(date, " HH:mm") : std::string());
                current = sections.size() - 1;
            }
            // Counts the run of entries on this day. With one memo row present and four entries in
            // the run, need is 5; with a capacity of 8 and a need of 9, the rows grow to 16.
            std::size_t day = i + 1;
            while (day < count && clock.holds(entryDate(entries[day]))) ++day;
            // Grown at least twofold, so a list whose days alternate does
            // not copy its rows at every turn.
            auto& rows = sections[current].arrayRowData;
            if (const std::size_t need = rows.size() + (day - i); need > rows.capacity())
                rows.reserve(std::max(need, 2 * rows.capacity()));
        }
        // Looked up by position for each entry, since adding a section may have moved the others.
        auto& section = sections[current];
        const CommonData::CountedAs code =
            record ? doTypes.of(*record) : mb::RecordKind::of(carry->doType);
        // An entry that counts as nothing gets no row. Its section has been made by then and can
        // stay without rows, which daySelectedScroll allows for.
        if (!code) continue;
        Row& row = section.arrayRowData.emplace_back();
        if (record)
            row.rowData = record;
        else
            row.rowData = carry;
        row.object = std::move(object);
        // cum runs parallel to the entries, not to the rows, so it is read with i even after
        // entries were skipped. Entries past its end keep an empty balance text.
        if (i < cum.size()) row.cumAmountStr = cum[i];
        row.newDoType = *code;
        row.hourMinute = clock.hourMinute(date);
        row.type = record ? Row::kRecord : Row::kCarryover;
        if (record) {
            row.utime = record->utime;
            row.aId = record->aId;
        }
        const double w = record ? dayAmount(*record, tableViewType, asset) : number(carry->amount);
        // Other kinds, such as a transfer that counts as neither, are listed without changing the
        // day's totals.
        if (code == mb::RecordKind::Income) section.inAmount += w;
        if (code == mb::RecordKind::Expense) section.outAmount += w;
    }
    for (auto& section : sections) sortRows(section.arrayRowData, timeType);
    // Keys are eight-digit day numbers, so comparing them as text gives date order, and no two
    // sections share one. This must stay the last step: it makes the positions in byKey stale.
    std::sort(sections.begin(), sections.end(),
              [](const auto& a, const auto& b) { return a.key > b.key; });
    return sections;
}

// The top row with a cumulative balance: the first row of the list, or the
// first record under the memo rows that come before it.
const TxTableViewRowModel* TxTableView::firstCumulativeRow() const {
    // The search stops at the first row that is not a memo, even if its balance is empty; a
    // balance further down does not count. The result points into the sections and is valid until
    // they are rebuilt.
    for (const auto& section : arrayGroupInOutCome)
        for (const auto& row : section.arrayRowData)
            if (row.type != Row::kMemo) return row.cumAmountStr.empty() ? nullptr : &row;
    return nullptr;
}

// Sums the listed records only when the list is sure to be complete. Other screens, lists over
// kMaxEntries and lists whose records reach that limit give no result, since a full list cannot be
// told from a cut one.
std::optional<InOutTotal> TxTableView::listedTotals() const {
    if (txTableViewType != kTypeRecordsTab || arrayInOutCome.size() > kMaxEntries) return std::nullopt;
    const auto records = std::count_if(arrayInOutCome.begin(), arrayInOutCome.end(), [](const Entry& e) {
        return !std::holds_alternative<CarryoverRow>(e);
    });
    if (static_cast<std::size_t>(records) >= kMaxEntries) return std::nullopt;
    InOutTotal totals;
    for (const auto& section : arrayGroupInOutCome)
        for (const auto& row : section.arrayRowData) {
            const InOutComeRow* record = row.listed();
            // Carry-overs and memos are left out, so these totals can differ from the sums in the
            // day headers, which include carry-overs.
            if (row.type != Row::kRecord || !record) continue;
            if (row.newDoType == mb::RecordKind::Income) totals.inTotal += record->amount;
            if (row.newDoType == mb::RecordKind::Expense) totals.outTotal += record->amount;
        }
    return totals;
}

void TxTableView::makeDisplayData() {
    // The sections are replaced before reloadData, because the table's callbacks read them for the
    // new counts, heights and cells.
    arrayGroupInOutCome =
        makeSections(arrayInOutCome, arrayMemo, txTableViewType, inputTimeType, cumArray, asset.get());
    myTableView->setHidden(false);
    const bool empty = arrayGroupInOutCome.empty();
    noDataImg->setHidden(!empty);
    noDataLabel->setHidden(!empty);
    // The picture and text must lie above the table, which stays visible even when it is empty.
    bringSubviewToFront(noDataImg);
    bringSubviewToFront(noDataLabel);
    if (intSelectedDay == 0) myTableView->setContentOffset({0, 0}, false);
    myTableView->reloadData();
    // Scrolling comes after the reload, as the target section has to exist in the table. The
    // request is then set to -1, so a later rebuild leaves the user's position alone.
    if (intSelectedDay > 0) {
        daySelectedScroll(intSelectedDay);
        intSelectedDay = -1;
    }
}

void TxTableView::daySelectedScroll(int day) {
    std::weak_ptr<TxTableView> weak = std::static_pointer_cast<TxTableView>(shared_from_this());
    fnd::RunLoop::main().after(kScrollDelay, [weak, day] {
        auto list = weak.lock();
        if (!list) return;
        const std::string key = std::to_string(day);
        // Sections run from newest to oldest, so the first key not above the wanted one is that
        // day or the nearest earlier one: with days 20, 14 and 9 of a month, day 15 scrolls to 14.
        // If all sections are later, the list does not move.
        for (std::size_t s = 0; s < list->arrayGroupInOutCome.size(); ++s) {
            if (list->arrayGroupInOutCome[s].key > key) continue;
            // Row 0 must exist to be scrolled to; a section without rows ends the search without
            // scrolling.
            if (!list->arrayGroupInOutCome[s].arrayRowData.empty())
                list->myTableView->scrollToRowAtIndexPath({static_cast<int>(s), 0},
                                                          ui::TableViewScrollPosition::Top, true);
            return;
        }
    });
}

// ---- table ----------------------------------------------------------------

std::shared_ptr<MemoListTxTableView> TxTableView::memoRowView(ui::IndexPath path) const {
    // The path must lead to a memo row: std::get throws for another row kind, and the section is
    // indexed unchecked. cellForRowAtIndexPath has made sure of both before calling.
    const auto& section = arrayGroupInOutCome[static_cast<std::size_t>(path.section)];
    return MemoListTxTableView::initWithFrame({0, 0, frame().width(), 0}, section.key, kMemoMargin,
                                              std::get<Row::Memos>(rowAt(path)->rowData), false, {});
}

const TxTableViewRowModel* TxTableView::rowAt(ui::IndexPath path) const {
    // The callbacks and the tap handlers rely on this check for paths that no longer match the
    // sections. The pointer it returns is valid until the sections are rebuilt.
    if (path.section < 0 || path.section >= static_cast<int>(arrayGroupInOutCome.size()))
        return nullptr;
    const auto& rows = arrayGroupInOutCome[static_cast<std::size_t>(path.section)].arrayRowData;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(path.row)];
}

int TxTableView::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(arrayGroupInOutCome.size());
}

int TxTableView::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(arrayGroupInOutCome.size())) return 0;
    return static_cast<int>(arrayGroupInOutCome[static_cast<std::size_t>(section)].arrayRowData.size());
}

std::optional<double> TxTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const Row* row = rowAt(path);
    // Matches the blank cell that cellForRowAtIndexPath gives for the same path.
    if (!row) return 0.0;
    // Margin, width and the last flag must match those in memoRowView, or the row's height would
    // not fit the block placed in it.
    if (row->type == Row::kMemo)
        return MemoListTxTableView::heightFor(frame().width(), kMemoMargin,
                                              std::get<Row::Memos>(row->rowData), false);
    return kRowHeight;
}

std::optional<double> TxTableView::heightForHeaderInSection(ui::TableView&, int) {
    if (isHiddenDayHeader) return 0.0;
    return kHeaderHeight;
}

std::optional<double> TxTableView::heightForFooterInSection(ui::TableView&, int) {
    return kFooterHeight;
}

std::shared_ptr<ui::View> TxTableView::viewForFooterInSection(ui::TableView&, int) {
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

std::shared_ptr<ui::View> TxTableView::viewForHeaderInSection(ui::TableView&, int s) {
    // A hidden header has zero height but is still given a view, an empty one.
    if (isHiddenDayHeader || s < 0 || s >= static_cast<int>(arrayGroupInOutCome.size()))
        return std::make_shared<ui::View>();
    const auto& section = arrayGroupInOutCome[static_cast<std::size_t>(s)];
    // Made anew for each request, so the tap action is added once and belongs to this day alone.
    auto header = std::make_shared<TxTableHeaderView>();
    header->setFrame({0, 0, frame().width(), kHeaderHeight});
    header->checkWeekday = DateHelper::weekday(section.date);
    const int tag = DateHelper::intDefault(section.date);
    header->secBtn->setTag(tag);
    std::weak_ptr<TxTableView> weak = std::static_pointer_cast<TxTableView>(shared_from_this());
    // The action keeps copies of the day number and time, because the section it came from may be
    // replaced before the tap.
    const std::string time = section.time;
    header->secBtn->addAction(
        [weak, tag, time](ui::Control&) {
            if (auto list = weak.lock()) list->sectionSelect(tag, time);
        },
        ui::ControlEvents::TouchUpInside);
    const int day = DateHelper::day(section.date);
    header->dayLabel->setText(day < 10 ? "0" + std::to_string(day) : std::to_string(day));
    header->yyyyMM->setText(DateHelper::localStringWithFormat(section.date, "yyyy.MM"));
    header->yyyyMM->setHidden(isHiddenYearMonth);
    const Currency* currency = nullptr;
    // Owns the currency while the raw pointer is used below. Without an account the pointer stays
    // null.
    std::shared_ptr<Currency> own;
    if (asset) {
        own = CommonData::currencyByUid(asset->currencyUid());
        currency = own.get();
    }
    const std::string in = CalcCurrency::showMoneyByCurrecy(0, section.inAmount, currency);
    const std::string out = CalcCurrency::showMoneyByCurrecy(0, section.outAmount, currency);
    header->outLabel->setText(out);
    header->inLabel->setText(in);
    header->lineTop->setHidden(false);
    header->lineBottom->setHidden(false);
    // Gives the button one spoken text with the date, income and expense, in place of separate
    // labels.
    header->secBtn->setAccessibilityLabel(
        DateHelper::localStringWithFormat(section.date, "y. M. d.") + ", " + in + ", " + out);
    return header;
}

std::shared_ptr<ui::TableViewCell> TxTableView::cellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) {
    // Each row kind has its own reuse id, so a recycled cell last showed the same kind and its
    // leftovers are limited to what that branch sets.
    auto dequeue = [&table](const char* id) {
        auto cell = std::dynamic_pointer_cast<TxTableViewCell>(table.dequeueReusableCell(id));
        if (!cell) cell = std::make_shared<TxTableViewCell>(ui::TableViewCellStyle::Value1, id);
        return cell;
    };
    const Row* row = rowAt(path);
    if (!row) return dequeue(kCellEmpty);
    const auto& rows = arrayGroupInOutCome[static_cast<std::size_t>(path.section)].arrayRowData;
    const bool last = path.row == static_cast<int>(rows.size()) - 1;
    std::shared_ptr<TxTableViewCell> cell;
    if (row->type == Row::kMemo) {
        cell = dequeue(kCellMemo);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        cell->memoView->setHidden(false);
        // A recycled cell still holds the memo block of the day it showed before, which would
        // remain under the new one.
        for (const auto& v : cell->memoView->subviews()) v->removeFromSuperview();
        auto block = memoRowView(path);
        cell->memoView->setFrame(block->frame());
        cell->memoView->addSubview(block);
        for (const auto& l : {cell->categoryTop, cell->categoryBottom, cell->contentLabel,
                              cell->accountLabel, cell->moneyLabel})
            l->setText("");
        cell->content.clear();
        cell->assetName = " ";
    } else if (row->type == Row::kRecord) {
        cell = dequeue(kCellRecord);
        cell->memoView->setHidden(true);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        fillRecordCell(*cell, *row);
    } else {
        // A carry-over has no account, tags, photos or balance to show, so these fields are
        // emptied and just the name and amount are filled.
        cell = dequeue(kCellPlain);
        cell->memoView->setHidden(true);
        const CarryoverRow& carry = *std::get<const CarryoverRow*>(row->rowData);
        cell->lblImport->setHidden(true);
        cell->isImport = false;
        cell->isMutiSelect = false;
        cell->photoCount = 0;
        cell->content.clear();
        cell->assetName.clear();
        cell->time.clear();
        cell->tagDescript.clear();
        cell->categoryBottom->setText("");
        cell->lblInstall->setText("");
        cell->lblTxMemo->setText("");
        cell->cumulativeAmountLabel->setText("");
        // Tapping a carry-over does nothing in didSelectRowAtIndexPath, so it shows no highlight
        // either.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->categoryTop->setText(carry.displayName);
        cell->categoryTop->setHidden(false);
        cell->moneyLabel->setText(CalcCurrency::showMoneyByCurrecy(
            number(carry.amountSub), mb::CurrencySettings::shared().mainCurrency.get()));
        cell->moneyLabel->setTextColor(mb::RecordKind::of(carry.doType).isIncome() ? TxListLook::current().inMoney
                                                           : TxListLook::current().outMoney);
    }
    cell->lineTop->setHidden(true);
    cell->lineBottom->setHidden(!last);
    return cell;
}

// Fills a record's cell from its plain row and the account, category and currency lookups. Cells
// are reused, so a text that does not apply is set to empty instead of being skipped.
void TxTableView::fillRecordCell(TxTableViewCell& cell, const TxTableViewRowModel& row) const {
    const InOutComeRow* listed = row.listed();
    if (!listed) return;
    const InOutComeRow& r = *listed;
    const auto kind = r.kind();
    std::string upper, lower;
    // The first matching kind decides, so a balance difference gets its own name before the
    // transfer test is reached. A kind that matches none leaves both names empty.
    if (kind.isBalanceDifference()) {
        upper = NSStringLocalized::localizedXml("config_assets_category_name2");
    } else if (kind.isTransfer()) {
        upper = Config::appTextTransfer();
    } else if (kind.isIncomeOrExpense()) {
        upper = CommonData::categoryNameByCategoryUid(r.categoryUid);
        if (auto sub = CommonData::getSubCategoryByCategoryId(r.categoryUid)) lower = sub->Name();
    }
    TxTableViewCell::setLabelText(*cell.categoryTop, upper);
    TxTableViewCell::setLabelText(*cell.categoryBottom, lower);
    cell.categoryBottom->setTextColor(cell.categoryTop->textColor());

    const std::string a = accountName(r.assetUid);
    std::string account = a;
    // The arrow runs from the paying to the receiving account. The row's own account comes first
    // when money leaves it and last when money arrives: a transfer from Cash into Savings reads
    // "Cash → Savings" on both rows.
    if (kind.isTransferOut()) account = a + " → " + accountName(r.toAssetUid);
    if (kind.isTransferIn()) account = accountName(r.toAssetUid) + " → " + a;

    std::string tags;
    auto own = CommonData::assetByUid(r.assetUid);
    const int groupType = own ? CommonData::getAssetGroupTypeAsset(own) : 0;
    // The tags are looked up for accounts of these two group types alone, which spares the other
    // rows the work.
    if (groupType == 2 || groupType == 3) {
        InOutComeRepository::SystemTags flags;
        // A record kept by the row answers directly; a plain row needs the repository.
        if (row.object) {
            flags.cardUsageException = row.object->isCardUsageException();
            flags.prepayment = row.object->isPrepayment();
        } else {
            flags = InOutComeRepository().systemTagsOf(r);
        }
        if (flags.cardUsageException)
            tags += NSStringLocalized::localizedXml("tag_card_usage_exception") + ", ";
        if (flags.prepayment) tags += NSStringLocalized::localizedXml("tag_prepayment") + ", ";
        // Cuts the last ", ": two tags joined as "A, B, " become "A, B".
        if (!tags.empty()) tags.resize(tags.size() - 2);
    }
    cell.tagDescript = tags;

    std::string shownAccount = account;
    // atoi gives 0 for empty or non-numeric text, so such a record shows no repeat name. The name
    // is added to shownAccount only; account stays plain for the content fallback below.
    const int repeat = std::atoi(r.cardDivideMonth.c_str());
    if (repeat > 0 && repeat != kInstalmentMarker)
        if (auto name = Repeat::getName(repeat)) shownAccount = account + "(" + *name + ")";
    TxTableViewCell::setLabelText(*cell.lblInstall, r.cardDivideMonthStr);

    cell.time.clear();
    // Types 2 and 4 also sort by time, but just 1 and 3 display it.
    if (inputTimeType == 1 || inputTimeType == 3) {
        // Exactly midnight is treated as a record without a time of day, for which the card's time
        // text is shown instead.
        cell.time = DateHelper::stringWithFormat(r.date, "HH:mm:ss") == "00:00:00"
                        ? r.cardTimeStampStr
                        : DateHelper::localTimeStringDate(r.date);
    }

    const auto currency = CommonData::currencyByUid(r.currencyUid);
    TxTableViewCell::setLabelText(*cell.moneyLabel, CalcCurrency::showMoneyByCurrecy(r.amountSub, currency.get()));
    const TxListLook& look = TxListLook::current();
    // The colour follows what the row counts as in this list, the same code that feeds the day
    // totals, so a transfer counted as expense is coloured as one.
    cell.moneyLabel->setTextColor(row.newDoType == mb::RecordKind::Income    ? look.inMoney
                                  : row.newDoType == mb::RecordKind::Expense ? look.outMoney
                                                                             : look.textLight);
    cell.balanceLabel->setHidden(true);
    cell.photoCount = InOutCome::countPhoto(r.uid);
    cell.isImport = r.mark != 0;
    // A record without content shows its account, unless the AutoSaveTxContent setting is other
    // than 0; then the content stays empty.
    cell.content = !r.content.empty()                  ? r.content
                   : UserSettings::AutoSaveTxContent() == 0 ? account
                                                            : std::string();
    cell.assetName = shownAccount;
    const std::string& memo = r.memo;
    // Only the first line fits the cell: "Milk\nEggs" shows "Milk". Without a line break find
    // returns npos, and substr keeps the whole memo.
    TxTableViewCell::setLabelText(*cell.lblTxMemo, mb::DelegateSettings::shared().appIsShowMemo && !memo.empty()
                                ? memo.substr(0, memo.find('\n'))
                                : std::string());
    std::string cum = row.cumAmountStr;
    // The rows are compared by address, so this method must be given the list's own row; a copy
    // would never get the prefix. The text is changed in a local copy, so a refill does not add
    // the prefix twice.
    if (!cum.empty() && firstCumulativeRow() == &row)
        cum = NSStringLocalized::localizedXml("assets_summary_text5") + " " + cum;
    TxTableViewCell::setLabelText(*cell.cumulativeAmountLabel, cum);
    cell.isMutiSelect = selectedAt(row) != nullptr;
}

// ---- taps -----------------------------------------------------------------

void TxTableView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Clears the table's own highlight at once; ticks of the multi-selection are drawn from
    // arraySelectData instead.
    table.deselectRowAtIndexPath(path, true);
    const Row* row = rowAt(path);
    if (!row) return;
    if (row->type == Row::kRecord) {
        if (isModeMultiSelect) {
            toggleSelected(*row);
            multiSelectViewReload();
            return;
        }
        // The record is read now: the list holds plain rows.
        auto record = row->record();
        // The record may no longer be readable, and then the tap has no effect.
        if (!record) return;
        if (auto d = delegate.lock()) d->didSelectRowTxTableView(record);
    } else if (row->type == Row::kMemo && !isModeMultiSelect) {
        // A memo row stands for its whole day, so the delegate gets that day, taken from the
        // section key, with the present time of day.
        const auto& section = arrayGroupInOutCome[static_cast<std::size_t>(path.section)];
        auto day = DateHelper::dateFromInt(std::atoi(section.key.c_str()));
        if (auto d = delegate.lock(); d && day)
            d->didSelectMemoListTxTableView(DateHelper::dateAppendTime(*day, fnd::Date::now()));
    }
}

void TxTableView::sectionSelect(int tag, const std::string& time) {
    // Header taps are ignored during multi-selection, so they cannot open another screen on top of
    // it.
    if (isModeMultiSelect) return;
    std::weak_ptr<TxTableView> weak = std::static_pointer_cast<TxTableView>(shared_from_this());
    fnd::RunLoop::main().after(kHeaderTapDelay, [weak, tag, time] {
        auto list = weak.lock();
        if (!list) return;
        std::optional<fnd::Date> date;
        // With a time, the day number and " 14:33" are joined and parsed by the pattern below.
        // Without one, the day gets the time at which the delayed step runs.
        if (time.empty()) {
            if (auto day = DateHelper::dateFromInt(tag))
                date = DateHelper::dateAppendTime(*day, fnd::Date::now());
        } else {
            date = DateHelper::dateFromString(std::to_string(tag) + time, "yyyyMMdd HH:mm");
        }
        // A day or time that cannot be parsed leaves the date empty, and the delegate is not
        // called.
        if (auto d = list->delegate.lock(); d && date) d->didSelectHeaderTxTableView(*date);
    });
}

void TxTableView::handleLongPressAt(ui::IndexPath path) {
    const Row* row = rowAt(path);
    if (!row || row->type != Row::kRecord) return;
    if (!isModeMultiSelect) {
        auto record = row->record();
        // Checked before the mode is switched on, so a record that cannot be read does not start a
        // selection with nothing in it.
        if (!record) return;
        isModeMultiSelect = true;
        myTableView->reloadData();
        // Posted a moment later, so the selection below is filled in before observers are told to
        // show the bar.
        fnd::RunLoop::main().after(kMultiSelectDelay, [] {
            fnd::NotificationCenter::defaultCenter().post("ShowMultiSelectView");
        });
        if (!arraySelectData) arraySelectData = std::make_shared<Records>();
        arraySelectData->push_back(record);
    } else {
        toggleSelected(*row);
    }
    multiSelectViewReload();
}

// Finds a row's record in the selection by comparing records, not addresses, because the row may
// have been rebuilt since. The result points into the selection vector and is valid only until
// that changes.
const std::shared_ptr<InOutCome>* TxTableView::selectedAt(const TxTableViewRowModel& row) const {
    if (!arraySelectData) return nullptr;
    for (const auto& record : *arraySelectData)
        if (record && row.isRecord(*record)) return &record;
    return nullptr;
}

// Adds the row's record to the selection (read now), or takes it out.
void TxTableView::toggleSelected(const TxTableViewRowModel& row) {
    if (!arraySelectData) arraySelectData = std::make_shared<Records>();
    if (const auto* found = selectedAt(row)) {
        // The distance from the vector's start gives the position to erase: a pointer to the third
        // element is 2 past data(). This needs selectedAt to return the element's own address, not
        // a copy.
        arraySelectData->erase(arraySelectData->begin() + (found - arraySelectData->data()));
        return;
    }
    if (auto record = row.record()) arraySelectData->push_back(std::move(record));
}

void TxTableView::multiSelectViewReload() {
    auto bar = MultiSelectView::sharedInstance();
    // Handed over each time, because the vector may have been created just now by the first
    // selection.
    bar->arraySelectData = arraySelectData;
    char text[128];
    std::snprintf(text, sizeof text, NSStringEasy::localized("Count selected").c_str(),
                  static_cast<int>(arraySelectData ? arraySelectData->size() : 0));
    bar->setlblLogText(text);
    // Taking out the last record hides the bar, but this method leaves isModeMultiSelect as it is;
    // multiSelectClose ends the mode.
    if (!arraySelectData || arraySelectData->empty()) bar->hide();
    myTableView->reloadData();
}

void TxTableView::multiSelectClose() {
    // The table may have been placed in another view meanwhile. It returns at index 0, beneath the
    // empty-list picture and text.
    if (myTableView->superview().get() != this) {
        myTableView->removeFromSuperview();
        insertSubview(myTableView, 0);
    }
    myTableView->setFrame(bounds());
    // Emptied in place, so other holders of the same vector see the selection end too. This has to
    // precede the reload, since the cells take their ticks from it.
    if (arraySelectData) arraySelectData->clear();
    isModeMultiSelect = false;
    myTableView->reloadData();
}

// ---- pull to refresh and layout -------------------------------------------

void TxTableView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    auto refresh = myTableView->storedRefreshControl();
    // Letting go refreshes only if the control is shown and was pulled far enough to be
    // refreshing.
    if (!myTableView->isShowRefreshControl() || !refresh || !refresh->isRefreshing()) return;
    // Holds the list 100 points down, so the refresh control remains in view.
    myTableView->setContentOffset({0, -100}, true);
    std::weak_ptr<TxTableView> weak = std::static_pointer_cast<TxTableView>(shared_from_this());
    fnd::RunLoop::main().after(kRefreshDelay, [weak] {
        if (auto list = weak.lock()) list->refreshPull();
    });
}

void TxTableView::refreshPull() {
    // Uses nothing of the view, so the sync starts even if the list is gone by then. With the wait
    // in scrollViewDidEndDragging it begins about 0.2 seconds after the finger lifts.
    fnd::RunLoop::main().after(kRefreshDelay, [] {
        // The screen is noted before the sync is started below, and only for a logged-in user.
        if (CurrentUser::isLogin()) CurrentUser::setSyncScreen("txTableView");
        CurrentUser::setCountKeepShowOffModeMsg(4);
        SyncService::current().cloudSyncTabSelect(false);
    });
}

void TxTableView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // While the table sits in another view, its frame is left to that view.
    if (myTableView->superview().get() == this) myTableView->setFrame({0, 0, w, h});
    const double headerHeight =
        myTableView->tableHeaderView() ? myTableView->tableHeaderView()->frame().height() : 0;
    const ui::Rect image = noDataImg->frame();
    // Centred across and a quarter of the way down, below a table header if there is one: with w
    // 375, h 600 and a picture 75 wide, it lies at x 150, y 150 plus the header's height.
    noDataImg->setFrame({(w - image.width()) / 2, h / 4 + headerHeight, image.width(),
                         image.height()});
    const ui::Rect text = noDataLabel->frame();
    // Placed after the picture, because it hangs 17 points below the picture's new lower edge.
    noDataLabel->setFrame(
        {(w - text.width()) / 2, noDataImg->frame().maxY() + 17, text.width(), text.height()});
}
