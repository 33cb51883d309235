// The day texts of one write are the formatter's own, whatever the time of
// day, the side of a local midnight or of a clock change, and however often
// a date comes again.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/DateHelper.h"
#include "storage/DayTexts.h"
#include "storage/StorageFixture.h"

namespace storagetest {
namespace {

class DayTextsTest : public StorageTest {};

TEST_F(DayTextsTest, EachDateGivesTheFormattersTextAgainAndAgain) {
    std::vector<fnd::Date> dates;
    for (const auto& [y, m, d] : std::vector<std::array<int, 3>>{
             {2024, 3, 1}, {2024, 3, 10}, {2024, 3, 31}, {2024, 10, 27}, {2024, 11, 3},
             {2024, 2, 29}, {2023, 12, 31}, {2024, 1, 1}, {2000, 12, 31}, {1970, 1, 1}, {2100, 6, 15}}) {
        const fnd::Date midnight = DateHelper::makeDateByInt(y, m, d);
        for (double at : {-1.0, 0.0, 1.0, 3600.0 * 2.5, 43200.0, 86399.0, 86400.0, 0.25, -0.25})
            dates.push_back(midnight.dateByAddingTimeInterval(at));
    }
    DayTexts days;
    for (int pass = 0; pass < 2; ++pass)
        for (const fnd::Date& date : dates)
            EXPECT_EQ(days.of(date), DateHelper::stringWithFormat(date, "yyyy-MM-dd"))
                << date.timeIntervalSinceReferenceDate();
    // A text given keeps its value as a thousand other days are added.
    const std::string& first = days.of(dates.front());
    const std::string kept = first;
    for (int i = 1; i <= 1000; ++i) EXPECT_FALSE(days.of(dates.front().dateByAddingTimeInterval(86400.0 * i)).empty());
    EXPECT_EQ(first, kept);
    EXPECT_EQ(days.of(dates.front()), kept);
}

}  // namespace
}  // namespace storagetest
