/*
 * Edits the usage target of one card through a keypad. Each appearance loads the current target
 * into the field and the keypad; while the user types, only the field changes, and the keypad's
 * result is what reaches the card and the store. A saved result is synced and closes the screen.
 * The card must be set before the screen appears, since without one both loading and saving do
 * nothing.
 */
#include "accounts/SettingValueViewController.h"

#include <cstdio>

#include "accounts/SettingAccCardUsageViewController.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/StoreCodes.h"

SettingValueViewController::SettingValueViewController() = default;

void SettingValueViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::base());
    viewTemp = std::make_shared<ui::View>();
    view()->addSubview(viewTemp);
    tempTitleLabel = std::make_shared<ui::Label>();
    tempTitleLabel->setFont(AppTheme::fontB(15));
    tempTitleLabel->setTextColor(AppTheme::textMedium());
    view()->addSubview(tempTitleLabel);
    contentField = std::make_shared<ui::TextField>();
    contentField->setTextAlignment(ui::TextAlignment::Center);
    contentField->setFont(AppTheme::fontR(15));
    contentField->setTextColor(AppTheme::reversal());
    // Input comes through the keypad's callbacks, so the field itself takes no typing.
    contentField->setEnabled(false);
    view()->addSubview(contentField);
    lineTextFieldBottom = std::make_shared<ui::View>();
    lineTextFieldBottom->setBackgroundColor(AppTheme::BorderMain());
    view()->addSubview(lineTextFieldBottom);
}

void SettingValueViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    if (!asset) return;
    currency_ = CurrencyRepository().getCurrencyByAsset(*asset);
    const double target = SettingAccCardUsageViewController::targetOf(*asset);
    tempTitleLabel->setText(asset->NicName());
    contentField->setText(
        CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, target, currency_.get()));
    // The keypad is made once and kept; later appearances only show it again with the target as it
    // is then.
    if (!moneyCalcView) {
        moneyCalcView = MoneyCalcView::initMoneyCalcByType(0);
        moneyCalcView->delegate =
            std::dynamic_pointer_cast<MoneyCalcViewDelegate>(shared_from_this());
        if (moneyCalcView->closeBtn()) moneyCalcView->closeBtn()->setHidden(true);
    }
    char start[64];
    // The keypad takes its starting amount as text. "%f" writes six decimals, so 300000 becomes
    // "300000.000000".
    std::snprintf(start, sizeof start, "%f", target);
    moneyCalcView->show(start, currency_, shared_from_this());
}

void SettingValueViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    tempTitleLabel->setFrame({20, 20, w - 20, 30});
    contentField->setFrame({20, 55, w - 40, 40});
    // The line sits right at the field's lower edge: 55 + 40 = 95.
    lineTextFieldBottom->setFrame({20, 95, w - 40, 0.5});
}

// A preview only: the card stays unchanged until doneMoneyCalcResult().
void SettingValueViewController::doneMoneyCalcDisplay(MoneyCalcView&, const std::string& displayMoney,
                                                      double) {
    contentField->setText(displayMoney);
}

void SettingValueViewController::doneMoneyCalcResult(MoneyCalcView&, const std::string& tempStr) {
    if (!asset) return;
    // Must be read before the setter overwrites it. It is the card's own field, not the displayed
    // target from targetOf(), so a failed save puts back exactly what was there.
    const auto previous = asset->value(Asset::Key::card_usage_hurdle_amount);
    asset->setCard_usage_hurdle_amount(fnd::text::doubleValue(tempStr));
    if (!AssetRepository().updateAsset(asset)) {
        // The store keeps the old target; so does the card.
        asset->setValue(Asset::Key::card_usage_hurdle_amount, previous);
        CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
        return;
    }
    // Reached only after a successful save, so a failed one is neither synced nor closes the
    // screen.
    SyncService::current().cloudSync(this);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
