// The automatic card payment: what is booked, when, and that a pair is never
// booked twice or in half.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AccountsFixture.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardAutoPayment.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/StoreCodes.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"

namespace accountstest {

namespace {

struct Leg {
    std::string kind, asset, toAsset, date, content, memo;
    double amount, amountSub, amountAccount;
    int isSynced;
};

// Made before the stack and gone after it, so every connection of the stack
// writes through it.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

class AutoPaymentTest : public WithFaultyVfs, public AccountsTest {
  protected:
    // Settlement day 15, payment day 25, paid from BANK: at 20 March the
    // closed cycle (15 Feb - 14 Mar) owes 50, the cycle before it 100.
    AutoPaymentTest() {
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(CardAutoPayment::kMarkerKey);
        bank = account("BANK", "Bank", G_BANK);
        visa = card("VISA", "15", "25");
        visa->setIsCardAutoPay(1);
        visa->setCardAssetUid("BANK");
        visa->setUtime(1700000000000);
        rec("S1", "1", "VISA", 100, at(2024, 2, 1, 12));
        rec("S2", "1", "VISA", 50, at(2024, 2, 20, 12));
        save();
    }

    bool run() { return CardAutoPayment(stack).funcAutoPayment(); }
    void nextStart() {
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(CardAutoPayment::kMarkerKey);
    }
    std::optional<int64_t> marker() {
        return Util::getUserDefaultStandard(CardAutoPayment::kMarkerKey).asInteger();
    }
    int64_t payments() { return scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'VISA\\_%' ESCAPE '\\'"); }
    std::optional<Leg> leg(const std::string& uid) {
        store::Statement st = stack.myDB().prepare(
            "SELECT ZDO_TYPE, ZASSETUID, ZTOASSETUID, ZTXDATESTR, ZCONTENT, ZMEMO, ZAMOUNT, "
            "ZAMOUNTSUB, ZAMOUNTACCOUNT, ZISSYNCED FROM ZINOUTCOME WHERE ZUID = ?");
        st.bind(1, store::Value(uid));
        if (!st.next()) return std::nullopt;
        return Leg{st.columnText(0),   st.columnText(1),   st.columnText(2), st.columnText(3),
                   st.columnText(4),   st.columnText(5),   st.columnDouble(6),
                   st.columnDouble(7), st.columnDouble(8), st.columnInt(9)};
    }

    std::shared_ptr<Asset> bank, visa;
};

TEST_F(AutoPaymentTest, BooksWhatIsDueOnceADay) {
    // The closed bill's payment day (25 March) is still to come: only the
    // older 100 is due, dated the earlier payment day.
    EXPECT_TRUE(run());
    EXPECT_EQ(marker(), 20240320);
    auto card = leg("VISA_2024-02-25_4");
    auto from = leg("VISA_2024-02-25_3");
    ASSERT_TRUE(card && from);
    EXPECT_EQ(card->kind, "4");
    EXPECT_EQ(card->asset, "VISA");
    EXPECT_EQ(card->toAsset, "BANK");
    EXPECT_EQ(from->kind, "3");
    EXPECT_EQ(from->asset, "BANK");
    EXPECT_EQ(from->toAsset, "VISA");
    EXPECT_EQ(card->date, "2024-02-25");
    EXPECT_DOUBLE_EQ(card->amountSub, 100);
    EXPECT_DOUBLE_EQ(card->amount, 100);
    EXPECT_DOUBLE_EQ(from->amountAccount, 100);
    EXPECT_EQ(card->memo, "Automatic Payment");
    EXPECT_EQ(card->isSynced, mb::SyncState::Pending);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME WHERE ZUID LIKE 'VISA_%'"),
              1);

    // The same day again reads nothing.
    EXPECT_FALSE(run());
    // The next day the older debt is paid and nothing is due.
    clock.setNow(at(2024, 3, 21, 9));
    EXPECT_FALSE(run());
    EXPECT_EQ(marker(), 20240321);
    EXPECT_EQ(payments(), 2);
    // On the payment day the closed bill is booked too.
    clock.setNow(at(2024, 3, 25, 0, 1));
    EXPECT_TRUE(run());
    auto bill = leg("VISA_2024-03-25_4");
    ASSERT_TRUE(bill);
    EXPECT_DOUBLE_EQ(bill->amountSub, 50);
    EXPECT_EQ(payments(), 4);
}

TEST_F(AutoPaymentTest, APairThatExistsIsNeverBookedAgainEvenDeleted) {
    ASSERT_TRUE(run());
    exec("UPDATE ZINOUTCOME SET ZISDEL = 1 WHERE ZUID LIKE 'VISA_%'");
    context().refreshAll();
    nextStart();
    EXPECT_FALSE(run());
    EXPECT_EQ(payments(), 2);
    // Either leg alone is enough to know the pair.
    exec("DELETE FROM ZINOUTCOME WHERE ZUID = 'VISA_2024-02-25_4'");
    context().refreshAll();
    nextStart();
    EXPECT_FALSE(run());
    EXPECT_EQ(payments(), 1);
}

TEST_F(AutoPaymentTest, PaymentsOfEarlierVersionsAreRecognisedByTheirDay) {
    // Payment day 31, calendar-month cycles, 5 March 2023: the earlier
    // payment day is now 28 February; earlier versions dated it 3 March.
    clock.setNow(at(2023, 3, 5, 9));
    visa->setCard_DayFin(std::string("1"));
    visa->setCard_DayPay(std::string("31"));
    rec("S0", "1", "VISA", 70, at(2023, 1, 10));
    // An earlier version's pair, deleted by the user.
    auto old = rec("OLD", "4", "VISA", 70, at(2023, 3, 3));
    old->setUid(std::string("VISA_2023-03-03_4"));
    old->setIsDel(mb::IsDel::Deleted);
    save();
    EXPECT_FALSE(run());
    EXPECT_EQ(payments(), 1);

    exec("DELETE FROM ZINOUTCOME WHERE ZUID = 'VISA_2023-03-03_4'");
    context().refreshAll();
    nextStart();
    EXPECT_TRUE(run());
    EXPECT_TRUE(leg("VISA_2023-02-28_4"));
}

TEST_F(AutoPaymentTest, WhoPaysAndHowLittleIsNothing) {
    bank->setIsDel(mb::IsDel::AssetHidden);
    save();
    EXPECT_TRUE(run()) << "a hidden account still pays";

    auto other = card("MC", "15", "25");
    other->setIsCardAutoPay(1);
    other->setCardAssetUid("CLOSED");
    account("CLOSED", "Closed", G_BANK)->setIsDel(mb::IsDel::Deleted);
    rec("M1", "1", "MC", 100, at(2024, 2, 1));
    auto small = card("TINY", "15", "25");
    small->setIsCardAutoPay(1);
    small->setCardAssetUid("BANK");
    rec("T1", "1", "TINY", 0.004, at(2024, 2, 1));
    auto cent = card("CENT", "15", "25");
    cent->setIsCardAutoPay(1);
    cent->setCardAssetUid("BANK");
    rec("C1", "1", "CENT", 0.01, at(2024, 2, 1));
    auto manual = card("MANUAL", "15", "25");
    manual->setCardAssetUid("BANK");
    rec("N1", "1", "MANUAL", 100, at(2024, 2, 1));
    save();
    nextStart();
    EXPECT_TRUE(run());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'MC\\_%' ESCAPE '\\'"), 0)
        << "a deleted account pays nothing";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'TINY\\_%' ESCAPE '\\'"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'MANUAL\\_%' ESCAPE '\\'"),
              0);
    auto paid = leg("CENT_2024-02-25_4");
    ASSERT_TRUE(paid);
    EXPECT_DOUBLE_EQ(paid->amountSub, 0.01);
}

TEST_F(AutoPaymentTest, AForeignCardIsPaidInTheCurrenciesOfItsLegs) {
    visa->setCurrencyUid(std::string(EUR));  // 1 EUR = 1.5 USD
    save();
    ASSERT_TRUE(run());
    auto card = leg("VISA_2024-02-25_4");
    auto from = leg("VISA_2024-02-25_3");
    ASSERT_TRUE(card && from);
    EXPECT_DOUBLE_EQ(card->amountSub, 100);      // euros
    EXPECT_DOUBLE_EQ(card->amountAccount, 100);  // the card's euros
    EXPECT_DOUBLE_EQ(card->amount, 150);         // dollars
    EXPECT_DOUBLE_EQ(from->amountAccount, 150);  // the bank's dollars
}

TEST_F(AutoPaymentTest, AFailedSaveLeavesNothingAndIsTriedAgainAtTheNextStart) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "funcAutoPayment failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    vfs.failWrite(1);
    EXPECT_FALSE(run());
    EXPECT_GE(vfs.failures(), 1);
    EXPECT_EQ(payments(), 0);
    EXPECT_FALSE(context().hasChanges()) << "no half pair waits in the context";
    EXPECT_FALSE(marker()) << "an unfinished run leaves the day open";
    EXPECT_EQ(texts("PRAGMA integrity_check").at(0), "ok");

    vfs.heal();
    EXPECT_TRUE(run());
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(marker(), 20240320);
}

// A payment is one commit; a write failing anywhere in it leaves the book
// byte for byte as it was and the day open, and the next start books it.
TEST_F(AutoPaymentTest, APaymentIsOneCommitAndAFaultAnywhereInItLeavesTheBookAsItWas) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "funcAutoPayment failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    auto fileBytes = [&] { return fnd::FileUtil::readAll(storePath).value_or(""); };
    const std::string stored = fileBytes();
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        nextStart();
        vfs.failWrite(n);
        const bool booked = run();
        const bool hit = vfs.failures() > 0;
        const long commits = vfs.transactions();
        vfs.heal();
        if (!hit) {
            EXPECT_TRUE(booked);
            EXPECT_EQ(commits, 1);
            break;
        }
        EXPECT_FALSE(booked);
        EXPECT_FALSE(marker());
        EXPECT_FALSE(context().hasChanges());
        ASSERT_EQ(fileBytes(), stored);
        EXPECT_EQ(texts("PRAGMA integrity_check").at(0), "ok");
    }
    EXPECT_GT(n, 3) << "the save writes the journal, the pages and the header";
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(marker(), 20240320);
}

TEST_F(AutoPaymentTest, AfterAFailureOnlyWhatIsMissingIsBooked) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "funcAutoPayment failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    ASSERT_TRUE(run());  // VISA's pair
    auto other = card("MC", "15", "25");
    other->setIsCardAutoPay(1);
    other->setCardAssetUid("BANK");
    rec("M1", "1", "MC", 40, at(2024, 2, 1));
    save();
    nextStart();
    vfs.failWrite(1);
    EXPECT_FALSE(run());
    EXPECT_FALSE(marker());
    vfs.heal();
    EXPECT_TRUE(run());
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'MC\\_%' ESCAPE '\\'"), 2);
}

TEST_F(AutoPaymentTest, TheFiguresOfTheMovedAccountsAreThoseOfAFullCount) {
    // Another card and an untouched account, so that the table holds more
    // than what the payment moves; a debit card on the bank counts in its
    // balance.
    auto cash = account("CASH", "Cash", G_BANK);
    rec("C1", "0", "CASH", 30, at(2024, 1, 5));
    auto debit = account("DEBIT", "Debit", G_DEBIT);
    debit->setCardAssetUid("BANK");
    rec("D1", "1", "DEBIT", 12, at(2024, 3, 2));
    rec("B1", "0", "BANK", 1000, at(2024, 1, 2));
    card("MC", "1", "10");
    rec("M1", "1", "MC", 40, at(2024, 2, 3));
    save();
    CommonData::setTheAccMoneyDic(AccountBalanceRepository(stack).sumAssetAll());
    const auto before = CommonData::theAccMoneyDic();
    ASSERT_TRUE(run());

    const auto full = AccountBalanceRepository(stack).sumAssetAll();
    const auto& kept = CommonData::theAccMoneyDic();
    ASSERT_EQ(kept.size(), full.size());
    for (const auto& [uid, f] : full) {
        SCOPED_TRACE(uid);
        const auto& k = kept.at(uid);
        EXPECT_DOUBLE_EQ(k.money, f.money);
        EXPECT_DOUBLE_EQ(k.lastMonthMoney, f.lastMonthMoney);
        EXPECT_DOUBLE_EQ(k.displayPastPayAmount, f.displayPastPayAmount);
        EXPECT_DOUBLE_EQ(k.thisMonthMoney, f.thisMonthMoney);
    }
    EXPECT_DOUBLE_EQ(kept.at("BANK").money, before.at("BANK").money - 100);
    EXPECT_DOUBLE_EQ(kept.at("VISA").displayPastPayAmount, 0);
    EXPECT_LT(before.at("VISA").displayPastPayAmount, 0);

    // Before anything counted every account the table stays empty.
    CommonData::setTheAccMoneyDic({});
    clock.setNow(at(2024, 3, 25, 0, 1));
    ASSERT_TRUE(run());
    EXPECT_TRUE(CommonData::theAccMoneyDic().empty());
}

}  // namespace

}  // namespace accountstest
