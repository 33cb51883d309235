// Favourites on the entry screen: a favourite fills a new entry, and a shown
// record is stored as a favourite (an equal one, deleted or not, is revived
// and moved to the top instead of a second one made).

#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "entry/EntryFavourites.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/RecordKind.h"

namespace Mode = mb::entry::Mode;
namespace Editor = mb::entry::Editor;

namespace {

std::string nickname(const std::string& uid) {
    auto account = CommonData::assetByUid(uid);
    return account ? account->NicName() : std::string();
}

}  // namespace

EntryFavourites::EntryFavourites(MoneyInputViewCon& form) : form_(form) {}

void EntryFavourites::favButtonSelected() {
    if (form_.modiType == Mode::Show) {
        saveShownAsFavourite();
        return;
    }
    // The favourites list to pick from is a screen of its own; the shell
    // opens it when it is installed and hands the choice back here.
    form_.addStr = "favoriteView";
    form_.closeOpenAction(Editor::AllClosed);
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    Navigator::current().pickFavourite(form_, [weak](std::shared_ptr<FavTransaction> fav) {
        auto s = weak.lock();
        if (!s) return;
        s->addStr.clear();
        if (!fav) return;
        s->didTabBtnCancelFee();
        s->feeDisable();
        s->favourites().transferDataFromFav(fav);
    });
}

void EntryFavourites::transferDataFromFav() {
    transferDataFromFav(selectedFav_);
}

void EntryFavourites::transferDataFromFav(const std::shared_ptr<FavTransaction>& fav) {
    form_.fastInputHiddenInt = 1;
    form_.navigationItem()->setRightBarButtonItem(nullptr);
    form_.btnContinue->setHidden(false);
    form_.btnSave->setHidden(false);
    if (!fav) {
        form_.topSegmentActionDetail(mb::RecordKind::Expense);
        return;
    }
    const mb::RecordKind recordKind = mb::RecordKind::fromCode(fav->doType());
    if (recordKind.isTransfer() || recordKind.isTransferChoice()) {
        form_.topSegmentActionDetail(mb::RecordKind::TransferChoice);
        const bool outgoing = recordKind.isTransferOut();
        form_.assetId = outgoing ? fav->assetUid() : fav->toAssetUid();
        form_.assetInId = outgoing ? fav->toAssetUid() : fav->assetUid();
        form_.accBtn->setTitle(nickname(form_.assetId));
        form_.cateBtn->setTitle(nickname(form_.assetInId));
    } else if (recordKind.isIncomeOrExpense() || recordKind.isBalanceDifference()) {
        form_.topSegmentActionDetail(recordKind);
        form_.categoryId = fav->categoryUid();
        form_.cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(form_.categoryId));
        form_.assetId = fav->assetUid();
        form_.accBtn->setTitle(nickname(form_.assetId));
    } else {
        form_.topSegmentActionDetail(recordKind);
    }
    auto currency = form_.currencyRepository->getCurrencyByFav(*fav);
    form_.mainMoney = fav->amountSub();
    const double rate = currency ? currency->rate() : 1;
    form_.mainAmount = form_.mainMoney * rate;
    form_.mainCurrencyRate = rate;
    form_.memoTextView->setText(fav->memo());
    form_.content->setText(fav->payee());
    form_.importantInt = fav->mark();
    form_.importBtn->setTitleColor(form_.importantInt ? AppTheme::Label() : AppTheme::icon());
    form_.thisCurrency = currency ? currency : mb::CurrencySettings::shared().mainCurrency;
    form_.amoBtn->setTitle(form_.funcDpMoney(form_.mainMoney, form_.thisCurrency.get()));
    form_.showFeeByAsset();
    form_.viewWillLayoutSubviews();
}

void EntryFavourites::saveShownAsFavourite() {
    if (!form_.modiInOutCome) return;
    form_.addStr = "favoriteView";
    // The stored record's currency, not one changed on the form.
    auto currency = form_.currencyRepository->getCurrencyByUid(form_.modiInOutCome->currencyUid());
    const bool transfer = form_.doType == mb::RecordKind::TransferChoice;
    FavRepository::FavValues lookup{
        {"doType", store::Value(form_.doType.code())},
        {"assetUid", store::Value(form_.assetId)},
        {"memo", store::Value(form_.memoTextView->text())},
        {"payee", store::Value(form_.content->text())},
        {"amountSub", store::Value(form_.mainMoney)},
        {"currencyUid", currency ? store::Value(currency->uid()) : store::Value()},
    };
    if (form_.doType.isIncomeOrExpense())
        lookup.emplace("categoryUid", store::Value(form_.categoryId));
    if (transfer) lookup.emplace("toAssetUid", store::Value(form_.assetInId));
    auto fav = form_.favRepository->favoriteObjAlready(lookup);
    const auto order = form_.favRepository->nextAvailble("order", FavTransaction::kEntityName);
    const bool isAdd = !fav;
    if (fav) {
        fav->setIsDel(0);
        fav->setAssetUid(form_.assetId);
        if (transfer)
            fav->setToAssetUid(form_.assetInId);
        else if (form_.doType.isIncomeOrExpense())
            fav->setCategoryUid(form_.categoryId);
    } else {
        fav = mb::entity::as<FavTransaction>(
            form_.favRepository->newObjectForEntityForName(FavTransaction::kEntityName));
        if (!fav) return;
        fav->setAssetUid(form_.assetId);
        if (transfer) {
            fav->setToAssetUid(form_.assetInId);
        } else {
            fav->setCategoryUid(form_.categoryId);
        }
        fav->setMemo(form_.memoTextView->text());
        fav->setPayee(form_.content->text());
        fav->setCurrencyUid(currency ? std::optional<std::string>(currency->uid()) : std::nullopt);
        fav->setAmountSub(form_.mainMoney);
        fav->setDoType((transfer ? mb::RecordKind::TransferOut : form_.doType).code());
    }
    fav->setMark(form_.importantInt);
    fav->setOrder(static_cast<int>(order));
    if (!form_.favRepository->updateFav(fav, isAdd)) {
        form_.addStr.clear();
        CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
        return;
    }
    SyncService::current().cloudSync(&form_);
    ShellServices::current().setCashbookDate("");
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    CommonView::ShowNewAlert(form_.self(), NSStringLocalized::localizedXml("inout_edit_message3"), "",
                             NSStringLocalized::localizedXml("ok_text"), [weak](int) {
                                 if (auto s = weak.lock()) s->backButtonSelected();
                             });
}
