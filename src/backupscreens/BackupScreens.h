#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

namespace ui {
class ViewController;
}

// The backup screens other subsystems open. Main thread only.
struct BackupScreens {
    // The backup and restore menu.
    static std::shared_ptr<ui::ViewController> makeSettingBackupView();
    // The mail screen with the spreadsheet of the days (both unset: the
    // whole book); nullptr when the workbook could not be written.
    static std::shared_ptr<ui::ViewController> makeExcelMail(std::optional<fnd::Date> start,
                                                             std::optional<fnd::Date> end);
};
