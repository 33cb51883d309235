// The entry screen's state: making it, loading its controls, appearing,
// switching editors, resetting and leaving; filling it from a record and the
// edit state; the date, content and mark setters.

#include "entry/MoneyInputViewCon.h"

#include <cmath>

#include "screenkit/base/AdsService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"
#include "storage/FavRepository.h"
#include "storage/InOutCome.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;

namespace {

constexpr const char* kMoneyInputViewConTag = "entry";
// Seconds from a shown interstitial to the moment the screen under it is popped; the loading cover
// stays up for the same time.
constexpr double kInterstitialCloseSeconds = 2;
// Seconds between viewWillAppear and viewAppear, the step that opens or reopens an editor.
constexpr double kAppearDelay = 0.25;
// Heights of the Shortcuts tip, with and without its "do not show again" row.
constexpr double kShortcutTipTallHeight = 200;
constexpr double kShortcutTipHeight = 165;
// Duration of an animation with an empty body in backButtonSelected; it serves as a pause before
// continueSave runs.
constexpr double kContinueCurlSeconds = 0.5;
// Group status of credit-card accounts.
constexpr int kCreditCardGroup = 2;
// showCardTags accepts this group as well as the credit cards; the card payment branch in
// preselectAccount tests for credit cards alone.
constexpr int kDebitCardGroup = 3;

using LocalizedText::text;
using LocalizedText::bundleText;

// A shown record's kind on the tabs: the two legs of a transfer are one kind.
mb::RecordKind kindOfRecord(const InOutCome& record) {
    const mb::RecordKind kind = mb::RecordKind::of(record.Do_Type());
    // The rest of the screen compares doType with TransferChoice, so a single leg's kind left as
    // it is would miss the transfer branches.
    return kind.isTransfer() ? mb::RecordKind::TransferChoice : kind;
}

}  // namespace

// The helpers receive a reference to a screen that is still being made and has no loaded controls
// yet. The repositories come after them, in initSelf.
MoneyInputViewCon::MoneyInputViewCon()
    : photos_(std::make_unique<EntryPhotos>(*this)),
      favourites_(std::make_unique<EntryFavourites>(*this)),
      paste_(std::make_unique<EntryPaste>(*this)),
      plans_(std::make_unique<EntryPlanner>(*this)),
      amounts_(std::make_unique<EntryAmounts>(*this)),
      suggestions_(std::make_unique<EntrySuggestions>(*this)),
      recordActions_(std::make_unique<EntryRecordActions>(*this)),
      schedule_(std::make_unique<EntrySchedule>(*this)),
      picker_(std::make_unique<EntryPicker>(*this)),
      blankWalk_(std::make_unique<EntryBlankWalk>(*this)),
      saver_(std::make_unique<EntrySaver>(*this)) {
    initSelf();
}

MoneyInputViewCon::~MoneyInputViewCon() = default;

// Replaces a tip that is already up, so the scroll view holds one at a time. The tip is 200 high
// with the "do not show again" row and 165 without it.
void MoneyInputViewCon::showShortcutHelp(bool withNotShow) {
    if (shortcutSmsHelp) shortcutSmsHelp->removeFromSuperview();
    const double height = withNotShow ? kShortcutTipTallHeight : kShortcutTipHeight;
    // The screen owns the tip and the tip keeps these handlers, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<MoneyInputViewCon> weak = self();
    shortcutSmsHelp = std::make_shared<ShortcutSmsHelp>(
        ui::Rect{0, 0, view()->bounds().width(), height}, [weak](int link) {
            auto s = weak.lock();
            if (!s || !Config::IsKorean()) return;
            // Marks the trip to the help page: on return viewWillAppear sees a non-empty addStr
            // and keeps the form's rows, and viewAppear opens no editor.
            s->addStr = "help";
            if (link == 1)
                PopUpUrlUtil::popUpHelpShortcut(*s);
            else
                PopUpUrlUtil::popUpHelpSmsPasteKor(*s);
        });
    shortcutSmsHelp->setIsShowBtnNotShow(withNotShow);
    shortcutSmsHelp->setShortcutSmsHelpCloseHandler([weak] {
        auto s = weak.lock();
        if (!s) return;
        // Clears the pointer before asking for layout, so that the next pass no longer finds a tip
        // to make room for.
        s->shortcutSmsHelp.reset();
        s->view()->setNeedsLayout();
    });
    controls_.scrollView->addSubview(shortcutSmsHelp);
    view()->setNeedsLayout();
}

// Works only once a shared_ptr owns the screen, so neither the constructor nor initSelf may call
// it. Both initInput forms create the screen with make_shared.
std::shared_ptr<MoneyInputViewCon> MoneyInputViewCon::self() {
    return std::static_pointer_cast<MoneyInputViewCon>(shared_from_this());
}

// Stores the arguments and loads no view. Extras such as selectedAsset and selectedDate are set on
// the result before it appears, as continueSave does, because prepareNewEntry reads them then.
std::shared_ptr<MoneyInputViewCon> MoneyInputViewCon::initInput(int mode, mb::RecordKind kind,
                                                                int backType, Record inOutCome) {
    auto screen = std::make_shared<MoneyInputViewCon>();
    screen->modiType = mode;
    screen->doType = kind;
    screen->moneyInputBackType = backType;
    screen->modiInOutCome = std::move(inOutCome);
    return screen;
}

// Starts a screen without a record and collects the records named by `uids`. A uid that finds
// nothing is skipped, so prePaymentInOutCome can be shorter than `uids` but holds no null entries.
std::shared_ptr<MoneyInputViewCon> MoneyInputViewCon::initInput(
    int mode, mb::RecordKind kind, int backType, const std::vector<std::string>& uids) {
    auto screen = initInput(mode, kind, backType, Record());
    for (const auto& uid : uids)
        if (auto record = screen->inOutComeRepository->inOutComeByUid(uid))
            screen->prePaymentInOutCome.push_back(record);
    return screen;
}

void MoneyInputViewCon::initSelf() {
    inOutComeRepository = std::make_shared<InOutComeRepository>();
    etcRepository = std::make_shared<EtcRepository>();
    assetRepository = std::make_shared<AssetRepository>();
    currencyRepository = std::make_shared<CurrencyRepository>();
    repeatTransactionRepository = std::make_shared<RepeatTransactionRepository>();
    favRepository = std::make_shared<FavRepository>();
    messageMacroRepository = std::make_shared<MessageMacroRepository>();
    tagRepository = std::make_shared<TagRepository>();
    // Korean, Japanese and both Chinese settings use a caption column of 75; other languages get
    // 83.
    labelWidth =
        Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() || Config::IsChianaTW()
            ? 75
            : 83;
}

// Reuses the screen for another imported line. The reset leaves mode, back type and line alone but
// clears addStr, so the next viewWillAppear prepares a new entry and then fills it through
// recoveryCashData.
void MoneyInputViewCon::replaceDataRecovery(std::shared_ptr<RecoveryData> line) {
    modiType = Mode::ImportedLine;
    moneyInputBackType = Back::ImportLine;
    recoveryData = std::move(line);
    resetAllVariable();
}

// ---- loading

void MoneyInputViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    draft_.shownFee.reset();
    // An empty addStr sends the first viewWillAppear down the path that fills the form.
    addStr.clear();
    setTitle(moneyInputBackType == Back::Paste ? bundleText("Paste") : bundleText("New Entry"));
    amounts_->setFeeCurrency(mb::CurrencySettings::shared().mainCurrency);
    inputTimeType = mb::DelegateSettings::shared().inputTimeType;
    // Stays at NoneYet until an editor opens or viewAppear turns it into AllClosed.
    moneyInputButtonType = Editor::NoneYet;

    // Has to come before the appearance code, which uses these controls without checking them.
    // favBringBtn is the exception: it is tested for null because it is not made for each mode.
    controls_.build(*view(), self(), labelWidth,
                    modiType == Mode::Show && moneyInputBackType != Back::RecurringRule);
    draft_.mark = 0;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    addKeyCommand(ui::KeyCommand(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                                 "tabKeyPressed:", [weak](const ui::KeyCommand&) {
                                     if (auto s = weak.lock()) s->tabKeyPressed();
                                 }));
}

// ---- appearing

void MoneyInputViewCon::preselectAccount() {
    // An account handed in by the caller wins. Without one, the row is filled only when there is a
    // single usable account and so nothing to choose.
    if (selectedAsset) {
        // Paying a credit card takes its own route: moveCardAsset handles the account, and the
        // plain assignment below is skipped.
        if (modiType == Mode::CardPayment &&
            CommonData::getAssetGroupTypeAsset(selectedAsset) == kCreditCardGroup) {
            moveCardAsset(modiType);
            return;
        }
        controls_.accBtn->setTitle(selectedAsset->NicName());
        draft_.assetUid = selectedAsset->uid();
        // Drops an earlier destination first, so a transfer without selectedToAsset starts with no
        // target uid instead of a stale one.
        if (doType == mb::RecordKind::TransferChoice) draft_.toAssetUid.clear();
        if (doType == mb::RecordKind::TransferChoice && selectedToAsset) {
            draft_.toAssetUid = selectedToAsset->uid();
            controls_.cateBtn->setTitle(selectedToAsset->NicName());
        }
        return;
    }
    const auto accounts = CommonData::getUseAssetList("");
    if (accounts.size() == 1) {
        controls_.accBtn->setTitle(accounts.front()->NicName());
        draft_.assetUid = accounts.front()->uid();
    }
}

void MoneyInputViewCon::prepareNewEntry() {
    if (moneyInputBackType == Back::RecurringRule) controls_.btnFeeEnable->setHidden(true);
    topSegmentActionDetail(doType);
    // A date from the caller comes first. Otherwise the current time is used, but only if no date
    // was set before and the entry is not a paste, whose date viewWillAppear sets later.
    if (selectedDate) {
        dpSelectedDate(selectedDate);
        dpSelectedTime(selectedDate);
    } else if (!saveDate && moneyInputBackType != Back::Paste) {
        dpSelectedDate(fnd::Date::now());
        dpSelectedTime(fnd::Date::now());
    }
    controls_.btnSave->setHidden(false);
    // An imported line and a recurring rule are saved one at a time, so they do not offer to save
    // and go on.
    controls_.btnContinue->setHidden(modiType == Mode::ImportedLine ||
                           moneyInputBackType == Back::RecurringRule);
    preselectAccount();
    // firstCategory is held weakly; if the category is gone, the row is left as it is.
    if (auto category = firstCategory.lock()) {
        draft_.categoryUid = category->uid();
        controls_.cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(category->uid()));
    }
    // A non-zero value keeps viewWillAppear from adding the bookmark button to the navigation bar.
    if (moneyInputBackType == Back::Paste) fastInputHiddenInt = 1;
}

void MoneyInputViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    inputOrderType = CommonData::inputOrder();
    hideLineTop();
    baseKeyboardWiilShowAddNotification();
    baseRegistNotification();
    hideTabbar();
    AdsService::current().interstitialLoad();

    // addStr records why the screen was left. Empty means the form is to be filled; otherwise the
    // user is coming back to a form in use, and this block is skipped so that what was entered
    // survives.
    if (addStr.empty()) {
        if (modiType == Mode::Show) {
            if (moneyInputBackType != Back::RecurringRule)
                modifyCashData();
            else
                modifyRepeatCashData();
        } else if (modiType == Mode::Copy) {
            controls_.btnContinue->setHidden(false);
            controls_.btnSave->setHidden(false);
            modifyCashData();
            // Read after modifyCashData, which may swap modiInOutCome for the other leg, and
            // before the reset below, which drops the record.
            std::optional<fnd::Date> date = modiInOutCome ? modiInOutCome->Date() : std::nullopt;
            const fnd::DefaultsValue today = Util::getUserDefaultStandard("isToDayTxCopyDate");
            // A record dated 3 March keeps that date in the copy unless the flag is set, in which
            // case the copy gets the current time. A record without a date also gets the current
            // time.
            if (!date || (today.asBool() && *today.asBool())) date = fnd::Date::now();
            // The flag counts for one copy only, so it is removed once read.
            Util::setUserDefaultStandard("isToDayTxCopyDate", nullptr);
            // The source stays reachable through copiedRecord, while an empty modiInOutCome means
            // the form no longer stands for an existing record. It also keeps the Shortcuts tip
            // below from showing for a copy.
            copiedRecord = modiInOutCome;
            modiInOutCome.reset();
            dpSelectedDate(date);
            dpSelectedTime(date);
        } else {
            prepareNewEntry();
        }
        // The bookmark button fills a new entry from a favourite, so it is left out for shown
        // records, imported lines, rules, pastes and entries that already come from a favourite.
        if (fastInputHiddenInt == 0 && modiType != Mode::Show && modiType != Mode::ImportedLine &&
            moneyInputBackType != Back::RecurringRule && moneyInputBackType != Back::Favourite) {
            ViewGlobal global;
            navigationItem()->setRightBarButtonItem(global.bookMarkButtonItem(
                [weak = std::weak_ptr<MoneyInputViewCon>(self())](ui::Control&) {
                    if (auto s = weak.lock()) s->favourites().favButtonSelected();
                },
                self()));
        }
        controls_.scrollView->setContentOffset({0, 0});
        // These sources fill the form after the general preparation above, so their values land on
        // top of its defaults.
        if (moneyInputBackType == Back::Paste) {
            dpSelectedDate(fnd::Date::now());
            paste_->setCopyAndPasteData();
        } else if (moneyInputBackType == Back::ImportLine) {
            recoveryCashData();
        } else if (moneyInputBackType == Back::Favourite) {
            favourites_->transferDataFromFav();
        }
        photos_->showImages();
    }
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    if (addStr.empty() && modiInOutCome && UserSettings::IsShowInputShortcutTip())
        showShortcutHelp(true);

    std::weak_ptr<MoneyInputViewCon> weak = self();
    // The weak pointer lets the screen be closed during the delay; the call then does nothing.
    fnd::RunLoop::main().after(kAppearDelay, [weak] {
        if (auto s = weak.lock()) s->viewAppear();
    });
}

void MoneyInputViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
}

// Uses addStr to reopen the editor the user left for another screen, then in most cases clears it.
// Code that opens a further screen must set addStr again, or the return would refill the form.
void MoneyInputViewCon::viewAppear() {
    if (addStr == "addCategory" || addStr == "addAssetIn") {
        picker_->open(*controls_.cateBtn);
    } else if (addStr == "addAsset") {
        picker_->open(*controls_.accBtn);
    } else if (addStr == "calcView") {
        amounts_->openAmountKeypad();
    } else if (addStr == "favoriteView" || addStr == "Divid" || addStr == "repeatView" ||
               addStr == "help" || addStr == "viewWillDisappear" || addStr == "imagePicker" ||
               addStr == "_photoViewer") {
        // Nothing reopens after these.
    } else if (modiType != Mode::Show && moneyInputBackType != Back::Favourite) {
        // Reached by new entries and copies that do not come back from one of the places named
        // above.
        blankOpenView();
    }
    // Only a recurring rule that has no repeat yet keeps its addStr, because the two branches
    // below still need it.
    if (repeatType != 0 || moneyInputBackType != Back::RecurringRule) {
        addStr.clear();
    } else if (addStr.empty()) {
        // A new recurring rule starts with its repeat.
        schedule_->pushRepeatView();
        schedule_->repeatScreen()->replaceInit();
    } else if (addStr == "repeatDone") {
        // The repeat screen was finished but repeatType is still 0, so there is no rule to enter
        // and the form closes too.
        backButtonSelected();
    }
    // Runs last, so an editor opened above keeps its own value.
    if (moneyInputButtonType == Editor::NoneYet) moneyInputButtonType = Editor::AllClosed;
}

void MoneyInputViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // With a keyboard up the user is in the middle of typing. Setting addStr makes the next
    // appearance keep the text instead of filling the form again.
    if (moneyInputButtonType == Editor::ContentKeyboard ||
        moneyInputButtonType == Editor::MemoKeyboard) {
        addStr = "viewWillDisappear";
        closeOpenAction(Editor::NoneYet);
        controls_.content->resignFirstResponder();
        controls_.memoTextView->resignFirstResponder();
    }
    amounts_->hideRateKeypad();
    // Pairs with the registration in viewWillAppear, so keyboard notices are followed only while
    // the screen is up.
    baseKeyboardWiilShowRemoveNotification();
    CommonView::HideLoadingWaiting();
}

void MoneyInputViewCon::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    controls_.content->resignFirstResponder();
    controls_.memoTextView->resignFirstResponder();
    picker_->hide();
}

// ---- switching editors

void MoneyInputViewCon::closeOpenAction(int editor) {
    // `editor` is the one about to take over. This method only closes the others and records the
    // new state; the caller opens the new one. Popups close even when the next check returns
    // early.
    closeFieldPopups();
    const int open = moneyInputButtonType;
    if (open == Editor::NoneYet && editor == Editor::NoneYet) return;
    // Going from content to memo or back keeps the first responder in place, so the keyboard does
    // not drop and rise again between the two fields.
    const bool keyboards = editor == Editor::ContentKeyboard || editor == Editor::MemoKeyboard;
    // AllClosed shuts every editor without looking at which one is recorded as open, and scrolls
    // the form to the top. The other targets close only the recorded one.
    if (editor == Editor::AllClosed) {
        controls_.content->resignFirstResponder();
        controls_.memoTextView->resignFirstResponder();
        picker_->hide();
        amounts_->hideKeypad();
        controls_.importBtn->setHidden(false);
        controls_.scrollView->setContentOffset({0, 0});
    } else {
        switch (open) {
            case Editor::ContentKeyboard:
                if (!keyboards) controls_.content->resignFirstResponder();
                controls_.importBtn->setHidden(false);
                break;
            case Editor::AccountPicker:
            case Editor::CategoryPicker:
                picker_->hide();
                break;
            case Editor::AmountKeypad:
            case Editor::FeeKeypad:
                amounts_->hideKeypad();
                break;
            case Editor::MemoKeyboard:
                if (!keyboards) controls_.memoTextView->resignFirstResponder();
                break;
            default:
                break;
        }
    }
    // Set before the layout pass, which underlines the row of the open editor.
    moneyInputButtonType = editor;
    viewWillLayoutSubviews();
}

// ---- reset and leaving

void MoneyInputViewCon::beginNextPastedRecord() {
    resetAllVariable();
    // resetAllVariable leaves the record in place, so it is dropped here; otherwise the next
    // message would be tied to the previous one.
    modiInOutCome.reset();
    plans_->startOver();
    saver_->savePendingEnded();
    moneyInputBackType = Back::Paste;
    // Has to follow the reset, which puts this back to 0.
    fastInputHiddenInt = 1;
}

// Puts back the record, its other leg and the edit state together, since they describe one record.
// The rows are not redrawn.
void MoneyInputViewCon::restore(const Held& held) {
    modiInOutCome = held.record;
    moveOppositeData = held.otherLeg;
    modifyToggle = held.toggle;
}

void MoneyInputViewCon::forgetRecord() {
    modiInOutCome.reset();
    moveOppositeData.reset();
}

void MoneyInputViewCon::resetAllVariable() {
    photos_->resetIndex();
    addStr.clear();
    // The controls are made in viewDidLoad, so on a screen that has not loaded only the photo
    // index and addStr are reset.
    if (!isViewLoaded()) return;
    controls_.content->setText("");
    controls_.memoTextView->setText("");
    amounts_->clearFee();
    controls_.feeBtn->setHidden(true);
    controls_.importBtn->setTitleColor(AppTheme::icon());
    // The form makes this button on first use, so it may be null here.
    if (controls_.skipBtn) controls_.skipBtn->setTag(0);
    controls_.accBtn->setTitle(std::string());
    controls_.cateBtn->setTitle(std::string());
    amounts_->clear();
    layoutBtnRepeat();
    emptyDivide();
    controls_.importBtn->setHidden(false);
    draft_.assetUid.clear();
    draft_.categoryUid.clear();
    draft_.toAssetUid.clear();
    fastInputHiddenInt = 0;
    moneyInputButtonType = Editor::NoneYet;
    modifyToggle = 0;
    plans_->clear();
    repeatType = 0;
    draft_.shownFee.reset();
    draft_.mark = 0;
    viewWillLayoutSubviews();
}

// Leaves in one of three ways, tested in this order: on to a fresh entry after save and continue,
// on to the next pasted message, or back to the previous screen.
void MoneyInputViewCon::backButtonSelected(bool /*fromSave*/) {
    CommonView::HideLoadingWaiting();
    closeOpenAction(Editor::AllClosed);
    if (saver_->takeContinue()) {
        std::weak_ptr<MoneyInputViewCon> weak = self();
        ui::View::animate(
            kContinueCurlSeconds, [] {},
            [weak](bool) {
                if (auto s = weak.lock()) s->continueSave();
            });
        return;
    }
    if (moneyInputBackType == Back::Paste) {
        paste_->pasteNextAction();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = self();
    // Shared by the delayed and the direct way out; it does nothing if the screen has gone in the
    // meantime.
    auto close = [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    };
    // A loaded interstitial shows first; the screen closes behind it.
    if (AdsService::current().interstitialShow()) {
        CommonView::ShowLoadingWaiting();
        fnd::RunLoop::main().after(kInterstitialCloseSeconds, [close] {
            CommonView::HideLoadingWaiting();
            close();
        });
        return;
    }
    fnd::RunLoop::main().async(close);
}

// Puts a fresh screen in this one's place in the navigation stack: [list, this] becomes [list,
// next], so going back still leads to the list. Without a navigation controller nothing happens.
void MoneyInputViewCon::continueSave() {
    auto nav = navigationController();
    if (!nav) return;
    mb::RecordKind kind = doType;
    if (modiInOutCome) kind = kindOfRecord(*modiInOutCome);
    auto next = initInput(Mode::Continue, kind, moneyInputBackType, modiInOutCome);
    if (moneyInputBackType == Back::AccountDetail) next->selectedAsset = selectedAsset;
    // The next entry starts on the date just used, since prepareNewEntry prefers selectedDate to
    // the current time.
    next->selectedDate = saveDate;
    auto stack = nav->viewControllers();
    for (auto& screen : stack)
        if (screen.get() == this) screen = next;
    nav->setViewControllers(stack, false);
}

// ---- filling from a record and edit state

void MoneyInputViewCon::modifyCashData() {
    if (!modiInOutCome) return;
    auto record = modiInOutCome;
    doType = kindOfRecord(*record);
    auto shownCurrency = currencyRepository->getCurrencyByPkShow(record->currencyUid());
    // A currency no longer shown still keeps the record's amounts and decimals.
    if (!shownCurrency) shownCurrency = currencyRepository->getCurrencyByUid(record->currencyUid());
    topSegmentActionDetail(doType);
    emptyDivide();
    showPlanLine(*record);

    if (doType == mb::RecordKind::TransferChoice) {
        // The form works from the outgoing leg. If the incoming leg was opened, the two are
        // swapped: modiInOutCome becomes the outgoing partner and moveOppositeData the record that
        // was opened. Without a partner, the opened leg stays.
        const bool incoming = mb::RecordKind::of(record->Do_Type()).isTransferIn();
        const mb::RecordKind partnerKind =
            incoming ? mb::RecordKind::TransferOut : mb::RecordKind::TransferIn;
        auto partner = inOutComeRepository->inOutComeWithTxUidTransDoType(record->txUidTrans(),
                                                                          partnerKind.code());
        if (!partner) fnd::Log::warning(kMoneyInputViewConTag, "transfer without its partner leg: " + record->uid());
        if (incoming && partner) {
            moveOppositeData = record;
            modiInOutCome = partner;
            // The rows below are filled from `record`, so it has to follow the swap.
            record = partner;
        } else {
            moveOppositeData = modiType == Mode::Copy ? nullptr : partner;
        }
    }
    RecordDraft draft = RecordDraft::of(record, *currencyRepository);
    draft.currency = shownCurrency;
    fillRows(draft);
    // A currency that is gone stays none, as the record names it.
    amounts_->setCurrency(shownCurrency);
    draft_.toAssetUid = record->toAssetUid();
    // A copy is a new record and must not join the instalment plan of its source.
    if (modiType != Mode::Copy) plans_->setPlanUid(record->cardDivideUid());
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1" && modiType != Mode::Copy)
        controls_.lblOrgSms->setText(record->smsOrigine());

    amounts_->takeRatiosOf(*record);
    amounts_->showAmount();

    dpSelectedDate(record->Date());
    dpSelectedTime(record->Date());
    amounts_->showFee(record);
    // Both an empty uid and "0" count as no fee link. An expense that has one shows neither the
    // fee button nor the repeat button.
    if (mb::RecordKind::of(record->Do_Type()).isExpense() && !record->txUidFee().empty() &&
        record->txUidFee() != "0") {
        controls_.btnFeeEnable->setHidden(true);
        controls_.btnRepeat->setHidden(true);
    }
    showCardTags(*record);
    viewWillLayoutSubviews();
}

// Clears the chips and both flags first, so a refill never keeps those of an earlier record. Chips
// are for expenses and transfers on credit or debit cards, outside recurring rules and repeats.
void MoneyInputViewCon::showCardTags(const InOutCome& record) {
    controls_.tagView->removeAll();
    isCardUsageException = false;
    isPrepayment = false;
    const auto kind = record.kind();
    const int group = CommonData::getAssetGroupTypeAsset(CommonData::assetByUid(record.assetUid()));
    const bool cardRecord = (kind.isExpense() || kind.isTransfer()) &&
                            (group == kCreditCardGroup || group == kDebitCardGroup) &&
                            moneyInputBackType != Back::RecurringRule && repeatType == 0;
    if (!cardRecord) return;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    // Taking a chip off flips its flag; the next save unlinks the tag.
    auto chip = [&](const std::shared_ptr<TxTag>& link, bool MoneyInputViewCon::*flag) {
        // A link whose tag cannot be found gets no chip, and its flag stays false.
        auto tag = link ? link->tag() : nullptr;
        if (!tag) return;
        this->*flag = true;
        // The handler outlives this call, so it takes the weak pointer and the member pointer by
        // value, although `chip` itself captures by reference.
        controls_.tagView->addTagButton(*tag, [weak, flag] {
            auto s = weak.lock();
            if (!s) return;
            s.get()->*flag = !(s.get()->*flag);
            s->_modifySubFunc();
            s->viewWillLayoutSubviews();
        });
    };
    if (record.isCardUsageException())
        chip(record.cardUsageExceptionTxTag(), &MoneyInputViewCon::isCardUsageException);
    if (record.isPrepayment()) chip(record.prepaymentTxTag(), &MoneyInputViewCon::isPrepayment);
}

// Starts the edit state on the first change to a shown record. Later changes find modifyToggle set
// and do nothing, and new entries never get past the mode test.
void MoneyInputViewCon::_modifySubFunc() {
    if (modiType == Mode::Show && modifyToggle == 0) modifySubFunc();
}

void MoneyInputViewCon::modifySubFunc() {
    // 2 marks an edited transfer, 1 an edit of another kind, and 0 a record that is not being
    // edited.
    modifyToggle = doType == mb::RecordKind::TransferChoice ? 2 : 1;
    controls_.btnDelete->setHidden(true);
    controls_.btnCopy->setHidden(true);
    if (controls_.favBringBtn) controls_.favBringBtn->setHidden(true);
    controls_.btnSave->setHidden(false);
    // A recurring rule gets no close button in the navigation bar, so updateCancel is not offered
    // there.
    if (moneyInputBackType != Back::RecurringRule) {
        ViewGlobal global;
        std::weak_ptr<MoneyInputViewCon> weak = self();
        global.setNaviRightClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->updateCancel();
            },
            self());
    }
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::updateCancel() {
    photos_->hideRemoveButtons();
    ViewGlobal().removeNaviRight(self());
    // Refills the rows from the held record. modifyToggle is still non-zero here, so a call to
    // _modifySubFunc during the refill cannot start a new edit.
    modifyCashData();
    photos_->showImages();
    controls_.scrollView->setContentOffset({0, 0}, true);
    controls_.btnDelete->setHidden(false);
    controls_.btnCopy->setHidden(false);
    if (controls_.favBringBtn) controls_.favBringBtn->setHidden(false);
    modifyToggle = 0;
    closeOpenAction(Editor::NoneYet);
    controls_.btnSave->setHidden(true);
    controls_.btnContinue->setHidden(true);
}

// ---- date, content and mark

void MoneyInputViewCon::dpSelectedDate(std::optional<fnd::Date> date) {
    const fnd::Date d = date.value_or(fnd::Date::now());
    // saveDate is the value that is kept; the button only shows it. A missing date becomes the
    // current time.
    saveDate = d;
    controls_.dayBtn->setTitle(DateHelper::localStringWithFormat(d, "yMd (E)"));
}

// Changes the button's text only. The time itself has to reach saveDate through dpSelectedDate,
// which is why callers pass the same date to both.
void MoneyInputViewCon::dpSelectedTime(std::optional<fnd::Date> date) {
    controls_.btnTimeSelect->setTitle(DateHelper::localTimeStringDate(date.value_or(fnd::Date::now())));
}

void MoneyInputViewCon::emptyDivide() {
    plans_->setMonths(0);
}

void MoneyInputViewCon::importDataSele() {
    // Flips between 0 and 1, and the colour below follows the new value. On a shown record this
    // also starts an edit.
    draft_.mark = draft_.mark ? 0 : 1;
    controls_.importBtn->setTitleColor(draft_.mark ? AppTheme::Label() : AppTheme::icon());
    _modifySubFunc();
}

void MoneyInputViewCon::selectBtnDelContent() {
    controls_.content->setText("");
    controls_.btnDelContent->setHidden(true);
}

void MoneyInputViewCon::textFieldDoneEditing() {
    controls_.content->resignFirstResponder();
    // Closes the other editors as well and scrolls the form back to the top.
    closeOpenAction(Editor::AllClosed);
}
