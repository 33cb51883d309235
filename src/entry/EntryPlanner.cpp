// The two saves that write more than one thing: a card instalment plan (one
// record per month sharing a plan uid) and a recurring rule (a stored rule
// instead of a record, whose due records the shell then generates).

#include <cmath>

#include "screenkit/base/SyncService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "entry/EntryPlans.h"
#include "entry/EntryPlanner.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "storage/RecordPhotos.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/RecordWriter.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
using mb::entry::InstalmentShare;
using mb::entry::instalmentShare;
using mb::entry::instalmentDate;
using mb::entry::instalmentLabel;
using mb::entry::instalmentIndex;

namespace {

// Goes with each log line written here.
constexpr const char* kMoneyInputPlansTag = "entry";
// Put into the plan month of each draft that applyInstalmentShare fills, next to the plan's uid
// and the month's label.
constexpr const char* kPlanMark = "10001";
// Both delays are in seconds, counted on the main run loop.
constexpr double kRuleSaveDelay = 0.01;
constexpr double kRuleFailNoticeDelay = 0.2;
// Settings row of the reflect time of recurring rules ("1" = month start).
constexpr int kRepeatReflectRow = 10009;

using LocalizedText::text;

}  // namespace

EntryPlanner::EntryPlanner(MoneyInputViewCon& form) : form_(form) {}

int EntryPlanner::getInstallIndex(const InOutCome* record) {
    // A form without a record starts a plan at month 1.
    if (!record) return 1;
    return instalmentIndex(record->cardDivideMonthStr());
}

// EntrySaver::makeDraft calls this for plain records too, with s holding the amount in its own
// currency and m the amount in the main one. On false both stay as they came and the draft gets no
// plan month, so the caller goes on as for a plain record. month_ has to be set before, since it
// picks the share and the label.
bool EntryPlanner::applyInstalmentShare(const InOutCome* target, RecordDraft& draft,
                                             double& s, double& m, bool convertedShown) {
    // A record that already has a label keeps the amount typed for it. Without this test, editing
    // month 2 of a plan would divide its share by the number of months again.
    if (months_ <= 0 || (target && !target->cardDivideMonthStr().empty())) return false;
    const auto currency = form_.amounts().currency() ? form_.amounts().currency() : mb::CurrencySettings::shared().mainCurrency;
    const InstalmentShare share =
        instalmentShare(form_.amounts().amountInCurrency(), months_, currency ? currency->point() : 0);
    // 100 in 3 months with two decimals gives 33.34 for month 1 and 33.33 for months 2 and 3.
    s = month_ == 1 ? share.first : share.other;
    // With the converted amount on screen, its plain n-th part is taken, uncut and equal in each
    // month; otherwise the share is converted at the currency's rate, or at 1 when there is no
    // currency.
    m = convertedShown ? form_.amounts().amountInMain() / months_ : s * (currency ? currency->rate() : 1);
    // The first month names the plan after itself (planUid_ is set
    // once it is written).
    draft.plan = RecordDraft::PlanMonth{kPlanMark, planUid_,
                                        instalmentLabel(month_, months_)};
    return true;
}

void EntryPlanner::funcSaveCardInstallment() {
    // The same one-save guard as a plain save; a written plan is not
    // written again by a run still waiting.
    if (planDone_ || !form_.saver().beginSave()) return;
    // This helper belongs to the form, and backButtonSelected below may close the screen; the
    // reference keeps both alive to the end of the method.
    auto keep = form_.self();
    // Read before the write, because writePlanMonths makes the form forget its record.
    const bool wasShown = static_cast<bool>(form_.record());
    const fnd::Date firstDate = form_.recordDate().value_or(fnd::Date::now());
    // The list as it was before storing, which the failure branch needs to put the photos back.
    const auto photosBefore = form_.photos().all();
    const auto madeFiles = form_.photos().storePhotoFiles();

    // Every month is written in one transaction, or none: a refused plan
    // leaves the form as it was, so that another press writes it whole.
    const MoneyInputViewCon::Held held = form_.held();
    // funcSaved sets planUid_ once the first month is written. Undoing the store does not touch
    // that member, so the failure branch resets it by hand; a stale uid would tie the next try to
    // a plan that does not exist.
    const std::string formPlanUid = planUid_;
    MoneyInputViewCon::Record first;
    auto written = RecordWriter().change("updateInOutCome", [&] {
        // Must come before funcSaved, whose draft reads month_ for share and label. An unlabelled
        // or new record gives 1, and the loop in writePlanMonths then starts at month 2.
        month_ = getInstallIndex(form_.record().get());
        planFirstMonth_ = month_;
        first = form_.saver().funcSaved(firstDate, true);
        return first && writePlanMonths(first, firstDate);
    });
    // Files and form state go back first, then the save guard is released, and saveFailed at last
    // enables the buttons and shows the toast.
    if (!written) {
        form_.photos().dropPhotoFiles(madeFiles, photosBefore);
        form_.restore(held);
        planUid_ = formPlanUid;
        form_.saver().endSave();
        form_.saver().saveFailed();
        return;
    }
    // Counted only for a plan that began as a new record, not for one made from a shown record.
    if (!wasShown) UserSettings::sendEventInstallMentDoType(fnd::text::intValue(first->Do_Type()));
    planDone_ = true;
    // funcSaved moved the cashbook to the date of each month it wrote, so after a plan of 12 it
    // stands 11 months ahead. Form and cashbook are set back to the first month here.
    form_.dpSelectedDate(firstDate);
    ShellServices::current().setCashbookDate(DateHelper::stringWithFormat(firstDate, "yyyyMMdd"));
    form_.backButtonSelected(true);
    SyncService::current().cloudSync(&form_);
    form_.saver().endSave();
}

// Reads the plan's rows once, then writes the months after planFirstMonth_ that have none, each
// through funcSaved with the form's current contents. Runs inside the transaction of
// funcSaveCardInstallment, where false refuses the whole plan.
bool EntryPlanner::writePlanMonths(const std::shared_ptr<InOutCome>& first, fnd::Date firstDate) {
    const auto written = form_.inOutComeRepository->getInOutComeByCardDivideUid(first->cardDivideUid());
    auto monthWritten = [&](int k) {
        const std::string label = instalmentLabel(k, months_);
        for (const auto& r : written) {
            if (r->cardDivideMonthStr() != label) continue;
            // A transfer's receiving row does not count as its month; a row of another kind with
            // the same label has to be there.
            if (mb::RecordKind::of(r->Do_Type()).isTransferIn()) continue;
            return true;
        }
        return false;
    };
    for (int k = planFirstMonth_ + 1; k <= months_; ++k) {
        if (monthWritten(k)) continue;
        // makeDraft would otherwise take the form's record as the one to change, and the new month
        // would overwrite the month before it.
        form_.forgetRecord();
        month_ = k;
        // The date counts from the month saved first, not from month 1: if that was month 3 on 15
        // May, k = 4 passes 2 and gives 15 June. Photos stay out of the draft and are copied from
        // the first month's record below.
        const MoneyInputViewCon::Record month =
            form_.saver().funcSaved(instalmentDate(firstDate, k - planFirstMonth_ + 1), false);
        if (!month) {
            fnd::Log::error(kMoneyInputPlansTag, fnd::format("instalment month %d not written", k));
            return false;
        }
        RecordPhotos(*form_.inOutComeRepository).copyUpdatePhoto(*month, *first);
    }
    return true;
}

// ---- recurring rules

void EntryPlanner::askRepeatSave(fnd::Date date) {
    // The rule editor stores without asking.
    if (form_.backType() == Back::RecurringRule) {
        startRepeatSave(date);
        return;
    }
    auto row = form_.etcRepository->getEtcUserSettingByType(kRepeatReflectRow);
    // A missing row, an empty value and "0" all mean that the rule takes effect on its own day.
    const bool dayOf = !row || row->Data().empty() || row->Data() == "0";
    const std::string message =
        text(dayOf ? "config_repeat_reflect_the_day_desc" : "config_repeat_reflect_first_day_desc") +
        "\n" + text("config_repeat_check_save");
    // The alert holds the form weakly, so an answer after the form is gone does nothing.
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    CommonView::ShowNewAlert(form_.self(), message, text("no_text"), text("yes_text"),
                             [weak, date](int answer) {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 // The save button left the save pending, with both buttons
                                 // disabled; any answer but yes has to end that state or the form
                                 // could not be saved again.
                                 if (answer == 1)
                                     s->plans().startRepeatSave(date);
                                 else
                                     s->saver().savePendingEnded();
                             });
}

void EntryPlanner::startRepeatSave(fnd::Date date) {
    // The start of last month: on 20 March the limit is 1 February. A date has to be later than
    // the limit, so one equal to it is refused as well.
    const fnd::Date limit = DateHelper::beginningOfMonth(
        fnd::Calendar().dateByAdding(fnd::CalendarUnit::Month, -1, fnd::Date::now())
            .value_or(fnd::Date::now()));
    if (!(date > limit)) {
        // A refused date leaves the form open for another one, hence the buttons come back before
        // the toast.
        form_.saver().savePendingEnded();
        CommonView::ShowToastView(text("inout_edit_message6"));
        return;
    }
    funcRepeatDataSave(date);
}

void EntryPlanner::funcRepeatDataSave(fnd::Date date) {
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // Stores on a later turn of the main run loop, and not at all if the form is gone by then.
    fnd::RunLoop::main().after(kRuleSaveDelay, [weak, date] {
        if (auto s = weak.lock()) s->plans()._funcRepeatDataSave(date);
    });
}

void EntryPlanner::_funcRepeatDataSave(fnd::Date date) {
    auto keep = form_.self();
    std::shared_ptr<RepeatTransaction> rule;
    bool isAdd = false;
    // The shown rule is changed in place only when the rule editor shows one; in all other cases a
    // new rule is made, and isAdd tells the repository which it is.
    if (form_.mode() == Mode::Show && form_.backType() == Back::RecurringRule && form_.shownRule()) {
        rule = form_.shownRule();
    } else {
        rule = mb::entity::as<RepeatTransaction>(
            form_.repeatTransactionRepository->newObjectForEntityForName(RepeatTransaction::kEntityName));
        isAdd = true;
    }
    if (!rule) {
        // No beginSave was made on this path, so there is only the pending state to end.
        form_.saver().saveFailed();
        return;
    }
    const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
    rule->setRepeatType(form_.repeatCode());
    // Stored in milliseconds.
    rule->setNextDate(DateHelper::timeIntervalMillisecond(date));
    rule->setAssetUid(form_.accountUid());
    // Receiving account and category exclude each other, and the unused one is cleared. A rule
    // changed from an expense to a transfer thus does not keep its old category.
    rule->setToAssetUid(transfer ? std::optional<std::string>(form_.toAccountUid()) : std::nullopt);
    rule->setCategoryUid(transfer ? std::nullopt : std::optional<std::string>(form_.categoryUid()));
    rule->setAmountSub(form_.amounts().amountInCurrency());
    // Without a chosen currency the amount counts as main currency, and that currency's uid is
    // stored with it.
    const auto currency = form_.amounts().currency() ? form_.amounts().currency() : mb::CurrencySettings::shared().mainCurrency;
    rule->setCurrencyUid(currency ? std::optional<std::string>(currency->uid()) : std::nullopt);
    rule->setMark(form_.mark());
    rule->setMemo(form_.controls().memoTextView->text());
    rule->setPayee(form_.controls().content->text());
    // TransferChoice is the form's own kind for a transfer; the rule stores the code of the
    // outgoing side, as makeDraft does for records.
    rule->setDoType((transfer ? mb::RecordKind::TransferOut : form_.kind()).code());
    rule->setIsDel(0);

    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    form_.repeatTransactionRepository->updateRepeat(
        rule, isAdd, CurrentUser::isLogin(), [weak](bool ok) {
            auto s = weak.lock();
            if (!s) return;
            if (!ok) {
                // The form closes at once and the notice follows 0.2 seconds later. The block
                // captures nothing of the form, so it is posted even when the form is gone.
                fnd::RunLoop::main().after(kRuleFailNoticeDelay, [] {
                    fnd::NotificationCenter::defaultCenter().post("HandleRepeatUpdateFail");
                });
                s->backButtonSelected(true);
                return;
            }
            // The form closes only when the completion of this call runs, not when the rule is
            // stored.
            SyncService::current().repeatDataInputCompletion(CurrentUser::isLogin(), [weak] {
                if (auto s2 = weak.lock()) s2->backButtonSelected(true);
            });
        });
}
