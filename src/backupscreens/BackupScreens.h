#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

namespace ui {
class ViewController;
}

// What the backup screens need of the shell, filled by the app wiring, and
// the screens other subsystems open. Main thread only.
struct BackupScreens {
    // Deletes the store, reopens the stack on a new empty one and writes
    // the first-run data; false when the store could not be replaced.
    std::function<bool()> resetAllData;

    // The backup and restore menu.
    static std::shared_ptr<ui::ViewController> makeSettingBackupView();
    // The mail screen with the spreadsheet of the days (both unset: the
    // whole book); nullptr when the workbook could not be written.
    static std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date> start,
                                                             std::optional<fnd::Date> end);

    static BackupScreens& shared();
};
