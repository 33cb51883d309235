// Transfer fee records: an expense of the transfer's source account tied to
// the outgoing leg by the shared key txUidFee.

#include <nlohmann/json.hpp>

#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "storage/InOutComeRepositorySupport.h"

using namespace mb::records;
using store::Predicate;

namespace {

// Replaces the occurrences of from, scanning left to right. The search goes on behind the inserted
// text, so a replacement that contains the searched text is not matched again: "A" to "AA" turns
// "A-A" into "AA-AA" and ends.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty text is found at any position, so without this return the loop would not end.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// The second format is the head of the first, up to the arrow, so updateFee can find the source
// name again in a memo built with the first.
constexpr const char* kArrowFormat = "%@ → %@";
constexpr const char* kSourceFormat = "%@ →";

}  // namespace

// The leg carries the same key as its fee, so the Expense condition is what keeps the transfer's
// own legs out of the result. A leg without a key has no fee and gives null.
InOutComeRepository::Record InOutComeRepository::feeWithInOutCome(const InOutCome& leg) {
    const std::string key = leg.txUidFee();
    if (isNoUid(key)) return nullptr;
    return first(live() && Predicate::equal("txUidFee", key) &&
                 Predicate::equal("Do_Type", std::string(mb::DoType::Expense)));
}

// Looks through the other outgoing legs in this direction, newest first; a transfer from the
// second account back to the first does not match.
InOutComeRepository::Record InOutComeRepository::feeLastMoveOutWithAssetUidToAssetUid(
    const InOutCome& leaveOut, const std::string& assetUid, const std::string& toAssetUid) {
    Predicate p = live() && Predicate::equal("Do_Type", std::string(mb::DoType::TransferOut)) &&
                  Predicate::equal("assetUid", assetUid) &&
                  Predicate::equal("toAssetUid", toAssetUid) &&
                  Predicate::notEqual("uid", leaveOut.uid()) && Predicate::isNotNull("txUidFee") &&
                  Predicate::notEqual("txUidFee", "");
    store::FetchRequest request(InOutCome::kEntityName, p);
    request.sortDescriptors = {{"Date", false}};
    // A leg can hold a key whose fee record is no longer live, so the search goes on to older legs
    // until one yields a fee.
    for (const auto& leg : fetch(request))
        if (Record fee = feeWithInOutCome(*leg)) return fee;
    return nullptr;
}

// Creates or updates the fee of a transfer. The leg needs its txUidFee beforehand, as both the
// lookup and the link of a new fee rest on it. Date, type, key and category are set on a new
// record only; the other fields are written on each call.
bool InOutComeRepository::updateFee(const Record& leg, double feeMoney, const Record& lastFee,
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
        fee->setDo_Type(std::string(mb::DoType::Expense));
        fee->setTxUidFee(leg->txUidFee());

        // The previous fee's category when it still names one (its
        // toAssetUid would be an account uid, which files under no
        // category); else that of the latest earlier fee between the two
        // accounts; else the fee category; else none.
        std::string category;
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

    // An incoming leg holds the receiving account in assetUid and the paying one in toAssetUid, so
    // the two are swapped to name the transfer in its true direction.
    const bool isOut = leg->Do_Type() == mb::DoType::TransferOut;
    auto source = cachedAsset(isOut ? leg->assetUid() : leg->toAssetUid());
    auto target = cachedAsset(isOut ? leg->toAssetUid() : leg->assetUid());

    // An empty memo becomes "Bank → Cash". One with text is kept and has its account names
    // exchanged: "Bank → Cash, rent" becomes "Wallet → Cash, rent" when the source changes from
    // Bank to Wallet. An account that is not found leaves its part unchanged.
    std::string memo = fee->memo();
    if (NSStringEasy::isEmpty(memo)) {
        memo = fnd::format(kArrowFormat, source ? source->NicName() : std::string(),
                           target ? target->NicName() : std::string());
    } else {
        auto oldSource = cachedAsset(oldAssetUid);
        if (oldSource && source)
            memo = replaceAll(memo, fnd::format(kSourceFormat, oldSource->NicName()),
                              fnd::format(kSourceFormat, source->NicName()));
        auto oldTarget = cachedAsset(oldToAssetUid);
        if (oldTarget && target) memo = replaceAll(memo, oldTarget->NicName(), target->NicName());
    }
    fee->setMemo(NSStringEasy::trimWhitespace(memo));

    fee->setAssetUid(leg->Do_Type() == mb::DoType::TransferIn ? leg->toAssetUid()
                                                              : leg->assetUid());

    auto mainCurrency = mb::CurrencySettings::shared().mainCurrency;
    // The rate converts into the main currency: a fee of 10 at rate 1.2 is stored as 12 in amount
    // and as 10 in amountSub. Without a currency the fee counts as it is.
    const double mainValue = feeCurrency ? feeMoney * feeCurrency->rate() : feeMoney;
    fee->setAmount(Util::getAmountByMaximumFractionDigits(
        mainValue, mainCurrency ? mainCurrency->point() : 0));
    fee->setAmountSub(
        Util::getAmountByMaximumFractionDigits(feeMoney, feeCurrency ? feeCurrency->point() : 0));
    // This call is given the fee itself, so it comes after the account, the currency and both
    // amounts are set.
    fee->setAmountAccount(getAmountAccount(*fee, cachedAsset(fee->assetUid()).get()));
    return updateInOutCome(fee, true);
}
