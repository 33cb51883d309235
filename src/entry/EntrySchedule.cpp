/*
 * Opens the editors for an entry's date, time, repeat rule and instalment months, and carries
 * their answers back to the form. The openers show a panel or push a screen; the calendar and the
 * two screens answer through the delegate methods, the time picker through a callback. The answers
 * end up in the form's date, its repeat code or the plan's month count, so little is kept here
 * beyond the panels themselves. The repeat code and the month count are alternatives: a nonzero
 * month count sets the code to 0, and a repeat answer calls emptyDivide before it stores its code.
 */
#include "entry/EntrySchedule.h"

#include "entry/EntryPlans.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/HActionSheet.h"
#include "storage/InOutCome.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;

namespace {

using LocalizedText::text;

constexpr double kSlideSeconds = 0.25;

}  // namespace

EntrySchedule::EntrySchedule(MoneyInputViewCon& form) : form_(form) {}

// The pointer shares the form's reference count but points at this helper, which is a part of the
// form. Nothing deletes the helper through it, and a weak pointer made from it expires with the
// form.
std::shared_ptr<EntrySchedule> EntrySchedule::owner() {
    return std::shared_ptr<EntrySchedule>(form_.self(), this);
}

// Either panel may be null, since each is made when first opened. The calendar is hidden only
// while it is showing.
void EntrySchedule::closePopups() {
    if (pickerTime_) pickerTime_->removeFromSuperview();
    if (monthSelectView_ && monthSelectView_->isShowed()) monthSelectView_->hide();
}

// ---- date and time

void EntrySchedule::funcDayButton() {
    form_.closeOpenAction(Editor::Date);
    form_._modifySubFunc();
    // A new calendar is made at each opening, unlike the time picker and the repeat screen, which
    // are kept and reused.
    monthSelectView_ = MonthSelectView::initWithMonthSelectView(
        {0, 0, form_.view()->bounds().size.width, 0}, MonthSelectView::kTypeDay);
    monthSelectView_->delegate = owner();
    monthSelectView_->drawCalByDate(form_.recordDate().value_or(fnd::Date::now()));
    monthSelectView_->show(form_.self());
    form_.controls().scrollView->setContentOffset({0, 0}, true);
}

void EntrySchedule::didSelectCalendarDay(int day) {
    // Only the day changes: the time comes from the record's present date, or from now if it has
    // none. A number that gives no date leaves the record's date alone, but the editor still
    // closes.
    if (auto date = DateHelper::dateFromInt(day))
        form_.dpSelectedDate(DateHelper::dateAppendTime(*date, form_.recordDate().value_or(fnd::Date::now())));
    form_.closeOpenAction(Editor::AllClosed);
    form_.blankOpenView();
}

void EntrySchedule::didSelectCalendarToDay(fnd::Date date) {
    // The time and the day both come from the one value, so unlike a picked day this does not keep
    // the record's earlier time.
    form_.dpSelectedTime(date);
    form_.dpSelectedDate(date);
    form_.closeOpenAction(Editor::AllClosed);
    form_.blankOpenView();
}

void EntrySchedule::doneCalendarClose(MonthSelectView& /*view*/) {
    form_.closeOpenAction(Editor::AllClosed);
}

void EntrySchedule::didTabBtnTimeSelect() {
    form_.closeOpenAction(Editor::TimePicker);
    if (!pickerTime_) {
        // The form holds the picker through this helper, so a strong pointer in the stored
        // callback would keep the form alive in a cycle.
        std::weak_ptr<MoneyInputViewCon> weak = form_.self();
        pickerTime_ = std::make_shared<HDatePicker>(ui::DatePickerMode::Time, form_.self(),
                                                    [weak](fnd::Date date) {
                                                        auto s = weak.lock();
                                                        if (!s) return;
                                                        s->dpSelectedDate(date);
                                                        s->dpSelectedTime(date);
                                                    });
    }
    auto view = form_.view();
    const double visibleBottom = view->bounds().size.height - 2;
    const double h = pickerTime_->frame().height();
    // The picker is reused, so it must be set to the record's current date at each opening.
    pickerTime_->pickerTime()->setDate(form_.recordDate().value_or(fnd::Date::now()));
    // slideIn keeps the width and height set here and works out the vertical position itself.
    pickerTime_->setFrame({0, visibleBottom - h, view->bounds().size.width, h});
    slideIn(pickerTime_);
    form_._modifySubFunc();
}

void EntrySchedule::slideIn(const std::shared_ptr<ui::View>& panel) {
    auto view = form_.view();
    const double h = panel->frame().height();
    const double bottom = view->bounds().size.height;
    // The panel is put just below the view's bottom edge before it is added, so it is not seen at
    // its old place. In a view 800 high, a panel 216 high starts at 800 and ends at 582, which
    // leaves 2 below it.
    panel->setFrame({0, bottom, panel->frame().width(), h});
    view->addSubview(panel);
    ui::View::animate(kSlideSeconds, [panel, bottom, h] {
        panel->setFrame({0, bottom - h - 2, panel->frame().width(), h});
    });
}

// ---- repeat and instalments

void EntrySchedule::repeatBtnSelected() {
    // The open editor is read before closeOpenAction is told that all are closed, while the form
    // still reports the keypad.
    if (form_.openEditor() == Editor::AmountKeypad) form_.amounts().hideKeypad();
    form_.closeOpenAction(Editor::AllClosed);
    form_._modifySubFunc();
    if (form_.backType() == Back::RecurringRule) {
        pushRepeatView();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        // The row numbers follow the order of arrayNames below, so the two must change together.
        // Any other row does nothing.
        if (row == 0)
            s->schedule().dividFuncSelected();
        else if (row == 1)
            s->schedule().pushRepeatView();
    });
    sheet->arrayNames = {text("inout_edit_lable8"), text("repeat")};
    sheet->settingSelectedIndex(-1);
    form_.presentViewController(sheet, false);
}

void EntrySchedule::pushRepeatView() {
    form_.setReopenMarker("repeatView");
    if (!repeatView_) {
        // The argument is settled when the screen is first made; later openings reuse that screen
        // with the state it has.
        repeatView_ = RepeatViewCon::initRepeatViewCon(form_.backType() == Back::RecurringRule ? 0 : 1);
        repeatView_->delegate = owner();
    }
    repeatView_->isNavigationPush = true;
    if (auto nav = form_.navigationController()) nav->pushViewController(repeatView_, true);
}

void EntrySchedule::doneRepeatReaction(int code, const std::string& name) {
    form_.emptyDivide();
    form_.setRepeatCode(code);
    // The code must be stored before this call, because repeatDayModifyForRepeat reads it back
    // from the form. Code 0 means no repeat: the button gets its plain title again and feeDisable
    // is not called.
    if (code == 8 || code == 9 || code == 10) repeatDayModifyForRepeat();
    if (code != 0) {
        form_.controls().btnRepeat->setTitle(name);
        form_.amounts().feeDisable();
    } else {
        form_.controls().btnRepeat->setTitle(text("inout_edit_button1"));
    }
    // The form is given its own date again, so its date handling runs once more with the new
    // repeat code in place.
    form_.dpSelectedDate(form_.recordDate());
    form_.viewWillLayoutSubviews();
}

void EntrySchedule::doneRepeatCancel() {
    form_.setReopenMarker(Config::IS_IPAD() ? std::string() : std::string("repeatDone"));
}

void EntrySchedule::repeatDayModifyForRepeat() {
    // The first day is sought from now, or from the stored record's date when the form shows a
    // record that has one. The date currently chosen on the form is not the base.
    fnd::Date base = fnd::Date::now();
    const auto& record = form_.record();
    if (form_.mode() == Mode::Show && record && record->Date()) base = *record->Date();
    form_.dpSelectedDate(mb::entry::repeatFirstDate(base, form_.repeatCode()));
}

void EntrySchedule::dividFuncSelected() {
    form_.controls().feeBtn->setHidden(true);
    form_.setReopenMarker("Divid");
    if (form_.openEditor() == Editor::AmountKeypad) form_.amounts().hideKeypad();
    dividView_ = DividFuncViewCon::initDividFuncViewCon();
    dividView_->delegate = owner();
    if (auto nav = form_.navigationController()) nav->pushViewController(dividView_, true);
}

void EntrySchedule::doneDividReaction(int months) {
    // The count is stored first in both cases. Zero means no plan: emptyDivide runs and the button
    // gets its plain title again.
    form_.plans().setMonths(months);
    if (months != 0) {
        form_.setRepeatCode(0);
        form_.controls().btnRepeat->setTitle(fnd::format(text("inout_edit_lable10"), months));
        form_._modifySubFunc();
    } else {
        form_.emptyDivide();
        form_.controls().btnRepeat->setTitle(text("inout_edit_button1"));
    }
    form_.viewWillLayoutSubviews();
    if (Config::IS_IPAD()) form_.setReopenMarker(std::string());
}
