/*
 * Folds the figures table into sections and two overall totals in a single pass over the groups,
 * in the order given. Rows keep their figures unconverted, while every sum is built from amounts
 * first turned into the main currency. Liabilities are summed as negative numbers, so adding them
 * to the assets gives the net worth. The result is a snapshot: a change to figures, flags or edit
 * mode shows only after another build.
 */
#include "accounts/AccountsList.h"

#include <algorithm>

#include "categories/CalcCurrency.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreCodes.h"

namespace mb::accounts {

// Sets only the identity a row needs and leaves the amounts at their defaults; the asset must not
// be null, as it is read at once.
AccountFigures zeroFigures(const std::shared_ptr<Asset>& asset) {
    AccountFigures f;
    f.key = asset->uid();
    f.assetName = asset->NicName();
    f.asset = asset;
    return f;
}

AccountsList buildAccountsList(const std::vector<std::shared_ptr<AssetGroup>>& groups,
                               const AccountFiguresTable& figures, bool editMode,
                               const std::vector<std::string>& helpGroupUids) {
    AccountsList list;
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    for (const auto& group : groups) {
        AccountSection section;
        section.group = group;
        const int status = group->Status();
        section.isCreditCard = status == mb::AssetGroupStatus::CreditCard;
        section.showHelp = std::find(helpGroupUids.begin(), helpGroupUids.end(), group->uid()) !=
                           helpGroupUids.end();
        for (const auto& asset : CommonData::getAssetListByGroupId(group->uid(), false)) {
            list.order.push_back(asset);
            auto it = figures.find(asset->uid());
            AccountFigures f = it != figures.end() ? it->second : zeroFigures(asset);
            // The figures were copied out of the table, so filling in a missing account here
            // leaves the caller's table unchanged.
            if (!f.asset) f.asset = asset;
            if (asset->isDel() == mb::IsDel::AssetHidden) ++section.hiddenCount;
            if (asset->isDel() == mb::IsDel::Live || editMode) section.rows.push_back(f);

            auto currency = CommonData::currencyByUid(asset->currencyUid());
            // An account whose currency is not found is reckoned as if it were in the main
            // currency.
            if (!currency) currency = main;
            auto inMain = [&](double v) {
                return CalcCurrency::calcCurrencyReturnCalcResult(currency.get(), v);
            };
            const double money = inMain(f.money);
            if (status == mb::AssetGroupStatus::DebitCard || asset->isReflect() != 0) {
                section.excludedTotal += money;
                // Skipping only here, after the row and hidden count are done, keeps an excluded
                // account visible while hasIncluded and the overall totals stay untouched.
                continue;
            }
            section.hasIncluded = true;
            section.includedTotal += money;
            if (section.isCreditCard) {
                const double thisMonth = inMain(f.thisMonthMoney);
                const double lastMonth = inMain(f.lastMonthMoney);
                const double pastPay = inMain(f.displayPastPayAmount);
                section.cardCurrentTotal += thisMonth;
                // With this month -200, last month 50 and past pay -30, the card's current total
                // is -150 and its due total -30, while assets gain 50 and liabilities -230. Had
                // last month been -50, they would be -200 and -80, with liabilities at -280 and
                // assets unchanged.
                if (lastMonth > 0) {
                    section.cardCurrentTotal += lastMonth;
                    list.assets += lastMonth;
                } else {
                    section.cardDueTotal += lastMonth;
                    list.liabilities += lastMonth;
                }
                section.cardDueTotal += pastPay;
                list.liabilities += pastPay;
                (thisMonth > 0 ? list.assets : list.liabilities) += thisMonth;
            } else {
                (money > 0 ? list.assets : list.liabilities) += money;
            }
        }
        if (!section.rows.empty() || section.hiddenCount > 0)
            list.sections.push_back(std::move(section));
    }
    return list;
}

}  // namespace mb::accounts
