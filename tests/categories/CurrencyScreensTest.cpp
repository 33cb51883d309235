// The sub-currency list, the currency list and the currency editor driven
// from the more tab, with the rate server on loopback: the rate refresh and
// its failures, adding a sub-currency, a custom currency, and both changes
// of the main currency.

#include "CategoryScreensTestKit.h"
#include "categories/CurrencyInputViewController.h"
#include "categories/CurrencyListViewCon.h"
#include "categories/CurrencySubListViewCon.h"
#include "foundation/Util.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

using cattest::CategoryScreensTest;
using cattest::kRatePath;

// A private-use code point that serves as the caption of the round refresh button, so the tests
// tap it like any other text.
const std::string kRefreshGlyph = "\uF021";

class CurrencyScreensTest : public CategoryScreensTest {
  protected:
    // The overlay is looked up by its tag in the whole window, so it is found whichever screen put
    // it there.
    bool loadingShown() {
        return app->window()->viewWithTag(CommonView::kLoadingOverlayTag) != nullptr;
    }
    // Taps the round refresh button and waits for the answer and the pause
    // after it.
    void refresh() {
        // The sub-currency list must be on top. When no request is made and no overlay appears,
        // the wait ends on its first check, so this also serves refreshes that don't ask the
        // server. The last pump runs out the pause, after which the button must be enabled again
        // for the next call.
        ASSERT_TRUE(top<CurrencySubListViewCon>());
        tap(kRefreshGlyph);
        EXPECT_TRUE(waitFor([&] { return !loadingShown(); })) << screenText();
        mbtest::pump(CurrencySubListViewCon::kRefreshPause);
        EXPECT_TRUE(top<CurrencySubListViewCon>()->btnUpdate()->isEnabled());
    }
    // Reads the row under USD afresh on each call. The currency must exist there, so tests that
    // add one assert `sub` first.
    double rate(const std::string& iso) { return sub(iso)->rate(); }
    // `amountSub` is in the record's own currency and `amount` in the main one: 10 at a rate of
    // 1.5 stores 15. The record is saved as Synced, so that a later Pending can only come from the
    // action under test.
    std::shared_ptr<InOutCome> addRecord(const std::string& uid, const std::string& currencyUid,
                                         double amountSub, double rate) {
        auto* ctx = app->storeStack()->managedObjectContext();
        auto r = std::dynamic_pointer_cast<InOutCome>(ctx->insertObject(InOutCome::kEntityName, uid));
        r->setDo_Type("1");
        r->setAmountSub(amountSub);
        r->setAmount(amountSub * rate);
        r->setCurrencyUid(currencyUid);
        r->setIsDel(0);
        r->setIsSynced(mb::SyncState::Synced);
        EXPECT_TRUE(ctx->save().ok());
        return r;
    }
    // Gives null unless exactly one row has the uid, so a duplicate fails the caller's check just
    // as a lost record does.
    std::shared_ptr<InOutCome> record(const std::string& uid) {
        auto rows = app->storeStack()->managedObjectContext()->fetch(
            store::FetchRequest(InOutCome::kEntityName, store::Predicate::equal("uid", uid)));
        return rows && rows->size() == 1 ? std::dynamic_pointer_cast<InOutCome>(rows->front())
                                         : nullptr;
    }
    // The passcode screen without a passcode: the number its prompt shows.
    void confirmWithShownNumber() {
        // Reads the prompt's line from the screen text and types the four characters from its
        // first digit on.
        std::string number;
        for (const std::string& line : lines())
            if (line.find("id=\"passcodePrompt\"") != std::string::npos) {
                // The search starts at the text attribute, so digits earlier in the line are not
                // taken for the number. Without that attribute, nothing is found and the number
                // stays empty.
                const auto start = line.find_first_of("0123456789", line.find("text=\""));
                if (start != std::string::npos) number = line.substr(start, 4);
            }
        // Stops here with the screen printed if no prompt was showing, before anything is typed
        // into another screen.
        ASSERT_EQ(number.size(), 4u) << screenText();
        type(number);
        mbtest::pump(0.5);
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::istringstream in(screenText());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// Runs six bad replies against the same stored rates, then a good one, then checks how often the
// server is asked. The request count carries on through all of it, so the order of the steps
// matters.
TEST_F(CurrencyScreensTest, RateRefreshKeepsTheOldRatesOnEveryFailure) {
    openMore("config_setting_list4");
    EXPECT_TRUE(find("EUR 1.00 = USD 1.5"));
    struct Case {
        const char* name;
        mbtest::HttpReply reply;
    };
    // The truncated body is cut after 10 bytes, and the time-out case answers after 3 seconds
    // while the kit sets the client's limit to 1. The others arrive whole but carry an error
    // status, unusable numbers or the wrong JSON shape.
    const Case failures[] = {
        {"HTTP error", {500, {}, R"({"code":"SERVER_DOWN"})"}},
        {"truncated body", {.body = R"({"EUR":"1.25","JPY":"0.007"})", .truncateAfter = 10}},
        {"zero and NaN rates", {200, {}, R"({"EUR":"0","JPY":"NaN"})"}},
        {"negative and infinite rates", {200, {}, R"({"EUR":"-1.2","JPY":"inf"})"}},
        {"time-out", {.body = R"({"EUR":"1.25"})", .delay = std::chrono::seconds(3)}},
        {"not a rate table", {200, {}, R"(["EUR",1.25])"}},
    };
    size_t asked = 0;
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // A reply with no usable rate is still a download: let each ask.
        clock.advance(361 * 60);
        // Drops the previous case's reply so that this refresh gets the one set on the next line.
        server.clearReplies();
        server.reply("GET", kRatePath, c.reply);
        refresh();
        // Clearing the replies does not reset the request log, so the expected count grows by one
        // per case and ends at 6.
        EXPECT_EQ(server.requests().size(), ++asked) << "each refresh asks";
        EXPECT_DOUBLE_EQ(rate("EUR"), 1.5);
        EXPECT_DOUBLE_EQ(rate("JPY"), 0.0067);
        EXPECT_TRUE(find("EUR 1.00 = USD 1.5"));
    }

    // A good reply sets both rates; the main currency's row stays 1.
    clock.advance(361 * 60);
    server.clearReplies();
    // Mixes a rate given as a string with one given as a number, and adds a rate for the main
    // currency itself and one for a code the book does not have.
    server.reply("GET", kRatePath, {200, {}, R"({"EUR":"1.25","JPY":0.007,"USD":"2","XXX":"4"})"});
    refresh();
    EXPECT_DOUBLE_EQ(rate("EUR"), 1.25);
    EXPECT_DOUBLE_EQ(rate("JPY"), 0.007);
    EXPECT_DOUBLE_EQ(mb::CurrencySettings::shared().mainCurrency->rate(), 1);
    EXPECT_TRUE(find("EUR 1.00 = USD 1.25")) << screenText();
    EXPECT_EQ(sub("EUR")->isSynced(), mb::SyncState::Pending);

    // Within 360 minutes a refresh does not ask again; later it does.
    refresh();
    // The good reply was request 7, and this refresh must leave it at 7. After another 361 minutes
    // the count goes to 8.
    EXPECT_EQ(server.requests().size(), asked + 1);
    clock.advance(361 * 60);
    refresh();
    EXPECT_EQ(server.requests().size(), asked + 2);
}

// Adds one currency with a working server and one with a failing server. Both end up in the list;
// only the rate differs.
TEST_F(CurrencyScreensTest, AddSubCurrencyTakesTheDownloadedRate) {
    server.reply("GET", kRatePath, {200, {}, R"({"CHF":"1.1","EUR":"1.3"})"});
    openMore("config_setting_list4");
    tap("Add");
    auto list = top<CurrencyListViewCon>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currencyListType, 12737);
    // The main currency and the sub-currencies are not offered.
    for (const auto& section : list->dpArray)
        for (const auto& line : section) {
            EXPECT_NE(CurrencyListViewCon::isoOfLine(line), "USD");
            EXPECT_NE(CurrencyListViewCon::isoOfLine(line), "EUR");
            EXPECT_NE(CurrencyListViewCon::isoOfLine(line), "JPY");
        }
    tap("A");  // a header collapses the sections to the letters
    EXPECT_EQ(list->tableSubView()->numberOfRowsInSection(0), 0);
    list->searchBar()->becomeFirstResponder();
    // The search goes by the currency's name here, not its code, and must leave a single line so
    // that index 0 is certain to be the franc.
    type("swiss");
    ASSERT_EQ(list->arraySearchResult.size(), 1u);
    tap(list->arraySearchResult[0]);
    // The list screen closes only once the download has ended, and the answer comes from the
    // network thread, so a fixed pump would not be reliable.
    EXPECT_TRUE(waitFor([&] { return top<CurrencySubListViewCon>() != nullptr; }));
    mbtest::pump(0.5);
    ASSERT_TRUE(sub("CHF"));
    EXPECT_DOUBLE_EQ(rate("CHF"), 1.1);
    EXPECT_TRUE(find("CHF 1.00 = USD 1.1")) << screenText();
    // The request names the main currency, so the rates in the reply are all against USD.
    EXPECT_EQ(server.requests().back().target, "/api/app-public/currency?currency=USD");

    // A failed download leaves the added currency at 1 and says why.
    server.clearReplies();
    server.reply("GET", kRatePath, {503, {}, ""});
    tap("Add");
    // The second "Add" opens a new list screen; `list` still points to the first one, so the top
    // screen is fetched again.
    top<CurrencyListViewCon>()->searchBar()->becomeFirstResponder();
    type("pound sterling");
    ASSERT_EQ(top<CurrencyListViewCon>()->arraySearchResult.size(), 1u);
    tap(top<CurrencyListViewCon>()->arraySearchResult[0]);
    EXPECT_TRUE(waitFor([&] { return top<CurrencySubListViewCon>() != nullptr; }));
    ASSERT_TRUE(sub("GBP"));
    EXPECT_DOUBLE_EQ(rate("GBP"), 1);
    EXPECT_FALSE(toast().empty());
}

TEST_F(CurrencyScreensTest, CustomCurrencyInTheEditor) {
    // Sets the time of the last update, so that the check further down proves that saving clears
    // it. Without this the key could be missing from the start.
    Util::setUserDefaultStandard(CurrencyRateClient::kLastUpdateKey, fnd::Date::now());
    openMore("config_setting_list4");
    tap("Add");
    tap(text("currency_user_custom"));
    auto editor = top<CurrencyInputViewController>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(find("1 (" + text("currency_symbol") + ")")) << screenText();
    // The name field already has the focus when the editor opens, so no tap is needed before
    // typing.
    type("Club points");

    // No symbol: the message, nothing stored.
    tap(text("save_short_text"));
    EXPECT_EQ(toast(), strings("Please enter the symbol."));
    EXPECT_TRUE(top<CurrencyInputViewController>());

    tap(text("currency_symbol"));
    type("CP");
    tap(text("currency_decimal_point"));
    // The choice shows eight decimals, which is what the stored `point()` of 8 is checked against
    // below.
    tap("1.00000000");
    EXPECT_TRUE(find("1.00000000 CP")) << screenText();
    // A zero rate is refused.
    tap(text("currency_rate"));
    for (const char* key : {"Delete", "0", "OK"}) tap(key);
    tap(text("save_short_text"));
    EXPECT_EQ(toast(), text("currency_rate_invalid")) << "a zero rate is refused";
    EXPECT_TRUE(top<CurrencyInputViewController>());
    tap(text("currency_rate"));
    // Delete comes first so that the new digits don't follow the old entry; the remaining keys
    // spell 0.25.
    for (const char* key : {"Delete", "0", ".", "2", "5", "OK"}) tap(key);
    EXPECT_TRUE(find("$ 0.25")) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(0.5);
    EXPECT_TRUE(top<CurrencySubListViewCon>()) << screenText();

    // The typed name is stored as the memo, and the test doesn't know the new uid, so the row is
    // found by that name.
    std::shared_ptr<Currency> custom;
    for (const auto& c : CurrencyRepository().getListCurrencyByMainIso())
        if (c->memo() == "Club points") custom = c;
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->symbol(), "CP");
    EXPECT_EQ(custom->insertType(), "C");
    EXPECT_DOUBLE_EQ(custom->rate(), 0.25);
    EXPECT_EQ(custom->point(), 8);
    EXPECT_EQ(custom->symbolPosition(), "S");
    EXPECT_FALSE(Util::getUserDefaultStandard(CurrencyRateClient::kLastUpdateKey).asDate())
        << "the next refresh asks at once";

    // A refresh never changes it.
    server.reply("GET", kRatePath, {200, {}, R"({"CP":"9","EUR":"1.5","JPY":"0.0067"})"});
    // The time of the last update was cleared, so this refresh asks the server. Its reply offers a
    // rate of 9 under the custom currency's symbol, and the stored 0.25 must still stand.
    refresh();
    EXPECT_DOUBLE_EQ(CurrencyRepository().getCurrencyByUid(custom->uid())->rate(), 0.25);
}

// Goes through the change twice, first refusing and then confirming with the shown number. The
// record gives the reset something to remove, and the category count is taken beforehand to
// compare with the book afterwards.
TEST_F(CurrencyScreensTest, ResetAndChangeEmptiesTheBookAfterTheConfirmations) {
    addRecord("R-1", sub("EUR")->uid(), 10, 1.5);
    const auto categories = CategoryRepository().getMainCategoryByInOutType(1, false).size();
    openMore("config_setting_list3");
    tap(text("main_currency_exchange"));
    auto list = top<CurrencyListViewCon>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currencyListType, 1737);
    ASSERT_NE(list->sectionInt, CurrencyListViewCon::kNoMark) << "the main currency is marked";
    // Finds the full text of the EUR row, since that is what gets tapped; an empty result is
    // caught by the assertion below.
    const std::string euro = [&] {
        for (const auto& section : list->dpArray)
            for (const auto& line : section)
                if (CurrencyListViewCon::isoOfLine(line) == "EUR") return line;
        return std::string();
    }();
    ASSERT_FALSE(euro.empty());

    // Each "no" changes nothing.
    list->searchBar()->becomeFirstResponder();
    type("euro");
    tap(euro);
    tap(text("config_button_text5_list3"));
    tap(text("no_text"));
    EXPECT_TRUE(record("R-1"));
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->iso(), "USD");

    tap(euro);  // the search still shows it
    tap(text("config_button_text5_list3"));
    tap(text("yes_text"));
    // Agreeing to the question is not enough: the passcode screen still asks for the number it
    // shows.
    confirmWithShownNumber();
    mbtest::pump(1);
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->iso(), "EUR");
    EXPECT_TRUE(InOutComeRepository().listInOutCome().empty());
    EXPECT_EQ(CategoryRepository().getMainCategoryByInOutType(1, false).size(), categories);
    EXPECT_TRUE(find(text("popup_message9_2")));
    tap(text("ok_text"));
    // A depth of 1 means that the currency screens are closed and the more tab's first screen is
    // showing.
    EXPECT_EQ(depth(), 1u);
}

// Changes the main currency from USD to EUR while keeping the book. The two records cover both
// cases: one already in the new main currency and one in the old.
TEST_F(CurrencyScreensTest, ConversionKeepsTheRecordsAndStampsThem) {
    addRecord("R-EUR", sub("EUR")->uid(), 10, 1.5);  // 15 USD
    addRecord("R-USD", mb::CurrencySettings::shared().mainCurrency->uid(), 30, 1);
    // These rates are against EUR, the new main currency: 1 USD is worth 0.5 EUR.
    server.reply("GET", kRatePath, {200, {}, R"({"USD":"0.5","JPY":"0.005"})"});
    openMore("config_setting_list3");
    tap(text("main_currency_exchange"));
    auto list = top<CurrencyListViewCon>();
    ASSERT_TRUE(list);
    list->searchBar()->becomeFirstResponder();
    type("euro");
    ASSERT_FALSE(list->arraySearchResult.empty());
    // The long press is sent to the first search result directly and leads to the conversion,
    // where a plain tap in the test above led to the reset.
    list->handleLongPress({0, 0});
    mbtest::pump(0.5);
    tap(text("currency_convert_button"));
    tap(text("yes_text"));
    confirmWithShownNumber();
    // The conversion waits for the server's rates, so its end is seen by the return to the first
    // screen, not after a fixed time.
    EXPECT_TRUE(waitFor([&] { return depth() == 1u; })) << screenText();

    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->iso(), "EUR");
    auto eur = record("R-EUR");
    auto usd = record("R-USD");
    ASSERT_TRUE(eur && usd);
    // The amount is worked out again from the record's own currency: 10 EUR stays 10. Converting
    // the old 15 USD at 0.5 would have given 7.5.
    EXPECT_DOUBLE_EQ(eur->amount(), 10);
    // 30 USD at 0.5 gives 15 EUR, while the amount in the record's own currency stays 30.
    EXPECT_DOUBLE_EQ(usd->amount(), 15);
    EXPECT_DOUBLE_EQ(usd->amountSub(), 30);
    // Both were saved as Synced, so Pending shows that the conversion marked them, even the EUR
    // record whose own amount did not change.
    EXPECT_EQ(eur->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(usd->isSynced(), mb::SyncState::Pending);
}

}  // namespace
