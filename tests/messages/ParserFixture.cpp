#include "ParserFixture.h"

#include "foundation/DateHelper.h"
#include "messages/SmsParsingHelper.h"
#include "messages/parsers/SmsParsers.h"
#include "storage/Currency.h"
#include "support/TempHome.h"

namespace parsertest {

std::shared_ptr<Currency> ParserTest::currency(const std::string& iso, int point) {
    auto c = mb::entity::as<Currency>(context().insertObject("Currency"));
    c->setIso(iso);
    c->setPoint(point);
    return c;
}

void ParserTest::book(const std::string& mainIso, int mainPoint,
                      const std::vector<std::pair<std::string, int>>& kept) {
    main = currency(mainIso, mainPoint);
    // A second call replaces the kept currencies instead of adding to them.
    subs.clear();
    for (const auto& [iso, point] : kept) subs.push_back(currency(iso, point));
}

namespace {

void answer(mbtest::MessageBookStandIn& book, const std::vector<std::string>& macros,
            const std::vector<std::string>& removal,
            const std::vector<std::shared_ptr<Currency>>& subs,
            const std::shared_ptr<Currency>& main, const std::string& region) {
    book.macroNames = macros;
    book.removal = removal;
    book.subs = subs;
    book.main = main;
    book.region = region;
}

}  // namespace

MessageBook& ParserTest::services() {
    answer(book_, macros, removal, subs, main, "US");
    return book_;
}

MessageBook& ParserTest::intakeServices(const std::string& region) {
    answer(intakeBook_, macros, removal, subs, main, region);
    return intakeBook_;
}

std::optional<SmsParseResult> ParserTest::throughIntake(const std::string& text,
                                                        const std::string& region,
                                                        const std::string& parser) {
    EXPECT_EQ(SmsParsers::choose(text, region, false).name, parser);
    SmsParsingHelper helper(intakeServices(region));
    auto parsed = helper.methodForPaste(text);
    if (!parsed) return std::nullopt;
    return parsed->result();
}

std::unique_ptr<SmsParsing> ParserTest::parse(const std::string& entry, const std::string& text,
                                              const std::string& macro,
                                              const std::string& keyword) {
    const SmsParsers::Entry* e = SmsParsers::named(entry);
    // An unknown entry gives a null parser, which check turns into a fatal failure for that row.
    EXPECT_NE(e, nullptr) << entry;
    if (!e) return nullptr;
    auto parser = e->make(services());
    // Set before the run, so that the parser can fall back on it: the Brazilian row dated 31/02
    // expects 20240201.
    parser->setPastDate(DateHelper::dateWithTimeInterval(kPastDate));
    e->run(*parser, text, macro, keyword);
    return parser;
}

std::string dateOf(const SmsParsing& parser) {
    return parser.dpDate() ? std::to_string(DateHelper::intDefault(*parser.dpDate())) : "none";
}

void ParserTest::check(const std::string& entry, const Expect& e) {
    SCOPED_TRACE(e.text);
    auto p = parse(entry, e.text);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->moneyMainStr(), e.amount);
    EXPECT_EQ(dateOf(*p), e.date);
    EXPECT_EQ(p->timeStampStr(), e.time);
    EXPECT_EQ(p->doTypeStr(), e.doType);
    EXPECT_EQ(p->installment(), e.installment);
    EXPECT_EQ(p->mainContentStr(), e.payee);
    // No currency on the parser reads as "", which is how a row names the main currency.
    EXPECT_EQ(p->currency() ? p->currency()->iso() : std::string(), e.currency);
    checkResult(*p, e);
}

void checkResult(const SmsParsing& parser, const Expect& e) {
    // The value the queue hands on gives the same answers as the parser.
    const SmsParseResult r = parser.result();
    EXPECT_DOUBLE_EQ(r.amount, std::strtod(e.amount, nullptr));
    // The generic reader gives no direction: the value says expense.
    EXPECT_EQ(r.kind.text(), *e.doType ? e.doType : "1");
    EXPECT_EQ(r.date ? std::to_string(DateHelper::intDefault(*r.date)) : "none", e.date);
    // The expected text takes the same conversion as a parser's time, since the typed value cannot
    // be compared with a text such as "14:5".
    EXPECT_EQ(r.time, SmsParseResult::clockTimeOf(e.time));
    EXPECT_EQ(r.instalment, std::atoi(e.installment));
    EXPECT_EQ(r.payee, e.payee);
    EXPECT_EQ(r.currencyIso, e.currency);
    EXPECT_EQ(r.message, parser.smsOrigine());
}

void ParserTest::setDeviceLocale(const std::string& locale) {
    home.setDevice(mbtest::pinnedDevice(locale, "UTC"));
}

void ParserTest::checkTable(const Table& table) {
    book(table.mainIso, table.mainPoint);
    // The same amount is 1,234.56 in en_US and 1.234,56 in de_DE, so a parser that leaned on the
    // device's separators would fail under one of them.
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        setDeviceLocale(locale);
        for (const Expect& e : table.rows) check(table.entry, e);
    }
}

const Table& tableOf(std::string_view entry) {
    for (auto tables : {englishTables(), latinTables(), easternTables()})
        for (const Table& t : tables)
            if (entry == t.entry) return t;
    ADD_FAILURE() << "no table of " << entry;
    // Static because it is returned by reference. It has no rows, so checkTable runs no checks on
    // it and the failure above is what reports the wrong name.
    static const Table none{"", "", 0, {}};
    return none;
}

}  // namespace parsertest
