// The message-parser regression check over the shipped sample table, and
// its conversions and summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/harness/TestCode.h"
#include "messages/MessageMacroLists.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Installed.h"
#include "storage/Currency.h"
#include "storage/StorageFixture.h"
#include "storage/StoreMessageBook.h"
#include "support/ManualClock.h"

namespace {

// A won book with the built-in macro list, as the app has after its first run.
class RegressionCheck : public storagetest::StorageTest {
  protected:
    RegressionCheck() {
        MessageMacroRepository().saveBasicMessageMacro();
        won = mb::entity::as<Currency>(context().insertObject("Currency"));
        won->setIso("KRW");
        won->setPoint(0);
        book.won = won;
    }
    // The store's book in won; a test may set the sub-currencies it keeps.
    class WonBook final : public StoreMessageBook {
      public:
        std::shared_ptr<Currency> mainCurrency() override { return won; }
        std::shared_ptr<Currency> subCurrencyByIso(const std::string& iso) override {
            if (!kept) return StoreMessageBook::subCurrencyByIso(iso);
            for (const auto& c : *kept)
                if (c->iso() == iso) return c;
            return nullptr;
        }
        std::shared_ptr<Currency> won;
        std::optional<std::vector<std::shared_ptr<Currency>>> kept;
    };
    mbtest::ManualClock clock{1710079500000};  // 2024-03-10 14:05 UTC
    // The macro lists from the macro store, as the app installs them.
    MessageMacroLists macroLists;
    fnd::Installed<MessageMacroSource>::Scope macroListsScope{macroLists};
    std::shared_ptr<Currency> won;
    WonBook book;
};

TEST_F(RegressionCheck, TheSampleTablePasses) {
    TestCode check(book);
    check.pasteTest();
    const auto& lines = check.lines();
    ASSERT_FALSE(lines.empty());
    std::string mismatches;
    for (const auto& line : lines) mismatches += line + "\n";
    for (const char* group :
         {"new2SMSs Ok", "new3SMSs Ok", "problemSMSs Ok", "engSms Ok", "usaSms Ok", "issuerSms Ok", "amountDateSms Ok", "canadaSms Ok",
          "indiaSms Ok", "rusiaSms Ok", "brazilSms Ok", "trSms Ok", "sgSms Ok", "UAESms Ok", "SaudiSms Ok",
          "chinaSms Ok", "viSms Ok", "lebanonSms Ok", "swisslSms Ok", "ItalySms Ok", "ArmeniaSms Ok",
          "BelausSms Ok", "mexicoSms Ok", "ausSms Ok"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), group), lines.end())
            << group << "\n" << mismatches;
}

TEST_F(RegressionCheck, MismatchesAreCountedPerGroup) {
    TestCode check(book);
    // Date, amount and content wrong: three for the one row.
    const long errors =
        check.checkAlgorithm({"x;신한카드 승인 1,000원 03/09 가게;03/10;2,000;다른가게;1;0"}, "mine");
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(check.lines().back(), "mine Error Count : 3");
    EXPECT_EQ(check.checkAlgorithm({}, "empty"), 0);
    EXPECT_EQ(check.lines().back(), "empty Ok");
    // The built-in rate into won, no decimals without a kept currency.
    EXPECT_EQ(check.getMoneyByCurrency("USD", 12.5, "KRW"), "15058");
    EXPECT_EQ(check.getMoneyByCurrency("XYZ", 12.5, "KRW"), "12");
}

// A book that keeps the sample's currency gets the amount in that currency:
// the check compares there, with no false mismatch; a wrong amount still counts.
TEST_F(RegressionCheck, AKeptCurrencyIsComparedInTheSamplesCurrency) {
    auto dollar = mb::entity::as<Currency>(context().insertObject("Currency"));
    dollar->setIso("USD");
    dollar->setPoint(2);
    dollar->setRate(1300);
    book.kept = {{dollar}};
    TestCode check(book);
    const std::string row = "삼성카드;삼성카드 해외승인 USD 12.34 03/05 08:15 AMAZON;03/05;12.34;AMAZON;1;0;USD";
    EXPECT_EQ(check.checkAlgorithm({row}, "kept"), 0) << check.lines().front();
    const std::string wrong = "삼성카드;삼성카드 해외승인 USD 12.34 03/05 08:15 AMAZON;03/05;12.43;AMAZON;1;0;USD";
    EXPECT_EQ(check.checkAlgorithm({wrong}, "kept"), 1);
    // A row whose main currency is not the book's: the dollars as written.
    const std::string lebanese =
        "Bank;Purchase of USD 10.00 at SPINNEYS on 2024-03-05;2024/03/05;10.00;SPINNEYS;1;0;USD;SAR";
    book.kept = std::vector<std::shared_ptr<Currency>>{};
    TestCode plain(book);
    EXPECT_EQ(plain.checkAlgorithm({lebanese}, "lebanonSms"), 0) << plain.lines().front();
}

}  // namespace
