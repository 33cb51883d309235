#pragma once

#include <memory>
#include <vector>

class InOutCome;
class MoneyInputViewCon;

// What the entry form does with the record it shows: a copy (today or on
// the record's date) in the form's place, and deleting it. A plan offers
// all its months or this one; an automatic card payment warns first (and
// offers the card's editor). A refused deletion keeps the form open with an
// error toast. The form holds one.
//
// Main thread only.
class EntryRecordActions {
  public:
    explicit EntryRecordActions(MoneyInputViewCon& form);

    // The copy button: the sheet of today or the record's date.
    void copyAndInput();
    // A copy screen in the form's place.
    void copyComplete(bool today);
    // The delete button.
    void dataDeleteButton();

  private:
    using Record = std::shared_ptr<InOutCome>;
    void dataDelete();
    void deletePlan(const std::vector<Record>& plan, const Record& record);
    void deleteTx();
    // Deletes both legs of the shown transfer; false when the store refused.
    bool deleteTransferLegs();
    void deleteFailed();
    void goCardAssetAdd();

    MoneyInputViewCon& form_;
};
