/*
 * Checks how currency rows are made, looked up, updated, deleted and converted from older data,
 * through CurrencyRepository over a test store. The base fixture seeds a small KRW book, and tests
 * then compare the live row objects with raw SQL on ZCURRENCY, so both the object view and the
 * table are covered. The main currency is also held in the process-wide CurrencySettings, which
 * the fixture resets around a test. A derived fixture adds awkward rows and sets their sync marks
 * to a known value, so that a rate update shows which rows it stamped. The migration tests plant
 * legacy rows first and only then run the conversion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "StorageFixture.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/FavTransaction.h"
#include "support/ManualClock.h"

namespace {

using Ptr = CurrencyRepository::CurrencyPtr;

// Members are built before the constructor body runs, and the destructor body runs before the
// members and the storage base go away. The settings are therefore emptied while the store behind
// the rows still exists.
class CurrencyRepositoryTest : public storagetest::StorageTest {
  protected:
    CurrencyRepositoryTest() { mb::CurrencySettings::shared() = {}; }
    // mainCurrency points at a row of this test's store, so leaving it set would hand the next
    // test a row from a store that is gone.
    ~CurrencyRepositoryTest() override {
        mb::CurrencySettings::shared() = {};
    }

    // A KRW book: the main row, then USD and JPY shown, EUR taken out of
    // the list.
    void makeBook() {
        repo.addMainCurrency("KRW");
        // Lookups that take no main code, such as getCurrencyBySubIso and the list without an
        // argument, depend on this setting. Without it they find nothing, as the end of the
        // Lookups test shows.
        mb::CurrencySettings::shared().mainCurrency = repo.getMainCurrency();
        repo.addCurrencyRate("KRW", "USD", 1300);
        repo.addCurrencyRate("KRW", "JPY", 9.1);
        // The false argument stores the row with isShow 0. It still exists and counts as the
        // fourth row of the book.
        repo.addCurrencyRate("KRW", "EUR", 1400, false);
    }

    // Rows with both codes have the uid mainIso_iso, for example KRW_USD. The result is null when
    // no row has that uid, so tests assert on it before reading fields.
    Ptr row(const std::string& uid) { return repo.getCurrencyByUid(uid); }

    // The rows' uids in the order given.
    static std::vector<std::string> uids(const CurrencyRepository::CurrencyList& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r->uid());
        return out;
    }

    mbtest::ManualClock clock;  // 2024-01-01 00:00 UTC
    CurrencyRepository repo;
};

TEST_F(CurrencyRepositoryTest, MainAndCatalogueRows) {
    makeBook();
    Ptr main = row("KRW_KRW");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->isMainCurrency(), 1);
    EXPECT_EQ(main->rate(), 1);
    EXPECT_EQ(main->symbol(), "원");
    EXPECT_EQ(main->point(), 0);
    EXPECT_TRUE(main->value("isSynced").isNull());  // made without sync marking

    Ptr usd = row("KRW_USD");
    ASSERT_NE(usd, nullptr);
    EXPECT_EQ(usd->mainIso(), "KRW");
    EXPECT_EQ(usd->iso(), "USD");
    EXPECT_EQ(usd->rate(), 1300);
    EXPECT_EQ(usd->symbol(), "US$");  // the full symbol on a sub-currency
    EXPECT_EQ(usd->memo(), "USD - US Dollar (US$)");
    EXPECT_EQ(usd->symbolPosition(), "P");
    EXPECT_EQ(usd->point(), 2);
    EXPECT_EQ(usd->insertType(), "I");
    EXPECT_EQ(usd->isShow(), 1);
    EXPECT_EQ(usd->isDel(), 0);
    EXPECT_EQ(usd->isSynced(), 1);
    EXPECT_EQ(usd->utime(), mbtest::ManualClock::kDefaultWallMillis);
    EXPECT_EQ(usd->orderSeq(), main->orderSeq() + 1);

    // Updating keeps uid, order and isDel; an unknown code leaves the
    // catalogue fields empty.
    usd->setIsDel(1);
    // The clock advances in seconds while utime is in milliseconds, so 60 here appears as +60000
    // below.
    clock.advance(60);
    repo.addCurrencyRate("KRW", "USD", 1310);
    EXPECT_EQ(repo.getListCurrencyAll().size(), 4u);
    // usd was fetched before the second call, so seeing 1310 through it shows that the existing
    // row was changed in place and not replaced.
    EXPECT_EQ(usd->rate(), 1310);
    EXPECT_EQ(usd->isDel(), 1);
    EXPECT_EQ(usd->orderSeq(), main->orderSeq() + 1);
    EXPECT_EQ(usd->utime(), mbtest::ManualClock::kDefaultWallMillis + 60000);
    repo.addCurrencyRate("KRW", "XYZ", 2);
    Ptr unknown = row("KRW_XYZ");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->value("symbol").isNull());
    EXPECT_TRUE(unknown->value("point").isNull());

    // Without both codes no row can be found again, so none is made.
    repo.addCurrencyRate("KRW", "", 2);
    repo.addCurrencyRate("", "USD", 2);
    EXPECT_EQ(repo.getListCurrencyAll().size(), 5u);
    // Counting in SQL as well shows that the five rows (KRW, USD, JPY, EUR and XYZ) are in the
    // table, and not just in the repository's list.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY"), 5);
}

TEST_F(CurrencyRepositoryTest, Lookups) {
    makeBook();
    auto account = mb::entity::as<Asset>(context().insertObject(Asset::kEntityName));
    account->setCurrencyUid("KRW_USD");
    auto fav = mb::entity::as<FavTransaction>(context().insertObject(FavTransaction::kEntityName));
    fav->setCurrencyUid("KRW_JPY");
    // The legacy key is set by hand so that the getCurrencyByAid case has a value only this row
    // carries.
    row("KRW_JPY")->setAId(77);

    struct Case {
        const char* name;
        std::function<Ptr()> lookup;
        const char* uid;  // "" for none
    };
    // The lookups differ in what they hide: getCurrencyByUid and the pair lookup return the hidden
    // EUR row, while getCurrencyByPkShow and getCurrencyBySubIso do not. A uid of "0" counts as no
    // uid, just like the empty one.
    const Case cases[] = {
        {"by uid", [&] { return repo.getCurrencyByUid("KRW_USD"); }, "KRW_USD"},
        {"by uid, hidden too", [&] { return repo.getCurrencyByUid("KRW_EUR"); }, "KRW_EUR"},
        {"empty uid", [&] { return repo.getCurrencyByUid(""); }, ""},
        {"uid 0", [&] { return repo.getCurrencyByUid("0"); }, ""},
        {"unknown uid", [&] { return repo.getCurrencyByUid("KRW_GBP"); }, ""},
        {"shown by uid", [&] { return repo.getCurrencyByPkShow("KRW_USD"); }, "KRW_USD"},
        {"shown by uid, hidden", [&] { return repo.getCurrencyByPkShow("KRW_EUR"); }, ""},
        {"pair", [&] { return repo.getCurrencyByMainIsoAndIso("KRW", "USD"); }, "KRW_USD"},
        {"pair, hidden", [&] { return repo.getCurrencyByMainIsoAndIso("KRW", "EUR"); }, "KRW_EUR"},
        {"pair without main", [&] { return repo.getCurrencyByMainIsoAndIso("", "USD"); }, ""},
        {"pair without code", [&] { return repo.getCurrencyByMainIsoAndIso("KRW", ""); }, ""},
        {"sub-currency", [&] { return repo.getCurrencyBySubIso("USD"); }, "KRW_USD"},
        {"sub-currency, hidden", [&] { return repo.getCurrencyBySubIso("EUR"); }, ""},
        {"of an account", [&] { return repo.getCurrencyByAsset(*account); }, "KRW_USD"},
        {"of a favourite", [&] { return repo.getCurrencyByFav(*fav); }, "KRW_JPY"},
        {"by legacy key", [&] { return repo.getCurrencyByAid(77); }, "KRW_JPY"},
        {"main", [&] { return repo.getMainCurrency(); }, "KRW_KRW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr found = c.lookup();
        // A null result is turned into "" so that found and not-found cases share one comparison.
        EXPECT_EQ(found ? found->uid() : "", c.uid);
    }

    // The list: shown sub-currencies of the main currency by orderSeq.
    using Uids = std::vector<std::string>;
    EXPECT_EQ(uids(repo.getListCurrencyByMainIso()), (Uids{"KRW_USD", "KRW_JPY"}));
    // JPY was added after USD and so came second; order 0 moves it to the front, which proves the
    // list sorts by orderSeq and not by insertion.
    row("KRW_JPY")->setOrderSeq(0);
    EXPECT_EQ(uids(repo.getListCurrencyByMainIso("KRW")), (Uids{"KRW_JPY", "KRW_USD"}));
    // KRW_USD has USD as its own code, not as its main code, so a list for main currency USD is
    // empty.
    EXPECT_EQ(uids(repo.getListCurrencyByMainIso("USD")), Uids{});

    // The row still has isShow 1, so it is the delete flag alone that removes it from this lookup.
    row("KRW_USD")->setIsDel(1);
    EXPECT_EQ(repo.getCurrencyBySubIso("USD"), nullptr);
    mb::CurrencySettings::shared().mainCurrency = nullptr;
    EXPECT_EQ(repo.getCurrencyBySubIso("JPY"), nullptr);
    EXPECT_EQ(uids(repo.getListCurrencyByMainIso()), Uids{});
}

// A new main currency reuses its own (ISO, ISO) row, never a sub-currency row
// of the old one; the old main row stays as an ordinary row.
TEST_F(CurrencyRepositoryTest, ChangingTheMainCurrency) {
    makeBook();
    repo.addCurrencyRate("USD", "USD", 1);  // a leftover (USD, USD) row
    Ptr own = row("USD_USD");
    const int ownOrder = own->orderSeq();
    clock.advance(5);

    repo.addMainCurrency("USD");
    // This compares pointers: the main currency must be the very row fetched earlier, not a new
    // one with the same uid.
    EXPECT_EQ(repo.getMainCurrency(), own);
    EXPECT_EQ(own->orderSeq(), ownOrder);
    EXPECT_EQ(own->isMainCurrency(), 1);
    EXPECT_EQ(own->symbol(), "$");  // the short symbol on the main row
    EXPECT_EQ(own->rate(), 1);
    EXPECT_EQ(row("KRW_USD")->isMainCurrency(), 0);
    Ptr old = row("KRW_KRW");
    EXPECT_EQ(old->isMainCurrency(), 0);
    // Losing the main flag counts as a change, so the old row is stamped with the current time, 5
    // seconds after the start.
    EXPECT_EQ(old->utime(), mbtest::ManualClock::kDefaultWallMillis + 5000);
    EXPECT_EQ(repo.getListCurrencyAll().size(), 5u);

    repo.addMainCurrency("");  // nothing
    EXPECT_EQ(repo.getMainCurrency(), own);
    repo.addMainCurrency("GBP");  // no row yet: made
    EXPECT_EQ(repo.getMainCurrency()->uid(), "GBP_GBP");
    EXPECT_EQ(repo.getMainCurrency()->symbol(), "￡");
    // After two switches exactly one row may carry the main flag; the previous holder has to be
    // cleared each time.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY WHERE ZISMAINCURRENCY = 1"), 1);
}

TEST_F(CurrencyRepositoryTest, FirstRunMainCurrencyFollowsTheDevice) {
    struct Case {
        const char* locale;
        const char* uid;
    };
    // The passes share one repository, so from the second pass on the device's currency must also
    // replace the main row left by the pass before. "en" has no region and ends up as USD.
    for (const Case& c :
         {Case{"ko_KR", "KRW_KRW"}, Case{"de_DE", "EUR_EUR"}, Case{"en", "USD_USD"}}) {
        SCOPED_TRACE(c.locale);
        home.setDevice(mbtest::pinnedDevice(c.locale, "UTC"));
        repo.addMainCurrencyOfDevice();
        ASSERT_NE(repo.getMainCurrency(), nullptr);
        EXPECT_EQ(repo.getMainCurrency()->uid(), c.uid);
    }
}

TEST_F(CurrencyRepositoryTest, CustomCurrencies) {
    makeBook();
    // A null first argument asks for a new row. The boolean picks the symbol position, false
    // giving "S" and true "P", and the last argument is stored as point.
    repo.addCurrencyCustom(nullptr, "KRW", "P", 0.5, "Points", false, 1);
    auto list = repo.getListCurrencyByMainIso();
    ASSERT_EQ(list.size(), 3u);
    Ptr custom = list.back();
    // A custom currency has no ISO code to compose a uid from, so it gets a generated one: 32 hex
    // digits and 4 hyphens make 36 characters.
    EXPECT_EQ(custom->uid().size(), 36u);  // a UUID
    EXPECT_EQ(custom->insertType(), "C");
    EXPECT_EQ(custom->symbolPosition(), "S");
    EXPECT_EQ(custom->memo(), "Points");
    EXPECT_EQ(custom->point(), 1);
    EXPECT_EQ(custom->isSynced(), 1);
    EXPECT_TRUE(custom->value("iso").isNull());
    const std::string uid = custom->uid();

    // Passing an existing row edits it in place. The uid must survive, because accounts and
    // favourites refer to a currency by uid, and the total stays at 5.
    repo.addCurrencyCustom(custom, "KRW", "pt", 0.6, "Points", true, 0);
    EXPECT_EQ(custom->uid(), uid);
    EXPECT_EQ(custom->insertType(), "C");
    EXPECT_EQ(custom->symbolPosition(), "P");
    EXPECT_EQ(custom->rate(), 0.6);
    EXPECT_EQ(repo.getListCurrencyAll().size(), 5u);
}

TEST_F(CurrencyRepositoryTest, StampingAndDeleting) {
    makeBook();
    Ptr eur = row("KRW_EUR");
    // Set first so the test can see that updateCurrency clears the delete flag as well as stamping
    // the row.
    eur->setIsDel(1);
    clock.advance(1);
    repo.updateCurrency(eur, true, false);  // the sync flag changes nothing
    EXPECT_EQ(eur->isDel(), 0);
    EXPECT_EQ(eur->isSynced(), 1);
    EXPECT_EQ(eur->utime(), mbtest::ManualClock::kDefaultWallMillis + 1000);
    // A null row is accepted and ignored.
    repo.updateCurrency(nullptr, true);

    // Deleting removes the row from the table, taking the count from 4 to 3, unlike isDel, which
    // keeps the row and only marks it.
    repo.deleteCurrency(eur);
    EXPECT_EQ(row("KRW_EUR"), nullptr);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY"), 3);
    repo.deleteAll();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY"), 0);
}

// Extends the four-row book to seven with rows that test the update's filter: NTD, whose rate
// arrives under another code, a custom currency, and a catalogue-type row with no ISO code.
class RateUpdateTest : public CurrencyRepositoryTest {
  protected:
    RateUpdateTest() {
        makeBook();
        repo.addCurrencyRate("KRW", "NTD", 40);
        repo.addCurrencyCustom(nullptr, "KRW", "P", 0.5, "Points", false, 0);
        auto noIso = mb::entity::as<Currency>(context().insertObject(Currency::kEntityName));
        noIso->setMainIso("KRW");
        noIso->setRate(3);
        noIso->setInsertType("I");
        EXPECT_TRUE(context().save());
        // The update stamps rows with 1, so starting from 2 lets stamped() tell touched rows from
        // untouched ones. Rows made by addCurrencyRate already have 1 and would otherwise look
        // updated.
        for (const Ptr& r : repo.getListCurrencyAll()) r->setIsSynced(2);
        clock.advance(10);
    }

    // Hands over the complete list, main and custom rows included, so choosing which rows may
    // change is left to the method under test.
    void apply(const nlohmann::json& reply) {
        repo.updateCurrencyRateMySubCurrency("KRW", repo.getListCurrencyAll(), reply);
    }
    // Rows the update stamped, by uid, with their rates.
    std::map<std::string, double> stamped() {
        std::map<std::string, double> out;
        for (const Ptr& r : repo.getListCurrencyAll())
            if (r->isSynced() == 1) out[r->uid()] = r->rate();
        return out;
    }

    // The shared cache's currencies, by uid, with their rates.
    std::map<std::string, double> cached() {
        std::map<std::string, double> out;
        for (const Ptr& r : CommonData::listCurrencyAll()) out[r->uid()] = r->rate();
        return out;
    }
};

TEST_F(RateUpdateTest, RatesApplyToCatalogueSubCurrencies) {
    // Mixes text and numeric rates. The NTD row must take 42.1 from "TWD" and ignore the 1 under
    // "NTD", and the 7 for KRW must not reach the main row.
    apply({{"USD", "1350.5"}, {"JPY", 9.3}, {"EUR", 1450}, {"TWD", 42.1}, {"NTD", 1}, {"KRW", 7}});
    using Rates = std::map<std::string, double>;
    // Comparing the whole map also proves that the main row, the custom currency and the row
    // without an ISO code were not stamped.
    EXPECT_EQ(stamped(), (Rates{{"KRW_USD", 1350.5},
                                {"KRW_JPY", 9.3},
                                {"KRW_EUR", 1450},
                                {"KRW_NTD", 42.1}}));  // "NTD" reads "TWD"
    EXPECT_EQ(row("KRW_EUR")->isShow(), 1);            // shown again
    EXPECT_EQ(row("KRW_KRW")->rate(), 1);              // the main row is never touched
    const auto shared = cached();
    EXPECT_EQ(shared.size(), 7u) << "the shared cache holds the updated rows";
    EXPECT_EQ(shared.at("KRW_USD"), 1350.5);
    EXPECT_EQ(shared.at("KRW_NTD"), 42.1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY WHERE ZISSYNCED = 1"), 4);
}

// A bad value keeps the stored rate; the row is still shown and stamped.
TEST_F(RateUpdateTest, BadRatesKeepTheStoredRate) {
    // Text and numbers go through the same checks: a rate must be finite and above zero. "1e999"
    // is too large for a double, and true must not be read as 1.
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"empty text", ""},    {"NaN", "NaN"},          {"zero", 0},
        {"zero text", "0"},    {"negative", -1300},     {"negative text", "-2"},
        {"overflow", "1e999"}, {"not a number", "abc"}, {"null", nullptr},
        {"a list", {1, 2}},    {"true", true},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        // The previous pass left the mark at 1, so without this reset the stamp check below would
        // pass even if nothing was written.
        row("KRW_USD")->setIsSynced(2);
        apply({{"USD", value}});
        EXPECT_EQ(row("KRW_USD")->rate(), 1300);
        EXPECT_EQ(row("KRW_USD")->isSynced(), 1);
    }
    apply({{"GBP", 1700}});  // missing: the same
    EXPECT_EQ(row("KRW_USD")->rate(), 1300);
    EXPECT_EQ(row("KRW_JPY")->rate(), 9.1);
    EXPECT_EQ(row("KRW_EUR")->isShow(), 1);
}

// A reply that is not a JSON object, here null or an array, stops the update entirely: no stamps,
// and EUR stays hidden. An object that merely lacks a code still stamps and shows the row.
TEST_F(RateUpdateTest, NoReplyChangesNothing) {
    const auto before = cached();
    apply(nullptr);
    apply(nlohmann::json::array({1300}));
    EXPECT_TRUE(stamped().empty());
    EXPECT_EQ(cached(), before);
    EXPECT_EQ(row("KRW_EUR")->isShow(), 0);
}

// Catalogue rows get their composed uid; a later duplicate is retired under
// its legacy key; rows without uid get their legacy key.
TEST_F(CurrencyRepositoryTest, UidRepairOfDataVersion2192) {
    // The raw INSERT below needs ZCURRENCY to exist, so the store must be opened first.
    context();  // the store's tables
    // In order: a row without uid, a second row for the same pair with a wrong uid, a custom row
    // whose uid "0" means none, a custom row with neither uid nor legacy key, and a row that is
    // already right.
    exec(
        "INSERT INTO ZCURRENCY (Z_ENT, Z_OPT, ZUID, ZMAINISO, ZISO, ZINSERTTYPE, ZAID) VALUES "
        "(0, 1, NULL, 'KRW', 'USD', 'I', 11),"
        "(0, 1, 'x', 'KRW', 'USD', 'I', 12),"
        "(0, 1, '0', 'KRW', NULL, 'C', 13),"
        "(0, 1, '', 'KRW', NULL, 'C', 0),"
        "(0, 1, 'KRW_JPY', 'KRW', 'JPY', 'I', 14)");
    repo.migration2192Fix();  // only rows with no uid
    // In SQLite, joining text with NULL gives NULL, so IFNULL keeps unset columns readable.
    // Sorting by Z_PK keeps the insertion order. 'x' is untouched here because it is not an empty
    // uid, and the fourth row stays empty since its legacy key is 0.
    EXPECT_EQ(
        texts("SELECT IFNULL(ZUID, 'null') || ':' || IFNULL(ZISDEL, 'null') FROM ZCURRENCY "
              "ORDER BY Z_PK"),
        (std::vector<std::string>{"KRW_USD:null", "x:null", "13:null", ":null", "KRW_JPY:null"}));

    // The full repair also looks at rows that have a uid. 'x' should become KRW_USD, but the first
    // row already holds that, so it gets its legacy key 12 and isDel 1.
    repo.migration2192();
    EXPECT_EQ(
        texts("SELECT IFNULL(ZUID, 'null') || ':' || IFNULL(ZISDEL, 'null') FROM ZCURRENCY "
              "ORDER BY Z_PK"),
        (std::vector<std::string>{"KRW_USD:null", "12:1", "13:null", ":null", "KRW_JPY:null"}));
}

// Legacy currency settings rows become currency rows.
TEST_F(CurrencyRepositoryTest, ConversionOfDataVersion2190) {
    auto etc = [&](int type, const char* data, const char* zData, const char* zData1,
                   const char* zData2) {
        auto r = mb::entity::as<Etc>(context().insertObject(Etc::kEntityName));
        r->setDataType(type);
        r->setData(data);
        r->setZData(zData);
        r->setZData1(zData1);
        r->setZData2(zData2);
    };
    repo.addMainCurrency("JPY");  // replaced: legacy rows exist
    etc(-25159, "원", "", "", "");
    etc(11394724, "100", "원", "US$", "1");  // gives way to the real rate beside it
    // The rate comes from the last field, so this becomes 1300; the 100 in the first field does
    // not scale it.
    etc(11394724, "100", "원", "US$", "1300");
    etc(-8540, "100", "원", "€", "1400");
    etc(-8540, "100", "원", "원", "5");      // the main pair keeps rate 1
    etc(11394724, "100", "원", "XX$", "2");  // unknown symbol: skipped
    etc(25278, "", "€", "US$.XX$.€", "");    // order US$ 0, (XX$ 1), € 2; € hidden
    ASSERT_TRUE(context().save());

    repo.migrationCurrencyRate();
    auto& delegate = mb::CurrencySettings::shared();
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(delegate.mainCurrency, nullptr);
    EXPECT_EQ(delegate.mainCurrency->uid(), "KRW_KRW");
    EXPECT_EQ(delegate.countryMoney, "원");
    EXPECT_EQ(row("JPY_JPY"), nullptr);
    EXPECT_EQ(row("KRW_KRW")->rate(), 1);
    EXPECT_NE(row("KRW_KRW")->aId(), 0);

    Ptr usd = row("KRW_USD");
    Ptr eur = row("KRW_EUR");
    ASSERT_NE(usd, nullptr);
    ASSERT_NE(eur, nullptr);
    EXPECT_EQ(usd->rate(), 1300);
    EXPECT_EQ(usd->orderSeq(), 0);
    EXPECT_EQ(usd->isShow(), 1);
    EXPECT_EQ(eur->rate(), 1400);
    // The unknown XX$ keeps position 1 although it produces no row, so € stays at 2 and is not
    // moved up.
    EXPECT_EQ(eur->orderSeq(), 2);
    EXPECT_EQ(eur->isShow(), 0);
    EXPECT_TRUE(usd->value("isSynced").isNull());
    // Only KRW_KRW, KRW_USD and KRW_EUR remain: the JPY row is gone, the two US$ entries became
    // one row, and XX$ made none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY"), 3);
}

}  // namespace
