// The two saves that write more than one thing: a card instalment plan (one
// record per month sharing a plan uid) and a recurring rule (a stored rule
// instead of a record, whose due records the shell then generates).

#include <cmath>

#include "screenkit/base/AppServices.h"
#include "screenkit/controls/CommonView.h"
#include "entry/EntryPlans.h"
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
namespace Kind = mb::entry::Kind;
namespace Back = mb::entry::Back;
using mb::entry::InstalmentShare;
using mb::entry::instalmentShare;
using mb::entry::instalmentDate;
using mb::entry::instalmentLabel;
using mb::entry::instalmentIndex;

namespace {

constexpr const char* kMoneyInputPlansTag = "entry";
constexpr const char* kPlanMark = "10001";
constexpr double kRuleSaveDelay = 0.01;
constexpr double kRuleFailNoticeDelay = 0.2;
// Settings row of the reflect time of recurring rules ("1" = month start).
constexpr int kRepeatReflectRow = 10009;

using LocalizedText::text;

}  // namespace

// A missing record counts as month 1, so a new plan starts at its first instalment.
int MoneyInputViewCon::getInstallIndex(const InOutCome* record) {
    if (!record) return 1;
    return instalmentIndex(record->cardDivideMonthStr());
}

// Turns the whole amount into one month's share, in place. It returns false with s, m and the
// draft untouched when no instalments are set or the target already carries a month label, so
// saving one month of a plan again does not split its amount twice.
bool MoneyInputViewCon::applyInstalmentShare(const InOutCome* target, RecordDraft& draft,
                                             double& s, double& m, bool convertedShown) {
    if (installment <= 0 || (target && !target->cardDivideMonthStr().empty())) return false;
    const auto currency = thisCurrency ? thisCurrency : mb::CurrencySettings::shared().mainCurrency;
    const InstalmentShare share =
        instalmentShare(mainMoney, installment, currency ? currency->point() : 0);
    s = cardMonthDetailInt == 1 ? share.first : share.other;
    // A converted total shown on the form is divided evenly: 300 over 3 months gives 100.
    // Otherwise the share itself is converted, so 40 at a rate of 1.5 gives 60, and a missing
    // currency counts as rate 1.
    m = convertedShown ? mainAmount / installment : s * (currency ? currency->rate() : 1);
    // The first month names the plan after itself (installParentId is set
    // once it is written).
    draft.plan = RecordDraft::PlanMonth{kPlanMark, installParentId,
                                        instalmentLabel(cardMonthDetailInt, installment)};
    return true;
}

void MoneyInputViewCon::funcSaveCardInstallment() {
    // The same one-save guard as a plain save; a written plan is not
    // written again by a run still waiting.
    if (isSaving || planDone_) return;
    isSaving = true;
    auto keep = self();
    // Read before the write, since writePlanMonths clears modiInOutCome and the answer would be
    // lost by the time the event is sent.
    const bool wasShown = static_cast<bool>(modiInOutCome);
    const fnd::Date firstDate = saveDate.value_or(fnd::Date::now());
    const auto photos = photos_->updatePhoto();

    // Every month is written in one transaction, or none: a refused plan
    // leaves the form as it was, so that another press writes it whole.
    const Record formRecord = modiInOutCome, formLeg = moveOppositeData;
    const std::string formPlanUid = installParentId;
    const int formToggle = modifyToggle;
    Record first;
    auto written = RecordWriter().change("updateInOutCome", [&] {
        // The plan starts at a later month when the record already has a label. planFirstMonth_
        // keeps that start, because cardMonthDetailInt moves on with the months.
        cardMonthDetailInt = getInstallIndex(modiInOutCome.get());
        planFirstMonth_ = cardMonthDetailInt;
        first = funcSaved(firstDate, photos);
        return first && writePlanMonths(first, firstDate);
    });
    if (!written) {
        modiInOutCome = formRecord;
        moveOppositeData = formLeg;
        installParentId = formPlanUid;
        modifyToggle = formToggle;
        isSaving = false;
        saveFailed();
        return;
    }
    if (!wasShown) UserSettings::sendEventInstallMentDoType(fnd::text::intValue(first->Do_Type()));
    planDone_ = true;
    dpSelectedDate(firstDate);
    // funcSaved moves the cashbook to the date of the month it writes, so after a plan it stands
    // on the last month; this returns it to the first.
    if (auto& setDay = AppServices::shared().setCashbookDate)
        setDay(DateHelper::stringWithFormat(firstDate, "yyyyMMdd"));
    backButtonSelected(true);
    if (auto& sync = AppServices::shared().cloudSync) sync(this);
    isSaving = false;
}

// Writes the months after the first and answers false at the first one refused. With
// planFirstMonth_ 1 and three instalments it runs k = 2 and 3, skipping labels already stored
// under the plan uid. The stored list is read once, before the loop; as no month is visited twice,
// rows added meanwhile need no second look.
bool MoneyInputViewCon::writePlanMonths(const Record& first, fnd::Date firstDate) {
    const auto written = inOutComeRepository->getInOutComeByCardDivideUid(first->cardDivideUid());
    auto monthWritten = [&](int k) {
        const std::string label = instalmentLabel(k, installment);
        for (const auto& r : written) {
            if (r->cardDivideMonthStr() != label) continue;
            // The incoming leg of a transfer is passed over: a month counts as written by its main
            // record.
            if (mb::RecordKind::of(r->Do_Type()).isTransferIn()) continue;
            return true;
        }
        return false;
    };
    for (int k = planFirstMonth_ + 1; k <= installment; ++k) {
        if (monthWritten(k)) continue;
        // Without this the month could be saved as a change of the record just written, or take
        // over its transfer leg, because makeDraft picks up both members.
        modiInOutCome.reset();
        moveOppositeData.reset();
        cardMonthDetailInt = k;
        // The month number passed is relative to the plan's start: with planFirstMonth_ 2, k = 3
        // passes 2, so the dates count on from firstDate whatever label the plan begins with.
        const Record month =
            funcSaved(instalmentDate(firstDate, k - planFirstMonth_ + 1), {});
        if (!month) {
            fnd::Log::error(kMoneyInputPlansTag, fnd::format("instalment month %d not written", k));
            return false;
        }
        RecordPhotos(*inOutComeRepository).copyUpdatePhoto(*month, *first);
    }
    return true;
}

// ---- recurring rules

void MoneyInputViewCon::askRepeatSave(fnd::Date date) {
    if (moneyInputBackType == Back::RecurringRule) {
        startRepeatSave(date);
        return;
    }
    auto row = etcRepository->getEtcUserSettingByType(kRepeatReflectRow);
    // A missing row, an empty value and "0" all select the wording for the day itself; another
    // value selects the month-start wording.
    const bool dayOf = !row || row->Data().empty() || row->Data() == "0";
    const std::string message =
        text(dayOf ? "config_repeat_reflect_the_day_desc" : "config_repeat_reflect_first_day_desc") +
        "\n" + text("config_repeat_check_save");
    std::weak_ptr<MoneyInputViewCon> weak = self();
    CommonView::ShowNewAlert(self(), message, text("no_text"), text("yes_text"),
                             [weak, date](int answer) {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 // An answer of 1 stands for yes. Any other answer must end the
                                 // pending state, or dataSavedButton would go on ignoring presses.
                                 if (answer == 1)
                                     s->startRepeatSave(date);
                                 else
                                     s->savePendingEnded();
                             });
}

void MoneyInputViewCon::startRepeatSave(fnd::Date date) {
    // The date must lie after the start of last month: on 15 May the limit is the start of 1
    // April, and a date equal to it is refused as well. If the calendar gives no date, the start
    // of the current month is the limit.
    const fnd::Date limit = DateHelper::beginningOfMonth(
        fnd::Calendar().dateByAdding(fnd::CalendarUnit::Month, -1, fnd::Date::now())
            .value_or(fnd::Date::now()));
    if (!(date > limit)) {
        savePendingEnded();
        CommonView::ShowToastView(text("inout_edit_message6"));
        return;
    }
    funcRepeatDataSave(date);
}

void MoneyInputViewCon::funcRepeatDataSave(fnd::Date date) {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(kRuleSaveDelay, [weak, date] {
        if (auto s = weak.lock()) s->_funcRepeatDataSave(date);
    });
}

void MoneyInputViewCon::_funcRepeatDataSave(fnd::Date date) {
    auto keep = self();
    std::shared_ptr<RepeatTransaction> rule;
    bool isAdd = false;
    // A shown rule opened from the recurring rules is changed in place; otherwise a new rule is
    // made, and isAdd tells the repository which it is.
    if (modiType == Mode::Show && moneyInputBackType == Back::RecurringRule && selectedRepeat) {
        rule = selectedRepeat;
    } else {
        rule = mb::entity::as<RepeatTransaction>(
            repeatTransactionRepository->newObjectForEntityForName(RepeatTransaction::kEntityName));
        isAdd = true;
    }
    if (!rule) {
        saveFailed();
        return;
    }
    const bool transfer = doType == Kind::Transfer;
    rule->setRepeatType(repeatType);
    rule->setNextDate(DateHelper::timeIntervalMillisecond(date));
    rule->setAssetUid(assetId);
    // A transfer has a target account and no category, the other kinds the reverse. The unused
    // field is set to null, so that changing a rule's kind leaves nothing of the old one.
    rule->setToAssetUid(transfer ? std::optional<std::string>(assetInId) : std::nullopt);
    rule->setCategoryUid(transfer ? std::nullopt : std::optional<std::string>(categoryId));
    rule->setAmountSub(mainMoney);
    const auto currency = thisCurrency ? thisCurrency : mb::CurrencySettings::shared().mainCurrency;
    rule->setCurrencyUid(currency ? std::optional<std::string>(currency->uid()) : std::nullopt);
    rule->setMark(importantInt);
    rule->setMemo(memoTextView->text());
    rule->setPayee(content->text());
    rule->setDoType(transfer ? mb::RecordKind::TransferOut.code() : doType);
    rule->setIsDel(0);

    std::weak_ptr<MoneyInputViewCon> weak = self();
    // The result arrives in a callback, which does nothing if the form is gone by then. On failure
    // the form closes too, and the notice is posted a little later without holding on to the form.
    // On success the form stays open until the due records have been generated.
    repeatTransactionRepository->updateRepeat(
        rule, isAdd, CurrentUser::isLogin(), [weak](bool ok) {
            auto s = weak.lock();
            if (!s) return;
            if (!ok) {
                fnd::RunLoop::main().after(kRuleFailNoticeDelay, [] {
                    fnd::NotificationCenter::defaultCenter().post("HandleRepeatUpdateFail");
                });
                s->backButtonSelected(true);
                return;
            }
            auto& generate = AppServices::shared().repeatDataInputCompletion;
            if (!generate) {
                s->backButtonSelected(true);
                return;
            }
            generate(CurrentUser::isLogin(), [weak] {
                if (auto s2 = weak.lock()) s2->backButtonSelected(true);
            });
        });
}
