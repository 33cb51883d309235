// The entry screen filled from an imported text line.

#include "backup/RecoveryData.h"
#include "entry/ImportedLineDraft.h"
#include "entry/MoneyInputViewCon.h"

void MoneyInputViewCon::recoveryCashData() {
    const auto line = recoveryData;
    if (!line) return;
    if (line->date) {
        dpSelectedDate(*line->date);
        dpSelectedTime(*line->date);
    }
    RecordDraft draft = mb::entry::importedLineDraft(*line, *currencyRepository);
    draft.mark = draft_.mark;
    fillRows(draft);
    // An unknown currency stays none, as the line names it.
    amounts_->setCurrency(draft.currency);
    amounts_->showAmount();
}
