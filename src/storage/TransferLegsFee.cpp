// Transfer fee records: an expense of the transfer's source account tied to
// the outgoing leg by the shared key txUidFee.

#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/TransferLegs.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordRepositorySupport.h"

using mb::records::cachedAsset;
using mb::records::isNoUid;
using store::Predicate;

namespace {

// Scanning resumes behind the inserted text, so a replacement that contains the search text is not
// matched again: turning "Cash" into "Cash 2" ends after one pass instead of growing forever.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text matches at any position and would never end the loop; an account with
    // an empty name gets here through updateFee.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// The source form is the arrow form cut off after the arrow, so updateFee can find the source name
// in a memo built from the first one. Keep the two in step.
constexpr const char* kArrowFormat = "%@ → %@";
constexpr const char* kSourceFormat = "%@ →";

}  // namespace

TransferLegs::Record TransferLegs::feeWithInOutCome(const InOutCome& leg) {
    const std::string key = leg.txUidFee();
    // Without this check a leg that has no key could match an unrelated expense holding the same
    // blank key.
    if (isNoUid(key)) return nullptr;
    return first(mb::liveRows() && Predicate::equal(InOutCome::Key::txUidFee, key) &&
                 mb::kindIn({mb::RecordKind::Expense}));
}

// Walks the other outgoing legs between the two accounts and returns the first live fee found. A
// leg whose fee was deleted still has its key but yields null, so the search moves on to the next
// one.
TransferLegs::Record TransferLegs::feeLastMoveOutWithAssetUidToAssetUid(
    const InOutCome& leaveOut, const std::string& assetUid, const std::string& toAssetUid) {
    // The uid test keeps leaveOut itself out. The key is tested for null and for "" because an
    // empty text is not null.
    Predicate p = mb::liveRows() && mb::kindIn({mb::RecordKind::TransferOut}) &&
                  Predicate::equal(InOutCome::Key::assetUid, assetUid) &&
                  Predicate::equal(InOutCome::Key::toAssetUid, toAssetUid) &&
                  Predicate::notEqual(InOutCome::Key::uid, leaveOut.uid()) &&
                  Predicate::isNotNull(InOutCome::Key::txUidFee) &&
                  Predicate::notEqual(InOutCome::Key::txUidFee, "");
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{InOutCome::Key::Date, false}};
    for (const auto& leg : fetch(request))
        if (Record fee = feeWithInOutCome(*leg)) return fee;
    return nullptr;
}

// Refreshes the fee found by the leg's key or builds a new one, then fills text, currency, account
// and amounts on both paths. Date, kind, key and category are set on creation only. The leg needs
// its txUidFee before the call, since both the lookup and the new record take the key from it.
bool TransferLegs::updateFee(const Record& leg, double feeMoney, const Record& lastFee,
                                    const std::shared_ptr<Currency>& feeCurrency,
                                    const std::string& oldAssetUid,
                                    const std::string& oldToAssetUid) {
    if (!leg) return false;
    Record fee = feeWithInOutCome(*leg);
    if (!fee) {
        fee = mb::entity::as<InOutCome>(newObjectForEntityForName(InOutCome::kEntityName));
        if (!fee) return false;
        fee->setDate(leg->Date());
        if (auto d = leg->Date()) fee->setTxDateStr(DateHelper::stringWithFormat(*d, "yyyy-MM-dd"));
        fee->setKind(mb::RecordKind::Expense);
        fee->setTxUidFee(leg->txUidFee());

        // The previous fee's category when it still names one (its
        // toAssetUid would be an account uid, which files under no
        // category); else that of the latest earlier fee between the two
        // accounts; else the fee category; else none.
        std::string category;
        // The uid is looked up, not just copied, so one that names no category leaves the text
        // empty and the next source gets its turn.
        if (lastFee)
            if (auto c = categoryRepository_.categoryByUId(lastFee->categoryUid()))
                category = c->uid();
        if (category.empty()) {
            Record earlier =
                feeLastMoveOutWithAssetUidToAssetUid(*leg, leg->assetUid(), leg->toAssetUid());
            if (earlier)
                if (auto c = categoryRepository_.categoryByUId(earlier->categoryUid()))
                    category = c->uid();
        }
        if (category.empty())
            if (auto c = categoryRepository_.etcCategoryForFee()) category = c->uid();
        if (category.empty()) category = std::string(mb::PseudoUid::Uncategorised);
        fee->setCategoryUid(category);
    }

    std::string content =
        lastFee ? lastFee->Content() : NSStringLocalized::localizedXml("input_transfer_fee");
    fee->setContent(NSStringEasy::trimWhitespaceAndNewline(content));
    fee->setCurrencyUid(feeCurrency ? std::optional<std::string>(feeCurrency->uid())
                                    : std::nullopt);

    // The incoming leg stores the accounts the other way round. For Cash → Card the outgoing leg
    // has Cash in assetUid, the incoming one has it in toAssetUid; both give Cash as source here.
    const bool isOut = leg->kind().isTransferOut();
    auto source = cachedAsset(isOut ? leg->assetUid() : leg->toAssetUid());
    auto target = cachedAsset(isOut ? leg->toAssetUid() : leg->assetUid());

    std::string memo = fee->memo();
    if (NSStringEasy::isEmpty(memo)) {
        memo = fnd::format(kArrowFormat, source ? source->NicName() : std::string(),
                           target ? target->NicName() : std::string());
    } else {
        // Only account names are swapped, so other words in the memo stay. If the source changes
        // from Cash to Bank, "Cash → Card" becomes "Bank → Card". The old uids are read as source
        // and target whatever the leg's kind.
        auto oldSource = cachedAsset(oldAssetUid);
        if (oldSource && source)
            memo = replaceAll(memo, fnd::format(kSourceFormat, oldSource->NicName()),
                              fnd::format(kSourceFormat, source->NicName()));
        auto oldTarget = cachedAsset(oldToAssetUid);
        if (oldTarget && target) memo = replaceAll(memo, oldTarget->NicName(), target->NicName());
    }
    fee->setMemo(NSStringEasy::trimWhitespace(memo));

    fee->setAssetUid(leg->kind().isTransferIn() ? leg->toAssetUid() : leg->assetUid());

    auto mainCurrency = mb::CurrencySettings::shared().mainCurrency;
    // The fee is entered in its own currency and converted by the rate: 10 at a rate of 1.25 is
    // stored as amount 12.5 and amountSub 10. Without a currency both start from the same figure.
    const double mainValue = feeCurrency ? feeMoney * feeCurrency->rate() : feeMoney;
    fee->setAmount(Util::getAmountByMaximumFractionDigits(
        mainValue, mainCurrency ? mainCurrency->point() : 0));
    fee->setAmountSub(
        Util::getAmountByMaximumFractionDigits(feeMoney, feeCurrency ? feeCurrency->point() : 0));
    InOutComeRepository records = recordStore();
    // Comes after the setters above because the calculation is handed the fee itself, with its
    // account, currency and amounts.
    fee->setAmountAccount(records.getAmountAccount(*fee, cachedAsset(fee->assetUid()).get()));
    return records.updateInOutCome(fee, true);
}
