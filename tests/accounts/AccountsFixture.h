#pragma once

// A small book of accounts for the accounts tests: currencies USD (main, 2
// decimals), EUR (1.5 USD) and KRW (0 decimals, 0.001 USD); the groups
// "Bank" (ordinary), "Cards" (credit cards) and "Debit" (debit cards); the
// shared cache loaded over it; the clock standing where the test puts it.
// Records are added with their amount in every column unless said.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../storage/StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/TxTag.h"
#include "support/StorageReset.h"
#include "support/ManualClock.h"

namespace accountstest {

inline fnd::Date at(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateHelper::makeDate(year, month, day, hour, minute, 0);
}

// A shared cache of the test's own, with what it fills.
using CacheReset = mbtest::FreshStorage;

class AccountsTest : public storagetest::StorageTest {
  protected:
    static constexpr const char* USD = "USD_USD";
    static constexpr const char* EUR = "USD_EUR";
    static constexpr const char* KRW = "USD_KRW";
    static constexpr const char* G_BANK = "G-BANK";
    static constexpr const char* G_CARDS = "G-CARDS";
    static constexpr const char* G_DEBIT = "G-DEBIT";

    AccountsTest() : clock(at(2024, 3, 20, 10)) {
        currency(USD, "USD", "$", 2, 1.0, true);
        currency(EUR, "EUR", "€", 2, 1.5, false);
        currency(KRW, "KRW", "₩", 0, 0.001, false);
        group(G_BANK, "Bank", 0, 1);
        group(G_CARDS, "Cards", 2, 2);
        group(G_DEBIT, "Debit", 3, 3);
        save();
    }

    std::shared_ptr<Currency> currency(const std::string& uid, const std::string& iso,
                                       const std::string& symbol, int point, double rate,
                                       bool main) {
        auto c = insert<Currency>(uid);
        c->setMainIso("USD");
        c->setIso(iso);
        c->setSymbol(symbol);
        c->setSymbolPosition("P");
        c->setPoint(point);
        c->setRate(rate);
        c->setIsShow(1);
        c->setIsMainCurrency(main ? 1 : 0);
        return c;
    }

    std::shared_ptr<AssetGroup> group(const std::string& uid, const std::string& name, int status,
                                      int order) {
        auto g = insert<AssetGroup>(uid);
        g->setAssetGroupName(name);
        g->setStatus(status);
        g->setOrder(order);
        g->setIsDel(0);
        return g;
    }

    std::shared_ptr<Asset> account(const std::string& uid, const std::string& name,
                                   const std::string& groupUid, const std::string& currencyUid = USD) {
        auto a = insert<Asset>(uid);
        a->setNicName(name);
        a->setGroupUid(groupUid);
        a->setCurrencyUid(currencyUid);
        a->setOrder(++order_);
        a->setIsDel(0);
        a->setIsReflect(0);
        a->setTransferExpense(0);
        return a;
    }

    std::shared_ptr<Asset> card(const std::string& uid, const std::string& dayFin,
                                const std::string& dayPay = "1") {
        auto a = account(uid, uid, G_CARDS);
        a->setCard_DayFin(dayFin);
        a->setCard_DayPay(dayPay);
        return a;
    }

    // A record of the kind ("0" income … "8" balance decrease) on the account.
    std::shared_ptr<InOutCome> rec(const std::string& uid, const std::string& kind,
                                   const std::string& assetUid, double amount, fnd::Date date) {
        auto r = insert<InOutCome>(uid);
        r->setDo_Type(kind);
        r->setAssetUid(assetUid);
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setAmountAccount(amount);
        r->setDate(date);
        r->setIsDel(0);
        return r;
    }

    // A link of the record to a tag (live unless said).
    std::shared_ptr<TxTag> tag(const std::string& recordUid, std::string_view tagUid,
                               int isDel = 0) {
        auto link = insert<TxTag>("L-" + recordUid + "-" + std::string(tagUid));
        link->setTxUid(recordUid);
        link->setTagUid(std::string(tagUid));
        link->setIsDel(isDel);
        return link;
    }

    void save() {
        auto r = context().save();
        ASSERT_TRUE(r) << r.error().message;
        CommonData::ReloadTheData();
    }

    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return std::dynamic_pointer_cast<T>(context().insertObject(T::kEntityName, uid));
    }

    mbtest::ManualClock clock;
    CacheReset cacheReset;

  private:
    int order_ = 0;
};

}  // namespace accountstest
