// The tab-separated import against the hand-computed book: encodings kept
// through the rewrite, dates under each order, the first problem of a line,
// amounts, transfer legs, the unread tail and the one-transaction save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup/RecoveryFile.h"
#include "backup/RecoveryJournal.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TextFile.h"
#include "storage/RecordBookTest.h"
#include "support/ErrorLogCheck.h"

namespace backuptest {
namespace {

using Enc = fnd::TextFile::Encoding;
using Order = RecoveryLineReader::DateOrder;
using mbtest::RecordBook;

// The titles stand without a line end, so a test puts "\n" in front of each line it adds, and a
// file whose lines have all been saved compares equal to kHeader itself. Some tests put lines of
// up to eleven cells under these eight titles: the cells are found by position, counted from zero,
// with the amount at 5, the amount in the record's currency at 8, the currency at 9 and the amount
// in the account's currency at 10.
const char* const kHeader = "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo";

// Reads in binary so that a byte-order mark, a CR and the kind of line end all count in the
// comparison. A file that cannot be opened gives an empty string, the same as an empty file, so a
// test that must tell the two apart asks the file system.
std::string bytesAt(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// UTF-8 text in an encoding, with its byte-order mark when asked.
std::string encoded(const std::string& utf8, Enc e, bool bom) {
    // The mark has two uses: decoding it alone gives a TextFile set to the encoding, whose
    // encode() then converts the text, and it is put in front of the result only when bom is set.
    // The probe needs it even for text that is to have no mark.
    const std::string mark = e == Enc::Utf16LE   ? std::string("\xFF\xFE")
                             : e == Enc::Utf16BE ? std::string("\xFE\xFF")
                                                 : std::string("\xEF\xBB\xBF");
    const fnd::TextFile probe = fnd::TextFile::decode(mark, e);
    return (bom ? mark : std::string()) + probe.encode(utf8);
}

// Puts import files into PathUtil::document(), where RecoveryFile::read finds them by their bare
// name, and checks the outcome in two places, the bytes of the file and the rows of ZINOUTCOME.
// The lines lean on the base fixture's book: Wallet is A-CASH, Bank A-BANK and Euro A-EURO, and
// 1.5 USD make one EUR.
class RecoveryImportTest : public storagetest::RecordBookTest {
  protected:
    std::filesystem::path put(const std::string& name, const std::string& bytes) {
        const auto path = PathUtil::document() / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the caller reads the file. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path putText(const std::string& name, const std::string& utf8) {
        return put(name, encoded(utf8, Enc::Utf8, false));
    }
    // The condition is pasted behind an AND, so one with an OR at its top level needs its own
    // brackets, or rows marked as deleted would be counted too.
    int64_t count(const std::string& where) {
        return scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZISDEL = 0 AND " + where);
    }
    // An empty string means the line has no problem and can be saved, so one comparison covers
    // good and bad lines. Otherwise it is the menuId that tells the kinds of problem apart, such
    // as "1" for the date or "4" for an account that is not found.
    static std::string problemOf(const RecoveryFile& f, size_t i) {
        const RecoveryData::Problem* problem = f.problem(i);
        return problem ? problem->menuId : "";
    }
};

TEST_F(RecoveryImportTest, EachEncodingIsReadAndRewrittenInItsOwnForm) {
    // This line names an account the book lacks, so the save leaves it behind. It gives the
    // rewrite something to encode again, Korean text included, and its closing tab and missing
    // line end must come back unchanged.
    const std::string kept = "03/01/2024\tNowhere\tFood\t\t점심\t5\tExpenses\t";
    const std::string text = std::string(kHeader) + "\n03/01/2024\tWallet\tFood\t\t점심 김밥\t12.5\tExpenses\tmemo\n" + kept;
    struct Case {
        const char* name;
        Enc encoding;
        bool bom;
    } cases[] = {
        {"le.txt", Enc::Utf16LE, true},
        {"be.txt", Enc::Utf16BE, true},
        {"plain.tsv", Enc::Utf8, false},
        {"marked.tsv", Enc::Utf8, true},
        {"utf8-named.txt", Enc::Utf8, false},
    };
    // The rounds share one book and each adds the same record, so the count at the end must equal
    // the number of rounds that saved: five files, five records.
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = put(c.name, encoded(text, c.encoding, c.bom));
        auto file = RecoveryFile::read(c.name, Order::MMddyyyy);
        ASSERT_EQ(file.size(), 2u);
        EXPECT_EQ(file.line(0)->content, "점심 김밥");
        EXPECT_EQ(file.line(0)->recoveryFileEncoding, c.encoding);
        auto result = file.saveAll();
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(*result, 1);
        ++saved;
        // The expected bytes are built with the case's own encoding and mark. A rewrite that
        // turned everything into UTF-8, or added or lost a mark, would fail here even though the
        // text reads the same.
        EXPECT_EQ(bytesAt(path), encoded(std::string(kHeader) + "\n" + kept, c.encoding, c.bom));
    }
    EXPECT_EQ(count("ZCONTENT = '점심 김밥' AND ZAMOUNT = 12.5 AND ZMEMO = 'memo'"), saved);
}

// Two kinds of failure are kept apart. A cell with enough parts but no valid date still gives a
// result, with shownText for the message and no date, and becomes a problem of its line; a cell
// with too few parts gives no result at all, which ends the reading of the file.
TEST_F(RecoveryImportTest, DatesFollowTheOrderInForce) {
    struct Case {
        const char* cell;
        Order order;
        int ymd;            // 0: no date
        // Only a time with seconds counts: "14:30:00" gives 14 * 3600 + 30 * 60 = 52200, while
        // "14:30" is accepted and leaves the date at midnight.
        double secondsIn;   // time of day
        const char* shown;  // as the message names it
    } cases[] = {
        {"03/15/24", Order::MMddyyyy, 20240315, 0, "03152024"},
        {"15.03.70", Order::ddMMyyyy, 0, 0, "15031970"},
        {"2024. 3. 15. 14:30:00", Order::yyyyMMdd, 20240315, 14 * 3600 + 30 * 60, "2024. 3. 15. 14:30:00"},
        {"2024-03-15 14:30", Order::yyyyMMdd, 20240315, 0, "2024.03.15 14:30"},
        {"2024.13.01", Order::yyyyMMdd, 0, 0, "2024.13.01"},
        {"13/01/2024", Order::MMddyyyy, 0, 0, "13.01.2024"},
        {"13/01/2024", Order::ddMMyyyy, 20240113, 0, "13.01.2024"},
        {"2024.15.03", Order::yyyyddMM, 20240315, 0, "2024.15.03"},
        {"2024.02.30", Order::yyyyMMdd, 0, 0, "2024.02.30"},
        {"2024%2F03%2F15", Order::yyyyMMdd, 20240315, 0, "2024.03.15"},
        {"2024.03.15", Order::Unknown, 0, 0, "2024.03.15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto read = RecoveryLineReader::readDate(c.cell, c.order);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->shownText, c.shown);
        if (c.ymd == 0) {
            EXPECT_FALSE(read->date);
            continue;
        }
        ASSERT_TRUE(read->date);
        EXPECT_EQ(DateHelper::intDefault(*read->date), c.ymd);
        // Takes the number apart by division: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3
        // and 20240315 % 100 is 15. The difference from that midnight is the time of day alone.
        const fnd::Date midnight = DateHelper::makeDateByInt(c.ymd / 10000, c.ymd / 100 % 100, c.ymd % 100);
        EXPECT_EQ(read->date->timeIntervalSinceDate(midnight), c.secondsIn);
    }
    // Too few parts cannot be read at all (the reading stops there).
    for (const char* cell : {"", "2024.03", "   "})
        EXPECT_FALSE(RecoveryLineReader::readDate(cell, Order::yyyyMMdd)) << cell;

    EXPECT_EQ(RecoveryLineReader::dateOrderFromTemplate("MM/dd/yyyy"), Order::MMddyyyy);
    EXPECT_EQ(RecoveryLineReader::dateOrderFromTemplate("dd.MM.yyyy"), Order::ddMMyyyy);
    EXPECT_EQ(RecoveryLineReader::dateOrderFromTemplate("yyyy. MM. dd."), Order::yyyyMMdd);
    // U+200F is the invisible right-to-left mark. With it between the letters and the slashes the
    // template matches none of the known orders, so the result is Unknown, not a guess from the
    // letters.
    EXPECT_EQ(RecoveryLineReader::dateOrderFromTemplate("dd\u200F/MM\u200F/yyyy"), Order::Unknown);
    EXPECT_EQ(RecoveryFile::defaultDateOrder(), Order::MMddyyyy);  // en_US
}

// No order is guessed from the cells, even where a four-digit year comes first. Once ddMMyyyy is
// chosen the second line becomes good, while 2024.03.15 still fails, as its parts do not fit that
// order.
TEST_F(RecoveryImportTest, UnderAnUnknownOrderEveryDateAsksForTheOrder) {
    putText("orders.tsv", std::string(kHeader) + "\n2024.03.15\tWallet\tFood\t\ta\t1\tExpenses\t\n"
                                                 "15.03.2024\tWallet\tFood\t\tb\t1\tExpenses\t");
    auto unknown = RecoveryFile::read("orders.tsv", Order::Unknown);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(problemOf(unknown, 0), "1");
    EXPECT_EQ(problemOf(unknown, 1), "1");
    EXPECT_EQ(unknown.line(0)->menuItem->text,
              "2024.03.15 : " + NSStringLocalized::localizedXml("popup_message35"));
    auto chosen = RecoveryFile::read("orders.tsv", Order::ddMMyyyy);
    EXPECT_EQ(problemOf(chosen, 0), "1");
    EXPECT_EQ(problemOf(chosen, 1), "");
}

// The cases with several faults fix the order of the checks. The last line has a bad date, an
// unknown account and an unusable type and reports "1"; with a good date the same faults report
// "4", and with a good account too "2". A change in that order changes which fault the person is
// told of first.
TEST_F(RecoveryImportTest, ALineShowsItsFirstProblemOnly) {
    struct Case {
        const char* line;
        const char* code;
    } cases[] = {
        {"03/01/2024\tWallet\tFood\tLunch\tok\t1\tExpenses", ""},
        {"03/01/2024\tNowhere\tFood\t\tx\t1\tBalance", "4"},     // account before type
        {"03/01/2024\tWallet\tFood\t\tx\t1\tBalance", "2"},
        {"03/01/2024\tWallet\tSavings\t\tx\t1\tTransfer-In", "2"},
        {"03/01/2024\tWallet\tDrinks\t\tx\t1\tExpenses", "3"},
        {"03/01/2024\tWallet\tSalary\tLunch\tx\t1\tIncome", "5"},  // Lunch lies under Food
        {"03/01/2024\tWallet\tFood\tBrunch\tx\t1\tExpenses", "5"},
        {"03/01/2024\tWallet\tNowhere\t\tx\t1\tTransfer out", "4"},
        {"03/01/2024\tWallet\tFood\t\tx\t1\tExpenses\t\t1\tJPY", "9"},
        {"03/01/2024\tWallet\tFood\t\tx\t1\tExpenses\t\t1\tEUR", ""},
        {"13/01/2024\tNowhere\tFood\t\tx\t1\tBalance", "1"},
    };
    std::string text = kHeader;
    // Most of these lines have only seven cells, the fewest a line may have; the memo and the
    // cells behind it may be missing altogether.
    for (const auto& c : cases) text += std::string("\n") + c.line;
    putText("problems.tsv", text);
    auto file = RecoveryFile::read("problems.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(problemOf(file, i), cases[i].code) << cases[i].line;
    // The message is a template in which "$" stands for the name that was not found, so the
    // expected text is built from the same localized string and holds in whichever language it is
    // loaded.
    EXPECT_EQ(file.line(1)->menuItem->text,
              fnd::text::replaceOccurrences(NSStringLocalized::localizedXml("popup_message37"), "$", "Nowhere"));
    EXPECT_EQ(file.line(8)->menuItem->text, "JPY - No currency.");
    // With a sub-category given, the line carries the uid of the sub-category, not that of Food
    // above it.
    EXPECT_EQ(file.line(0)->categoryUid, RecordBook::LUNCH);
}

// Each line leaves out different cells to show where a missing amount comes from. The record
// amount falls back to column 5; the account amount falls back to the record amount when both
// share a currency, and otherwise is converted at the rate.
TEST_F(RecoveryImportTest, AmountsFallBackColumnByColumn) {
    putText("amounts.tsv",
            std::string(kHeader) +
                "\n03/01/2024\tWallet\tFood\t\tplain\t1,234.5\tExpenses\tm\n"
                "03/01/2024\tEuro\tFood\t\tin euro\t15\tExpenses\t\t10\tEUR\n"
                "03/01/2024\tEuro\tFood\t\tstated\t15\tExpenses\t\t\tEUR\t9.99\n"
                "03/01/2024\tEuro\tFood\t\tconverted\t15\tExpenses\t\t\t\t\n");
    auto file = RecoveryFile::read("amounts.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 4u);
    std::vector<RecoveryFile::Line> l;
    for (std::size_t i = 0; i < file.size(); ++i) l.push_back(file.line(i));
    EXPECT_EQ(l[0]->amount, "1234.5");
    EXPECT_EQ(l[0]->amountSub, "1234.5");
    EXPECT_EQ(l[0]->amountAccount, "1234.5");
    EXPECT_EQ(l[1]->amountSub, "10");
    EXPECT_EQ(l[1]->amountAccount, "10");  // the account keeps the record's currency
    EXPECT_EQ(l[2]->amountSub, "15");      // empty column 8: column 5
    EXPECT_EQ(l[2]->amountAccount, "9.99");
    // Compared as a number, since the conversion 15 / 1.5 fixes the value 10 but not how its text
    // is written. The other amounts come from cells, so their text is checked as it stands.
    EXPECT_EQ(fnd::text::doubleValue(l[3]->amountAccount), 10);  // 15 USD at 1.5 per EUR
    ASSERT_TRUE(file.saveAll());
    EXPECT_EQ(count("ZCONTENT = 'plain' AND ZAMOUNT = 1234.5 AND ZAMOUNTACCOUNT = 1234.5"), 1);
    EXPECT_EQ(count("ZCONTENT = 'in euro' AND ZAMOUNTSUB = 10 AND ZAMOUNT = 15 AND ZCURRENCYUID = 'USD_EUR'"), 1);
    EXPECT_EQ(count("ZCONTENT = 'stated' AND ZAMOUNTACCOUNT = 9.99"), 1);
    EXPECT_EQ(count("ZCONTENT = 'converted' AND ZAMOUNTACCOUNT = 10 AND ZCURRENCYUID = 'USD_USD'"), 1);
}

// An outgoing line writes both legs of the transfer, so a Transfer-In line is not saved by itself:
// it shows problem "2" and only lends its account amount to the leg it matches. Saving it as well
// would enter the transfer twice.
TEST_F(RecoveryImportTest, TransferInLinesGiveTheirAccountAmountToTheMatchingOutLeg) {
    const std::string in = "03/01/2024\tEuro\tBank\t\tto euro\t30\tTransfer-In\tfx\t\t\t19.5";
    const std::string path = (PathUtil::document() / "transfers.tsv").string();
    putText("transfers.tsv", std::string(kHeader) +
                                 "\n03/01/2024\tBank\tEuro\t\tto euro\t30\tTransfer-Out\tfx\n" + in +
                                 "\n03/01/2024\tBank\tEuro\t\tunmatched\t40\tTransfer out\t");
    auto file = RecoveryFile::read("transfers.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(problemOf(file, 1), "2");
    auto saved = file.saveAll();
    ASSERT_TRUE(saved) << saved.error().message;
    // The result counts lines taken from the file, not records: two outgoing lines make four
    // records here.
    EXPECT_EQ(*saved, 2);
    EXPECT_EQ(count("ZCONTENT = 'to euro' AND ZDO_TYPE = '3' AND ZASSETUID = 'A-BANK' AND ZAMOUNTACCOUNT = 30"), 1);
    EXPECT_EQ(count("ZCONTENT = 'to euro' AND ZDO_TYPE = '4' AND ZASSETUID = 'A-EURO' AND ZAMOUNTACCOUNT = 19.5"), 1);
    // Without a line of its own the incoming leg converts at the rate.
    EXPECT_EQ(count("ZCONTENT = 'unmatched' AND ZDO_TYPE = '4' AND ZAMOUNTACCOUNT = 26.67"), 1);
    // Both legs carry the same ZTXUIDTRANS, which is what ties the two records together as one
    // transfer.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME WHERE ZCONTENT = 'to euro'"), 1);
    // The incoming line stays in the file even though its 19.5 has been used, because the rewrite
    // takes out only the lines that were saved.
    EXPECT_EQ(bytesAt(path), std::string(kHeader) + "\n" + in);
}

// Pairing of an outgoing transfer line with an incoming one of the file:
// the same date, the accounts the other way round, the same memo and
// content (spaces aside) and the same amount in the main currency's
// digits; the first such line in file order gives its account amount.
struct PairingCase {
    const char* name;
    std::vector<std::string> lines;  // "$" stands for the case's content
    double incomingAmount;           // of each outgoing line's leg into Euro
    int outgoing;
};

// The defaults here and in inLine() describe a matching pair, so a case spells out only what it
// changes. "$" is kept as a mark and is replaced with the case's content once the lines are put
// together.
std::string outLine(const std::string& amount = "30", const std::string& memo = "fx") {
    return "03/01/2024\tBank\tEuro\t\t$\t" + amount + "\tTransfer-Out\t" + memo;
}
// Runs from Euro to Bank, the other way round from outLine(). The two cells behind the memo stay
// empty so that accountAmount lands in column 10, the account's amount.
std::string inLine(const std::string& accountAmount, const std::string& amount = "30",
                   const std::string& memo = "fx", const std::string& date = "03/01/2024",
                   const std::string& content = "$") {
    return date + "\tEuro\tBank\t\t" + content + "\t" + amount + "\tTransfer-In\t" + memo + "\t\t\t" +
           accountAmount;
}

TEST_F(RecoveryImportTest, AnOutgoingTransferTakesTheFirstMatchingIncomingLine) {
    // Without a line of its own the leg into Euro converts 30 USD at 1.5.
    const std::vector<PairingCase> cases = {
        {"matched", {outLine(), inLine("19.5")}, 19.5, 1},
        {"incoming first", {inLine("19.5"), outLine()}, 19.5, 1},
        {"no incoming line", {outLine()}, 20, 1},
        {"other date", {outLine(), inLine("19.5", "30", "fx", "03/02/2024")}, 20, 1},
        {"other memo", {outLine(), inLine("19.5", "30", "fy")}, 20, 1},
        {"other content", {outLine(), inLine("19.5", "30", "fx", "03/01/2024", "$ too")}, 20, 1},
        {"spaces around memo and content",
         {outLine(), inLine("19.5", "30", " fx ", "03/01/2024", " $ ")}, 19.5, 1},
        {"amount within the main digits", {outLine(), inLine("19.5", "30.004")}, 19.5, 1},
        {"other amount", {outLine(), inLine("19.5", "30.01")}, 20, 1},
        {"accounts not the other way round",
         {outLine(), "03/01/2024\tBank\tEuro\t\t$\t30\tTransfer-In\tfx\t\t\t19.5"}, 20, 1},
        {"first of two candidates", {outLine(), inLine("19.5"), inLine("18")}, 19.5, 1},
        {"first of two candidates around the outgoing line", {inLine("18"), outLine(), inLine("19.5")}, 18, 1},
        {"one incoming line for two outgoing", {outLine(), outLine(), inLine("19.5")}, 19.5, 2},
        {"a candidate with another amount before the match",
         {outLine(), inLine("17", "31"), inLine("19.5")}, 19.5, 1},
        {"an outgoing line the other way round is no candidate",
         {outLine(), "03/01/2024\tEuro\tBank\t\t$\t30\tTransfer-Out\tfx\t\t\t19.5"}, 20, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PairingCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // All cases write into one book, so each has a content of its own to keep its records
        // apart. The queries compare it with "=", as a prefix match would let "pairing 1" count
        // those of "pairing 10" too.
        const std::string content = "pairing " + std::to_string(i);
        std::string text = kHeader;
        for (const std::string& line : c.lines)
            text += "\n" + fnd::text::replaceOccurrences(line, "$", content);
        const std::string name = "pairing-" + std::to_string(i) + ".tsv";
        putText(name, text);
        auto file = RecoveryFile::read(name, Order::MMddyyyy);
        auto saved = file.saveAll();
        ASSERT_TRUE(saved) << saved.error().message;
        // Counted first without the amount and then with it: the first count shows that no leg is
        // missing or doubled, the second that each one has the expected amount. A leg with a wrong
        // amount passes here and fails below. For the amounts, 30.004 becomes 30.00 in two digits
        // and matches 30, while 30.01 does not.
        EXPECT_EQ(count("ZCONTENT = '" + content + "' AND ZDO_TYPE = '4' AND ZASSETUID = 'A-EURO'"), c.outgoing);
        EXPECT_EQ(count("ZCONTENT = '" + content + "' AND ZDO_TYPE = '4' AND ZASSETUID = 'A-EURO' AND " +
                        "ZAMOUNTACCOUNT = " + std::to_string(c.incomingAmount)),
                  c.outgoing);
    }
}

TEST_F(RecoveryImportTest, LinesFromAnUnreadableOneOnStayByteForByte) {
    // Once a line cannot be read, nothing after it is looked at. The second line here is complete
    // and would save, yet it has to stay in the file unread, with its quotes, its CR LF, the blank
    // line and the missing last line end untouched.
    const std::string tail =
        "03/01/2024\tWallet\tFood\n"          // fewer than seven cells: reading stops
        "03/01/2024\tWallet\tFood\t\t\"q\"\t2\tExpenses\t\r\n"
        "\n"
        "not\ta date";
    const auto path = putText("tail.tsv", std::string(kHeader) + "\r\n03/01/2024\tWallet\tFood\t\tfirst\t1\tExpenses\t\r\n"
                                                                 "\t\t\n" +
                                              tail);
    auto file = RecoveryFile::read("tail.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file.failedLine(), 4u);
    EXPECT_EQ(file.line(0)->memo, "");  // the CR of the line end is no part of the memo
    ASSERT_TRUE(file.saveAll());
    EXPECT_EQ(count("ZCONTENT = 'first'"), 1);
    EXPECT_EQ(bytesAt(path), std::string(kHeader) + "\r\n" + tail);
}

TEST_F(RecoveryImportTest, TheLastLineSavedInTheEntryScreenTakesTheFileAlong) {
    const auto path = putText("one.tsv", std::string(kHeader) + "\n03/01/2024\tWallet\t\"Food\"\t\tlast\t1\tExpenses\t");
    auto file = RecoveryFile::read("one.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 1u);
    // Taking the only line of the file removes the file, header and all, and a second call on the
    // same line answers false. The category stands in quotes in this file and is still found.
    EXPECT_TRUE(file.line(0)->saveAction());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(file.line(0)->saveAction());

    // A bulk save that takes every line leaves the header alone.
    const auto all = putText("all.tsv", std::string(kHeader) + "\n03/01/2024\tWallet\tFood\t\ta\t1\tExpenses\t");
    auto every = RecoveryFile::read("all.tsv", Order::MMddyyyy);
    ASSERT_TRUE(every.saveAll());
    EXPECT_EQ(bytesAt(all), kHeader);
}

// Having nothing to save is a success with a count of 0, not an error, and the file keeps every
// byte, its last line end included. The first line fails on its account, the second on its date,
// as there is no month 13.
TEST_F(RecoveryImportTest, AFileWhoseEveryLineFailsIsKeptAsItWas) {
    const std::string text = std::string(kHeader) + "\n03/01/2024\tNowhere\tFood\t\ta\t1\tExpenses\t\n"
                                                    "13/13/2024\tWallet\tFood\t\tb\t1\tExpenses\t\n";
    const auto path = putText("failing.tsv", text);
    auto file = RecoveryFile::read("failing.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 2u);
    auto saved = file.saveAll();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, 0);
    EXPECT_EQ(bytesAt(path), text);
}

TEST_F(RecoveryImportTest, SwipeDeleteTakesOneLineOut) {
    const auto path = putText("swipe.tsv", std::string(kHeader) + "\n03/01/2024\tWallet\tFood\t\ta\t1\tExpenses\t\n"
                                                                  "03/01/2024\tWallet\tFood\t\tb\t2\tExpenses\t");
    auto file = RecoveryFile::read("swipe.tsv", Order::MMddyyyy);
    // Removing a line rewrites the file at once, without a save, and the removed line makes no
    // record.
    ASSERT_TRUE(file.removeLine(0));
    EXPECT_EQ(bytesAt(path), std::string(kHeader) + "\n03/01/2024\tWallet\tFood\t\tb\t2\tExpenses\t");
    EXPECT_EQ(count("ZCONTENT IN ('a', 'b')"), 0);
}

TEST_F(RecoveryImportTest, TenThousandLinesAreSavedInOneTransactionOrNotAtAll) {
    std::string text = kHeader;
    for (int i = 0; i < 10000; ++i)
        text += "\n03/01/2024\tWallet\tFood\t\tbulk " + std::to_string(i) + "\t" + std::to_string(i % 90 + 1) +
                "\tExpenses\t";
    const auto path = putText("bulk.tsv", text);
    // The store refuses one row in the middle: nothing of the batch may stay.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON ZINOUTCOME WHEN NEW.ZCONTENT = 'bulk 5000' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        // Both log entries are expected only inside this block, which holds the refused save; the
        // later save that must succeed runs outside it.
        mbtest::ExpectedErrorLog storeRefused("store", "refused");
        mbtest::ExpectedErrorLog saveRefused("BaseRepository", "refused");
        auto file = RecoveryFile::read("bulk.tsv", Order::MMddyyyy);
        ASSERT_EQ(file.size(), 10000u);
        EXPECT_FALSE(file.saveAll());
    }
    // The lines before number 5000 went in ahead of the refused one, so a count of 0 shows that
    // they were rolled back and not merely that the save stopped.
    EXPECT_EQ(count("ZCONTENT LIKE 'bulk %'"), 0);
    EXPECT_EQ(bytesAt(path), text);
    exec("DROP TRIGGER refuse");
    auto file = RecoveryFile::read("bulk.tsv", Order::MMddyyyy);
    auto saved = file.saveAll();
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(*saved, 10000);
    EXPECT_EQ(count("ZCONTENT LIKE 'bulk %'"), 10000);
    EXPECT_EQ(bytesAt(path), kHeader);
}

// The save tells how far it is batch by batch, and a stop at any batch, the
// last one's included, leaves the book and the file as they were.
TEST_F(RecoveryImportTest, AStoppedSaveLeavesBookAndFileAsTheyWere) {
    std::string text = kHeader;
    // Seven lines more than three full batches make the last report come from a part batch, so the
    // numbers told must end with the line count itself and not with a multiple of kSaveBatch.
    const std::size_t lines = 3 * RecoveryFile::kSaveBatch + 7;
    for (std::size_t i = 0; i < lines; ++i)
        text += "\n03/01/2024\tWallet\tFood\t\tstop " + std::to_string(i) + "\t5\tExpenses\t";
    text += "\n03/01/2024\tNowhere\tFood\t\tkept\t5\tExpenses\t";
    const auto path = putText("stop.tsv", text);
    const std::vector<std::size_t> told = {RecoveryFile::kSaveBatch, 2 * RecoveryFile::kSaveBatch,
                                           3 * RecoveryFile::kSaveBatch, lines};
    for (std::size_t stopAt : told) {
        SCOPED_TRACE(stopAt);
        std::vector<std::size_t> heard;
        auto file = RecoveryFile::read("stop.tsv", Order::MMddyyyy);
        auto saved = file.saveAll([&](std::size_t done, std::size_t of) {
            // The total counts only the lines that can be saved. The file has one more, for the
            // unknown account Nowhere, and that one must not show in the progress.
            EXPECT_EQ(of, lines);
            heard.push_back(done);
            // Returning false asks the save to stop. Since done reaches stopAt exactly, the answer
            // turns false at that batch, and heard.back() then shows that no further report
            // followed. For the last entry of told every line has been reported done and the stop
            // must still undo them all.
            return done < stopAt;
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(heard.back(), stopAt);
        EXPECT_EQ(count("ZCONTENT LIKE 'stop %'"), 0);
        EXPECT_EQ(bytesAt(path), text);
    }
    std::vector<std::size_t> heard;
    auto file = RecoveryFile::read("stop.tsv", Order::MMddyyyy);
    auto saved = file.saveAll([&](std::size_t done, std::size_t) {
        heard.push_back(done);
        return true;
    });
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(*saved, static_cast<int>(lines));
    EXPECT_EQ(heard, told);
    EXPECT_EQ(count("ZCONTENT LIKE 'stop %'"), static_cast<int>(lines));
    EXPECT_EQ(bytesAt(path), std::string(kHeader) + "\n03/01/2024\tNowhere\tFood\t\tkept\t5\tExpenses\t");
}

// A line read while the book had an account of its name, saved after that
// name went (a sync, another screen): nothing of the file is saved, and the
// next read lists that line with its problem and saves the rest.
TEST_F(RecoveryImportTest, ASaveAfterALinesAccountLostItsNameSavesNothingUntilReadAgain) {
    const std::string gone = "03/01/2024\tWallet\tFood\t\tgone account\t5\tExpenses\t";
    const std::string text = std::string(kHeader) + "\n03/01/2024\tBank\tFood\t\tstays good\t6\tExpenses\t\n" + gone;
    const auto path = putText("changed.tsv", text);
    auto file = RecoveryFile::read("changed.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(problemOf(file, 1), "");
    // Wallet is the name of A-CASH, so renaming it leaves the second line without its account
    // while the file object still holds the line as good. The save has to look the account up
    // again and not rely on what the reading found.
    asset("A-CASH")->setNicName("Purse");
    ASSERT_TRUE(context().save());
    reload();
    EXPECT_FALSE(file.saveAll());
    EXPECT_EQ(count("ZCONTENT IN ('stays good', 'gone account')"), 0);
    EXPECT_EQ(bytesAt(path), text);
    // A journal left behind by the refused save would be picked up by the next read, so the
    // failure has to clear it away or not write it at all.
    EXPECT_FALSE(std::filesystem::exists(RecoveryJournal(path).path()));
    auto again = RecoveryFile::read("changed.tsv", Order::MMddyyyy);
    EXPECT_EQ(problemOf(again, 1), "4");
    auto saved = again.saveAll();
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(*saved, 1);
    EXPECT_EQ(count("ZCONTENT = 'stays good'"), 1);
    EXPECT_EQ(bytesAt(path), std::string(kHeader) + "\n" + gone);
}

// A file or a line past the caps is not read, and says why in the person's
// words; a file just under them is read.
TEST_F(RecoveryImportTest, AFileOrALinePastTheCapsIsRefusedWithItsReason) {
    const std::string line = "\n03/01/2024\tWallet\tFood\t\tcapped\t5\tExpenses\t";
    struct Case {
        const char* name;
        std::string text;
        RecoveryFile::Refusal refusal;
        std::string message;
    } cases[] = {
        {"large.tsv", std::string(kHeader) + line + "\t" + std::string(RecoveryFile::kMaxFileBytes, 'x'),
         RecoveryFile::Refusal::FileTooLarge,
         "The file is larger than 8 MB; split it into smaller files to import it."},
        {"long.tsv", std::string(kHeader) + line + line + std::string(RecoveryFile::kMaxLineBytes, 'x'),
         RecoveryFile::Refusal::LineTooLong, "Line 3 is longer than 16384 bytes; the file was not read."},
        {"fits.tsv", std::string(kHeader) + line + std::string(RecoveryFile::kMaxLineBytes - line.size(), 'x'),
         RecoveryFile::Refusal::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = putText(c.name, c.text);
        auto file = RecoveryFile::read(c.name, Order::MMddyyyy);
        EXPECT_EQ(file.refusal(), c.refusal);
        EXPECT_EQ(file.refusalText(), c.message);
        // A refused file gives no lines at all, not even the good ones ahead of the line that is
        // too long, so a part of it cannot be saved by mistake.
        EXPECT_EQ(file.size(), c.refusal == RecoveryFile::Refusal::None ? 1u : 0u);
        EXPECT_EQ(bytesAt(path), c.text);
    }
}

// An amount the book cannot hold exactly stays in the file with its reason,
// in any column it stands in.
TEST_F(RecoveryImportTest, AnAmountPastTheBoundStaysInTheFile) {
    const std::vector<std::string> past = {
        "03/01/2024\tWallet\tFood\t\ttwenty nines\t99999999999999999999\tExpenses\t",
        "03/01/2024\tWallet\tFood\t\texponent\t1e400\tExpenses\t",
        "03/01/2024\tEuro\tFood\t\tsub column\t15\tExpenses\t\t1e20\tEUR",
        "03/01/2024\tEuro\tFood\t\taccount column\t15\tExpenses\t\t\tEUR\t1e300"};
    std::string text = kHeader;
    for (const auto& l : past) text += "\n" + l;
    // 9007199254740992 is 2 to the power of 53, up to which a double holds every whole number
    // exactly. The bound itself is still accepted; the lines above go past it in column 5, 8 or
    // 10, and 1e400 is beyond the range of a double altogether.
    text += "\n03/01/2024\tWallet\tFood\t\tat the bound\t9007199254740992\tExpenses\t";
    const auto path = putText("past.tsv", text);
    auto file = RecoveryFile::read("past.tsv", Order::MMddyyyy);
    ASSERT_EQ(file.size(), 5u);
    for (size_t i = 0; i < past.size(); ++i) {
        EXPECT_EQ(problemOf(file, i), "6") << past[i];
        EXPECT_EQ(file.line(i)->menuItem->text, "The amount is larger than the book can hold.");
    }
    EXPECT_EQ(problemOf(file, 4), "");
    auto saved = file.saveAll();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, 1);
    // Only the amount at the bound is above 1e15, so one row shows both that it was stored and
    // that none of the refused amounts got in.
    EXPECT_EQ(count("ZAMOUNT > 1e15"), 1);
    std::string kept = kHeader;
    for (const auto& l : past) kept += "\n" + l;
    EXPECT_EQ(bytesAt(path), kept);
}

// A save cut short between the store's commit and the rewrite of the file
// is finished by the next read; one cut short before the commit is dropped,
// and so is a journal of a file that changed since.
TEST_F(RecoveryImportTest, TheNextReadFinishesOrDropsASaveCutShort) {
    const std::string text = std::string(kHeader) + "\n03/01/2024\tWallet\tFood\t\tonce\t5\tExpenses\t";
    const auto path = putText("cut.tsv", text);
    auto first = RecoveryFile::read("cut.tsv", Order::MMddyyyy);
    // A real save comes first because the cases need the uid of a record that is in the book; that
    // uid is how the next read tells a committed save from one that was not.
    ASSERT_TRUE(first.saveAll());
    const auto uids = texts("SELECT ZUID FROM ZINOUTCOME WHERE ZCONTENT = 'once'");
    ASSERT_EQ(uids.size(), 1u);
    const std::string committed = uids[0];
    const RecoveryJournal journal(path);
    struct Case {
        const char* name;
        std::string uid;
        std::string fileNow;
        std::string fileAfter;
    } cases[] = {
        {"committed", committed, text, kHeader},
        {"not committed", "NOT-IN-THE-BOOK", text, text},
        {"file changed since", committed, text + "\n", text + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putText("cut.tsv", c.fileNow);
        // Sets up what a save cut short leaves behind: the digest of the file as it was read, the
        // uid of a record of that save and the text the file is to become. The read writes that
        // text only if the digest fits the file and the uid is in the book. In the last case one
        // added line end changes the digest, so the person's newer file wins.
        ASSERT_TRUE(journal.stage(RecoveryJournal::digestOf(text), c.uid, kHeader));
        auto again = RecoveryFile::read("cut.tsv", Order::MMddyyyy);
        EXPECT_EQ(bytesAt(path), c.fileAfter);
        EXPECT_FALSE(std::filesystem::exists(journal.path()));
    }
    // Finishing a save only rewrites the file. The record is still there once after the three
    // reads, so none of them entered the line again.
    EXPECT_EQ(count("ZCONTENT = 'once'"), 1);
}


// A file in the spreadsheet export's eleven columns gives, row by row, the
// records the import has always made of it: each kind, sub-categories,
// a record currency, stated and computed account amounts, a transfer with
// its incoming line. A change to how the records are written (a bulk path)
// must keep every field here.
TEST_F(RecoveryImportTest, TheExportsColumnsGiveTheSameRecordsRowByRow) {
    const std::string header =
        "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo\tAmount sub\tCurrency\tAmount account";
    putText("export.tsv",
            header +
                "\n2024-03-01 10:20:30\tWallet\tFood\t\tplain\t1,234.56\tExpenses\tm1\t\t\t"
                "\n2024-03-02\tWallet\tFood\tLunch\tsub\t7.5\tExpenses\t\t\t\t"
                "\n2024-03-03\tBank\tSalary\t\tpay\t3000\tIncome\t  spaced memo  \t\t\t"
                "\n2024-03-04\tEuro\tFood\t\teuro\t15\tExpenses\t\t10\tEUR\t"
                "\n2024-03-05\tEuro\tFood\t\tstated\t15\tExpenses\t\t\tEUR\t9.99"
                "\n2024-03-06\tEuro\tFood\t\tconverted\t15\tExpenses\t\t\t\t"
                "\n2024-03-07\tWallet\tEuro\t\tmove\t30\tTransfer-Out\tfx\t\t\t"
                "\n2024-03-07\tEuro\tWallet\t\tmove\t30\tTransfer-In\tfx\t\t\t19.5"
                "\n2024-03-08\tWallet\tBank\t\t  own  \t5\tTransfer out\t\t\t\t");
    auto file = RecoveryFile::read("export.tsv", Order::yyyyMMdd);
    ASSERT_EQ(file.size(), 9u);
    auto saved = file.saveAll();
    ASSERT_TRUE(saved) << saved.error().message;
    // Eight of the nine lines are saved, as the Transfer-In line only gives its 19.5 to the
    // outgoing one. They make ten rows: six single records and two transfers of two legs each.
    EXPECT_EQ(*saved, 8);
    // IFNULL stands around the columns that may be null because in SQLite joining with NULL makes
    // the whole row text NULL. Sorting by date, kind and content gives the two legs of a transfer
    // a fixed order, which the comparison with the list needs.
    const auto rows = texts(
        "SELECT ZTXDATESTR || '|' || ZDO_TYPE || '|' || ZASSETUID || '|' || IFNULL(ZCATEGORYUID, '') || "
        "'|' || IFNULL(ZTOASSETUID, '') || '|' || ZAMOUNT || '|' || ZAMOUNTSUB || '|' || "
        "ZAMOUNTACCOUNT || '|' || IFNULL(ZCURRENCYUID, '') || '|' || ZCONTENT || '|' || "
        "IFNULL(ZMEMO, '') || '|' || CAST(ZDATE AS INTEGER) FROM ZINOUTCOME WHERE ZTXDATESTR >= "
        "'2024-03-01' AND ZTXDATESTR <= '2024-03-08' AND ZUID NOT LIKE 'T%' AND ZUID NOT LIKE 'R%' "
        "ORDER BY ZTXDATESTR, ZDO_TYPE, ZCONTENT");
    // date | kind | account | category | to account | amount | in the record's
    // currency | in the account's | currency row | content | memo | seconds
    const std::vector<std::string> expected = {
        "2024-03-01|1|A-CASH|C-FOOD||1234.56|1234.56|1234.56|USD_USD|plain|m1|730944000",
        "2024-03-02|1|A-CASH|C-LUNCH||7.5|7.5|7.5|USD_USD|sub||731030400",
        "2024-03-03|0|A-BANK|C-SALARY||3000.0|3000.0|3000.0|USD_USD|pay|spaced memo|731116800",
        "2024-03-04|1|A-EURO|C-FOOD||15.0|10.0|10.0|USD_EUR|euro||731203200",
        "2024-03-05|1|A-EURO|C-FOOD||15.0|15.0|9.99|USD_EUR|stated||731289600",
        "2024-03-06|1|A-EURO|C-FOOD||15.0|15.0|10.0|USD_USD|converted||731376000",
        "2024-03-07|3|A-CASH||A-EURO|30.0|30.0|30.0|USD_USD|move|fx|731462400",
        "2024-03-07|4|A-EURO||A-CASH|30.0|30.0|19.5|USD_USD|move|fx|731462400",
        "2024-03-08|3|A-CASH||A-BANK|5.0|5.0|5.0|USD_USD|own||731548800",
        "2024-03-08|4|A-BANK||A-CASH|5.0|5.0|5.0|USD_USD|own||731548800"};
    // The seconds count from 1 January 2001: 2024-03-01 is 8460 days later, and 8460 * 86400 =
    // 730944000. That is midnight, so the 10:20:30 of the first line does not show in ZDATE. The
    // rows also show the memo and content stored without their outer spaces.
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace backuptest
