/*
 * Runs the bar that edits or deletes a whole selection of records at once, over a table borrowed
 * from the list that opened it. A menu choice opens a picker, the note panel or a tagging step,
 * and the answer comes back through a delegate method or callback to one of the apply methods.
 * These work on the shared arraySelectData and write through bulkChange, whose result goes to
 * finishOrTell: success closes the bar by hide, failure leaves it open with a toast. The bar is
 * one shared instance, so its table, flags and close action must be set before each presentation.
 * The pickers and the note panel lie over an overlay on the key window that is taken down apart
 * from them.
 */
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "foundation/Util.h"

#include <algorithm>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/lists/TxTableView.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"
#include "screenkit/base/Navigator.h"

namespace {

constexpr uint32_t kGlyphEditMenu = 61762;
constexpr uint32_t kGlyphDelete = 61944;
// The delete glyph stands at index 1 of the list that viewWillAppear passes for the bar buttons.
// eventRightBtn tests for this tag alone, and every other tag opens the edit menu.
constexpr int kDeleteTag = 1;
// The two account groups that count as cards. menuKeys offers the card tags by them, and
// tagSelection decides by them which outgoing transfers may be tagged.
constexpr int kGroupCreditCard = 2;
constexpr int kGroupDebitCard = 3;
constexpr const char* kDoNotShowPrepaymentHelp = "IsDoNotShowPrepaymentHelp";
// The help with its "do not show again" check.
constexpr int kPrepaymentHelpBeforeTagging = 1;
// The help opened from the menu's link rather than on the way to tagging: its callback reopens the
// menu and tags nothing.
constexpr int kPrepaymentHelpPlain = 0;
constexpr const char* kPrepaymentHelpLink = "PopUpPrepaymentHelp";
constexpr const char* kCardUsageHelpLink = "CardUsageExceptionHelp";

// Looks the account up anew from its uid on each call, so a loop over the selection costs one
// lookup for each record.
int groupStatus(const std::string& assetUid) {
    return CommonData::getAssetGroupTypeAsset(CommonData::assetByUid(assetUid));
}

// Strips spaces, tabs, carriage returns and line feeds from both ends and leaves inner ones alone.
// For a space, a tab, "lunch" and a line feed, first is 2 and last is 6, so 5 characters are kept.
// Text of nothing but such characters gives an empty result, which applyContent refuses.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\n\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Made on the first call and kept until the program ends. What one presentation leaves in its
// members is still there at the next, so whoever presents the bar must overwrite it.
std::shared_ptr<MultiSelectView> MultiSelectView::sharedInstance() {
    static auto instance = std::make_shared<MultiSelectView>();
    return instance;
}

// ---- screen ---------------------------------------------------------------

void MultiSelectView::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    setTitle(NSStringLocalized::localizedXml("assets_button_modify"));
    viewTop_ = std::make_shared<ui::View>();
    lblView_ = std::make_shared<ui::View>();
    lblLog_ = std::make_shared<ui::Label>();
    lblAmountSum_ = std::make_shared<ui::Label>();
    lblLog_->setFont(AppTheme::fontR(14));
    lblAmountSum_->setFont(AppTheme::fontR(14));
    lblAmountSum_->setTextAlignment(ui::TextAlignment::Right);
    char text[128];
    // The localized text serves as the format and must take exactly one int. The 1 is only the
    // starting count until setlblLogText replaces it, and a text longer than the buffer is cut
    // off.
    std::snprintf(text, sizeof text, NSStringEasy::localized("Count selected").c_str(), 1);
    lblLog_->setText(text);
    lblView_->addSubview(lblLog_);
    lblView_->addSubview(lblAmountSum_);
    view()->addSubview(viewTop_);
    view()->addSubview(lblView_);
}

void MultiSelectView::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationMulti(nav);
    auto self = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    // The button handlers hold the bar weakly, because the bar in turn holds the buttons that own
    // them. Strong pointers would make a cycle.
    std::weak_ptr<MultiSelectView> weak = self;
    ViewGlobal factory;
    factory.addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(kGlyphEditMenu), NSStringAwesome::awesomeIcon(kGlyphDelete)},
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->eventRightBtn(sender.tag());
        },
        self, false);
    factory.setNaviLeftClose(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->hide();
        },
        self);
    // Index 0 and the place after it put the summary and the table beneath viewTop_ and lblView_,
    // which viewDidLoad has already added.
    if (topSummaryView) view()->insertSubview(topSummaryView, 0);
    if (myTableview) {
        // The frame has to be read before the table moves in here, since viewDidLayoutSubviews
        // then gives it another one. hide passes the kept frame to closeAction_.
        tableFrame_ = myTableview->frame();
        view()->insertSubview(myTableview, topSummaryView ? 1 : 0);
    }
    showAmountSum();
}

void MultiSelectView::viewDidLayoutSubviews() {
    const double w = view()->bounds().width();
    viewTop_->setFrame({0, 0, w, 36});
    viewTop_->setBackgroundColor(AppTheme::headerSelected());
    lblView_->setFrame({0, 36, w, 44});
    lblView_->setBackgroundColor(AppTheme::headerSelectedActive());
    lblAmountSum_->setFrame({w - 115, 0, 100, 44});
    lblLog_->setFrame({15, 0, w - 100, 44});
    lblAmountSum_->setTextColor(AppTheme::white());
    lblLog_->setTextColor(AppTheme::white());
    // 80 is the height of the two strips above, 36 and 44. The summary keeps its own height and is
    // only moved and widened.
    if (topSummaryView) topSummaryView->setFrame({0, 80, w, topSummaryView->frame().height()});
    if (!myTableview) return;
    myTableview->setBackgroundColor(AppTheme::background());
    const double k = ContentHeight();
    // The table starts below the strips at 80, or lower for types 2 and 3, and fills the rest:
    // with k at 700, type 2 gives top 128 and height 572. A type above 3 yields -1, and the table
    // then keeps the frame it has.
    const double top = multiSelectViewType <= 1 ? 80 : multiSelectViewType == 2 ? 128
                       : multiSelectViewType == 3 ? 178
                                                  : -1;
    if (top >= 0) myTableview->setFrame({0, top, w, k - top});
}

// ---- count and sum --------------------------------------------------------

void MultiSelectView::setlblLogText(const std::string& text) {
    // The labels are made in viewDidLoad, so a call before the first presentation must load the
    // view first. Otherwise lblLog_ would still be null on the next line.
    if (!isViewLoaded()) view();
    lblLog_->setText(text);
    showAmountSum();
}

// Income adds and expense subtracts, while transfers count only with isTransSum set. Income of
// 500, an expense of 120 and an outgoing transfer of 30 give 380 without the flag and 350 with it.
// With no selection the sum is 0.
double MultiSelectView::amountSum() const {
    double sum = 0;
    if (!arraySelectData) return sum;
    for (const auto& r : *arraySelectData) {
        const auto kind = r->kind();
        if (kind.isIncome() || (isTransSum && kind.isTransferIn())) sum += r->amount();
        if (kind.isExpense() || (isTransSum && kind.isTransferOut())) sum -= r->amount();
    }
    return sum;
}

void MultiSelectView::showAmountSum() {
    if (!lblAmountSum_) return;
    lblAmountSum_->setText(CalcCurrency::showMoneyByCurrecy(
        amountSum(), mb::CurrencySettings::shared().mainCurrency.get()));
}

// ---- closing --------------------------------------------------------------

void MultiSelectView::closePickers() {
    // The picker pointers stay set after hiding, so a later call can hide the same picker again.
    // The note panel is not closed here; that takes closeViewContent.
    if (monthSelectView_) monthSelectView_->hide();
    if (tempCateAcc_) {
        tempCateAcc_->hide();
        tempCateAcc_->removeFromSuperview();
    }
    removeOverlay();
}

void MultiSelectView::hide() {
    closePickers();
    // Empties the list in place, so arraySelectData itself stays set. References to the selection
    // held by a caller up the stack refer to an empty list from here on.
    if (arraySelectData) arraySelectData->clear();
    // The table leaves this view before closeAction_ runs, so the action finds it without a
    // superview and can put it back where it belongs.
    if (myTableview) myTableview->removeFromSuperview();
    if (auto presenter = presentingViewController())
        presenter->dismissViewControllerAnimated(false);
    if (closeAction_) closeAction_(tableFrame_);
    fnd::RunLoop::main().after(kHideNotifyDelay, [] {
        fnd::NotificationCenter::defaultCenter().post("HideMultiSelectView");
    });
}

// ---- menu -----------------------------------------------------------------

void MultiSelectView::eventRightBtn(int tag) {
    if (tag == kDeleteTag)
        deleteSelection();
    else
        editData();
}

// The order of the keys is the order of the menu rows. The card tag needs isCardUsageException and
// every record on a credit or debit card; prepayment also needs all of them on one credit card.
// Two records on the same credit card give six rows, on two different cards five, and one record
// on another kind of account brings it back to four.
std::vector<std::string> MultiSelectView::menuKeys() const {
    std::vector<std::string> keys{kUpdateAllDate, kUpdateAllCategory, kUpdateAllAsset,
                                  kUpdateAllContent};
    if (!isCardUsageException || !arraySelectData || arraySelectData->empty()) return keys;
    bool allCards = true;
    for (const auto& r : *arraySelectData) {
        const int status = groupStatus(r->assetUid());
        allCards = allCards && (status == kGroupCreditCard || status == kGroupDebitCard);
    }
    if (!allCards) return keys;
    keys.push_back(kCardUsageException);
    const std::string first = arraySelectData->front()->assetUid();
    const bool oneAccount =
        std::all_of(arraySelectData->begin(), arraySelectData->end(),
                    [&](const auto& r) { return r->assetUid() == first; });
    if (oneAccount && groupStatus(first) == kGroupCreditCard) keys.push_back(kPrepayment);
    return keys;
}

void MultiSelectView::editData() {
    closePickers();
    const auto keys = menuKeys();
    std::weak_ptr<MultiSelectView> weak = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    // The keys are copied into the handler, so a row number is read against the menu as it was
    // shown, even if the selection has changed since. A row outside the list is ignored.
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak, keys](int row) {
        auto s = weak.lock();
        if (!s || row < 0 || row >= static_cast<int>(keys.size())) return;
        const std::string& key = keys[static_cast<std::size_t>(row)];
        if (key == kUpdateAllDate) s->openDatePicker();
        if (key == kUpdateAllCategory) s->openCategoryPicker();
        if (key == kUpdateAllAsset) s->openAccountPicker();
        if (key == kUpdateAllContent) s->showViewContent();
        if (key == kCardUsageException || key == kPrepayment) {
            // The view is carried into a delayed call, so the text of the tag constants must
            // outlive this handler.
            const std::string_view tag =
                key == kPrepayment ? mb::SystemTag::Prepayment : mb::SystemTag::CardUsageException;
            // Serves both as the direct step and as the callback of the help screen. The bar is
            // locked again when the timer fires, and nothing happens if it is gone by then.
            auto tagLater = [weak, tag] {
                fnd::RunLoop::main().after(kTagDelay, [weak, tag] {
                    if (auto bar = weak.lock()) bar->tagSelection(tag);
                });
            };
            // Prepaid spending is explained once before the first tagging,
            // until the person asks not to see it again.
            const bool skipHelp =
                Util::getUserDefaultStandard(kDoNotShowPrepaymentHelp).stringValue().value_or("") == "YES";
            // With the help shown, tagging waits for the callback given to that screen. If no
            // screen could be made, control falls through to tagLater, so the choice is still
            // carried out.
            if (key == kPrepayment && !skipHelp) {
                if (auto screen = Navigator::current().makePrepaymentHelp(kPrepaymentHelpBeforeTagging, tagLater)) {
                    s->presentViewController(screen, false);
                    return;
                }
            }
            tagLater();
        }
    });
    // Must have an entry for every key menuKeys can return, because at() throws on a missing one.
    // A new menu entry needs its key there, its name here and its branch in the handler above.
    static const std::map<std::string, std::string> names{
        {kUpdateAllDate, "multi_modify_date"},       {kUpdateAllCategory, "multi_modify_category"},
        {kUpdateAllAsset, "multi_modify_asset"},     {kUpdateAllContent, "multi_modify_note"},
        {kCardUsageException, "tag_card_usage_exception"}, {kPrepayment, "tag_prepayment"}};
    for (const auto& key : keys) sheet->arrayNames.push_back(NSStringLocalized::localizedXml(names.at(key)));
    sheet->arrayKey = keys;
    sheet->settingSelectedIndex(-1);
    std::vector<std::string> links;
    // One entry for each key and in the same order, so that a link belongs to the row with the
    // same index.
    for (const auto& key : keys)
        links.push_back(key == kCardUsageException ? kCardUsageHelpLink
                        : key == kPrepayment       ? kPrepaymentHelpLink
                                                   : "");
    // The sheet owns this callback, so it is captured weakly; a strong pointer would keep the
    // sheet alive through itself. It is dismissed first, which frees the bar to present the help
    // in its place.
    sheet->setArrayHelpLink(links, [weak, sheetWeak = std::weak_ptr<HActionSheet>(sheet)](
                                       const std::string& link) {
        auto s = weak.lock();
        if (!s) return;
        if (auto open = sheetWeak.lock()) open->dismissViewControllerAnimated(false);
        s->openMenuHelp(link);
    });
    presentViewController(sheet, false);
}

void MultiSelectView::openMenuHelp(const std::string& link) {
    std::weak_ptr<MultiSelectView> weak = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    // The menu comes back when the help closes.
    auto reopen = [weak] {
        if (auto s = weak.lock()) s->editData();
    };
    if (link == kPrepaymentHelpLink) {
        if (auto screen = Navigator::current().makePrepaymentHelp(kPrepaymentHelpPlain, reopen))
            presentViewController(screen, false);
        // Leaves even when no screen was made, so the prepayment link never ends up in the card
        // usage popup below.
        return;
    }
    PopUpUrlUtil::popUpHelpCardUsageException(*this);
}

// ---- delete ---------------------------------------------------------------

void MultiSelectView::deleteSelection() {
    closePickers();
    std::weak_ptr<MultiSelectView> weak = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    CommonView::ShowNewAlert(shared_from_this(), NSStringLocalized::localizedXml("popup_message8"),
                             NSStringLocalized::localizedXml("no_text"),
                             NSStringLocalized::localizedXml("yes_text"), [weak](int answer) {
                                 auto s = weak.lock();
                                 // Only answer 1 deletes. The selection is checked now rather than
                                 // when the alert opens, since it may have changed while the alert
                                 // was up.
                                 if (!s || answer != 1 || !s->arraySelectData) return;
                                 // A reference is enough here: the list is cleared only by hide,
                                 // which finishOrTell calls after bulkChange has returned.
                                 const auto& selection = *s->arraySelectData;
                                 s->finishOrTell(s->bulkChange("deleteWithArray", [&] {
                                     return InOutComeRepository().deleteWithArray(selection);
                                 }));
                             });
}

// ---- pickers --------------------------------------------------------------

void MultiSelectView::showOverlay() {
    auto window = ui::Window::keyWindow();
    if (!window) return;
    // The overlay view is made once and used again, but its frame and colour are set on each
    // showing, so it follows a changed window size or theme.
    if (!viewOverLay_) viewOverLay_ = std::make_shared<ui::View>();
    viewOverLay_->setFrame(window->bounds());
    viewOverLay_->setBackgroundColor(AppTheme::colorBgOverlay());
    window->addSubview(viewOverLay_);
}

void MultiSelectView::removeOverlay() {
    if (viewOverLay_) viewOverLay_->removeFromSuperview();
}

// Makes a new calendar each time. Its answers arrive as delegate calls: a tapped day redraws it,
// the done button goes on to applyDate, and closing it only removes the overlay.
void MultiSelectView::openDatePicker() {
    showOverlay();
    auto window = ui::Window::keyWindow();
    monthSelectView_ = MonthSelectView::initWithMonthSelectView(
        {0, 0, window ? window->bounds().width() : 0, 0}, 1);
    monthSelectView_->delegate = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    monthSelectView_->drawCalByDate(fnd::Date::now());
    monthSelectView_->show(nullptr);
}

void MultiSelectView::openCategoryPicker() {
    if (!arraySelectData || arraySelectData->empty()) return;
    showOverlay();
    // The first record alone decides which picker opens. If it is an expense, expense categories
    // are offered whatever the others are, and a record that is neither expense nor income leads
    // to the pair of accounts.
    const auto& first = *arraySelectData->front();
    const auto kind = first.kind();
    const int type = kind.isExpense()  ? mb::entry::Picker::ExpenseCategories
                     : kind.isIncome() ? mb::entry::Picker::IncomeCategories
                                       : mb::entry::Picker::TransferPair;
    tempCateAcc_ = CateAccSelectView::initCateAccSeleViewType(
        type, std::static_pointer_cast<MultiSelectView>(shared_from_this()));
    tempCateAcc_->isShowEditButton = false;
    tempCateAcc_->isHideAddBtn = true;
    // A transfer picker starts from one account already known: the one in toAssetUid for an
    // incoming transfer, otherwise the record's own.
    if (type == mb::entry::Picker::TransferPair)
        tempCateAcc_->firstAsset =
            CommonData::assetByUid(kind.isTransferIn() ? first.toAssetUid() : first.assetUid());
    tempCateAcc_->showCateAssetTab(type, viewOverLay_);
}

void MultiSelectView::openAccountPicker() {
    showOverlay();
    tempCateAcc_ = CateAccSelectView::initCateAccSeleViewType(
        mb::entry::Picker::Account, std::static_pointer_cast<MultiSelectView>(shared_from_this()));
    tempCateAcc_->isShowEditButton = false;
    tempCateAcc_->isHideAddBtn = true;
    tempCateAcc_->cateAccRestart(mb::entry::Picker::Account, viewOverLay_);
}

void MultiSelectView::doneCateAccSelect(int code, const store::ObjectPtr& main,
                                        const store::ObjectPtr& sub) {
    // This code reports a toggled row and not a choice, so the picker stays open and nothing is
    // written.
    if (code == mb::entry::Picker::CategoryRowToggled) return;
    std::weak_ptr<MultiSelectView> weak = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    // Both picked objects are captured by value, which keeps them alive until the timer fires,
    // even if the picker has let go of them.
    fnd::RunLoop::main().after(kPickerDelay, [weak, code, main, sub] {
        if (auto s = weak.lock()) s->applyPicked(code, main, sub);
    });
}

// Chooses the edit from the picker code, closes the pickers, then runs it. A code that matches no
// branch leaves edit empty, so the pickers close and nothing is written.
void MultiSelectView::applyPicked(int code, const store::ObjectPtr& main,
                                  const store::ObjectPtr& sub) {
    if (!arraySelectData) return;
    InOutComeRepository records;
    const auto& selection = *arraySelectData;
    namespace P = mb::entry::Picker;
    std::function<bool()> edit;
    if (code == P::Account || code == P::GroupAccount) {
        // The chosen account comes as main for Account but as sub for GroupAccount. A pick that is
        // missing or no Asset makes the edit return true without an update.
        auto asset = std::dynamic_pointer_cast<Asset>(code == P::Account ? main : sub);
        // Captures records and selection by reference, which holds only because the edit runs
        // before this method returns. It must not be stored for later.
        edit = [&, asset] { return !asset || records.updateAssetArrayData(selection, asset); };
    } else if (code == P::IncomeCategories || code == P::ExpenseCategories) {
        // The more exact choice wins: a subcategory if one was picked, otherwise the main
        // category.
        auto category = std::dynamic_pointer_cast<CategoryMO>(sub ? sub : main);
        edit = [&, category] {
            return !category || records.updateCategoryArrayData(selection, category);
        };
    } else if (code == P::TransferPair) {
        auto from = std::dynamic_pointer_cast<Asset>(main);
        auto to = std::dynamic_pointer_cast<Asset>(sub);
        // Both ends are needed. With either account missing, no record is updated.
        edit = [&, from, to] {
            return !from || !to || records.updateTransferInOutComeArray(selection, from, to);
        };
    }
    closePickers();
    if (edit) finishOrTell(bulkChange("updateArrayData", edit));
}

void MultiSelectView::didHideCateAccSelectView(CateAccSelectView&) {
    if (tempCateAcc_) tempCateAcc_->removeFromSuperview();
    removeOverlay();
}

void MultiSelectView::didSelectCalendarDay(int day) {
    if (monthSelectView_) monthSelectView_->drawCal(day);
}

void MultiSelectView::doneCalendarClose(MonthSelectView&) { removeOverlay(); }

void MultiSelectView::didTabDoneButton(std::optional<fnd::Date> date) {
    if (monthSelectView_) monthSelectView_->hide();
    removeOverlay();
    // Without a date the calendar and overlay still go away, and the records stay as they are.
    if (date) applyDate(*date);
}

void MultiSelectView::applyDate(fnd::Date date) {
    if (!arraySelectData) return;
    auto& selection = *arraySelectData;
    finishOrTell(bulkChange("updateDateInOutComeArray", [&] {
        return InOutComeRepository().updateDateInOutComeArray(selection, date);
    }));
}

// ---- content --------------------------------------------------------------

void MultiSelectView::showViewContent() {
    // Removes a panel left from an earlier opening. Without this, a second one would be laid over
    // it and the pointer to the first lost.
    closeViewContent();
    showOverlay();
    const double w = view()->bounds().width(), h = view()->bounds().height();
    // Leaves 20 on each side up to a width of 500: a view 390 wide gives 350, one 1024 wide gives
    // 500.
    const double panelWidth = std::min(w - 40, 500.0);
    const double panelHeight = Config::IS_IPHONE_5() ? 150 : 180;
    viewContent_ = std::make_shared<ui::View>();
    viewContent_->layer().cornerRadius = 9;
    viewContent_->layer().masksToBounds = true;
    viewContent_->setBackgroundColor(AppTheme::base());
    viewContent_->setFrame({(w - panelWidth) / 2, h, panelWidth, panelHeight});
    auto title = std::make_shared<ui::Label>();
    title->setText(NSStringLocalized::localizedXml("multi_modify_note"));
    title->setTextColor(AppTheme::reversal());
    title->setFont(AppTheme::fontB(16));
    title->sizeToFit();
    title->setFrame({20, 25, title->frame().width(), title->frame().height()});
    viewContent_->addSubview(title);
    // The field and its underline are made once and moved into each new panel. Making them inside
    // this check also registers the handler once, not again at every opening.
    if (!field_) {
        field_ = std::make_shared<ui::TextField>();
        field_->setDelegate(std::static_pointer_cast<MultiSelectView>(shared_from_this()));
        field_->setReturnKeyType(ui::ReturnKeyType::Done);
        std::weak_ptr<MultiSelectView> weak =
            std::static_pointer_cast<MultiSelectView>(shared_from_this());
        field_->addAction(
            [weak](ui::Control&) {
                auto s = weak.lock();
                // Typing takes back the red that didTabContentUpdateBtn gives the underline after
                // a refused text.
                if (s && !s->field_->text().empty())
                    s->fieldUnderLine_->setBackgroundColor(AppTheme::BorderMain());
            },
            ui::ControlEvents::EditingChanged);
        fieldUnderLine_ = std::make_shared<ui::View>();
    }
    field_->setBackgroundColor(AppTheme::base());
    field_->setTextColor(AppTheme::textStrong());
    field_->setFont(AppTheme::fontR(15));
    const double fieldY = title->frame().maxY() + (Config::IS_IPHONE_5() ? 10 : 20);
    field_->setFrame({20, fieldY, panelWidth - 40, 35});
    fieldUnderLine_->setFrame({20, field_->frame().maxY() + 1, panelWidth - 40, 1});
    fieldUnderLine_->setBackgroundColor(AppTheme::BorderMain());
    viewContent_->addSubview(field_);
    viewContent_->addSubview(fieldUnderLine_);
    const double buttonY = field_->frame().maxY() + 10;
    std::weak_ptr<MultiSelectView> weak = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    // Two buttons, each half the panel wide: 0 closes on the left, 1 applies on the right. The
    // index is captured by value, so each handler keeps its own.
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_shared<CommonButton>();
        button->setFrame({panelWidth / 2 * i, buttonY, panelWidth / 2, panelHeight - buttonY});
        button->setTitle(NSStringLocalized::localizedXml(i == 0 ? "close_text" : "assets_button_modify"));
        button->setTitleColor(i == 0 ? AppTheme::textStrong() : AppTheme::red());
        button->titleLabel()->setFont(AppTheme::fontR(15));
        button->addAction(
            [weak, i](ui::Control&) {
                auto s = weak.lock();
                if (!s) return;
                if (i == 0) {
                    s->closeViewContent();
                    s->removeOverlay();
                } else {
                    s->didTabContentUpdateBtn();
                }
            },
            ui::ControlEvents::TouchUpInside);
        viewContent_->addSubview(button);
    }
    auto separator = std::make_shared<ui::View>();
    separator->setBackgroundColor(AppTheme::BorderMain());
    separator->setFrame({panelWidth / 2, buttonY + 20, 1, panelHeight - buttonY - 55});
    viewContent_->addSubview(separator);
    view()->addSubview(viewContent_);
    // The animation holds its own pointer to this panel, so closing or replacing viewContent_
    // meanwhile does not affect it.
    auto panel = viewContent_;
    // The panel was placed at y = h, just below the visible area, and slides up from there. With w
    // 390 and h 840 it comes to rest at x 20 and y 240.
    const ui::Rect target{(w - panelWidth) / 2, h / 3 - 40, panelWidth, panelHeight};
    ui::View::animate(0.4, [panel, target] { panel->setFrame(target); });
    fnd::RunLoop::main().after(0.1, [weak] {
        if (auto s = weak.lock()) s->field_->becomeFirstResponder();
    });
}

// Drops the panel but keeps field_ for the next opening. The overlay is a separate step, which the
// close button takes right after this call.
void MultiSelectView::closeViewContent() {
    if (viewContent_) viewContent_->removeFromSuperview();
    viewContent_.reset();
    if (field_) field_->setText("");
}

bool MultiSelectView::textFieldShouldReturn(ui::TextField&) {
    didTabContentUpdateBtn();
    return true;
}

void MultiSelectView::didTabContentUpdateBtn() {
    // False means that nothing was attempted, because the text was blank or there is no selection.
    // A save that fails returns true and is reported by finishOrTell, so the red underline marks
    // refused input only.
    if (!applyContent(field_ ? field_->text() : std::string())) {
        if (fieldUnderLine_) fieldUnderLine_->setBackgroundColor(AppTheme::red());
        std::weak_ptr<MultiSelectView> weak =
            std::static_pointer_cast<MultiSelectView>(shared_from_this());
        fnd::RunLoop::main().after(0.1, [weak] {
            if (auto s = weak.lock(); s && s->field_) s->field_->becomeFirstResponder();
        });
    }
}

bool MultiSelectView::applyContent(const std::string& text) {
    // A copy of its own, so closing the panel and resetting the field cannot change it. The
    // trimmed text is what gets written.
    const std::string content = trimmed(text);
    if (content.empty() || !arraySelectData) return false;
    if (fieldUnderLine_) fieldUnderLine_->setBackgroundColor(AppTheme::BorderMain());
    const auto& selection = *arraySelectData;
    const bool saved = bulkChange("updateContentInOutComeArray", [&] {
        return InOutComeRepository().updateContentInOutComeArray(selection, content);
    });
    // Has to be done here, since hide closes the pickers and the overlay but not this panel.
    closeViewContent();
    finishOrTell(saved);
    return true;
}

// ---- tags -----------------------------------------------------------------

void MultiSelectView::tagSelection(std::string_view tagUid) {
    if (!arraySelectData) return;
    const bool prepayment = tagUid == mb::SystemTag::Prepayment;
    TagRepository tags;
    const auto& selection = *arraySelectData;
    const bool saved = bulkChange("addTxTag", [&] {
        for (const auto& r : selection) {
            const int status = groupStatus(r->assetUid());
            // An expense qualifies on every account, an outgoing transfer only from a card. One
            // from a debit card can take the card usage tag but not prepayment; one from a credit
            // card can take both.
            const bool eligible =
                r->kind().isExpense() ||
                (r->kind().isTransferOut() &&
                 (status == kGroupCreditCard || (!prepayment && status == kGroupDebitCard)));
            const bool tagged = prepayment ? r->isPrepayment() : r->isCardUsageException();
            // Records that already have the tag are skipped, so repeating the command does not add
            // it twice. The first tag that cannot be added ends the loop and fails the whole
            // change.
            if (eligible && !tagged && !tags.addTxTag(std::string(tagUid), r)) return false;
        }
        return true;
    });
    finishOrTell(saved);
    CommonView::HideLoadingWaiting();
}

// ---- after a change -------------------------------------------------------

bool MultiSelectView::bulkChange(std::string_view operation, const std::function<bool()>& edit) {
    return RecordWriter().change(operation, edit).ok();
}

// A bulk change that was not written leaves the selection as it was: the
// bar stays with the error toast.
void MultiSelectView::finishOrTell(bool saved) {
    if (saved) {
        // The writer told every screen of the change; the sync is asked for.
        SyncService::current().cloudSync(nullptr);
        // Empties the selection, so callers must not use it after finishOrTell returns. Sync is
        // requested before this, and only for a change that was written.
        hide();
        return;
    }
    CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
}

void MultiSelectView::presentOverList(ui::ViewController& presenter, const std::shared_ptr<TxTableView>& list) {
    constexpr double kReloadDelay = 0.1;
    auto bar = sharedInstance();
    // Must be set before presenting, because viewWillAppear takes the table over from this member.
    // The selection is not set here.
    bar->myTableview = list->myTableView;
    // Resets what an earlier presentation may have left in the shared bar; while it is false,
    // menuKeys offers only the four basic edits.
    bar->isCardUsageException = false;
    std::weak_ptr<TxTableView> weakList = list;
    bar->setMultiSelectViewCloseAction([weakList](ui::Rect) {
        // The list is told first and the screens reload after the delay, even if the list is gone
        // by then. The weak pointer matters because the shared bar keeps this action after
        // closing.
        if (auto l = weakList.lock()) l->multiSelectClose();
        fnd::RunLoop::main().after(kReloadDelay, [] {
            ShellServices::current().reloadViewControllerAll();
        });
    });
    auto navi = BaseViewController::getModalNavi(bar);
    // Keeps the presenter's view on screen beneath, which shows through the clear background set
    // in viewDidLoad.
    navi->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presenter.presentViewController(navi, false);
}
