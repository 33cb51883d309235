/*
 * Edits one currency, or a new one when none is set, in a form with a live preview, and stores it
 * through the repository. The currency's kind decides which rows show, which inputs are demanded
 * and whether the rate is fixed at 1. viewDidLoad builds the views, viewWillAppear fills them and
 * viewDidLayoutSubviews places them. Input from the fields, the keypad and the two sheets goes
 * into working values that showResult previews and saveData checks. rateText holds the rate apart
 * from the formatted title on its button.
 */
#include "categories/CurrencyInputViewController.h"

#include <cmath>

#include "online/CurrencyRateClient.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "categories/CurrencyListViewCon.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

namespace CurrencyListType = mb::categories::CurrencyListType;
using mb::categories::kRateKeypad;
using mb::categories::kRowHeight;

// The most fraction digits a rate keeps, both in the working text and where it is shown.
constexpr int kRateDigits = 8;
constexpr double kCaptionWidth = 100;
constexpr double kTitleStart = 110;
// Five points to the right of kTitleStart; the text fields begin here, clear of the caption on the
// row beneath them.
constexpr double kFieldStart = 115;
constexpr const char* kDevModeKey = "isDev";
// The two position codes as the currency holds them: P puts the symbol before the amount, S after
// it.
constexpr const char* kPositionBefore = "P";
constexpr const char* kPositionAfter = "S";

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

std::string strings(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

#ifdef MB_DEVELOPER_CODE
// An empty code counts as no code. Otherwise it would equal the text of a field that has just been
// emptied, and textFieldDidChange would act on it.
std::optional<std::string> builtDeveloperCode() {
    const std::string code = MB_DEVELOPER_CODE;
    if (code.empty()) return std::nullopt;
    return code;
}
#else
std::optional<std::string> builtDeveloperCode() {
    return std::nullopt;
}
#endif

// One value shared by all editors. It starts from the build's code at the first call and keeps
// whatever setDeveloperCode puts there afterwards.
std::optional<std::string>& developerCodeSetting() {
    static std::optional<std::string> code = builtDeveloperCode();
    return code;
}

// Asked for anew at each use, so a changed main currency is picked up. It can be null, and callers
// check for that.
std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// A rate text as a number: nothing unless the whole text is one.
std::optional<double> rateOfText(const std::string& text) {
    return CurrencyRateClient::numberOfText(text);
}

}  // namespace

CurrencyInputViewController::CurrencyInputViewController() {
    currencyRepository = std::make_shared<CurrencyRepository>();
}

// The order of the tests matters: the main currency counts as Main even when it came from the
// catalogue. No currency at all means a new one, which is edited as Custom.
CurrencyInputViewController::Kind CurrencyInputViewController::kind() const {
    if (!currency_) return Kind::Custom;
    if (currency_->isMainCurrency() == 1) return Kind::Main;
    if (currency_->insertType() == CurrencyRepository::kInsertCatalogue) return Kind::Catalogue;
    return Kind::Custom;
}

std::optional<std::string> CurrencyInputViewController::developerCode() {
    return developerCodeSetting();
}

void CurrencyInputViewController::setDeveloperCode(std::optional<std::string> code) {
    developerCodeSetting() = std::move(code);
}

std::string CurrencyInputViewController::getStrPosition(const std::string& position) {
    return xml(position == kPositionBefore ? "currency_symbol_position_front"
                                           : "currency_symbol_position_back");
}

// Builds the sample shown on the button, so 0 gives the "none" text and 2 gives "1.00". The value
// 6 is the exception: it is shown with eight zeros.
std::string CurrencyInputViewController::getStrNumber(int dots) {
    if (dots <= 0) return xml("currency_decimal_point_none");
    return "1." + std::string(static_cast<size_t>(dots == 6 ? 8 : dots), '0');
}

// Compares addresses, so it must be given one of this screen's own row buttons. Layout uses the
// answer both for the rows and for the text fields lying on them.
bool CurrencyInputViewController::rowShown(const PlaceholderButton* row) const {
    switch (kind()) {
        case Kind::Main:
            return row == btnPosition_.get() || row == btnDotNumber_.get();
        case Kind::Catalogue:
            return row == btnRate_.get() || row == btnPosition_.get() ||
                   row == btnDotNumber_.get();
        case Kind::Custom:
            return true;
    }
    return true;
}

// ---- life cycle

void CurrencyInputViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Binds the Tab key to an action that does nothing.
    addKeyCommand(ui::KeyCommand(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                                 "tabKeyPressed:", [](const ui::KeyCommand&) {}));
    isShowAd = false;
    showLineTop();
    // Read before any preview is drawn: showResult puts this separator into the sample, and
    // doneMoneyCalcDisplay uses it to turn the keypad's text back into a plain number.
    decimalSeparator = fnd::NumberFormatter::decimalSeparatorOf();
    switch (kind()) {
        case Kind::Main: {
            setTitle(xml("config_setting_list3"));
            // The button's action holds the screen weakly, so the button does not keep the screen
            // alive after it has been left.
            std::weak_ptr<CurrencyInputViewController> weak =
                std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
            ViewGlobal().setNaviRightBtnBoarderText(
                xml("main_currency_exchange"),
                [weak](ui::Control&) {
                    if (auto s = weak.lock()) s->goChangeCurrency();
                },
                shared_from_this());
            break;
        }
        case Kind::Catalogue:
            setTitle("");
            break;
        case Kind::Custom:
            setTitle(xml("currency_user_custom"));
            break;
    }
    drawBaseView();
}

// Creates every view once and gives none of them a frame; viewDidLayoutSubviews does that. It
// needs shared_from_this, so it can't run from the constructor.
void CurrencyInputViewController::drawBaseView() {
    auto self = std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
    std::weak_ptr<CurrencyInputViewController> weak = self;
    inputScrollView_ = std::make_shared<ui::ScrollView>();
    inputScrollView_->setDelegate(self);
    inputScrollView_->setAlwaysBounceVertical(true);
    inputScrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(inputScrollView_);

    panel_ = std::make_shared<ui::View>();
    panelLine_ = std::make_shared<ui::View>();
    panelLine_->setUserInteractionEnabled(false);
    panel_->addSubview(panelLine_);
    inputScrollView_->addSubview(panel_);

    // By index: 0 is the name, 1 the sample amount, 2 the equals sign, 3 the main currency's code
    // and 4 the amount of one unit in the main currency.
    for (auto& label : labels_) {
        label = std::make_shared<ui::Label>();
        label->setTextAlignment(ui::TextAlignment::Center);
        inputScrollView_->addSubview(label);
    }
    labels_[2]->setText("=");

    // Makes a caption button the full width of the form. A row without an action only carries the
    // caption; the name and symbol rows are such rows, with a text field laid over them.
    auto makeRow = [this](const char* caption, std::function<void()> action) {
        auto row = std::make_shared<PlaceholderButton>();
        row->setPlaceholder(xml(caption), kCaptionWidth);
        row->setAccessibilityLabel(xml(caption));
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        row->setTitleEdgeInsets({0, kTitleStart, 0, 10});
        if (action)
            row->addAction([action](ui::Control&) { action(); }, ui::ControlEvents::TouchUpInside);
        inputScrollView_->addSubview(row);
        return row;
    };
    btnCode_ = makeRow("currency_name", nullptr);
    btnSymbol_ = makeRow("currency_symbol", nullptr);
    btnRate_ = makeRow("currency_rate", [weak] {
        if (auto s = weak.lock()) s->inputRate();
    });
    btnPosition_ = makeRow("currency_symbol_position", [weak] {
        if (auto s = weak.lock()) s->btnPosition();
    });
    btnDotNumber_ = makeRow("currency_decimal_point", [weak] {
        if (auto s = weak.lock()) s->btnDotNumber();
    });
    btnRate_->setTitle("1");

    // The tag tells the two fields apart, 0 for the name and 1 for the symbol. Both report each
    // edit to textFieldDidChange.
    auto makeField = [this, &self, weak](int tag, const char* label) {
        auto field = std::make_shared<ui::TextField>();
        field->setTag(tag);
        field->setFont(AppTheme::fontR(15));
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setDelegate(self);
        field->setAccessibilityLabel(xml(label));
        field->addAction(
            [weak](ui::Control& sender) {
                if (auto s = weak.lock()) s->textFieldDidChange(static_cast<ui::TextField&>(sender));
            },
            ui::ControlEvents::EditingChanged);
        inputScrollView_->addSubview(field);
        return field;
    };
    txtFieldMemo_ = makeField(0, "currency_name");
    txtFieldSymbol_ = makeField(1, "currency_symbol");

    btnSave_ = std::make_shared<HButton>();
    btnSave_->setTitle(xml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave_->layer().cornerRadius = 8;
    btnSave_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->saveData();
        },
        ui::ControlEvents::TouchUpInside);
    inputScrollView_->addSubview(btnSave_);
}

// Runs at each appearance, not just the first, and loads the working values from the currency
// again. Edits that were not saved are therefore replaced when the person comes back from a screen
// pushed on top.
void CurrencyInputViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (currency_) {
        // Filled for every kind, also where the fields are hidden, because saveData reads name and
        // symbol from the fields whether they show or not.
        txtFieldSymbol_->setText(currency_->symbol());
        txtFieldMemo_->setText(currency_->memo());
        rateText = Util::getStringDoubleByMaximumFractionDigits(currency_->rate(), kRateDigits);
        symbolposition = currency_->symbolPosition();
        dotCount = currency_->point();
        refreshRateTitle();
    } else {
        // A new currency starts with the symbol after the amount, a rate of 1 and no decimals.
        symbolposition = kPositionAfter;
        rateText = "1";
        btnRate_->setTitle("1");
        dotCount = 0;
        // The keyboard is not raised yet; viewDidAppear does it once the screen is up and clears
        // the flag, so it happens once for each time it is set.
        focusNameOnAppear_ = true;
    }
    btnPosition_->setTitle(getStrPosition(symbolposition));
    btnDotNumber_->setTitle(getStrNumber(dotCount));
    showResult();
    hideTabbar();
}

void CurrencyInputViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (focusNameOnAppear_) {
        focusNameOnAppear_ = false;
        txtFieldMemo_->becomeFirstResponder();
    }
}

void CurrencyInputViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The keypad is hidden together with the screen, so it does not stay up over the next one.
    if (keypad_ && keypad_->isShowed) keypad_->hide();
}

void CurrencyInputViewController::viewWillTransitionToSize(ui::Size size,
                                                           ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    // A size change while the app is in the background leaves the open input as it is; otherwise
    // the keypad and the keyboard are closed.
    if (!Util::isAppStateBackground()) closeInputSubView();
}

void CurrencyInputViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    inputScrollView_->setFrame({0, 0, width, height});

    // A hidden row gets no height and does not move y on, so the rows below close up. For the main
    // currency the position row lands at kFirstRowTop, and the decimals row one row height and one
    // gap below it.
    double y = kFirstRowTop;
    for (const auto& row : {btnCode_, btnSymbol_, btnRate_, btnPosition_, btnDotNumber_}) {
        const bool shown = rowShown(row.get());
        row->setHidden(!shown);
        row->setFrame({0, y, width, shown ? kRowHeight : 0});
        row->titleLabel()->setFont(AppTheme::fontR(15));
        row->setTitleColor(AppTheme::reversal());
        row->setBackgroundColor(AppTheme::base());
        if (shown) y += kRowHeight + kRowGap;
    }
    const ui::Rect memoRow = btnCode_->frame(), symbolRow = btnSymbol_->frame();
    txtFieldMemo_->setFrame({kFieldStart, memoRow.y(), width - kFieldStart, memoRow.height()});
    txtFieldSymbol_->setFrame(
        {kFieldStart, symbolRow.y(), width - kFieldStart, symbolRow.height()});
    txtFieldMemo_->setHidden(!rowShown(btnCode_.get()));
    txtFieldSymbol_->setHidden(!rowShown(btnSymbol_.get()));
    for (const auto& field : {txtFieldMemo_, txtFieldSymbol_}) {
        field->setTextColor(AppTheme::reversal());
        // The fields share the frames of their rows and must lie above them to be seen and to take
        // touches.
        inputScrollView_->bringSubviewToFront(field);
    }

    const double dotsBottom = btnDotNumber_->frame().maxY();
    btnSave_->setFrame({15, dotsBottom + 30, width - 30, 44});
    btnSave_->setTitleColor(AppTheme::white());
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setCustomHighliteBgColor(AppTheme::highlightActive());

    // The background reaches at least to the bottom of the view, and to 200 points below the last
    // row when that is further down.
    panel_->setFrame({0, kPanelTop, width, std::max(height, dotsBottom + 200) - kPanelTop});
    panel_->setBackgroundColor(AppTheme::base());
    panelLine_->setFrame({0, 0, width, 0.5});
    panelLine_->setBackgroundColor(AppTheme::BorderMain());
    // The panel has a filled background and would cover the rows and the save button if it were
    // not at the back.
    inputScrollView_->sendSubviewToBack(panel_);
    // The content is at least one point taller than the view and always leaves 50 points plus the
    // bottom notch under the save button.
    const double contentHeight =
        std::max(height + 1, btnSave_->frame().maxY() + 50 + Config::BottomNotchHeight());
    inputScrollView_->setContentSize({width, contentHeight});

    // The preview: name and amount on the left, "=", the main currency's
    // code and the amount of one unit on the right.
    const double side = width / 2 - 6 - 10;
    // The sign takes the middle 12 points and each side ends 10 points from the edge. At a width
    // of 320, side is 144: the left runs from 10 to 154, the sign to 166 and the right to 310.
    labels_[2]->setFrame({width / 2 - 6, 30, 12, 29});
    labels_[2]->setFont(AppTheme::fontR(24));
    const bool main = kind() == Kind::Main;
    if (main) {
        labels_[0]->setFrame({10, 21, width - 20, 15});
        labels_[1]->setFrame({10, 36, width - 20, 29});
    } else {
        labels_[0]->setFrame({10, 21, side, 15});
        labels_[1]->setFrame({10, 36, side, 29});
    }
    labels_[3]->setFrame({width / 2 + 6, 21, side, 15});
    labels_[4]->setFrame({width / 2 + 6, 36, side, 29});
    for (int i : {0, 3}) {
        labels_[i]->setFont(main && i == 0 ? AppTheme::fontR(15) : AppTheme::fontM(12));
        labels_[i]->setTextColor(AppTheme::textLight());
    }
    for (int i : {1, 2, 4}) {
        labels_[i]->setTextColor(AppTheme::reversal());
        if (i != 2) {
            labels_[i]->setFont(AppTheme::fontR(24));
            labels_[i]->setAdjustsFontSizeToFitWidth(true);
            labels_[i]->setMinimumScaleFactor(0.5);
        }
    }
    // The main currency is not compared with itself, so the right half is hidden and its own name
    // and sample take the full width.
    for (int i : {2, 3, 4}) labels_[i]->setHidden(main);
}

// ---- preview

void CurrencyInputViewController::showResult() {
    const std::string name = txtFieldMemo_->text();
    labels_[0]->setText(name.empty() ? xml("currency_name") : name);
    // With two decimals the sample is "1.00", or "1,00" where the separator is a comma. A symbol
    // "$" then gives "$ 1.00" in front and "1.00 $" behind.
    std::string sample = "1";
    if (dotCount > 0)
        sample += decimalSeparator + std::string(static_cast<size_t>(dotCount), '0');
    const std::string symbol = txtFieldSymbol_->text().empty()
                                   ? fnd::format("(%@)", xml("currency_symbol"))
                                   : txtFieldSymbol_->text();
    labels_[1]->setText(symbolposition == kPositionBefore ? fnd::format("%@ %@", symbol, sample)
                                                          : fnd::format("%@ %@", sample, symbol));
    auto main = mainCurrency();
    // A text that is not a number counts as 0 here, so the preview still draws; saveData refuses
    // such a rate.
    const double rate = rateOfText(rateText).value_or(0);
    const std::string amount = Util::getShowMoneyStyle(rate, kRateDigits);
    const std::string mainSymbol = main ? main->symbol() : std::string();
    labels_[4]->setText(main && main->symbolPosition() == kPositionBefore
                            ? fnd::format("%@ %@", mainSymbol, amount)
                            : fnd::format("%@ %@", amount, mainSymbol));
    labels_[3]->setText(main ? main->mainIso() : std::string());
}

// Formats the title from rateText, so it must run after rateText has been set.
void CurrencyInputViewController::refreshRateTitle() {
    btnRate_->setTitle(Util::getShowMoneyStyle(rateOfText(rateText).value_or(0), kRateDigits));
}

// ---- the rate keypad

void CurrencyInputViewController::inputRate() {
    // Ends text editing first, so the keyboard and the keypad are not up together.
    closeInputSubView();
    openKeypad();
}

void CurrencyInputViewController::openKeypad() {
    // The keypad is created at the first use and kept; later openings hand it the current rateText
    // again.
    if (!keypad_) {
        keypad_ = MoneyCalcView::initMoneyCalcByType(kRateKeypad);
        keypad_->delegate =
            std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
    }
    keypad_->show(rateText, nullptr, shared_from_this());
    std::weak_ptr<CurrencyInputViewController> weak =
        std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
    // By the time this runs the screen may be gone or the keypad closed again, so both are checked
    // before the form is scrolled.
    fnd::RunLoop::main().after(kKeypadScrollDelay, [weak] {
        if (auto s = weak.lock(); s && s->keypad_ && s->keypad_->isShowed)
            s->reOffsetScroll(s->btnRate_, s->btnSave_, s->keypad_, 20, 20, false);
    });
}

// Takes the text as the keypad shows it, while doneMoneyCalcResult takes a finished result and
// formats the title itself.
void CurrencyInputViewController::doneMoneyCalcDisplay(MoneyCalcView&,
                                                       const std::string& displayMoney, double) {
    btnRate_->setTitle(displayMoney);
    // Grouping marks go first, then the decimal separator becomes a point. Where "1.234,5" is the
    // local form this gives "1234,5" and then "1234.5"; the other way round, the decimal point
    // would be removed with the grouping marks.
    rateText = fnd::text::replaceOccurrences(displayMoney,
                                             fnd::NumberFormatter::groupingSeparatorOf(), "");
    rateText = fnd::text::replaceOccurrences(rateText, decimalSeparator, ".");
    showResult();
}

void CurrencyInputViewController::doneMoneyCalcResult(MoneyCalcView&, const std::string& tempStr) {
    rateText = tempStr;
    showResult();
    refreshRateTitle();
}

// Once the keypad has closed, the form goes back to the top, which undoes the scroll made when it
// opened.
void CurrencyInputViewController::doneMoneyCalcClose(bool) {
    closeInputSubView();
    showResult();
    inputScrollView_->setContentOffset({0, 0}, true);
}

// The common way to put away both kinds of input. It is harmless with neither open, so callers
// need not ask first.
void CurrencyInputViewController::closeInputSubView() {
    if (keypad_ && keypad_->isShowed) keypad_->hide();
    view()->endEditing(true);
}

// ---- text fields

bool CurrencyInputViewController::textFieldShouldReturn(ui::TextField& field) {
    // Return leads from the name to the symbol and from there to the rate. The keypad opens only
    // while the rate title still reads as the whole number 1, as it does for a new currency; with
    // another rate the symbol field keeps the focus.
    if (&field == txtFieldMemo_.get()) {
        txtFieldSymbol_->becomeFirstResponder();
        return false;
    }
    if (fnd::text::intValue(btnRate_->title(ui::ControlState::Normal).value_or("")) == 1) {
        field.resignFirstResponder();
        openKeypad();
    }
    return false;
}

void CurrencyInputViewController::textFieldDidBeginEditing(ui::TextField&) {
    // The keypad leaves the screen; its value comes at the next closing.
    if (keypad_ && keypad_->isShowed) keypad_->removeFromSuperview();
}

// A drag puts away whatever input is open, so the whole form can be seen while scrolling.
void CurrencyInputViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (keypad_ && keypad_->isShowed) keypad_->hide();
    showResult();
    closeInputSubView();
}

void CurrencyInputViewController::textFieldDidChange(ui::TextField& field) {
    showResult();
    const auto code = developerCode();
    // The whole text of either field is compared, ignoring case, after each edit. A match switches
    // the mode and leaves the screen without saving; with no code set, nothing is compared.
    if (code && fnd::text::lowercase(field.text()) == fnd::text::lowercase(*code)) {
        enableDevMode();
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    showResult();
}

// Flips the stored flag rather than only setting it: a missing value counts as off, so the first
// call turns the mode on and the next turns it off.
void CurrencyInputViewController::enableDevMode() {
    const bool on = Util::getUserDefaultStandard(kDevModeKey).asBool().value_or(false);
    Util::setUserDefaultStandard(kDevModeKey, !on);
}

// ---- the two choices

void CurrencyInputViewController::btnPosition() {
    closeInputSubView();
    std::weak_ptr<CurrencyInputViewController> weak =
        std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        // Rows follow arrayNames below: row 0 is in front, row 1 behind. A change in the order of
        // the names must be matched here.
        s->symbolposition = row == 1 ? kPositionAfter : kPositionBefore;
        s->btnPosition_->setTitle(getStrPosition(s->symbolposition));
        s->showResult();
    });
    sheet->textTitle = xml("currency_symbol_position");
    sheet->arrayNames = {xml("currency_symbol_position_front"),
                         xml("currency_symbol_position_back")};
    sheet->settingSelectedIndex(-1);
    presentViewController(sheet, false);
}

void CurrencyInputViewController::btnDotNumber() {
    closeInputSubView();
    std::weak_ptr<CurrencyInputViewController> weak =
        std::static_pointer_cast<CurrencyInputViewController>(shared_from_this());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        // The row is an index into kDotChoices, so a row outside the table is ignored. The titles
        // in arrayNames must stay in the same order as that table, or the value stored would
        // differ from the one tapped.
        if (!s || row < 0 || row >= static_cast<int>(std::size(kDotChoices))) return;
        s->dotCount = kDotChoices[row];
        s->btnDotNumber_->setTitle(getStrNumber(s->dotCount));
        s->showResult();
    });
    sheet->textTitle = xml("currency_decimal_point");
    sheet->arrayNames = {xml("currency_decimal_point_none"), strings("1.0"), strings("1.00"),
                         strings("1.000"), strings("1.0000"), strings("1.00000"),
                         strings("1.00000000")};
    sheet->settingSelectedIndex(-1);
    presentViewController(sheet, false);
}

// ---- saving

void CurrencyInputViewController::saveData() {
    closeInputSubView();
    const bool own = kind() == Kind::Custom;
    const std::string name = fnd::text::trimWhitespace(txtFieldMemo_->text());
    const std::string symbol = fnd::text::trimWhitespace(txtFieldSymbol_->text());
    // Name and symbol are asked for only where the screen shows them.
    if (own && name.empty()) {
        txtFieldMemo_->becomeFirstResponder();
        return;
    }
    if (own && symbol.empty()) {
        CommonView::ShowToastViewPositionY(strings("Please enter the symbol."), 170);
        txtFieldSymbol_->becomeFirstResponder();
        return;
    }
    if (rateText.empty()) {
        openKeypad();
        return;
    }
    // The main currency's rate is always 1, whatever the text says.
    double rate = kind() == Kind::Main ? 1.0 : rateOfText(rateText).value_or(0);
    // Catches zero, negative and non-finite rates, and also text that is not a number, since that
    // became 0 above. With "0" or "abc" the person gets the toast and the keypad again.
    if (!std::isfinite(rate) || rate <= 0) {
        CommonView::ShowToastView(xml("currency_rate_invalid"), 0);
        openKeypad();
        return;
    }
    auto main = mainCurrency();
    const std::string mainIso = main ? main->mainIso() : std::string();
    // A null currency_ stands for a new currency. The position goes in as a flag that is true when
    // the symbol comes before the amount.
    if (!currencyRepository->addCurrencyCustom(currency_, mainIso, symbol, rate, name,
                                               symbolposition != kPositionAfter, dotCount)) {
        // The screen stays open after a refused save, with the input still in place for another
        // try.
        CategoryScreenSupport::showSaveFailed();
        return;
    }
    // Reached only after a successful save, and run before the pop, while this screen is still on
    // the stack to be handed to the sync.
    CategoryScreenSupport::storeChanged(this);
    // The next rate check asks the server at once.
    Util::setUserDefaultStandard(CurrencyRateClient::kLastUpdateKey, nullptr);
    CategoryScreenSupport::popToSecondScreen(*this, true);
}

void CurrencyInputViewController::goChangeCurrency() {
    auto nav = navigationController();
    // Outside a navigation stack there is nowhere to push the list, so the tap does nothing.
    if (!nav) return;
    nav->pushViewController(CurrencyListViewCon::initWithType(CurrencyListType::MainCurrency),
                            true);
}
