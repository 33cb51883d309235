/*
 * Builds the trees of categories and accounts that the user ticks, in one form with the period's
 * money for the records filter screen and a plainer one for the search panel. Each call makes new
 * rows and takes their ticks from the selection lists, so ticks not yet collected into those lists
 * are lost in a rebuild. The money comes partly from the records passed in and partly from store
 * queries over the same dates. fillAssetMoney() runs afterwards on a finished category tree and
 * adds what the chosen accounts contributed.
 */
#include "search/FilterTrees.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "search/CommonFilter.h"
#include "search/FilterTreeSelection.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryModel.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/LiveRows.h"
#include "storage/RecordFilterIds.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

namespace FilterTrees {
namespace {

using Ids = std::vector<std::string>;
using Set = std::unordered_set<std::string>;

// Serves as the header's menuId and as the parentId of each card row, which is how a tap on a card
// finds its header.
constexpr const char* kCardGroupId = "#OUTCOMECARDGROUP";

bool cardSetting() {
    return mb::DelegateSettings::shared().cardCashbookStr == "1";
}

bool listed(const Ids& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <typename Objects>
Set uidsOf(const Objects& objects) {
    Set out;
    for (const auto& o : objects)
        if (o) out.insert(o->uid());
    return out;
}

// An unset flag reads 0: only 1 marks a deleted row.
bool deleted(int isDel) {
    return isDel == mb::IsDel::Deleted;
}

// parent stays empty for a top row. A child carries its top row's id, which
// FilterTreeSelection::selectRows() needs to bring the top row's tick up to date.
MenuRow row(std::string id, std::string text, std::string parent = {}) {
    auto r = std::make_shared<MenuItem>();
    r->menuId = std::move(id);
    r->text = std::move(text);
    r->parentId = std::move(parent);
    return r;
}

const Ids& categoryList(int type, const FilterTreeSelection& lists) {
    return type == 0 ? *lists.arraySelectInMenuId : *lists.arraySelectOutMenuId;
}

// The sub-categories a main category lists (deleted ones too), when
// sub-categories are in use.
std::vector<std::shared_ptr<CategoryMO>> subCategories(const std::string& mainUid) {
    if (!mb::DelegateSettings::shared().isUseSubCategory) return {};
    return CommonData::getSubCategoryByParentId(mainUid, true);
}

// The transfer-expense accounts grouped by account group, groups in the
// order their first account comes.
std::vector<std::pair<std::string, std::vector<std::shared_ptr<Asset>>>> transferGroups() {
    std::vector<std::pair<std::string, std::vector<std::shared_ptr<Asset>>>> groups;
    for (const auto& a : CommonData::getAssetTransferList()) {
        auto at = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == a->groupUid(); });
        if (at == groups.end()) {
            groups.push_back({a->groupUid(), {}});
            // push_back can move the vector's elements, which makes the old iterator invalid, so
            // it is taken anew.
            at = groups.end() - 1;
        }
        at->second.push_back(a);
    }
    return groups;
}

// Appends one header per account group and under it one row per transfer-expense account, with the
// period's transfers into the account for type 1 and out of it otherwise. The records are read
// without a null test, so period must hold no empty pointers.
void addTransferGroups(int type, const Records& period, const FilterTreeSelection& lists,
                       MenuTree& tree) {
    const std::string_view suffix =
        type == 1 ? mb::FilterId::ExpenseTransfer : mb::FilterId::IncomeTransfer;
    const bool card = cardSetting();
    const Set cards = uidsOf(CommonData::getArrayCardAsset(true));
    const Ids& pseudo = *lists.arraySelectCategoryAssetId;
    for (const auto& [groupUid, accounts] : transferGroups()) {
        auto group = CommonData::getAssetGroupPk(groupUid);
        MenuRow top = row(mb::FilterId::make(groupUid, suffix), group ? group->AssetGroupName() : "");
        top->isTrans = true;
        top->isChecked = listed(pseudo, top->menuId);
        for (const auto& a : accounts) {
            MenuRow child = row(mb::FilterId::make(a->uid(), suffix), a->NicName(), top->menuId);
            child->isTrans = true;
            child->isChecked = listed(pseudo, child->menuId);
            double sum = 0;
            for (const auto& r : period) {
                if (!r->kind().isTransferOut()) continue;
                // mine is the side that must be this account, other the opposite one. A transfer
                // of 300 from B to T adds 300 to T's row on the expense tree; on the income tree
                // it counts for B's row, if B is a transfer-expense account too. Under card
                // accounting it is left out when other is a card.
                const std::string& mine = type == 1 ? r->toAssetUid() : r->assetUid();
                const std::string& other = type == 1 ? r->assetUid() : r->toAssetUid();
                if (mine == a->uid() && !(card && cards.count(other))) sum += r->amount();
            }
            child->money = sum;
            (type == 1 ? child->moveOutMoney : child->moveInMoney) = sum;
            top->money += sum;
            (type == 1 ? top->moveOutMoney : top->moveInMoney) += sum;
            top->arraySubMenu.push_back(child);
        }
        tree.push_back(top);
    }
}

void addCardGroup(const Records& period, const FilterTreeSelection& lists, MenuTree& tree) {
    const Ids& pseudo = *lists.arraySelectCategoryAssetId;
    MenuRow top = row(kCardGroupId, NSStringLocalized::localizedXml("card"));
    top->isCardMoney = true;
    top->isChecked = listed(pseudo, top->menuId);
    InOutComeRepository repo;
    const Set transfer = uidsOf(CommonData::getAssetTransferList());
    for (const auto& c : repo.assetRepository().cardAssetList()) {
        MenuRow child =
            row(mb::FilterId::make(c->uid(), mb::FilterId::ExpenseCard), c->NicName(), kCardGroupId);
        child->isCardMoney = true;
        child->isChecked = listed(pseudo, child->menuId);
        double sum = 0;
        // A payment counts for the card that receives it. Payments from a transfer-expense account
        // are left out, as the card rule in FilterTotals does under card accounting.
        for (const auto& r : period)
            if (r->kind().isTransferOut() && r->toAssetUid() == c->uid() &&
                !transfer.count(r->assetUid()))
                sum += r->amount();
        child->money = child->moveOutMoney = sum;
        top->money += sum;
        top->moveOutMoney += sum;
        top->arraySubMenu.push_back(child);
    }
    tree.push_back(top);
}

}  // namespace

MenuTree recordsCategoryTree(int type, const Records& period, const FilterTreeSelection& lists) {
    const auto started = std::chrono::steady_clock::now();
    const bool card = cardSetting();
    // Stays empty outside the expense tree or without card accounting, and an empty set turns off
    // the card test in the loop below.
    const Set cards = card && type == 1 ? uidsOf(CommonData::getArrayCardAsset(true)) : Set{};
    const mb::RecordKind kind = mb::RecordKind::fromCode(type);
    // The kind's records by category; card purchases wait for the payment.
    std::unordered_map<std::string, std::vector<const InOutCome*>> byCategory;
    for (const auto& r : period) {
        if (r->kind() != kind) continue;
        if (!cards.empty() && cards.count(r->assetUid())) continue;
        byCategory[r->categoryUid()].push_back(r.get());
    }
    auto sumOf = [&](const std::string& uid) {
        double sum = 0;
        if (auto at = byCategory.find(uid); at != byCategory.end())
            for (const auto* r : at->second) sum += r->amount();
        return sum;
    };
    // Asks for records, not for a sum: records whose amounts cancel out to 0 still count as
    // present.
    auto hasRecords = [&](const std::string& uid) {
        auto at = byCategory.find(uid);
        return at != byCategory.end() && !at->second.empty();
    };

    const Ids& list = categoryList(type, lists);
    MenuTree tree;
    CategoryRepository categories;
    for (const auto& m : categories.mainCategoryByInOutType(type, true, true)) {
        const auto subs = subCategories(m.uid);
        Ids subUids;
        for (const auto& s : subs) subUids.push_back(s->uid());
        const CommonFilter::CategoryTicks ticks = CommonFilter::categoryTicks(list, m.uid, subUids);
        auto ticked = [&](const std::string& uid) {
            return std::find(ticks.subs.begin(), ticks.subs.end(), uid) != ticks.subs.end();
        };

        MenuRow top = row(m.uid, m.name);
        top->isChecked = ticks.main;
        // The header's figure covers the main category's own records and those of its
        // sub-categories. With 40 on Food itself, 100 on Lunch and 60 on Dinner, the header shows
        // 200, the children 100 and 60, and the other row 40.
        double total = sumOf(m.uid);
        bool anyRecords = hasRecords(m.uid);
        for (const auto& s : subs) {
            total += sumOf(s->uid());
            anyRecords = anyRecords || hasRecords(s->uid());
            // A deleted sub-category stays visible while the period has records for it. Without
            // any it has added 0 to the total, so skipping it leaves the header's figure right.
            if (deleted(s->isDel()) && !hasRecords(s->uid())) continue;
            MenuRow child = row(s->uid(), s->Name(), m.uid);
            child->money = sumOf(s->uid());
            child->isChecked = ticked(s->uid());
            top->arraySubMenu.push_back(child);
        }
        top->money = total;
        if (!subs.empty() && sumOf(m.uid) != 0) {
            // Has the main category's uid as its menuId, since its records are booked there. isEtc
            // sets it apart: the selection then lists a different id for it, and fillAssetMoney()
            // keeps it out of the header's total.
            MenuRow other =
                row(m.uid, NSStringLocalized::localizedXml("config_assets_category_name1"), m.uid);
            other->money = sumOf(m.uid);
            other->isEtc = true;
            other->isChecked = ticks.other;
            top->arraySubMenu.push_back(other);
        }
        // A deleted main category is kept only when it has both a child row and records in the
        // period.
        if (deleted(m.isDel) && (top->arraySubMenu.empty() || !anyRecords)) continue;
        tree.push_back(top);
    }
    if (type == 1 && card) addCardGroup(period, lists, tree);
    addTransferGroups(type, period, lists, tree);
    fnd::Log::debug("FilterTrees",
                    fnd::format("getCategoryData executionTime = %f",
                                std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                              started)
                                    .count()));
    return tree;
}

MenuTree recordsAccountTree(InOutComeRepository& repo, OptDate start, OptDate end,
                            const Records& period, const FilterTreeSelection& lists) {
    const auto started = std::chrono::steady_clock::now();
    const bool card = cardSetting();
    Ids transfer, cards;
    for (const auto& a : CommonData::getAssetTransferList()) transfer.push_back(a->uid());
    for (const auto& a : CommonData::getArrayCardAsset(true)) cards.push_back(a->uid());
    const Set transferSet(transfer.begin(), transfer.end()), cardSet(cards.begin(), cards.end());
    // Transfers into a transfer-expense account count as spending of the source.
    std::unordered_map<std::string, double> intoTransferExpense;
    for (const auto& r : period)
        if (transferSet.count(r->toAssetUid())) intoTransferExpense[r->assetUid()] += r->amount();
    std::unordered_map<std::string, AssetInOut> sums;
    for (auto& s : RecordSums(repo).sumAssetInOutForFilter("amount", start, end, cards))
        sums.emplace(s.assetUid, s);

    MenuTree tree;
    const Ids& chosen = *lists.arraySelectAssetId;
    for (const auto& g : repo.assetRepository().assetGroupList(false)) {
        // Keyed by the group's uid: two groups may share an order.
        MenuRow top = row(g->uid(), g->AssetGroupName());
        top->isTrans = true;
        for (const auto& a : CommonData::getAssetListByGroupId(g->uid(), true)) {
            auto j = sums.find(a->uid());
            // An account with a non-zero isDel is shown only when the sums hold a row for it.
            if (a->isDel() != 0 && j == sums.end()) continue;
            MenuRow child = row(a->uid(), a->NicName(), top->menuId);
            child->isTrans = true;
            child->isChecked = listed(chosen, a->uid());
            auto h = intoTransferExpense.find(a->uid());
            // Accounts without movement keep the row's default figures and are spared the query
            // below, which runs once per account.
            if ((j != sums.end() && j->second.count > 0) || h != intoTransferExpense.end()) {
                // An account can get here through transfers alone, without a row in sums; j is
                // then the end iterator and must not be read.
                const AssetInOut figures = j != sums.end() ? j->second : AssetInOut{};
                child->inMoney = figures.inAmount;
                // Spending is put together from three parts. With 100 in outAmount, 50 moved into
                // transfer-expense accounts and 30 in outAmountCard, the row shows 180.
                child->outMoney = figures.outAmount +
                                  (h != intoTransferExpense.end() ? h->second : 0) +
                                  figures.outAmountCard;
                child->isCardMoney = card && cardSet.count(a->uid());
                // Copied anew for each account, so nothing the call does to them reaches the next
                // turn.
                Ids t = transfer, c = cards;
                const MoveAmount moved = RecordSums(repo).sumTransFilter("amount", *a, start, end, t, c);
                child->moveInMoney = moved.moveInAmount;
                child->moveOutMoney = moved.moveOutAmount;
            }
            top->arraySubMenu.push_back(child);
        }
        if (!top->arraySubMenu.empty()) tree.push_back(top);
    }
    fnd::Log::debug("FilterTrees",
                    fnd::format("getAseetData executionTime = %f",
                                std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                              started)
                                    .count()));
    return tree;
}

// Overwrites assetMoney on the category rows. With no accounts chosen byCategory stays empty and
// those rows get 0, which also clears the figures of an earlier call.
void fillAssetMoney(MenuTree& tree, const Records& period, const std::vector<std::string>& assets) {
    const Set chosen(assets.begin(), assets.end());
    std::unordered_map<std::string, double> byCategory;
    if (!chosen.empty())
        for (const auto& r : period)
            if (r->kind().isIncomeOrExpense() && chosen.count(r->assetUid()))
                byCategory[r->categoryUid()] += r->amount();
    auto sumOf = [&](const std::string& uid) {
        auto at = byCategory.find(uid);
        return at == byCategory.end() ? 0.0 : at->second;
    };
    for (auto& top : tree) {
        if (top->isTrans || top->isCardMoney) continue;
        double total = sumOf(top->menuId);
        for (auto& child : top->arraySubMenu) {
            child->assetMoney = sumOf(child->menuId);
            // The other row has the main category's uid, and total already starts with that sum.
            // With 40 on the main category and 100 on a sub-category the header gets 140; adding
            // the other row would make it 180.
            if (!child->isEtc) total += child->assetMoney;
        }
        top->assetMoney = total;
    }
}

// Gives ticks without figures. No records are read, so there is no other row, and deleted
// categories are left out whatever was booked on them.
MenuTree panelCategoryTree(int type, const FilterTreeSelection& lists) {
    const Ids& list = categoryList(type, lists);
    MenuTree tree;
    CategoryRepository categories;
    for (const auto& m : categories.mainCategoryByInOutType(type, true, true)) {
        if (deleted(m.isDel)) continue;
        Ids subUids;
        std::vector<std::shared_ptr<CategoryMO>> subs;
        for (const auto& s : subCategories(m.uid))
            if (!deleted(s->isDel())) {
                subs.push_back(s);
                subUids.push_back(s->uid());
            }
        const auto ticks = CommonFilter::categoryTicks(list, m.uid, subUids);
        MenuRow top = row(m.uid, m.name);
        top->isChecked = ticks.main;
        for (const auto& s : subs) {
            MenuRow child = row(s->uid(), s->Name(), m.uid);
            child->isChecked =
                std::find(ticks.subs.begin(), ticks.subs.end(), s->uid()) != ticks.subs.end();
            top->arraySubMenu.push_back(child);
        }
        tree.push_back(top);
    }
    return tree;
}

// The accounts are read once and then handed out by groupUid, so an account whose group is not
// listed does not appear. Groups left without accounts are dropped.
MenuTree panelAccountTree(InOutComeRepository& repo, const FilterTreeSelection& lists) {
    const auto accounts = repo.assetRepository().getAssetList(false);
    const Ids& chosen = *lists.arraySelectAssetId;
    MenuTree tree;
    for (const auto& g : repo.assetRepository().assetGroupList(false)) {
        MenuRow top = row(g->uid(), g->AssetGroupName());
        for (const auto& a : accounts) {
            if (a->groupUid() != g->uid()) continue;
            MenuRow child = row(a->uid(), a->NicName(), g->uid());
            child->isChecked = listed(chosen, a->uid());
            top->arraySubMenu.push_back(child);
        }
        if (!top->arraySubMenu.empty()) tree.push_back(top);
    }
    return tree;
}

}  // namespace FilterTrees
