/*
 * Answers the HTTP requests of the book's web pages. reply() is the entry: it stores the request's
 * arguments and form in members, serves the start-up script and the log-in, and, once the session
 * is valid, offers the request to the read, write and transfer routes in turn. What no route takes
 * ends as a web folder file or a status reply. The data methods read the stored arguments and
 * build XML or script object literals as text; those that need form values call parsingData first.
 */
#include "interchange/SpreadsheetExport.h"
#include "pcmanager/MyHTTPConnection.h"

#include <cstdio>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "pcmanager/CategoryCalculator.h"
#include "pcmanager/PcBookReader.h"
#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/PcManagerHost.h"
#include "pcmanager/PcStoreTransfer.h"
#include "pcmanager/WebText.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kMyHTTPConnectionTag = "MyHTTPConnection";
constexpr const char* kRoot = "/quentaBook/";
constexpr const char* kXmlType = "application/xml; charset=UTF-8";
constexpr const char* kTextType = "text/plain; charset=UTF-8";
constexpr const char* kLoginFailed = "{success:false, sessionid:''}";
// The kind code older books use for a balance adjustment.
constexpr const char* kBalanceAdjustmentCode = "6";
constexpr int kCreditCardGroupStatus = 2;
constexpr int kMonthPeriod = 6;
// The budget asked for each summary element: of any kind of target (0),
// the expense kind (1), a month period, total type 0.
constexpr int kBudgetTransType = 0;
constexpr int kBudgetInOutType = 1;
constexpr int kBudgetTotalType = 0;

// Month and day are padded to two digits: 5 March 2024 gives 2024-03-05.
std::string dayText(fnd::Date date) {
    return fnd::format("%d-%02d-%02d", DateHelper::year(date), DateHelper::month(date),
                       DateHelper::day(date));
}

// Names, uids and echoed request text placed between single quotes in a script-literal reply go
// through here, since a raw apostrophe would end the string early.
std::string literal(std::string_view text) {
    return WebText::scriptQuoted(text);
}

// The list of entries as the pages read it: "}{" between entries becomes "},{".
std::string joined(const std::vector<std::string>& entries) {
    // An empty list gives an empty string, so the brackets the callers put around it still form a
    // valid empty array.
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out;
}

// The texts a list writes for the kinds, looked up once per reply.
struct KindTexts {
    std::string income = Config::appTextIncome(), expense = Config::appTextExpenses(),
                transferOut = NSStringLocalized::localizedXml("dotype_3"),
                transferIn = NSStringLocalized::localizedXml("dotype_4"),
                increase = NSStringLocalized::localizedXml("dotype_7"),
                decrease = NSStringLocalized::localizedXml("dotype_8"),
                adjustment = NSStringLocalized::localizedXml("config_assets_category_name2");

    // The result refers into this object or into the row, so both must outlive its use.
    const std::string& of(const InOutComeRow& row) const {
        const mb::RecordKind kind = row.kind();
        if (kind == mb::RecordKind::Income) return income;
        if (kind == mb::RecordKind::Expense) return expense;
        if (kind == mb::RecordKind::TransferOut) return transferOut;
        if (kind == mb::RecordKind::TransferIn) return transferIn;
        if (kind == mb::RecordKind::BalanceIncrease) return increase;
        if (kind == mb::RecordKind::BalanceDecrease) return decrease;
        // Tested only after the named kinds are ruled out; a code that matches nothing at all is
        // sent as it stands.
        if (row.doType == kBalanceAdjustmentCode) return adjustment;
        return row.doType;
    }
};

// The day text of a record's date. Records come by date, so the day just
// written is kept for the records of that day (one calendar pass a day).
class DayTexts {
  public:
    const std::string& of(fnd::Date date) {
        // The kept day runs from its midnight up to, but not including, the next one. A record of
        // 5 March 23:59 reuses the text, one of 6 March 00:00 makes a new one. start_ and end_ are
        // set together, so checking start_ covers both.
        if (!(start_ && date >= *start_ && date < *end_)) {
            const fnd::DateComponents c = DateHelper::sharedCalendar().components(date);
            const int y = c.year.value_or(0), m = c.month.value_or(0), d = c.day.value_or(0);
            text_ = fnd::format("%d-%02d-%02d", y, m, d);
            start_ = DateHelper::makeDateByInt(y, m, d);
            // Taking the next calendar day instead of adding 24 hours keeps days of 23 or 25 hours
            // right at clock changes. On the last day of a month d + 1 can be 32, so this relies
            // on makeDateByInt carrying over into the next month.
            end_ = DateHelper::makeDateByInt(y, m, d + 1);
        }
        return text_;
    }

  private:
    std::optional<fnd::Date> start_, end_;
    std::string text_;
};

// Only the text is escaped; the tag name is written as given and must be a fixed, valid one.
void element(std::string& out, std::string_view name, std::string_view text) {
    ((out += '<') += name) += '>';
    out += WebText::xmlEscaped(text);
    ((out += "</") += name) += '>';
}

// For free text such as names and memos. Markup characters need no escaping in a CDATA section,
// but the section's own end mark inside the text would close it, so the text passes through
// WebText::cdata.
void cdataElement(std::string& out, std::string_view name, std::string_view text) {
    ((out += '<') += name) += "><![CDATA[";
    out += WebText::cdata(text);
    ((out += "]]></") += name) += '>';
}

// Appends one record to the reply. The current names of account and category come from CommonData;
// the names read along with the record serve when that lookup finds nothing.
void rowElement(std::string& out, const PcRecord& record, const KindTexts& kinds, DayTexts& days) {
    const InOutComeRow& r = record.row;
    const mb::RecordKind kind = r.kind();
    out += "<row>";
    element(out, "id", r.uid);
    element(out, "mbDate", days.of(r.date));
    element(out, "inOutCode", r.doType);
    element(out, "assetId", r.assetUid);
    if (auto asset = CommonData::assetByUid(r.assetUid))
        cdataElement(out, "payType", asset->NicName());
    else
        cdataElement(out, "payType",
                     kind.isTransfer() ? Util::AssetNameException() : record.assetNic);
    element(out, "inOutType", kinds.of(r));
    // A transfer has no category, yet the four category elements are still written, empty, so a
    // reader finds them in either form of row.
    if (kind.isTransfer()) {
        element(out, "toAssetId", r.toAssetUid);
        out +=
            "<mcid></mcid><mbCategory><![CDATA[]]></mbCategory><mcscid></mcscid>"
            "<subCategory><![CDATA[]]></subCategory>";
    } else {
        std::string mcid, name = CommonData::categoryNameByCategoryUid(r.categoryUid);
        if (auto main = CommonData::getCategoryByCategoryId(r.categoryUid)) mcid = main->uid();
        // A category that cannot be resolved shows up as an empty name or as the text "(null)".
        // The record's own category name is used then, and its category uid stands in for the main
        // category's.
        if (name.empty() || name == "(null)") {
            name = record.categoryName;
            mcid = r.categoryUid;
        }
        element(out, "mcid", mcid);
        cdataElement(out, "mbCategory", name);
        if (r.categoryUid.empty()) {
            out += "<mcscid></mcscid><subCategory></subCategory>";
        } else {
            // The record's category uid is written even when it names a main category; only the
            // sub-category's name depends on the setting and on the lookup.
            element(out, "mcscid", r.categoryUid);
            std::string sub;
            if (mb::DelegateSettings::shared().isUseSubCategory)
                if (auto category = CommonData::getSubCategoryByCategoryId(r.categoryUid))
                    sub = category->Name();
            cdataElement(out, "subCategory", sub);
        }
    }
    if (r.cardDivideMonthStr.empty())
        cdataElement(out, "mbContent", r.content);
    else
        cdataElement(out, "mbContent", r.content + " " + r.cardDivideMonthStr);
    cdataElement(out, "mbDetailContent", r.memo);
    // The minus of an outgoing transfer comes from the format, not from the amount, and %f always
    // writes six decimals: 12.5 sent becomes -12.500000.
    char cash[64];
    std::snprintf(cash, sizeof cash,
                  kind.isTransferOut() ? "<mbCash>-%f</mbCash>" : "<mbCash>%f</mbCash>", r.amount);
    out += cash;
    out += "</row>";
}

// An empty body is how a route says it has nothing to give, and it turns into a 404. A handler
// that succeeds with no data must therefore still return some text, such as an empty list.
http::Reply textReply(std::string body, const char* contentType) {
    if (body.empty()) return http::Reply::text(404, "Not Found", "text/plain");
    http::Reply reply = http::Reply::text(200, std::move(body), contentType);
    reply.with("Expires", "0").with("Pragma", "no-cache");
    return reply;
}

// A file of our web folder, with its type and the policy that lets the
// pages run only their own scripts and load nothing from elsewhere.
http::Reply pageFile(const std::filesystem::path& file) {
    // With nosniff set below, a file whose extension is not listed goes out as plain bytes that
    // the browser may not reinterpret as a script or page.
    const std::string ext = file.extension().string();
    const char* type = ext == ".html"  ? "text/html; charset=UTF-8"
                       : ext == ".js"  ? "text/javascript; charset=UTF-8"
                       : ext == ".css" ? "text/css; charset=UTF-8"
                       : ext == ".png" ? "image/png"
                       : ext == ".svg" ? "image/svg+xml"
                                       : "application/octet-stream";
    http::Reply reply;
    reply.file = file;
    reply.with("Content-Type", type)
        .with("Content-Security-Policy",
              "default-src 'self'; script-src 'self'; object-src 'none'; frame-src 'none'; "
              "frame-ancestors 'none'; base-uri 'none'; form-action 'self'")
        .with("X-Content-Type-Options", "nosniff");
    return reply;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// The arguments come in as a parameter, while the other data methods read the members directly. A
// missing argument reads as an empty string, the same as one sent empty.
std::string MyHTTPConnection::getDataByPeriod(const WebRequestText::Pairs& query) {
    auto text = [&](const char* key) {
        auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    };
    const WebRequestText::Period period =
        WebRequestText::period(text("startDate"), text("endDate"));
    // Unset means no account filter. Set but empty means that the given id matched no account,
    // which keeps an unknown id from being taken for a request for the whole book. The last
    // argument to records() is true only without a filter.
    std::optional<std::vector<std::string>> accounts;
    if (const std::string assetId = text("assetId"); !assetId.empty()) {
        accounts.emplace();
        if (auto asset = AssetRepository(services_.stack).assetByUid(assetId)) {
            accounts->push_back(asset->uid());
            // One account id can widen to several: the cards that checkCardListByAsset lists for
            // it are asked for as well.
            for (const auto& card : CommonData::checkCardListByAsset(asset->uid(), true))
                accounts->push_back(card->uid());
        }
    }
    const auto records =
        PcBookReader(services_.stack).records(period.start, period.end, accounts, !accounts);
    std::string out = "<?xml version='1.0' encoding='UTF-8'?><dataset>";
    // A rough size per row that saves regrowing the string; longer rows still fit.
    out.reserve(records.size() * 640);
    out += fnd::format("<results>%ld</results>", static_cast<long>(records.size()));
    const KindTexts kinds;
    DayTexts days;
    for (const auto& record : records) rowElement(out, record, kinds, days);
    out += "</dataset>";
    return out;
}

// Builds one script object literal piece by piece. The first format opens the brace, each section
// up to assetGroups ends with a comma, and assetNames closes the object, so a new section belongs
// before assetNames and needs its own trailing comma.
std::string MyHTTPConnection::getInitData() {
    services_.host.sumAssetAll();
    const int appStartDay = mb::PeriodSettings::shared().appStartDay;
    // Settings below 2 all mean a month that starts on the 1st; 25 stays 25. The value is also
    // sent to the pages as baseDate.
    const int startDay = appStartDay >= 2 ? appStartDay : 1;
    // The month period of today as the app reckons it: clamped to short
    // months and moved by the weekend rule.
    const auto bounds = Util::getStartEndDate(fnd::Date::now(), kMonthPeriod, startDay, true);
    const std::string start = bounds.size() == 2 ? dayText(bounds[0]) : std::string();
    const std::string end = bounds.size() == 2 ? dayText(bounds[1]) : std::string();
    const std::string appName = literal(NSStringEasy::localized("Zen Tally"));

    std::string out = fnd::format(
        "{\tinitData: {initStartDate:'%s',initEndDate:'%s',mbid:'1', mbName:'%s'},"
        "\tmultiBooks: [{mbid:'1', mbname:'%s', baseDate:'%d'}],",
        start.c_str(), end.c_str(), appName.c_str(), appName.c_str(), startDay);

    // With sub-categories switched off, each main category still carries mcsc, as an empty array.
    const bool subCategories = mb::DelegateSettings::shared().isUseSubCategory;
    // category_1 takes the expense categories; a main category of any other kind goes to
    // category_0.
    std::vector<std::string> expense, income;
    for (const auto& category : CommonData::mainCategoryList()) {
        if (category->isDel() == 1) continue;
        std::string entry =
            "{mcid:'" + literal(category->uid()) + "',mcname:'" + literal(category->Name()) + "'";
        std::vector<std::string> subs;
        if (subCategories)
            for (const auto& sub : CommonData::getSubCategoryByParentId(category->uid(), false))
                subs.push_back("{mcscid:'" + literal(sub->uid()) + "', mcscname:'" +
                               literal(sub->Name()) + "'}");
        entry += ",mcsc:[" + joined(subs) + "]}";
        (mb::RecordKind::fromCode(category->doType()).isExpense() ? expense : income).push_back(std::move(entry));
    }
    out += "category_1: [" + joined(expense) + "],";
    out += "category_0: [" + joined(income) + "],";

    AssetRepository assets(services_.stack);
    std::vector<std::string> payTypes;
    for (const auto& asset : assets.assetListNotDelete())
        payTypes.push_back("{ptid:'" + literal(asset->uid()) + "',ptname:'" +
                           literal(asset->NicName()) + "'}");
    out += "payType:[" + joined(payTypes) + "],";
    out += "inOutText:[['" + literal(Config::appTextExpenses()) + "'],['" +
           literal(Config::appTextIncome()) + "']],";

    const auto groups = assets.assetGroupList(false);
    // Groups with the credit card status are left out of assetGroups, but their accounts still
    // appear in assetNames, where only accounts marked deleted are skipped.
    std::vector<std::string> groupEntries, names;
    for (const auto& group : groups) {
        if (group->Status() != kCreditCardGroupStatus)
            groupEntries.push_back("{assetGroupId:'" + literal(group->uid()) +
                                   "', assetType:'group',assetName:'" +
                                   literal(group->AssetGroupName()) + "'}");
        for (const auto& asset : assets.assetListByGroupUid(group->uid(), false))
            if (asset->isDel() == 0)
                names.push_back("{assetType:'item', assetId:'" + literal(asset->uid()) +
                                "',assetName:'" + literal(asset->NicName()) + "'}");
    }
    out += "assetGroups:[" + joined(groupEntries) + "],";
    out += "assetNames:[" + joined(names) + "]}";
    return out;
}

// Makes two passes over the same records: the loop here forms the totals, then CategoryCalculator
// ranks the copied rows into the income and outcome lists.
std::string MyHTTPConnection::getSummaryDataByPeriod() {
    auto text = [&](const char* key) {
        auto it = dataDic.find(key);
        return it == dataDic.end() ? std::string() : it->second;
    };
    const std::string startText = text("startDate"), endText = text("endDate");
    const WebRequestText::Period period = WebRequestText::period(startText, endText);
    const auto records =
        PcBookReader(services_.stack).records(period.start, period.end, std::nullopt, false);

    // Expenses are split into card and cash by the group of the paying account. With income 1000,
    // cash 300, card 200 and 50 in etcExpense, outcome is 500 and sum is 500: etcExpense is
    // reported beside them and is part of neither.
    double income = 0, card = 0, cash = 0, etcExpense = 0;
    std::vector<InOutComeRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        const InOutComeRow& r = record.row;
        const mb::RecordKind kind = r.kind();
        if (kind.isIncome()) {
            income += r.amount;
        } else if (kind.isExpense()) {
            const auto asset = CommonData::assetByUid(r.assetUid);
            (CommonData::getAssetGroupTypeAsset(asset) == kCreditCardGroupStatus ? card : cash) +=
                r.amount;
        } else if (kind.isTransferOut()) {
            // A transfer counts as extra spending only when it enters the accounts that treat
            // transfers as expense from outside them; a move between two such accounts would
            // otherwise be counted although nothing new was spent. Only the outgoing side is
            // looked at, so a transfer stored as a pair of rows counts once.
            const auto own = CommonData::assetByUid(r.assetUid);
            const auto target = CommonData::assetByUid(r.toAssetUid);
            if (target && target->transferExpense() && !(own && own->transferExpense()))
                etcExpense += r.amount;
        }
        // Rows of every kind are passed on, since the calculator sorts out the kinds itself and
        // needs both sides of the transfers.
        rows.push_back(r);
    }
    const bool decimals = WebText::mainCurrencyHasDecimals();
    auto money = [&](double value) { return WebText::amount(value, decimals); };
    std::string out = "{summary:";
    // The dates go back as the request's own text, not as the parsed period, and so have to pass
    // through literal().
    out += "{startDate:'" + literal(startText) + "',endDate:'" + literal(endText) + "',income:'" +
           money(income) + "',outcome:'" + money(cash + card) + "',         cash:'" + money(cash) +
           "',card:'" + money(card) + "',etcExpenseOpt:" + (etcExpense != 0 ? "true" : "false") +
           ", etcExpense:'" + money(etcExpense) + "', sum:'" + money(income - cash - card) + "'},";

    CategoryCalculator calculator;
    calculator.categoryCalculator3(rows);
    BudgetRepository budgets(services_.stack);
    // Budgets are looked up for the period's first day as month budgets, however long the
    // requested period is. Account group elements are looked up by their group uid in the same
    // way, and an element without a budget shows 0.
    const int dayInt = DateHelper::intDefault(period.start);
    auto entries = [&](const std::vector<CategoryCalculator::Element>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) {
            const auto budget = budgets.budgetAmountPastLatelyWithData(
                kBudgetTransType, e.ID, kBudgetInOutType, dayInt, kMonthPeriod, kBudgetTotalType);
            out.push_back("{mcname:'" + literal(e.NAME) + "',mcSum:'" + money(e.MONEY) +
                          "', budget:'" + money(budget ? budget->amount() : 0) + "'}");
        }
        return joined(out);
    };
    out += "income: [" + entries(calculator.dpInArray()) + "],";
    out += "outcome: [" + entries(calculator.dpOutArray()) + "]}";
    return out;
}

// A missing pwd field and a refused code give the same answer and leave newSession empty. reply()
// sets the cookie only when newSession holds an id, so it must be filled on success alone.
std::string MyHTTPConnection::checkPassword(const std::string& peer,
                                            std::optional<std::string>& newSession) {
    newSession.reset();
    // Has to run before the lookup: reply() has emptied postDataDic for this request.
    parsingData();
    const auto code = postDataDic.find("pwd");
    if (code == postDataDic.end()) return kLoginFailed;
    newSession = services_.access.logIn(code->second, peer);
    if (!newSession) return kLoginFailed;
    // The id travels only in the HttpOnly cookie, out of the pages' scripts.
    return "{success:true, conid:''}";
}

// reply() sends this script ahead of the session check, so only display settings such as language
// and number format belong in it.
std::string MyHTTPConnection::initVarScript() {
    const std::string language = Config::LanguageName();
    return "Korvane.lang = '" + literal(language == "pt" ? "pt_BR" : language) +
           "';Korvane.moneyFormat='" +
           (WebText::mainCurrencyHasDecimals() ? "0,000.00" : "0,000") +
           "';Korvane.uri='quentaBook';";
}

bool MyHTTPConnection::sessionValid(const http::Request& request) const {
    return sessionValid(services_.access, request);
}

bool MyHTTPConnection::sessionValid(PcManagerAccess& access, const http::Request& request) {
    // Without a password there is nothing to log in to, so a request passes with or without a
    // cookie. Otherwise the cookie must be present and name a current session.
    if (!access.passwordRequired()) return true;
    const auto cookie = request.cookie(PcManagerAccess::kCookieName);
    return cookie && access.sessionIsCurrent(*cookie);
}

// Matches the full path exactly and gives nullopt for an unknown one, which lets reply() try the
// next group of routes. It makes no session check of its own, so it may be called only after one.
std::optional<http::Reply> MyHTTPConnection::readRoute(const std::string& path) {
    struct Entry {
        const char* name;
        const char* type;
        std::string (*run)(MyHTTPConnection&);
    };
    // The handlers are plain function pointers, so a lambda here cannot capture and receives the
    // connection as its argument. A new entry that reads form values has to call parsingData
    // itself.
    const Entry routes[] = {
        {"getDataByPeriod", kXmlType,
         [](MyHTTPConnection& c) { return c.getDataByPeriod(c.dataDic); }},
        {"getInitData", kTextType, [](MyHTTPConnection& c) { return c.getInitData(); }},
        {"getSummaryDataByPeriod", kTextType,
         [](MyHTTPConnection& c) { return c.getSummaryDataByPeriod(); }},
        {"test", kTextType, [](MyHTTPConnection&) { return std::string("한글테스트"); }},
        {"getAssetData", kTextType, [](MyHTTPConnection& c) { return c.getAssetData(); }},
        {"getCardData", kTextType, [](MyHTTPConnection& c) { return c.getCardData(); }},
        {"getDashBoardData", kTextType, [](MyHTTPConnection& c) { return c.getDashBoardData(); }},
        {"getEachAssetChartData", kTextType,
         [](MyHTTPConnection& c) {
             c.parsingData();
             return c.getEachAssetChartData();
         }},
    };
    for (const auto& route : routes)
        if (path == std::string(kRoot) + route.name) return textReply(route.run(*this), route.type);
    return std::nullopt;
}

http::Reply MyHTTPConnection::reply(const http::Request& request) {
    const std::string& path = request.path;
    // These members are replaced for each request before any handler runs, so no handler sees the
    // arguments or form of an earlier one.
    dataDic = WebRequestText::byName(request.arguments);
    formFields = request.form;
    postDataDic.clear();

    // Must stay ahead of the file test below: this name contains .js and would otherwise be looked
    // up in the web folder.
    if (path == std::string(kRoot) + "initVar.js")
        return textReply(initVarScript(), "text/javascript; charset=UTF-8");
    const std::string uri = request.query.empty() ? path : path + "?" + request.query;
    // Path and query are searched together. A match skips the log-in and all routes, which leaves
    // only the web folder or one of the closing status replies.
    const bool looksLikeFile = contains(uri, ".png") || contains(uri, ".gif") ||
                               contains(uri, ".js") || contains(uri, ".css") ||
                               contains(uri, ".swf");
    if (!looksLikeFile) {
        fnd::Log::info(kMyHTTPConnectionTag, "url " + path);
        // Comes before the session check because this is the request that creates the session.
        if (path == std::string(kRoot) + "login") {
            if (request.method != "POST")
                return http::Reply::text(405, "Method Not Allowed", "text/plain")
                    .with("Allow", "POST");
            std::optional<std::string> session;
            http::Reply reply = textReply(checkPassword(request.peer, session), kTextType);
            if (session) reply.with("Set-Cookie", PcManagerAccess::sessionCookie(*session));
            return reply;
        }
        if (sessionValid(request)) {
            // The first group that knows the path answers; a path none of them knows goes on to
            // the file lookup.
            if (auto read = readRoute(path)) return *read;
            if (auto written = writeRoute(request)) return *written;
            if (auto transfer = transferRoute(request)) return *transfer;
        }
    }
    // A file of our web folder, which needs no session; nothing else is
    // served from the disk.
    auto file = services_.webFolder.fileFor(path);
    // Any other path outside the routes is the main page.
    if (!file && !contains(path, "quentaBook")) file = services_.webFolder.fileFor("/index.html");
    if (file) return pageFile(*file);
    // Without a session: the log-in (its page comes with the web pages).
    if (!sessionValid(request)) return http::Reply::text(401, "", "text/plain");
    // Only a request with a valid session gets this far. For example, /quentaBook/getInitData
    // without a session skips the routes, is not replaced by the main page because its path
    // contains quentaBook, and, with no such file, ends in the 401 above; a misspelt route with a
    // session ends here.
    return http::Reply::text(404, "Not Found", "text/plain");
}

// Handles the replies that are whole files, and the upload. Like the other route groups it relies
// on the caller's session check and gives nullopt for a path it does not know.
std::optional<http::Reply> MyHTTPConnection::transferRoute(const http::Request& request) {
    if (request.path == std::string(kRoot) + "quenta.sqlite") {
        const auto copy = PcStoreTransfer::downloadSnapshot(services_.stack);
        if (!copy) return http::Reply::text(500, "Internal Server Error", "text/plain");
        http::Reply reply;
        reply.file = *copy;
        reply.with("Content-Type", "application/octet-stream; charset=UTF-8")
            .with("Content-Disposition", "attachment; filename=\"quenta.sqlite\"");
        return reply;
    }
    if (request.path == std::string(kRoot) + "getExcelFile") {
        std::string name;
        // Fills name as well, which is used only when a file came back.
        auto file = getExcelData(name);
        if (!file) return http::Reply::text(500, "Internal Server Error", "text/plain");
        http::Reply reply;
        reply.file = *file;
        reply.with("Content-Type", "application/vnd.ms-excel; charset=UTF-8")
            .with("Content-Disposition", "attachment; filename=\"" + name + "\"");
        return reply;
    }
    // finishUpload receives nothing of the request, so the content type is the only sign here that
    // this request brought a file. The test is for a prefix because the header goes on with the
    // multipart boundary.
    if (request.path == std::string(kRoot) + "uploadSqlFile") {
        if (request.method != "POST")
            return http::Reply::text(405, "Method Not Allowed", "text/plain").with("Allow", "POST");
        // Only a streamed multipart body left a file of this request.
        if (request.header("Content-Type").rfind("multipart/form-data", 0) != 0)
            return http::Reply::text(200, "{success:false,reason:'noFile'}",
                                     "text/html; charset=UTF-8");
        return http::Reply::text(
            200, PcStoreTransfer::finishUpload(services_.stack, services_.host),
            "text/html; charset=UTF-8");
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> MyHTTPConnection::getExcelData(std::string& downloadName) {
    parsingData();
    const WebRequestText::Period period =
        WebRequestText::period(formText("startDate"), formText("endDate"));
    // The name comes from the dates as read, so the header carries only
    // digits and dashes whatever the form held.
    const fnd::Date lastDay = period.end.dateByAddingTimeInterval(-1);
    // March 2024 without an account gives CASHBOOK_2024-03-01~2024-03-31.xlsx. An assetId only
    // switches the prefix to Account; its text never enters the name.
    downloadName =
        fnd::format("%@_%@~%@.xlsx", formText("assetId").empty() ? "CASHBOOK" : "Account",
                    dayText(period.start), dayText(lastDay));
    // The workbook goes beside the store under a fixed name, so each export uses the same path;
    // the dated name exists only in the download header.
    const std::filesystem::path file =
        services_.stack.dbFilePath().parent_path() / PcStoreTransfer::kExportName;
    if (!SpreadsheetExport(services_.stack).getExcelData(period.start, period.end, file.string()))
        return std::nullopt;
    return file;
}
