/*
 * Builds a page with a day field, three weekend rules and a save button, and holds the chosen day
 * and rule in dpDayInt_ and tempType_ until saving writes them out. viewDidLoad makes the controls
 * once and takes the day from PeriodSettings, while reloadViewController reads the rule from the
 * repository on each appearance. Sizes and theme colours are mostly left to viewDidLayoutSubviews.
 * Picks come back through didSelectDay and checkType, and funcSaveStandDay stores first, then
 * leaves the sync and reload to the answer of an alert.
 */
#include "settings/MonthStartViewCon.h"

#include "foundation/LocalizedText.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HCircleCheck.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"

namespace {

namespace T = mb::EtcDataType;
// The position is the rule number: it becomes the button tag and the number stored on save, so
// reordering these keys would change what stored settings mean.
constexpr const char* kRuleKeys[] = {"weekend_setting_none", "weekend_setting_before",
                                     "weekend_setting_after"};

using LocalizedText::xml;

}  // namespace

std::shared_ptr<MonthStartViewCon> MonthStartViewCon::initMonthStartViewCon() {
    return std::make_shared<MonthStartViewCon>();
}

MonthStartViewCon::MonthStartViewCon() {
    etcRepository = std::make_shared<EtcRepository>();
}

void MonthStartViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(xml("config_setting_list1"));
    const bool cjk = Config::IsKorean() || Config::IsChianaCN() || Config::IsChianaTW() || Config::IsJapanese();
    const double labelWidth = cjk ? 85 : 110;
    // The page owns the buttons and they keep these closures, so a strong pointer here would form
    // a cycle and the page would never be freed. shared_from_this also needs the page to be held
    // by a shared_ptr already, as initMonthStartViewCon arranges.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<MonthStartViewCon>(weak.lock()); };

    dayField_ = std::make_shared<PlaceholderButton>();
    dayField_->setTag(kDayFieldTag);
    dayField_->setPlaceholder(xml("start_date"), labelWidth);
    dayField_->titleLabel()->setFont(AppTheme::fontR(15));
    dayField_->setTitleColor(AppTheme::reversal());
    dayField_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The day text starts 5 points after the caption: at 90 with the narrow caption of 85, at 115
    // with the wide one of 110.
    dayField_->setContentEdgeInsets({0, labelWidth + 5, 0, 0});
    dayField_->isLineBottomFull = true;
    dayField_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->showKNumber();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(dayField_);

    caption_ = std::make_shared<ui::Label>();
    caption_->setText(xml("weekend_setting_title"));
    caption_->setFont(AppTheme::fontR(13));
    view()->addSubview(caption_);

    for (int type = 0; type < 3; ++type) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        button->setTag(type);
        button->setTitle(xml(kRuleKeys[type]));
        button->titleLabel()->setFont(AppTheme::fontR(14));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setTitleEdgeInsets({0, 30, 0, 0});
        auto check = std::make_shared<HCircleCheck>(ui::Rect{0, 4, 22, 22});
        check->setTag(type);
        // The circle is a control of its own lying on the button, so both get the action and a tap
        // on either picks the rule.
        for (ui::Button* b : {button.get(), static_cast<ui::Button*>(check.get())})
            b->addAction(
                [self, type](ui::Control&) {
                    if (auto s = self()) s->checkType(type);
                },
                ui::ControlEvents::TouchUpInside);
        button->addSubview(check);
        ruleButtons_.push_back(button);
        checks_.push_back(check);
        view()->addSubview(button);
    }

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->layer().cornerRadius = 8;
    btnSave_->setTitle(xml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->didTabBtnSave();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnSave_);

    // A start day of 0 or less becomes 1. dpDaySetBtn writes into dayField_, so this has to follow
    // the creation of the field.
    dpDayInt_ = std::max(1, mb::PeriodSettings::shared().appStartDay);
    dpDaySetBtn(dpDayInt_);
    showKNumber();
}

void MonthStartViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    isShowAd = false;
    showLineTop();
    hideTabbar();
    reloadViewController();
}

void MonthStartViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The picker only leaves the screen; the object stays in dayPicker_ and showKNumber uses it
    // again.
    if (dayPicker_) dayPicker_->removeFromSuperview();
}

// Runs on each appearance, so a rule picked but not saved gives way to the stored one, while the
// day draft stays. A missing row, empty data or text that is no number gives rule 0.
void MonthStartViewCon::reloadViewController() {
    auto row = etcRepository->getEtcUserSettingByType(T::month_start_weekend_type);
    const int type = row && !row->Data().empty() ? std::atoi(row->Data().c_str()) : 0;
    mb::PeriodSettings::shared().appStartDayType = type;
    checkType(type);
}

void MonthStartViewCon::showKNumber() {
    // Made on the first call only, so the delegate and the caption are set once; later calls just
    // show the same picker again.
    if (!dayPicker_) {
        dayPicker_ = std::make_shared<HDayPicker>(ui::Rect{0, 0, view()->bounds().width(), 200});
        dayPicker_->delegate = std::static_pointer_cast<MonthStartViewCon>(shared_from_this());
        dayPicker_->lblYear()->setText(xml("start_date"));
    }
    dayPicker_->show(view(), 31);
}

void MonthStartViewCon::didSelectDay(HDayPicker&, int day) {
    dpDayInt_ = day;
    dpDaySetBtn(day);
}

void MonthStartViewCon::dpDaySetBtn(int day) {
    // The day is formatted as a date in a month of 31 days, so each day from 1 to 31 makes a real
    // date and the text follows the locale.
    dayField_->setTitle(DateHelper::localStringWithFormat(DateHelper::makeDateByInt(1, 1, day), "d"));
}

// Exactly the circle whose index equals the type is selected, which clears the earlier choice. A
// type outside 0 to 2 selects none, though tempType_ still takes it.
void MonthStartViewCon::checkType(int type) {
    tempType_ = type;
    for (size_t i = 0; i < checks_.size(); ++i) {
        checks_[i]->setIsSelected(static_cast<int>(i) == type);
        checks_[i]->setNeedsLayout();
    }
}

void MonthStartViewCon::didTabBtnSave() {
    funcSaveStandDay();
}

// Both values are stored before the alert shows, so they are kept however it is answered.
void MonthStartViewCon::funcSaveStandDay() {
    etcRepository->updateEtcUserSettingByType(T::start_day, std::to_string(dpDayInt_));
    mb::PeriodSettings::shared().appStartDay = dpDayInt_;
    etcRepository->updateEtcUserSettingByType(T::month_start_weekend_type, std::to_string(tempType_));
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), xml("popup_message12"), "", xml("ok_text"), [weak](int) {
        // The locked pointer keeps the page alive after the pop, because cloudSync gets it as a
        // raw pointer. If the page is already gone, the restart mark, the sync and the reload are
        // all skipped.
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
        ShellServices::current().setRestartStr("restart");
        SyncService::current().cloudSync(self.get());
        ShellServices::current().reloadViewControllerAll();
    });
}

// Stacks the controls downwards, each placed from the bottom edge of the one before, so the order
// of the frames matters. On a screen taller than 568 the field spans 20 to 59, the caption 79 to
// 94, the rules start at 104, 143 and 182, and the save button sits at 242.
void MonthStartViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    const bool small = ScreenHeight() <= 568;
    const double s = small ? 0 : 5;
    const double top = small ? 15 : 20;
    view()->setBackgroundColor(AppTheme::base());
    dayField_->setBackgroundColor(AppTheme::base());
    dayField_->setFrame({0, top, W, 39});
    caption_->setTextColor(AppTheme::textMedium());
    caption_->setFrame({20, dayField_->frame().maxY() + 15 + s, W - 40, 15});
    double y = caption_->frame().maxY() + 10;
    for (size_t i = 0; i < ruleButtons_.size(); ++i) {
        ruleButtons_[i]->setTitleColor(AppTheme::textStrong());
        ruleButtons_[i]->setFrame({20, y, i == 0 ? 170.0 : 250.0, 30});
        y = ruleButtons_[i]->frame().maxY() + 4 + s;
    }
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setTitleColor(AppTheme::white());
    btnSave_->setFrame({15, ruleButtons_.back()->frame().maxY() + 25 + s, W - 30, 44});
}
