// The entry screen's imported lines, instalment plans and recurring rules as
// the rest of the screen calls them. Until their editors exist each does the
// least the screen needs. The message paste is EntryPaste, the photos
// EntryPhotos, the plan and rule saves EntryPlanner.

#include "backup/RecoveryData.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/MoneyInputViewCon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

double importedAmount(const std::string& text) {
    return fnd::text::doubleValue(fnd::text::replaceOccurrences(text, ",", ""));
}

}  // namespace

void MoneyInputViewCon::recoveryCashData() {
    const auto line = recoveryData;
    if (!line) return;
    // An incoming leg is shown as the transfer it belongs to (its other
    // account sends); a type the file did not name starts as an expense.
    const bool incoming = line->doTypeInt == RecoveryData::kTransferIn;
    mb::RecordKind kind = mb::RecordKind::fromCode(line->doTypeInt);
    if (incoming) kind = mb::RecordKind::TransferChoice;
    if (!kind.isIncomeOrExpense() && !kind.isTransferChoice()) kind = mb::RecordKind::Expense;
    doType = kind;
    auto main = mb::CurrencySettings::shared().mainCurrency;
    thisCurrency = currencyRepository->getCurrencyByMainIsoAndIso(main ? main->iso() : std::string(),
                                                                  line->currency);
    controls_.content->setText(line->content);
    controls_.memoTextView->setText(line->memo);
    controls_.cateBtn->setTitle(std::string());
    topSegmentActionDetail(kind);
    if (line->date) {
        dpSelectedDate(*line->date);
        dpSelectedTime(*line->date);
    }
    mainMoney = importedAmount(line->amountSub.empty() ? line->amount : line->amountSub);
    mainAmount = importedAmount(line->amount);
    mainCurrencyRate = thisCurrency ? thisCurrency->rate() : 1;

    const std::string sending = incoming ? line->categoryUid : line->assetUid;
    const std::string other = incoming ? line->assetUid : line->categoryUid;
    auto account = CommonData::assetByUid(sending);
    assetId = account ? sending : std::string();
    controls_.accBtn->setTitle(account ? account->NicName() : std::string());
    if (kind == mb::RecordKind::TransferChoice) {
        auto receiving = CommonData::assetByUid(other);
        assetInId = receiving ? other : std::string();
        controls_.cateBtn->setTitle(receiving ? receiving->NicName() : std::string());
    } else {
        categoryId = line->categoryUid;
        if (!categoryId.empty()) controls_.cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(categoryId));
    }
    controls_.amoBtn->setTitle(funcDpMoney(mainMoney, thisCurrency.get()));
}


