/*
 * Runs the money keypad panel at the bottom of a host view, between the keys, the calculation
 * engine and an owner. show() comes first: it stores the currency and the parent, opens the engine
 * and places the panel. A key then goes through the engine, and moneyDisplay() hands the answered
 * text to the owner, or to the amount and rate fields in that mode. OK, close and hide finish the
 * calculation, report it and remove the panel. thisCurrency_ and the engine's point describe the
 * same currency and must change together.
 */
#include "screenkit/controls/MoneyCalcView.h"

#include <algorithm>

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/MoneyNumberPad.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

using mb::entry::Calc::AmountAndRate;

namespace {

constexpr uint32_t kGlyphGlobe = 0xF0AC;
// Width of a strip button; the one with tag n starts at n * 55, so tag 2 stands at 110.
constexpr double kCurrencyButtonWidth = 55;

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// No currency gives no value instead of 0, which leaves the default to the engine: 2 decimals for
// an evaluated amount, 0 for the final text.
std::optional<int> pointOf(const std::shared_ptr<Currency>& currency) {
    if (!currency) return std::nullopt;
    return currency->point();
}

}  // namespace

MoneyCalcView::MoneyCalcView(int inputType)
    : engine_(inputType),
      colorBase_(AppTheme::base()),
      colorHeaderSelectedActive_(AppTheme::headerSelectedActive()),
      colorHeaderSelected_(AppTheme::headerSelected()),
      colorBorderMain_(AppTheme::BorderMain()),
      colorHighlightWhite_(AppTheme::highlightWhite()) {
    buildTitle();
    currencyStrip_ = std::make_shared<ui::ScrollView>();
    currencyStrip_->setBounces(true);
    currencyStrip_->setPagingEnabled(false);
    currencyStrip_->setShowsHorizontalScrollIndicator(false);
    // Stays hidden until currencyCheck() finds sub-currencies.
    currencyStrip_->setHidden(true);
    addSubview(currencyStrip_);
    numberPad_ = std::make_shared<MoneyNumberPad>();
    // Amount and rate mode has no calculation; calcButtonSelectedByTag() and getResult() return
    // early there too.
    numberPad_->isHideCalButton = isAmountAndRate();
    addSubview(numberPad_);
    connectKeys();
}

std::shared_ptr<MoneyCalcView> MoneyCalcView::initMoneyCalcByType(int inputType) {
    return std::make_shared<MoneyCalcView>(inputType);
}

bool MoneyCalcView::isAmountAndRate() const {
    return engine_.inputType() == AmountAndRate;
}

void MoneyCalcView::buildTitle() {
    titleLabel_ = std::make_shared<ui::Label>();
    const char* key =
        engine_.inputType() == mb::entry::Calc::Rate ? "currency_rate" : "inout_edit_lable4";
    titleLabel_->setText("    " + NSStringLocalized::localizedXml(key));
    titleLabel_->setFont(AppTheme::fontR(16));
    titleLabel_->setTextAlignment(ui::TextAlignment::Left);
    addSubview(titleLabel_);

    closeBtn_ = std::make_shared<CommonButton>();
    closeBtn_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
    closeBtn_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
    closeBtn_->setAccessibilityLabel(fnd::Bundle::mainBundle().localizedString("Close", "Close"));
    // The buttons are owned by this view, so `this` outlives their actions.
    closeBtn_->addAction(
        [this](ui::Control&) {
            if (isAmountAndRate())
                hide();
            else
                closeButtonSelected();
        },
        ui::ControlEvents::TouchUpInside);
    addSubview(closeBtn_);

    globeBtn_ = std::make_shared<CommonButton>();
    globeBtn_->setTitle(NSStringAwesome::awesomeIcon(kGlyphGlobe));
    globeBtn_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    globeBtn_->setAccessibilityLabel(NSStringLocalized::localizedXml("config_setting_list4"));
    globeBtn_->addAction([this](ui::Control&) { goCurrency(); }, ui::ControlEvents::TouchUpInside);
    // The globe opens the owner's currency list through goCurrency() and is offered for Record
    // only.
    globeBtn_->setHidden(engine_.inputType() != mb::entry::Calc::Record);
    addSubview(globeBtn_);
}

void MoneyCalcView::connectKeys() {
    // The handlers hold a plain `this`: the view owns the pad, so a shared pointer in them would
    // form a cycle and keep both alive.
    numberPad_->moneyNumberPadNumberHandler = [this](int tag) { numberSelectedByTag(tag); };
    numberPad_->moneyNumberPadCalHandler = [this](int tag) { calcButtonSelectedByTag(tag); };
    numberPad_->moneyNumberPadResultHandler = [this] { getResult(); };
    numberPad_->moneyNumberPadBackHandler = [this] { backButtonSelected(); };
    numberPad_->moneyNumberPadOkHandler = [this] { okButtonSelected(); };
}

// ---- opening and closing

void MoneyCalcView::show(const std::string& startValue, std::shared_ptr<Currency> currency,
                         const std::shared_ptr<ui::ViewController>& parentViewCon) {
    thisCurrency_ = std::move(currency);
    parentViewController_ = parentViewCon;
    isShowed = true;
    engine_.selectedCheckSum = 0;
    // Set before the currency check and open(), which rounds the start value with it.
    engine_.point = pointOf(thisCurrency_);
    if (isAmountAndRate()) {
        showAmountCurrencyRate();
    } else if (engine_.inputType() == mb::entry::Calc::Record) {
        currencyCheck();
    }
    // The start value keeps the decimals of the currency it was given in.
    engine_.open(startValue);
    // currencyCheck() may have put the main currency in place of a missing one, so the decimals
    // are read again for the keys that follow.
    engine_.point = pointOf(thisCurrency_);

    numberPad_->isShowOkBtn = isShowOkBtn;
    numberPad_->subDotStr = engine_.decimalSeparator();
    numberPad_->isHideDotButton = getIsHideDotButton();
    placeOnScreen();
    setNeedsLayout();
    // Lays out at once, when the pad's settings and the panel's frame are both in place.
    layoutIfNeeded();
}

// Opens the panel again with the current entry as the start value. Numbers and operators committed
// before it are dropped, because open() clears them.
void MoneyCalcView::reload() {
    auto parent = parentViewController_.lock();
    // The parent is held weakly; once it is gone there is no view to show the panel in.
    if (!parent) return;
    const std::string entry = engine_.presentStr;
    show(entry, thisCurrency_, parent);
}

void MoneyCalcView::placeOnScreen() {
    auto parent = parentViewController_.lock();
    if (!parent) return;
    auto host = parent->view();
    const double width = host->frame().width();
    const double height = panelHeight() + 2;
    if (isAmountAndRate()) {
        // The two overlay views are made once and used again at later calls.
        if (!btnBackClear_) {
            btnBackClear_ = std::make_shared<CommonButton>();
            btnBackClear_->addAction([this](ui::Control&) { hide(); },
                                     ui::ControlEvents::TouchUpInside);
            btnBackClear2_ = std::make_shared<ui::View>();
            btnBackClear2_->setUserInteractionEnabled(false);
        }
        const ui::Color overlay = AppTheme::colorBgOverlay();
        btnBackClear_->setBackgroundColor(overlay);
        btnBackClear2_->setBackgroundColor(overlay);
        btnBackClear_->setFrame({0, 0, width, host->frame().height() - height});
        // The button above covers the host down to the panel, and a tap on it hides the panel.
        // This second view fills the 10 points behind the panel's top edge, where its rounded
        // corners would show the host.
        btnBackClear2_->setFrame({0, host->frame().height() - height, width, 10});
        host->addSubview(btnBackClear_);
        host->addSubview(btnBackClear2_);
    }
    // In below the bottom edge first, then up onto it, without animation.
    setFrame({0, host->frame().height(), width, height});
    // Added after the overlays, so the panel lies above them.
    host->addSubview(shared_from_this());
    setFrame({0, host->frame().height() - height, width, height});
}

// The overlays are children of the host, not of this view, so they have to be removed one by one.
void MoneyCalcView::removeFromScreen() {
    removeFromSuperview();
    if (btnBackClear_) btnBackClear_->removeFromSuperview();
    if (btnBackClear2_) btnBackClear2_->removeFromSuperview();
}

// An empty entry is reported too, as an empty text.
void MoneyCalcView::sendResult() {
    const std::string result = engine_.showResult();
    if (auto d = owner()) d->doneMoneyCalcResult(*this, result);
}

void MoneyCalcView::okButtonSelected() {
    // Holds the panel until the method ends: removing it from the host, or a callback of the
    // owner, may release the last other reference.
    auto keep = shared_from_this();
    engine_.checkSum = MoneyCalcEngine::kFresh;
    if (isAmountAndRate()) {
        // The amount is rounded to the main currency's decimals, whatever thisCurrency_ is.
        amount =
            Util::getAmountByMaximumFractionDigits(amount, pointOf(mainCurrency()).value_or(0));
        if (auto d = owner()) d->doneMoneyCurrencyRate(*this, amount, currencyRate);
    } else {
        // Evaluates first, because sendResult() reads only the entry; the other way round "2 + 3"
        // would be reported as 3.
        getResult();
        sendResult();
    }
    isShowed = false;
    removeFromScreen();
    if (auto d = owner()) d->doneMoneyCalcClose(false);
}

// Closing does not discard the value: while the panel is shown it is evaluated and sent as with
// OK. The flag for the owner differs, true here and false after OK.
void MoneyCalcView::closeButtonSelected() {
    auto keep = shared_from_this();
    engine_.checkSum = MoneyCalcEngine::kFresh;
    if (isShowed) {
        getResult();
        sendResult();
    }
    isShowed = false;
    removeFromScreen();
    if (auto d = owner()) d->doneMoneyCalcClose(true);
}

// Unlike the close button, this does not call doneMoneyCalcClose. A call while the panel is not
// shown only removes the views.
void MoneyCalcView::hide() {
    auto keep = shared_from_this();
    engine_.checkSum = MoneyCalcEngine::kFresh;
    // isShowed turns false before the owner is called, so a hide() made from inside that call
    // sends nothing a second time.
    if (isShowed) {
        // No pending calculation outlives the panel.
        isShowed = false;
        getResult();
        sendResult();
    }
    removeFromScreen();
    isShowed = false;
}

// ---- keys

void MoneyCalcView::switchToMainCurrencyIfPending() {
    // The first digit or operator after show() carries out the switch that currencyCheck() asked
    // for. A backspace before it drops the request, since erase() resets the mark.
    if (engine_.selectedCheckSum == mb::entry::Calc::SwitchToMainPending) {
        thisCurrency_ = mainCurrency();
        engine_.point = pointOf(thisCurrency_);
        if (thisCurrency_) didChangeCurrency(thisCurrency_->uid());
    }
    engine_.selectedCheckSum = 0;
}

void MoneyCalcView::numberSelectedByTag(int tag) {
    switchToMainCurrencyIfPending();
    // No text means either an ignored key, which stays silent, or a refused digit, which is
    // announced.
    if (auto display = engine_.number(tag)) {
        moneyDisplay(*display);
    } else if (engine_.digitsRefused()) {
        // The digit is not lost without a word.
        CommonView::ShowToastView(fnd::Bundle::mainBundle().localizedString(
            "Amounts keep at most 15 digits.", "Amounts keep at most 15 digits."));
    }
}

void MoneyCalcView::calcButtonSelectedByTag(int tag) {
    if (isAmountAndRate()) return;
    switchToMainCurrencyIfPending();
    // An ignored operator leaves the display as it is.
    if (auto display = engine_.calc(tag)) moneyDisplay(*display);
}

void MoneyCalcView::calcKeyPressed(const ui::KeyCommand& command) {
    const bool shift = command.modifierFlags == ui::KeyModifierFlags::Shift;
    // Shift with "=" must be tested before "=" alone, because the last branch does not look at the
    // modifier. The numbers 1 to 4 are the engine's tags for plus, minus, times and divide.
    if (shift && command.input == "=")
        calcButtonSelectedByTag(1);
    else if (command.input == "-")
        calcButtonSelectedByTag(2);
    else if (shift && command.input == "8")
        calcButtonSelectedByTag(3);
    else if (command.input == "/")
        calcButtonSelectedByTag(4);
    else if (command.input == "=")
        getResult();
}

void MoneyCalcView::getResult() {
    if (isAmountAndRate()) return;
    moneyDisplay(engine_.result());
}

void MoneyCalcView::backButtonSelected() {
    moneyDisplay(engine_.erase());
}

void MoneyCalcView::moneyDisplay(const std::string& display) {
    if (isAmountAndRate()) {
        refreshAmountAndRateFields(display);
        return;
    }
    if (auto d = owner()) d->doneMoneyCalcDisplay(*this, display, engine_.resultMoney());
}

// ---- currencies

void MoneyCalcView::didChangeCurrency(const std::string& uid) {
    // Call this after engine_.point has been set for the new currency, as the value is rounded
    // with it. The typed text includes the prefix, so an expression under way such as "2 + 3" is
    // reported with the value 0.
    const std::string typed = engine_.typedText();
    const double value = MoneyCalcEngine::plainValue(typed, engine_.point.value_or(0));
    if (auto d = owner()) d->doneCurrencyStr(*this, uid, typed, value);
}

// Builds the currency strip anew at each call: the main currency first with tag 0, then the
// sub-currencies from tag 1. Old buttons are removed first, so they do not pile up.
void MoneyCalcView::currencyCheck() {
    const auto main = mainCurrency();
    const auto subs = CurrencyRepository().getListCurrencyByMainIso();
    countCurrency = static_cast<int>(subs.size());
    for (auto& b : curBtnArray_) b->removeFromSuperview();
    curBtnArray_.clear();
    beforeCurBtn_.reset();
    const bool small = Config::IsSmallDevice();
    const double stripHeight = small ? 32 : 40;

    if (countCurrency > 0) {
        currencyStrip_->setHidden(false);
        auto addButton = [&](const std::string& uid, const std::string& title, int tag,
                             bool isMain) {
            auto button = std::make_shared<CommonButton>();
            button->setTag(tag);
            // currencyBtnSelected() finds the currency again by this uid.
            button->setCustomValue(uid);
            button->setTitle(title);
            button->setTitleColor(AppTheme::white());
            button->titleLabel()->setFont(isMain || !Config::IS_IPAD() ? AppTheme::fontR(16)
                                                                       : AppTheme::fontM(17));
            button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
            button->titleLabel()->setMinimumScaleFactor(0.5);
            button->setFrame({static_cast<double>(tag) * kCurrencyButtonWidth, 0,
                              kCurrencyButtonWidth, stripHeight});
            button->setAccessibilityLabel(title);
            button->addAction([this](ui::Control& sender) { currencyBtnSelected(sender); },
                              ui::ControlEvents::TouchUpInside);
            currencyStrip_->addSubview(button);
            curBtnArray_.push_back(button);
        };
        addButton(main ? main->uid() : std::string(), mb::CurrencySettings::shared().countryMoney,
                  0, true);
        int tag = 1;
        // A sub-currency without a symbol shows its memo instead.
        for (const auto& sub : subs)
            addButton(sub->uid(), sub->symbol().empty() ? sub->memo() : sub->symbol(), tag++,
                      false);
        markCurrencyButtons();
    } else {
        currencyStrip_->setHidden(true);
        // Without sub-currencies there is nothing to choose from. A current currency that is
        // missing or has another ISO code than the main one then sets the mark for
        // switchToMainCurrencyIfPending().
        const std::string current = thisCurrency_ ? thisCurrency_->iso() : std::string();
        if (!thisCurrency_ || !main || current != main->iso())
            engine_.selectedCheckSum = mb::entry::Calc::SwitchToMainPending;
    }
    // Comes after the check above, which has to see that no currency was given.
    if (!thisCurrency_) thisCurrency_ = main;
}

void MoneyCalcView::markCurrencyButtons() {
    const auto main = mainCurrency();
    beforeCurBtn_.reset();
    for (const auto& button : curBtnArray_) {
        bool marked = false;
        if (thisCurrency_) {
            // The main button matches by ISO code, so a currency with the same code but another
            // uid still marks it; the others match by uid.
            marked = button->tag() == 0 ? (main && thisCurrency_->iso() == main->iso())
                                        : button->customValue() == thisCurrency_->uid();
        }
        button->setBackgroundColor(marked ? colorHeaderSelectedActive_ : colorHeaderSelected_);
        if (marked) beforeCurBtn_ = button;
    }
}

void MoneyCalcView::currencyBtnSelected(ui::Control& sender) {
    // The cast holds because this handler is attached only to the CommonButtons made in
    // currencyCheck().
    auto& button = static_cast<CommonButton&>(sender);
    thisCurrency_ = CommonData::currencyByUid(button.customValue());
    engine_.point = pointOf(thisCurrency_);
    // The old mark is cleared before the new one is set; in this order a second tap on the marked
    // button leaves it marked.
    if (beforeCurBtn_) beforeCurBtn_->setBackgroundColor(colorHeaderSelected_);
    button.setBackgroundColor(colorHeaderSelectedActive_);
    beforeCurBtn_ = std::static_pointer_cast<CommonButton>(button.shared_from_this());
    // Last, because it rounds with the point set above.
    didChangeCurrency(button.customValue());
}

void MoneyCalcView::goCurrency() {
    if (auto d = owner()) d->didSelectEditSubCurrencyList(*this);
}

// ---- layout

double MoneyCalcView::panelHeight() const {
    const double factor = isAmountAndRate() ? 240 : 201;
    // Scales with the window and stays between 270 and 400: at factor 201 a window 480 high gives
    // 201, raised to 270, and one 960 high gives 402, cut to 400. The notch is added afterwards,
    // so it takes nothing from the keys.
    const double h = std::clamp(Config::WindowHeight() / 480 * factor, 270.0, 400.0);
    return h + Config::BottomNotchHeight();
}

void MoneyCalcView::layoutSubviews() {
    auto parent = parentViewController_.lock();
    const double width = parent ? parent->view()->frame().width() : frame().width();
    const bool small = Config::IsSmallDevice();
    heightSelf = panelHeight();
    setBackgroundColor(colorBase_);

    const bool rateMode = isAmountAndRate();
    heightTitle = rateMode ? (small ? 46 : 66) : (small ? 32 : 44);
    titleLabel_->setFrame({0, 0, width, heightTitle});
    if (rateMode) {
        titleLabel_->setBackgroundColor(AppTheme::background());
        titleLabel_->setTextColor(AppTheme::reversal());
        layer().cornerRadius = 10;
    } else {
        titleLabel_->setBackgroundColor(AppTheme::keypadHeader());
        titleLabel_->setTextColor(AppTheme::keypadHeaderText());
    }
    closeBtn_->setFrame({width - heightTitle - 5, 0, heightTitle, heightTitle});
    closeBtn_->setTitleColor(titleLabel_->textColor());
    // Centres the 22-point button in the title: with a height of 44 it starts at 11.
    globeBtn_->setFrame({width - 90, heightTitle / 2 - 11, 22, 22});
    globeBtn_->setTitleColor(AppTheme::keypadHeaderText());

    // The lower edge of what is placed so far; strip and fields move it down when present, and the
    // pad gets what remains.
    double top = heightTitle;
    if (!currencyStrip_->isHidden()) {
        const double stripHeight = small ? 32 : 40;
        currencyStrip_->setFrame({0, top, width, stripHeight});
        currencyStrip_->setBackgroundColor(colorHeaderSelected_);
        double right = 0;
        for (const auto& b : curBtnArray_) {
            // Keeps the x from currencyCheck() and finds the right end of the row on the way.
            b->setFrame({b->frame().x(), 0, kCurrencyButtonWidth, stripHeight});
            right = std::max(right, b->frame().maxX());
        }
        // At least as wide as the panel, also when the buttons take less room.
        currencyStrip_->setContentSize({std::max(right + 5, width), stripHeight});
        const double markedRight = beforeCurBtn_ ? beforeCurBtn_->frame().maxX() : 0;
        // Scrolls just far enough to show the marked button with 5 points to spare: tag 7 ends at
        // 440, so a width of 375 gives 70. A button that fits already gives 0.
        currencyStrip_->setContentOffset({std::max(0.0, markedRight - width + 5), 0});
        top = currencyStrip_->frame().maxY();
    }
    // The fields are laid out only once they have been made.
    if (rateMode && viewSecond_) {
        layoutAmountAndRateFields(top, width);
        top = viewSecond_->frame().maxY();
    }

    // Four columns share the width less 1.5 points: 375 gives 93.375 each.
    numberPad_->widthButton = (width - 1.5) / 4;
    numberPad_->colorNumberPadBg = colorBorderMain_;
    numberPad_->colorNumberBtnBg = colorBase_;
    numberPad_->colorNumberBtnSelectedBg = colorHighlightWhite_;
    numberPad_->isHideDotButton = getIsHideDotButton();
    // heightSelf includes the bottom notch, so it is taken off here to keep the keys above it.
    numberPad_->setFrame({0, top, width, heightSelf - top - Config::BottomNotchHeight()});
    numberPad_->setNeedsLayout();
}
