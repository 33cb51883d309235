/*
 * Supplies the text lookup, button styling, step bars, form fields and one-button alert for the
 * sign-in and sign-up screens, as free functions that keep no state of their own. The functions
 * that make a view return it unattached, so the caller adds it to a parent and, for a field, also
 * gives it a frame.
 */
#include "account/signin/SignInViews.h"

#include "foundation/NSStringLocalized.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/theme/AppTheme.h"

namespace SignInViews {

std::string xml(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

void styleMainButton(CommonButton& button, bool active) {
    button.setBackgroundColor(active ? AppTheme::activeFill() : AppTheme::highlightWhite());
    button.setTitleColor(active ? AppTheme::white() : AppTheme::textLight());
    button.layer().cornerRadius = 8;
    button.titleLabel()->setFont(AppTheme::fontR(14));
}

std::shared_ptr<ui::View> makeStepBars(int step, double x, double y) {
    // The width is 3 * 17 + 2 * 7 = 65. Bars start 24 apart (17 wide plus the gap of 7), so at 0,
    // 24 and 48. A step outside 0-2 matches no bar and leaves all three in the border colour.
    auto bars = std::make_shared<ui::View>(ui::Rect{x, y, 3 * 17 + 2 * 7, 3});
    for (int i = 0; i < 3; ++i) {
        auto bar = std::make_shared<ui::View>(ui::Rect{i * 24.0, 0, 17, 3});
        bar->setBackgroundColor(i == step ? AppTheme::active() : AppTheme::BorderMain());
        bars->addSubview(bar);
    }
    return bars;
}

std::shared_ptr<HTextField> makeField(int tag, const std::string& placeholder) {
    auto field = std::make_shared<HTextField>();
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    // A screen reader (and the console) names the field by what it asks for.
    field->setAccessibilityLabel(placeholder);
    field->isShowBottomLine = true;
    field->setFont(AppTheme::fontR(15));
    field->setTextColor(AppTheme::reversal());
    field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    return field;
}

void alertOk(ui::ViewController& screen, const std::string& message, std::function<void()> tapped) {
    CommonView::ShowNewAlert(screen.shared_from_this(), message, "", xml("ok_text"),
                             [tapped = std::move(tapped)](int) {
                                 // The default `tapped` is empty, and calling an empty
                                 // std::function throws.
                                 if (tapped) tapped();
                             });
}

}  // namespace SignInViews
