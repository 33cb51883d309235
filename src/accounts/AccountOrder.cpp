/*
 * Renumbers the listed accounts around a dragged one, leaving a gap between neighbours so that it
 * can take the place between them, then saves all of them in one call.
 */
#include "accounts/AccountOrder.h"

#include <algorithm>

#include "foundation/DateHelper.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"

namespace mb::accounts {

namespace {
constexpr int kFirstOrder = 100;
}

bool moveAccountOrder(const std::vector<std::shared_ptr<Asset>>& listed,
                      const std::vector<std::shared_ptr<Asset>>& allAccounts,
                      const std::shared_ptr<Asset>& moved, const std::shared_ptr<Asset>& target,
                      bool afterTarget, const std::string& groupUid) {
    if (!moved) return false;
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    std::vector<std::shared_ptr<Asset>> changed;
    int n = kFirstOrder;
    int newOrder = 0;
    for (const auto& a : listed) {
        if (a != moved) {
            a->setOrder(n + 1);
            a->setUtime(now);
            changed.push_back(a);
        }
        // n is still the target's base here: a target third in the list has n 104 and order 105,
        // so the moved account gets 106 after it or 104 before it.
        if (a == target) newOrder = afterTarget ? n + 2 : n;
        n += 2;
    }
    if (!target) {
        int greatest = 0;
        for (const auto& a : allAccounts)
            if (a != moved) greatest = std::max(greatest, a->Order());
        newOrder = greatest + 1;
    }
    moved->setOrder(newOrder);
    moved->setUtime(now);
    moved->setGroupUid(groupUid);
    changed.push_back(moved);
    return AssetRepository().updateAssetList(changed, true);
}

}  // namespace mb::accounts
