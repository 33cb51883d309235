// Synthetic messages (no real person's data) through the parsers of
// English-language alerts. Each table runs under two device locales with
// opposite separators and must read the same under both.
#include "ParserFixture.h"

namespace parsertest {

namespace {

const Expect kEnglish[] = {
    // British banks write the day first.
    {"Monzo: You spent £12.34 at Pret A Manger on 03/08", "12.34", "20240803", kNow, "1", "0",
     "PretAManger"},
    // Grouped pounds; "Deposit" makes income.
    {"Monzo: Deposit of £1,250.00 from ACME LTD 2024-03-01", "1250.00", "20240301", kNow, "0", "0",
     "ACMELTD"},
    // A pound amount of four digits without a separator is read whole.
    {"Monzo: £2500.00 at Harrods", "2500.00", "20240310", kNow, "1", "0", "Harrods"},
    // No pound sign: no amount, even with dollars; the alert limit goes.
    {"Monzo alert: a charge of $25.00 was more than the $20.00 limit", "0", "20240310", kNow, "1",
     "0", "alerta$2500"},
    // A short month name is read like a long one.
    {"Monzo: £5.00 at Boots, Mar 05, 2024", "5.00", "20240305", kNow, "1", "0", "Boots"},
    // A month glued to its day.
    {"Monzo: £3.50 at Tesco Mar05 18:40", "3.50", "20240305", "18:40", "1", "0", "Tesco"},
};

const Expect kUnitedStates[] = {
    // The balance after the charge never becomes the amount.
    {"Bank of America: A charge of $1,234.56 was made on your Credit card 4321 at WHOLE "
     "FOODS on 03/15/24. Balance: USD 2,000.00",
     "1234.56", "20240315", kNow, "1", "0", "WHOLEFOODS"},
    {"Chase acct 1234: Direct Deposit of $2,500.00 posted 03/01/2024", "2500.00", "20240301", kNow,
     "0", "0", "Deposit"},
    {"An amount has been deducted from your account as Purchase transaction USD 45.00 at "
     "TARGET STORE",
     "45.00", "20240310", kNow, "1", "0", "TARGETSTORE"},
    // Of two issuer names only the one written first goes.
    {"Chase Freedom Unlimited VISA: $9.99 at NETFLIX", "9.99", "20240310", kNow, "1", "0",
     "NETFLIX"},
    {"USD 1250 at BEST BUY 03/15/2024", "1250.00", "20240315", kNow, "1", "0", "BESTBUY"},
};

const Expect kCanada[] = {
    // Day first before month first.
    {"RBC: A purchase of $45.67 was made with your card ending in 1234 at TIM HORTONS on "
     "03/08/2024",
     "45.67", "20240803", kNow, "1", "0", "TIMHORTONS"},
    // Only the English half of a bilingual alert is read.
    {"Capital One alert: a transaction of $120.00 at COSTCO was approved. Alerte Capital One "
     ": Transaction de 120,00 $ chez COSTCO",
     "120.00", "20240310", kNow, "1", "0", "COSTCO"},
    // A whole dollar figure is not an amount.
    {"RBC: You charged $45 at SUBWAY", "0", "20240310", kNow, "1", "0", "SUBWAY"},
    // "on" leaves inside words too; a glued month and day is read.
    {"Rogers Bank: $12.50 at Amazon Mar05", "12.50", "20240305", kNow, "1", "0", "Amazon"},
    {"Tangerine World Mastercard: Deposit of $300.00 posted 2024-02-28", "300.00", "20240228", kNow,
     "0", "0", "posted"},
};

const Expect kMexico[] = {
    // Mexican banks write the day first.
    {"Tarjeta M.N. 1234: compra por $1,500.00 en el OXXO CENTRO 06/05/2019", "1500.00", "20190506",
     kNow, "1", "0", "OXXOCENTRO"},
    {"Deposito de $2,000.00 MXN de NOMINA 2024-03-01", "2000.00", "20240301", kNow, "0", "0",
     "deMXNdeNOMINA"},
    // The alert threshold goes before the amount is read.
    {"Alerta: $80.00 limit. Cargo de $95.50 en AMAZON MX", "95.50", "20240310", kNow, "1", "0",
     "AMAZONMX"},
    // The peso's code before the amount.
    {"Cargo MXN 95.50 en AMAZON MX", "95.50", "20240310", kNow, "1", "0", "AMAZONMX"},
};

const Expect kAustralia[] = {
    {"Purchase of $54.20 at WOOLWORTHS SYDNEY has been withdrawn from your account "
     "2023-05-12. Log into online banking for more details.",
     "54.20", "20230512", kNow, "1", "0", "WOOLWORTHSSYDNEY"},
    // Day first, as Australian banks write it.
    {"Withdrawal of $100.00 at ATM 05/12", "100.00", "20241205", kNow, "1", "0", "ATM"},
    {"$8.90 at COLES Mar05", "8.90", "20240305", kNow, "1", "0", "COLES"},
    // A two-digit year is a year of this century.
    {"$8.90 at COLES 08-03-24", "8.90", "20240308", kNow, "1", "0", "COLES"},
};

const Expect kSingapore[] = {
    {"There was a charge of USD 25.00 on your Debit Card ending 1234 by GRAB on 12/31", "25.00",
     "20241231", kNow, "1", "0", "GRAB"},
    // "at" leaves inside words too.
    {"A charge of $1,200.50 at Qatar Airways 05/03/24", "1200.50", "20240305", kNow, "1", "0",
     "QatarAirways"},
    // A day-first date with dashes.
    {"A charge of $3.00 at 7-ELEVEN 05-03-24", "3.00", "20240305", kNow, "1", "0", "7-ELEVEN"},
};

const Expect kSaudiArabia[] = {
    // A grouped balance before the spent amount is not the amount.
    {"Balance: SAR 12,345.67. PoS Purchase By: ***1234; Amount SAR 250.00 At: JARIR "
     "BOOKSTORE Date: 03/15/2024",
     "250.00", "20240315", kNow, "1", "0", "JARIRBOOKSTORE"},
    // A slashed date with a two-digit year is day first.
    {"SAR 45.00 at HYPERPANDA 15/03/24", "45.00", "20240315", kNow, "1", "0", "HYPERPANDA"},
    // A date that does not parse leaves the intake's fallback date.
    {"SAR 45.00 at HYPERPANDA 31.02.24", "45.00", kPast, kNow, "1", "0", "HYPERPANDA"},
    {"Purchase SAR 99.00 at NOON on march 05, 2024", "99.00", "20240305", kNow, "1", "0", "NOON"},
    {"SAR 1500 at EXTRA 2024-03-02", "1500.00", "20240302", kNow, "1", "0", "EXTRA"},
};

const Expect kEmirates[] = {
    {"AED 1,250.00 spent on your Credit Card XXXX12345 at CARREFOUR on 05-03-2024. Avl.Bal "
     "AED 3,000.00",
     "1250.00", "20240305", kNow, "1", "0", "CARREFOUR"},
    // The currency word must be written in capitals.
    {"aed 50.00 at SPINNEYS", "0", "20240310", kNow, "1", "0", "SPINNEYS"},
    {"AED 75.50 at ENOC Mar 05 2024", "75.50", "20240305", kNow, "1", "0", "ENOC"},
    // A word that names no month makes no date.
    {"AED 75.50 at ENOC Xyz 05 2024", "75.50", "20240310", kNow, "1", "0", "ENOCXyz"},
};

const Expect kLebanon[] = {
    // Dollars at the built-in rate into a riyal book.
    {"USD 10.00 was debited from your account ***123 at ABC MALL on 2024/03/05", "37.52",
     "20240305", kNow, "1", "0", "ABCMALL"},
    // Riyal read whole without separators.
    {"Purchase of SAR 1234.56 at XYZ STORE on 05.03.24", "1234.56", "20240305", kNow, "1", "0",
     "XYZSTORE"},
    // A cancellation makes the amount negative and leaves the payee.
    {"USD 20.00 취소 at SHOP", "-75.03", "20240310", kNow, "1", "0", "SHOP"},
    // Two dates: the later decides.
    {"SAR 10.00 at CAFE 01.03.24 then 02.03.24", "10.00", "20240302", kNow, "1", "0", "CAFE"},
};

const Expect kIndia[] = {
    // Lakh grouping; the balance after it is not the amount.
    {"INR 1,23,456.78 spent on card 4321 at RELIANCE DIGITAL on 05-Jan-2024 10:15. Avbl "
     "Bal: Rs. 2,34,567.00",
     "123456.78", "20240105", "10:15", "1", "0", "RELIANCEDIGITAL"},
    // A grouped amount without paise is read whole.
    {"Rs.1,250 debited from A/c XX1234 to ZOMATO on 12-03-24", "1250.00", "20240312", kNow, "1",
     "0", "ZOMATO"},
    {"You have received INR 5,000.00 from ACME TRADERS on 2024-03-09", "5000.00", "20240309", kNow,
     "0", "0", "ACMETRADERS"},
    {"INR 300.00 spent at CAFE COFFEE DAY. If not done by u, fwd this SMS to 5676791 to block",
     "300.00", "20240310", kNow, "1", "0", "CAFECOFFEEDAY"},
};

const Expect kSwitzerland[] = {
    // The Swiss apostrophe groups thousands; the balance goes first.
    {"CHF 1'234.50 wurden der Karte *1234* belastet. Verfügbarer Betrag: 5'000.00 CHF. "
     "Händler: MIGROS 05/12/2024",
     "1234.50", "20241205", kNow, "1", "0", "HändlerMIGROS"},
    {"CHF 45.00 charge at COOP on Mar 05, 2024", "45.00", "20240305", kNow, "1", "0", "COOP"},
    {"CHF 45.00 at COOP 2024/05/12", "45.00", "20240512", kNow, "1", "0", "COOP"},
};

}  // namespace

const Table kEnglishParsersTables[] = {
    {"SmsParsingEng", "GBP", 2, kEnglish},       {"SmsParsingUSA", "USD", 2, kUnitedStates},
    {"SmsParsingCanada", "CAD", 2, kCanada},     {"SmsParsingMexico", "MXN", 2, kMexico},
    {"SmsParsingAUS", "AUD", 2, kAustralia},     {"SmsParsingSG", "SGD", 2, kSingapore},
    {"SmsParsingSaudi", "SAR", 2, kSaudiArabia}, {"SmsParsingUAE", "AED", 2, kEmirates},
    {"SmsParsingLebanon", "SAR", 2, kLebanon},   {"SmsParsingIndia", "INR", 2, kIndia},
    {"SmsParsingSwiss", "CHF", 2, kSwitzerland},
};

std::span<const Table> englishTables() {
    return kEnglishParsersTables;
}

namespace {

class EnglishParsers : public ParserTest {};

TEST_F(EnglishParsers, English) {
    checkTable(tableOf("SmsParsingEng"));
}

TEST_F(EnglishParsers, UnitedStates) {
    checkTable(tableOf("SmsParsingUSA"));
}

TEST_F(EnglishParsers, Canada) {
    checkTable(tableOf("SmsParsingCanada"));
}

TEST_F(EnglishParsers, Mexico) {
    checkTable(tableOf("SmsParsingMexico"));
}

TEST_F(EnglishParsers, Australia) {
    checkTable(tableOf("SmsParsingAUS"));
}

TEST_F(EnglishParsers, Singapore) {
    checkTable(tableOf("SmsParsingSG"));
}

TEST_F(EnglishParsers, SaudiArabia) {
    checkTable(tableOf("SmsParsingSaudi"));
}

TEST_F(EnglishParsers, Emirates) {
    checkTable(tableOf("SmsParsingUAE"));
}

TEST_F(EnglishParsers, Lebanon) {
    checkTable(tableOf("SmsParsingLebanon"));
}

TEST_F(EnglishParsers, India) {
    checkTable(tableOf("SmsParsingIndia"));
}

TEST_F(EnglishParsers, Switzerland) {
    checkTable(tableOf("SmsParsingSwiss"));
}

}  // namespace

}  // namespace parsertest
