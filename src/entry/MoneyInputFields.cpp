// The date row with its calendar, the time picker, the repeat button with
// its two choices (instalments or a recurring rule), the content field and
// the memo.

#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HDatePicker.h"
#include "screenkit/controls/MonthSelectView.h"
#include "entry/DividFuncViewCon.h"
#include "entry/EntryPlans.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/RepeatViewCon.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "storage/InOutCome.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;
using mb::entry::repeatFirstDate;

namespace {

using LocalizedText::text;

}  // namespace

// ---- pop-ups the editors lay on the screen

void MoneyInputViewCon::closeFieldPopups() {
    if (pickerTime) pickerTime->removeFromSuperview();
    if (monthSelectView && monthSelectView->isShowed()) monthSelectView->hide();
    suggestions_->close();
}

// ---- date and time

void MoneyInputViewCon::funcDayButton() {
    closeOpenAction(Editor::Date);
    _modifySubFunc();
    monthSelectView = MonthSelectView::initWithMonthSelectView(
        {0, 0, view()->bounds().size.width, 0}, MonthSelectView::kTypeDay);
    monthSelectView->delegate = std::static_pointer_cast<MonthSelectViewDelegate>(self());
    monthSelectView->drawCalByDate(saveDate.value_or(fnd::Date::now()));
    monthSelectView->show(self());
    controls_.scrollView->setContentOffset({0, 0}, true);
}

void MoneyInputViewCon::didSelectCalendarDay(int day) {
    if (auto date = DateHelper::dateFromInt(day))
        dpSelectedDate(DateHelper::dateAppendTime(*date, saveDate.value_or(fnd::Date::now())));
    closeOpenAction(Editor::AllClosed);
    blankOpenView();
}

void MoneyInputViewCon::didSelectCalendarToDay(fnd::Date date) {
    dpSelectedTime(date);
    dpSelectedDate(date);
    closeOpenAction(Editor::AllClosed);
    blankOpenView();
}

void MoneyInputViewCon::doneCalendarClose(MonthSelectView& /*view*/) {
    closeOpenAction(Editor::AllClosed);
}

void MoneyInputViewCon::didTabBtnTimeSelect() {
    closeOpenAction(Editor::TimePicker);
    if (!pickerTime) {
        std::weak_ptr<MoneyInputViewCon> weak = self();
        pickerTime = std::make_shared<HDatePicker>(ui::DatePickerMode::Time, self(),
                                                   [weak](fnd::Date date) {
                                                       auto s = weak.lock();
                                                       if (!s) return;
                                                       s->dpSelectedDate(date);
                                                       s->dpSelectedTime(date);
                                                   });
    }
    const double visibleBottom = view()->bounds().size.height - 2;
    const double h = pickerTime->frame().height();
    pickerTime->pickerTime()->setDate(saveDate.value_or(fnd::Date::now()));
    pickerTime->setFrame({0, visibleBottom - h, view()->bounds().size.width, h});
    slideIn(pickerTime);
    _modifySubFunc();
}

void MoneyInputViewCon::slideIn(const std::shared_ptr<ui::View>& panel) {
    const double h = panel->frame().height();
    const double bottom = view()->bounds().size.height;
    panel->setFrame({0, bottom, panel->frame().width(), h});
    view()->addSubview(panel);
    ui::View::animate(0.25, [panel, bottom, h] {
        panel->setFrame({0, bottom - h - 2, panel->frame().width(), h});
    });
}

// ---- repeat and instalments

void MoneyInputViewCon::repeatBtnSelected() {
    if (moneyInputButtonType == Editor::AmountKeypad) amounts_->hideKeypad();
    closeOpenAction(Editor::AllClosed);
    _modifySubFunc();
    if (moneyInputBackType == Back::RecurringRule) {
        pushRepeatView();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        if (row == 0)
            s->dividFuncSelected();
        else if (row == 1)
            s->pushRepeatView();
    });
    sheet->arrayNames = {text("inout_edit_lable8"), text("repeat")};
    sheet->settingSelectedIndex(-1);
    presentViewController(sheet, false);
}

void MoneyInputViewCon::pushRepeatView() {
    addStr = "repeatView";
    if (!repeatView) {
        repeatView = RepeatViewCon::initRepeatViewCon(moneyInputBackType == Back::RecurringRule ? 0 : 1);
        repeatView->delegate = std::static_pointer_cast<RepeatViewConDelegate>(self());
    }
    repeatView->isNavigationPush = true;
    if (auto nav = navigationController()) nav->pushViewController(repeatView, true);
}

void MoneyInputViewCon::doneRepeatReaction(int code, const std::string& name) {
    emptyDivide();
    repeatType = code;
    if (code == 8 || code == 9 || code == 10) repeatDayModifyForRepeat();
    if (code != 0) {
        controls_.btnRepeat->setTitle(name);
        feeDisable();
    } else {
        controls_.btnRepeat->setTitle(text("inout_edit_button1"));
    }
    dpSelectedDate(saveDate);
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::doneRepeatCancel() {
    addStr = Config::IS_IPAD() ? std::string() : std::string("repeatDone");
}

void MoneyInputViewCon::repeatDayModifyForRepeat() {
    fnd::Date base = fnd::Date::now();
    if (modiType == Mode::Show && modiInOutCome && modiInOutCome->Date()) base = *modiInOutCome->Date();
    dpSelectedDate(repeatFirstDate(base, repeatType));
}

void MoneyInputViewCon::dividFuncSelected() {
    controls_.feeBtn->setHidden(true);
    addStr = "Divid";
    if (moneyInputButtonType == Editor::AmountKeypad) amounts_->hideKeypad();
    dividView = DividFuncViewCon::initDividFuncViewCon();
    dividView->delegate = std::static_pointer_cast<DividFuncViewConDelegate>(self());
    if (auto nav = navigationController()) nav->pushViewController(dividView, true);
}

void MoneyInputViewCon::doneDividReaction(int months) {
    plans_->setMonths(months);
    if (months != 0) {
        repeatType = 0;
        controls_.btnRepeat->setTitle(fnd::format(text("inout_edit_lable10"), months));
        _modifySubFunc();
    } else {
        emptyDivide();
        controls_.btnRepeat->setTitle(text("inout_edit_button1"));
    }
    viewWillLayoutSubviews();
    if (Config::IS_IPAD()) addStr.clear();
}

// ---- content and memo

void MoneyInputViewCon::textFieldDidBeginEditing(ui::TextField& /*field*/) {
    controls_.scrollView->setContentInset({0, 0, 100, 0});
    controls_.btnDelContent->setHidden(false);
    controls_.importBtn->setHidden(true);
    closeOpenAction(Editor::ContentKeyboard);
    _modifySubFunc();
    reOffsetScroll(controls_.contentBtn, controls_.btnSave, nullptr, 39, 10);
}

bool MoneyInputViewCon::textFieldShouldReturn(ui::TextField& /*field*/) {
    return true;
}

bool MoneyInputViewCon::textFieldShouldEndEditing(ui::TextField& /*field*/) {
    controls_.btnDelContent->setHidden(true);
    controls_.importBtn->setHidden(false);
    controls_.scrollView->setContentInset({0, 0, 0, 0});
    return true;
}

void MoneyInputViewCon::textViewDidBeginEditing(ui::TextView& /*textView*/) {
    closeOpenAction(Editor::MemoKeyboard);
    _modifySubFunc();
    reOffsetScroll(controls_.memoTextView, controls_.btnSave, nullptr, 20, 10);
}

void MoneyInputViewCon::textViewDidChange(ui::TextView& /*textView*/) {
    controls_.memoTextView->_textChange();
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::textViewDidEndEditing(ui::TextView& /*textView*/) {
    controls_.memoTextView->resignFirstResponder();
}

void MoneyInputViewCon::scrollViewWillBeginDragging(ui::ScrollView& dragged) {
    if (dynamic_cast<ui::TextView*>(&dragged)) return;
    closeOpenAction(Editor::NoneYet);
    controls_.content->resignFirstResponder();
    controls_.memoTextView->resignFirstResponder();
}
