#pragma once

#include <memory>
#include <string>

#include "entry/DividFuncViewCon.h"
#include "entry/RepeatViewCon.h"
#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "screenkit/controls/HDatePicker.h"
#include "screenkit/controls/MonthSelectView.h"

class MoneyInputViewCon;

// The entry form's date row with its calendar, the time picker, and the
// repeat button with its two choices: instalments (the months screen) or a
// recurring rule (the repeat screen). The date and the repeat code stay the
// form's; these editors set them. The form holds one.
//
// Main thread only.
class EntrySchedule : public MonthSelectViewDelegate,
                      public RepeatViewConDelegate,
                      public DividFuncViewConDelegate {
  public:
    explicit EntrySchedule(MoneyInputViewCon& form);

    // The date row: the calendar over the form.
    void funcDayButton();
    // The time button: the time picker slides in from the bottom.
    void didTabBtnTimeSelect();
    // The repeat button: a rule's form goes to the repeat screen, the
    // others choose between instalments and a repeat.
    void repeatBtnSelected();
    void pushRepeatView();
    void dividFuncSelected();
    // The repeat screen (made on first use).
    const std::shared_ptr<RepeatViewCon>& repeatScreen() const { return repeatView_; }
    // Takes the calendar and the time picker away.
    void closePopups();

    void didSelectCalendarDay(int day) override;
    void didSelectCalendarToDay(fnd::Date date) override;
    void doneCalendarClose(MonthSelectView& view) override;
    void doneRepeatReaction(int code, const std::string& name) override;
    void doneRepeatCancel() override;
    void doneDividReaction(int months) override;

  private:
    // This helper as the panels' owner; it keeps the form alive.
    std::shared_ptr<EntrySchedule> owner();
    void slideIn(const std::shared_ptr<ui::View>& panel);
    // Weekday, weekend and month-end rules start on their first such day.
    void repeatDayModifyForRepeat();

    MoneyInputViewCon& form_;
    std::shared_ptr<MonthSelectView> monthSelectView_;
    std::shared_ptr<HDatePicker> pickerTime_;
    std::shared_ptr<RepeatViewCon> repeatView_;
    std::shared_ptr<DividFuncViewCon> dividView_;
};
