/*
 * Turns grouped sums, or an already filtered list of records, into one cell per day holding
 * income, expense and a transfer count. The unfiltered path asks for one window per day and folds
 * the returned rows into cells; the filtered path leaves the counting to RecordSeries. Both sort
 * by day, and the carry-over step relies on that order when it inserts a new day. Days are
 * yyyyMMdd integers, so comparing the numbers compares the dates.
 */
#include "records/DaySums.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "foundation/DateHelper.h"
#include "storage/CommonData.h"
#include "storage/RecordKind.h"

namespace {

// The map keeps positions, not pointers, so growth of the vector can't break it. The returned
// reference holds until the next new cell is added.
InOutMoney& cellOf(DaySums::Cells& cells, std::unordered_map<int, std::size_t>& byDay, int day) {
    auto [at, added] = byDay.try_emplace(day, cells.size());
    if (added) {
        InOutMoney cell;
        cell.intStartDate = day;
        cells.push_back(std::move(cell));
    }
    return cells[at->second];
}

}  // namespace

DaySums::Cells DaySums::read(InOutComeRepository& repository, fnd::Date first, fnd::Date last) {
    std::vector<RecordSums::DateWindow> windows;
    std::vector<int> keys;
    for (fnd::Date d = first; d <= last;) {
        // A day's window ends where the next begins. Windows and keys grow in step, so a row's
        // window number also finds its day.
        const fnd::Date next = DateHelper::addDay(d, 1);
        windows.emplace_back(d, next);
        keys.push_back(DateHelper::intDefault(d));
        d = next;
    }
    Cells cells;
    std::unordered_map<int, std::size_t> byDay;
    for (const auto& row : RecordSums(repository).sumByWindowKindAndAccounts(windows)) {
        const mb::RecordKind kind = mb::RecordKind::of(row.sum.doType);
        const CommonData::CountedAs type = CommonData::displayDoType(
            kind, row.sum.assetUid, row.sum.toAssetUid, CommonData::kSumTypePeriod);
        InOutMoney& cell = cellOf(cells, byDay, keys[row.window]);
        if (type == mb::RecordKind::Income) cell.inmoney += row.sum.amount;
        if (type == mb::RecordKind::Expense) cell.outmoney += row.sum.amount;
        // Tested apart from the type, so a transfer counted as income or expense adds both money
        // and a move.
        if (kind.isTransfer()) cell.countMove += row.count;
    }
    // Sorting moves the cells and makes the positions in byDay stale, so it comes after the last
    // lookup.
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a.intStartDate < b.intStartDate; });
    return cells;
}

DaySums::Cells DaySums::fromRecords(InOutComeRepository& repository,
                                    const std::vector<InOutComeRepository::DayItem>& items) {
    Cells cells = RecordSeries(repository).changeInOutMoneyForCalendar(items);
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a.intStartDate < b.intStartDate; });
    return cells;
}

void DaySums::addCarryover(Cells& cells, const std::optional<CarryoverRow>& row) {
    if (!row) return;
    const int day = DateHelper::intDefault(row->date);
    const double amount = std::atof(row->amount.c_str());
    auto found = std::find_if(cells.begin(), cells.end(),
                              [day](const InOutMoney& c) { return c.intStartDate == day; });
    if (found == cells.end()) {
        InOutMoney cell;
        cell.intStartDate = day;
        // Inserting before the first later day keeps the order: 20240104 goes between 20240103 and
        // 20240105. With no later day it goes at the end.
        auto at = std::find_if(cells.begin(), cells.end(),
                               [day](const InOutMoney& c) { return c.intStartDate > day; });
        found = cells.insert(at, cell);
    }
    if (mb::RecordKind::of(row->doType).isExpense())
        found->outmoney += amount;
    else
        found->inmoney += amount;
}

InOutTotal DaySums::total(const Cells& cells, int first, int last) {
    InOutTotal t;
    for (const auto& c : cells) {
        if (c.intStartDate < first || c.intStartDate > last) continue;
        t.inTotal += c.inmoney;
        t.outTotal += c.outmoney;
    }
    return t;
}

DaySums::Cells DaySums::between(const Cells& cells, int first, int last) {
    Cells out;
    for (const auto& c : cells)
        if (c.intStartDate >= first && c.intStartDate <= last) out.push_back(c);
    return out;
}
