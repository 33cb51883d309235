// Favourites on the entry screen: a favourite fills a new entry, and a shown
// record is stored as a favourite (an equal one, deleted or not, is revived
// and moved to the top instead of a second one made).

#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "entry/EntryFavourites.h"
#include "entry/TemplateDraft.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/RecordKind.h"

namespace Mode = mb::entry::Mode;
namespace Editor = mb::entry::Editor;

EntryFavourites::EntryFavourites(MoneyInputViewCon& form) : form_(form) {}

void EntryFavourites::favButtonSelected() {
    if (form_.mode() == Mode::Show) {
        saveShownAsFavourite();
        return;
    }
    // The favourites list to pick from is a screen of its own; the shell
    // opens it when it is installed and hands the choice back here.
    form_.setReopenMarker("favoriteView");
    form_.closeOpenAction(Editor::AllClosed);
    // The choice may come after the form is gone, so the callback holds it weakly and then does
    // nothing.
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    Navigator::current().pickFavourite(form_, [weak](std::shared_ptr<FavTransaction> fav) {
        auto s = weak.lock();
        if (!s) return;
        // The marker is taken back even when nothing was picked; the rows are then left as they
        // were.
        s->setReopenMarker("");
        if (!fav) return;
        // The old fee goes before the favourite's values come in, so a fee typed earlier does not
        // stay with them.
        s->amounts().didTabBtnCancelFee();
        s->amounts().feeDisable();
        s->favourites().transferDataFromFav(fav);
    });
}

void EntryFavourites::transferDataFromFav() {
    transferDataFromFav(selectedFav_);
}

void EntryFavourites::transferDataFromFav(const std::shared_ptr<FavTransaction>& fav) {
    // templateDraft reads through the pointer, so a null favourite is passed on as nullopt
    // instead.
    form_.fillFromTemplate(fav ? std::optional(mb::entry::templateDraft(*fav, *form_.currencyRepository))
                               : std::nullopt);
}

// Builds a lookup from the form's values, revives the favourite it finds or makes a new one, then
// gives either the form's mark and a new order and stores it.
void EntryFavourites::saveShownAsFavourite() {
    if (!form_.record()) return;
    form_.setReopenMarker("favoriteView");
    // The stored record's currency, not one changed on the form.
    auto currency = form_.currencyRepository->getCurrencyByUid(form_.record()->currencyUid());
    const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
    // Favourites keep the kind a record is stored under, not the form's choice.
    const mb::RecordKind storedKind = transfer ? mb::RecordKind::TransferOut : form_.kind();
    // These values decide which favourite counts as equal. A transfer looks for the TransferOut
    // code, both accounts, memo, payee, amount and currency; an income or expense has its category
    // in place of the second account. A value added here must also be set on a new favourite
    // below, or the next lookup will not match it.
    FavRepository::FavValues lookup{
        {"doType", store::Value(storedKind.code())},
        {"assetUid", store::Value(form_.accountUid())},
        {"memo", store::Value(form_.controls().memoTextView->text())},
        {"payee", store::Value(form_.controls().content->text())},
        {"amountSub", store::Value(form_.amounts().amountInCurrency())},
        {"currencyUid", currency ? store::Value(currency->uid()) : store::Value()},
    };
    if (form_.kind().isIncomeOrExpense())
        lookup.emplace("categoryUid", store::Value(form_.categoryUid()));
    if (transfer) lookup.emplace("toAssetUid", store::Value(form_.toAccountUid()));
    auto fav = form_.favRepository->favoriteObjAlready(lookup);
    // Taken for a found favourite as well: the new order is what moves it.
    const auto order = form_.favRepository->nextAvailble("order", FavTransaction::kEntityName);
    const bool isAdd = !fav;
    if (fav) {
        // A deleted favourite comes back by this flag. Memo, payee, currency, amount and kind are
        // not written again, as they were part of the lookup.
        fav->setIsDel(0);
        fav->setAssetUid(form_.accountUid());
        if (transfer)
            fav->setToAssetUid(form_.toAccountUid());
        else if (form_.kind().isIncomeOrExpense())
            fav->setCategoryUid(form_.categoryUid());
    } else {
        fav = mb::entity::as<FavTransaction>(
            form_.favRepository->newObjectForEntityForName(FavTransaction::kEntityName));
        if (!fav) return;
        fav->setAssetUid(form_.accountUid());
        if (transfer) {
            fav->setToAssetUid(form_.toAccountUid());
        } else {
            fav->setCategoryUid(form_.categoryUid());
        }
        fav->setMemo(form_.controls().memoTextView->text());
        fav->setPayee(form_.controls().content->text());
        fav->setCurrencyUid(currency ? std::optional<std::string>(currency->uid()) : std::nullopt);
        fav->setAmountSub(form_.amounts().amountInCurrency());
        fav->setDoType(storedKind.code());
    }
    // The mark is not part of the lookup, so a found favourite takes the one on the form.
    fav->setMark(form_.mark());
    fav->setOrder(static_cast<int>(order));
    // isAdd tells the repository whether the row is new or was found. On failure the marker is
    // cleared and the form stays open, without a sync.
    if (!form_.favRepository->updateFav(fav, isAdd)) {
        form_.setReopenMarker("");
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
