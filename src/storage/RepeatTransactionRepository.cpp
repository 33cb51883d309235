/*
 * Generates ordinary records from recurring rules, saves edits to those rules with a cloud check,
 * and converts rules from older data forms. A generating run computes a limit, fetches the live
 * rules below it, steps each one through nextOccurrence while collecting drafts, and hands drafts
 * and rule advances to RecordWriter together. Edits go through updateRepeat, which can put the
 * earlier values back when the cloud refuses. The conversions build on one another: the currency
 * conversion fills the currencyId that migration2192 later turns into a uid.
 */
#include "storage/RepeatTransactionRepository.h"

#include <cmath>

#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringEasy.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CloudSyncRequests.h"
#include "storage/CachedLookups.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "storage/TransferLegs.h"
#include "storage/TxTag.h"

using store::Predicate;

namespace {

constexpr std::string_view kRepeatTransactionRepositoryTag = "RepeatTransactionRepository";
constexpr int kRepeatReflectType = 10009;
constexpr int kMonthPeriod = 6;

// "0" counts as no uid because a legacy numeric id of 0, turned into text as migration2192 does,
// comes out as "0".
bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == "0";
}

std::shared_ptr<Asset> cachedAsset(const std::string& uid) {
    return isNoUid(uid) ? nullptr : CachedLookups::current().assetByUid(uid);
}

std::shared_ptr<CategoryMO> cachedCategory(const std::string& uid) {
    return isNoUid(uid) ? nullptr : CachedLookups::current().categoryByUid(uid);
}

// "Empty" for the legacy conversions: null, the empty text or "0".
bool isEmptyUid(const store::ManagedObject& object, const char* key) {
    // Reads the raw attribute, so a null column can be told apart before it is turned into text.
    store::Value v = object.value(key);
    return v.isNull() || isNoUid(v.asText());
}

}  // namespace

RepeatTransactionRepository::Rules RepeatTransactionRepository::fetch(
    const store::FetchRequest& request) {
    return fetchEntities<RepeatTransaction>(request);
}

RepeatTransactionRepository::Rules RepeatTransactionRepository::getListAll() {
    return fetch(store::FetchRequest(RepeatTransaction::kEntityName));
}

RepeatTransactionRepository::Rules RepeatTransactionRepository::takeOutDataRepeat() {
    store::FetchRequest request(RepeatTransaction::kEntityName, mb::liveRows());
    request.sortDescriptors = {{RepeatTransaction::Key::nextDate, true}};
    return fetch(request);
}

// On 10 March without the setting the result is 11 March 00:00, so an occurrence at any hour of 10
// March is below it. With the setting at "1" and a period ending 31 March it is 1 April 00:00. The
// extra day is added after that choice, so both cases include their last day in full.
std::int64_t RepeatTransactionRepository::toDayIntRepeatDp_new_2_11_12() {
    fnd::Date day = fnd::Date::now();
    EtcRepository etc(*appDelegate());
    if (auto row = etc.getEtcUserSettingByType(kRepeatReflectType); row && row->Data() == "1") {
        EasyDate period(DateHelper::intDefault(day), kMonthPeriod, false);
        if (period.endDate) day = *period.endDate;
    }
    day = DateHelper::addDay(day, 1);
    // Rebuilt from year, month and day alone to drop the time of day that came from now or from
    // the period's end.
    fnd::Date midnight = DateHelper::makeDateByInt(DateHelper::year(day), DateHelper::month(day),
                                                   DateHelper::day(day));
    return DateHelper::timeIntervalMillisecond(midnight);
}

RepeatTransactionRepository::Rules RepeatTransactionRepository::listInputWillRepeat(
    std::int64_t limit) {
    // The comparison is strict: a rule due exactly at the limit belongs to the following day and
    // waits.
    store::FetchRequest request(
        RepeatTransaction::kEntityName,
        mb::liveRows() && Predicate::compare(RepeatTransaction::Key::nextDate, Predicate::Op::Less,
                                             store::Value(limit)));
    request.sortDescriptors = {{RepeatTransaction::Key::nextDate, true}};
    return fetch(request);
}

int RepeatTransactionRepository::repeatDataInputAll() {
    std::int64_t limit = toDayIntRepeatDp_new_2_11_12();
    if (limit == 0) return 0;
    // The same limit selects the rules and ends the loop inside repeatDataInput; two different
    // values could select a rule and then write nothing for it, or stop short of days that are
    // due.
    return repeatDataInput(listInputWillRepeat(limit), limit);
}

// Steps once from the given date, so a caller that wants several occurrences feeds each result
// back in. Codes 1 to 4 carry the hour, minute and second over, while 8, 16 and 17 build the
// result from the date alone.
std::optional<fnd::Date> RepeatTransactionRepository::nextOccurrence(fnd::Date d, int r) {
    using namespace DateHelper;
    const int y = year(d), m = month(d), dd = day(d);
    switch (r) {
        case 1:
        case 2:
        case 3:
        case 4: {
            // The code is itself the number of months. Code 3 on 15 November gives month 14, which
            // becomes February of the next year; one subtraction is enough because m + r is at
            // most 16.
            int nm = m + r, ny = y;
            if (nm > 12) {
                nm -= 12;
                ny += 1;
            }
            return makeDate(ny, nm, Util::getStartDay(ny, nm, dd), hour(d), minute(d), second(d));
        }
        case 5:
            return addDay(d, 1);
        case 6:
            return addDay(d, 7);
        case 7:
            return addDay(d, 14);
        case 8:
            // Day 0 of month m + 2 means the last day of month m + 1, so any January date leads to
            // the end of February. This relies on makeDateByInt rolling values over, as December
            // asks for month 14, day 0.
            return makeDateByInt(y, m + 2, 0);
        case 9: {
            const int w = weekday(d);
            // Next working day, with weekday counting Sunday as 1 and Saturday as 7: Friday (6)
            // moves 3 days and Saturday 2, both to Monday, and the other days move 1.
            return addDay(d, w == 6 ? 3 : w == 7 ? 2 : 1);
        }
        case 10: {
            const int w = weekday(d);
            // Next weekend day: Saturday (7) moves 1 to Sunday, Sunday (1) moves 6 to Saturday,
            // and Wednesday (4) moves 3 to Saturday.
            return addDay(d, w == 7 ? 1 : 7 - w);
        }
        case 15:
            return addDay(d, 28);
        case 16: {
            // Half a year on: March becomes September of the same year, August becomes February of
            // the next. No other carry is possible with a step of six.
            const int nm = m <= 6 ? m + 6 : m - 6, ny = m <= 6 ? y : y + 1;
            return makeDateByInt(ny, nm, Util::getStartDay(ny, nm, dd));
        }
        case 17:
            return makeDateByInt(y + 1, m, Util::getStartDay(y + 1, m, dd));
        default:
            return std::nullopt;
    }
}

// Works in two phases: the loop only reads rules and stored records and fills lists, and the write
// at the end applies everything. A daily rule with nextDate 8 March 09:00, run on 10 March with
// the limit at 11 March 00:00, gives drafts for the 8th, 9th and 10th, a count of 3 and a new
// nextDate of 11 March 09:00.
int RepeatTransactionRepository::repeatDataInput(const Rules& rules, std::int64_t todayInt) {
    if (!getContext()) return 0;
    StoreStack& stack = *appDelegate();
    InOutComeRepository records(stack);
    CurrencyRepository currencies(stack);
    const auto main = mb::CurrencySettings::shared().mainCurrency;
    const bool autoContent = UserSettings::AutoSaveTxContent() != 0;
    // The records first, as drafts; the rules' advance and the records are
    // then written together, in one transaction.
    std::vector<RecordDraft> drafts;
    // Holds a rule's final nextDate until the write, one entry per rule however many days it
    // caught up on.
    struct Advance {
        Rule rule;
        std::int64_t nextDate;
    };
    std::vector<Advance> advances;
    // Stored records that drafts write over; their deletion mark is cleared inside the write, not
    // while collecting.
    std::vector<std::shared_ptr<InOutCome>> revived;
    int count = 0;
    for (const auto& rule : rules) {
        if (!rule) continue;
        const int r = rule->repeatType();
        std::int64_t n = rule->nextDate();
        const mb::RecordKind kind = mb::RecordKind::fromCode(rule->doType());
        const bool transfer = kind.isTransfer();
        std::shared_ptr<Asset> other;
        if (transfer) {
            // The target account is resolved once per rule, before its loop. Without it the rule
            // is skipped with its nextDate unchanged, so a later run tries it again.
            other = cachedAsset(rule->toAssetUid());
            if (!other) {
                fnd::Log::error(kRepeatTransactionRepositoryTag, "recurring transfer without its target account");
                continue;
            }
        }
        // Lower bound for catching up: a rule whose nextDate lies three years back or more
        // produces nothing and stays where it is.
        const std::int64_t floor =
            DateHelper::timeIntervalMillisecond(DateHelper::addYear(fnd::Date::now(), -3));
        const std::int64_t first = n;
        // n is a local copy that moves forward with each occurrence. Code 0 must be kept out here,
        // as the body would otherwise write one day for it before finding that it has no next
        // date.
        while (n < todayInt && r != 0) {
            if (n <= floor) break;
            auto asset = cachedAsset(rule->assetUid());
            // Leaving the loop here, as for a missing category below, keeps the days already
            // drafted in this run; the rule then advances just to the day that could not be
            // written.
            if (!asset) break;
            std::shared_ptr<CategoryMO> category;
            if (!transfer) {
                category = cachedCategory(rule->categoryUid());
                if (!category) break;
            }
            const fnd::Date d = DateHelper::dateWithNumber(static_cast<double>(n));
            const std::string key = DateHelper::stringWithFormat(d, "yyyy-MM-dd");
            // The uid is built from rule, day and kind, so the same occurrence gets the same uid
            // on every run and device. That is what lets the lookup below find an existing record
            // instead of adding a second one.
            auto uidOf = [&](mb::RecordKind k) {
                return fnd::format("%@_%@_%d", rule->uid(), key, k.code());
            };

            RecordDraft draft;
            auto currency = currencies.getCurrencyByUid(rule->currencyUid());
            if (!currency) currency = main;
            draft.currency = currency;
            draft.amountSub = rule->amountSub();
            // Converts at the rate the currency has at the time of the run, not on the
            // occurrence's day: 10 at a rate of 1300 becomes 1300 times 10, or 13000. With neither
            // a rule currency nor a main one the amount is taken unchanged.
            draft.amount = currency ? draft.amountSub * currency->rate() : draft.amountSub;
            draft.date = d;
            draft.memo = rule->memo();
            draft.mark = rule->mark();
            draft.recurrence = std::to_string(r);
            const std::string payee = rule->payee();
            // A transfer is written from its outgoing leg: a rule of the
            // incoming kind sends from its target account.
            const bool outgoing = !transfer || kind.isTransferOut();
            const auto& from = outgoing ? asset : other;
            if (!transfer) {
                draft.kind = kind;
                draft.categoryUid = category->uid();
                // The category name stands in for an empty payee just when AutoSaveTxContent is 0;
                // with the setting on, the content stays empty. Transfers follow the same rule
                // with the two account names.
                draft.content = !autoContent && payee.empty() ? category->Name() : payee;
            } else {
                // A rule of the incoming kind with assetUid A and toAssetUid B is drafted as an
                // outgoing transfer from B to A, so both kinds reach the writer in one form.
                draft.kind = mb::RecordKind::TransferOut;
                draft.toAssetUid = (outgoing ? other : asset)->uid();
                draft.content = !autoContent && payee.empty()
                                    ? fnd::format("%@ → %@", from->NicName(),
                                                  (outgoing ? other : asset)->NicName())
                                    : payee;
            }
            draft.assetUid = from->uid();
            draft.uid = uidOf(transfer ? mb::RecordKind::TransferOut : kind);
            // Both legs derive their uids from the same rule and day, so the pair can be found
            // again from the rule alone.
            if (transfer) draft.otherLegUid = uidOf(mb::RecordKind::TransferIn);
            // A record of the day already stored (deleted ones too, from
            // another device or an earlier run) is written over, keeping
            // its account, tags and transfer pair.
            if (auto stored = records.inOutComeByUid(draft.uid)) {
                draft.record = stored;
                if (!stored->assetUid().empty() && outgoing) draft.assetUid = stored->assetUid();
                for (const auto& link : stored->getTxTagList())
                    if (link) draft.tagUids.push_back(link->tagUid());
                revived.push_back(stored);
                if (transfer) {
                    draft.otherLeg = records.inOutComeByUid(draft.otherLegUid);
                    if (draft.otherLeg) revived.push_back(draft.otherLeg);
                    // A fee the person gave the stored transfer stays.
                    if (auto fee = TransferLegs(records).feeWithInOutCome(*stored)) {
                        draft.fee = RecordDraft::Fee{fee->amountSub(),
                                                     currencies.getCurrencyByUid(fee->currencyUid())};
                        draft.shownFee = fee;
                    }
                }
            }

            auto next = nextOccurrence(d, r);
            // A code this version does not know writes its day but cannot
            // advance (and is not counted), as before.
            if (!next) {
                // The rule's nextDate stays put here, so the next run meets the same day again and
                // finds this record by its uid.
                drafts.push_back(std::move(draft));
                break;
            }
            const std::int64_t nextMs = DateHelper::timeIntervalMillisecond(*next);
            // A step that does not move would repeat this day without end, so the loop stops and
            // drops the draft.
            if (nextMs == n) break;
            drafts.push_back(std::move(draft));
            ++count;
            n = nextMs;
        }
        // Rules that did not move are left out, which spares them a new time stamp and another
        // upload.
        if (n != first) advances.push_back({rule, n});
    }
    // No advance can be lost here, since n changes just after a draft has been added.
    if (drafts.empty()) return 0;
    // The callback changes records and rules as part of the write. Advancing the rules earlier
    // would leave them past days that were not stored if the write failed.
    auto written = RecordWriter(stack).write(drafts, [&] {
        for (const auto& record : revived) record->setIsDel(0);
        for (const auto& a : advances) {
            a.rule->setUtime(DateHelper::timeIntervalMillisecondNow());
            a.rule->setNextDate(a.nextDate);
            a.rule->setIsSynced(mb::SyncState::Pending);
        }
        return true;
    });
    if (!written) return 0;
    fnd::Log::info(kRepeatTransactionRepositoryTag, fnd::format("repeat records saved: %d", count));
    return count;
}

// A null rule ends in completion(false). An added rule, or one without isSync, is stamped and
// saved, and the completion gets the result of that save with no cloud request.
void RepeatTransactionRepository::updateRepeat(const Rule& rule, bool isAdd, bool isSync,
                                               Completion completion) {
    const bool undoable = isSync && !isAdd && rule && rule->context();
    // The callers change the rule before calling, so taking the change back
    // means returning to the values the file still holds.
    std::vector<store::Value> previous;
    // Must be read before the save below; afterwards the file holds the new values and there is
    // nothing to go back to.
    if (undoable) previous = savedValues(appDelegate(), *rule);
    bool saved = false;
    if (rule) {
        rule->setUtime(DateHelper::timeIntervalMillisecondNow());
        rule->setIsSynced(1);
        saved = save("updateRepeat").ok();
    }
    // A change that was not saved is gone (rolled back); there is nothing
    // to offer for upload.
    if (!undoable || !saved) {
        if (completion) completion(saved);
        return;
    }
    StoreStack* stack = appDelegate();
    // The refused change leaves the file as well, or the next save would
    // write it back marked for upload.
    auto takeBack = [rule, previous, completion, stack] {
        restoreValues(*rule, previous);
        if (stack) RepeatTransactionRepository(*stack).saveLogged("updateRepeat take-back");
        if (completion) completion(false);
    };
    // Two answers are needed: first whether syncing is allowed, then whether the upload worked. A
    // no to either takes the change back; success at both reports true.
    CloudSyncRequests::current().syncRequest([rule, stack, takeBack, completion](bool allowed) {
        if (!allowed) {
            takeBack();
            return;
        }
        CloudSyncRequests::current().syncDetal([rule, stack, takeBack, completion](bool uploaded) {
            if (uploaded) {
                if (completion) completion(true);
                return;
            }
            takeBack();
            fnd::RunLoop::main().after(0.3, [rule, stack] {
                // The current store can be replaced during the 0.3 seconds; the rule would then
                // belong to a store no longer in use, so nothing is written.
                if (!stack || StoreStack::shared() != stack) return;
                rule->setIsSynced(1);
                RepeatTransactionRepository repo(*stack);
                // Saves the restored values with a fresh stamp and marked for upload. Passing
                // isSync as false keeps this save from starting another take-back round, and the
                // result of the upload that follows is ignored.
                repo.updateRepeat(rule, false, false, [](bool ok) {
                    if (!ok) return;
                    CloudSyncRequests::current().syncDetal([](bool) {});
                });
            });
        });
    });
}

void RepeatTransactionRepository::deleteAll() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    // getListAll returns its own vector, so deleting objects does not disturb the loop.
    for (const auto& rule : getListAll()) ctx->deleteObject(rule);
    saveLogged("deleteAll");
}

// Fills currencyId from the legacy currency text for live rules and live favourites, then saves
// both at once. Amounts are divided in place with no mark left behind, so a second run over the
// same rows would divide them again.
void RepeatTransactionRepository::migrationRepeatCurrency() {
    CurrencyRepository currencies(*appDelegate());
    auto main = mb::CurrencySettings::shared().mainCurrency;
    const std::string mainIso = main ? main->iso() : std::string();
    // Rules and favourites have these attributes under the same names.
    using Rule = RepeatTransaction::Key;
    using Fav = FavTransaction::Key;
    // convert uses the rule's keys for favourites too; if the names ever differ the build stops
    // here instead of the wrong attributes being read.
    static_assert(std::string_view(Rule::currency_sub) == Fav::currency_sub &&
                  std::string_view(Rule::currencyId) == Fav::currencyId &&
                  std::string_view(Rule::amountSub) == Fav::amountSub);
    auto convert = [&](store::ManagedObject& row, bool logAmount) {
        const std::string text = row.value(RepeatTransaction::Key::currency_sub).asText();
        // "symbol|name" in two parts names the symbol first.
        const auto bar = text.find('|');
        // "$|Dollar" yields "$", while "$" alone and "a|b|c" are looked up as whole texts.
        const bool twoParts =
            bar != std::string::npos && text.find('|', bar + 1) == std::string::npos;
        const std::string symbol = twoParts ? text.substr(0, bar) : text;
        const std::string iso = CalcCurrency::currencyISOFromSymbol(symbol);
        auto currency = currencies.getCurrencyByMainIsoAndIso(mainIso, iso);
        // An unknown symbol falls back to the main currency; when that is missing too, the row is
        // left untouched.
        if (!currency) currency = currencies.getMainCurrency();
        if (!currency) return;
        row.setValue(RepeatTransaction::Key::currencyId, store::Value(currency->aId()));
        // Rows keep the short symbol ("$"), which names no one currency; the
        // catalogue's symbol of the row's code tells whether it has decimals.
        std::string rowSymbol = CalcCurrency::currencySymoblFromISO(currency->iso());
        if (rowSymbol.empty()) rowSymbol = currency->symbol();
        if (CalcCurrency::migrationCheckCurrencyType(rowSymbol)) {
            const double amount = row.value(RepeatTransaction::Key::amountSub).asDouble();
            if (logAmount)
                fnd::Log::info(kRepeatTransactionRepositoryTag, fnd::format("fav amount %@", std::to_string(amount)));
            // Scales an amount held in hundredths: 1250 becomes 12.5.
            row.setValue(RepeatTransaction::Key::amountSub, store::Value(amount / 100));
        }
    };
    for (const auto& rule : takeOutDataRepeat()) convert(*rule, false);
    if (store::Context* ctx = getContext()) {
        if (auto favs =
                ctx->fetch(store::FetchRequest(FavTransaction::kEntityName, mb::liveRows())))
            for (const auto& fav : *favs) convert(*fav, true);
    }
    saveLogged("migrationRepeatCurrency");
}

// Covers deleted rules as well, since getListAll does not filter them.
void RepeatTransactionRepository::migration2192() {
    migration2192(getListAll());
}

// Repeats the conversion just for rules still without a uid, and returns before any save when
// there are none.
void RepeatTransactionRepository::migration2192Fix() {
    Rules rules;
    for (const auto& rule : getListAll())
        if (isEmptyUid(*rule, RepeatTransaction::Key::uid)) rules.push_back(rule);
    if (rules.empty()) return;
    fnd::Log::info(kRepeatTransactionRepositoryTag, "repeate migration fix");
    migration2192(rules);
}

// Each uid step fills an empty field and leaves a filled one alone, so running it again does not
// overwrite uids already set. All rules are saved together at the end.
void RepeatTransactionRepository::migration2192(const Rules& rules) {
    CurrencyRepository currencies(*appDelegate());
    for (const auto& rule : rules) {
        if (!rule) continue;
        if (isEmptyUid(*rule, RepeatTransaction::Key::uid))
            rule->setUid(std::to_string(rule->aId()));
        // An account id of 0 becomes the text "0", which cachedAsset treats as no account;
        // category and target account are left empty in that case.
        if (isEmptyUid(*rule, RepeatTransaction::Key::assetUid))
            rule->setAssetUid(std::to_string(rule->account_id()));
        if (isEmptyUid(*rule, RepeatTransaction::Key::categoryUid) && rule->categoryId() != 0)
            rule->setCategoryUid(std::to_string(rule->categoryId()));
        if (isEmptyUid(*rule, RepeatTransaction::Key::toAssetUid) && rule->to_account_id() != 0)
            rule->setToAssetUid(std::to_string(rule->to_account_id()));
        if (isEmptyUid(*rule, RepeatTransaction::Key::currencyUid)) {
            // Looks up the aId that migrationRepeatCurrency writes, so that conversion has to come
            // first for rules in the older form.
            auto currency = currencies.getCurrencyByAid(rule->currencyId());
            if (!currency) currency = mb::CurrencySettings::shared().mainCurrency;
            if (currency) rule->setCurrencyUid(currency->uid());
        }
        store::Value amount = rule->value(RepeatTransaction::Key::amountSub);
        // A null amount, or one whose whole part is 0 such as 0.75, is read again from the legacy
        // text; atof gives 0 when that text does not begin with a number.
        if (amount.isNull() || std::trunc(amount.asDouble()) == 0)
            rule->setAmountSub(std::atof(rule->amount_sub().c_str()));
    }
    saveLogged("migration2192");
}

// Turns seconds into milliseconds, telling them apart by size: 1700000000 is below the bound and
// becomes 1700000000000, which is above it, so a second run leaves it alone. A nextDate of 0 stays
// 0.
void RepeatTransactionRepository::migration2194() {
    for (const auto& rule : getListAll())
        if (rule->nextDate() < 9999999999LL) rule->setNextDate(rule->nextDate() * 1000);
    saveLogged("migration2194");
}
