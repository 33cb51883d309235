// The rules the country parsers share: reading numbers, currencies and
// built-in rates, decimals, dates, names and removal words, the word lists,
// the registry and the intake's country rules.
#include <filesystem>
#include <fstream>
#include <set>

#include "ParserFixture.h"
#include "foundation/DateHelper.h"
#include "messages/SmsWords.h"
#include "messages/parsers/SmsDates.h"
#include "messages/parsers/SmsParsers.h"
#include "messages/parsers/SmsParsingCountry.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "storage/Currency.h"

namespace {

using parsertest::dateOf;
using parsertest::kJanuary;

class CountryParserRules : public parsertest::ParserTest {
  protected:
    std::string amount(const std::string& entry, const std::string& text) {
        return parse(entry, text)->moneyMainStr();
    }
    std::string currencyOf(const std::string& entry, const std::string& text) {
        auto p = parse(entry, text);
        return p->currency() ? p->currency()->iso() : std::string();
    }
};

TEST_F(CountryParserRules, NumbersReadByTheirShapeThenTheCountrysConvention) {
    const auto dot = SmsNumberConvention::dotDecimal();
    const auto comma = SmsNumberConvention::commaDecimal();
    struct Case {
        const char* text;
        SmsNumberConvention convention;
        double value;
    } cases[] = {
        {"1,234.56", comma, 1234.56},  // two signs: the last is the decimal point
        {"1.234,56", dot, 1234.56},
        {"1 234,56", dot, 1234.56},
        {"1'234.50", comma, 1234.5},
        {"1,23,456.78", dot, 123456.78},  // lakh grouping
        {"12,5", dot, 12.5},              // one or two digits after: decimals
        {"12.50", comma, 12.5},
        {"1.234.567", dot, 1234567},  // one sign used twice groups
        {"1,234,567", comma, 1234567},
        {"1,234", dot, 1234},  // the tie: the country decides
        {"1,234", comma, 1.234},
        {"1.234", dot, 1.234},
        {"1.234", comma, 1234},
        {"-45.10", dot, -45.1},
        {"2500", dot, 2500},
        {"12.", dot, 12},
        {"", dot, 0},
        {"abc", dot, 0},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        setDeviceLocale(locale);
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(SmsParsingCountry::readNumber(c.text, c.convention), c.value)
                << c.text << " " << locale;
    }
    // Only a tie in a sign the convention leaves open falls to the device.
    const SmsNumberConvention blankGrouping{' ', ','};
    setDeviceLocale("en_US");
    EXPECT_DOUBLE_EQ(SmsParsingCountry::readNumber("1.234", blankGrouping), 1.234);
    setDeviceLocale("de_DE");
    EXPECT_DOUBLE_EQ(SmsParsingCountry::readNumber("1.234", blankGrouping), 1234);
}

TEST_F(CountryParserRules, BuiltInRatesOnlyIntoTheirBaseCurrency) {
    struct Case {
        const char* entry;
        const char* text;
        const char* mainIso;
        int mainPoint;
        const char* keptIso;  // "" none
        const char* amount;
        const char* currency;
    } cases[] = {
        // Belarusian roubles in a rouble book: converted; kept: as they are.
        {"SmsParsingRussia", "Oplata 12.50 BYN SHOP", "RUB", 2, "", "396.54", ""},
        {"SmsParsingRussia", "Oplata 12.50 BYN SHOP", "RUB", 2, "BYN", "12.50", "BYN"},
        // The book's own currency, or another one, is never converted.
        {"SmsParsingRussia", "Oplata 12.50 BYN SHOP", "BYN", 2, "", "12.50", ""},
        {"SmsParsingRussia", "Oplata 12.50 BYN SHOP", "USD", 2, "", "12.50", ""},
        {"SmsParsingBelarus", "Oplata 10.00 USD SHOP", "BYN", 2, "", "24.63", ""},
        {"SmsParsingBelarus", "Oplata 10.00 USD SHOP", "RUB", 2, "", "10.00", ""},
        {"SmsParsingBelarus", "Oplata 10.00 USD SHOP", "USD", 2, "", "10.00", ""},
        {"SmsParsingLebanon", "USD 10.00 at SHOP", "SAR", 2, "", "37.52", ""},
        {"SmsParsingLebanon", "USD 10.00 at SHOP", "SAR", 0, "", "38", ""},
        {"SmsParsingLebanon", "USD 10.00 at SHOP", "SAR", 2, "USD", "10.00", "USD"},
        {"SmsParsingLebanon", "USD 10.00 at SHOP", "EUR", 2, "", "10.00", ""},
        // The Armenian dollar rate is worth won.
        {"SmsParsingArmenia", "USD 20.00 NETFLIX", "KRW", 0, "", "24092", ""},
        {"SmsParsingArmenia", "USD 20.00 NETFLIX", "AMD", 2, "", "20.00", ""},
        {"SmsParsingArmenia", "USD 20.00 NETFLIX", "USD", 2, "", "20.00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.mainIso + " " + c.keptIso);
        if (*c.keptIso)
            book(c.mainIso, c.mainPoint, {{c.keptIso, 2}});
        else
            book(c.mainIso, c.mainPoint);
        auto p = parse(c.entry, c.text);
        EXPECT_EQ(p->moneyMainStr(), c.amount);
        EXPECT_EQ(p->currency() ? p->currency()->iso() : std::string(), c.currency);
    }
}

TEST_F(CountryParserRules, KeptSubCurrenciesAndDecimals) {
    // A pound amount in a won book without pounds: the won's decimals.
    book("KRW", 0);
    EXPECT_EQ(amount("SmsParsingEng", "Monzo: £12.34 at Boots"), "12");
    EXPECT_EQ(currencyOf("SmsParsingEng", "Monzo: £12.34 at Boots"), "");
    book("KRW", 0, {{"GBP", 2}});
    EXPECT_EQ(amount("SmsParsingEng", "Monzo: £12.34 at Boots"), "12.34");
    EXPECT_EQ(currencyOf("SmsParsingEng", "Monzo: £12.34 at Boots"), "GBP");
    // A point outside 0-3: two places in the family rule, none in the
    // conversion rule.
    book("SAR", 5);
    EXPECT_EQ(amount("SmsParsingSaudi", "SAR 250.00 at JARIR"), "250.00");
    book("COP", 5);
    EXPECT_EQ(amount("SmsParsingColombia", "Compra por $1.500,75 en D1"), "1501");
    // The display currency's point comes first in the family rule.
    book("USD", 2);
    auto p = SmsParsers::named("SmsParsingUSA")->make(services());
    AppCurrency display;
    display.point = 3;
    p->setAppCurrency(display);
    p->parsing("USD 4.5 at STORE", "", "");
    EXPECT_EQ(p->moneyMainStr(), "4.500");
    // The chosen amount's currency only: a dollar amount below one counts as
    // none, and the riyal amount then read is in the book's own currency.
    book("SAR", 2, {{"USD", 2}});
    p = parse("SmsParsingLebanon", "USD 0.20 fee, SAR 15.00 at SHOP");
    EXPECT_EQ(p->moneyMainStr(), "15.00");
    EXPECT_EQ(p->currency(), nullptr);
    // A riyal amount needs its decimals.
    book("SAR", 2);
    EXPECT_EQ(amount("SmsParsingLebanon", "SAR 500 at SHOP"), "0");
}

TEST_F(CountryParserRules, TheYearRuleAndUnreadableDates) {
    book("GBP", 2);
    struct Case {
        int64_t now;
        const char* entry;
        const char* text;
        const char* date;
    } cases[] = {
        // A May date read in January is last year's; a February one this
        // year's (British and Australian banks write the day first).
        {kJanuary, "SmsParsingEng", "Monzo: £1.00 at X 12/05", "20230512"},
        {kJanuary, "SmsParsingEng", "Monzo: £1.00 at X 12/02", "20240212"},
        {parsertest::kMarch, "SmsParsingEng", "Monzo: £1.00 at X 12/05", "20240512"},
        {kJanuary, "SmsParsingAUS", "$1.00 at X 12/05", "20230512"},
        {kJanuary, "SmsParsingVi", "50.000 VND 15/12 X", "20231215"},
        // The same rule for every country: December read in January is last year's.
        {kJanuary, "SmsParsingBrazil", "R$ 1,00 X 15/12", "20231215"},
        {kJanuary, "SmsParsingChina", "消费 1元 12月15日", "20231215"},
        // Two different separators: not a date.
        {parsertest::kMarch, "SmsParsingEng", "Monzo: £1.00 at X 2024.05-12", "20240310"},
        // Year, month and day written with date words.
        {parsertest::kMarch, "SmsParsingEng", "Monzo: £1.00 at X 2023년 3월 15일", "20230315"},
        // A day-first date glued to a time of day.
        {parsertest::kMarch, "SmsParsingIndia", "INR 5.00 at X 05-Jan-2024 10:15", "20240105"},
        // Indian banks write September short as "Sept" as well as "Sep".
        {parsertest::kMarch, "SmsParsingIndia", "INR 5.00 at X 05-Sept-2024 10:15", "20240905"},
        {parsertest::kMarch, "SmsParsingIndia", "INR 5.00 at X 05-Sep-2024 10:15", "20240905"},
        {parsertest::kMarch, "SmsParsingIndia", "Rs.250.00 debited on 21Sept2023 at X", "20230921"},
        {parsertest::kMarch, "SmsParsingIndia", "Rs.250.00 debited on 21-Oct-23 at X", "20231021"},
    };
    for (const auto& c : cases) {
        clock.setWallMillis(c.now);
        auto p = parse(c.entry, c.text);
        EXPECT_EQ(dateOf(*p), c.date) << c.entry << ": " << c.text;
    }
}

// Numeric formats are read without a formatter, by a rule of their own.
TEST_F(CountryParserRules, NumericDateFormats) {
    struct Case {
        const char* format;
        const char* text;
        std::optional<smsdate::Ymd> date;
    } cases[] = {
        {"dd/MM/yyyy", "15/06/2023", smsdate::Ymd{2023, 6, 15}},
        {"dd/MM/yyyy", "7/3/2024", smsdate::Ymd{2024, 3, 7}},
        {"yyyy/MM/dd", "2024/3/15", smsdate::Ymd{2024, 3, 15}},
        {"MM/dd/yyyy", "02/29/2024", smsdate::Ymd{2024, 2, 29}},
        // Not a real day; a two-digit year where four are due; extra text.
        {"dd/MM/yyyy", "31/02/2024", std::nullopt},
        {"MM/dd/yyyy", "03/15/24", std::nullopt},
        {"MM/dd/yyyy", "12/31/2024x", std::nullopt},
        {"MM/dd/yyyy", " 03/15/2024", std::nullopt},
        {"dd/MM/yyyy", "123/03/2024", std::nullopt},
        {"dd/MM/yyyy", "", std::nullopt},
        // Fields without signs between them take exactly their width; a
        // two-digit year is a year of this century, whatever the year.
        {"ddMMyy", "050324", smsdate::Ymd{2024, 3, 5}},
        {"ddMMyy", "311299", smsdate::Ymd{2099, 12, 31}},
        {"ddMMyy", "010144", smsdate::Ymd{2044, 1, 1}},
        {"ddMMyy", "010145", smsdate::Ymd{2045, 1, 1}},
        {"ddMMyy", "05-03-24", std::nullopt},
        {"ddMMyy", "53024", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smsdate::parse(c.text, c.format, "en_US"), c.date) << c.format << " " << c.text;
}

// A day, a month name and a four-digit year glued together are read without
// the formatter; the answer is the formatter's, for every case and locale,
// except that three letters beginning exactly one month's name name that
// month where the locale's short name is longer ("Sep" where it is "Sept").
TEST_F(CountryParserRules, MonthNameDatesReadAsTheFormatterReadsThem) {
    const char* texts[] = {"05Jan2024", "05JAN2024", "05jan2024",  "29Feb2024", "31Feb2024",
                           "05May2024", "05Sep2024", "05Sept2024", "05Jan24",   "00Jan2024",
                           "05Xyz2024", "05Jan0999", "5Jan2024",   "05Mär2024", "05Dec1999"};
    for (const char* locale : {"en_IN", "en_US", "en_GB", "de_DE"}) {
        fnd::DateFormatter formatter;
        formatter.setLocale(fnd::Locale(locale));
        formatter.setDateFormat("ddMMMyy");
        for (const char* text : texts) {
            const auto byFormatter = formatter.dateFromString(text);
            auto expected =
                byFormatter ? std::optional(smsdate::fieldsOf(*byFormatter)) : std::nullopt;
            if (std::string(text) == "05Sep2024" && std::string(locale).rfind("en", 0) == 0)
                expected = smsdate::Ymd{2024, 9, 5};
            EXPECT_EQ(smsdate::parse(text, "ddMMMyy", locale), expected) << locale << " " << text;
        }
    }
    EXPECT_EQ(smsdate::parse("05Jan2024", "ddMMMyy", "en_IN"), (smsdate::Ymd{2024, 1, 5}));
}

TEST_F(CountryParserRules, DatesAreDaysAtMidnight) {
    book("SAR", 2);
    for (const char* entry : {"SmsParsingSaudi", "SmsParsingEng", "SmsParsingVi"}) {
        auto p = parse(entry, "SAR 1.00 at X");
        ASSERT_TRUE(p->dpDate()) << entry;
        EXPECT_EQ(DateHelper::hour(*p->dpDate()), 0) << entry;
        EXPECT_EQ(DateHelper::minute(*p->dpDate()), 0) << entry;
        EXPECT_EQ(dateOf(*p), "20240310") << entry;
    }
}

TEST_F(CountryParserRules, IssuerAndMacroNames) {
    book("RUB", 2);
    // The macro name nearest the start leaves, wherever it occurs.
    macros = {"Prior", "BelVEB"};
    EXPECT_EQ(
        parse("SmsParsingRussia", "Oplata 5.00 RUB BelVEB Prior SHOP BelVEB")->mainContentStr(),
        "PriorSHOP");
    // A name holding pattern signs is only ever text.
    macros = {"Bank(.*)"};
    EXPECT_EQ(parse("SmsParsingLebanon", "USD 5.00 Bank(.*) SHOP")->mainContentStr(), "SHOP");
    // The Chinese keyword and the macro name that holds it both leave.
    macros = {};
    auto p = parse("SmsParsingChina", "工资卡 工资 入账 5元 超市", "工资卡", "工资");
    EXPECT_EQ(p->mainContentStr(), "入账超市");
    // Without a macro name in the text, the earlier bank name leaves.
    p = parse("SmsParsingChina", "交通银行转账 5元 建设银行");
    EXPECT_EQ(p->mainContentStr(), "转账建设银行");
    // Vietnamese: the account marker as well as macro names.
    book("VND", 0);
    EXPECT_EQ(parse("SmsParsingVi", "TK: 50.000 VND GRAB")->mainContentStr(), "GRAB");
}

TEST_F(CountryParserRules, UserRemovalWordsLeaveEveryPayee) {
    book("USD", 2);
    removal = {"ZQXV"};
    for (const SmsParsers::Entry& e : SmsParsers::all()) {
        auto p = parse(std::string(e.name), "SHOP ZQXV 10.00 $");
        EXPECT_EQ(p->mainContentStr().find("ZQXV"), std::string::npos) << e.name;
    }
}

TEST_F(CountryParserRules, WordListsKeepBlanksAndMarks) {
    const auto& eng = SmsWords::list("eng", SmsWords::Order::AsListed).words();
    EXPECT_NE(std::find(eng.begin(), eng.end(), " in "), eng.end());
    EXPECT_NE(std::find(eng.begin(), eng.end(), "From BB&T"), eng.end());
    const auto& vi = SmsWords::list("vi", SmsWords::Order::AsListed).words();
    EXPECT_NE(std::find(vi.begin(), vi.end(), "\u00A0"), vi.end());
    const auto& sorted = SmsWords::list("eng", SmsWords::Order::LongestFirst).words();
    ASSERT_FALSE(sorted.empty());
    EXPECT_EQ(sorted.front(), "Go online for recent activity");
    EXPECT_TRUE(SmsWords::list("no such list", SmsWords::Order::AsListed).words().empty());

    const auto file = home.path() / "words.xml";
    std::ofstream(file) << "<resources><item list=\"a\"> x </item><item list=\"a\">yy</item>"
                           "<item>loose</item></resources>";
    const auto& a = SmsWords::list(file.string(), "a", SmsWords::Order::LongestFirst).words();
    EXPECT_EQ(a, (std::vector<std::string>{" x ", "yy"}));
    EXPECT_TRUE(SmsWords::list((home.path() / "none.xml").string(), "a", SmsWords::Order::AsListed)
                    .words()
                    .empty());
}

TEST_F(CountryParserRules, RegistryListsEveryParserOnce) {
    std::set<std::string_view> names;
    int chosen = 0;
    book("USD", 2);
    for (const SmsParsers::Entry& e : SmsParsers::all()) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_EQ(SmsParsers::named(e.name), &e);
        auto p = e.make(services());
        ASSERT_TRUE(p) << e.name;
        e.run(*p, "", "", "");
        chosen += e.chosenByIntake ? 1 : 0;
    }
    EXPECT_EQ(chosen, 23);
    EXPECT_EQ(SmsParsers::all().size(), 27u);
    EXPECT_EQ(SmsParsers::named("SmsParsingNowhere"), nullptr);
}

TEST_F(CountryParserRules, TheIntakesCountryRules) {
    struct Case {
        const char* text;
        const char* region;
        bool turkish;
        const char* parser;
    } cases[] = {
        {"MONZO: You spent £3.00", "GB", false, "SmsParsingEng"},
        // A message no word rule claims goes to the parser of the device's
        // country, unless it is Korean.
        {"Monzo: You spent $3.00", "GB", false, "SmsParsingEng"},
        {"Capital One: $5.00 at X", "CA", false, "SmsParsingCanada"},
        {"Capital One: $5.00 at X", "US", false, "SmsParsingUSA"},
        {"Capital One alert: $5.00 at X", "US", false, "SmsParsingUSA"},
        {"Bank of America: $5.00", "KR", false, "SmsParsingUSA"},
        {"Bank of America 키움 $5.00", "KR", false, "SmsParsingKor"},
        {"COMPRA APROVADA R$ 5,00", "BR", false, "SmsParsingBrazil"},
        {"compra crédito R$ 5,00", "PT", false, "SmsParsingPortugal"},
        {"Oplata 5.00 BYN", "BY", false, "SmsParsingBelarus"},
        {"Oplata 5.00 BYN", "RU", false, "SmsParsingRussia"},
        {"ПОКУПКА 500 руб", "RU", false, "SmsParsingRussia"},
        {"Paid Rs. 500 at X", "IN", false, "SmsParsingIndia"},
        {"Paid Rs. 500 at X", "KR", false, "SmsParsingKor"},
        {"Any text", "IN", false, "SmsParsingIndia"},
        {"Estimad@ Cliente RD 500", "DO", false, "SmsParsingDominican"},
        {"$5.00 at X. commbank.com.au", "AU", false, "SmsParsingAUS"},
        {"SAR 5.00 at X", "SA", false, "SmsParsingSaudi"},
        {"SAR 5.00 at X", "LB", false, "SmsParsingLebanon"},
        {"CHF 5.00 wurden der Karte *1* belastet", "CH", false, "SmsParsingSwiss"},
        {"AED 5.00 at X", "AE", false, "SmsParsingUAE"},
        {"AED 5.00 at noon.com", "US", false, "SmsParsingUAE"},
        {"AED 5.00 at X", "US", false, "SmsParsingUSA"},
        {"신한카드 5,000원 승인", "US", false, "SmsParsingKor"},
        {"Kartinizla 5,00 TL harcama yapilmistir", "TR", false, "SmsParsingTR"},
        {"신한카드 5,000원 승인", "TR", false, "SmsParsingKor"},
        {"SGD 5.00 spent at X", "SG", false, "SmsParsingSG"},
        {"Зачисление 500 RUB", "KR", false, "SmsParsingRussia"},
        {"招商银行 您的账户支出5元", "KR", false, "SmsParsingChina"},
        {"工商银行 5元", "CN", false, "SmsParsingChina"},
        {"Bancomat 5,00 Euro", "IT", false, "SmsParsingItaly"},
        {"5,000 AMD E-POS GNUM", "AM", false, "SmsParsingArmenia"},
        {"Bancolombia $5.000", "CO", false, "SmsParsingColombia"},
        {"A charge of $5.00", "SG", false, "SmsParsingSG"},
        {"$5.00 M.N.", "MX", false, "SmsParsingMexico"},
        // The app's language decides before the region does.
        {"신한카드 5,000원 승인", "VN", true, "SmsParsingTR"},
        {"50.000 VND X", "VN", false, "SmsParsingVi"},
        {"신한카드 5,000원 승인", "KR", false, "SmsParsingKor"},
        // A locale without a region matches no region rule.
        {"SAR 5.00 at X", "en", false, "SmsParsingKor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsParsers::choose(c.text, c.region, c.turkish).name, c.parser)
            << c.text << " / " << c.region;
}

}  // namespace

// The dates of every country parser: month names of its language full and
// short, its day order, two-digit years, and numbers that are no dates.
TEST_F(CountryParserRules, MessageDatesAcrossTheCountries) {
    book("USD", 2);
    struct Case {
        const char* entry;
        const char* text;
        const char* date;
    } cases[] = {
        // Month names, full and short, in each language.
        {"SmsParsingUSA", "$5.00 at X on September 5, 2023", "20230905"},
        {"SmsParsingUSA", "$5.00 at X on Sept 5, 2023", "20230905"},
        // A number before the name that is no day leaves the day after it.
        {"SmsParsingUSA", "Card 40 Mar 5, 2024 $5.00 at X", "20240305"},
        {"SmsParsingEng", "£5.00 at X on 5th Sept", "20240905"},
        {"SmsParsingEng", "£5.00 at X on 14 February 2024", "20240214"},
        {"SmsParsingCanada", "$5.00 at X on Feb. 14, 2024", "20240214"},
        {"SmsParsingIndia", "Rs.5.00 debited on 05-SEPT-23 at X", "20230905"},
        {"SmsParsingRussia", "Покупка 50 RUB X 15 марта 2024", "20240315"},
        {"SmsParsingRussia", "Покупка 50 RUB X 1 фев.", "20240201"},
        {"SmsParsingBelarus", "Oplata 5.00 BYN X 7 января 2024", "20240107"},
        {"SmsParsingBrazil", "Compra R$ 5,00 X em 07 de março de 2024", "20240307"},
        {"SmsParsingBrazil", "Compra R$ 5,00 X 07 FEV", "20240207"},
        {"SmsParsingMexico", "Cargo MXN 5.00 en X el 3 de febrero de 2024", "20240203"},
        {"SmsParsingMexico", "Cargo MXN 5.00 en X 03/ENE/2024", "20240103"},
        {"SmsParsingItaly", "Pagamento EUR 5,00 presso X il 5 marzo 2024", "20240305"},
        {"SmsParsingItaly", "Pagamento EUR 5,00 presso X 05 gen 2024", "20240105"},
        {"SmsParsingTR", "5,00 TL X 12 Şubat 2024", "20240212"},
        {"SmsParsingTR", "5,00 TL X 12 Oca 2024", "20240112"},
        {"SmsParsingSwiss", "CHF 5.00 bei X am 3. März 2024", "20240303"},
        {"SmsParsingUAE", "AED 5.00 at X on 05-Mar-2024", "20240305"},
        {"SmsParsingChina", "您尾号1234的卡2024年3月5日消费人民币5.00元", "20240305"},
        {"SmsParsingChina", "您尾号1234的卡03月05日14:22消费人民币5.00元", "20240305"},
        // Day first where the country writes it so; month first in the US.
        {"SmsParsingEng", "£5.00 at X 05/03/24", "20240305"},
        {"SmsParsingAUS", "$5.00 at X 05/03/2024", "20240305"},
        {"SmsParsingSG", "SGD 5.00 at X 05/03", "20240305"},
        {"SmsParsingIndia", "Rs.5.00 at X on 05/03/24", "20240305"},
        {"SmsParsingVi", "-5,000VND luc 10:00 05/03/24 tai X", "20240305"},
        {"SmsParsingUSA", "$5.00 at X on 03/05/24", "20240305"},
        {"SmsParsingUSA", "$5.00 at X on 03/05", "20240305"},
        // A first part above 12 can only be the day.
        {"SmsParsingUSA", "$5.00 at X on 25/02/2024", "20240225"},
        // A dotted day and month with a time after it.
        {"SmsParsingRussia", "ECMC1234 05.03 14:22 Покупка 50р X", "20240305"},
        // Balances and amounts are never dates.
        {"SmsParsingRussia", "Покупка 50 RUB X. Баланс 12.05 RUB", "20240310"},
        {"SmsParsingSG", "SGD 5.00 at X. Bal SGD 10.12", "20240310"},
        {"SmsParsingVi", "-1.500.000 VND tai X", "20240310"},
        {"SmsParsingTR", "Harcama 1.234,56 TL X", "20240310"},
        {"SmsParsingIndia", "Rs.1,210.05 debited at X", "20240310"},
        // Two-digit years of this century, whatever the year.
        {"SmsParsingSG", "SGD 5.00 at X 05/03/31", "20310305"},
        {"SmsParsingLebanon", "USD 5.00 at X 05/03/08", "20080305"},
        {"SmsParsingArmenia", "5,000.00 AMD X 05.03.99", "20990305"},
        {"SmsParsingItaly", "EUR 5,00 presso X 15-06-12", "20120615"},
        {"SmsParsingSaudi", "Purchase of SAR 5.00 at X on 05.03.50", "20500305"},
        // A date with a year wins over an earlier one without.
        {"SmsParsingEng", "£5.00 at X 03/03 paid 05/03/2024", "20240305"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.entry, c.text);
        EXPECT_EQ(dateOf(*p), c.date) << c.entry << ": " << c.text;
    }
}
