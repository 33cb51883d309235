#pragma once

#include <optional>
#include <string>

#include "platform/store/ManagedObject.h"

namespace store {
class Context;
}

namespace mbtest {

// Rows as the oldest versions of the book wrote them: no uids, rows pointing
// at each other by integer ids (`aId`, `Asset_ID`, `Category_ID`,
// `Group_ID`, `OppositeAid`), money as the text of hundredths in `Money`
// with the currency symbol before the "|" of `Asset_Name`, settings rows for
// what later versions keep in tables. Nothing is saved until save().
class LegacyBook {
  public:
    explicit LegacyBook(store::Context& context) : ctx_(context) {}

    store::ObjectPtr setting(int type, const std::string& data,
                             std::optional<std::string> zData = std::nullopt,
                             std::optional<std::string> zData1 = std::nullopt,
                             std::optional<std::string> zData2 = std::nullopt);
    store::ObjectPtr group(int aId, const std::string& name, int isDel = 0);
    store::ObjectPtr account(int aId, const std::string& name, int groupId,
                             const std::string& symbol = "US$");
    // A main category, or a sub-category of `parent` when that is not 0.
    store::ObjectPtr category(int aId, const std::string& name, int doType, int parent = 0);
    // A record of the kind ("0" income, "1" expense, "3"/"4" transfer out
    // and in, with `categoryId` the other account) on the day of January 2024
    // (day 0: no Date).
    store::ObjectPtr record(int aId, const std::string& kind, int assetId, int categoryId,
                            const std::string& money, int day, const std::string& content = "");
    void save();

    // A whole old book at the data version (0 writes no version row):
    //  - main currency US$ (old settings row); groups 11 "Cash" and 1
    //    "Bank"; accounts
    //    1 "Wallet" and 2 "Savings" in it, 3 "Travel card" in the vanished
    //    group 7 with Card_DayFin "15일" and Card_DayPay "Every 25";
    //  - categories 1 "Food" with its sub-category 2 "Lunch", 3 "Salary"
    //    (income);
    //  - records: 1 lunch 12.50 filed under the sub-category with Content
    //    "09:30 Coffee"; 2 salary 1000.00; 3 a transfer of 50.00 from the
    //    wallet (1) to savings (2) as two legs (3 out, 4 in) whose
    //    OppositeAid name legs that are gone; 5 an expense of 20.00 in the
    //    vanished category 9 "Travel/Hotel" with vanished sub-category 10,
    //    marked as favourite 1; 6 a recurring template (expense 9.99,
    //    Food) with its rule row (monthly, next 2024-02-05); 7 an expense
    //    on the account 8 that is gone ("Old Bank"); 8 an expense dated
    //    2026 (a typing slip) without instalment label;
    //  - a note row for 2024-01-15 "Paid the rent" and a budget row of
    //    500.00 on Food for 2024-01.
    static void write(store::Context& context, int version);

  private:
    store::ObjectPtr insert(const char* entity);
    store::Context& ctx_;
};

}  // namespace mbtest
