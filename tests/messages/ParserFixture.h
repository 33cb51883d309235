#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messages/SmsParsing.h"
#include "storage/StorageFixture.h"
#include "support/ManualClock.h"
#include "support/MessageBookStandIn.h"

class Currency;

namespace parsertest {

// 2024-03-10 14:05 UTC, a Sunday.
constexpr int64_t kMarch = 1710079500000;
// 2024-01-05 09:00 UTC.
constexpr int64_t kJanuary = 1704445200000;
// The fallback date the intake hands every parser: 2024-02-01.
constexpr int64_t kPastDate = 1706745600000;
constexpr const char* kPast = "20240201";
// The clock's time of day as the parsers write it when a message has none.
constexpr const char* kNow = "14:5";

// What a message must give: amount, date (yyyyMMdd), time, direction,
// instalment months, payee and the ISO of a kept sub-currency ("" for the
// main currency).
struct Expect {
    const char* text;
    const char* amount;
    const char* date;
    const char* time;
    const char* doType;
    const char* installment;
    const char* payee;
    const char* currency = "";
};

// The synthetic messages of one registry entry, with the book they are
// read in (its main currency and decimals).
struct Table {
    const char* entry;
    const char* mainIso;
    int mainPoint;
    std::span<const Expect> rows;
};
std::span<const Table> englishTables();
std::span<const Table> latinTables();
std::span<const Table> easternTables();
// The table of an entry (every file's tables searched).
const Table& tableOf(std::string_view entry);

// Parsers made through the registry, with the book's currencies, macro
// names and removal words answered from memory.
class ParserTest : public storagetest::StorageTest {
  protected:
    mbtest::ManualClock clock{kMarch};
    std::vector<std::string> macros;
    std::vector<std::string> removal;
    std::vector<std::shared_ptr<Currency>> subs;
    std::shared_ptr<Currency> main;

    std::shared_ptr<Currency> currency(const std::string& iso, int point);
    // The book's main currency and the sub-currencies it keeps.
    void book(const std::string& mainIso, int mainPoint,
              const std::vector<std::pair<std::string, int>>& kept = {});
    // The book the parsers read: the fields above, on a device in the US.
    MessageBook& services();
    // The book the intake driver reads on a device of the region: no macros
    // of the book's, no accounts, not in Turkish.
    MessageBook& intakeServices(const std::string& region);
    // The message through the intake driver on a device of the region: the
    // parser it chose must be `parser`; nothing when it made none.
    std::optional<SmsParseResult> throughIntake(const std::string& text, const std::string& region,
                                                const std::string& parser);

    // A parser of the registry entry, run on the text.
    std::unique_ptr<SmsParsing> parse(const std::string& entry, const std::string& text,
                                      const std::string& macro = "",
                                      const std::string& keyword = "");
    void check(const std::string& entry, const Expect& e);
    // The table under two device locales with opposite separators (en_US
    // and de_DE): every message must read the same under both.
    void checkTable(const Table& table);
    void setDeviceLocale(const std::string& locale);

  private:
    mbtest::MessageBookStandIn book_;
    mbtest::MessageBookStandIn intakeBook_;
};

std::string dateOf(const SmsParsing& parser);
// The parser's typed result against the row.
void checkResult(const SmsParsing& parser, const Expect& e);

}  // namespace parsertest
