#include "entry/DividFuncViewCon.h"

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"

namespace {

using LocalizedText::text;

constexpr double kResultDelay = 0.01;

}  // namespace

std::shared_ptr<DividFuncViewCon> DividFuncViewCon::initDividFuncViewCon() {
    auto screen = std::make_shared<DividFuncViewCon>();
    screen->installmentStr.clear();
    screen->installmentLastStr = fnd::format(" %@", text("inout_edit_lable9"));
    return screen;
}

void DividFuncViewCon::viewDidLoad() {
    isShowAd = false;
    BaseViewController::viewDidLoad();
    setTitle(text("inout_edit_lable8"));
    tempTitleLabel = std::make_shared<ui::Label>();
    tempTitleLabel->setText(text("inout_edit_lable12"));
    tempTitleLabel->setNumberOfLines(2);
    tempTitleLabel->setFont(AppTheme::fontR(16));
    view()->addSubview(tempTitleLabel);
    titleTextField = std::make_shared<ui::TextField>();
    titleTextField->setFont(AppTheme::fontR(15));
    titleTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    titleTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    titleTextField->setAccessibilityLabel(text("inout_edit_lable12"));
    titleTextField->setDelegate(std::static_pointer_cast<DividFuncViewCon>(shared_from_this()));
    view()->addSubview(titleTextField);
    lineTextFieldBottom = std::make_shared<ui::View>();
    view()->addSubview(lineTextFieldBottom);
    btnSave = std::make_shared<CommonButton>();
    btnSave->setTitle(text("save_short_text"));
    btnSave->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave->layer().cornerRadius = 8;
    std::weak_ptr<DividFuncViewCon> weak =
        std::static_pointer_cast<DividFuncViewCon>(shared_from_this());
    btnSave->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->doneDividButton();
    });
    view()->addSubview(btnSave);
}

void DividFuncViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    baseRegistNotification();
    hideTabbar();
    admobViewHide(true);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
}

void DividFuncViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    admobViewHide(true);
    titleTextField->becomeFirstResponder();
}

void DividFuncViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    titleTextField->resignFirstResponder();
}

void DividFuncViewCon::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    const double w = view()->bounds().size.width;
    view()->setBackgroundColor(AppTheme::base());
    tempTitleLabel->setTextColor(AppTheme::textMedium());
    titleTextField->setTextColor(AppTheme::reversal());
    tempTitleLabel->setFrame({20, 10, w, 40});
    titleTextField->setFrame({20, 55, w - 40, 40});
    lineTextFieldBottom->setFrame({20, titleTextField->frame().maxY(), w - 40, 0.5});
    lineTextFieldBottom->setBackgroundColor(AppTheme::BorderMain());
    btnSave->setFrame({15, lineTextFieldBottom->frame().maxY() + 35, w - 30, 44});
    btnSave->setTitleColor(AppTheme::white());
    btnSave->setBackgroundColor(AppTheme::activeFill());
}

void DividFuncViewCon::baseDidEnterBackground() {
    if (mb::DelegateSettings::shared().passObject) titleTextField->resignFirstResponder();
}

std::string DividFuncViewCon::digits() const {
    std::string d = installmentStr;
    if (!installmentLastStr.empty() && d.size() >= installmentLastStr.size() &&
        d.compare(d.size() - installmentLastStr.size(), std::string::npos, installmentLastStr) == 0)
        d.erase(d.size() - installmentLastStr.size());
    return d;
}

bool DividFuncViewCon::shouldChangeCharactersInRange(ui::TextField& /*field*/, fnd::Range /*range*/,
                                                     const std::string& replacement) {
    std::string d = digits();
    if (replacement.empty()) {
        if (d.empty()) return false;
        d.pop_back();
    } else {
        static const auto kDigit = fnd::Regex::compile("[0-9]{1}");
        if (!kDigit || !kDigit->firstMatch(replacement)) return false;
        d += replacement;
        if (fnd::text::intValue(d) > kMaxMonths) return false;
    }
    settingTextFieldText(d.empty() ? std::string() : d + installmentLastStr);
    return false;
}

bool DividFuncViewCon::textFieldShouldReturn(ui::TextField& /*field*/) {
    doneDividButton();
    return true;
}

void DividFuncViewCon::settingTextFieldText(const std::string& value) {
    installmentStr = value;
    titleTextField->setText(value);
}

void DividFuncViewCon::doneDividButton() {
    titleTextField->resignFirstResponder();
    if (Config::IS_IPAD()) {
        dismissViewControllerAnimated(true);
    } else if (auto nav = navigationController()) {
        nav->popViewControllerAnimated(true);
    }
    const int months = fnd::text::intValue(digits());
    std::weak_ptr<DividFuncViewConDelegate> weak = delegate;
    fnd::RunLoop::main().after(kResultDelay, [weak, months] {
        if (auto d = weak.lock()) d->doneDividReaction(months);
    });
}
