/*
 * Exports the record book to a spreadsheet file and checks the cells and styles that end up in it.
 * An export writes the workbook to a path in the test's home, the sheet's xml is taken out of the
 * zip and parsed into a map from cell reference to text, and the tests compare single cells with
 * expected values. Date patterns are checked in the styles part instead, since the cells hold
 * dates as plain numbers. The tests set the input time type before they export, because it decides
 * both the row order and the date pattern.
 */
#include <map>

#include "interchange/SpreadsheetExport.h"
#include "storage/RecordBookTest.h"
#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/XmlReader.h"
#include "support/ErrorLogCheck.h"
#include "support/ZipEntry.h"

namespace {

using mbtest::RecordBook;
using storagetest::RecordBookTest;

// The cells of the workbook's one sheet by reference ("A1"): inline texts
// and numbers as written.
struct Sheet : fnd::XmlHandler {
    std::map<std::string, std::string> cells;
    // Counts the header too: 18 records give 19.
    int rows = 0;
    std::string ref, text;
    bool inValue = false;

    void startElement(std::string_view name, const std::vector<fnd::XmlAttribute>& attrs) override {
        if (name == "row") ++rows;
        if (name == "c")
            for (const auto& a : attrs)
                if (a.name == "r") ref = a.value;
        if (name == "v" || name == "t") {
            inValue = true;
            text.clear();
        }
    }
    // A reader may hand over one text in several pieces, so they are appended; text outside v and
    // t is ignored.
    void characters(std::string_view chars) override {
        if (inValue) text += chars;
    }
    void endElement(std::string_view name) override {
        if (name == "v" || name == "t") {
            inValue = false;
            cells[ref] = text;
        }
    }
    // A cell without a value element gives "<empty>", while one with an empty value gives "", so
    // the two can be told apart.
    std::string at(const std::string& cell) const {
        auto it = cells.find(cell);
        return it == cells.end() ? "<empty>" : it->second;
    }
};

class SpreadsheetExportTest : public RecordBookTest {
  protected:
    // The expected labels are looked up in the same tables the export uses, so they are loaded
    // first; the tables are shared, and the destructor empties them again.
    SpreadsheetExportTest() { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    ~SpreadsheetExportTest() override { LocalizableXmlUtil::setTables({}, {}); }

    Sheet exported(std::optional<fnd::Date> start = {}, std::optional<fnd::Date> end = {}) {
        EXPECT_TRUE(SpreadsheetExport(stack).getExcelData(start, end, file.string()));
        Sheet sheet;
        auto xml = mbtest::zipEntry(file, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(xml);
        // EXPECT lets the function go on after a failure (ASSERT cannot be used where a value is
        // returned), so a missing part must be guarded here and leaves the sheet empty.
        if (xml) {
            EXPECT_FALSE(fnd::XmlReader::parse(*xml, sheet));
        }
        return sheet;
    }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }

    // Every export of a test writes to this path, so the styles have to be read before the next
    // export replaces them.
    std::filesystem::path file = home.path() / "2024-01-01 ~ 03-31.xlsx";
};

TEST_F(SpreadsheetExportTest, EveryLiveRecordOldestFirstWithAllColumns) {
    settings().inputTimeType = 3;
    auto r2 = book.record("R2");
    r2->setContent("lunch\nwith Kim");
    r2->setCardDivideMonthStr("(1/3)");
    r2->setMemo("first\nsecond");
    ASSERT_TRUE(context().save());

    const Sheet sheet = exported();
    EXPECT_EQ(sheet.rows, 19);  // the header and 18 live records
    // Dates are day numbers with the time as a fraction: 45296 is 2024-01-05 and 09:00 adds 9/24 =
    // 0.375.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A1", text("period_user_title")}, {"F1", "USD"}, {"G1", text("assets_stats_graph_title2")},
        // R1: 2024-01-05 09:00, an income
        {"A2", "45296.375"}, {"B2", "Bank"}, {"C2", "Salary"}, {"D2", "<empty>"},
        {"F2", "1000"}, {"G2", Config::appTextIncome()}, {"H2", "<empty>"}, {"I2", "1000"},
        {"J2", "USD"}, {"K2", "1000"},
        // R2: line feeds dropped, the instalment position appended
        {"E3", "lunchwith Kim (1/3)"}, {"H3", "firstsecond"}, {"G3", Config::appTextExpenses()},
        // R3: a sub-category
        {"C4", "Food"}, {"D4", "Lunch"},
        // T1: both legs, each naming the other account
        {"B6", "Bank"}, {"C6", "Savings"}, {"D6", "<empty>"}, {"G6", text("dotype_3")},
        {"B7", "Savings"}, {"C7", "Bank"}, {"G7", text("dotype_4")},
        // R11: three amounts and the record's currency
        {"F10", "15"}, {"I10", "10"}, {"J10", "EUR"}, {"K10", "10"},
        // R13: a balance difference
        {"C15", text("config_assets_category_name2")}, {"G15", text("dotype_7")},
        // R19: no category
        {"C19", text("none_category")}, {"A19", "45354.33333333334"},
    };
    for (const auto& [cell, value] : expected) EXPECT_EQ(sheet.at(cell), value) << cell;

    const auto styles = mbtest::zipEntry(file, "xl/styles.xml");
    ASSERT_TRUE(styles);
    const std::string pattern =
        fnd::DateFormatter::dateFormatFromTemplate("yyyyMMdd HH:mm:ss", fnd::Locale::current());
    EXPECT_NE(styles->find("formatCode=\"" + pattern + "\""), std::string::npos) << pattern;
}

TEST_F(SpreadsheetExportTest, DatesWithoutTimeNewestFirstAndOneDayPeriods) {
    settings().inputTimeType = 5;
    Sheet all = exported();
    EXPECT_EQ(all.at("A2"), "45354.33333333334");  // R19 first
    const auto styles = mbtest::zipEntry(file, "xl/styles.xml");
    const std::string pattern =
        fnd::DateFormatter::dateFormatFromTemplate("yyyyMMdd", fnd::Locale::current());
    // The closing quote directly after the pattern keeps a format that goes on with a time from
    // matching.
    EXPECT_NE(styles->find("formatCode=\"" + pattern + "\""), std::string::npos);

    // One day runs from its midnight to the next; both days are needed.
    Sheet day = exported(RecordBook::day(2, 1), RecordBook::day(2, 1));
    EXPECT_EQ(day.rows, 3);
    EXPECT_EQ(day.at("B2"), "Bank");  // T3-out, then T3-in (row order breaks ties)
    EXPECT_EQ(day.at("B3"), "Wallet");
    Sheet open = exported(RecordBook::day(2, 1), std::nullopt);
    // With no end the start is not applied either: all 18 records and the header come back.
    EXPECT_EQ(open.rows, 19);
}

// Texts from an import or an old file: bad bytes are repaired and a text past
// a cell's limit is cut with a mark, so the sheet stays well formed and whole.
TEST_F(SpreadsheetExportTest, BadBytesAndOverlongTextsStillGiveAWellFormedSheet) {
    settings().inputTimeType = 3;
    const std::string longMemo(40000, 'm');
    store::Statement st = stack.myDB().prepare(
        "UPDATE ZINOUTCOME SET ZCONTENT = ?, ZMEMO = ? WHERE ZUID = 'R1'");
    // The literal is split because the e of "end" would otherwise be read as a further hex digit
    // of \xFE.
    st.bindText(1, "caf\xC3 \xFF\xFE" "end").bindText(2, longMemo);
    ASSERT_TRUE(st.run());

    const Sheet sheet = exported();
    EXPECT_EQ(sheet.rows, 19);
    EXPECT_EQ(sheet.at("E2"), "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD" "end");
    const std::string memo = sheet.at("H2");
    // Counted in characters: 32766 of the memo and the ellipsis, which takes three bytes in UTF-8.
    EXPECT_EQ(fnd::text::length(memo), 32767u);
    EXPECT_EQ(memo.substr(memo.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(memo.substr(0, 32766), longMemo.substr(0, 32766));
}

TEST_F(SpreadsheetExportTest, CountsEveryRowAndLeavesNoFileWhenItCannotWrite) {
    mbtest::ExpectedErrorLog provoked("SpreadsheetExport", "excel export failed");
    EXPECT_EQ(repo.countTxAll(), 19);
    const auto nowhere = home.path() / "missing-folder" / "x.xlsx";
    EXPECT_FALSE(SpreadsheetExport(stack).getExcelData(std::nullopt, std::nullopt, nowhere.string()));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // A failed export must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

}  // namespace
