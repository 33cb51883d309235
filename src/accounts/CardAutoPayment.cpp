#include "accounts/CardAutoPayment.h"

#include <cmath>

#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardSettlement.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/RecordDraft.h"
#include "storage/RecordKind.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kCardAutoPaymentTag = "autopay";

std::shared_ptr<Currency> currencyOf(const Asset& asset) {
    if (auto c = CommonData::currencyByUid(asset.currencyUid())) return c;
    return mb::CurrencySettings::shared().mainCurrency;
}

bool sameCurrency(const std::shared_ptr<Currency>& a, const std::shared_ptr<Currency>& b) {
    return a == b || (a && b && a->uid() == b->uid());
}

bool isMain(const std::shared_ptr<Currency>& currency) {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    return !currency || currency->isMainCurrency() == 1 || sameCurrency(currency, main);
}

int decimalsOf(const std::shared_ptr<Currency>& currency) {
    return currency ? currency->point() : 0;
}

double roundTo(double value, const std::shared_ptr<Currency>& currency) {
    return Util::getAmountByMaximumFractionDigits(value, decimalsOf(currency));
}

std::string dayText(fnd::Date date) {
    return DateHelper::stringWithFormat(date, "yyyy-MM-dd");
}

}  // namespace

std::string CardAutoPayment::legUid(const std::string& cardUid, fnd::Date payDay, int kind) {
    return fnd::format(mb::UidFormat::CardAutoPayment, cardUid, dayText(payDay), kind);
}

bool CardAutoPayment::funcAutoPayment() {
    const fnd::Date now = fnd::Date::now();
    const int today = DateHelper::intDefault(now);
    if (Util::getUserDefaultStandard(kMarkerKey).integerValue() == today) return false;

    AssetRepository assets = appDelegate() ? AssetRepository(*appDelegate()) : AssetRepository();
    bool booked = false, failed = false;
    for (const auto& card : assets.cardAssetList()) {
        if (card->isCardAutoPay() != 1) continue;
        switch (payCard(card, now)) {
            case Outcome::Booked:
                booked = true;
                break;
            case Outcome::Failed:
                failed = true;
                break;
            case Outcome::Skipped:
                break;
        }
    }
    // A run with a failed save is not complete: the next start tries again.
    if (!failed) Util::setUserDefaultStandard(kMarkerKey, fnd::DefaultsValue(today));
    return booked;
}

CardAutoPayment::Outcome CardAutoPayment::payCard(const std::shared_ptr<Asset>& card,
                                                  fnd::Date now) {
    AccountBalanceRepository balances =
        appDelegate() ? AccountBalanceRepository(*appDelegate()) : AccountBalanceRepository();
    // The settlement alone: the card's balance is not needed to pay it.
    const auto table = balances.cardSettlement(card);
    const auto figures = table.find(card->uid());
    if (figures == table.end()) return Outcome::Skipped;
    // The paying account may be hidden, not deleted.
    const auto account = CommonData::assetByUid(card->cardAssetUid());
    if (!account || !mb::isLiveAccount(account->isDel())) return Outcome::Skipped;
    const auto& f = figures->second;
    if (!f.datePastEnd || !f.dateWillEnd) return Outcome::Skipped;

    const int dayPay = mb::card::paymentDay(card->Card_DayPay());
    const int dayFin = mb::card::settlementDay(card->Card_DayFin());
    const auto dates = mb::card::newPayDate(*f.datePastEnd, *f.dateWillEnd, dayPay, dayFin);
    const auto legacy = mb::card::newPayDateLegacy(*f.datePastEnd, *f.dateWillEnd, dayPay, dayFin);
    // Once the payment day has begun the closed cycle's bill is due too.
    const bool due = !(now < dates.paymentDate);
    const fnd::Date payDay = due ? dates.paymentDate : dates.pastPaymentDate;
    const fnd::Date legacyDay = due ? legacy.paymentDate : legacy.pastPaymentDate;
    const double unpaid = due ? f.displayPastPayAmount + f.lastMonthMoney : f.displayPastPayAmount;
    fnd::Log::info(kCardAutoPaymentTag, fnd::format("card %@: unpaid %f", card->NicName(), unpaid));

    // Figures are in the card's currency; less than its smallest unit owed
    // is nothing to pay.
    const auto cardCurrency = currencyOf(*card);
    const double unit = std::pow(10.0, -decimalsOf(cardCurrency));
    if (!(unpaid < 0 && unpaid <= -unit * (1 - 1e-9))) return Outcome::Skipped;

    for (const fnd::Date day : {payDay, legacyDay})
        for (int kind : {mb::RecordKind::TransferIn.code(), mb::RecordKind::TransferOut.code()})
            if (dataByUid(InOutCome::kEntityName, legUid(card->uid(), day, kind))) {
                fnd::Log::info(kCardAutoPaymentTag, "an earlier automatic payment exists");
                return Outcome::Skipped;
            }

    // The pair as one transfer from the paying account to the card, in the
    // card's currency; the writer reckons each leg's account amount.
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    RecordDraft draft;
    draft.kind = mb::RecordKind::TransferOut;
    draft.assetUid = account->uid();
    draft.toAssetUid = card->uid();
    draft.currency = cardCurrency;
    draft.amountSub = roundTo(std::fabs(unpaid), cardCurrency);
    const double rate = isMain(cardCurrency) || !cardCurrency ? 1.0 : cardCurrency->rate();
    draft.amount = roundTo(draft.amountSub * rate, main);
    draft.date = payDay;
    draft.content = NSStringLocalized::localizedXml("inout_edit_lable11");
    draft.memo = fnd::Bundle::mainBundle().localizedString("Automatic Payment", "Automatic Payment");
    draft.uid = legUid(card->uid(), payDay, mb::RecordKind::TransferOut.code());
    draft.otherLegUid = legUid(card->uid(), payDay, mb::RecordKind::TransferIn.code());
    StoreStack* stack = appDelegate();
    if (!stack) return Outcome::Failed;
    auto written = RecordWriter(*stack).change("funcAutoPayment", [&] {
        auto pair = RecordWriter(*stack).write(draft);
        if (!pair.ok() || !pair->otherLeg) return false;
        // Both legs carry the card's change time, the same on every device
        // that books the payment; the card's leg names its partner.
        pair->record->setUtime(card->utime());
        pair->otherLeg->setUtime(card->utime());
        pair->otherLeg->setValue(InOutCome::Key::OppositeAid, pair->record->value(InOutCome::Key::aId));
        return true;
    });
    if (!written.ok()) return Outcome::Failed;
    // Nothing to refresh before the table was first counted.
    if (CommonData::theAccMoneyDic().empty()) return Outcome::Booked;
    // The table of every account counts a credit card by its cycles alone.
    AccountFiguresTable moved = balances.cardSettlement(card);
    moved.merge(balances.sumAssetAll(account));
    if (auto drawnOn = CommonData::assetByUid(account->cardAssetUid()))
        moved.merge(balances.sumAssetAll(drawnOn));
    CommonData::refreshAccMoney(moved);
    return Outcome::Booked;
}
