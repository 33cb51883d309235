/*
 * Shows the sub-currencies kept under the main currency, one line each with its rate, and lets the
 * user add, edit, hide, reorder and refresh them. The shared state is dpArray_:
 * reloadViewController fills it from the repository, the table callbacks read it by row, and
 * hiding or moving a row changes it in step with the store. The add list and the editor are pushed
 * on top, and viewWillAppear reads the list again on return. A rate refresh runs from
 * didTabBtnUpdate through the download to the success or fail handler, and loadingFinsh then
 * unlocks the button.
 */
#include "categories/CurrencySubListViewCon.h"

#include <nlohmann/json.hpp>

#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "categories/CurrencyInputViewController.h"
#include "categories/CurrencyListViewCon.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

namespace CurrencyListType = mb::categories::CurrencyListType;
namespace Glyph = mb::categories::Glyph;
using mb::categories::kRowHeight;

constexpr const char* kCellId = "CurrencySubListCell";
constexpr int kCellTag = 3;
// didTabRightBtn tells the two navigation bar buttons apart by these tags and ignores a sender
// with another one.
constexpr int kTagAdd = 0;
constexpr int kTagEdit = 1;
constexpr int kRateDigits = 8;

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

// One unit with exactly `point` decimals, in the device's decimal sign.
std::string oneUnit(int point) {
    // A point of 2 gives "1.00" where the decimal sign is a dot and "1,00" where it is a comma; a
    // point of 0 gives a plain "1" without a sign.
    std::string text = "1";
    if (point > 0) text += fnd::NumberFormatter::decimalSeparatorOf() + std::string(point, '0');
    return text;
}

void showLoading() {
    CommonView::ShowLoadingWaiting();
}

void hideLoading() {
    CommonView::HideLoadingWaiting();
}

}  // namespace

CurrencySubListViewCon::CurrencySubListViewCon() {
    currencyRepository = std::make_shared<CurrencyRepository>();
    isShowAd = false;
}

// Builds the equation of a row. With main currency KRW, a catalogue USD row reads "USD 1.00 = KRW"
// followed by the rate. Other rows use their own symbol and number of decimals, with the symbol
// before or after the unit as symbolPosition says. Without a main currency the ISO part is empty
// and the rate still shows.
std::string CurrencySubListViewCon::rowText(const Currency& currency) const {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    const std::string mainIso = main ? main->iso() : std::string();
    const std::string rate = Util::getShowMoneyStyle(currency.rate(), kRateDigits);
    std::string right = fnd::format("%@ %@", mainIso, rate);
    std::string left;
    if (currency.insertType() == CurrencyRepository::kInsertCatalogue) {
        left = fnd::format("%@ 1.00", currency.iso());
    } else {
        const std::string one = oneUnit(currency.point());
        left = currency.symbolPosition() == CurrencyRepository::kSymbolAfter
                   ? fnd::format("%@ %@", one, currency.symbol())
                   : fnd::format("%@ %@", currency.symbol(), one);
        // The right side follows the main currency's symbol position, not that of the row's
        // currency, and only for rows outside the catalogue; catalogue rows keep the ISO code in
        // front.
        if (main && main->symbolPosition() == CurrencyRepository::kSymbolAfter)
            right = fnd::format("%@ %@", rate, mainIso);
    }
    return fnd::format("%@ = %@", left, right);
}

// Catalogue rows take their second line from the app's currency table, looked up by ISO code, and
// leave it empty when the code has no entry there. Other rows show their memo.
std::string CurrencySubListViewCon::rowDetail(const Currency& currency) const {
    if (currency.insertType() == CurrencyRepository::kInsertCatalogue) {
        const AppCurrency* entry = CalcCurrency::getAppCurrencyFromIso(currency.iso());
        return entry ? entry->longIso : std::string();
    }
    return currency.memo();
}

void CurrencySubListViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    auto self = std::static_pointer_cast<CurrencySubListViewCon>(shared_from_this());
    tableSubView_ = ViewGlobal().viewTableViewPlain(self);
    tableSubView_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Subtitle, id);
    });
    view()->addSubview(tableSubView_);

    btnUpdate_ = std::make_shared<HButton>();
    btnUpdate_->setTitle(NSStringAwesome::awesomeIcon(Glyph::Refresh));
    btnUpdate_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
    btnUpdate_->setAccessibilityLabel("");
    btnUpdate_->layer().cornerRadius = kButtonSide / 2;
    btnUpdate_->layer().borderWidth = 1;
    btnUpdate_->layer().masksToBounds = false;
    btnUpdate_->layer().shadowColor = ui::Color::black().withAlpha(0.16);
    btnUpdate_->layer().shadowOffset = {0, 2};
    btnUpdate_->layer().shadowOpacity = 1;
    // The button belongs to the screen and keeps this action, so a strong pointer here would form
    // a cycle and the screen would never be freed.
    std::weak_ptr<CurrencySubListViewCon> weak = self;
    btnUpdate_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnUpdate();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnUpdate_);
}

void CurrencySubListViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    const double height = ContentHeight();
    tableSubView_->setFrame({0, 0, width, height});
    // The origin is counted back from the right and bottom edges: a width of 390 puts the left
    // edge at 320. The button overlaps the table, which fills the same area, so it is brought to
    // the front below.
    btnUpdate_->setFrame({width - 70, height - 80, kButtonSide, kButtonSide});
    btnUpdate_->setTitleColor(AppTheme::whiteObuttonIcon());
    btnUpdate_->setBackgroundColor(AppTheme::whiteObuttonBackground());
    btnUpdate_->setCustomHighliteBgColor(AppTheme::BorderSub());
    btnUpdate_->layer().borderColor = AppTheme::whiteObuttonBorder();
    view()->bringSubviewToFront(btnUpdate_);
    if (viewNoData) {
        // A quarter of the way down the height left after 40 points, plus those 40: a view 840
        // high gives 800 * 0.25 + 40 = 240. reloadViewController passes the same value when it
        // shows the image, so change both together.
        const double y = (view()->bounds().height() - 40) * 0.25 + 40;
        viewNoData->setFrame({(width - viewNoData->frame().width()) / 2, y,
                              viewNoData->frame().width(), viewNoData->frame().height()});
    }
}

void CurrencySubListViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(xml("config_setting_list4"));
    showLineTop();
    hideTabbar();
    wasInStack_ = true;
    // Leaving edit mode (its close item runs this again) sends the changes.
    const bool closedEditing = tableSubView_->isEditing() && !isEditMode;
    if (closedEditing) tableSubView_->setEditing(false, false);
    layoutRightButton();
    reloadViewController();
    if (closedEditing) CategoryScreenSupport::cloudSync(this);
}

void CurrencySubListViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
}

void CurrencySubListViewCon::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Pushing the add list or the editor also makes this screen disappear, so the close action
    // waits until the screen is really leaving its parent.
    if (isMovingFromParentViewController() && currencySubListViewConCloseAction) {
        // The copy keeps the callable alive while it runs, even if it replaces or clears the
        // member.
        auto action = currencySubListViewConCloseAction;
        action();
    }
}

void CurrencySubListViewCon::reloadViewController() {
    // The table is created in viewDidLoad, so a call before that has nothing to reload.
    if (!isViewLoaded()) return;
    dpArray_ = currencyRepository->getListCurrencyByMainIso();
    if (dpArray_.empty()) {
        baseShowNoDataImage(0, (view()->bounds().height() - 40) * 0.25 + 40);
        viewNoData->setHidden(false);
    } else if (viewNoData) {
        viewNoData->setHidden(true);
    }
    tableSubView_->reloadData();
}

void CurrencySubListViewCon::layoutRightButton() {
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(Glyph::Plus)};
    // The pen is left out during edit mode, so the buttons must be laid out again whenever
    // isEditMode changes.
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(Glyph::Pen));
    std::weak_ptr<CurrencySubListViewCon> weak =
        std::static_pointer_cast<CurrencySubListViewCon>(shared_from_this());
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->didTabRightBtn(sender);
        },
        shared_from_this(), false);
    ViewGlobal().labelRightNaviButtons(shared_from_this(),
                                       {"config_add_button", "assets_button_modify"});
}

void CurrencySubListViewCon::didTabRightBtn(ui::Control& sender) {
    if (sender.tag() == kTagAdd) {
        auto nav = navigationController();
        if (!nav) return;
        curListViewcon_ = CurrencyListViewCon::initWithType(CurrencyListType::AddSubCurrency);
        // This copies the list but shares the Currency objects, so later additions to or removals
        // from dpArray_ don't reach the pushed screen.
        curListViewcon_->excepArray = dpArray_;
        nav->pushViewController(curListViewcon_, true);
        return;
    }
    if (sender.tag() != kTagEdit) return;
    isEditMode = !isEditMode;
    changeModeEdit();
    layoutRightButton();
    // Editing is switched off at once and the wanted mode is set a moment later. The delayed block
    // reads isEditMode when it runs, so the latest value wins.
    tableSubView_->setEditing(false, false);
    std::weak_ptr<CurrencySubListViewCon> weak =
        std::static_pointer_cast<CurrencySubListViewCon>(shared_from_this());
    fnd::RunLoop::main().after(0.01, [weak] {
        if (auto s = weak.lock()) {
            s->tableSubView_->setEditing(s->isEditMode, true);
            s->tableSubView_->reloadData();
        }
    });
}

// ---- the rate refresh

void CurrencySubListViewCon::didTabBtnUpdate() {
    // isLoading stays set from the tap until the delayed block in loadingFinsh, so a second tap in
    // between starts no second download.
    if (isLoading) return;
    isLoading = true;
    btnUpdate_->setEnabled(false);
    showLoading();
    std::weak_ptr<CurrencySubListViewCon> weak =
        std::static_pointer_cast<CurrencySubListViewCon>(shared_from_this());
    fnd::RunLoop::main().after(kRefreshDelay, [weak] {
        auto s = weak.lock();
        if (!s) {
            // With the screen gone no download starts, so the indicator has to be hidden here.
            hideLoading();
            return;
        }
        const auto& main = mb::CurrencySettings::shared().mainCurrency;
        const std::string mainIso = main ? main->mainIso() : std::string();
        CurrencyRateClient::currencyRate(
            mainIso, true,
            [weak](std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
                // Comes before the check of the weak pointer so that the indicator also goes away
                // when the screen was closed during the download.
                hideLoading();
                auto s = weak.lock();
                if (!s) return;
                // No error doesn't mean there are rates: the reply may still be empty, and
                // successCurrencyUrlReturn handles that case.
                if (error) {
                    CommonView::ShowToastView(CategoryScreenSupport::rateErrorText(*error));
                    s->failCurrencyUrlReturn();
                } else {
                    s->successCurrencyUrlReturn(reply);
                }
                // Needed after success and failure alike, because nothing else enables the button
                // again.
                s->loadingFinsh();
            });
    });
}

// A reply refreshes the catalogue sub-currencies; a rate it lacks, or
// gives as zero or not a number, stays as it was. Nothing changes without
// a reply (inside the update window).
void CurrencySubListViewCon::successCurrencyUrlReturn(
    const std::optional<CurrencyRateReply>& reply) {
    if (reply) {
        const auto& main = mb::CurrencySettings::shared().mainCurrency;
        nlohmann::json rates = nlohmann::json::object();
        // The repository takes the rates as one JSON object keyed by currency code, so the reply
        // is repacked pair by pair.
        for (const auto& [code, rate] : *reply) rates[code] = rate;
        currencyRepository->updateCurrencyRateMySubCurrency(main ? main->mainIso() : std::string(),
                                                            dpArray_, rates);
        // Reads the stored rows back so that the table shows the new rates.
        reloadViewController();
        CategoryScreenSupport::storeChanged(this);
        return;
    }
    CategoryScreenSupport::cloudSync(this);
}

void CurrencySubListViewCon::failCurrencyUrlReturn() {
    CategoryScreenSupport::cloudSync(this);
}

void CurrencySubListViewCon::loadingFinsh() {
    std::weak_ptr<CurrencySubListViewCon> weak =
        std::static_pointer_cast<CurrencySubListViewCon>(shared_from_this());
    // The button stays locked for kRefreshPause after the answer, which spaces out repeated
    // refreshes.
    fnd::RunLoop::main().after(kRefreshPause, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->isLoading = false;
        s->btnUpdate_->setEnabled(true);
        hideLoading();
    });
}

// ---- table

int CurrencySubListViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dpArray_.size());
}

std::optional<double> CurrencySubListViewCon::heightForRowAtIndexPath(ui::TableView&,
                                                                      ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CurrencySubListViewCon::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell =
        std::static_pointer_cast<TextAndDetailCell>(tableView.dequeueReusableCell(kCellId, indexPath));
    // Indexes without a check, relying on numberOfRowsInSection reporting the size of the same
    // array. Code that changes the length of dpArray_ must therefore tell the table.
    const auto& currency = dpArray_[static_cast<size_t>(indexPath.row)];
    cell->setTag(kCellTag);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->textLabel()->setText(rowText(*currency));
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->detailTextLabel()->setText(rowDetail(*currency));
    cell->detailTextLabel()->setFont(AppTheme::fontM(12));
    cell->detailTextLabel()->setTextColor(AppTheme::textLight());
    cell->setBackgroundColor(AppTheme::base());
    cell->lineBottom()->setHidden(false);
    // Each row draws its bottom line and only the first adds a top one, so neighbours share a
    // single line. It is set on every call because a reused cell may come from another position.
    cell->lineTop()->setHidden(indexPath.row != 0);
    return cell;
}

// Hidden, not deleted: the row stays in the store (and can be added again).
void CurrencySubListViewCon::commitEditingStyle(ui::TableView&,
                                                ui::TableViewCellEditingStyle style,
                                                ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dpArray_.size())) return;
    auto currency = dpArray_[static_cast<size_t>(indexPath.row)];
    currency->setIsShow(0);
    // The row leaves dpArray_ only once the store has accepted the change; on failure the list is
    // read again instead.
    if (!currencyRepository->updateCurrency(currency, false)) {
        CategoryScreenSupport::showSaveFailed();
        reloadViewController();
        return;
    }
    // The array shrinks before the table deletes the row, so the row count already matches when
    // the table asks for it.
    dpArray_.erase(dpArray_.begin() + indexPath.row);
    tableSubView_->deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    CategoryScreenSupport::storeChanged(this);
}

void CurrencySubListViewCon::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from,
                                                ui::IndexPath to) {
    const int count = static_cast<int>(dpArray_.size());
    if (from.row < 0 || from.row >= count || to.row < 0 || to.row >= count) return;
    auto moved = dpArray_[static_cast<size_t>(from.row)];
    dpArray_.erase(dpArray_.begin() + from.row);
    // The target is a position in the list after the removal. Moving row 0 of A, B, C, D to 2
    // leaves B, C, D and then gives B, C, A, D. The largest target equals the shortened size,
    // which inserts at the end.
    dpArray_.insert(dpArray_.begin() + to.row, moved);
    bool saved = true;
    for (size_t i = 0; i < dpArray_.size(); ++i) {
        // All rows are renumbered from 0, not just the moved one, so the stored order has no gaps
        // or duplicates.
        dpArray_[i]->setOrderSeq(static_cast<int>(i));
        // The update stands left of && so that it still runs for the remaining rows after one has
        // failed; swapped, the first failure would skip them.
        saved = currencyRepository->updateCurrency(dpArray_[i], false) && saved;
    }
    if (!saved) CategoryScreenSupport::showSaveFailed();
    CategoryScreenSupport::storeChanged(this);
}

void CurrencySubListViewCon::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                     ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dpArray_.size())) return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto nav = navigationController();
    if (!nav) return;
    auto editor = std::make_shared<CurrencyInputViewController>();
    editor->setCurrency(dpArray_[static_cast<size_t>(indexPath.row)]);
    nav->pushViewController(editor, true);
}
