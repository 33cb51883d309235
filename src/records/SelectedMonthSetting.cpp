/*
 * Delays saving the selected day so that a burst of changes costs one write; flush and the
 * destructor write at once.
 */
#include "records/SelectedMonthSetting.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "screenkit/lists/WeekMonthSumView.h"

void SelectedMonthSetting::Pending::write() {
    // Nothing is pending after a write, so a second call does nothing.
    if (!day) return;
    fnd::UserDefaults::standardUserDefaults().setInteger(*day, WeekMonthSumView::kSelectedMonthKey);
    day.reset();
}

SelectedMonthSetting::~SelectedMonthSetting() {
    flush();
}

void SelectedMonthSetting::set(int day) {
    pending_->day = day;
    // One write per settling: moves made before it fires only change the value.
    if (timer_ && timer_->isValid()) return;
    // The callback shares the pending value and does not capture this object.
    timer_ = fnd::RunLoop::main().after(kSettleSeconds, [pending = pending_] { pending->write(); });
}

void SelectedMonthSetting::flush() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    pending_->write();
}
