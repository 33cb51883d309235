#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "storage/RecordKind.h"

// A time of day read from a message.
struct SmsClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const SmsClockTime&) const = default;
};

// What a parser read from one message, as plain values: no store rows, no
// numbers as text. The category and the duplicate check are added by
// SmsParseResolver, which reads the book.
struct SmsParseResult {
    // In currency units; negative for a cancellation; 0 when none was read.
    double amount = 0;
    // Income, Expense, or TransferChoice for a transfer between own accounts.
    mb::RecordKind kind = mb::RecordKind::Expense;
    // The transaction day at 00:00, or nothing.
    std::optional<fnd::Date> date;
    // The time of day the message gives (or the clock's when it gives none).
    std::optional<SmsClockTime> time;
    // The merchant or counterpart, without white space.
    std::string payee;
    // Instalment months, 0 for none.
    int instalment = 0;
    // ISO code of the kept sub-currency the amount is in; empty: the book's
    // main currency.
    std::string currencyIso;
    // The message with its line breaks made blanks.
    std::string message;
    // Whether the parser's country guesses a category, and the second text
    // the guess reads when the payee gives none.
    bool guessesCategory = false;
    std::string categoryText;

    // The day with the time of day added; nothing without a day.
    std::optional<fnd::Date> dateWithTime() const;
    // The time of day as the record keeps it ("9:05"); empty without one.
    std::string timeText() const;
    // A time text of a parser ("14:05", "9:5:30") read; nothing when it
    // does not start with hours and minutes.
    static std::optional<SmsClockTime> clockTimeOf(const std::string& text);
};
