#pragma once

#include <string>
#include <utility>
#include <vector>

#include "messages/SmsParsingServices.h"

// The developer harness behind the developer menu. Its message-parser
// regression check runs a table of synthetic sample messages, in groups by
// country, each row with the values its parser must read (date, amount,
// content, direction, instalment months); every mismatch and one summary per
// group go to the system log and to lines(), and nothing is stored or shown.
// Main thread, synchronous.
class TestCode {
  public:
    TestCode();
    explicit TestCode(SmsParsingServices services);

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
    // Shows or hides the red debug line at the bottom.
    void removeBottomDebugView();

    // Groups of a table file: a line "## title" starts a group, every other
    // non-empty line is a row ("\n" inside a row stands for a line break).
    static std::vector<Group> readSamples(const std::string& path);

    const std::vector<std::string>& lines() const { return lines_; }

  private:
    void log(const std::string& line);
    SmsParsingServices services_;
    std::vector<std::string> lines_;
};
