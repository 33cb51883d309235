#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "storage/RecordDraft.h"

class InOutCome;
class MoneyInputViewCon;

// The two saves of the entry form that write more than one thing: a card
// instalment plan (one record per month sharing a plan uid) and a recurring
// rule (a stored rule instead of a record, whose due records the shell then
// generates). The form holds one.
class EntryPlanner {
  public:
    explicit EntryPlanner(MoneyInputViewCon& form);

    // The k of a record's "(k/n)" label; 1 for none.
    static int getInstallIndex(const InOutCome* record);
    // One month's share of a plan into s and m and the plan month into the
    // draft; false when the target (nullptr: a new record) is no new month
    // of a plan.
    bool applyInstalmentShare(const InOutCome* target, RecordDraft& draft, double& s, double& m,
                              bool convertedShown);
    // Writes the plan: the first month (the shown record or a new one), then
    // each month not yet written; a failed month keeps the screen open and a
    // second press writes the months still missing.
    void funcSaveCardInstallment();
    // A new record of the form: its plan is not written yet.
    void startOver() { planDone_ = false; }

    // The plan the form holds: its number of months (0: none), the month
    // the record is, and the plan's uid (its first month's; "" until that
    // is written).
    int months() const { return months_; }
    int month() const { return month_; }
    const std::string& planUid() const { return planUid_; }
    void setMonths(int months) { months_ = months; }
    void setMonth(int month) { month_ = month; }
    void setPlanUid(std::string uid) { planUid_ = std::move(uid); }
    // A fresh form: no plan.
    void clear() {
        months_ = 0;
        month_ = 0;
        planUid_.clear();
    }

    // Asks whether to store the rule (unless the screen edits rules), then
    // checks its date and stores it.
    void askRepeatSave(fnd::Date date);
    void startRepeatSave(fnd::Date date);
    void funcRepeatDataSave(fnd::Date date);
    void _funcRepeatDataSave(fnd::Date date);

  private:
    bool writePlanMonths(const std::shared_ptr<InOutCome>& first, fnd::Date firstDate);

    MoneyInputViewCon& form_;
    int months_ = 0;
    int month_ = 0;
    std::string planUid_;
    // The month of the plan the record being saved is.
    int planFirstMonth_ = 1;
    bool planDone_ = false;
};
