/*
 * Exports the live records as a one-sheet workbook. getExcelData builds one SQL statement, with
 * its order taken from sortTxExcel, and steps through it once, writing a sheet row per record.
 * NameCache turns the uids in a row into names, and SheetWriter takes the text and number cells
 * and remembers the first write error. Errors met on the way do not stop the loop: the read, the
 * writes and the closing of the workbook are judged together at the end, and only then is the
 * hidden part file renamed to the requested name.
 */
#include <unistd.h>
#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <unordered_map>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "interchange/SpreadsheetExport.h"
#include "storage/StoreStack.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

namespace {

constexpr const char* kSpreadsheetExportTag = "SpreadsheetExport";
// One width per sheet column, in the order of the header array and of the cell writes in
// getExcelData; a column added to one of the three has to be added to all.
constexpr std::array<double, 11> kColumnWidths = {18, 20, 13, 13, 40, 12, 12, 70, 12, 12, 12};

// Joins the lines with nothing between them: "a\nb" becomes "ab". Carriage returns stay.
std::string withoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    return text;
}

// The code of the older balance-difference records.
constexpr int kOldBalanceKind = 6;

// The kind's label in column 6; "" for a kind without one.
std::string kindLabel(mb::RecordKind kind) {
    if (kind.isIncome()) return Config::appTextIncome();
    if (kind.isExpense()) return Config::appTextExpenses();
    if (kind.isTransferOut()) return NSStringLocalized::localizedXml("dotype_3");
    if (kind.isTransferIn()) return NSStringLocalized::localizedXml("dotype_4");
    // Tested ahead of the increase and decrease checks, so code 6 takes this label whatever those
    // two would answer.
    if (kind.code() == kOldBalanceKind)
        return NSStringLocalized::localizedXml("config_assets_category_name2");
    if (kind.isBalanceIncrease()) return NSStringLocalized::localizedXml("dotype_7");
    if (kind.isBalanceDecrease()) return NSStringLocalized::localizedXml("dotype_8");
    return {};
}

// Names by uid, asked of the shared cache once per uid.
class NameCache {
  public:
    const std::string& accountName(const std::string& uid) {
        // The empty string goes in before the lookup, so a uid without an account is remembered as
        // "" and not asked again. The returned reference survives later insertions, since an
        // unordered_map does not move its elements.
        auto [it, added] = accounts_.try_emplace(uid);
        if (added)
            if (auto asset = CommonData::assetByUid(uid)) it->second = asset->NicName();
        return it->second;
    }
    const std::pair<std::string, std::string>& categoryNames(const std::string& uid) {
        // First is the category's name, second the subcategory's, which stays "" when the uid is
        // not a subcategory.
        auto [it, added] = categories_.try_emplace(uid);
        if (added) {
            it->second.first = CommonData::categoryNameByCategoryUid(uid);
            if (auto sub = CommonData::getSubCategoryByCategoryId(uid))
                it->second.second = sub->Name();
        }
        return it->second;
    }
    const std::string& iso(const std::string& uid) {
        auto [it, added] = isos_.try_emplace(uid);
        if (added) {
            auto currency = CommonData::currencyByUid(uid);
            // A record whose currency is unknown is shown in the main currency; without that one
            // too, the cell stays blank.
            if (!currency) currency = mb::CurrencySettings::shared().mainCurrency;
            if (currency) it->second = currency->iso();
        }
        return it->second;
    }

  private:
    std::unordered_map<std::string, std::string> accounts_, isos_;
    std::unordered_map<std::string, std::pair<std::string, std::string>> categories_;
};

// The most characters a cell holds; a longer text is cut and ends in the mark.
constexpr std::size_t kCellCharacters = 32767;
// Three bytes in UTF-8 but one character in the cell, which is why cellText keeps 32766 characters
// and adds this as the 32767th.
constexpr std::string_view kCutMark = "\xE2\x80\xA6";  // U+2026

// A record's text as a cell takes it: invalid bytes (from an import or an old
// file) become U+FFFD, since one bad byte makes the whole sheet unreadable, and
// a text past the cell's limit is cut with the mark rather than left out.
std::string cellText(const std::string& text) {
    const std::size_t units = fnd::text::length(text);
    // Taking the full length is not a needless copy: the replacement of invalid bytes happens in
    // substringTo, so returning the text itself would let them into the sheet.
    if (units <= kCellCharacters) return fnd::text::substringTo(text, units);
    return fnd::text::substringTo(text, kCellCharacters - 1) + std::string(kCutMark);
}

// Every cell write of one export; the first failure fails the export.
struct SheetWriter {
    lxw_worksheet* sheet;
    lxw_error error = LXW_NO_ERROR;

    void check(lxw_error result) {
        // Later results never replace the first error, so the log names the original cause.
        if (error == LXW_NO_ERROR) error = result;
    }
    void text(lxw_row_t row, lxw_col_t col, const std::string& value) {
        if (!value.empty()) check(worksheet_write_string(sheet, row, col, cellText(value).c_str(), nullptr));
    }
    void number(lxw_row_t row, lxw_col_t col, double value) {
        check(worksheet_write_number(sheet, row, col, value, nullptr));
    }
};

// Maps an attribute to its column in the store file: "Date" gives "ZDATE", "aId" gives "ZAID".
std::string columnOf(const std::string& attribute) {
    std::string column = "Z";
    for (char c : attribute) column += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return column;
}

}  // namespace

// One direction serves all three keys, so records of the same date run the same way as the dates
// do.
std::vector<store::SortDescriptor> SpreadsheetExport::sortTxExcel() {
    const int type = mb::DelegateSettings::shared().inputTimeType;
    const bool ascending = !(type == 1 || type == 2 || type == 5);
    return {{"Date", ascending}, {"utime", ascending}, {"aId", ascending}};
}

SpreadsheetExport::SpreadsheetExport() = default;

SpreadsheetExport::SpreadsheetExport(StoreStack& stack) : stack_(&stack) {}

bool SpreadsheetExport::getExcelData(OptDate startDate, OptDate endDate,
                                     const std::string& fileName) {
    StoreStack* stack = stack_ ? stack_ : StoreStack::shared();
    if (!stack || fileName.empty()) return false;
    store::Connection* db = &stack->myDB();
    const int timeType = mb::DelegateSettings::shared().inputTimeType;
    // Types 0 and 5 show the day alone, the others the time as well. The result becomes the number
    // format of the date cells, so the cells hold real dates and not text.
    const std::string pattern = fnd::DateFormatter::dateFormatFromTemplate(
        timeType == 0 || timeType == 5 ? "yyyyMMdd" : "yyyyMMdd HH:mm:ss", fnd::Locale::current());

    std::string sql =
        "SELECT ZDATE, ZASSETUID, ZTOASSETUID, ZCATEGORYUID, ZDO_TYPE, ZCONTENT, "
        "ZCARDDIVIDEMONTHSTR, ZAMOUNT, ZMEMO, ZAMOUNTSUB, ZCURRENCYUID, ZAMOUNTACCOUNT "
        "FROM ZINOUTCOME WHERE " +
        mb::liveRowsSql();
    // One day without the other counts as no period, and everything live is exported.
    const bool period = startDate && endDate;
    if (period) sql += " AND ZDATE >= ? AND ZDATE < ?";
    sql += " ORDER BY ";
    // Each key leaves a trailing comma for Z_PK to follow. The primary key settles ties, so two
    // exports of the same data give the same order.
    for (const auto& sort : sortTxExcel())
        sql += columnOf(sort.keyPath) + (sort.ascending ? " ASC, " : " DESC, ");
    sql += "Z_PK";
    store::Statement rows = db->prepare(sql);
    if (!rows.ok()) {
        fnd::Log::error(kSpreadsheetExportTag, "excel export: " + rows.error().message);
        return false;
    }
    if (period) {
        rows.bindDouble(1, startDate->timeIntervalSinceReferenceDate());
        // The end day is included by comparing with the day after it: with an end of 31 March at
        // midnight, records before 1 April at midnight pass.
        rows.bindDouble(2, DateHelper::addDay(*endDate, 1).timeIntervalSinceReferenceDate());
    }

    // The workbook is written beside its name and renamed into place, so a
    // failed export leaves no file.
    const std::filesystem::path target(fileName);
    // The same folder keeps the rename within one file system, and the process id keeps two
    // processes apart: "book.xlsx" in process 812 is written as ".book.xlsx.812".
    const std::filesystem::path part =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()));
    const std::string folder = target.parent_path().string();
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one begins, so cells must be written in rising
    // row order and no earlier row can be revisited.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.empty() ? "." : folder.c_str());
    lxw_workbook* book = workbook_new_opt(part.c_str(), &options);
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    SheetWriter out{sheet};
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, pattern.c_str());
    for (lxw_col_t col = 0; col < kColumnWidths.size(); ++col)
        out.check(worksheet_set_column(sheet, col, col, kColumnWidths[col], nullptr));

    auto& currencies = mb::CurrencySettings::shared();
    // Column 5 is headed by the main currency's code, as it holds ZAMOUNT; without a main currency
    // that heading is blank.
    const std::array<std::string, 11> header = {
        NSStringLocalized::localizedXml("period_user_title"),
        NSStringLocalized::localizedXml("assets_title"),
        NSStringLocalized::localizedXml("category"),
        NSStringLocalized::localizedXml("config2_list1_title4"),
        NSStringLocalized::localizedXml("inout_edit_lable5"),
        currencies.mainCurrency ? currencies.mainCurrency->mainIso() : std::string(),
        NSStringLocalized::localizedXml("assets_stats_graph_title2"),
        fnd::Bundle::mainBundle().localizedString("Add Contents", ""),
        NSStringLocalized::localizedXml("inout_edit_lable4"),
        NSStringLocalized::localizedXml("config_button_text1_currency"),
        NSStringLocalized::localizedXml("assets_title"),
    };
    for (lxw_col_t col = 0; col < header.size(); ++col) out.text(0, col, header[col]);

    const std::string balanceCategory =
        NSStringLocalized::localizedXml("config_assets_category_name2");
    std::unordered_map<std::string, std::string> labels;
    NameCache names;
    fnd::Calendar& calendar = DateHelper::sharedCalendar();
    lxw_row_t r = 1;
    // Row 0 holds the headings. A record past the sheet's limit of 1048576 rows makes its writes
    // fail, and with them the whole export.
    for (; rows.next(); ++r) {
        // A record without a date keeps its row and leaves the first cell blank.
        if (!rows.columnIsNull(0)) {
            const fnd::DateComponents c =
                calendar.components(fnd::Date::fromReferenceSeconds(rows.columnDouble(0)));
            lxw_datetime when{c.year.value_or(0),   c.month.value_or(0),  c.day.value_or(0),
                              c.hour.value_or(0),   c.minute.value_or(0),
                              static_cast<double>(c.second.value_or(0))};
            out.check(worksheet_write_datetime(sheet, r, 0, &when, dateFormat));
        }
        const std::string kindText = rows.columnText(4);
        const mb::RecordKind kind = mb::RecordKind::of(kindText);
        out.text(r, 1, names.accountName(rows.columnText(1)));
        // Columns 2 and 3 depend on the kind: category and subcategory for income and expense, a
        // fixed label for a balance difference, and otherwise the account of ZTOASSETUID with
        // column 3 blank.
        if (kind.isIncomeOrExpense()) {
            const auto& category = names.categoryNames(rows.columnText(3));
            out.text(r, 2, category.first);
            out.text(r, 3, category.second);
        } else if (kind.isBalanceDifference()) {
            out.text(r, 2, balanceCategory);
        } else {
            out.text(r, 2, names.accountName(rows.columnText(2)));
        }
        std::string content = withoutLineFeeds(rows.columnText(5));
        // Follows the content after a space: "Shoes" with "2/6" gives "Shoes 2/6".
        if (const std::string position = rows.columnText(6); !position.empty())
            content += " " + position;
        out.text(r, 4, content);
        out.number(r, 5, rows.columnDouble(7));
        // Keyed by the stored text of the kind, so each distinct kind is localized once per
        // export.
        auto [label, added] = labels.try_emplace(kindText);
        if (added) label->second = kindLabel(kind);
        out.text(r, 6, label->second);
        out.text(r, 7, withoutLineFeeds(rows.columnText(8)));
        out.number(r, 8, rows.columnDouble(9));
        out.text(r, 9, names.iso(rows.columnText(10)));
        out.number(r, 10, rows.columnDouble(11));
    }
    // The loop ends the same way at the last row and on a read error; only the statement's state
    // tells a full read from a broken one.
    const bool readAll = rows.ok();
    // Called on failure too, because closing also frees the workbook; neither book nor sheet may
    // be used after it.
    const lxw_error closed = workbook_close(book);
    std::error_code ec;
    if (!readAll || out.error != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        const lxw_error failed = out.error != LXW_NO_ERROR ? out.error : closed;
        fnd::Log::error(kSpreadsheetExportTag, std::string("excel export failed: ") + lxw_strerror(failed));
        std::filesystem::remove(part, ec);
        return false;
    }
    // Replaces a file already at the target, which stays untouched up to this point.
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}
