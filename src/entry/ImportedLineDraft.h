#pragma once

#include "storage/RecordDraft.h"

class CurrencyRepository;
class RecoveryData;

namespace mb::entry {

// The draft an imported text line stands for. An incoming leg is the
// transfer it belongs to (its other account sends); a type the file did not
// name is an expense. Accounts the book does not hold are left blank; a
// currency the book does not know is none.
RecordDraft importedLineDraft(const RecoveryData& line, CurrencyRepository& currencies);

}  // namespace mb::entry
