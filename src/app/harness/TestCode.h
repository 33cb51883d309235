#pragma once

#include <string>
#include <utility>
#include <vector>

#include "storage/MessageBook.h"

class SmsParsing;

// The developer harness behind the developer menu. Its message-parser
// regression check runs a table of synthetic sample messages, in groups by
// country, each row with the values its parser must read (date, amount,
// content, direction, instalment months); every mismatch and one summary per
// group go to the system log and to lines(), and nothing is stored or shown.
// Main thread, synchronous.
class TestCode {
  public:
    // Reads the installed book at each use.
    TestCode();
    explicit TestCode(MessageBook& book);

    // The sample table's resource (resources/message_samples.txt).
    static constexpr const char* kSampleResource = "message_samples";
    using Group = std::pair<std::string, std::vector<std::string>>;

    // Runs every group of the sample table in order.
    void pasteTest();
    // One group: its rows through the parser the title chooses. Answers the
    // number of mismatches.
    long checkAlgorithm(const std::vector<std::string>& rows, const std::string& title);
    // The amount in the main currency as text, by the built-in rates or the
    // book's own rate of that currency.
    std::string getMoneyByCurrency(const std::string& iso, double money, const std::string& mainIso);
    // Whether the parsed amount is the row's amount x of the sample's
    // currency, compared in that currency (a kept currency is not converted).
    bool sameInSampleCurrency(const SmsParsing& parsed, const std::string& iso, double x,
                              const std::string& mainIso, const std::string& bookIso) const;

    // Writes the cross-platform copy of the active store as
    // Documents/test/new_quenta.sqlite for inspection. The folder is not
    // made: without it nothing is written.
    void testMyDBToSyncSqlite();

    // The database check: every row whose uid (or the uid it hangs on) is
    // empty or "0" is logged and counted, records whose amounts disagree
    // with their currencies are logged, and one summary line ends it; then
    // every record whose currency row is missing is logged. No settings
    // value is ever logged. Answers the wrong-data count.
    int checkData();
    // Its parts: the rows (answers the wrong-data count) and the records'
    // currencies.
    int checkRows();
    void checkCurrencies();
    // Shows or hides the red debug line at the bottom.
    void removeBottomDebugView();
    // The month periods of every start day over 500 months: a period that
    // repeats the previous one's start or end, or begins on its end, is logged.
    void monthStartTest();
    // The card payment dates of every start and payment day from five years
    // back to ten ahead: a date inside its own period, equal to the
    // previous one or more than 31 days late is logged.
    void autoPaymentTest();
    // Copies the device's and the server's sync files into Documents.
    void testSyncData();
    // Downloads the current book's server store and delta files into
    // Documents (plain file names only).
    void downServerSyncData();
    // Refreshes the access token and logs the outcome, never the token.
    void testUpdateToken();
    // Shows the update notice again and lets its notification be scheduled.
    void test_ShowAppUpdate();
    // Translation tools over the string tables and files in Documents.
    void translationMacro();
    void translationMacro2();
    void translationMacro3();
    void translationMacro4();
    void translationMacro5();

    // Groups of a table file: a line "## title" starts a group, every other
    // non-empty line is a row ("\n" inside a row stands for a line break).
    static std::vector<Group> readSamples(const std::string& path);

    const std::vector<std::string>& lines() const { return lines_; }

    // Copies of the book are personal data: only the owner may read them.
    static void keepOwnerOnly(const std::string& path);

  private:
    void log(const std::string& line);
    MessageBook& book() const { return MessageBook::handedOr(book_); }

    MessageBook* book_ = nullptr;
    std::vector<std::string> lines_;
};
