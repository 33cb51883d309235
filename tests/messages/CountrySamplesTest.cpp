// Messages of each country in the forms its banks write them (our own
// synthetic texts, no real person's data), read as the running program reads
// them: the intake driver on a device of the country, a book in the
// country's currency. Each table holds the places where the merchant or the
// counterpart stands in that country's messages, foreign amounts and the
// direction words.
#include "ParserFixture.h"
#include "foundation/DateHelper.h"
#include "messages/parsers/SmsParsers.h"

namespace parsertest {

namespace {

struct Sample {
    const char* text;
    const char* parser;
    double amount;
    const char* currency;  // ISO of a kept sub-currency, "" for the book's own
    const char* date;      // yyyyMMdd
    const char* time;      // as the record keeps it
    mb::RecordKind kind;
    const char* payee;
};

struct Country {
    const char* region;
    const char* mainIso;
    // Sub-currencies the book keeps.
    std::vector<std::pair<std::string, int>> kept;
    std::vector<Sample> samples;
};

constexpr auto kExpense = mb::RecordKind::Expense;
constexpr auto kIncome = mb::RecordKind::Income;

// The clock stands at 2024-03-10 14:05.
const Country kIndia{
    "IN",
    "INR",
    {{"USD", 2}},
    {
        // After the card's date and time, before the limit.
        {"Spent INR 1,250.00 Axis Bank Card no. XX1234 08-03-24 14:22:10 IST SWIGGY BANGALORE "
         "Avl Lmt INR 54,321.00",
         "SmsParsingIndia", 1250.00, "", "20240308", "14:22", kExpense, "SWIGGYBANGALORE"},
        // After "; ", before "credited".
        {"ICICI Bank Acct XX123 debited for Rs 500.00 on 08-Mar-24; RAHUL K credited. "
         "UPI:412345678901. Call 18002662 for dispute.",
         "SmsParsingIndia", 500.00, "", "20240308", "14:05", kExpense, "RAHULK"},
        // "at … on": the merchant's own dot stays.
        {"Rs.349.00 spent on your SBI Credit Card ending 5678 at AMAZON.IN on 07/03/24. Avl Lmt "
         "Rs.45,000.00",
         "SmsParsingIndia", 349.00, "", "20240307", "14:05", kExpense, "AMAZON.IN"},
        // After "Info:", with the merchant's own "*".
        {"Dear Customer, Rs.1,200.00 debited from A/c XX4321 on 05-03-24. Info: PAYU*SWIGGY. Avl "
         "bal Rs.8,000.00",
         "SmsParsingIndia", 1200.00, "", "20240305", "14:05", kExpense, "PAYU*SWIGGY"},
        // A purchase in dollars: the dollar amount, not the rupee limit.
        {"Txn of USD 25.00 done on HDFC Bank Card XX9876 at NETFLIX.COM on 2024-03-06. Avl Lmt: "
         "INR 1,23,456.78",
         "SmsParsingIndia", 25.00, "USD", "20240306", "14:05", kExpense, "NETFLIX.COM"},
        // A reversal cancels the purchase.
        {"Reversal of Rs.499.00 for txn at MYNTRA on your Card XX1234 on 04-03-24",
         "SmsParsingIndia", -499.00, "", "20240304", "14:05", kExpense, "MYNTRA"},
        // No introducer: what is left before the limit and the helpline.
        {"Rs.650.00 debited from Card XX1234 on 06-03-24 ZOMATO ONLINE Avl Limit Rs.20,000.00 If "
         "not you call 18002662",
         "SmsParsingIndia", 650.00, "", "20240306", "14:05", kExpense, "ZOMATOONLINE"},
        // A masked sender kept as written.
        {"Rs.2,000.00 credited to A/c XX1234 on 05-03-24 from R*** KUMAR via IMPS",
         "SmsParsingIndia", 2000.00, "", "20240305", "14:05", kIncome, "R***KUMAR"},
    }};

const Country kRussia{
    "RU",
    "RUB",
    {},
    {
        // After the card's name and number, before the balance.
        {"Pokupka karta *1234 08.03.24 14:22 250.00 RUB PYATEROCHKA. Dostupno 10000.00 RUB",
         "SmsParsingRussia", 250.00, "", "20240308", "14:22", kExpense, "PYATEROCHKA"},
        {"VISA5678 07.03.24 09:15 Покупка 1 499р MAGNIT MM 0123 Баланс: 8 500р", "SmsParsingRussia",
         1499.00, "", "20240307", "9:15", kExpense, "MAGNITMM"},
        // "₽" after the amount; a masked sender kept.
        {"Зачисление перевода 5 000 ₽ от ИВАН И***. Баланс: 12 "
         "000 "
         "₽",
         "SmsParsingRussia", 5000.00, "", "20240310", "14:05", kIncome, "ИВАНИ***"},
    }};

const Country kBelarus{
    "BY",
    "BYN",
    {},
    {
        {"Karta 4.1234 08.03.2024 14:22:05 Oplata 25.40 BYN. SHOP EVROOPT. Dostupno 100.00 BYN",
         "SmsParsingBelarus", 25.40, "", "20240308", "14:22", kExpense, "SHOPEVROOPT"},
    }};

const Country kSaudi{
    "SA",
    "SAR",
    {},
    {
        // After "لدى", before "في"; a day and month without a year.
        {"شراء عبر نقاط البيع بطاقة مدى 1234 مبلغ 75.00 ريال لدى جرير في 05/03 14:22",
         "SmsParsingSaudi", 75.00, "", "20240305", "14:22", kExpense, "جرير"},
        // The merchant after "لدى", not the account after "من".
        {"تم خصم مبلغ SAR 50.00 من حسابك لدى HYPERPANDA في 06/03", "SmsParsingSaudi", 50.00, "",
         "20240306", "14:05", kExpense, "HYPERPANDA"},
        // After "من".
        {"شراء انترنت بمبلغ SAR 120.50 من NOON في 07/03/24 10:15", "SmsParsingSaudi", 120.50, "",
         "20240307", "10:15", kExpense, "NOON"},
    }};

const Country kTurkey{
    "TR",
    "TRY",
    {},
    {
        // Before "firmasında".
        {"1234 ile biten kartinizla 08.03.2024 tarihinde TRENDYOL firmasında 349,90 TL harcama "
         "yapilmistir.",
         "SmsParsingTR", 349.90, "", "20240308", "14:05", kExpense, "TRENDYOL"},
        // An incoming transfer, the masked sender before "tarafindan".
        {"Hesabiniza 08.03.2024 tarihinde A*** Y*** tarafindan 1.500,00 TL gelen havale "
         "yapilmistir.",
         "SmsParsingTR", 1500.00, "", "20240308", "14:05", kIncome, "A***Y***"},
        // An outgoing one, the masked receiver before "adli aliciya".
        {"Hesabinizdan 07.03.2024 tarihinde M*** K*** adli aliciya 750,00 TL EFT yapilmistir.",
         "SmsParsingTR", 750.00, "", "20240307", "14:05", kExpense, "M***K***"},
    }};

const Country kSingapore{
    "SG",
    "SGD",
    {},
    {
        // After "by", before the place and "If unauthorised".
        {"Your card ending 1234 was used for SGD 12.50 on 08 Mar 14:22 by GRAB*RIDE SINGAPORE SG. "
         "If unauthorised, call 18001111111.",
         "SmsParsingSG", 12.50, "", "20240308", "14:22", kExpense, "GRAB*RIDE"},
    }};

const Country kCanada{
    "CA",
    "CAD",
    {},
    {
        // After "towards".
        {"Scotiabank: You made a payment of $45.00 towards ROGERS WIRELESS from your account on "
         "2024-03-06.",
         "SmsParsingCanada", 45.00, "", "20240306", "14:05", kExpense, "ROGERSWIRELESS"},
    }};

const Country kVietnam{
    "VN",
    "VND",
    {},
    {
        // After the content label and the transaction code.
        {"TK 1234xxx5678 -120,000VND luc 08/03/2024 14:22. SD: 5,000,000VND. ND: "
         "MBVCB.5234567.012345 HIGHLANDS COFFEE",
         "SmsParsingVi", 120000, "", "20240308", "14:22", kExpense, "HIGHLANDSCOFFEE"},
    }};

const Country kChina{
    "CN",
    "CNY",
    {},
    {
        // After the card and time words, before "支出", without blanks.
        {"【工商银行】您尾号1234卡3月8日14:22美团外卖支出58.00元，余额1,000.00元。",
         "SmsParsingChina", 58.00, "", "20240308", "14:22", kExpense, "美团外卖"},
        // An amount after "人民币" with no "元".
        {"【招商银行】您尾号5678的信用卡3月7日在星巴克消费人民币36.50，可用额度9,000.00",
         "SmsParsingChina", 36.50, "", "20240307", "14:05", kExpense, "星巴克"},
        {"【招商银行】您尾号5678的信用卡3月6日在全家便利店消费人民币1,280.00元", "SmsParsingChina",
         1280.00, "", "20240306", "14:05", kExpense, "全家便利店"},
    }};

const Country kBrazil{
    "BR",
    "BRL",
    {},
    {
        // "em <day> às <time> em <merchant>".
        {"Itau: Compra aprovada no cartao final 1234 de R$ 89,90 em 07/03 às 14:22 em DROGASIL.",
         "SmsParsingBrazil", 89.90, "", "20240307", "14:22", kExpense, "DROGASIL"},
    }};

const Country kEmirates{
    "AE",
    "AED",
    {{"THB", 2}},
    {
        // A purchase in baht.
        {"Purchase of THB 1,250.00 at 7-ELEVEN BANGKOK with card ending 1234. Avl.Bal AED "
         "5,000.00",
         "SmsParsingUAE", 1250.00, "THB", "20240310", "14:05", kExpense, "7-ELEVENBANGKOK"},
    }};

const Country kUnitedStates{
    "US",
    "USD",
    {},
    {
        // The store's own number and signs stay.
        {"BofA: A purchase of $12.00 at STARBUCKS #1234 was made on 03/09/2024", "SmsParsingUSA",
         12.00, "", "20240309", "14:05", kExpense, "STARBUCKS#1234"},
        {"Chase: You made a $19.99 transaction with AMZN MKTP US*2K4AB on Mar 8, 2024",
         "SmsParsingUSA", 19.99, "", "20240308", "14:05", kExpense, "AMZNMKTPUS*2K4AB"},
    }};

class CountrySamples : public ParserTest {
  protected:
    void read(const Country& country) {
        book(country.mainIso, 2, country.kept);
        for (const Sample& row : country.samples) {
            SCOPED_TRACE(std::string(country.region) + ": " + row.text);
            const auto read = throughIntake(row.text, country.region, row.parser);
            ASSERT_TRUE(read);
            const SmsParseResult& r = *read;
            EXPECT_DOUBLE_EQ(r.amount, row.amount);
            EXPECT_EQ(r.currencyIso, row.currency);
            EXPECT_EQ(r.date ? std::to_string(DateHelper::intDefault(*r.date)) : "none", row.date);
            EXPECT_EQ(r.timeText(), row.time);
            EXPECT_EQ(r.kind, row.kind);
            EXPECT_EQ(r.payee, row.payee);
        }
    }
};

TEST_F(CountrySamples, India) {
    read(kIndia);
}
TEST_F(CountrySamples, Russia) {
    read(kRussia);
}
TEST_F(CountrySamples, Belarus) {
    read(kBelarus);
}
TEST_F(CountrySamples, SaudiArabia) {
    read(kSaudi);
}
TEST_F(CountrySamples, Turkey) {
    read(kTurkey);
}
TEST_F(CountrySamples, Singapore) {
    read(kSingapore);
}
TEST_F(CountrySamples, Canada) {
    read(kCanada);
}
TEST_F(CountrySamples, Vietnam) {
    read(kVietnam);
}
TEST_F(CountrySamples, China) {
    read(kChina);
}
TEST_F(CountrySamples, Brazil) {
    read(kBrazil);
}
TEST_F(CountrySamples, Emirates) {
    read(kEmirates);
}
TEST_F(CountrySamples, UnitedStates) {
    read(kUnitedStates);
}

}  // namespace

}  // namespace parsertest
