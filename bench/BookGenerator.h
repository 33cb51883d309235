#pragma once

// Synthetic books for benchmarks and whole-program timings: a store file
// with the program's own layout (made by StoreStack from QuentaModel), filled
// with rows shaped as the program writes them, the same for the same options.
//
// Shape of a book of N records (N = rows of ZINOUTCOME, every kind and
// deleted rows included; the other tables have a fixed size except tag links
// and memos):
// - 5 currencies: USD main (rate 1, 2 decimals), EUR, GBP, JPY, KRW as
//   catalogue rows "USD_<ISO>" with rates.
// - 7 account groups with the first-run uids and statuses (cash 11, bank 1,
//   debit cards 3, credit cards 2, savings 4, investments 5, loans 10).
// - 14 accounts: two cash (USD, EUR), checking, EUR and JPY bank accounts,
//   savings, brokerage, a pension left out of totals (isReflect 1), a
//   mortgage that counts transfers as expense (transferExpense 1), three
//   credit cards with settlement and payment days tied to checking (one in
//   GBP, one paid automatically), a debit card on checking, and one deleted
//   account without records.
// - 42 categories: 6 income and 10 expense main categories with 25 subs
//   ("Bank Fees" under "Finance" takes transfer fees), and a deleted main.
// - 8 settings rows (data version, start day 1, month periods, sub-categories
//   and instalments on).
// - Records, drawn event by event in date order (a few days of jitter) over
//   `years` years ending on `lastDay`, between 07:00 and 23:00 local time.
//   By share of events: expenses 76 % (40 % of them on credit cards, 8 %
//   of card purchases in a foreign currency, 1 % uncategorised), incomes
//   9.5 %, transfers 12 % (two legs "3"/"4" sharing txUidTrans; a fifth with
//   a fee record "1" on the source account sharing txUidFee; a quarter into
//   credit cards, 7 % into the mortgage), instalment plans 1.5 % (2–12
//   monthly records on a credit card sharing cardDivideUid, "10001",
//   "(k/n)"; the last ones run past lastDay), balance differences 1 %
//   (kinds "7"/"8", category "-4"). About 2 % of events are deleted (isDel 1
//   on all their rows); live rows have isDel 0 or, for a quarter, null. The
//   newest 0.5 % of rows wait for the change journal (isSynced 1), the rest
//   are synced (2). About 1.2 rows per event.
// - 10 user tags and the two system tags; about 6 % of live incomes and
//   expenses carry one or two user tags, 1 % of live card expenses the
//   card-usage exception tag (TxTag rows with their tag and tx keys).
// - Memos: one per 250 records (at least 10), 5 % pinned, 3 % deleted.
// Z_PRIMARYKEY holds the greatest key of every table written.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/store/Error.h"

namespace mb::bench {

struct BookOptions {
    // Rows of ZINOUTCOME.
    std::int64_t records = 10000;
    std::uint64_t seed = 1;
    // The last day of the book, yyyyMMdd, and how many years it spans.
    int lastDay = 20251231;
    int years = 5;
    // The zone whose calendar days the records fall on (txDateStr); empty
    // means the device's.
    std::string timeZone;
};

// What a book holds, as written.
struct BookSummary {
    std::int64_t records = 0;
    std::int64_t deletedRecords = 0;   // isDel 1, of every kind
    std::int64_t incomes = 0;          // kind "0"
    std::int64_t expenses = 0;         // kind "1", fee and instalment records included
    std::int64_t transfers = 0;        // pairs of legs "3" + "4"
    std::int64_t fees = 0;             // fee records
    std::int64_t instalmentPlans = 0;  // plans
    std::int64_t instalmentRecords = 0;
    std::int64_t balanceRecords = 0;  // kinds "7" and "8"
    std::int64_t tagLinks = 0;
    int tags = 0;
    int memos = 0;
    int accounts = 0;
    int groups = 0;
    int categories = 0;
    int currencies = 0;
    int settings = 0;
};

class BookGenerator {
  public:
    // Raise when the rows written for the same options change, so that
    // cached books are made again.
    static constexpr int kVersion = 1;

    // The day of the run in UTC as yyyyMMdd, read once per process so that a
    // run crossing midnight keeps one day.
    static int today();

    explicit BookGenerator(BookOptions options);

    // Writes a new book at `storeFile`, replacing a file that is there (and
    // its journal). The folder is made when missing. The bulk rows go in one
    // transaction through prepared statements; a failure removes the file.
    store::Result<BookSummary> write(const std::filesystem::path& storeFile) const;

    // The book of these options in `folder` (a cache), written first when it
    // is not there yet. It is written beside its final name (a part file
    // of this process) and renamed into place, so an interrupted write never
    // leaves a book that looks done.
    store::Result<std::filesystem::path> cached(const std::filesystem::path& folder) const;

    const BookOptions& options() const { return options_; }

  private:
    BookOptions options_;
};

}  // namespace mb::bench
