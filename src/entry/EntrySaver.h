#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "storage/RecordDraft.h"

class CommonButton;
class Currency;
class InOutCome;
class MoneyInputViewCon;

// The entry form's save: the save and continue buttons, the one-save guard,
// the draft of what the form shows (RecordWriter writes it in one
// transaction) and what follows a write the store refused (an error toast,
// the screen stays open). A repeat or an instalment plan is handed to the
// planner, which writes through `write`. The form holds one.
//
// Main thread only.
class EntrySaver {
  public:
    using Record = std::shared_ptr<InOutCome>;

    explicit EntrySaver(MoneyInputViewCon& form);

    // The save or continue button: one save per screen at a time.
    void dataSavedButton(CommonButton& button);
    // The save asked for has ended: the save buttons are on again.
    void savePendingEnded();
    // A refused save: the error toast, and the screen stays open.
    void saveFailed();
    // The guarded plain save; false when the store refused it (the screen
    // stays open with an error toast).
    bool forAlertFuncSave();
    // Writes the record (the outgoing leg of a transfer) and what goes with
    // it in one transaction (RecordWriter); nullptr when it failed, and then
    // nothing of it was written.
    // With `withPhotos` the form's photo rows are written with it.
    Record funcSaved(fnd::Date date, bool withPhotos);

    // A save may start (none runs): the one-save guard is taken.
    bool beginSave();
    void endSave() { isSaving_ = false; }
    bool saving() const { return isSaving_; }
    // The continue button asked for a fresh form after this save; asking
    // answers it once.
    bool takeContinue();

  private:
    // What the form asks to be written for the day, with the photo rows.
    RecordDraft makeDraft(fnd::Date date, bool withPhotos) const;
    // The content to write: the typed one, else (unless the setting says
    // not to) the category or "from → to".
    std::string draftContent() const;
    std::shared_ptr<Currency> recordCurrency() const;

    MoneyInputViewCon& form_;
    bool isSaving_ = false;
    bool isSaveContinue_ = false;
    // A save was asked for and has not ended; the save buttons are off.
    bool isSavePending_ = false;
};
