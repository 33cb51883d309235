// Messages as the banks of each country write them (synthetic: no real
// person's data), read as a person of that country gets them: a book in
// the country's currency on a device of the country's region, the text
// through the intake driver, every field of the value the entry screen
// reads checked.
#include "ParserFixture.h"
#include "foundation/DateHelper.h"
#include "messages/parsers/SmsMessageWords.h"
#include "messages/parsers/SmsParsers.h"

namespace parsertest {

namespace {

struct CountryRow {
    const char* region;
    const char* mainIso;
    const char* text;
    const char* parser;
    double amount;
    const char* date;  // yyyyMMdd
    bool income;
    const char* payee;
};

// One table, every country; the clock stands at 2024-03-10 14:05.
const CountryRow kRows[] = {
    // United States
    {"US", "USD", "Chase: You made a $42.17 transaction with WHOLE FOODS MKT on Mar 8, 2024",
     "SmsParsingUSA", 42.17, "20240308", false, "WHOLEFOODSMKT"},
    {"US", "USD", "BofA: A purchase of $18.50 at STARBUCKS 1234 was made on 03/09/2024",
     "SmsParsingUSA", 18.50, "20240309", false, "STARBUCKS"},
    {"US", "USD", "Discover Card: A refund of $25.00 from AMAZON was credited to your account",
     "SmsParsingUSA", 25.00, "20240310", true, "AMAZON"},
    // Canada
    {"CA", "CAD", "RBC Royal Bank: a purchase of $11.29 at TIM HORTONS was made on your card",
     "SmsParsingCanada", 11.29, "20240310", false, "TIMHORTONS"},
    {"CA", "CAD", "Tangerine World Mastercard: $64.00 at LOBLAWS on 2024-03-07", "SmsParsingCanada",
     64.00, "20240307", false, "LOBLAWS"},
    // United Kingdom
    {"GB", "GBP", "Monzo: You spent £6.40 at Pret A Manger", "SmsParsingEng", 6.40, "20240310",
     false, "PretAManger"},
    {"GB", "GBP", "Monzo: You received £150.00 from JOHN SMITH", "SmsParsingEng", 150.00,
     "20240310", true, "JOHNSMITH"},
    // India
    {"IN", "INR", "Rs.1,250.00 debited from A/c XX1234 on 12-03-24 to VPA swiggy@upi",
     "SmsParsingIndia", 1250.00, "20240312", false, "swiggyupi"},
    {"IN", "INR", "INR 2,500.00 spent on HDFC Bank Card XX5678 at AMAZON on 2024-03-09",
     "SmsParsingIndia", 2500.00, "20240309", false, "AMAZON"},
    {"IN", "INR", "Your A/c XX1234 is credited with INR 45,000.00 on 01-Mar-24 by NEFT from ACME",
     "SmsParsingIndia", 45000.00, "20240301", true, "ACME"},
    // Russia
    {"RU", "RUB", "Покупка 1 250,50 RUB в магазине PYATEROCHKA. Баланс 10 000 RUB",
     "SmsParsingRussia", 1250.50, "20240310", false, "PYATEROCHKA"},
    {"RU", "RUB", "Зачисление 15000 RUB от ИВАН И. Баланс 25000 RUB", "SmsParsingRussia", 15000,
     "20240310", true, "ИВАНИ"},
    // Brazil
    {"BR", "BRL",
     "COMPRA APROVADA no cartao final 1234 valor R$ 89,90 em 07/03 14:22 "
     "DROGASIL",
     "SmsParsingBrazil", 89.90, "20240307", false, "DROGASIL"},
    // Mexico
    {"MX", "MXN", "BBVA: Cargo MXN 350.00 en OXXO el 08/03/2024", "SmsParsingMexico", 350.00,
     "20240308", false, "OXXO"},
    // Turkey
    {"TR", "TRY",
     "1234 ile biten kartinizla 12.03.2024 tarihinde MIGROS firmasindan 245,90 TL "
     "harcama yapilmistir.",
     "SmsParsingTR", 245.90, "20240312", false, "MIGROS"},
    // Singapore
    {"SG", "SGD", "A charge of $35.60 at GRAB has been made on your card on 05/03/24",
     "SmsParsingSG", 35.60, "20240305", false, "GRAB"},
    {"SG", "SGD", "DBS: Your card ending 1234 was charged SGD 23.40 at NTUC FAIRPRICE",
     "SmsParsingSG", 23.40, "20240310", false, "NTUCFAIRPRICE"},
    {"SG", "SGD", "OCBC: S$1,250.00 spent at IKEA ALEXANDRA", "SmsParsingSG", 1250.00, "20240310",
     false, "IKEAALEXANDRA"},
    // United Arab Emirates
    {"AE", "AED", "Purchase of AED 120.00 at CARREFOUR with card ending 1234. Avl.Bal AED 5,000.00",
     "SmsParsingUAE", 120.00, "20240310", false, "CARREFOUR"},
    // Saudi Arabia
    {"SA", "SAR", "Purchase of SAR 75.00 at JARIR BOOKSTORE on 2024-03-05", "SmsParsingSaudi",
     75.00, "20240305", false, "JARIRBOOKSTORE"},
    {"SA", "SAR", "Mada purchase SR 42.50 at PANDA", "SmsParsingSaudi", 42.50, "20240310", false,
     "PANDA"},
    // Day first with a two-digit year, as Saudi banks write dotted dates.
    {"SA", "SAR", "Purchase of SAR 75.00 at JARIR BOOKSTORE on 05.03.24", "SmsParsingSaudi", 75.00,
     "20240305", false, "JARIRBOOKSTORE"},
    {"SA", "SAR", "Purchase of SAR 30.00 at EXTRA on 24-03-07", "SmsParsingSaudi", 30.00,
     "20240307", false, "EXTRA"},
    // A balance's decimals are no month and day.
    {"SA", "SAR", "Mada purchase SR 42.50 at PANDA. Balance SR 10.05 ", "SmsParsingSaudi", 42.50,
     "20240310", false, "PANDA"},
    // China
    {"CN", "CNY", "【招商银行】您尾号1234的信用卡3月8日消费人民币128.50元", "SmsParsingChina",
     128.50, "20240308", false, ""},
    // Vietnam
    {"VN", "VND",
     "TK 1234 -250,000VND luc 15:20 08/03/24. SD: 1,000,000VND. ND: THANH TOAN tai "
     "CIRCLE K",
     "SmsParsingVi", 250000, "20240308", false, "CIRCLEK"},
    // Australia
    {"AU", "AUD", "$45.20 at WOOLWORTHS on 06/03/2024. netbank.commbank.com.au", "SmsParsingAUS",
     45.20, "20240306", false, "WOOLWORTHS"},
    // A Korean message on a device abroad is still Korean.
    {"GB", "KRW", "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남",
     "SmsParsingKor", 12500, "20240309", false, "스타벅스강남"},
};

class CountryMessages : public ParserTest {};

TEST_F(CountryMessages, ReachTheirCountrysParserAndReadEveryField) {
    for (const CountryRow& row : kRows) {
        SCOPED_TRACE(std::string(row.region) + ": " + row.text);
        book(row.mainIso, 2);
        // The built-in macros name the issuers, as the book's list does.
        macros = {"招商银行", "신한카드"};
        const auto read = throughIntake(row.text, row.region, row.parser);
        ASSERT_TRUE(read);
        const SmsParseResult& r = *read;
        EXPECT_DOUBLE_EQ(r.amount, row.amount);
        EXPECT_EQ(r.date ? std::to_string(DateHelper::intDefault(*r.date)) : "none", row.date);
        EXPECT_EQ(r.kind.isIncome(), row.income);
        EXPECT_EQ(r.payee, row.payee);
        // The book keeps the message's currency: no sub-currency is named.
        EXPECT_EQ(r.currencyIso, "");
    }
}

// Korean banks write foreign amounts with "," and "."; a device with other
// separators (French Canadian, German) reads them the same.
TEST_F(CountryMessages, AKoreanMessageReadsTheSameOnDevicesWithOtherSeparators) {
    book("KRW", 0, {{"USD", 2}});
    for (const char* locale : {"fr_CA", "de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        setDeviceLocale(locale);
        auto p = parse("SmsParsingKor",
                       "[Web발신]\n신한카드(1234)해외승인 홍*동 $1,011.29 03/09 12:30 AMAZON");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->moneyMainStr(), "1011.29");
        EXPECT_EQ(p->result().currencyIso, "USD");
    }
}

}  // namespace

}  // namespace parsertest

namespace parsertest {
namespace {

TEST(SmsMessageWords, NameAfterItsIntroducer) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cargo MXN 350.00 en OXXO el 08/03/2024", "OXXO"},
        {"You spent $5.00 at Pret A Manger on 03/08", "PretAManger"},
        // A label and dates right after the introducer.
        {"Compra aprovada R$ 1.234,56 em 07/03 14:22 LOJAS RENNER", "LOJASRENNER"},
        {"PoS Purchase By: ***1234; Amount SAR 250.00 At: JARIR BOOKSTORE", "JARIRBOOKSTORE"},
        // A name ends at a full stop, a month glued to its day, a currency word.
        {"$12.00 at COSTCO. Avl bal $5", "COSTCO"},
        {"$12.50 at Amazon Mar05", "Amazon"},
        {"1.234,50 presso IKEA (Euro)", "IKEA"},
        // Words after the name (Turkish), Cyrillic introducers.
        {"12.03.2024 tarihinde MIGROS firmasindan 245,90 TL", "MIGROS"},
        {"Покупка 500 RUB в магазине PYATEROCHKA. Баланс", "PYATEROCHKA"},
        {"Зачисление 15000 RUB от ИВАН И. Баланс", "ИВАНИ"},
        // A date after the name is not the store's number.
        {"Покупка 1 560 RUB в магазине AUCHAN 3 марта 2024. Баланс", "AUCHAN"},
        // Kinds of token introduce a name in a country's rules only.
        {"Karta *1234 SHOP", nullptr},
        // Nothing introduced.
        {"Your card was used for 5.00", nullptr},
        {"Payment at 12:30", nullptr},
    };
    for (const auto& [text, name] : cases) {
        auto got = smsmessagewords::introducedPayee(text);
        if (name)
            EXPECT_EQ(got.value_or("(none)"), name) << text;
        else
            EXPECT_FALSE(got) << text << " gave " << *got;
    }
}

TEST(SmsMessageWords, FirstWordOfDirection) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"Your A/c is credited with INR 500", true},
        {"Rs 500 debited from A/c and credited to VPA", false},
        {"A refund of $5 from AMAZON", true},
        {"Зачисление 1500 RUB", true},
        {"Покупка 1500 RUB", false},
        {"Abono de nómina $5,000", true},
        {"入账人民币100元", true},
        {"消费人民币100元", false},
        // A word inside another word is not read ("paid" in "unpaid").
        {"unpaid balance of $5", std::nullopt},
        {"$5.00 at STORE", std::nullopt},
    };
    for (const auto& [text, income] : cases)
        EXPECT_EQ(smsmessagewords::incomeByWords(text), income) << text;
}

}  // namespace
}  // namespace parsertest
