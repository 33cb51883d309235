#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Date.h"

class FilterTreeSelection;
class InOutCome;

// The records filter screen's figures: the period's income and expense, the
// ticked selection's, and what the ring charts show of them.
namespace FilterTotals {

using Records = std::vector<std::shared_ptr<InOutCome>>;

struct Selected {
    double inmoney = 0, outmoney = 0;
};

// The income and expense of the records the four lists choose: income
// category ids match income records only and expense ids expenses only,
// pseudo ids their transfer legs, account ids either account of a
// transfer and the account of an income or expense.
Selected selectedTotals(const Records& period, const FilterTreeSelection& lists);
// The same over the saved live records of the days [first, last], summed by
// one grouped statement on the date index instead of reading the records.
Selected selectedTotals(fnd::Date first, fnd::Date last, const FilterTreeSelection& lists);

// A ring chart's current value out of `total`: 0 when nothing is ticked or
// the total is 0, and a negative selection stands at 0.
double chartValue(double selected, double total, bool anyTicked);

}  // namespace FilterTotals
