#pragma once

namespace store {
class Context;
}

namespace mbtest {

// A small book as a store of an older data version held it, saved.
//
// Below 2192 no row has a uid: rows point at each other by their integer
// ids (account group 1 "Bank"; account 1 "Wallet" in it; categories 1
// "Food" and its sub-category 2 "Lunch"; records 1 (expense, Lunch) and 2
// (income, Food), both on the wallet). From 2192 on the same rows carry
// uids ("G1", "A1", "C1", "C2", "R1", "R2").
// Up to 2189 the main currency is the old settings row (US$) and the book
// has a monthly budget of the old form (Food, 50000 hundredths in
// 2024-01); up to 2190 a note of the old form (2024-01-15).
// From 2190 on the main currency is a currency row (USD).
// 0 writes no data-version row.
struct OldBook {
    static void write(store::Context& context, int version);
};

}  // namespace mbtest
