// The entry screen's state: making it, loading its controls, appearing,
// switching editors, resetting and leaving; filling it from a record and the
// edit state; the date, content and mark setters.

#include "entry/MoneyInputViewCon.h"

#include <cmath>
#include <tuple>

#include "screenkit/base/AdsService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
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

using namespace mb::entry;

namespace {

constexpr const char* kMoneyInputViewConTag = "entry";
constexpr double kInterstitialCloseSeconds = 2;
constexpr uint32_t kGlyphTime = 0xF017;
constexpr uint32_t kGlyphRepeat = 0xF01E;
constexpr uint32_t kGlyphStar = 0xF005;
constexpr uint32_t kGlyphClear = 0xF057;
constexpr uint32_t kGlyphSwap = 0xF362;
constexpr uint32_t kGlyphCamera = 0xF030;
constexpr uint32_t kGlyphCopy = 0xF0C5;
constexpr uint32_t kGlyphBookmark = 0xF02E;
constexpr uint32_t kGlyphTrash = 0xF1F8;
constexpr double kAppearDelay = 0.25;
// Heights of the Shortcuts tip, with and without its "do not show again" row.
constexpr double kShortcutTipTallHeight = 200;
constexpr double kShortcutTipHeight = 165;
constexpr double kContinueCurlSeconds = 0.5;
// Group status of credit-card accounts.
constexpr int kCreditCardGroup = 2;
constexpr int kDebitCardGroup = 3;

using LocalizedText::text;
using LocalizedText::bundleText;

std::shared_ptr<CommonButton> iconButton(uint32_t glyph, double size) {
    auto button = std::make_shared<CommonButton>();
    button->setTitle(NSStringAwesome::awesomeIcon(glyph));
    button->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, size));
    return button;
}

// A shown record's kind on the tabs: the two legs of a transfer are one kind.
mb::RecordKind kindOfRecord(const InOutCome& record) {
    const mb::RecordKind kind = mb::RecordKind::of(record.Do_Type());
    return kind.isTransfer() ? mb::RecordKind::TransferChoice : kind;
}

}  // namespace

MoneyInputViewCon::MoneyInputViewCon()
    : photos_(std::make_unique<EntryPhotos>(*this)),
      favourites_(std::make_unique<EntryFavourites>(*this)),
      paste_(std::make_unique<EntryPaste>(*this)),
      plans_(std::make_unique<EntryPlanner>(*this)) {
    initSelf();
}

MoneyInputViewCon::~MoneyInputViewCon() = default;

void MoneyInputViewCon::showShortcutHelp(bool withNotShow) {
    if (shortcutSmsHelp) shortcutSmsHelp->removeFromSuperview();
    const double height = withNotShow ? kShortcutTipTallHeight : kShortcutTipHeight;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    shortcutSmsHelp = std::make_shared<ShortcutSmsHelp>(
        ui::Rect{0, 0, view()->bounds().width(), height}, [weak](int link) {
            auto s = weak.lock();
            if (!s || !Config::IsKorean()) return;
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
        s->shortcutSmsHelp.reset();
        s->view()->setNeedsLayout();
    });
    scrollView->addSubview(shortcutSmsHelp);
    view()->setNeedsLayout();
}

std::shared_ptr<MoneyInputViewCon> MoneyInputViewCon::self() {
    return std::static_pointer_cast<MoneyInputViewCon>(shared_from_this());
}

std::shared_ptr<MoneyInputViewCon> MoneyInputViewCon::initInput(int mode, mb::RecordKind kind,
                                                                int backType, Record inOutCome) {
    auto screen = std::make_shared<MoneyInputViewCon>();
    screen->modiType = mode;
    screen->doType = kind;
    screen->moneyInputBackType = backType;
    screen->modiInOutCome = std::move(inOutCome);
    return screen;
}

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
    isSaveContinue = false;
    labelWidth =
        Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() || Config::IsChianaTW()
            ? 75
            : 83;
}

void MoneyInputViewCon::replaceDataRecovery(std::shared_ptr<RecoveryData> line) {
    modiType = Mode::ImportedLine;
    moneyInputBackType = Back::ImportLine;
    recoveryData = std::move(line);
    resetAllVariable();
}

// ---- loading

std::shared_ptr<PlaceholderButton> MoneyInputViewCon::makeRow(int tag, const std::string& caption) {
    auto row = std::make_shared<PlaceholderButton>();
    row->setTag(tag);
    row->setPlaceholder(caption, labelWidth);
    row->setAccessibilityLabel(caption);
    row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    row->setTitleEdgeInsets({0, labelWidth + 7, 0, 0});
    scrollView->addSubview(row);
    return row;
}

void MoneyInputViewCon::buildKindTabs() {
    topBlockView = std::make_shared<ui::View>();
    scrollView->addSubview(topBlockView);
    // Each tab's tag is the code of its kind.
    const std::tuple<std::shared_ptr<CommonButton>*, std::string, mb::RecordKind> tabs[] = {
        {&btnIn, Config::appTextIncome(), mb::RecordKind::Income},
        {&btnOut, bundleText("Expense"), mb::RecordKind::Expense},
        {&btnTrans, Config::appTextTransfer(), mb::RecordKind::TransferChoice},
    };
    for (const auto& [button, title, kind] : tabs) {
        *button = std::make_shared<CommonButton>();
        (*button)->setTag(kind.code());
        (*button)->setTitle(title);
        (*button)->layer().borderWidth = 1;
        (*button)->layer().cornerRadius = 5;
        (*button)->titleLabel()->setFont(AppTheme::fontR(14));
        (*button)->addTarget(self(), &MoneyInputViewCon::didTabBtnInOutTrans,
                             ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(*button);
    }
}

void MoneyInputViewCon::buildRows() {
    auto me = self();
    dayBtn = makeRow(0, text("inout_edit_lable1"));
    dayBtn->setAccessibilityLabel(text("inout_edit_lable1"));
    btnTimeSelect = iconButton(kGlyphTime, 14);
    btnTimeSelect->setAccessibilityLabel(text("setting_time_input"));
    btnTimeSelect->addTarget(me, &MoneyInputViewCon::didTabBtnTimeSelect,
                             ui::ControlEvents::TouchUpInside);
    dayBtn->addTarget(me, &MoneyInputViewCon::funcDayButton, ui::ControlEvents::TouchUpInside);
    dayBtn->addSubview(btnTimeSelect);
    btnRepeat = std::make_shared<CommonButton>();
    auto repeatIcon = std::make_shared<ui::Label>();
    repeatIcon->setTag(mb::entry::Tag::RepeatIcon);
    repeatIcon->setText(NSStringAwesome::awesomeIcon(kGlyphRepeat));
    repeatIcon->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
    repeatIcon->setTextAlignment(ui::TextAlignment::Center);
    repeatIcon->setUserInteractionEnabled(false);
    btnRepeat->addSubview(repeatIcon);
    btnRepeat->setTitle(text("inout_edit_button1"));
    btnRepeat->setAccessibilityLabel(text("inout_edit_button1"));
    btnRepeat->addTarget(me, &MoneyInputViewCon::repeatBtnSelected,
                         ui::ControlEvents::TouchUpInside);
    dayBtn->addSubview(btnRepeat);
    lblInstallment = std::make_shared<ui::Label>();
    lblInstallment->setHidden(true);
    dayBtn->addSubview(lblInstallment);
    lblInstallmentDes = std::make_shared<ui::Label>();
    lblInstallmentDes->setHidden(true);
    lblInstallmentDes->setTextAlignment(ui::TextAlignment::Right);
    scrollView->addSubview(lblInstallmentDes);

    accBtn = makeRow(mb::entry::Tag::AccountRow, text("inout_edit_lable2"));
    accBtn->addTarget(me, &MoneyInputViewCon::inputAssetModalView,
                      ui::ControlEvents::TouchUpInside);
    cateBtn = makeRow(mb::entry::Tag::CategoryRow, text("category"));
    cateBtn->addTarget(me, &MoneyInputViewCon::inputAssetModalView,
                       ui::ControlEvents::TouchUpInside);
    amoBtn = makeRow(mb::entry::Tag::AmountRow, text("inout_edit_lable4"));
    amoBtn->addTarget(me, &MoneyInputViewCon::inputMoneyModalView,
                      ui::ControlEvents::TouchUpInside);
    btnFeeEnable = std::make_shared<CommonButton>();
    btnFeeEnable->setTitle(text("input_transfer_fee"));
    btnFeeEnable->setAccessibilityLabel(text("input_transfer_fee"));
    btnFeeEnable->layer().borderWidth = 1;
    btnFeeEnable->layer().cornerRadius = 5;
    btnFeeEnable->setHidden(true);
    btnFeeEnable->addTarget(me, &MoneyInputViewCon::didTabBtnFeeEnable,
                            ui::ControlEvents::TouchUpInside);
    amoBtn->addSubview(btnFeeEnable);
    std::weak_ptr<MoneyInputViewCon> weak = me;
    viewCurrencyAmount = std::make_shared<ViewCurrencyRateAmount>([weak] {
        if (auto s = weak.lock()) s->didTabViewAmountCurrencyRate(mb::entry::Tag::ConvertedAmountLine);
    });
    viewCurrencyAmount->setHidden(true);
    amoBtn->addSubview(viewCurrencyAmount);
    viewCurrencyRate = std::make_shared<ViewCurrencyRateAmount>([weak] {
        if (auto s = weak.lock()) s->didTabViewAmountCurrencyRate(mb::entry::Tag::RateLine);
    });
    viewCurrencyRate->setHidden(true);
    scrollView->addSubview(viewCurrencyRate);

    feeBtn = makeRow(mb::entry::Tag::FeeRow, text("input_transfer_fee"));
    feeBtn->setHidden(true);
    feeBtn->addTarget(me, &MoneyInputViewCon::inputMoneyModalView2,
                      ui::ControlEvents::TouchUpInside);
    btnCancelFee = iconButton(kGlyphClear, 18);
    btnCancelFee->setHidden(true);
    btnCancelFee->addTarget(me, &MoneyInputViewCon::didTabBtnCancelFee,
                            ui::ControlEvents::TouchUpInside);
    feeBtn->addSubview(btnCancelFee);
    btnTransChange = iconButton(kGlyphSwap, 16);
    btnTransChange->setHidden(true);
    btnTransChange->addTarget(me, &MoneyInputViewCon::didTabBtnTransChange,
                              ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnTransChange);

    contentBtn = makeRow(0, text("inout_edit_lable5"));
    content = std::make_shared<HTextField>();
    content->setAccessibilityLabel(text("inout_edit_lable5"));
    content->setFont(AppTheme::fontR(15));
    content->setReturnKeyType(ui::ReturnKeyType::Done);
    content->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    content->addTarget(me, &MoneyInputViewCon::textFieldDoneEditing,
                       ui::ControlEvents::EditingDidEndOnExit);
    content->addTarget(me, &MoneyInputViewCon::textFieldDidChange,
                       ui::ControlEvents::EditingChanged);
    contentBtn->addSubview(content);
    importBtn = iconButton(kGlyphStar, 16);
    importBtn->addTarget(me, &MoneyInputViewCon::importDataSele, ui::ControlEvents::TouchUpInside);
    contentBtn->addSubview(importBtn);
    btnDelContent = iconButton(kGlyphClear, 18);
    btnDelContent->setHidden(true);
    btnDelContent->addTarget(me, &MoneyInputViewCon::selectBtnDelContent,
                             ui::ControlEvents::TouchUpInside);
    contentBtn->addSubview(btnDelContent);
}

void MoneyInputViewCon::buildBottom() {
    auto me = self();
    bottomBlockView = std::make_shared<ui::View>();
    scrollView->addSubview(bottomBlockView);
    tagView = std::make_shared<HTagView>();
    scrollView->addSubview(tagView);
    btnImagePicker = iconButton(kGlyphCamera, 20);
    btnImagePicker->setAccessibilityLabel(text("camera"));
    btnImagePicker->addTarget(
        me, [photos = photos_.get()](ui::Control&) { photos->imagePicker(); },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnImagePicker);
    photos_->makeStrip(*scrollView);
    memoTextView = std::make_shared<HTextView>();
    memoTextView->setPlaceholder(bundleText("Add Contents"));
    memoTextView->setAccessibilityLabel(bundleText("Add Contents"));
    memoTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    scrollView->addSubview(memoTextView);
    memoLine = std::make_shared<ui::View>();
    scrollView->addSubview(memoLine);
    lblOrgSms = std::make_shared<ui::Label>();
    lblOrgSms->setNumberOfLines(0);
    scrollView->addSubview(lblOrgSms);
    importantInt = 0;

    btnCopy = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphCopy));
    btnCopy->setTitle(bundleText("Copy"));
    btnCopy->setHidden(true);
    if (modiType == Mode::Show && moneyInputBackType != Back::RecurringRule) {
        favBringBtn = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphBookmark));
        favBringBtn->setTitle(text("main_title_btn4"));
        scrollView->addSubview(favBringBtn);
    }
    btnDelete = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphTrash));
    btnDelete->setTitle(text("delete_text"));
    btnDelete->setHidden(true);
    std::weak_ptr<MoneyInputViewCon> weakMe = me;
    btnCopy->addAction([weakMe](ui::Control&) {
        if (auto s = weakMe.lock()) s->copyAndInput();
    }, ui::ControlEvents::TouchUpInside);
    btnDelete->addAction([weakMe](ui::Control&) {
        if (auto s = weakMe.lock()) s->dataDeleteButton();
    }, ui::ControlEvents::TouchUpInside);
    if (favBringBtn)
        favBringBtn->addAction([weakMe](ui::Control&) {
            if (auto s = weakMe.lock()) s->favourites().favButtonSelected();
        }, ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnCopy);
    scrollView->addSubview(btnDelete);

    btnContinue = std::make_shared<CommonButton>();
    btnContinue->setTag(mb::entry::Tag::ContinueButton);
    btnContinue->setTitle(text("inout_add_continue"));
    btnContinue->layer().borderWidth = 1;
    btnContinue->layer().cornerRadius = 5;
    btnContinue->setHidden(true);
    btnSave = std::make_shared<CommonButton>();
    btnSave->setTag(mb::entry::Tag::SaveButton);
    btnSave->setTitle(text("save_short_text"));
    btnSave->layer().cornerRadius = 5;
    btnSave->setHidden(true);
    std::weak_ptr<MoneyInputViewCon> weak = me;
    for (const auto& button : {btnSave, btnContinue}) {
        std::weak_ptr<CommonButton> weakButton = button;
        button->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak, weakButton] {
            auto s = weak.lock();
            auto b = weakButton.lock();
            if (s && b) s->dataSavedButton(*b);
        });
        scrollView->addSubview(button);
    }
    lineSeparator1 = std::make_shared<ui::View>();
    lineSeparator2 = std::make_shared<ui::View>();
    scrollView->addSubview(lineSeparator1);
    scrollView->addSubview(lineSeparator2);
}

void MoneyInputViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    lastFee.reset();
    addStr.clear();
    setTitle(moneyInputBackType == Back::Paste ? bundleText("Paste") : bundleText("New Entry"));
    feeCurrency = mb::CurrencySettings::shared().mainCurrency;
    inputTimeType = mb::DelegateSettings::shared().inputTimeType;
    moneyInputButtonType = Editor::NoneYet;

    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->setBounces(true);
    scrollView->setPagingEnabled(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    view()->addSubview(scrollView);
    buildKindTabs();
    buildRows();
    buildBottom();
    std::weak_ptr<MoneyInputViewCon> weak = self();
    addKeyCommand(ui::KeyCommand(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                                 "tabKeyPressed:", [weak](const ui::KeyCommand&) {
                                     if (auto s = weak.lock()) s->tabKeyPressed();
                                 }));
}

// ---- appearing

void MoneyInputViewCon::preselectAccount() {
    if (selectedAsset) {
        if (modiType == Mode::CardPayment &&
            CommonData::getAssetGroupTypeAsset(selectedAsset) == kCreditCardGroup) {
            moveCardAsset(modiType);
            return;
        }
        accBtn->setTitle(selectedAsset->NicName());
        assetId = selectedAsset->uid();
        if (doType == mb::RecordKind::TransferChoice) assetInId.clear();
        if (doType == mb::RecordKind::TransferChoice && selectedToAsset) {
            assetInId = selectedToAsset->uid();
            cateBtn->setTitle(selectedToAsset->NicName());
        }
        return;
    }
    const auto accounts = CommonData::getUseAssetList("");
    if (accounts.size() == 1) {
        accBtn->setTitle(accounts.front()->NicName());
        assetId = accounts.front()->uid();
    }
}

void MoneyInputViewCon::prepareNewEntry() {
    if (moneyInputBackType == Back::RecurringRule) btnFeeEnable->setHidden(true);
    topSegmentActionDetail(doType);
    if (selectedDate) {
        dpSelectedDate(selectedDate);
        dpSelectedTime(selectedDate);
    } else if (!saveDate && moneyInputBackType != Back::Paste) {
        dpSelectedDate(fnd::Date::now());
        dpSelectedTime(fnd::Date::now());
    }
    btnSave->setHidden(false);
    btnContinue->setHidden(modiType == Mode::ImportedLine ||
                           moneyInputBackType == Back::RecurringRule);
    preselectAccount();
    if (auto category = firstCategory.lock()) {
        categoryId = category->uid();
        cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(category->uid()));
    }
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

    if (addStr.empty()) {
        if (modiType == Mode::Show) {
            if (moneyInputBackType != Back::RecurringRule)
                modifyCashData();
            else
                modifyRepeatCashData();
        } else if (modiType == Mode::Copy) {
            btnContinue->setHidden(false);
            btnSave->setHidden(false);
            modifyCashData();
            std::optional<fnd::Date> date = modiInOutCome ? modiInOutCome->Date() : std::nullopt;
            const fnd::DefaultsValue today = Util::getUserDefaultStandard("isToDayTxCopyDate");
            if (!date || (today.asBool() && *today.asBool())) date = fnd::Date::now();
            Util::setUserDefaultStandard("isToDayTxCopyDate", nullptr);
            copiedRecord = modiInOutCome;
            modiInOutCome.reset();
            dpSelectedDate(date);
            dpSelectedTime(date);
        } else {
            prepareNewEntry();
        }
        if (fastInputHiddenInt == 0 && modiType != Mode::Show && modiType != Mode::ImportedLine &&
            moneyInputBackType != Back::RecurringRule && moneyInputBackType != Back::Favourite) {
            ViewGlobal global;
            navigationItem()->setRightBarButtonItem(global.bookMarkButtonItem(
                [weak = std::weak_ptr<MoneyInputViewCon>(self())](ui::Control&) {
                    if (auto s = weak.lock()) s->favourites().favButtonSelected();
                },
                self()));
        }
        scrollView->setContentOffset({0, 0});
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
    fnd::RunLoop::main().after(kAppearDelay, [weak] {
        if (auto s = weak.lock()) s->viewAppear();
    });
}

void MoneyInputViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
}

void MoneyInputViewCon::viewAppear() {
    if (addStr == "addCategory" || addStr == "addAssetIn") {
        inputAssetModalView(*cateBtn);
    } else if (addStr == "addAsset") {
        inputAssetModalView(*accBtn);
    } else if (addStr == "calcView") {
        inputMoneyModalView();
    } else if (addStr == "favoriteView" || addStr == "Divid" || addStr == "repeatView" ||
               addStr == "help" || addStr == "viewWillDisappear" || addStr == "imagePicker" ||
               addStr == "_photoViewer") {
        // Nothing reopens after these.
    } else if (modiType != Mode::Show && moneyInputBackType != Back::Favourite) {
        blankOpenView();
    }
    if (repeatType != 0 || moneyInputBackType != Back::RecurringRule) {
        addStr.clear();
    } else if (addStr.empty()) {
        // A new recurring rule starts with its repeat.
        pushRepeatView();
        repeatView->replaceInit();
    } else if (addStr == "repeatDone") {
        backButtonSelected();
    }
    if (moneyInputButtonType == Editor::NoneYet) moneyInputButtonType = Editor::AllClosed;
}

void MoneyInputViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (moneyInputButtonType == Editor::ContentKeyboard ||
        moneyInputButtonType == Editor::MemoKeyboard) {
        addStr = "viewWillDisappear";
        closeOpenAction(Editor::NoneYet);
        content->resignFirstResponder();
        memoTextView->resignFirstResponder();
    }
    if (moneyCurrencyView) moneyCurrencyView->hide();
    baseKeyboardWiilShowRemoveNotification();
    CommonView::HideLoadingWaiting();
}

void MoneyInputViewCon::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    content->resignFirstResponder();
    memoTextView->resignFirstResponder();
    if (cateAccSelectView) cateAccSelectView->hide();
}

// ---- switching editors

void MoneyInputViewCon::closeOpenAction(int editor) {
    closeFieldPopups();
    const int open = moneyInputButtonType;
    if (open == Editor::NoneYet && editor == Editor::NoneYet) return;
    const bool keyboards = editor == Editor::ContentKeyboard || editor == Editor::MemoKeyboard;
    if (editor == Editor::AllClosed) {
        content->resignFirstResponder();
        memoTextView->resignFirstResponder();
        if (cateAccSelectView) cateAccSelectView->hide();
        if (moneyCalcView && moneyCalcView->isShowed) moneyCalcView->hide();
        importBtn->setHidden(false);
        scrollView->setContentOffset({0, 0});
    } else {
        switch (open) {
            case Editor::ContentKeyboard:
                if (!keyboards) content->resignFirstResponder();
                importBtn->setHidden(false);
                break;
            case Editor::AccountPicker:
            case Editor::CategoryPicker:
                if (cateAccSelectView) cateAccSelectView->hide();
                break;
            case Editor::AmountKeypad:
            case Editor::FeeKeypad:
                if (moneyCalcView && moneyCalcView->isShowed) moneyCalcView->hide();
                break;
            case Editor::MemoKeyboard:
                if (!keyboards) memoTextView->resignFirstResponder();
                break;
            default:
                break;
        }
    }
    moneyInputButtonType = editor;
    viewWillLayoutSubviews();
}

// ---- reset and leaving

void MoneyInputViewCon::beginNextPastedRecord() {
    resetAllVariable();
    modiInOutCome.reset();
    plans_->startOver();
    savePendingEnded();
    moneyInputBackType = Back::Paste;
    fastInputHiddenInt = 1;
}

void MoneyInputViewCon::resetAllVariable() {
    photos_->resetIndex();
    addStr.clear();
    if (!isViewLoaded()) return;
    content->setText("");
    memoTextView->setText("");
    feeBtn->setTitle(std::string());
    feeBtn->setHidden(true);
    importBtn->setTitleColor(AppTheme::icon());
    if (skipBtn) skipBtn->setTag(0);
    accBtn->setTitle(std::string());
    cateBtn->setTitle(std::string());
    amoBtn->setTitle(std::string());
    mainMoney = 0;
    thisCurrency = mb::CurrencySettings::shared().mainCurrency;
    layoutBtnRepeat();
    emptyDivide();
    importBtn->setHidden(false);
    assetId.clear();
    categoryId.clear();
    assetInId.clear();
    fastInputHiddenInt = 0;
    moneyInputButtonType = Editor::NoneYet;
    modifyToggle = 0;
    plans_->clear();
    repeatType = 0;
    lastFee.reset();
    importantInt = 0;
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::backButtonSelected(bool /*fromSave*/) {
    CommonView::HideLoadingWaiting();
    closeOpenAction(Editor::AllClosed);
    if (isSaveContinue) {
        isSaveContinue = false;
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

void MoneyInputViewCon::continueSave() {
    auto nav = navigationController();
    if (!nav) return;
    mb::RecordKind kind = doType;
    if (modiInOutCome) kind = kindOfRecord(*modiInOutCome);
    auto next = initInput(Mode::Continue, kind, moneyInputBackType, modiInOutCome);
    if (moneyInputBackType == Back::AccountDetail) next->selectedAsset = selectedAsset;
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
    thisCurrency = currencyRepository->getCurrencyByPkShow(record->currencyUid());
    if (!thisCurrency) {
        // A currency no longer shown still keeps the record's amounts and decimals.
        thisCurrency = currencyRepository->getCurrencyByUid(record->currencyUid());
    }
    topSegmentActionDetail(doType);
    emptyDivide();
    showPlanLine(*record);

    if (doType == mb::RecordKind::TransferChoice) {
        const bool incoming = mb::RecordKind::of(record->Do_Type()).isTransferIn();
        const mb::RecordKind partnerKind =
            incoming ? mb::RecordKind::TransferOut : mb::RecordKind::TransferIn;
        auto partner = inOutComeRepository->inOutComeWithTxUidTransDoType(record->txUidTrans(),
                                                                          partnerKind.code());
        if (!partner) fnd::Log::warning(kMoneyInputViewConTag, "transfer without its partner leg: " + record->uid());
        if (incoming && partner) {
            moveOppositeData = record;
            modiInOutCome = partner;
            record = partner;
        } else {
            moveOppositeData = modiType == Mode::Copy ? nullptr : partner;
        }
    }
    assetId = record->assetUid();
    assetInId = record->toAssetUid();
    auto account = CommonData::assetByUid(assetId);
    accBtn->setTitle(account ? account->NicName() : std::string());
    if (doType == mb::RecordKind::TransferChoice) {
        auto receiving = CommonData::assetByUid(assetInId);
        cateBtn->setTitle(receiving ? receiving->NicName() : std::string());
    } else {
        categoryId = record->categoryUid();
        cateBtn->setTitle(CommonData::getCategoryFullName(*record));
    }
    importantInt = record->mark();
    importBtn->setTitleColor(importantInt ? AppTheme::Label() : AppTheme::icon());
    if (modiType != Mode::Copy) plans_->setPlanUid(record->cardDivideUid());
    content->setText(record->Content());
    memoTextView->setText(record->memo());
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1" && modiType != Mode::Copy)
        lblOrgSms->setText(record->smsOrigine());

    mainMoney = record->amountSub();
    mainAmount = record->amount();
    // A record with no amount in its own currency (or none in its account's)
    // has no stored ratio: the current rate stands in, so nothing divides by 0.
    const double currentRate = thisCurrency ? thisCurrency->rate() : 1;
    mainCurrencyRate =
        record->amountSub() != 0 ? record->amount() / record->amountSub() : currentRate;
    if (!std::isfinite(mainCurrencyRate)) mainCurrencyRate = currentRate;
    orgMainCurrencyRate = mainCurrencyRate;
    orgAssetCurrencyRate =
        record->amountAccount() != 0 ? record->amount() / record->amountAccount() : 0;
    if (!std::isfinite(orgAssetCurrencyRate)) orgAssetCurrencyRate = 0;
    amoBtn->setTitle(funcDpMoney(mainMoney, thisCurrency.get()));

    dpSelectedDate(record->Date());
    dpSelectedTime(record->Date());
    showFee(record);
    if (mb::RecordKind::of(record->Do_Type()).isExpense() && !record->txUidFee().empty() &&
        record->txUidFee() != "0") {
        btnFeeEnable->setHidden(true);
        btnRepeat->setHidden(true);
    }
    showCardTags(*record);
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::showCardTags(const InOutCome& record) {
    tagView->removeAll();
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
        auto tag = link ? link->tag() : nullptr;
        if (!tag) return;
        this->*flag = true;
        tagView->addTagButton(*tag, [weak, flag] {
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

void MoneyInputViewCon::_modifySubFunc() {
    if (modiType == Mode::Show && modifyToggle == 0) modifySubFunc();
}

void MoneyInputViewCon::modifySubFunc() {
    modifyToggle = doType == mb::RecordKind::TransferChoice ? 2 : 1;
    btnDelete->setHidden(true);
    btnCopy->setHidden(true);
    if (favBringBtn) favBringBtn->setHidden(true);
    btnSave->setHidden(false);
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
    modifyCashData();
    photos_->showImages();
    scrollView->setContentOffset({0, 0}, true);
    btnDelete->setHidden(false);
    btnCopy->setHidden(false);
    if (favBringBtn) favBringBtn->setHidden(false);
    modifyToggle = 0;
    closeOpenAction(Editor::NoneYet);
    btnSave->setHidden(true);
    btnContinue->setHidden(true);
}

// ---- date, content and mark

void MoneyInputViewCon::dpSelectedDate(std::optional<fnd::Date> date) {
    const fnd::Date d = date.value_or(fnd::Date::now());
    saveDate = d;
    dayBtn->setTitle(DateHelper::localStringWithFormat(d, "yMd (E)"));
}

void MoneyInputViewCon::dpSelectedTime(std::optional<fnd::Date> date) {
    btnTimeSelect->setTitle(DateHelper::localTimeStringDate(date.value_or(fnd::Date::now())));
}

void MoneyInputViewCon::emptyDivide() {
    plans_->setMonths(0);
}

void MoneyInputViewCon::importDataSele() {
    importantInt = importantInt ? 0 : 1;
    importBtn->setTitleColor(importantInt ? AppTheme::Label() : AppTheme::icon());
    _modifySubFunc();
}

void MoneyInputViewCon::selectBtnDelContent() {
    content->setText("");
    btnDelContent->setHidden(true);
}

void MoneyInputViewCon::textFieldDoneEditing() {
    content->resignFirstResponder();
    closeOpenAction(Editor::AllClosed);
}
