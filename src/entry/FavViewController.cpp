/*
 * Lists recent records and turns the tapped one into a favourite. Each appearance reloads dpArray
 * from the record repository and then the table, whose rows index straight into that array, so a
 * change to dpArray must be followed by reloadData. A tap passes the row's record to
 * storeAsFavourite, and only a successful save leads on to the sync and the return to the previous
 * screen.
 */
#include "entry/FavViewController.h"

#include "screenkit/base/SyncService.h"
#include "screenkit/controls/ViewGlobal.h"
#include "entry/EntryRows.h"
#include "entry/MyFavTxTableViewCell.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"

namespace {

constexpr const char* kCellId = "TxTableViewCell";
constexpr double kRowHeight = 55;

void fillRecordRow(MyFavTxTableViewCell& cell, const InOutCome& record, bool last,
                   CurrencyRepository& currencies) {
    const mb::RecordKind kind = record.kind();
    std::string content = record.Content();
    // The instalment text is joined before the test for empty content further down. An instalment
    // without content therefore shows this text, not the account line.
    if (!record.cardDivideMonthStr().empty()) content += " " + record.cardDivideMonthStr();
    const std::string account = entryrows::accountName(record.assetUid());
    cell.lblContent()->setText(content);
    cell.lblContent()->setTextColor(AppTheme::reversal());
    cell.lblAccount()->setTextColor(AppTheme::textLight());
    cell.lblCategory()->setTextColor(AppTheme::textMedium());
    cell.lblSubCategory()->setTextColor(AppTheme::textMedium());
    // The record is the receiving leg: assetUid is the account that receives and toAssetUid the
    // one that sends. They are passed to arrow in swapped order so that the sender comes first.
    if (kind.isTransferIn()) {
        cell.lblCategory()->setText(Config::appTextTransfer());
        cell.lblAccount()->setText(
            entryrows::arrow(entryrows::accountName(record.toAssetUid()), account));
    } else {
        cell.lblCategory()->setText(CommonData::categoryName(record));
        cell.lblSubCategory()->setText(CommonData::subCategoryName(record).value_or(""));
        cell.lblAccount()->setText(account);
    }
    // Without content the content line shows the account line.
    if (content.empty()) cell.lblContent()->setText(cell.lblAccount()->text());
    auto currency = currencies.getCurrencyByUid(record.currencyUid());
    cell.lblAmount()->setText(CalcCurrency::showMoneyByCurrecy(record.amountSub(), currency.get()));
    ui::Color color = AppTheme::textLight();
    if (kind.isIncome()) color = AppTheme::colorInMoney();
    if (kind.isExpense()) color = AppTheme::colorOutMoney();
    // An incoming transfer keeps the light colour unless its receiving account is found and has
    // transferExpense set to 1; then it is coloured like income.
    if (kind.isTransferIn()) {
        auto receiving = CommonData::assetByUid(record.assetUid());
        if (receiving && receiving->transferExpense() == 1) color = AppTheme::colorInMoney();
    }
    cell.lblAmount()->setTextColor(color);
    cell.markFlag()->setHidden(record.mark() != 1);
    cell.lineBottom()->setHidden(!last);
}

}  // namespace

// Creates the controller together with its three repositories. Loading, filling cells and storing
// a favourite use them without a null check, so they must be set before the view appears.
std::shared_ptr<FavViewController> FavViewController::initFavViewController() {
    auto picker = std::make_shared<FavViewController>();
    picker->currencyRepository = std::make_shared<CurrencyRepository>();
    picker->inOutComeRepository = std::make_shared<InOutComeRepository>();
    picker->favRepository = std::make_shared<FavRepository>();
    return picker;
}

void FavViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // shared_from_this works only once a shared_ptr owns the controller, so this cannot move into
    // a constructor.
    auto self = std::static_pointer_cast<FavViewController>(shared_from_this());
    tableSubView = ViewGlobal().viewTableViewPlain(self);
    // cellForRowAtIndexPath casts the dequeued cell without a check, so the factory registered
    // under this id must go on making MyFavTxTableViewCell objects.
    tableSubView->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<MyFavTxTableViewCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(tableSubView);
    baseShowNoDataImage(0, view()->bounds().height() / 4);
}

void FavViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    isShowAd = false;
    setTitle(NSStringLocalized::localizedXml("assets_button_list"));
    showLineTop();
    // Reloading here and not in viewDidLoad picks up records that changed while another screen was
    // in front.
    reloadViewController();
}

void FavViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    tableSubView->setFrame({0, 0, width, ContentHeight()});
    if (viewNoData) {
        // The empty-list image follows dpArray at each layout pass. It is centred across and
        // starts a quarter of the way down: in a view 400 wide, an image 100 wide gets x = 150.
        viewNoData->setHidden(!dpArray.empty());
        viewNoData->setFrame({(width - viewNoData->frame().width()) / 2,
                              view()->bounds().height() / 4, viewNoData->frame().width(),
                              viewNoData->frame().height()});
    }
}

void FavViewController::reloadViewController() {
    // The table is made in viewDidLoad, so a reload asked for earlier would find none. Nothing is
    // lost, as viewWillAppear reloads anyway.
    if (!isViewLoaded()) return;
    takeOutDataForFav();
    tableSubView->reloadData();
    // The layout pass shows or hides the empty-list image, so it has to be requested after dpArray
    // has its new content.
    view()->setNeedsLayout();
}

void FavViewController::takeOutDataForFav() {
    dpArray = inOutComeRepository->recentRecordsForFavourites(kMaxRows);
}

int FavViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dpArray.size());
}

std::optional<double> FavViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> FavViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                            ui::IndexPath path) {
    auto cell = std::static_pointer_cast<MyFavTxTableViewCell>(table.dequeueReusableCell(kCellId, path));
    const auto row = static_cast<size_t>(path.row);
    // Only the last row shows its bottom line: with 3 records that is row 2, where row + 1 equals
    // the size.
    fillRecordRow(*cell, *dpArray[row], row + 1 == dpArray.size(), *currencyRepository);
    return cell;
}

bool FavViewController::storeAsFavourite(const InOutCome& record) {
    const mb::RecordKind kind = record.kind();
    const bool transfer = kind.isTransfer();
    const bool incomeOrExpense = kind.isIncomeOrExpense();
    // These values decide what counts as an equal favourite: kind, account, memo, content,
    // currency and amount, plus the other account for a transfer or the category for income and
    // expense. The mark is not among them, so records that differ only in their mark share one
    // favourite, which takes the mark of the record stored last.
    FavRepository::FavValues lookup{
        {"doType", store::Value(static_cast<std::int64_t>(kind.code()))},
        {"assetUid", store::Value(record.assetUid())},
        {"memo", store::Value(record.memo())},
        {"payee", store::Value(record.Content())},
        {"currencyUid", store::Value(record.currencyUid())},
        {"amountSub", store::Value(record.amountSub())}};
    if (transfer) lookup["toAssetUid"] = store::Value(record.toAssetUid());
    if (incomeOrExpense) lookup["categoryUid"] = store::Value(record.categoryUid());
    auto fav = favRepository->favoriteObjAlready(lookup);
    const bool isAdd = !fav;
    if (isAdd) {
        fav = mb::entity::as<FavTransaction>(
            favRepository->newObjectForEntityForName(FavTransaction::kEntityName));
        // No usable new object means nothing has been saved, and the caller keeps the screen open.
        if (!fav) return false;
    }
    // A favourite that was found gets a new order number as well, which is what moves it when its
    // record is stored again.
    fav->setOrder(static_cast<int>(favRepository->nextAvailble("order", FavTransaction::kEntityName)));
    // The looked-up fields are written with the same values the lookup uses. If one were stored
    // differently, storing the same record again would miss this favourite and add a second one.
    fav->setAssetUid(record.assetUid());
    if (kind.isTransferChoice() || transfer) fav->setToAssetUid(record.toAssetUid());
    if (incomeOrExpense) fav->setCategoryUid(record.categoryUid());
    fav->setMemo(record.memo());
    fav->setPayee(record.Content());
    fav->setCurrencyUid(record.currencyUid());
    fav->setAmountSub(record.amountSub());
    fav->setDoType(kind.code());
    fav->setMark(record.mark());
    // The lookup can return a favourite that was deleted earlier; clearing the flag brings it
    // back.
    fav->setIsDel(0);
    // isAdd tells the repository whether the object is new or one that the lookup found.
    return favRepository->updateFav(fav, isAdd);
}

void FavViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // On a failed save the list stays open and no sync starts, so the sync runs only after the
    // favourite has been stored.
    if (!storeAsFavourite(*dpArray[static_cast<size_t>(path.row)])) return;
    SyncService::current().cloudSync(this);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
