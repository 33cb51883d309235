#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/store/FetchRequest.h"

class StoreStack;

// The records as a spreadsheet workbook. It lives above storage so that only
// the programs that export link the workbook writer.
class SpreadsheetExport {
  public:
    using OptDate = std::optional<fnd::Date>;

    // Without a stack: the shared one at each call.
    SpreadsheetExport();
    explicit SpreadsheetExport(StoreStack& stack);

    // Writes the live records of the period (every one without both days)
    // as a one-sheet workbook at the path, row by row in constant memory.
    // The file appears only when complete; false when it could not be made.
    // Reads what the store file holds (the context's unsaved changes not).
    bool getExcelData(OptDate startDate, OptDate endDate, const std::string& fileName);
    // Date, utime, aId: descending for inputTimeType 1, 2 and 5.
    static std::vector<store::SortDescriptor> sortTxExcel();

  private:
    StoreStack* stack_ = nullptr;
};
