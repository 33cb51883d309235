/*
 * Developer checks on sample messages and on stored records. pasteTest reads the sample file into
 * titled groups and hands each to checkAlgorithm, which parses the rows and compares the outcome
 * with the values written beside each message. checkData walks the stored tables for broken ids
 * and unknown currencies. Findings pass through log, which writes them out and also keeps them in
 * lines_. Other operations here write a converted copy of the database and flip a debug setting.
 */
#include "app/harness/TestCode.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "money/CurrencyCatalogue.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "interchange/MyDBCopyAndroid.h"
#include "messages/SmsParsing.h"
#include "messages/parsers/SmsParsers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "messages/MessageMacroRepository.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"
#include "storage/MessageMacro2.h"
#include "storage/Photo.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"
#include "storage/TagRepository.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

constexpr const char* kTestCodeTag = "TestCode";

// Ties a group title in the sample file to a parser. iso names the currency given to that parser
// and also decides how many decimals an expected amount has.
struct GroupParser {
    const char* title;
    const char* parser;
    const char* iso;
};

// The group titles that choose a parser and its app currency; any other
// title runs the Korean parser in won.
constexpr GroupParser kGroups[] = {
    {"canadaSms", "SmsParsingCanada", "CAD"}, {"usaSms", "SmsParsingUSA", "USD"},
    {"brazilSms", "SmsParsingBrazil", "BRL"}, {"rusiaSms", "SmsParsingRussia", "RUB"},
    {"chinaSms", "SmsParsingChina", "CNY"},   {"viSms", "SmsParsingVi", "VND"},
    {"indiaSms", "SmsParsingIndia", "INR"},   {"lebanonSms", "SmsParsingLebanon", "SAR"},
    {"swisslSms", "SmsParsingSwiss", "CHF"},  {"UAESms", "SmsParsingUAE", "AED"},
    {"SaudiSms", "SmsParsingSaudi", "SAR"},   {"ItalySms", "SmsParsingItaly", "EUR"},
    {"ArmeniaSms", "SmsParsingArmenia", "AMD"}, {"BelausSms", "SmsParsingBelarus", "BYN"},
    {"sgSms", "SmsParsingSG", "USD"},         {"engSms", "SmsParsingEng", "GBP"},
    {"trSms", "SmsParsingTR", "TRY"},
    {"mexicoSms", "SmsParsingMexico", "MXN"}, {"ausSms", "SmsParsingAUS", "AUD"},
};

// Main-currency units per unit of the amount's currency.
double builtInRate(const std::string& main, const std::string& iso) {
    // The key is the main currency first, then the amount's currency. {KRW, USD} at 1204.6088
    // turns 10 dollars into 12046.088 won; swapping the two would miss the entry.
    static const std::map<std::pair<std::string, std::string>, double> rates = {
        {{"KRW", "JPY"}, 11.3031},  {{"KRW", "USD"}, 1204.6088}, {{"KRW", "SGD"}, 874.8486},
        {{"KRW", "CNY"}, 173.5622}, {{"KRW", "GBP"}, 1463.7478}, {{"KRW", "EUR"}, 1338.1286},
        {{"KRW", "THB"}, 39.1653},  {{"KRW", "HKD"}, 153.8693},  {{"KRW", "INR"}, 17.2889},
        {{"KRW", "VND"}, 0.0519},   {{"KRW", "AED"}, 327.9795},  {{"KRW", "NZD"}, 786.4362},
        {{"KRW", "PKR"}, 7.5266},   {{"KRW", "CHF"}, 1225.8428}, {{"KRW", "TWD"}, 38.2842},
        {{"KRW", "RUB"}, 18.4539},  {{"INR", "LKR"}, 0.3963},    {{"SAR", "USD"}, 3.7516},
        {{"KRW", "MYR"}, 281.6792},
    };
    auto it = rates.find({main, iso});
    // A pair that is not listed, including a currency paired with itself, gives 1, which leaves
    // the amount unchanged.
    return it == rates.end() ? 1 : it->second;
}

std::string fixed(double value, int places) {
    char buffer[64];
    // snprintf stops at the end of the buffer, so an extremely large value is cut short and not
    // written past it.
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    return buffer;
}

std::string yyyymmdd(const std::optional<fnd::Date>& date) {
    return date ? DateHelper::stringWithFormat(*date, "yyyyMMdd") : std::string("(none)");
}

// Makes a new parser for each text, so no parser state carries from one message to the next. The
// currency has to be set before the text is run; with a null currency the parser keeps the one it
// starts with.
std::unique_ptr<SmsParsing> run(const SmsParsers::Entry& entry, MessageBook& book,
                                const std::string& text, const AppCurrency* currency) {
    auto parser = entry.make(book);
    if (currency) parser->setAppCurrency(*currency);
    entry.run(*parser, text, "", "");
    return parser;
}

}  // namespace

TestCode::TestCode() = default;

// Stores the address only, so the book must outlive this object.
TestCode::TestCode(MessageBook& book) : book_(&book) {}

void TestCode::log(const std::string& line) {
    fnd::Log::info(kTestCodeTag, line);
    lines_.push_back(line);
}

void TestCode::testMyDBToSyncSqlite() {
    log("testMyDBToSyncSqlite myDBCopyAndroid");
    const std::string bytes = MyDBCopyAndroid().myDBCopyAndroid(PathUtil::dbFilePath());
    // createFileAtPath writes only into an existing folder.
    const auto copy = PathUtil::document() / "test" / "new_quenta.sqlite";
    if (Util::createFileAtPath(copy, bytes)) keepOwnerOnly(copy.string());
}

// A line starting with two hash signs and a space opens a group named by the rest of the line, and
// the non-empty lines after it become its rows. Lines before the first such heading are dropped. A
// file that cannot be opened gives an empty list, because the first getline already fails.
std::vector<TestCode::Group> TestCode::readSamples(const std::string& path) {
    std::vector<Group> groups;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line ending in place. In a heading it
        // would become part of the title, and the comparison with kGroups would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("## ", 0) == 0) {
            groups.push_back({line.substr(3), {}});
        } else if (!line.empty() && !groups.empty()) {
            // A backslash followed by n in the file stands for a line break, so a message of
            // several lines fits in one row.
            groups.back().second.push_back(fnd::text::replaceOccurrences(line, "\\n", "\n"));
        }
    }
    return groups;
}

void TestCode::pasteTest() {
    const std::string path = fnd::Bundle::mainBundle().pathForResource(kSampleResource, "txt");
    for (const auto& [title, rows] : readSamples(path)) checkAlgorithm(rows, title);
}

// Runs each row through the group's parser and checks date, amount, content, type and instalment
// separately, so one message can add up to five errors.
long TestCode::checkAlgorithm(const std::vector<std::string>& rows, const std::string& title) {
    const char* parserName = "SmsParsingKor";
    const char* iso = "KRW";
    for (const auto& g : kGroups)
        if (title == g.title) {
            parserName = g.parser;
            iso = g.iso;
        }
    const SmsParsers::Entry* entry = SmsParsers::named(parserName);
    const SmsParsers::Entry* reference = SmsParsers::named("SmsParsingKor");
    if (!entry || !reference) return 0;
    const AppCurrency* currency = CurrencyCatalogue::getAppCurrencyFromIso(iso);
    const int point = currency ? currency->point : 2;
    const auto main = book().mainCurrency();
    const std::string bookIso = main ? main->iso() : std::string("KRW");

    long errors = 0;
    for (const std::string& row : rows) {
        // Fields are split at semicolons: 1 is the message, 2 the date, 3 the amount, 4 the
        // content, 5 the type and 6 the instalment; 7, the amount's currency, and 8, the main
        // currency, are optional. Field 0 is not read. A row with fewer than seven fields is
        // skipped without counting as an error.
        const std::vector<std::string> f = fnd::text::componentsSeparatedBy(row, ";");
        if (f.size() < 7) continue;
        const std::string& message = f[1];
        std::string dateText = f[2] == "null" ? std::string() : f[2];
        // Pads single digits, so 3/7 becomes 03/07. A date that does not have exactly two parts is
        // passed on as written.
        if (auto parts = fnd::text::componentsSeparatedBy(dateText, "/"); parts.size() == 2) {
            for (auto& p : parts)
                if (p.size() == 1) p = "0" + p;
            dateText = parts[0] + "/" + parts[1];
        }
        // The expected date is itself parsed, by the Korean parser whatever the group, so that two
        // parsed dates are compared and not a date with a piece of text.
        auto expectedDate = run(*reference, book(), dateText, currency);
        auto parsed = run(*entry, book(), message, currency);

        if (expectedDate->dpDate() != parsed->dpDate()) {
            log("\n**** 날짜오류 분석값-" + yyyymmdd(parsed->dpDate()) + " 기대값-" +
                yyyymmdd(expectedDate->dpDate()) + " (" + f[2] + ")\n" + message);
            ++errors;
        }
        const double x = fnd::text::doubleValue(fnd::text::replaceOccurrences(f[3], ",", ""));
        const std::string mainIso = f.size() >= 9 ? f[8] : bookIso;
        // Without a currency field the amount is expected as written, with the group's number of
        // decimals, or 2 if that number is outside 0 to 3. With one, the converted amount replaces
        // it. If that text differs from the parser's, sameInSampleCurrency may still accept the
        // amount, so a mere rounding difference is no error.
        std::string expected = fixed(x, point >= 0 && point <= 3 ? point : 2);
        if (f.size() >= 8 && !f[7].empty()) expected = getMoneyByCurrency(f[7], x, mainIso);
        if (parsed->moneyMainStr() != expected &&
            !(f.size() >= 8 && !f[7].empty() && sameInSampleCurrency(*parsed, f[7], x, mainIso, bookIso))) {
            log("\n---- 금액오류 ---- 분석값: " + parsed->moneyMainStr() + " 기대값: " + expected +
                " 통화: " + (f.size() >= 8 ? f[7] : std::string()) + " 원금액: " + fixed(x, 2) +
                "\n" + message);
            ++errors;
        }
        const std::string content = f[4] == "null" ? std::string() : f[4];
        if (parsed->mainContentStr() != content) {
            log("\n---- 내용오류 ---- 분석값: " + parsed->mainContentStr() + " 기대값: " + content +
                "\n" + message);
            ++errors;
        }
        if (parsed->doTypeStr() != f[5]) {
            log("\n!!!! 타입오류 분석값: " + parsed->doTypeStr() + " 기대값: " + f[5] + "\n" + message);
            ++errors;
        }
        if (parsed->installment() != f[6]) {
            log("\n//// 할부오류 분석값: " + parsed->installment() + " 기대값: " + f[6] + "\n" +
                message);
            ++errors;
        }
    }
    log(errors ? title + " Error Count : " + std::to_string(errors) : title + " Ok");
    return errors;
}

// The parser's amount back in the sample's currency equals the row's: a
// currency the book keeps leaves the amount as written; else the built-in
// rate of the row's main currency converted it, or, for a row whose main
// currency is not the book's, none or the book's own built-in rate did.
// Rounding to the shown decimals is allowed.
bool TestCode::sameInSampleCurrency(const SmsParsing& parsed, const std::string& iso, double x,
                                    const std::string& mainIso, const std::string& bookIso) const {
    const std::string& shown = parsed.moneyMainStr();
    const double value = fnd::text::doubleValue(shown);
    const bool kept = parsed.currency() && parsed.currency()->iso() == iso;
    std::vector<double> rates;
    if (kept)
        rates = {1};
    else if (mainIso == bookIso)
        rates = {builtInRate(mainIso, iso)};
    else
        rates = {1, builtInRate(bookIso, iso)};
    const std::size_t point = shown.find('.');
    const int places = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
    // Half of the last shown digit: an amount shown as 12.35 allows 0.005, one shown as 12 allows
    // 0.5.
    const double halfUnit = 0.5 * std::pow(10.0, -places);
    for (double rate : rates)
        if (std::fabs(value / rate - x) <= halfUnit / rate + 1e-9) return true;
    return false;
}

std::string TestCode::getMoneyByCurrency(const std::string& iso, double money,
                                         const std::string& mainIso) {
    // A currency kept in the repository overrides both the built-in rate and the decimals.
    // Otherwise the result has no decimals, so 10 dollars in won gives 12046. A kept number of
    // decimals outside 0 to 3 counts as 0.
    double rate = builtInRate(mainIso, iso);
    int places = 0;
    if (auto kept = CurrencyRepository().getCurrencyBySubIso(iso)) {
        rate = kept->rate();
        places = kept->point() >= 0 && kept->point() <= 3 ? kept->point() : 0;
    }
    return fixed(rate * money, places);
}

namespace {

// A uid of "0" counts as missing, just like an empty one.
bool brokenUid(const std::string& uid) { return uid.empty() || uid == "0"; }

}  // namespace

// The result is the count from checkRows alone; the checks that follow do not change it.
int TestCode::checkData() {
    const int wrong = checkRows();
    monthStartTest();
    checkCurrencies();
    autoPaymentTest();
    return wrong;
}

int TestCode::checkRows() {
    int wrong = 0;
    // Logs a line only when the row is broken, and counts it unless counted is false. The two
    // amount comparisons pass false: they are logged for someone to look at but do not raise the
    // result.
    auto report = [&](bool broken, const std::string& line, bool counted = true) {
        if (!broken) return;
        log(line);
        if (counted) ++wrong;
    };
    // Settings rows: only the uid, never a value (the passcode is one).
    for (const auto& row : EtcRepository().getListAll())
        report(row->uid().empty(), "CheckData Etc uid " + row->uid());

    const auto mainCurrency = mb::CurrencySettings::shared().mainCurrency;
    const std::string mainUid = mainCurrency ? mainCurrency->uid() : std::string();
    // An empty or unknown currency uid resolves to the main currency, so such records and assets
    // are compared as if kept in it.
    auto currencyOf = [&](const std::string& uid) {
        auto c = CommonData::currencyByUid(uid);
        return c ? c->uid() : mainUid;
    };
    const auto records = InOutComeRepository().inOutComeAll();
    for (const auto& r : records) {
        const std::string line = "CheckData amount 문제된 내역 " + r->uid() + " " +
                                 std::to_string(r->amount()) + " " + std::to_string(r->amountSub()) +
                                 " " + std::to_string(r->amountAccount()) + " " + r->assetUid();
        const std::string currency = currencyOf(r->currencyUid());
        // No conversion applies when the record is in the main currency, so amountSub must equal
        // amount exactly. Likewise, below, amountSub must equal amountAccount when record and
        // asset share a currency.
        report(currency == mainUid && r->amountSub() != r->amount(), line, false);
        auto asset = CommonData::assetByUid(r->assetUid());
        const std::string assetCurrency = currencyOf(asset ? asset->currencyUid() : std::string());
        report(currency == assetCurrency && r->amountSub() != r->amountAccount(), line, false);
    }
    for (const auto& p : RecordPhotos().listPhoto(true))
        report(p->uid().empty() || p->txUid().empty() || p->uid() == "0",
               "CheckData photo " + p->uid() + " " + p->txUid() + " " + std::to_string(p->isDel()));
    AssetRepository assets;
    for (const auto& a : assets.getAssetList(true))
        report(brokenUid(a->uid()) || brokenUid(a->groupUid()),
               "CheckData Asset " + a->NicName() + " " + a->uid() + " " + a->groupUid());
    for (const auto& g : assets.assetGroupList(true))
        report(brokenUid(g->uid()), "CheckData AssetGroup " + g->AssetGroupName() + " " + g->uid());
    // A category with Status 2 must name its parent; for other values an empty pUid is accepted.
    for (const auto& c : CategoryRepository().getCategoryAll())
        report(brokenUid(c->uid()) || (c->pUid().empty() && c->Status() == 2),
               "CheckData Category " + c->uid() + " " + c->Name() + " " +
                   (c->Status() == 0 ? "대분류" : "소분류") + " " + c->pUid());
    for (const auto& c : CurrencyRepository().getListCurrencyAll())
        report(c->uid().empty() || c->mainIso().empty(),
               "CheckData Currency " + c->uid() + " " + c->mainIso());
    BudgetRepository budgets;
    // Rows marked as deleted are exempt from this check, and budget amounts follow the same rule.
    for (const auto& b : budgets.budgetListAll())
        report((b->uid().empty() || b->targetUid().empty()) && b->isDel() == 0,
               "CheckData Budget uid " + b->uid() + " " + b->targetUid());
    if (const auto amounts = budgets.listBudgetAmountAll())
        for (const auto& a : *amounts)
            report((a->uid().empty() || a->budgetUid().empty()) && a->isDel() == 0,
                   "CheckData BudgetAmount uid " + a->uid() + " " + a->budgetUid());
    // An empty conAssetUid is accepted here; only the value "0" is reported.
    for (const auto& m : MessageMacroRepository().listAll(true))
        report(m->uid().empty() || m->conAssetUid() == "0",
               "CheckData MessageMacro " + m->uid() + " " + m->conAssetUid());
    for (const auto& f : FavRepository().getListAll())
        report(brokenUid(f->uid()), "CheckData FavTransaction " + f->uid());
    // Only rules with a broken uid are wrong: every book has live rules.
    for (const auto& rule : RepeatTransactionRepository().getListAll())
        report(brokenUid(rule->uid()), "CheckData RepeatTransaction " + rule->uid() + " " +
                                           rule->assetUid() + " " + rule->categoryUid());
    for (const auto& m : MemoRepository().listAll(true))
        report(brokenUid(m->uid()), "CheckData Memo " + m->uid());
    for (const auto& t : TagRepository().txTagList())
        report(brokenUid(t->uid()), "CheckData TxTag " + t->uid());
    log(wrong < 1 ? "check Data 문제없음"
                  : "countWrongData " + std::to_string(wrong) + " 문제데이터 존재");
    return wrong;
}

// Looks for records whose currency uid names no stored currency. Records without a uid are passed
// over. The log gets a line per record, so one missing currency may appear many times.
void TestCode::checkCurrencies() {
    const auto records = InOutComeRepository().inOutComeAll();
    log("화폐 체크");
    CurrencyRepository currencies;
    bool currencyFailed = false;
    for (const auto& r : records) {
        if (r->currencyUid().empty() || currencies.getCurrencyByUid(r->currencyUid())) continue;
        log("화폐 오류 " + r->currencyUid());
        currencyFailed = true;
    }
    if (!currencyFailed) log("화폐 오류 없음");
}

// Flips a stored flag on each call and does not only remove. A setting that yields no boolean
// counts as false, so the first call stores true.
void TestCode::removeBottomDebugView() {
    constexpr const char* kKey = "removeBottomDebugView";
    const bool shown = Util::getUserDefaultStandard(kKey).asBool().value_or(false);
    Util::setUserDefaultStandard(kKey, !shown);
}
