/*
 * Puts keyword text on an account while showing a sample message with the matching parts coloured.
 * In edit mode the passed account fills the field and is the first choice; otherwise field and
 * account start empty. Typing recolours the sample, Done opens the account picker, and the save
 * button goes through checkBlankAccContent, which asks for whatever is missing before
 * saveBtnSelected writes. The keywords and uid taken from the opened account are kept beside the
 * current choice, so that saving can tell an edit in place from a move to another account.
 */
#include "messagescreens/keywords/SmsAccSmsViewCon.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "messages/SmsParsingHelper.h"
#include "messagescreens/keywords/SmsKeywordText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/theme/AppTheme.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/EntitySupport.h"

namespace {

namespace Picker = mb::entry::Picker;
constexpr const char* kTag = "SmsAccSmsViewCon";
constexpr double kCaptionWidth = 81;
// Also used as the left inset of the account button's title, so that the chosen name lines up with
// the typed keywords.
constexpr double kFieldX = 86;
constexpr double kRowHeight = 39;

std::string bundle(const char* key) {
    return NSStringEasy::localized(key);
}
using LocalizedText::xml;

// A pasted text as one line: breaks and no-break spaces become blanks.
std::string oneLine(std::string text) {
    text = fnd::text::replaceOccurrences(text, "\n", " ");
    text = fnd::text::replaceOccurrences(text, "\r", "");
    text = fnd::text::replaceOccurrences(text, "\xC2\xA0", "");
    return fnd::text::replaceOccurrences(text, "\b", " ");
}

}  // namespace

std::shared_ptr<SmsAccSmsViewCon> SmsAccSmsViewCon::initSmsAccSmsViewCon(int dataType,
                                                                         std::shared_ptr<Asset> account) {
    return std::make_shared<SmsAccSmsViewCon>(dataType, std::move(account));
}

SmsAccSmsViewCon::SmsAccSmsViewCon(int dataType, std::shared_ptr<Asset> account)
    : dataType_(dataType), modiObject_(std::move(account)) {
    assetRepository = std::make_shared<AssetRepository>();
    inOutComeRepository = std::make_shared<InOutComeRepository>();
}

void SmsAccSmsViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // shared_from_this needs a controller already owned by a shared_ptr, which the factory
    // provides.
    auto self = std::static_pointer_cast<SmsAccSmsViewCon>(shared_from_this());
    // The controller holds the buttons and the buttons hold their actions, so the actions capture
    // a weak pointer; a shared one would form a cycle and the screen would never be released.
    std::weak_ptr<SmsAccSmsViewCon> weak = self;

    topArea_ = std::make_shared<ui::ScrollView>();
    topArea_->setBounces(true);
    sampleBox_ = std::make_shared<ui::View>();
    sampleBox_->layer().cornerRadius = 3;
    lblSms_ = std::make_shared<ui::Label>();
    lblSms_->setNumberOfLines(0);
    lblSms_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    topLine_ = std::make_shared<ui::View>();
    topArea_->addSubview(sampleBox_);
    topArea_->addSubview(lblSms_);
    topArea_->addSubview(topLine_);
    view()->addSubview(topArea_);

    panel_ = std::make_shared<ui::ScrollView>();
    btnSymbol_ = std::make_shared<PlaceholderButton>();
    btnSymbol_->setPlaceholder(bundle("Keyword"), kCaptionWidth);
    filterText_ = std::make_shared<ui::TextField>();
    filterText_->setBorderStyle(ui::TextBorderStyle::None);
    filterText_->setReturnKeyType(ui::ReturnKeyType::Done);
    filterText_->setDelegate(self);
    filterText_->setAccessibilityLabel(bundle("Keyword"));
    filterText_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->textValueChange();
        },
        ui::ControlEvents::EditingChanged);
    btnSymbol_->addSubview(filterText_);
    panel_->addSubview(btnSymbol_);

    accBtn_ = std::make_shared<PlaceholderButton>();
    accBtn_->setPlaceholder(xml("assets_title"), kCaptionWidth);
    accBtn_->setAccessibilityLabel(xml("assets_title"));
    accBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    accBtn_->setTitleEdgeInsets({0, kFieldX, 0, 10});
    accBtn_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->assetBtnSelected();
        },
        ui::ControlEvents::TouchUpInside);
    panel_->addSubview(accBtn_);

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->setTitle(xml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(15));
    btnSave_->layer().cornerRadius = 8;
    btnSave_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->checkBlankAccContent();
        },
        ui::ControlEvents::TouchUpInside);
    panel_->addSubview(btnSave_);
    view()->addSubview(panel_);
}

void SmsAccSmsViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The opened account's values must be in place before loadSample, which searches by
    // orgSmsString_, and before textValueChange, which colours by the field's text.
    if (dataType_ == kEdit && modiObject_) {
        setTitle(xml("assets_button_modify"));
        orgSmsString_ = modiObject_->smsString();
        orgAssetUid_ = modiObject_->uid();
        assetUid_ = orgAssetUid_;
        filterText_->setText(orgSmsString_);
        accBtn_->setTitle(modiObject_->NicName());
    } else {
        setTitle(xml("config_add_button"));
    }
    loadSample();
    lblSms_->setText(memoStr_);
    hideTabbar();
    isShowAd = true;
    textValueChange();
}

void SmsAccSmsViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    filterText_->becomeFirstResponder();
}

void SmsAccSmsViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    removePicker();
    view()->endEditing(true);
}

void SmsAccSmsViewCon::baseDidEnterBackground() {
    if (mb::DelegateSettings::shared().passObject) view()->endEditing(true);
}

// The newest record made from a message with the whole keyword text, else
// the first message of the text waiting to be pasted.
void SmsAccSmsViewCon::loadSample() {
    memoStr_.clear();
    // A new entry has no stored keywords to search by, so it goes straight to the waiting text.
    if (dataType_ == kEdit && !orgSmsString_.empty())
        if (auto record = inOutComeRepository->newestWithSmsContaining(orgSmsString_)) memoStr_ = record->smsOrigine();
    if (!memoStr_.empty()) return;
    const std::string pending = oneLine(Util::stringPastBoard());
    // With no record and no waiting text the sample stays empty, and textValueChange then has
    // nothing to colour.
    if (pending.empty()) return;
    memoStr_ = SmsParsingHelper().collectPasteAnalySis(pending).severalStr;
}

void SmsAccSmsViewCon::textValueChange() {
    // Layout calls this as well as typing, so it must cope with a label not yet made and with an
    // empty sample.
    if (!lblSms_ || memoStr_.empty()) return;
    // Starts from the plain sample each time, so colour left by an earlier keyword does not
    // survive when the keyword is changed or shortened.
    ui::AttributedString text(memoStr_);
    ui::TextAttributes coloured;
    coloured.foregroundColor = AppTheme::active();
    for (const auto& range : smskeywords::ranges(memoStr_, filterText_->text())) text.addAttributes(range, coloured);
    lblSms_->setAttributedText(std::move(text));
}

void SmsAccSmsViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    view()->setBackgroundColor(AppTheme::background());
    lblSms_->setFont(AppTheme::fontM(14));
    lblSms_->setTextColor(AppTheme::reversal());
    const double labelWidth = std::max(0.0, width - 90);
    // The height is rounded up so that the last line is not cut, and is at least 17 points, which
    // keeps the box visible when there is no sample.
    const double labelHeight = std::max(17.0, std::ceil(lblSms_->sizeThatFits({labelWidth, 10000}).height));
    lblSms_->setFrame({36, 32, labelWidth, labelHeight});
    // The box reaches 17 points left of the label and 15 above it. With a width of 390 the label
    // is 300 wide and the box runs from 19 to 372; with a 17 point label it runs from 17 to 63 in
    // height, which makes areaHeight 80.
    sampleBox_->setFrame({36 - 17, 32 - 15, labelWidth + 17 + 36, labelHeight + 15 + 14});
    sampleBox_->setBackgroundColor(AppTheme::base());
    const double areaHeight = sampleBox_->frame().maxY() + 17;
    topLine_->setFrame({0, areaHeight - 0.5, width, 0.5});
    topLine_->setBackgroundColor(AppTheme::BorderMain());
    // The sample takes at most half the screen; longer ones scroll.
    const double shown = std::min(areaHeight, ContentHeight() / 2);
    topArea_->setFrame({0, 0, width, shown});
    // The content keeps its full height while the frame is capped: with a ContentHeight of 600 and
    // an area of 500, 300 points show and the rest is reached by scrolling.
    topArea_->setContentSize({width, areaHeight});

    panel_->setFrame({0, shown, width, std::max(0.0, ContentHeight() - shown)});
    panel_->setBackgroundColor(AppTheme::base());
    btnSymbol_->setFrame({0, 0, width, kRowHeight});
    filterText_->setFrame({kFieldX, 0, std::max(0.0, width - 111), kRowHeight});
    filterText_->setFont(AppTheme::fontR(15));
    filterText_->setTextColor(AppTheme::reversal());
    accBtn_->setFrame({0, kRowHeight + 5, width, kRowHeight});
    accBtn_->titleLabel()->setFont(AppTheme::fontR(15));
    accBtn_->setTitleColor(AppTheme::reversal());
    btnSave_->setFrame({15, accBtn_->frame().maxY() + 35, width - 30, 44});
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setCustomHighliteBgColor(AppTheme::highlightActive());
    btnSave_->setTitleColor(AppTheme::white());
    panel_->setContentSize({width, btnSave_->frame().maxY() + 20});
    // Colours the matches again, because the label's own font and colour were set above and the
    // theme's active colour may have changed.
    textValueChange();
}

void SmsAccSmsViewCon::scrollPanelTop() {
    if (panel_) panel_->setContentOffset({0, 0}, true);
}

void SmsAccSmsViewCon::removePicker() {
    // Called from many paths, also before a picker was ever made or when it is already hidden; the
    // two checks turn those calls into no-ops.
    if (accSelectView_ && accSelectView_->isShowed) accSelectView_->hide();
}

void SmsAccSmsViewCon::textFieldDidBeginEditing(ui::TextField&) {
    scrollPanelTop();
    removePicker();
    if (adView) adView->setHidden(true);
}

bool SmsAccSmsViewCon::textFieldShouldReturn(ui::TextField&) {
    view()->endEditing(true);
    // Brings back the ad that textFieldDidBeginEditing hid.
    if (adView) adView->setHidden(false);
    // Done leads on to the account picker, so that keyword and account are entered in one run.
    // False is returned because editing has already been ended here.
    assetBtnSelected();
    return false;
}

void SmsAccSmsViewCon::assetBtnSelected() {
    view()->endEditing(true);
    // The picker is made on first use and kept; later calls restart the same one with its own
    // input type.
    if (!accSelectView_) {
        accSelectView_ = CateAccSelectView::initCateAccSeleViewType(
            Picker::ReceivingAccount, std::static_pointer_cast<SmsAccSmsViewCon>(shared_from_this()));
        accSelectView_->isShowEditButton = false;
        accSelectView_->isHideAddBtn = true;
    }
    accSelectView_->cateAccRestart(accSelectView_->inputType, view());
}

void SmsAccSmsViewCon::doneCateAccSelect(int code, const store::ObjectPtr& main, const store::ObjectPtr& sub) {
    // A toggled category row is not a choice, so the picker stays open and the account is left as
    // it was.
    if (code == Picker::CategoryRowToggled) return;
    std::shared_ptr<Asset> chosen;
    // For a plain account the chosen object comes as main, for an account inside a group as sub.
    // Any other code leaves chosen null: the earlier choice stands and the picker just closes.
    if (code == Picker::Account || code == Picker::ReceivingAccount) chosen = mb::entity::as<Asset>(main);
    else if (code == Picker::GroupAccount || code == Picker::GroupReceivingAccount) chosen = mb::entity::as<Asset>(sub);
    if (chosen) {
        // The uid and the button title change together, since checkBlankAccContent asks for both
        // before it saves.
        assetUid_ = chosen->uid();
        accBtn_->setTitle(chosen->NicName());
        scrollPanelTop();
    }
    removePicker();
}

void SmsAccSmsViewCon::didHideCateAccSelectView(CateAccSelectView&) {
    scrollPanelTop();
    removePicker();
    // Once the picker is gone, an empty keyword field takes the focus back, as it is the entry
    // still missing.
    if (filterText_->text().empty()) filterText_->becomeFirstResponder();
}

void SmsAccSmsViewCon::doneCateAccViewChangeAction(CateAccSelectView&) {
    auto nav = navigationController();
    if (nav)
        if (auto screen = Navigator::current().makeAccountSettingList()) nav->pushViewController(screen, true);
    if (filterText_->text().empty()) filterText_->becomeFirstResponder();
}

void SmsAccSmsViewCon::doneCateAccAddSelect(int) {
    auto nav = navigationController();
    if (nav)
        if (auto screen = Navigator::current().makeAccountAdd()) nav->pushViewController(screen, true);
}

// The keyword is checked before the account, so with both missing the user is first sent to the
// field. A missing account opens the picker along with the message.
void SmsAccSmsViewCon::checkBlankAccContent() {
    view()->endEditing(true);
    if (filterText_->text().empty()) {
        removePicker();
        filterText_->becomeFirstResponder();
        CommonView::ShowToastView(bundle("Keyword is missing."), 0);
        return;
    }
    if (!assetUid_.empty() && !accBtn_->title(ui::ControlState::Normal).value_or("").empty()) {
        saveBtnSelected();
        return;
    }
    assetBtnSelected();
    CommonView::ShowToastViewByType(4);
}

bool SmsAccSmsViewCon::saveBtnSelected() {
    // Read again by uid instead of using the object the screen was opened with, so that typed
    // keywords are merged with what is stored now.
    auto chosen = assetRepository->assetByUidNotDelete(assetUid_);
    if (!chosen) return false;
    const std::string typed = smskeywords::trimmed(filterText_->text());
    // True only when an opened account keeps its keywords. Adding, or choosing another account
    // while editing, takes the merging path.
    const bool sameAccount = dataType_ == kEdit && assetUid_ == orgAssetUid_;
    // The duplicate check is left out only for an opened account whose text is unchanged apart
    // from outer blanks; that text would otherwise be compared with itself.
    if ((!sameAccount || typed != smskeywords::trimmed(orgSmsString_)) &&
        smskeywords::isDuplicate(chosen->smsString(), typed)) {
        CommonView::ShowToastView(bundle("동일한 문자열이 존재합니다."), 0);
        return false;
    }
    // The field holds the opened account's whole keyword text; any other
    // account keeps its own keywords and gains the typed ones.
    chosen->setSmsString(sameAccount ? typed : smskeywords::merged(chosen->smsString(), typed));
    bool saved = assetRepository->updateAsset(chosen);
    // Editing with another account chosen moves the keywords: if A held "coffee" and B "taxi", B
    // gains "coffee" and A's text is emptied. B is written first, so A keeps its keywords if that
    // write fails.
    if (saved && dataType_ == kEdit && !sameAccount && !orgAssetUid_.empty()) {
        if (auto opened = assetRepository->assetByUidNotDelete(orgAssetUid_)) {
            opened->setSmsString(std::string());
            saved = assetRepository->updateAsset(opened);
        }
    }
    // The keywords are the user's macros; the next message reads them.
    CommonData::ReloadAppDataAsset();
    // Both reloads come before the result is checked, because a failed second write can follow a
    // first one that did change an account.
    CommonData::ReloadAppDataMacro();
    if (!saved) {
        fnd::Log::error(kTag, "the account keywords could not be saved");
        CommonView::ShowToastView(xml("config_save_fail"), 0);
        return false;
    }
    // Reached only when every needed write succeeded; after a failure the screen stays open with
    // the typed text.
    SyncService::current().cloudSync(this);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    return true;
}
