#include "search/FilterTotals.h"

#include <unordered_set>

#include "foundation/DelegateSettings.h"
#include "search/FilterTreeSelection.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/RecordFilterIds.h"
#include "storage/RecordKind.h"

namespace FilterTotals {
namespace {

using Set = std::unordered_set<std::string>;

Set setOf(const std::vector<std::string>& ids) {
    return Set(ids.begin(), ids.end());
}

template <typename Objects>
Set uidsOf(const Objects& objects) {
    Set out;
    for (const auto& o : objects)
        if (o) out.insert(o->uid());
    return out;
}

}  // namespace

Selected selectedTotals(const Records& period, const FilterTreeSelection& lists) {
    const Set in = setOf(mb::FilterId::categoryUids(*lists.arraySelectInMenuId));
    const Set out = setOf(mb::FilterId::categoryUids(*lists.arraySelectOutMenuId));
    const Set assets = setOf(*lists.arraySelectAssetId);
    const mb::FilterId::PseudoIds pseudo = mb::FilterId::splitPseudoIds(*lists.arraySelectCategoryAssetId);
    const Set outTrans = setOf(pseudo.targets), inTrans = setOf(pseudo.sources),
              outCard = setOf(pseudo.cards);
    const bool card = mb::DelegateSettings::shared().cardCashbookStr == "1";
    const Set transferExpense = uidsOf(CommonData::getAssetTransferList());
    const Set cards = uidsOf(CommonData::getArrayCardAsset(false));
    const bool anyCategory = !in.empty() || !out.empty();
    const bool anyPseudo = pseudo.any();

    auto accountOk = [&](const InOutCome& r, mb::RecordKind kind) {
        if (assets.empty()) return true;
        if (kind.isIncomeOrExpense()) return assets.count(r.assetUid()) > 0;
        return kind.isTransferOut() && (assets.count(r.assetUid()) || assets.count(r.toAssetUid()));
    };
    auto categoryOk = [&](const InOutCome& r, mb::RecordKind kind) {
        return (kind.isIncome() && in.count(r.categoryUid())) ||
               (kind.isExpense() && out.count(r.categoryUid()));
    };
    auto pseudoOk = [&](const InOutCome& r, mb::RecordKind kind) {
        if (!kind.isTransferOut()) return false;
        const std::string from = r.assetUid(), to = r.toAssetUid();
        if (card)
            return (outTrans.count(to) && !cards.count(from)) ||
                   (inTrans.count(from) && !cards.count(to)) ||
                   (outCard.count(to) && !transferExpense.count(from));
        return outTrans.count(to) || inTrans.count(from) || outCard.count(from);
    };

    Selected totals;
    for (const auto& r : period) {
        if (!r) continue;
        const mb::RecordKind kind = r->kind();
        // A transfer counts once, by its outgoing leg.
        if (kind.isTransferIn() || !accountOk(*r, kind)) continue;
        if ((anyCategory || anyPseudo) &&
            !((anyCategory && categoryOk(*r, kind)) || (anyPseudo && pseudoOk(*r, kind))))
            continue;
        const int type = CommonData::displayDoTypeByInOutCome(*r, 1);
        if (type == 0) totals.inmoney += r->amount();
        if (type == 1) totals.outmoney += r->amount();
    }
    return totals;
}

double chartValue(double selected, double total, bool anyTicked) {
    if (!anyTicked || total == 0) return 0;
    return selected < 0 ? 0 : selected;
}

}  // namespace FilterTotals
