/*
 * Brings rows kept in older layouts up to the fields the current code reads, filling new fields
 * from old ones and saving through saveLogged. The passes build on each other's results: the
 * category pass settles categoryId and the currency pass settles amountSub and currencyId, and
 * migration2192 turns these numbers into text uids and transfer pair keys. The two repairs of
 * transfer legs then find their pairs by that key, txUidTrans. Nothing here enforces this order,
 * so a caller that changes it leaves later passes reading unset fields. The amount alignment at
 * the end stands apart: it compares amounts of records and accounts that share a currency, and
 * first asks the database whether there is anything to do.
 */
#include <chrono>
#include <cmath>
#include <set>
#include <unordered_map>

#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryRepository.h"
#include "storage/CachedLookups.h"
#include "storage/Currency.h"
#include "storage/CurrencyLookup.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"
#include "storage/FavTransaction.h"
#include "storage/RecordRepairs.h"
#include "storage/TransferLegs.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"
#include "storage/LiveRows.h"
#include "storage/Photo.h"
#include "storage/RecordKind.h"
#include "storage/RepeatTransaction.h"
#include "storage/StoreCodes.h"

// Conversions of stores written by older versions. They change rows in
// place and save once; none stamps utime or isSynced (these are not user
// changes), except the amount alignment, which other devices must see.

namespace {

constexpr const char* kInOutComeRepositoryRepairTag = "InOutComeRepository";
// The code of the older balance-difference records.
constexpr int kOldBalanceKind = 6;
using Predicate = store::Predicate;
using Records = RecordRepairs::Records;

using mb::liveRows;

// An id counts as unset both when it is empty and when it holds the PseudoUid::None text, so the
// passes below fill either.
bool isEmptyOrZero(const std::string& text) { return text.empty() || text == mb::PseudoUid::None; }

std::int64_t nowMillis() { return DateHelper::timeIntervalMillisecondNow(); }

// The first part of a two-part "a|b" text; nothing otherwise.
std::optional<std::string> firstOfTwo(const std::string& text) {
    // "a|b" gives "a", while "a" and "a|b|c" give nothing. "|b" gives an empty text rather than
    // nothing, so callers that need a real symbol must also test for empty.
    const auto bar = text.find('|');
    if (bar == std::string::npos || text.find('|', bar + 1) != std::string::npos)
        return std::nullopt;
    return text.substr(0, bar);
}

// A missing context and a failed fetch both come back as an empty list, so a pass then changes no
// rows instead of stopping.
template <class T>
std::vector<std::shared_ptr<T>> fetchAll(store::Context* ctx, store::FetchRequest request) {
    if (!ctx) return {};
    auto found = ctx->fetch(request);
    return found ? mb::entity::as<T>(*found) : std::vector<std::shared_ptr<T>>{};
}

// The pointer is borrowed from the list: it holds only while the caller keeps that list alive. The
// first category with the id wins; nullptr when there is none.
const CategoryMO* categoryWithAid(const std::vector<std::shared_ptr<CategoryMO>>& all, int aId) {
    for (const auto& c : all)
        if (c->aId() == aId) return c.get();
    return nullptr;
}

}  // namespace

void RecordRepairs::oneCategoryInOutCome() {
    oneCategoryInOutCome(NSStringLocalized::localizedXml("config_assets_category_name1"));
}

// Settles the single categoryId of each live income, expense or balance record in three steps: the
// main category or the fixed balance id, then the sub-category if it exists, then a category whose
// doType fits the record's direction. Other kinds, such as transfers, are skipped, because their
// Category_ID names an account and not a category.
void RecordRepairs::oneCategoryInOutCome(const std::string& otherCategoryName) {
    const auto categories = categoryRepository_.getCategoryAll();
    for (const auto& r : fetch(store::FetchRequest(InOutCome::kEntityName, liveRows()))) {
        const mb::RecordKind kind = r->kind();
        const bool oldBalance = kind.code() == kOldBalanceKind;
        const bool balance = oldBalance || kind.isBalanceDifference();
        if (!balance && !kind.isIncomeOrExpense()) continue;
        if (balance) {
            r->setCategoryId(std::atoi(std::string(mb::PseudoUid::BalanceDifference).c_str()));
        } else if (r->Category_ID() != 0) {
            r->setCategoryId(r->Category_ID());
        }
        // A sub-category wins over its main category.
        const std::string sub = r->zData2();
        // zData2 carries the sub-category id as text, and "null" and "0" mean none just as empty
        // does. An id that matches no category is ignored, so the main category set above stays.
        if (!sub.empty() && sub != "null" && sub != "0") {
            const int subId = fnd::text::intValue(sub);
            if (subId != 0 && categoryWithAid(categories, subId)) r->setCategoryId(subId);
        }
        // The older balance kind stops here and keeps its id; the matching by direction below is
        // for the other kinds.
        if (oldBalance) continue;
        // A category's doType is 0 for money coming in and 1 for money going out, so a balance
        // increase counts with income and a decrease with expense.
        const int wanted = kind.isIncome() || kind.isBalanceIncrease() ? 0 : 1;
        const CategoryMO* current = categoryWithAid(categories, r->categoryId());
        if (current && current->doType() == wanted) continue;
        // The replacement is looked up by name: an expense whose category "Gift" has doType 0
        // moves to the first "Gift" with doType 1. A record whose category does not exist tries
        // the fallback name instead. If no category fits, the id is left as it is.
        const std::string& name = current ? current->Name() : otherCategoryName;
        for (const auto& c : categories)
            if (c->Name() == name && c->doType() == wanted) {
                r->setCategoryId(c->aId());
                break;
            }
    }
    saveLogged("oneCategoryInOutCome");
}

namespace {

// Rules and favourites keep the category and sub-category ids apart.
template <class Row>
void unifyCategory(store::Context* ctx, const std::vector<std::shared_ptr<CategoryMO>>& all,
                   const char* entity) {
    for (const auto& row : fetchAll<Row>(ctx, store::FetchRequest(entity, liveRows()))) {
        if (!mb::RecordKind::fromCode(row->doType()).isIncomeOrExpense()) continue;
        row->setCategoryId(row->category_id());
        const int sub = row->subcategory_id();
        if (sub != 0 && categoryWithAid(all, sub)) row->setCategoryId(sub);
    }
}

}  // namespace

void RecordRepairs::oneCategoryRepeat() {
    unifyCategory<RepeatTransaction>(getContext(), categoryRepository_.getCategoryAll(),
                                     RepeatTransaction::kEntityName);
    saveLogged("oneCategoryRepeat");
}

void RecordRepairs::oneCategoryFavTransaction() {
    unifyCategory<FavTransaction>(getContext(), categoryRepository_.getCategoryAll(),
                                  FavTransaction::kEntityName);
    saveLogged("oneCategoryFavTransaction");
}

void RecordRepairs::updateSubCategoryByNotParent() {
    // A sub-category whose parent is gone shows nowhere in the category
    // tree, and neither do its records' categories: it becomes a main
    // category of its kind, keeping its name and records.
    for (const auto& orphan : categoryRepository_.getArraySubCategoryByNotParent()) {
        orphan->setStatus(mb::CategoryStatus::Main);
        // The parent uid goes together with the status, so the new main category no longer points
        // at a parent that does not exist.
        orphan->setPUid(std::string());
    }
    saveLogged("updateSubCategoryByNotParent");
}

// Maps a symbol that older rows may hold to the one used now, for example "￥" to "JP￥"; any other
// text, the empty one included, comes back unchanged. No result is itself an old symbol in the
// table, so applying it twice is harmless. Keep that true when adding a pair.
std::string RecordRepairs::getNewSymbol(const std::string& symbol) {
    static const std::pair<const char*, const char*> kSymbols[] = {
        {"￥", "JP￥"}, {"CZK", "Kč"},    {"£", "￡"},   {"INR", "₹"}, {"रू", "₹"},
        {"MXN", "Mex$"}, {"Leu", "Lei"}, {"රු", "Rs."}, {"د.م.", "MAD"},
    };
    for (const auto& [old, current] : kSymbols)
        if (symbol == old) return current;
    return symbol;
}

void RecordRepairs::migrationInOutComeCurrency(
    const std::vector<std::shared_ptr<Currency>>& currencies) {
    migrationInOutComeCurrency(currencyConversion(currencies));
}

// Gathers all that the conversion needs besides the records: rates, main symbol, currency ids and
// account symbols. The conversion itself can then run from this value without reading settings,
// currencies or accounts again.
RecordCurrencyConversion RecordRepairs::currencyConversion(
    const std::vector<std::shared_ptr<Currency>>& currencies) {
    // The rows this stack holds now (an import's store), for the process
    // too, as the conversion always left them.
    CalcCurrency::reLoadData();
    // The main symbol stays empty when there is no stack or no main currency row.
    RecordCurrencyConversion conversion{CalcCurrency::Rates::current(), {}, {}, {}};
    if (StoreStack* stack = appDelegate()) {
        EtcRepository etc(*stack);
        if (auto row = etc.getEtcMainCurrency()) conversion.mainSymbol = row->Data();
    }
    for (const auto& c : currencies)
        if (c) conversion.currencies.push_back({c->aId(), c->mainIso(), c->iso()});
    // try_emplace keeps the first account seen for an id; a later one with the same id does not
    // replace its symbol.
    for (const auto& account : assetRepository_.getAssetList(true))
        if (account)
            conversion.accountSymbols.try_emplace(account->aId(), account->Card_Account_Name());
    return conversion;
}

// Derives three amounts from the Money text of each live record: amountSub in the record's own
// currency, amount in the main currency and amountAccount in the account's currency. It also sets
// currencyId. The values are worked out again from the old fields on each run and overwrite what
// was there.
void RecordRepairs::migrationInOutComeCurrency(const RecordCurrencyConversion& conversion) {
    const Records records = fetch(store::FetchRequest(InOutCome::kEntityName, liveRows()));
    CalcCurrency converter(conversion.rates);
    std::string main = conversion.mainSymbol;
    // The converter gets the main symbol as stored; the renamed one serves the ISO lookup and the
    // comparisons below.
    converter.setAppSymbol(main);
    if (main == "Leu") main = "Lei";
    const std::string mainIso = CalcCurrency::currencyISOFromSymbol(main);
    // A currency row is identified by the pair of main ISO and own ISO, so the id must be looked
    // up under the current main currency and not by its own ISO alone.
    auto currencyAid = [&](const std::string& iso) -> std::optional<int> {
        for (const auto& c : conversion.currencies)
            if (c.mainIso == mainIso && c.iso == iso) return c.aId;
        return std::nullopt;
    };
    for (const auto& r : records) {
        // The date is filled before the check for Money, so a record without an amount still gets
        // one.
        if (!r->Date()) r->setDate(fnd::Date::from1970Seconds(static_cast<double>(r->utime())));
        if (r->value(InOutCome::Key::Money).isNull()) continue;
        std::string amountText = r->Money();
        // Grouping commas must go before the text is read as a number. "1,234" becomes 1234, and
        // for a currency that passes the type check below it is then divided by 100 to 12.34.
        std::erase(amountText, ',');
        // Without exactly two parts the symbol is empty, and the record is then treated as being
        // in the main currency.
        const std::string symbol = firstOfTwo(r->Asset_Name()).value_or(std::string());
        const bool decimals = CalcCurrency::migrationCheckCurrencyType(getNewSymbol(symbol));
        double amountSub = fnd::text::doubleValue(amountText);
        if (decimals) amountSub /= 100;
        r->setAmountSub(amountSub);
        // The symbol the record's rate was kept under; the main symbol stands in when the currency
        // text has no usable first part.
        std::string rateSymbol = main;
        if (auto part = firstOfTwo(r->currency()); part && !part->empty()) rateSymbol = *part;

        if (symbol.empty() || symbol == main) {
            r->setAmount(amountSub);
        } else {
            // The converter is shared by all records and the account step below leaves it on an
            // account's symbol, so the target must be set again before each conversion.
            converter.setStandCurStr(main);
            converter.NotUseCalcDataCurFirstStep(*r);
            double amount = converter.NotUseCalcCurrencyReturnCalcResult();
            // Whether to divide by 100 depends on the currency converted to, not on the record's
            // own, which was dealt with in amountSub.
            if (CalcCurrency::migrationCheckCurrencyType(converter.standCurStr())) amount /= 100;
            r->setAmount(amount);
        }
        const std::string iso = CalcCurrency::currencyISOFromSymbol(symbol);
        // A currency with no row under the main ISO falls back to the main currency's own row. If
        // that is missing too, currencyId keeps its value.
        if (auto id = currencyAid(iso)) {
            r->setCurrencyId(*id);
        } else if (auto mainId = currencyAid(mainIso)) {
            r->setCurrencyId(*mainId);
        }
        // A record whose account is not in the map keeps its amountAccount. An account without a
        // symbol counts as being in the main currency.
        if (auto account = conversion.accountSymbols.find(r->Asset_ID());
            account != conversion.accountSymbols.end()) {
            std::string accountSymbol = account->second;
            if (accountSymbol.empty()) accountSymbol = main;
            // The amount is copied only when the rate symbol and the record's symbol both equal
            // the account's; if either differs, the converter works it out.
            if (rateSymbol == accountSymbol && symbol == accountSymbol) {
                r->setAmountAccount(amountSub);
            } else {
                converter.setStandCurStr(accountSymbol);
                converter.NotUseCalcDataCurFirstStep(*r);
                double amount = converter.NotUseCalcCurrencyReturnCalcResult();
                if (CalcCurrency::migrationCheckCurrencyType(getNewSymbol(accountSymbol)))
                    amount /= 100;
                r->setAmountAccount(amount);
            }
        }
    }
    saveLogged("migrationInOutComeCurrency");
}

void RecordRepairs::migration2192(bool thisEdition) {
    migration2192(thisEdition, DateHelper::stringWithFormat);
}

// Gives records and photos text uids made from their older numeric ids: a reference to id 57
// becomes "57", so both sides of a link arrive at the same text. Uids already set are kept.
// Records are handled and saved first, then the transfer legs, then the photos.
void RecordRepairs::migration2192(bool thisEdition, const DateText& dateText) {
    const auto started = std::chrono::steady_clock::now();
    CurrencyRepository currencyRepository(*appDelegate());
    const auto main = currencyRepository.getMainCurrency();
    // Each currency is fetched once for the pass, not once a record.
    CurrencyLookup currencies(currencyRepository);
    const Records records = recordStore().inOutComeAll();
    fnd::Log::info(kInOutComeRepositoryRepairTag, fnd::format("migration2192 inOutComes count %d",
                                     static_cast<int>(records.size())));
    // Holds the uids handed out from an aId in this pass. Of two records with aId 57 and no uid,
    // the first gets "57" and the second a new uid, so they do not end up sharing one. An aId of 0
    // also leads to a new uid.
    std::set<std::string> givenFromAid;
    for (const auto& r : records) {
        if (isEmptyOrZero(r->uid())) {
            const std::string fromAid = std::to_string(r->aId());
            if (r->aId() != 0 && givenFromAid.insert(fromAid).second) {
                r->setUid(fromAid);
            } else {
                r->setUid(newUid());
            }
        }
        if (isEmptyOrZero(r->assetUid()))
            r->setAssetUid(r->Asset_ID() != 0 ? std::to_string(r->Asset_ID())
                                              : std::string(mb::PseudoUid::Uncategorised));
        if (isEmptyOrZero(r->categoryUid()) && r->categoryId() != 0)
            r->setCategoryUid(std::to_string(r->categoryId()));
        const bool leg = r->kind().isTransfer();
        // On a transfer leg Category_ID holds the other account's id, so it goes to toAssetUid
        // here.
        if (leg && isEmptyOrZero(r->toAssetUid()))
            r->setToAssetUid(r->Category_ID() != 0 ? std::to_string(r->Category_ID())
                                                   : std::string(mb::PseudoUid::Uncategorised));
        // A currency id that is 0 or finds no row falls back to the main currency; without a main
        // currency the uid stays unset.
        if (isEmptyOrZero(r->currencyUid())) {
            std::shared_ptr<Currency> currency;
            if (r->currencyId() != 0) currency = currencies.byAid(r->currencyId());
            if (!currency) currency = main;
            if (currency) r->setCurrencyUid(currency->uid());
        }
        if (isEmptyOrZero(r->txUidFee()) && r->fee_ID() != 0)
            r->setTxUidFee(std::to_string(r->fee_ID()));
        // This must come before the pair key below, which has the date text in it.
        if (r->txDateStr().empty() && r->Date())
            r->setTxDateStr(dateText(*r->Date(), "yyyy-MM-dd"));
        // Only numbers above 10000 are replaced by the instalment code: 10000 itself stays, and so
        // does text that does not read as such a number.
        if (!r->cardDivideMonth().empty() && fnd::text::intValue(r->cardDivideMonth()) > 10000)
            r->setCardDivideMonth(std::string(mb::kCardInstalmentCode));
        // The test for null keeps records that never had an instalment id from being given a uid
        // made from a number.
        if (isEmptyOrZero(r->cardDivideUid()) && !r->value(InOutCome::Key::CardDividId).isNull())
            r->setCardDivideUid(std::to_string(r->CardDividId()));
        if (isEmptyOrZero(r->txUidTrans())) {
            if (thisEdition) {
                // Both legs must arrive at the same key on their own, so it uses sums that do not
                // depend on the side. Legs 10 and 11 between accounts 3 and 5, with amount 100 on
                // 2020-01-02, both give "21_8_100.00_2020-01-02". The legs therefore match only
                // when amount and date agree too. Widening before adding keeps the sums from
                // overflowing an int.
                if (leg && r->OppositeAid() != 0)
                    r->setTxUidTrans(fnd::format(
                        "%lld_%lld_%.2f_%@",
                        static_cast<long long>(r->aId()) + r->OppositeAid(),
                        static_cast<long long>(r->Asset_ID()) + r->Category_ID(), r->amountSub(),
                        r->txDateStr()));
            } else if (r->OppositeAid() != 0) {
                // Here the opposite id itself becomes the key, for a record of whatever kind that
                // has one.
                r->setTxUidTrans(std::to_string(r->OppositeAid()));
            }
        }
    }
    // The uids and pair keys are saved before TransferLegs starts its own work on the legs.
    saveLogged("migration2192");
    sibling<TransferLegs>().fixMoveInOutComeData2192(dateText);
    fnd::Log::info(kInOutComeRepositoryRepairTag, fnd::format("migration2192 executionTime = %f",
                                     std::chrono::duration<double>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));

    // Fetched without a filter, so photos marked as deleted get their uids as well.
    for (const auto& photo : fetchAll<Photo>(getContext(),
                                             store::FetchRequest(Photo::kEntityName))) {
        if (isEmptyOrZero(photo->uid()) && !photo->deviceId().empty())
            photo->setUid(photo->deviceId());
        if (isEmptyOrZero(photo->txUid()) && photo->inOutComeId() != 0)
            photo->setTxUid(std::to_string(photo->inOutComeId()));
        const std::string path = photo->filePath();
        // Keeps the path from "Documents" on: "/a/b/Documents/c.jpg" becomes "Documents/c.jpg". A
        // path already cut starts at position 0 and stays the same; one without that folder is
        // left alone.
        if (const auto at = path.find("Documents"); !path.empty() && at != std::string::npos)
            photo->setFilePath(path.substr(at));
    }
    saveLogged("migration2192 photos");
}

// Finds the account again by its name for records whose assetUid is unset or '-2'. The query does
// not test isDel, so deleted records are included.
void RecordRepairs::assetUidFix() {
    const Records records = fetch(store::FetchRequest(
        InOutCome::kEntityName,
        Predicate::parse("(assetUid == null || assetUid == '' || assetUid == '0') || assetUid == "
                         "'-2'")));
    if (records.empty()) return;
    auto accounts = assetRepository_.getAssetList(true);
    // Live accounts first, so a name held by a deleted one too finds the live.
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
        return a->value(Asset::Key::isDel).asInt64() < b->value(Asset::Key::isDel).asInt64();
    });
    // The first account with the name wins, which is why the sort above matters. An empty name
    // matches no account, so that accounts without a name are not picked by accident.
    auto uidNamed = [&](const std::string& name) -> std::string {
        if (!name.empty())
            for (const auto& a : accounts)
                if (a->NicName() == name) return a->uid();
        return std::string(mb::PseudoUid::Uncategorised);
    };
    for (const auto& r : records) {
        r->setAssetUid(uidNamed(r->Asset_Nic()));
        const bool leg = r->kind().isTransfer();
        // On a transfer leg Category_Name is the other account's name. A leg without that name
        // keeps its toAssetUid; otherwise it is replaced even if it was set.
        if (leg && !r->Category_Name().empty()) r->setToAssetUid(uidNamed(r->Category_Name()));
    }
    saveLogged("assetUidFix");
}

void RecordRepairs::inOutComeUidFix() {
    const Records records =
        fetch(store::FetchRequest(InOutCome::kEntityName, Predicate::parse("uid == '0'")));
    if (records.empty()) return;
    // Each record gets a uid of its own, since a shared '0' cannot tell them apart.
    for (const auto& r : records) r->setUid(newUid());
    saveLogged("inOutComeUidFix");
}

namespace {

// The live legs from the day on, grouped by pair key, for pairs of exactly
// two legs: (incoming, outgoing), either possibly missing.
std::vector<std::pair<RecordRepairs::Record, RecordRepairs::Record>> legPairs(
    const std::function<Records(const store::FetchRequest&)>& fetch, int fromDay) {
    // A day number that makes no date gives no pairs, so the callers then change nothing.
    const auto from = DateHelper::dateFromInt(fromDay);
    if (!from) return {};
    const Records legs = fetch(store::FetchRequest(
        InOutCome::kEntityName,
        Predicate::parse("(Do_Type == %@ || Do_Type == %@) && (isDel == null || isDel == 0) && "
                         "Date >= %@",
                         {mb::RecordKind::TransferIn.text(), mb::RecordKind::TransferOut.text(),
                          *from})));
    std::unordered_map<std::string, Records> byKey;
    // The map has no fixed order, so the keys are also kept in the order first met. The test for
    // an empty group must stay ahead of the push_back, or no key would be listed.
    std::vector<std::string> order;
    for (const auto& leg : legs) {
        auto& group = byKey[leg->txUidTrans()];
        if (group.empty()) order.push_back(leg->txUidTrans());
        group.push_back(leg);
    }
    std::vector<std::pair<RecordRepairs::Record, RecordRepairs::Record>> out;
    for (const auto& key : order) {
        const Records& group = byKey[key];
        // With one leg, or three and more, it is not clear which belong together, so such groups
        // are left out.
        if (group.size() != 2) continue;
        RecordRepairs::Record in, out2;
        // The query admits only the two transfer kinds, so what is not incoming is outgoing. Two
        // legs of the same kind fill one slot, the later one staying, and leave the other null;
        // callers must test both.
        for (const auto& leg : group)
            (leg->kind().isTransferIn() ? in : out2) = leg;
        out.emplace_back(in, out2);
    }
    return out;
}

bool endsWith(const std::string& text, std::string_view end) {
    // The size test has to come first: the subtraction is unsigned and would wrap around for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Repairs two things in a pair: legs that share one uid, and a leg that names its own account as
// the other side.
void RecordRepairs::inOutComeTransToAssetUidFix() {
    auto fetcher = [this](const store::FetchRequest& r) { return fetch(r); };
    for (auto& [in, out] : legPairs(fetcher, 20191201)) {
        if (in && out && in->uid() == out->uid()) {
            std::string inUid = in->uid(), outUid = out->uid();
            // An outgoing leg's uid ends in "_3" and an incoming one's in "_4". If both are "x_3",
            // the incoming becomes "x_4"; if both are "x_4", the outgoing becomes "x_3". Uids with
            // other endings stay.
            if (endsWith(inUid, "_3")) in->setUid(inUid.replace(inUid.size() - 2, 2, "_4"));
            if (endsWith(outUid, "_4")) out->setUid(outUid.replace(outUid.size() - 2, 2, "_3"));
        }
        if (!in || !out) continue;
        // With the incoming leg at A pointing to A and the outgoing leg at B pointing to A, the
        // incoming is set to point to B. The second branch does the same with the sides swapped.
        // When the other leg does not confirm the account, nothing is changed.
        if (in->assetUid() == in->toAssetUid() && in->toAssetUid() != out->assetUid() &&
            in->assetUid() == out->toAssetUid()) {
            in->setToAssetUid(out->assetUid());
        } else if (out->assetUid() == out->toAssetUid() && out->toAssetUid() != in->assetUid() &&
                   out->assetUid() == in->toAssetUid()) {
            out->setToAssetUid(in->assetUid());
        }
    }
    saveLogged("inOutComeTransToAssetUidFix");
}

void RecordRepairs::inOutComeTransDoTypeFix() {
    auto fetcher = [this](const store::FetchRequest& r) { return fetch(r); };
    for (auto& [in, out] : legPairs(fetcher, 20200526)) {
        // Here the uid's ending decides and the stored kind gives way: "_3" makes the leg
        // outgoing, "_4" incoming. Each leg is judged alone, so one missing leg does not stop the
        // other.
        for (const auto& leg : {in, out}) {
            if (!leg) continue;
            if (endsWith(leg->uid(), "_3") && !leg->kind().isTransferOut())
                leg->setKind(mb::RecordKind::TransferOut);
            if (endsWith(leg->uid(), "_4") && !leg->kind().isTransferIn())
                leg->setKind(mb::RecordKind::TransferIn);
        }
    }
    saveLogged("inOutComeTransDoTypeFix");
}

void RecordRepairs::installMentFix() {
    const Records records = fetch(store::FetchRequest(
        InOutCome::kEntityName,
        Predicate::parse("CardDividId != null && CardDividId != '' && (cardDivideUid == null || "
                         "cardDivideUid == '')")));
    // The query lets through only records with an instalment id and no cardDivideUid, so no uid
    // already given is overwritten.
    for (const auto& r : records) r->setCardDivideUid(std::to_string(r->CardDividId()));
    saveLogged("installMentFix");
}

namespace {

// Whether any saved row is one the amount alignment could change. The few
// accounts are read first and matched in the scan as pairs of uid and
// currency, so the scan of the records looks up no account row per record.
bool needsAmountAlignment(store::Connection& db, const std::string& mainUid) {
    std::vector<std::string> withoutCurrency;
    std::vector<std::pair<std::string, std::string>> currencies;
    {
        store::Statement accounts = db.prepare("SELECT ZUID, ZCURRENCYUID FROM ZASSET WHERE ZUID IS NOT NULL");
        while (accounts.next()) {
            // The pass gives an account without a currency the main one, so a live record in such
            // an account is reason enough to run it.
            if (accounts.columnValue(1).isNull()) withoutCurrency.push_back(accounts.columnText(0));
            else currencies.emplace_back(accounts.columnText(0), accounts.columnText(1));
        }
        // A read that broke off would leave the lists incomplete, so the answer is yes.
        if (!accounts.ok()) return true;
    }
    // IFNULL is needed because comparing with NULL in SQL yields NULL and not true, so a row with
    // one amount missing would slip past the test.
    std::string sql = "SELECT EXISTS(SELECT 1 FROM ZINOUTCOME I WHERE " + mb::liveRowsSql("I") +
                      " AND (I.ZCURRENCYUID IS NULL OR (I.ZCURRENCYUID = ? AND IFNULL(I.ZAMOUNTSUB, 0) != "
                      "IFNULL(I.ZAMOUNT, 0))";
    // Builds the list of placeholders: 3 and "?" give "?, ?, ?".
    auto marks = [](std::size_t n, const char* mark) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(mark);
        return out;
    };
    if (!withoutCurrency.empty()) sql += " OR I.ZASSETUID IN (" + marks(withoutCurrency.size(), "?") + ")";
    if (!currencies.empty()) {
        const std::string pairs = marks(currencies.size(), "(?, ?)");
        sql += " OR (IFNULL(I.ZAMOUNTSUB, 0) != IFNULL(I.ZAMOUNTACCOUNT, 0) AND (I.ZASSETUID, I.ZCURRENCYUID) IN "
               "(VALUES " + pairs + "))";
    }
    sql += "))";
    store::Statement st = db.prepare(sql);
    if (!st.ok()) return true;
    // Values are bound by position, so this order must follow the text above: main currency,
    // accounts without a currency, then the pairs.
    int at = 0;
    st.bindText(++at, mainUid);
    for (const auto& uid : withoutCurrency) st.bindText(++at, uid);
    for (const auto& [uid, currency] : currencies) {
        st.bindText(++at, uid);
        st.bindText(++at, currency);
    }
    // EXISTS yields one row holding 0 or 1. Only a row that was read and holds 0 means no; a
    // failed step counts as yes.
    return !(st.next() && st.columnInt64(0) == 0);
}

}  // namespace

// Without a main currency there is nothing to align to, so nothing is done.
void RecordRepairs::fixAmountMainCurrencyEqual() {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (!main) return;
    CachedLookups& cache = CachedLookups::current();
    fixAmountMainCurrencyEqual(main->uid(), [&cache](const std::string& uid) { return cache.assetByUid(uid); },
                               nowMillis());
}

void RecordRepairs::fixAmountMainCurrencyEqual(const std::string& mainUid, const AccountByUid& accountByUid,
                                               std::int64_t now) {
    // Most books need nothing: one statement over the saved rows says so
    // without loading every record (it answers yes for every row the loop
    // below could change).
    if (store::Connection* db = myDB(); db && db->isOpen() && !needsAmountAlignment(*db, mainUid) &&
                                        !(getContext() && getContext()->hasChanges()))
        return;
    for (const auto& r : recordStore().listInOutCome()) {
        // The currency is filled first so that the checks below already see it: a record with no
        // currency, amountSub 12.5 and amount 0 becomes a main currency record and then gets
        // amount 12.5.
        if (r->value(InOutCome::Key::currencyUid).isNull()) {
            r->setCurrencyUid(mainUid);
            r->setUtime(now);
        }
        if (r->currencyUid() == mainUid && r->amountSub() != r->amount()) {
            r->setAmount(r->amountSub());
            // utime is set only where a value changed, and with the same time for the whole pass,
            // so rows that were already right keep theirs.
            r->setUtime(now);
        }
        auto account = accountByUid(r->assetUid());
        // Without an account only amountAccount is left as it is; the changes above stand.
        if (!account) continue;
        if (account->value(Asset::Key::currencyUid).isNull()) {
            account->setCurrencyUid(mainUid);
            account->setUtime(now);
        }
        // Runs after the account has its currency, so an account that just got the main one is
        // compared at once.
        if (account->currencyUid() == r->currencyUid() && r->amountSub() != r->amountAccount()) {
            r->setAmountAccount(r->amountSub());
            r->setUtime(now);
        }
    }
    saveLogged("fixAmountMainCurrencyEqual");
}
