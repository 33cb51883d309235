#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "storage/InOutCome.h"

namespace store {
class Context;
}

namespace mbtest {

// A small hand-computed book in the store of the context, saved. Dates are
// local times of 2024 (tests pin the zone to UTC). Amounts are in the main
// currency USD (2 decimals) unless said; EUR is worth 1.5 USD.
//
// Groups: "Bank" (ordinary), "Cards" (credit cards, Status 2), "Debit"
// (debit cards, Status 3), "Savings" (ordinary).
// Accounts: CASH, BANK, EURO (EUR) in "Bank"; CARD (billing day 15) in
// "Cards"; DEBIT (settles on BANK) in "Debit"; SAVE (transfer-expense) in
// "Savings".
// Categories: FOOD (expense) with the sub-category LUNCH, SALARY (income).
//
//  id   day/time          kind  account  amount  note
//  R1   01-05 09:00       0     BANK     1000    SALARY
//  R2   01-10 12:00       1     CASH       40    FOOD
//  R3   01-20 12:00       1     CARD       30    LUNCH, card purchase
//  R4   01-25 12:00       1     DEBIT      20    FOOD, debit card
//  R15  01-15 12:00       1     CASH      999    deleted
//  T1   01-31 23:59       3/4   BANK→SAVE 100    into the transfer-expense account
//  T3   02-01 00:00       3/4   BANK→CASH  50    ordinary transfer
//  R11  02-10 12:00       1     EURO     15 (10 EUR) FOOD
//  T2   02-14 10:00       3/4   BANK→CARD  30    card payment
//  R14  02-16 12:00       1     CARD       12    LUNCH
//  R12  02-20 12:00       0     CASH        5    SALARY, refund
//  R13  02-21 12:00       7     CASH        8    balance difference
//  T4   03-01 12:00       3/4   SAVE→BANK  25    out of the transfer-expense account
//  R18  03-02 08:00       1     CASH        7    FOOD
//  R19  03-03 08:00       1     CASH        3    no category
struct RecordBook {
    static constexpr const char* CASH = "A-CASH";
    static constexpr const char* BANK = "A-BANK";
    static constexpr const char* EURO = "A-EURO";
    static constexpr const char* CARD = "A-CARD";
    static constexpr const char* DEBIT = "A-DEBIT";
    static constexpr const char* SAVE = "A-SAVE";
    static constexpr const char* G_BANK = "G-BANK";
    static constexpr const char* G_CARDS = "G-CARDS";
    static constexpr const char* G_DEBIT = "G-DEBIT";
    static constexpr const char* G_SAVINGS = "G-SAVINGS";
    static constexpr const char* FOOD = "C-FOOD";
    static constexpr const char* LUNCH = "C-LUNCH";
    static constexpr const char* SALARY = "C-SALARY";
    static constexpr const char* USD = "USD_USD";
    static constexpr const char* EUR = "USD_EUR";

    // Builds the book in the context and saves it; the main currency row is
    // returned by mainCurrency().
    explicit RecordBook(store::Context& context);

    std::shared_ptr<InOutCome> record(const std::string& uid) const;
    std::shared_ptr<store::ManagedObject> mainCurrency() const { return usd_; }

    // Local time of 2024.
    static fnd::Date at(int month, int day, int hour = 0, int minute = 0);
    static fnd::Date day(int month, int day) { return at(month, day); }

    // Adds a saved record (legs of a transfer are two calls).
    std::shared_ptr<InOutCome> add(const std::string& uid, const std::string& kind,
                                   const std::string& asset, double amount, fnd::Date date,
                                   const std::string& category = "",
                                   const std::string& toAsset = "", const std::string& pair = "");

  private:
    store::Context& context_;
    bool building_ = true;  // the book is saved once when built
    std::shared_ptr<store::ManagedObject> usd_;
};

}  // namespace mbtest
