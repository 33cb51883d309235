// The harness's date checks, sync-file snapshots and translation tools.
#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <set>

#include "accounts/CardSettlement.h"
#include "app/harness/TestCode.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "online/CloudCore.h"
#include "online/SyncDataFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringsFile.h"
#include "platform/foundation/Text.h"
#include "records/StartupPopups.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"

namespace fs = std::filesystem;

namespace {

// Counted from January 2000, so the last month tried is August 2041 (499 months on is 41 years and
// 7 months).
constexpr int kMonthStartMonths = 500;
constexpr int kMonthPeriod = 6;
constexpr int kAutoPaymentYearsBack = 5;
constexpr int kAutoPaymentYearsAhead = 10;

std::string day(fnd::Date date) { return DateHelper::stringWithFormat(date, "yyyy-MM-dd"); }

// Both ends count as inside, so a payment date that falls on the closing day itself is reported by
// the payment check.
bool within(fnd::Date date, fnd::Date start, fnd::Date end) {
    const int d = DateHelper::intDefault(date);
    return d >= DateHelper::intDefault(start) && d <= DateHelper::intDefault(end);
}

fs::path documents() { return PathUtil::document(); }

// The extension without its dot: "a.delta" gives "delta", "a.sqlite.gz" gives only "gz", and a
// name without one gives an empty text. Callers therefore compare against bare words.
std::string extensionOf(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// Copies the "sqlite" and "delta" files of one folder into another.
void copySyncFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    // A source folder that can't be opened sets ec and gives an empty loop instead of an
    // exception, so a device without that folder just copies nothing.
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        const std::string ext = extensionOf(entry.path());
        if (ext != "sqlite" && ext != "delta") continue;
        // The permissions are narrowed once the copy exists; a failed copy is passed over and the
        // loop goes on with the next file.
        if (Util::copyItemAtPath(entry.path(), to / entry.path().filename()))
            TestCode::keepOwnerOnly((to / entry.path().filename()).string());
    }
}

// An unreadable table comes back empty, so a language without one looks to the callers like a
// language with no translations yet.
fnd::StringsFile::Table stringsOf(const std::string& folder) {
    return fnd::StringsFile::read(fnd::Bundle::mainBundle().bundlePath() / (folder + ".lproj") /
                                  "Localizable.strings")
        .value_or(fnd::StringsFile::Table{});
}

LocalizableXmlUtil::Table xmlOf(const fs::path& path) {
    return LocalizableXmlUtil::parsing(path.string());
}

LocalizableXmlUtil::Table bundleXml(const std::string& folder) {
    return xmlOf(fnd::Bundle::mainBundle().bundlePath() / (folder + ".lproj") / "LocalizableXml.xml");
}

// The hash map has no fixed order. Sorting makes the written files repeatable between runs, and it
// also decides which key wins where several keys carry the same text.
std::vector<std::string> sortedKeys(const std::unordered_map<std::string, std::string>& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Key and text go in as they stand, so the caller must see to the quotes: translationMacro3
// escapes them, and translationMacro2 gets pairs whose quotes tsvPairs has already removed.
std::string stringsLine(const std::string& key, const std::string& text) {
    return "\"" + key + "\" = \"" + text + "\";\n";
}

// Every double quote escaped once; an escaped one stays as it is.
std::string escapeQuotes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The look back goes to the source text, not to the output, and i == 0 is tested first so
        // that a leading quote reads nothing before the start. For example a"b becomes a\"b, while
        // a\"b stays unchanged.
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) out += '\\';
        out += text[i];
    }
    return out;
}

// The lines of a tab-separated file after its header, quotes removed; a
// line needs two fields.
std::vector<std::pair<std::string, std::string>> tsvPairs(const fs::path& path) {
    // A file that can't be read counts as empty text and yields no pairs.
    std::string text = fnd::FileUtil::readAll(path).value_or("");
    std::erase(text, '"');
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    bool header = true;
    // The bound is inclusive so that an empty last line ends the loop normally: after a closing
    // line break one more empty line is read and dropped for lack of a tab. Without a closing
    // break, end is the text size and start moves one past it, which stops the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (header) {
            header = false;
            continue;
        }
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto next = line.find('\t', tab + 1);
        // Only the second field is kept; later columns are ignored. In "key<tab>value<tab>note"
        // the tabs are at 3 and 9, so the value has 9 - 3 - 1 = 5 characters. Without a second tab
        // the value runs to the end of the line.
        std::string value = line.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
        // Lines are split at the line feed alone, so a file with CRLF endings leaves a carriage
        // return on the last field.
        std::erase(value, '\r');
        pairs.emplace_back(line.substr(0, tab), value);
    }
    return pairs;
}

}  // namespace

void TestCode::keepOwnerOnly(const std::string& path) {
    std::error_code ec;
    // The replace option sets exactly owner read and write, dropping group, others and execute
    // bits. A failure lands in ec and is not reported.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

void TestCode::monthStartTest() {
    log("월시작일 테스트");
    for (int startDay = 1; startDay <= 31; ++startDay) {
        // Starts empty for each start day, so January 2000 is never compared with the last month
        // of the previous start day's run.
        std::vector<fnd::Date> previous;
        int year = 2000, month = 1;
        for (int i = 0; i < kMonthStartMonths; ++i) {
            const auto period = Util::getArrayDateByYearMonth(year, month, startDay, true);
            // Only a full pair of start and end can be compared; the size test also guards the
            // indexing below.
            if (!previous.empty() && period.size() == 2) {
                const int ps = DateHelper::intDefault(previous[0]), pe = DateHelper::intDefault(previous[1]);
                const int cs = DateHelper::intDefault(period[0]), ce = DateHelper::intDefault(period[1]);
                if (ps == cs || pe == ce || pe == cs)
                    log(fnd::format("월시작일에 따른 날짜 오류 %d 월시작일 %d", cs, startDay));
            }
            previous = period;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    log("월시작일 테스트 끝");
}

// For each month and start day i it finds two adjacent periods, current and before, then works out
// the payment date of both closing days for each payment day j. That is about 180 months times 31
// times 31, roughly 173,000 pairs, all in one synchronous run.
void TestCode::autoPaymentTest() {
    const fnd::Date today = fnd::Date::now();
    const fnd::Date last = DateHelper::addYear(today, kAutoPaymentYearsAhead);
    for (fnd::Date m = DateHelper::addYear(today, -kAutoPaymentYearsBack); m.timeIntervalSinceReferenceDate() <= last.timeIntervalSinceReferenceDate();
         m = DateHelper::addMonth(m, 1)) {
        for (int i = 1; i <= 31; ++i) {
            // The anchor is a date fitted to the start day; the period around it tells in which
            // month to begin. The same period kind and start day must go into each of these calls,
            // or the periods would not belong together.
            const fnd::Date anchor = Util::dateByAppStartDay(m, i, kMonthPeriod, false);
            const auto period = Util::getStartEndDate(anchor, kMonthPeriod, i, false);
            if (period.size() != 2) continue;
            // Goes back to the first of the month before the period's start and adds i days. With
            // i = 15 and a start on 15 May this gives 1 April + 15 = 16 April, a day past the
            // start day of the earlier month.
            const fnd::Date d = DateHelper::addDay(DateHelper::addMonth(DateHelper::beginningOfMonth(period[0]), -1), i);
            const auto current = Util::getStartEndDate(d, kMonthPeriod, i, false);
            if (current.size() != 2) continue;
            const fnd::Date cs = current[0], ce = current[1];
            // The day before the current start must lie in the preceding period, so this finds the
            // neighbour without assuming how long a period is.
            const auto before = Util::getStartEndDate(DateHelper::addDay(cs, -1), kMonthPeriod, i, false);
            if (before.size() != 2) continue;
            const fnd::Date ps = before[0];
            // Not const, unlike ps: the loop below may move it back.
            fnd::Date pe = before[1];
            for (int j = 1; j <= 31; ++j) {
                const fnd::Date cp = mb::card::payDate(ce, j);
                fnd::Date pp = mb::card::payDate(pe, j);
                // Equal dates get a second try with the previous closing day moved ten days
                // earlier, and only a repeat counts as wrong. The moved day stays in pe for the
                // remaining payment days of this start day, and the checks and the log line below
                // use it.
                if (DateHelper::intDefault(cp) == DateHelper::intDefault(pp)) {
                    pe = DateHelper::addDay(pe, -10);
                    pp = mb::card::payDate(pe, j);
                }
                // The late limit is inclusive: for a closing day of 14 May, 31 days on is 14 June,
                // so a payment on 14 June passes and one on 15 June is logged.
                const bool wrong = DateHelper::intDefault(cp) == DateHelper::intDefault(pp) ||
                                   within(cp, cs, ce) || within(pp, ps, pe) ||
                                   DateHelper::intDefault(cp) > DateHelper::intDefault(DateHelper::addDay(ce, 31)) ||
                                   DateHelper::intDefault(pp) > DateHelper::intDefault(DateHelper::addDay(pe, 31));
                // The logged fields are start day, payment day, current closing day and its
                // payment date, then the previous closing day and its payment date.
                if (wrong)
                    log(fnd::format("%d / %d / %@ / %@ / %@ / %@", i, j, day(ce), day(cp), day(pe), day(pp)) +
                        " wrong date");
            }
        }
    }
}

void TestCode::testSyncData() {
    const fs::path device = documents() / "cloudTempDevice";
    std::error_code ec;
    // Emptied beforehand so that files of an earlier snapshot don't mix with the new one. The
    // server folder below is not emptied: its copies are laid over what is there.
    for (const auto& entry : fs::directory_iterator(device, ec)) fs::remove_all(entry.path(), ec);
    copySyncFiles(PathUtil::deviceDeltaDirectoryPath(), device);
    copySyncFiles(PathUtil::serverDeltaDirectoryPath(), documents() / "cloudTempServer");
    CommonView::ShowToastView("cloudTemp에 copy");
}

void TestCode::downServerSyncData() {
    const auto book = CurrentUser::currentBook();
    // Without a current book the request goes out with book id 0. The callback captures the number
    // by value and makes its own TestCode for logging, so it depends on neither this object nor
    // the local book.
    const int bookId = book ? book->bookId : 0;
    CloudCore::sharedCloudCore().urlDataFiles(
        bookId, [bookId](std::optional<std::vector<SyncDataFile>> files, std::optional<net::Error> error) {
            if (error || !files) return;
            TestCode code;
            code.log("================ serverFileName ================");
            // These pointers refer to elements of files, which belongs to the callback, so they
            // hold only until it returns and only while the vector is left unchanged.
            const SyncDataFile* store = nullptr;
            std::vector<const SyncDataFile*> deltas;
            // A plain "sqlite" file is preferred and a "gz" one is taken only when there is none.
            // Neither loop stops at a match, so the last fitting entry of the list wins.
            for (const auto& f : *files)
                if (extensionOf(f.name) == "sqlite") store = &f;
            if (!store)
                for (const auto& f : *files)
                    if (extensionOf(f.name) == "gz") store = &f;
            for (const auto& f : *files)
                if (extensionOf(f.name) == "delta") deltas.push_back(&f);
            code.log("================ serverFileName ================");
            // Names come from the server: only a plain file name is written.
            auto save = [](const SyncDataFile& file, const fs::path& folder) {
                const std::string name = fs::path(file.name).filename().string();
                // The comparison rejects a name with a folder part: "../x.sqlite" has the file
                // name "x.sqlite", which differs from the full name, so nothing is downloaded or
                // written for it.
                if (name.empty() || name == "." || name == ".." || name != file.name) return;
                // The reply is returned directly, so the files are fetched one after another, and
                // the callback ends after the last one.
                const CloudResponse reply = CloudCore::sharedCloudCore().downloadGCP(file.url, file.contentType);
                if (reply.error || !reply.data) return;
                std::error_code ec;
                fs::create_directories(folder, ec);
                // The earlier copy is removed only after a successful download, so a failed
                // request leaves it in place.
                fs::remove(folder / name, ec);
                if (Util::createFileAtPath(folder / name, *reply.data)) TestCode::keepOwnerOnly((folder / name).string());
            };
            if (store) save(*store, documents() / "cloudTempSqlite");
            for (const auto* delta : deltas) save(*delta, documents() / "cloudTempDelta");
            CommonView::ShowToastView(fnd::format("북(%d)의 동기화 데이터 다운", bookId));
        });
}

void TestCode::testUpdateToken() {
    // No error is the success case and is logged as "(null)"; otherwise the error's description is
    // logged.
    CloudCore::sharedCloudCore().updateToken([](std::optional<net::Error> error) {
        TestCode().log(error ? "updateToken " + error->description : std::string("updateToken (null)"));
    });
}

void TestCode::test_ShowAppUpdate() {
    if (auto screen = ShellServices::current().appVisibleViewController())
        StartupPopups::showAppUpdate(*screen);
    // Runs even when no screen is visible and the notice itself was not shown.
    Util::setUserDefaultStandard("Add_UpdateNews_2_11_X_Noti", nullptr);
}

// Makes one row per key of the Korean string table, with its English and Korean texts and the key
// of the XML table that carries the same text. The fifth column gets only its heading and stays
// blank for the translator.
void TestCode::translationMacro() {
    const auto en = stringsOf("en"), ko = stringsOf("ko");
    const auto baseXml = bundleXml("Base"), koXml = bundleXml("ko");
    const fs::path out = documents() / "translation.xlsx";
    lxw_workbook* book = workbook_new(out.c_str());
    if (!book) return;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_set_column(sheet, 0, 4, 50, nullptr);
    const char* header[] = {"android key", "ios key", "ios en value", "ios ko value", "translation"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Looks for a Korean XML text equal to one of four forms. "2.Total: sum" is tried whole, as
    // "Total: sum" without its number, as "2" up to the first dot and as "2.Total" up to the first
    // colon. When the mark is absent, find gives npos and the form is the whole text. The
    // parentheses around the key set such a match apart from one found by the English text.
    auto matchKo = [&](const std::string& text) -> std::string {
        std::vector<std::string> candidates = {text};
        std::string trimmed = text;
        for (const char* mark : {"1.", "2.", "3."}) trimmed = fnd::text::replaceOccurrences(trimmed, mark, "");
        candidates.push_back(fnd::text::trimWhitespace(trimmed));
        candidates.push_back(text.substr(0, text.find('.')));
        candidates.push_back(text.substr(0, text.find(':')));
        // The keys form the outer loop, so the lowest key that equals any form wins, whichever
        // form that is.
        for (const auto& key : sortedKeys(koXml))
            for (const auto& c : candidates)
                if (!c.empty() && koXml.at(key) == c) return "(" + key + ")";
        return {};
    };
    lxw_row_t row = 1;
    for (const auto& key : sortedKeys(ko)) {
        const auto enIt = en.find(key);
        const std::string enText = enIt == en.end() ? "" : enIt->second;
        std::string xmlKey;
        // Empty texts are left out because a key missing in English has an empty enText and would
        // match them. There is no break, so of several equal texts the last key in sorted order is
        // taken.
        for (const auto& k : sortedKeys(baseXml))
            if (!baseXml.at(k).empty() && baseXml.at(k) == enText) xmlKey = k;
        if (xmlKey.empty()) xmlKey = matchKo(ko.at(key));
        const std::string cells[] = {xmlKey, key, enText, ko.at(key)};
        for (lxw_col_t c = 0; c < 4; ++c)
            if (!cells[c].empty()) worksheet_write_string(sheet, row, c, cells[c].c_str(), nullptr);
        ++row;
    }
    // libxlsxwriter assembles the file here and frees the workbook with its sheet, so neither
    // pointer may be used afterwards.
    workbook_close(book);
}

void TestCode::translationMacro2() {
    std::string out;
    // The lines keep the order of the source file, unlike the other tools, which sort by key.
    for (const auto& [key, text] : tsvPairs(documents() / "bbbbb.tsv")) out += stringsLine(key, text);
    fnd::FileUtil::writeAtomically(documents() / "vvvv.string", out);
}

void TestCode::translationMacro3() {
    static const char* kFolders[] = {"values-bn", "values-de", "values-es", "values-fr", "values-in",
                                     "values-it", "values-ja", "values-ko", "values-pl", "values-pt",
                                     "values-ro", "values-ru", "values-tr", "values-uk", "values-vi",
                                     "values-zh", "values-zh-rCN", "values", "values-th"};
    const fs::path ios = documents() / "ios";
    std::error_code ec;
    fs::create_directories(ios, ec);
    for (const char* folder : kFolders) {
        const auto table = xmlOf(documents() / "andorid" / folder / "strings.xml");
        std::string lines;
        for (const auto& key : sortedKeys(table)) lines += stringsLine(key, escapeQuotes(table.at(key)));
        // A language with no texts writes no file, so a file from an earlier run stays as it was.
        if (lines.empty()) continue;
        const std::string name = folder;
        // The bare "values" folder is Android's default and is written as English; the others lose
        // their prefix, so "values-zh-rCN" becomes "zh-rCN.strings".
        const std::string language = name == "values" ? "en" : name.substr(std::string("values-").size());
        fnd::FileUtil::writeAtomically(ios / (language + ".strings"), lines);
    }
    // Reads back the Korean file from the output folder, so this must come after the loop that
    // writes it.
    const auto mine = fnd::StringsFile::read(ios / "ko.strings").value_or(fnd::StringsFile::Table{});
    const auto theirs = fnd::StringsFile::read(documents() / "Localizable.strings").value_or(fnd::StringsFile::Table{});
    int duplicates = 0;
    for (const auto& key : sortedKeys(mine)) {
        // Duplicates are found by key, not by text; both texts are logged so that they can be
        // compared.
        auto it = theirs.find(key);
        if (it == theirs.end()) continue;
        log(fnd::format("중복 %@ / %@ / %@", key, mine.at(key), it->second));
        ++duplicates;
    }
    log(fnd::format("중복 갯수 %d", duplicates));
}

void TestCode::translationMacro4() {
    // The first name is used only in the log, the second picks the .lproj folder. They differ just
    // for the two Chinese variants.
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"id", "id"}, {"de", "de"}, {"en", "en"}, {"es", "es"}, {"fr", "fr"}, {"it", "it"}, {"pl", "pl"},
        {"pt", "pt"}, {"ru", "ru"}, {"ro", "ro"}, {"tr", "tr"}, {"vi", "vi"}, {"uk", "uk"}, {"bn", "bn"},
        {"th", "th"}, {"zh_CN", "zh-Hans"}, {"zh_TW", "zh-Hant"}, {"ja", "ja"}, {"ko", "ko"}};
    const auto ko = stringsOf("ko"), en = stringsOf("en");
    const auto koXml = bundleXml("ko");
    for (const auto& [code, folder] : kLanguages) {
        const auto table = stringsOf(folder);
        log(fnd::format("%@ %d", std::string(code), static_cast<int>(table.size())));
        const auto xml = bundleXml(folder);
        std::string lines;
        for (const auto& key : sortedKeys(ko)) {
            // Only keys the language lacks are listed; an entry that is present counts as
            // translated whatever its text.
            if (table.count(key)) continue;
            const std::string& koText = ko.at(key);
            std::string xmlKey;
            // The Korean text is the bridge between the two tables: the XML key with the same
            // Korean text leads to that language's XML text. The first key in sorted order wins
            // here.
            for (const auto& k : sortedKeys(koXml))
                if (!koXml.at(k).empty() && koXml.at(k) == koText) {
                    xmlKey = k;
                    break;
                }
            // With no matching key, or a key this language's XML lacks, the proposal is empty and
            // the line still appears, to be filled in by hand.
            const auto proposal = xmlKey.empty() || !xml.count(xmlKey) ? std::string() : xml.at(xmlKey);
            const auto enIt = en.find(key);
            // Each line is a ready strings entry; behind the comment marks follow the Korean text,
            // the English text, the XML key and a code snippet using that key.
            lines += fnd::format("\"%@\" = \"%@\";//%@;%@;%@;[@\"%@\" localizedXml:@\"%@\"]\n", key, proposal,
                                 koText, enIt == en.end() ? std::string() : enIt->second, xmlKey, xmlKey,
                                 koText);
        }
        log(lines);
    }
}

void TestCode::translationMacro5() {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    // A text with a closing tag, such as "<b>x</b>", goes into a CDATA section so that its markup
    // is kept as text and not parsed as child elements.
    for (const auto& [key, text] : tsvPairs(documents() / "aaaa.tsv"))
        out += text.find("</") != std::string::npos
                   ? "  <string name=\"" + key + "\"><![CDATA[" + text + "]]></string>\n"
                   : "  <string name=\"" + key + "\">" + text + "</string>\n";
    out += "\n</resources>";
    fnd::FileUtil::writeAtomically(documents() / "id.xml", out);
}
