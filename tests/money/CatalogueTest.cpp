/*
 * Tests the currency catalogue from three sides: the built-in list's layout, lookups by code and
 * by symbol, and the reading of small XML files written for the purpose. The question of whether a
 * currency has decimals also depends on the device when the symbol is empty, so the fixture can
 * pin a locale and language and recompute Config. Each test gets its own temporary home, which
 * also holds the XML files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "money/CurrencyCatalogue.h"
#include "foundation/Config.h"
#include "support/ErrorLogCheck.h"
#include "support/TempHome.h"

namespace {

// A fresh home with Config's language flags computed for its device.
class CurrencyTest : public ::testing::Test {
  protected:
    // Members are built before the constructor body runs, so the temporary home is already in
    // place when Config is computed.
    CurrencyTest() { Config::initSelf(); }

    // Pins the device's locale and languages, then recomputes Config.
    void setDevice(const std::string& locale, const std::string& language) {
        // Language and locale are set separately so that a case can cross them, such as Korean on
        // an en_US device.
        auto d = mbtest::pinnedDevice(locale, "UTC");
        d.preferredLanguages = {language};
        home.setDevice(d);
        // Without this, Config would keep the language flags computed for the previous device.
        Config::initSelf();
    }

    mbtest::TempHome home;
};

// The built-in file: one row per currency in the fixed layout, sorted by
// the display line, every code once, and the symbol in parentheses equal to
// the symbol field (the device-currency default reads it from there).
TEST_F(CurrencyTest, BuiltInCatalogueFollowsItsLayout) {
    const auto& list = CurrencyCatalogue::getArrayAppCurrency();
    // Keeps the checks in the loop from passing on an empty or cut-off list.
    ASSERT_GT(list.size(), 150u);
    std::set<std::string> codes;
    for (size_t i = 0; i < list.size(); ++i) {
        const AppCurrency& e = list[i];
        SCOPED_TRACE(e.longIso);
        // The second part of insert's result is false for a code already in the set, which is how
        // a duplicate shows.
        EXPECT_TRUE(codes.insert(e.iso).second);
        EXPECT_EQ(e.iso.size(), 3u);
        EXPECT_EQ(e.longIso.rfind(e.iso + " - ", 0), 0u);
        // Compares from the first " (" to the end of the line, so for the symbol US$ that must be
        // exactly " (US$)". A name with parentheses of its own fails here, and a line with none
        // makes substr throw.
        EXPECT_EQ(e.longIso.substr(e.longIso.find(" (")), " (" + e.symbol + ")");
        EXPECT_FALSE(e.symbol.empty());
        EXPECT_FALSE(e.simpleSymbol.empty());
        EXPECT_TRUE(e.locationSymbol == "P" || e.locationSymbol == "S");
        EXPECT_GE(e.point, 0);
        EXPECT_LE(e.point, 3);
        if (i > 0) {
            // Strictly less, in plain string order, so two equal display lines fail as well.
            EXPECT_LT(list[i - 1].longIso, e.longIso);
        }
    }
    for (const char* needed :
         {"USD", "EUR", "KRW", "JPY", "CNY", "GBP", "NTD", "TWD", "CLP", "XCG"})
        EXPECT_TRUE(codes.count(needed)) << needed;

    // Decimal places as the currencies have them.
    const std::pair<const char*, int> places[] = {
        {"JPY", 0}, {"KRW", 0}, {"CLP", 0}, {"ISK", 0}, {"VND", 0}, {"PYG", 0}, {"UGX", 0},
        {"XOF", 0}, {"BHD", 3}, {"KWD", 3}, {"TND", 3}, {"IQD", 3}, {"JOD", 3}, {"LYD", 3},
        {"OMR", 3}, {"USD", 2}, {"HUF", 2}, {"IDR", 2}, {"XCG", 2},
    };
    for (const auto& [iso, point] : places) {
        const AppCurrency* e = CurrencyCatalogue::getAppCurrencyFromIso(iso);
        // Must be fatal, since the next line reads through the pointer.
        ASSERT_NE(e, nullptr) << iso;
        EXPECT_EQ(e->point, point) << iso;
    }
    EXPECT_EQ(CurrencyCatalogue::getArrayLongIso().front(), list.front().longIso);
}

TEST_F(CurrencyTest, LookupsByCodeAndSymbol) {
    const AppCurrency* usd = CurrencyCatalogue::getAppCurrencyFromIso("USD");
    ASSERT_NE(usd, nullptr);
    EXPECT_EQ(usd->symbol, "US$");
    EXPECT_EQ(usd->simpleSymbol, "$");
    EXPECT_EQ(usd->point, 2);
    EXPECT_EQ(CurrencyCatalogue::getAppCurrencyFromIso("usd"), nullptr);  // codes match exactly
    EXPECT_EQ(CurrencyCatalogue::getAppCurrencyFromIso(""), nullptr);

    struct Case {
        const char* symbol;
        const char* iso;  // "" when none
    };
    const Case cases[] = {
        {"US$", "USD"}, {"us$", "USD"},  // case is ignored
        {"￥", "JPY"},                   // old symbols first take their current form
        {"£", "GBP"},   {"TL", "TRY"},  {"Leu", "RON"},  {"DT", "TND"},
        {"रू", "INR"},   {"CZK", "CZK"}, {"د.م.", "MAD"}, {"원", "KRW"},
        {"NT$", "NTD"}, {"", ""},       {"XX$", ""},
    };
    // Runs both lookups on every symbol so that they cannot drift apart. They report a miss
    // differently: "XX$" gives an empty code from the first and null from the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(CurrencyCatalogue::currencyISOFromSymbol(c.symbol), c.iso);
        const AppCurrency* e = CurrencyCatalogue::getAppCurrencyFromSymbol(c.symbol);
        EXPECT_EQ(e ? e->iso : "", c.iso);
    }
    // A symbol that has no newer form comes back unchanged.
    EXPECT_EQ(CurrencyCatalogue::getNewSymbol("Kč"), "Kč");
    EXPECT_EQ(CurrencyCatalogue::currencySymoblFromISO("KRW"), "원");
    EXPECT_EQ(CurrencyCatalogue::currencySymoblFromISO("XXX"), "");
    EXPECT_EQ(CurrencyCatalogue::currencySymoblFromISO(""), "");
}

// Whether a symbol's currency has decimals; an empty symbol stands for the
// device's currency: by app language first, then by the locale's currency.
TEST_F(CurrencyTest, DecimalTestOfSymbols) {
    EXPECT_TRUE(CurrencyCatalogue::checkCurrencyType("US$"));
    EXPECT_FALSE(CurrencyCatalogue::checkCurrencyType("원"));
    EXPECT_FALSE(CurrencyCatalogue::checkCurrencyType("￥"));  // JP￥
    // An unknown symbol answers false, just like a currency without decimals, so false alone does
    // not show that the symbol was found.
    EXPECT_FALSE(CurrencyCatalogue::checkCurrencyType("XX$"));
    // The two tests disagree on purpose here: the catalogue gives CLP no decimals, but the
    // migration variant answers true for the same symbol. Replacing one function with the other
    // would change this result.
    EXPECT_FALSE(CurrencyCatalogue::checkCurrencyType("CLP$"));
    EXPECT_TRUE(CurrencyCatalogue::migrationCheckCurrencyType("CLP$"));
    EXPECT_TRUE(CurrencyCatalogue::migrationCheckCurrencyType("€"));
    EXPECT_FALSE(CurrencyCatalogue::migrationCheckCurrencyType("원"));

    struct Case {
        const char* locale;
        const char* language;
        bool hasDecimals;
    };
    const Case cases[] = {
        {"en_US", "ko", false},  // Korean: 원, whatever the locale
        {"ko_KR", "en", false},  // the locale's KRW
        {"ja_JP", "en", false},  // JPY
        {"de_DE", "en", true},   // EUR
        {"en", "en", true},      // no region: US$
    };
    // The first case shows the order of the rules: en_US alone would lead to a currency with
    // decimals, but the Korean language is looked at first and gives false.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.language);
        setDevice(c.locale, c.language);
        EXPECT_EQ(CurrencyCatalogue::checkCurrencyType(""), c.hasDecimals);
    }
}

TEST_F(CurrencyTest, CatalogueFileReading) {
    // Some of the files below cannot be read, so the error they log is declared as expected for
    // the whole test.
    mbtest::ExpectedErrorLog provoked("CurrencyCatalogue", "unreadable");
    struct Case {
        const char* name;
        const char* xml;  // nullptr: no file
        std::vector<std::string> codes;
        std::vector<int> points;
    };
    // A full row has six fields separated by semicolons; the short one has four and is dropped
    // while its neighbour stays. Decimals "2x" read as 2 and "x" as 0, and the empty CDATA
    // followed by 1 joins into "1". A malformed file is all or nothing: its first item is
    // complete, yet the result is empty.
    const Case cases[] = {
        {"rows in file order, other text ignored",
         "<list>junk<item>B;B - Bee (b);b;b;P;2</item><other>x</other>"
         "<item>A;A - Ay (a);a;a;S;0</item></list>",
         {"B", "A"},
         {2, 0}},
        {"a short row is left out",
         "<l><item>A;A - Ay (a);a;a</item><item>C;c;c;c;S;3</item></l>",
         {"C"},
         {3}},
        {"decimals read as a leading integer",
         "<l><item>A;a;a;a;P;2x</item><item>B;b;b;b;P;x</item></l>",
         {"A", "B"},
         {2, 0}},
        {"entities and split text joined",
         "<l><item>A;A &amp; co;a;a;P;<![CDATA[]]>1</item></l>",
         {"A"},
         {1}},
        {"a malformed file gives nothing", "<l><item>A;a;a;a;P;2</item><item>", {}, {}},
        {"a document type is refused",
         "<!DOCTYPE l [<!ENTITY e \"x\">]><l><item>A;a;a;a;P;2</item></l>",
         {},
         {}},
        {"a missing file gives nothing", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = home.path() / "currency.xml";
        // Clears the file of the previous case; otherwise the case without a file would read the
        // old one.
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the text is fully on disk
        // before the catalogue reads it.
        if (c.xml) std::ofstream(path) << c.xml;
        auto list = CurrencyCatalogue::getCurrencyxml(path);
        std::vector<std::string> codes;
        std::vector<int> points;
        for (const auto& e : list) {
            codes.push_back(e.iso);
            points.push_back(e.point);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(points, c.points);
    }
}

}  // namespace
