// The PC manager's account replies: the account tree with balances and the
// card list with their bills, read from the per-account figures.
#include <algorithm>
#include <cmath>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/WebText.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "storage/AccountFigures.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"

namespace {

// These values are compared with AssetGroup::Status() in the account replies and with the
// account's group type on the dashboard, so both must use the same numbering.
constexpr int kCreditCardGroup = 2;
constexpr int kDebitCardGroup = 3;
// Sent in place of an empty link. getCardData also looks it up as an account id, and writes the
// name "(null)" when nothing is found.
constexpr const char* kNoLink = "-1";

// Both 1 and 2 hide an account from the replies; other values leave it listed.
bool isDeleted(const Asset& asset) {
    return asset.isDel() == 1 || asset.isDel() == 2;
}

// The result points into the shared figures table, so it must not be kept across a reload of the
// figures. Null means the account has no figures yet, and the callers then show 0 and still list
// the account.
const AccountFigures* figuresOf(const std::string& uid) {
    const auto& table = CommonData::theAccMoneyDic();
    auto it = table.find(uid);
    return it == table.end() ? nullptr : &it->second;
}

// Blue for what the scheme shows as positive, red otherwise.
std::string colorOf(double amount) {
    // Zero is not positive here, so it takes the same colour as a negative amount.
    const bool positive = amount > 0;
    const bool swapped = mb::DelegateSettings::shared().moneyColor == 1;
    // The comparison works as an exclusive or. An amount of 500 is blue by default; with
    // moneyColor 1 it is true != true, hence red, and -500 becomes blue.
    return positive != swapped ? "#4169e1" : "#dc143c";
}

// The replies are joined by hand, so names and ids pass through here before they go between the
// single quotes that the callers write.
std::string lit(std::string_view text) {
    return WebText::scriptQuoted(text);
}

// The app's current month: a month earlier before the month start day.
int currentMonth() {
    const fnd::Date now = fnd::Date::now();
    int month = DateHelper::month(now);
    // With start day 25, 10 March belongs to month 2 and 10 January to month 12, while the 25th
    // itself is already in the new month. A start day of 0 shifts nothing.
    const int startDay = std::max(1, mb::PeriodSettings::shared().appStartDay);
    if (mb::PeriodSettings::shared().appStartDay != 0 && DateHelper::day(now) < startDay)
        month = month == 1 ? 12 : month - 1;
    return month;
}

// The month follows the start day as in currentMonth, so with start day 25 a group "Debit" reads
// "Debit (Month 2)" on 10 March.
std::string debitGroupName(const std::string& name) {
    const std::string language = Config::LanguageName();
    const int month = currentMonth();
    if (language == "ko") return fnd::format("%@ (%d월)", name, month);
    if (language == "ja" || language == "zh_CN" || language == "zh_TW")
        return fnd::format("%@ (%d月)", name, month);
    return fnd::format("%@ (Month %d)", name, month);
}

}  // namespace

// Builds the tree from the leaves up: a group's node writes its total ahead of its children, so
// the accounts are gathered and summed first. Each group scans the whole cached account list and
// picks its own accounts by group uid.
std::string MyHTTPConnection::getAssetData() {
    const bool decimals = WebText::mainCurrencyHasDecimals();
    auto money = [&](double value) { return WebText::amount(value, decimals); };
    std::vector<std::string> groups;
    for (const auto& group : AssetRepository(services_.stack).assetGroupList(false)) {
        if (group->Status() == kCreditCardGroup) continue;
        const bool debit = group->Status() == kDebitCardGroup;
        double sum = 0;
        std::string items;
        for (const auto& asset : CommonData::assetList()) {
            if (!asset || asset->groupUid() != group->uid() || isDeleted(*asset)) continue;
            const AccountFigures* f = figuresOf(asset->uid());
            const double balance = f ? f->money : 0;
            // An account with a non-zero isReflect keeps its row but stays out of the total,
            // except in a debit-card group, where all listed accounts count. Balances of 100
            // (isReflect 0) and 50 (isReflect 1) in the main currency total 100 in an ordinary
            // group and 150 in a debit-card group.
            if (debit || asset->isReflect() == 0) {
                auto currency = CommonData::currencyByUid(asset->currencyUid());
                // An account whose currency is not found is summed as if it were held in the main
                // currency.
                if (!currency) currency = mb::CurrencySettings::shared().mainCurrency;
                sum += CalcCurrency::calcCurrencyReturnCalcResult(currency.get(), balance);
            }
            // The link is sent for debit cards; accounts of other groups send "-1" even when they
            // hold a linked uid.
            const std::string link =
                debit && !asset->cardAssetUid().empty() ? asset->cardAssetUid() : kNoLink;
            // The row carries the balance as it stands in the figures, while the group's total
            // adds converted values, so the two differ for an account in a foreign currency.
            items += (items.empty() ? "" : ",") + std::string("{assetType:'item',assetId:'") +
                     lit(asset->uid()) + "',assetName:'" + lit(asset->NicName()) + "',color:'" +
                     colorOf(balance) + "',linkAssetId:'" + lit(link) + "',assetMoney:'" +
                     money(balance) + "',leaf:true,iconCls:'task'}";
        }
        // A group with no account left to show is dropped, heading included.
        if (items.empty()) continue;
        const std::string name =
            debit ? debitGroupName(group->AssetGroupName()) : group->AssetGroupName();
        groups.push_back("{assetName:'" + lit(name) + "',assetGroupId:'" + lit(group->uid()) +
                         "',assetType:'group',assetMoney:'" + money(sum) +
                         "',iconCls:'task-folder',expanded:true,children:[" + items + "]}");
    }
    std::string out = "[";
    for (size_t i = 0; i < groups.size(); ++i) out += (i ? "," : "") + groups[i];
    return out + "]";
}

// A card's row differs from an account's row: assetMoney holds last month's bill and notPayMoney
// this month's, while the balance itself decides just the colour.
std::string MyHTTPConnection::getCardData() {
    const bool decimals = WebText::mainCurrencyHasDecimals();
    auto money = [&](double value) { return WebText::amount(value, decimals); };
    AssetRepository assets(services_.stack);
    std::string out = "[";
    bool first = true;
    for (const auto& group : assets.assetGroupList(false)) {
        if (group->Status() != kCreditCardGroup) continue;
        double groupBill = 0, groupNotPaid = 0;
        std::string items;
        for (const auto& card : assets.assetListByGroupUid(group->uid(), false)) {
            if (!card || isDeleted(*card)) continue;
            const AccountFigures* f = figuresOf(card->uid());
            const double m = f ? f->money : 0, thisMonth = f ? f->thisMonthMoney : 0,
                         lastMonth = f ? f->lastMonthMoney : 0,
                         pastPay = f ? f->displayPastPayAmount : 0;
            const std::string link = card->cardAssetUid().empty() ? kNoLink : card->cardAssetUid();
            // The lookup also runs for "-1". Without a match the name is sent as "(null)", the
            // text the write routes read as a missing value.
            const auto linked = CommonData::assetByUid(link);
            items += (items.empty() ? "" : ",") + std::string("{assetId:'") + lit(card->uid()) +
                     "',assetType:'item',assetName:'" + lit(card->NicName()) + "', color:'" +
                     colorOf(m) + "', linkAssetName:'" +
                     lit(linked ? linked->NicName() : "(null)") + "', linkAssetId:'" + lit(link) +
                     "',assetMoney:'" + money(lastMonth) + "',notPayMoney:'" + money(thisMonth) +
                     fnd::format("',jungsanDay:'%d',paymentDay:'%d',leaf:'true',iconCls:'task'}",
                                 fnd::text::intValue(card->Card_DayFin()),
                                 fnd::text::intValue(card->Card_DayPay()));
            if (card->isReflect() == 0) {
                // The sign of last month's figure decides which total it joins. With -300 last
                // month, -120 this month and no past payment the bill is -300 and the unpaid sum
                // -120; with +50 last month the bill is 0 and the unpaid sum -70.
                groupBill += pastPay + (lastMonth <= 0 ? lastMonth : 0);
                groupNotPaid += thisMonth + (lastMonth > 0 ? lastMonth : 0);
            }
        }
        if (items.empty()) continue;
        out += first ? "" : ",";
        // Cleared only once a group is really written, so skipped groups at the front leave no
        // stray comma.
        first = false;
        out += "{             assetGroupId:'" + lit(group->uid()) +
               "',             assetType:'group',             assetName:'" +
               lit(group->AssetGroupName()) + "',             assetMoney:'" + money(groupBill) +
               "',             notPayMoney:'" + money(groupNotPaid) +
               "',             iconCls:'task-folder',             expanded:true,             "
               "children:[" +
               items + "]}";
    }
    return out + "]";
}

namespace {

// A total as the dashboard writes it: two decimals, or the whole number in
// 64 bits (a book's net worth overflows 32 bits in many currencies).
std::string totalText(double value, bool decimals) {
    if (decimals) return fnd::format("%.2f", value);
    // Converting an infinite value or a NaN to an integer is undefined, so it is caught before the
    // cast.
    if (!std::isfinite(value)) return "0";
    // The fraction is cut towards zero: 1234.9 gives 1234 and -1234.9 gives -1234.
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

}  // namespace

// Draws on two sources: the line comes from the record sums by month, the shares from the
// per-account figures. The summary mixes them, with totalAsset from the line and asset and debt
// from the shares, so the three need not add up.
std::string MyHTTPConnection::getDashBoardData() {
    const bool decimals = WebText::mainCurrencyHasDecimals();
    const int t = mb::PeriodSettings::shared().appPeriodType;
    // An upper limit; fewer points are sent when there are fewer periods or totals.
    const size_t points = (t == 6 || t == 8) ? 16 : 8;
    const auto periods = Util::createArrayPeriod(fnd::Date::now(), 1, 6,
                                                 mb::PeriodSettings::shared().appStartDay, true);
    const auto totals = RecordSums(services_.stack).sumTrend(periods, t);
    std::string line;
    double lastTotal = 0;
    size_t written = 0;
    for (size_t i = 0; i < periods.size() && i < totals.size() && written < points; ++i) {
        // A period without a display date uses up no point, which is why the comma and the limit
        // go by `written` and not by the index.
        if (!periods[i].displayDate) continue;
        // The periods are months whatever the app's period type, so each
        // point is labelled by its month.
        const std::string label = DateHelper::stringWithFormat(*periods[i].displayDate, "yyyy-MM");
        line += (written ? "," : "") + std::string("{month:'") + label + "',total:'" +
                totalText(totals[i], decimals) + "',asset:'0.000000',debt:'0.000000'}";
        // After the loop this holds the last month written, which the summary sends as totalAsset;
        // it stays 0 when no point was written.
        lastTotal = totals[i];
        ++written;
    }

    std::vector<const AccountFigures*> entries;
    for (const auto& [uid, f] : CommonData::theAccMoneyDic()) entries.push_back(&f);
    // Accounts follow their group's order, then their own order within it. Ties keep the sequence
    // of the figures table.
    std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
        return a->groupOrder != b->groupOrder ? a->groupOrder < b->groupOrder : a->order < b->order;
    });
    const auto main = mb::CurrencySettings::shared().mainCurrency;
    CurrencyRepository currencies(services_.stack);
    double assetTotal = 0, debtTotal = 0;
    std::string assetList, debtList;
    for (const AccountFigures* f : entries) {
        auto asset = CommonData::assetByUid(f->key);
        if (!asset) continue;
        const int type = CommonData::getAssetGroupTypeAsset(asset);
        if (type == kDebitCardGroup || asset->isReflect() != 0 || isDeleted(*asset)) continue;
        auto currency = currencies.getCurrencyByAsset(*asset);
        if (!currency) currency = main;
        auto inMain = [&](double v) {
            return CalcCurrency::calcCurrencyReturnCalcResult(currency.get(), v);
        };
        // A card counts with both of its bills: -200 this month and -100 last month make a debt of
        // -300.
        const double value = type == kCreditCardGroup
                                 ? inMain(f->thisMonthMoney) + inMain(f->lastMonthMoney)
                                 : inMain(f->money);
        if (value == 0) continue;
        // The sign sorts an account, not its type, so an overdrawn bank account is listed as a
        // debt. Debts keep their minus sign in the list and in debtTotal.
        std::string& list = value > 0 ? assetList : debtList;
        list += (list.empty() ? "" : ",") + std::string("{assetName:'") + lit(asset->NicName()) +
                "', assetMoney:'" + totalText(value, decimals) + "'}";
        (value > 0 ? assetTotal : debtTotal) += value;
    }
    return "{assetLine:[" + line + "], assetRatio:[" + assetList + "], debtRatio:[" + debtList +
           "], " +
           fnd::format("assetSummary:{'totalAsset':'%f', 'asset':'%f', 'debt':'%f'}", lastTotal,
                       assetTotal, debtTotal) +
           "}";
}

// Reads postDataDic without filling it, so parsingData must have run before the call; the write
// methods do that themselves.
std::string MyHTTPConnection::getEachAssetChartData() {
    const auto id = postDataDic.find("assetId");
    if (id == postDataDic.end()) return {};
    const auto asset = CommonData::assetByUid(id->second);
    if (!asset) return {};
    // 133 days are 19 weeks, so of the 20 weeks the first holds the day 133 days ago and the last
    // holds today.
    constexpr int kWeek = 8, kWeeks = 20, kDaysBack = 133;
    const int finDay = fnd::text::intValue(asset->Card_DayFin());
    // Twenty weeks of the app's week, from the week holding the day
    // 133 days ago.
    const fnd::Date back = fnd::Date::now().dateByAddingTimeInterval(-kDaysBack * 86400.0);
    // Used just to find where that week begins; without a start date the count begins at the day
    // itself.
    const EasyDate first(DateHelper::intDefault(back), kWeek, true, finDay);
    fnd::Date start = first.startDate.value_or(back);
    std::vector<EasyDate> periods;
    for (int i = 0; i < kWeeks; ++i) {
        periods.emplace_back(DateHelper::intDefault(start), kWeek, true, finDay);
        // The day can run past the end of the month, as in 28 + 7 = 35, and the step relies on
        // makeDateByInt to carry it into the next month.
        start = DateHelper::makeDateByInt(DateHelper::year(start), DateHelper::month(start),
                                          DateHelper::day(start) + 7);
    }
    const auto values =
        RecordSeries(services_.stack).getInOutForChartByAsset(periods, asset->uid(), kWeek);
    if (!values || values->empty()) return {};
    const bool decimals = WebText::mainCurrencyHasDecimals();
    std::string out = "{assetChartData:[";
    for (size_t i = 0; i < values->size() && i < periods.size(); ++i) {
        // The label falls back to the week's start, and is left empty when neither date is set.
        const auto& shown = periods[i].displayDate ? periods[i].displayDate : periods[i].startDate;
        out += (i ? "," : "") + std::string("{month:'") +
               (shown ? DateHelper::stringWithFormat(*shown, "yyyy-MM-dd") : std::string()) +
               "', assetMoney:'" + WebText::amount((*values)[i], decimals) + "'}";
    }
    return out + "]}";
}
