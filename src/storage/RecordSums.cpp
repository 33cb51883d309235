// Period sums, the filter list, transfer and card sums and the carry-over.

#include <cmath>
#include <map>

#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "storage/CachedLookups.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/RecordSums.h"
#include "storage/StoreStack.h"
#include "storage/RecordRepositorySupport.h"
#include "storage/TxTag.h"

using mb::records::FilterIds;
using mb::records::cachedAsset;
using mb::records::cardAccounting;
using mb::records::carryOverOn;
using mb::records::contains;
using mb::records::dateRange;
using mb::records::distinctUids;
using mb::records::inTexts;
using mb::records::linkedCards;
using mb::records::readFilterIds;
using mb::kindIn;
using mb::RecordKind;
using store::Predicate;

namespace {

// getAmountSum and sumAmountTransInOut hand the attribute to the store as a column name, so both
// check it here first and return 0 for another name without building a request.
bool isSummable(const std::string& attribute) {
    return attribute == "amount" || attribute == "amountSub" || attribute == "amountAccount";
}

// Per-record counterpart of the store's Sum, for the methods that must look at each record before
// counting it. Keep its names in step with isSummable; an unknown name adds 0.
double attributeValue(const InOutCome& record, const std::string& attribute) {
    if (attribute == "amount") return record.amount();
    if (attribute == "amountSub") return record.amountSub();
    if (attribute == "amountAccount") return record.amountAccount();
    return 0;
}

}  // namespace

// ---- one attribute

double RecordSums::getAmountSum(const std::string& attribute, const Assets& assets,
                                         const Categories& categories, const Strings& doTypes,
                                         OptDate start, OptDate end, int prepaymentType,
                                         int minusPlus) {
    store::Context* ctx = getContext();
    if (!ctx || !isSummable(attribute)) return 0;
    // Each condition is joined only when its argument is given, so an empty list means no
    // restriction, not no match. A caller whose own list came out empty has to return before
    // calling, or it gets the sum over all accounts.
    Predicate p = mb::liveRows();
    if (!doTypes.empty()) p = p && inTexts(InOutCome::Key::Do_Type, doTypes);
    if (auto range = dateRange(start, end)) p = p && *range;
    if (!assets.empty()) p = p && inTexts(InOutCome::Key::assetUid, distinctUids(assets));
    if (!categories.empty())
        p = p && inTexts(InOutCome::Key::categoryUid, distinctUids(categories));
    // A record is prepaid when at least one of its tags is a live row with the Prepayment uid, so
    // a deleted tag does not count. Type 2 negates the whole test and therefore also keeps records
    // that have no tags.
    if (prepaymentType == 1 || prepaymentType == 2) {
        Predicate prepaid = Predicate::any(
            "txTags",
            Predicate::equal(TxTag::Key::tagUid, std::string(mb::SystemTag::Prepayment)) &&
                mb::liveRows());
        p = p && (prepaymentType == 1 ? prepaid : !prepaid);
    }
    // The sign is tested on the attribute being summed. With amounts 50 and -20, minusPlus 1 gives
    // 50, 2 gives -20 and 0 gives 30.
    if (minusPlus == 1) p = p && Predicate::compare(attribute, Predicate::Op::Greater, 0);
    if (minusPlus == 2) p = p && Predicate::compare(attribute, Predicate::Op::Less, 0);

    store::AggregateRequest request(InOutCome::kEntityName, p);
    // The alias is the key the result is read back by below; change both together.
    request.columns = {{store::AggregateRequest::Function::Sum, attribute, "maskSum"}};
    auto rows = ctx->aggregate(request);
    if (!rows || rows->empty()) return 0;
    return (*rows)[0]["maskSum"].asDouble();
}

double RecordSums::sumAmountTransInOut(const std::string& attribute, const Assets& assets,
                                                const Strings& doTypes, const Assets& toAssets,
                                                OptDate start, OptDate end) {
    store::Context* ctx = getContext();
    if (!ctx || !isSummable(attribute)) return 0;
    Predicate p = mb::liveRows();
    // Source and target are separate conditions that must both hold: with assets {A} and toAssets
    // {B}, only records from A toward B are summed. Either list left empty drops its side of the
    // test.
    if (!assets.empty()) p = p && inTexts(InOutCome::Key::assetUid, distinctUids(assets));
    if (!doTypes.empty()) p = p && inTexts(InOutCome::Key::Do_Type, doTypes);
    if (auto range = dateRange(start, end)) p = p && *range;
    if (!toAssets.empty()) p = p && inTexts(InOutCome::Key::toAssetUid, distinctUids(toAssets));
    store::AggregateRequest request(InOutCome::kEntityName, p);
    request.columns = {{store::AggregateRequest::Function::Sum, attribute, "maskSum"}};
    auto rows = ctx->aggregate(request);
    if (!rows || rows->empty()) return 0;
    return (*rows)[0]["maskSum"].asDouble();
}

// ---- debit cards of an account

double RecordSums::getSumCheckCard(const Asset& asset, const Strings& doTypes,
                                            OptDate start, OptDate end, int minusPlus) {
    Assets cards = linkedCards(asset.uid());
    // This return is required: getAmountSum reads an empty account list as every account, so an
    // account without linked cards would otherwise get the sum of all records.
    if (cards.empty()) return 0;
    auto main = mb::CurrencySettings::shared().mainCurrency;
    // The column is chosen by the currency of the account, not of the cards. Without a main
    // currency set, amountAccount is used.
    const std::string attribute =
        main && asset.currencyUid() == main->uid() ? "amount" : "amountAccount";
    return getAmountSum(attribute, cards, {}, doTypes, start, end, 0, minusPlus);
}

double RecordSums::getSumCheckCardTotalTrend(const Asset& asset, const Strings& doTypes,
                                                      OptDate start, OptDate end) {
    auto main = mb::CurrencySettings::shared().mainCurrency;
    CachedLookups& cache = CachedLookups::current();
    double total = 0;
    // Queried card by card because each card can have its own currency, and the amounts can only
    // be added after conversion. A card sum of 10 at rate 1300 adds 13000; one in the main
    // currency is added as it is, and one whose currency is not found adds 0.
    for (const auto& card : linkedCards(asset.uid())) {
        double sum = getAmountSum("amountAccount", {card}, {}, doTypes, start, end);
        if (main && card->currencyUid() == main->uid()) {
            total += sum;
        } else {
            auto currency = cache.currencyByUid(card->currencyUid());
            total += sum * (currency ? currency->rate() : 0);
        }
    }
    return total;
}

// ---- transfers

std::optional<TransferSum> RecordSums::sumTransAmount(
    const std::string& attribute, const std::optional<Assets>& filter, int moveType, OptDate start,
    OptDate end, const std::string& content, int sumType) {
    Assets accounts = assetRepository_.getAssetTransferExpenseList(true);
    // A missing filter and an empty one differ: nullopt keeps all the transfer-expense accounts,
    // while an empty list erases them all and leads to the nullopt return below.
    if (filter) {
        const Strings keep = distinctUids(*filter);
        std::erase_if(accounts, [&](const auto& a) { return !contains(keep, a->uid()); });
    }
    if (accounts.empty()) return std::nullopt;
    const Strings uids = distinctUids(accounts);
    // Only outgoing legs are read, even when incoming transfers are asked for. The accounts may
    // stand on either side, and displayDoType decides afterwards which direction a record counts
    // in.
    Predicate p = mb::liveRows() && mb::kindIn({mb::RecordKind::TransferOut});
    if (!content.empty()) p = p && Predicate::equal(InOutCome::Key::Content, content);
    if (auto range = dateRange(start, end)) p = p && *range;
    p = p && (inTexts(InOutCome::Key::assetUid, uids) || inTexts(InOutCome::Key::toAssetUid, uids));

    double sum = 0;
    int count = 0;
    // The records are fetched instead of summed in the store because the class of each one comes
    // from displayDoType. If the rows are 100 classed as income, 40 classed as expense and 7
    // without a class, the incoming move type yields sum 100 and count 1, the outgoing one 40 and
    // 1.
    for (const auto& r : fetch(store::FetchRequest(InOutCome::kEntityName, p))) {
        const auto type = displayDoType(*r, sumType);
        if (!type) continue;
        const RecordKind leg = RecordKind::fromCode(moveType);
        if ((leg.isTransferIn() && type->isIncome()) || (leg.isTransferOut() && type->isExpense())) {
            sum += attributeValue(*r, attribute);
            ++count;
        }
    }
    // Reaching this point with nothing counted gives sum 0 and count 0, which callers can tell
    // from the nullopt for no accounts.
    return TransferSum{sum, count};
}

double RecordSums::sumAmountMoveOutTransCardAsset(const std::string& attribute,
                                                           const Assets& cardFilter,
                                                           const Assets& assetFilter, OptDate start,
                                                           OptDate end) {
    CachedLookups& cache = CachedLookups::current();
    Assets cards = cache.getCardAssetNotInTransferList();
    // Unlike the optional filter of sumTransAmount, an empty list here means no narrowing, so all
    // the cards stay.
    if (!cardFilter.empty()) {
        const Strings keep = distinctUids(cardFilter);
        std::erase_if(cards, [&](const auto& a) { return !contains(keep, a->uid()); });
    }
    if (cards.empty()) return 0;
    Predicate p = mb::liveRows() && mb::kindIn({mb::RecordKind::TransferOut});
    if (auto range = dateRange(start, end)) p = p && *range;
    Assets transfer = cache.getAssetTransferList();
    // Payments whose source is an account of the transfer list are left out. The test is skipped
    // for an empty list, where there is nothing to exclude.
    if (!transfer.empty()) p = p && !inTexts(InOutCome::Key::assetUid, distinctUids(transfer));
    p = p && inTexts(InOutCome::Key::toAssetUid, distinctUids(cards));
    // The account filter matches either side, so it can name the paying account or the card that
    // is paid.
    if (!assetFilter.empty()) {
        const Strings uids = distinctUids(assetFilter);
        p = p &&
            (inTexts(InOutCome::Key::assetUid, uids) || inTexts(InOutCome::Key::toAssetUid, uids));
    }
    double total = 0;
    for (const auto& r : fetch(store::FetchRequest(InOutCome::kEntityName, p)))
        total += attributeValue(*r, attribute);
    return total;
}

// ---- period totals and the filter list

namespace {

const Predicate kIncomeOrExpense = kindIn({RecordKind::Income, RecordKind::Expense});
const Predicate kTransferOut = kindIn({RecordKind::TransferOut});

// The condition builders return nullopt for "no restriction", so txListByFilter can skip them.
// Filtering by category also limits the kinds, which keeps transfers out of the result.
std::optional<Predicate> categoryCondition(const std::vector<std::string>& categoryUids) {
    if (categoryUids.empty()) return std::nullopt;
    return inTexts(InOutCome::Key::categoryUid, categoryUids) && kIncomeOrExpense;
}

// Incomes and expenses match by their own account only, transfers by either end. With {A}, a
// transfer from B to A passes, but an expense of B does not.
std::optional<Predicate> accountCondition(const std::vector<std::string>& assetUids) {
    if (assetUids.empty()) return std::nullopt;
    return (inTexts(InOutCome::Key::assetUid, assetUids) && kIncomeOrExpense) ||
           ((inTexts(InOutCome::Key::assetUid, assetUids) ||
             inTexts(InOutCome::Key::toAssetUid, assetUids)) &&
            kTransferOut);
}

std::optional<Predicate> filterIdCondition(const FilterIds& f) {
    if (!f.any()) return std::nullopt;
    std::vector<Predicate> parts;
    // Read once so that all the parts below follow the same accounting mode. The parts are joined
    // with "or": a transfer passes when it meets one of them.
    const bool card = cardAccounting();
    if (!f.outTrans.empty()) {
        // The side tested is the target for outTrans and the source for inTrans. Under card
        // accounting the opposite side must not be one of the cards, so transfers between a card
        // and these accounts are not matched by these two parts.
        Predicate p = inTexts(InOutCome::Key::toAssetUid, f.outTrans);
        if (card) p = p && !inTexts(InOutCome::Key::assetUid, f.cards);
        parts.push_back(p && kTransferOut);
    }
    if (!f.inTrans.empty()) {
        Predicate p = inTexts(InOutCome::Key::assetUid, f.inTrans);
        if (card) p = p && !inTexts(InOutCome::Key::toAssetUid, f.cards);
        parts.push_back(p && kTransferOut);
    }
    if (!f.outCard.empty()) {
        // The mode changes which side is the card: under card accounting these are transfers paid
        // to a card from outside the transfer-expense accounts, otherwise transfers leaving the
        // card.
        Predicate p = card ? inTexts(InOutCome::Key::toAssetUid, f.outCard) &&
                                 !inTexts(InOutCome::Key::assetUid, f.transferExpense)
                           : inTexts(InOutCome::Key::assetUid, f.outCard);
        parts.push_back(p && kTransferOut);
    }
    return Predicate::anyOf(std::move(parts));
}

}  // namespace

RecordSums::Records RecordSums::txListByFilter(OptDate start, OptDate end,
                                                                 const Strings& assetUids,
                                                                 const Strings& categoryUids,
                                                                 const Strings& cateAssetIds) {
    FilterIds f = readFilterIds(cateAssetIds, assetRepository_);
    Predicate p = mb::liveRows() &&
                  kindIn({RecordKind::Income, RecordKind::Expense, RecordKind::TransferOut});
    // The filters are joined with "and", each given list narrowing the result further. The
    // category uids are tested for emptiness after the FilterId conversion, not before it.
    if (auto c = categoryCondition(mb::FilterId::categoryUids(categoryUids))) p = p && *c;
    if (auto c = accountCondition(assetUids)) p = p && *c;
    if (auto c = filterIdCondition(f)) p = p && *c;
    if (auto range = dateRange(start, end)) p = p && *range;
    return fetch(store::FetchRequest(InOutCome::kEntityName, p));
}

std::vector<double> RecordSums::getInOutSumMoneyByDate(OptDate start, OptDate end,
                                                                const Strings& assetUids,
                                                                const Strings& categoryUids,
                                                                const Strings& cateAssetIds) {
    double in = 0, out = 0;
    for (const auto& r : txListByFilter(start, end, assetUids, categoryUids, cateAssetIds)) {
        // The class, not the stored kind, picks the side, so an outgoing transfer can land in
        // either total. A record without a class equals neither kind and is left out. Incomes of
        // 300 and expenses of 120 return {300, 120, 180}.
        const auto type = displayDoType(*r, 1);
        if (type == RecordKind::Income) in += r->amount();
        if (type == RecordKind::Expense) out += r->amount();
    }
    return {in, out, in - out};
}

std::vector<double> RecordSums::getInOutSumMoneyByDateForCategory(
    OptDate start, OptDate end, const Strings& assetUids) {
    Assets accounts;
    for (const auto& uid : assetUids)
        if (auto a = cachedAsset(uid)) accounts.push_back(a);
    const InOutAmount raw = sumInOutAmount("amount", false, accounts, start, end);
    const double in = raw.inAmount, out = raw.outAmount;
    // No uids at all: every transfer-expense account; uids naming no
    // account: none.
    const std::optional<Assets> filter =
        assetUids.empty() ? std::nullopt : std::optional<Assets>(accounts);
    // No remaining transfer-expense account counts as 0, so the income and expense totals still
    // stand without transfers.
    auto transfers = [&](int moveType) {
        const auto r = sumTransAmount("amount", filter, moveType, start, end, "", 2);
        return r ? r->sum : 0.0;
    };
    const double tin = transfers(RecordKind::TransferIn.code());
    const double tout = transfers(RecordKind::TransferOut.code());
    // Transfers are added to both sides before the difference is taken: income 500, expense 200,
    // transfers in 50 and out 80 return {550, 280, 270}.
    return {in + tin, out + tout, (in + tin) - (out + tout)};
}

std::vector<SumCategoryAsset> RecordSums::sumCategoryTransferByDoTypeStartEndDate(
    int doType, OptDate start, OptDate end) {
    std::vector<SumCategoryAsset> rows;
    const Strings kinds = {RecordKind::fromCode(doType).text()};
    // The cache's category, else the store's (a cache not yet filled).
    CachedLookups& cache = CachedLookups::current();
    auto category = [&](const std::string& uid) {
        auto cached = cache.categoryByUid(uid);
        return cached ? cached : categoryRepository_.categoryByUId(uid);
    };
    // One grouped statement; each category's sum goes to its main category
    // (deleted sub-categories too), in the order the rows come.
    std::vector<std::string> mainUids;
    std::map<std::string, double> byMain;
    for (const auto& row : sumTxGroupByCategory({}, kinds, start, end)) {
        std::string uid = row.categoryUid;
        // Moves a sub-category's sum one level up, to its parent. A uid with no category found
        // stays as it is, which lets the pseudo uids through to the naming step.
        if (auto c = category(uid); c && c->Status() == mb::CategoryStatus::Sub) uid = c->pUid();
        // emplace leaves an existing entry alone, so the sum accumulates, and the uid is listed
        // only on first sight. The list is needed because the map sorts by uid. Rows of 12 for a
        // sub-category of Food, 3 for Bus and 20 for Food give Food 32, then Bus 3.
        auto [at, added] = byMain.emplace(uid, 0.0);
        if (added) mainUids.push_back(uid);
        at->second += row.sum;
    }
    for (const auto& uid : mainUids) {
        SumCategoryAsset row;
        row.type = 1;
        row.uid = uid;
        row.money = byMain[uid];
        // The two pseudo uids are named from localized texts before any lookup, and their rows
        // carry no category object.
        if (uid == mb::PseudoUid::Uncategorised || uid == mb::PseudoUid::BalanceDifference) {
            row.name = NSStringLocalized::localizedXml(uid == mb::PseudoUid::Uncategorised
                                                           ? "none_category"
                                                           : "config_assets_category_name2");
        } else {
            auto main = category(uid);
            // A uid found neither in the cache nor in the store gets no row.
            if (!main) continue;
            row.name = main->Name();
            row.OBJECT = main;
        }
        rows.push_back(std::move(row));
    }

    // Transfers count as income by their incoming legs, as expense by their
    // outgoing ones.
    const int moveType = RecordKind::fromCode(doType).isIncome() ? RecordKind::TransferIn.code()
                                                                 : RecordKind::TransferOut.code();
    Assets transfer = cache.getAssetTransferList();
    for (const auto& group : assetRepository_.assetGroupList(false)) {
        Assets members;
        for (const auto& a : transfer)
            if (a->groupUid() == group->uid()) members.push_back(a);
        // An empty member list would make sumTransAmount return nullopt and leave a row of 0, so
        // groups without transfer accounts are skipped here. A group that has members but no
        // counted transfers still gets its row, with 0.
        if (members.empty()) continue;
        const auto r = sumTransAmount("amount", members, moveType, start, end, "", 2);
        SumCategoryAsset row;
        row.type = 2;
        row.uid = group->uid();
        row.name = group->AssetGroupName();
        row.money = r ? r->sum : 0.0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- carry-over

double RecordSums::getAmountCarryover(fnd::Date first, fnd::Date date) {
    if (!carryOverOn()) return 0;
    if (date <= first) return 0;
    // The end day is included in the range, so it is set to the day before `date`: from 1 May to 1
    // June, the records of 1 to 31 May are summed.
    const OptDate start = first, end = DateHelper::addDay(date, -1);
    // Stays 0 without card accounting, where the expenses of all accounts, cards included, are
    // already in `out`.
    double in, out, payments = 0;
    if (cardAccounting()) {
        in = getAmountSum("amount", {}, {RecordKind::Income.text()}, start, end);
        // Under card accounting a purchase on a card is not an expense; the payment to the card
        // is. A purchase of 50 on a card, later paid from a bank account outside the transfer
        // list, lowers the balance by 50 once, on the payment's day.
        Assets notCards = CachedLookups::current().getNotCardAssetList(true);
        // No account outside the card groups: no expense to count.
        out = notCards.empty()
                  ? 0
                  : getAmountSum("amount", notCards, {RecordKind::Expense.text()}, start, end);
        payments = sumAmountMoveOutTransCardAsset("amount", {}, {}, start, end);
    } else {
        const InOutAmount r = sumInOutAmount("amount", false, {}, start, end);
        in = r.inAmount;
        out = r.outAmount;
    }
    auto transfers = [&](int moveType) {
        const auto r = sumTransAmount("amount", std::nullopt, moveType, start, end);
        return r ? r->sum : 0.0;
    };
    // With income 1000, expense 300, card payments 200, transfers in 50 and out 100, the balance
    // is 1050 - 600 = 450.
    return in + transfers(RecordKind::TransferIn.code()) -
           (out + payments + transfers(RecordKind::TransferOut.code()));
}

ThreeCarryover RecordSums::threeMonthCarryover(fnd::Date previousStart, fnd::Date start,
                                                        fnd::Date nextStart) {
    ThreeCarryover result;
    if (!carryOverOn()) return result;
    // Stands for the beginning of the records: anything dated more than a hundred years back is
    // not carried over.
    const fnd::Date origin = DateHelper::addYear(fnd::Date::now(), -100);
    // The three spans adjoin without overlapping, since each excludes its end date, so running
    // totals replace repeated sums from the origin. Spans of 100, -30 and 20 give carry-overs of
    // 100, 70 and 90. The dates must ascend, because a reversed span counts as 0.
    const double e0 = getAmountCarryover(origin, previousStart);
    const double e1 = getAmountCarryover(previousStart, start);
    const double e2 = getAmountCarryover(start, nextStart);
    result.carryoverPre = makeCarryoverDic(previousStart, e0);
    result.carryoverCurrent = makeCarryoverDic(start, e0 + e1);
    result.carryoverNext = makeCarryoverDic(nextStart, e0 + e1 + e2);
    return result;
}

std::optional<CarryoverRow> RecordSums::makeCarryoverDic(fnd::Date date, double sumTotal) {
    if (sumTotal == 0 || !carryOverOn()) return std::nullopt;
    // The sign is carried by the kind and the text holds the magnitude: -45.5 becomes an expense
    // row of 45.5. The same text fills both amount fields of the row.
    const std::string amount = fnd::format("%f", std::fabs(sumTotal));
    return CarryoverRow{
        std::string(mb::PseudoUid::CarryOver),
        fnd::format("[%@]", NSStringLocalized::localizedXml("main_day_list_draw_text")),
        date,
        (sumTotal > 0 ? RecordKind::Income : RecordKind::Expense).text(),
        amount,
        amount};
}

InOutMoney RecordSums::inOutMoney(double moneyIn, double moneyOut, OptDate start,
                                           OptDate end, int orgIntYear, const Asset* asset) {
    InOutMoney m;
    m.inmoney = moneyIn;
    m.outmoney = moneyOut;
    m.intStartDate = orgIntYear;
    m.startDate = start;
    m.endDate = end;
    std::shared_ptr<Currency> currency =
        asset ? CachedLookups::current().currencyByUid(asset->currencyUid()) : nullptr;
    // A plain pointer for the formatting calls; the shared pointer above must stay in scope until
    // the last of them. It is null when no account is given or its currency is not in the cache.
    const Currency* c = currency.get();
    m.inmoneyStr = CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, moneyIn, c);
    m.outmoneyStr = CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, moneyOut, c);
    // The net figure is set here only as text, while income and expense are also kept as numbers.
    m.sumMoneyStr =
        CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, moneyIn - moneyOut, c);
    return m;
}

PeriodTotalAmount::PeriodTotalAmount() {
    // Both bounds start on the same fixed day, so a default object holds a defined, ordered range
    // until real dates are assigned.
    fnd::Date d = DateHelper::makeDateByInt(1980, 1, 1);
    startDate = d;
    endDate = d;
}
