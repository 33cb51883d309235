/*
 * Builds a fixed book of currencies, groups, accounts, categories and records, linked by uid, and
 * lets tests look records up or add more. The constructor inserts the rows that others refer to
 * first, then sends each record through add(). While building_ is true add() does not save, so the
 * whole book is stored by one save at the end; after that each add() saves by itself.
 */
#include "support/book/RecordBook.h"

#include "foundation/DateHelper.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/Currency.h"

namespace mbtest {

namespace {

// The cast gives null when the context creates another class for the entity, and callers use the
// result unchecked, so T must be the class the store makes for T::kEntityName.
template <typename T>
std::shared_ptr<T> insert(store::Context& ctx, const std::string& uid) {
    return std::dynamic_pointer_cast<T>(ctx.insertObject(T::kEntityName, uid));
}

}  // namespace

fnd::Date RecordBook::at(int month, int day, int hour, int minute) {
    return DateHelper::makeDate(2024, month, day, hour, minute, 0);
}

RecordBook::RecordBook(store::Context& context) : context_(context) {
    auto usd = insert<Currency>(context, USD);
    usd->setMainIso("USD");
    usd->setIso("USD");
    usd->setSymbol("$");
    usd->setSymbolPosition("P");
    usd->setPoint(2);
    usd->setRate(1.0);
    usd->setIsShow(1);
    usd->setIsMainCurrency(1);
    usd_ = usd;
    auto eur = insert<Currency>(context, EUR);
    // mainIso names the main currency the rate is measured against, not the row's own, which is
    // iso. The uid "USD_EUR" joins the two in that order.
    eur->setMainIso("USD");
    eur->setIso("EUR");
    eur->setSymbol("€");
    eur->setSymbolPosition("P");
    eur->setPoint(2);
    eur->setRate(1.5);
    eur->setIsShow(1);
    eur->setIsMainCurrency(0);

    auto group = [&](const char* uid, const char* name, int status, int order) {
        auto g = insert<AssetGroup>(context, uid);
        g->setAssetGroupName(name);
        g->setStatus(status);
        g->setOrder(order);
        g->setIsDel(0);
    };
    group(G_BANK, "Bank", 0, 1);
    group(G_CARDS, "Cards", 2, 2);
    group(G_DEBIT, "Debit", 3, 3);
    group(G_SAVINGS, "Savings", 0, 4);

    int order = 0;
    // Returns the account so that a call below can override one default, as SAVE does with
    // setTransferExpense(1). The order counter runs on across groups, from 1 for CASH to 6 for
    // SAVE.
    auto account = [&](const char* uid, const char* name, const char* groupUid,
                       const char* currency) {
        auto a = insert<Asset>(context, uid);
        a->setNicName(name);
        a->setGroupUid(groupUid);
        a->setCurrencyUid(currency);
        a->setOrder(++order);
        a->setIsDel(0);
        a->setIsReflect(0);
        a->setTransferExpense(0);
        return a;
    };
    account(CASH, "Wallet", G_BANK, USD);
    account(BANK, "Bank", G_BANK, USD);
    account(EURO, "Euro", G_BANK, EUR);
    account(CARD, "Visa", G_CARDS, USD)->setCard_DayFin("15");
    account(DEBIT, "Check", G_DEBIT, USD)->setCardAssetUid(BANK);
    account(SAVE, "Savings", G_SAVINGS, USD)->setTransferExpense(1);

    auto category = [&](const char* uid, const char* name, int doType, int status,
                        const char* parent, int order) {
        auto c = insert<CategoryMO>(context, uid);
        c->setName(name);
        c->setDoType(doType);
        c->setStatus(status);
        // A null parent leaves pUid unset, which is how a main category differs from a
        // sub-category here, together with its status.
        if (parent) c->setPUid(parent);
        c->setOrder(order);
        c->setIsDel(0);
    };
    category(FOOD, "Food", 1, 0, nullptr, 1);
    category(LUNCH, "Lunch", 1, 2, FOOD, 2);
    category(SALARY, "Salary", 0, 0, nullptr, 3);

    add("R1", "0", BANK, 1000, at(1, 5, 9), SALARY);
    add("R2", "1", CASH, 40, at(1, 10, 12), FOOD);
    add("R3", "1", CARD, 30, at(1, 20, 12), LUNCH);
    add("R4", "1", DEBIT, 20, at(1, 25, 12), FOOD);
    // Marked deleted before the book is saved. A total that counts it by mistake is off by 999.
    add("R15", "1", CASH, 999, at(1, 15, 12), FOOD)->setIsDel(1);
    // A transfer is two rows: kind "3" on the account the money leaves and kind "4" on the one it
    // reaches, each naming the other as toAsset and sharing the pair id. T1 and T3 lie one minute
    // apart on either side of the month's end, so moving either date changes which month it counts
    // in.
    add("T1-out", "3", BANK, 100, at(1, 31, 23, 59), "", SAVE, "T1");
    add("T1-in", "4", SAVE, 100, at(1, 31, 23, 59), "", BANK, "T1");
    add("T3-out", "3", BANK, 50, at(2, 1), "", CASH, "T3");
    add("T3-in", "4", CASH, 50, at(2, 1), "", BANK, "T3");
    // add() writes 15 USD into all the amount fields, so the account's own side is corrected
    // afterwards: 10 EUR at the rate 1.5 is 15 USD.
    auto r11 = add("R11", "1", EURO, 15, at(2, 10, 12), FOOD);
    r11->setAmountSub(10);
    r11->setAmountAccount(10);
    r11->setCurrencyUid(std::string(EUR));
    // T2 on 14 February and R14 on 16 February lie on either side of the card's day 15.
    add("T2-out", "3", BANK, 30, at(2, 14, 10), "", CARD, "T2");
    add("T2-in", "4", CARD, 30, at(2, 14, 10), "", BANK, "T2");
    add("R14", "1", CARD, 12, at(2, 16, 12), LUNCH);
    add("R12", "0", CASH, 5, at(2, 20, 12), SALARY);
    // "-4" is not the uid of a category inserted above, so looking it up among them finds nothing.
    add("R13", "7", CASH, 8, at(2, 21, 12), "-4");
    add("T4-out", "3", SAVE, 25, at(3, 1, 12), "", BANK, "T4");
    add("T4-in", "4", BANK, 25, at(3, 1, 12), "", SAVE, "T4");
    add("R18", "1", CASH, 7, at(3, 2, 8), FOOD);
    add("R19", "1", CASH, 3, at(3, 3, 8));
    building_ = false;
    (void)context.save();
}

// Treats the amount as main currency and copies it to the account's side too. For an account in
// another currency the caller must correct the returned record, and once the book is built those
// changes come after the save made here and need their own.
std::shared_ptr<InOutCome> RecordBook::add(const std::string& uid, const std::string& kind,
                                           const std::string& asset, double amount, fnd::Date date,
                                           const std::string& category, const std::string& toAsset,
                                           const std::string& pair) {
    auto r = insert<InOutCome>(context_, uid);
    r->setDo_Type(kind);
    r->setAssetUid(asset);
    r->setAmount(amount);
    r->setAmountSub(amount);
    r->setAmountAccount(amount);
    r->setCurrencyUid(std::string(USD));
    r->setDate(date);
    r->setTxDateStr(DateHelper::stringWithFormat(date, "yyyy-MM-dd"));
    // An empty argument means "not given": the field is left unset instead of holding an empty
    // string.
    if (!category.empty()) r->setCategoryUid(category);
    if (!toAsset.empty()) r->setToAssetUid(toAsset);
    if (!pair.empty()) r->setTxUidTrans(pair);
    r->setIsDel(0);
    if (!building_) (void)context_.save();
    return r;
}

// Gives null both when the fetch fails and when no row matches. The predicate looks only at uid,
// not at isDel, so it does not exclude the deleted R15.
std::shared_ptr<InOutCome> RecordBook::record(const std::string& uid) const {
    auto rows = context_.fetch(
        store::FetchRequest(InOutCome::kEntityName, store::Predicate::equal("uid", uid)));
    if (!rows || rows->empty()) return nullptr;
    return std::dynamic_pointer_cast<InOutCome>(rows->front());
}

}  // namespace mbtest
