// Favourites on the entry screen: a favourite fills a new entry, and a shown
// record is stored as a favourite (an equal one, deleted or not, is revived
// and moved to the top instead of a second one made).

#include "screenkit/base/AppServices.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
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

namespace Mode = mb::entry::Mode;
namespace Kind = mb::entry::Kind;
namespace Editor = mb::entry::Editor;

namespace {

// An account that cannot be found gives an empty title, which leaves the row blank.
std::string nickname(const std::string& uid) {
    auto account = CommonData::assetByUid(uid);
    return account ? account->NicName() : std::string();
}

}  // namespace

void MoneyInputViewCon::favButtonSelected() {
    if (modiType == Mode::Show) {
        saveShownAsFavourite();
        return;
    }
    // The favourites list to pick from is a screen of its own; the shell
    // opens it when it is installed and hands the choice back here.
    addStr = "favoriteView";
    closeOpenAction(Editor::AllClosed);
    std::weak_ptr<MoneyInputViewCon> weak = self();
    Navigator::current().pickFavourite(*this, [weak](std::shared_ptr<FavTransaction> fav) {
        auto s = weak.lock();
        if (!s) return;
        // Cleared even when nothing was picked, so the marker does not outlive the list.
        s->addStr.clear();
        if (!fav) return;
        // The fee is reset before the fill, so that showFeeByAsset() at the end of
        // transferDataFromFav() has the last word on the fee row.
        s->didTabBtnCancelFee();
        s->feeDisable();
        s->transferDataFromFav(fav);
    });
}

void MoneyInputViewCon::transferDataFromFav() {
    transferDataFromFav(selectedFav);
}

void MoneyInputViewCon::transferDataFromFav(const std::shared_ptr<FavTransaction>& fav) {
    fastInputHiddenInt = 1;
    navigationItem()->setRightBarButtonItem(nullptr);
    btnContinue->setHidden(false);
    btnSave->setHidden(false);
    // Without a favourite the form just opens on the expense tab with its buttons showing.
    if (!fav) {
        topSegmentActionDetail(Kind::Expense);
        return;
    }
    const int kind = fav->doType();
    if (kind == 3 || kind == 2 || kind == 4) {
        topSegmentActionDetail(Kind::Transfer);
        // Kind 3 is stored from the paying side, kinds 2 and 4 from the receiving side. With
        // assetUid A and toAssetUid B, kind 3 fills the form as A to B, and kinds 2 and 4 as B to
        // A.
        const bool outgoing = kind == 3;
        assetId = outgoing ? fav->assetUid() : fav->toAssetUid();
        assetInId = outgoing ? fav->toAssetUid() : fav->assetUid();
        accBtn->setTitle(nickname(assetId));
        cateBtn->setTitle(nickname(assetInId));
    } else if (kind == 0 || kind == 1 || kind == 7 || kind == 8) {
        // Has to come before the category is set, because switching the tab clears the category
        // and its row title.
        topSegmentActionDetail(kind);
        categoryId = fav->categoryUid();
        cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(categoryId));
        assetId = fav->assetUid();
        accBtn->setTitle(nickname(assetId));
    } else {
        // Other kinds set the tab only; account and category are not taken from the favourite.
        topSegmentActionDetail(kind);
    }
    auto currency = currencyRepository->getCurrencyByFav(*fav);
    mainMoney = fav->amountSub();
    // A favourite whose currency is not found counts at rate 1 and is shown in the main currency.
    // Otherwise an amount of 20 at a rate of 1.5 gives a mainAmount of 30.
    const double rate = currency ? currency->rate() : 1;
    mainAmount = mainMoney * rate;
    mainCurrencyRate = rate;
    memoTextView->setText(fav->memo());
    content->setText(fav->payee());
    importantInt = fav->mark();
    importBtn->setTitleColor(importantInt ? AppTheme::Label() : AppTheme::icon());
    thisCurrency = currency ? currency : mb::CurrencySettings::shared().mainCurrency;
    amoBtn->setTitle(funcDpMoney(mainMoney, thisCurrency.get()));
    showFeeByAsset();
    viewWillLayoutSubviews();
}

// Looks for an equal favourite first, then either revives it or fills a new one, and writes both
// through the same updateFav() call. Does nothing unless a stored record is shown.
void MoneyInputViewCon::saveShownAsFavourite() {
    if (!modiInOutCome) return;
    addStr = "favoriteView";
    // The stored record's currency, not one changed on the form.
    auto currency = currencyRepository->getCurrencyByUid(modiInOutCome->currencyUid());
    const bool transfer = doType == Kind::Transfer;
    // These fields, with the category or the receiving account added below, decide what counts as
    // equal. The mark and the order are left out, so a favourite differing only in those is reused
    // and gets the new values.
    FavRepository::FavValues lookup{
        {"doType", store::Value(doType)},
        {"assetUid", store::Value(assetId)},
        {"memo", store::Value(memoTextView->text())},
        {"payee", store::Value(content->text())},
        {"amountSub", store::Value(mainMoney)},
        {"currencyUid", currency ? store::Value(currency->uid()) : store::Value()},
    };
    if (doType == Kind::Income || doType == Kind::Expense)
        lookup.emplace("categoryUid", store::Value(categoryId));
    if (transfer) lookup.emplace("toAssetUid", store::Value(assetInId));
    auto fav = favRepository->favoriteObjAlready(lookup);
    // Fetched before the branches, so a revived favourite and a new one both take the next free
    // order number.
    const auto order = favRepository->nextAvailble("order", FavTransaction::kEntityName);
    // Must be read before fav is assigned below; updateFav() needs to know whether the object is
    // new.
    const bool isAdd = !fav;
    if (fav) {
        // Memo, payee, currency and amount are not written again, since the lookup matched on
        // them.
        fav->setIsDel(0);
        fav->setAssetUid(assetId);
        if (transfer)
            fav->setToAssetUid(assetInId);
        else if (doType == Kind::Income || doType == Kind::Expense)
            fav->setCategoryUid(categoryId);
    } else {
        fav = mb::entity::as<FavTransaction>(
            favRepository->newObjectForEntityForName(FavTransaction::kEntityName));
        if (!fav) return;
        fav->setAssetUid(assetId);
        if (transfer) {
            fav->setToAssetUid(assetInId);
        } else {
            fav->setCategoryUid(categoryId);
        }
        fav->setMemo(memoTextView->text());
        fav->setPayee(content->text());
        fav->setCurrencyUid(currency ? std::optional<std::string>(currency->uid()) : std::nullopt);
        fav->setAmountSub(mainMoney);
        // A transfer is stored as 3, which transferDataFromFav() reads as seen from the paying
        // side. That matches assetUid being the paying account here.
        fav->setDoType(transfer ? 3 : doType);
    }
    fav->setMark(importantInt);
    fav->setOrder(static_cast<int>(order));
    // When the write fails the user stays on the screen with a toast, and neither the sync nor the
    // closing alert runs.
    if (!favRepository->updateFav(fav, isAdd)) {
        addStr.clear();
        CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
        return;
    }
    SyncService::current().cloudSync(this);
    ShellServices::current().setCashbookDate("");
    std::weak_ptr<MoneyInputViewCon> weak = self();
    CommonView::ShowNewAlert(self(), NSStringLocalized::localizedXml("inout_edit_message3"), "",
                             NSStringLocalized::localizedXml("ok_text"), [weak](int) {
                                 // The screen is left only when the alert is answered, and the
                                 // weak pointer covers a screen already gone by then.
                                 if (auto s = weak.lock()) s->backButtonSelected();
                             });
}
