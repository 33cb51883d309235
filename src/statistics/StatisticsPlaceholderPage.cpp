/*
 * Shows a caption on an otherwise empty page. viewDidLoad creates the label, and each layout pass
 * gives it font, colour and frame. The tab is held weakly and used only to receive the default
 * period and direction.
 */
#include "statistics/StatisticsPlaceholderPage.h"

#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"
#include "statistics/CategoryBaseView.h"

StatisticsPlaceholderPage::StatisticsPlaceholderPage(std::string caption) : caption_(std::move(caption)) {}

void StatisticsPlaceholderPage::viewDidLoad() {
    isShowAd = false;
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    label_ = std::make_shared<ui::Label>();
    label_->setText(caption_);
    label_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(label_);
}

void StatisticsPlaceholderPage::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    label_->setFont(AppTheme::fontR(14));
    label_->setTextColor(AppTheme::textLight());
    label_->setFrame({0, 40, view()->bounds().width(), 30});
}

void StatisticsPlaceholderPage::setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) {
    root_ = root;
}

void StatisticsPlaceholderPage::settingDefaultValue() {
    if (auto r = root_.lock()) {
        r->dpType = mb::PeriodSettings::shared().appPeriodType;
        // Reads the period type just written to the tab, so the two assignments must keep this
        // order.
        r->dayCalcInt = EasyDate(DateHelper::intDefault(fnd::Date::now()), r->dpType).intDisplayDate;
        r->inOutType = 1;
    }
}

// There are no figures to compute, so the arguments are ignored and the page is merely made
// visible.
void StatisticsPlaceholderPage::reloadCateView(int, int, int) {
    view()->setHidden(false);
}
