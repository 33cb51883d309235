/*
 * Builds the backup menu and the ready-to-show spreadsheet mail screen for callers that know them
 * only as plain view controllers.
 */
#include "backupscreens/BackupScreens.h"

#include "backupscreens/MailComposerViewController.h"
#include "backupscreens/SettingBackupView.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"

std::shared_ptr<ui::ViewController> BackupScreens::makeSettingBackupView() {
    return std::make_shared<SettingBackupView>();
}

std::shared_ptr<ui::ViewController> BackupScreens::makeExcelMail(std::optional<fnd::Date> start,
                                                                 std::optional<fnd::Date> end) {
    auto file = SettingBackupView::savedBackupFile(start, end);
    if (!file) return nullptr;
    auto mail = std::make_shared<MailComposerViewController>();
    const std::string appName = fnd::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleDisplayName");
    // The mail title uses the display name without its extension: "May.xls" gives the stem "May"
    // and a title ending in "- Excel May".
    const std::string stem = std::filesystem::path(file->displayFileName).stem().string();
    mail->setMailTitle(fnd::format("%@ - Excel %@", appName, stem));
    // The type and file are set before the screen is returned, because it composes its mail as
    // soon as its view loads.
    mail->mailExcel(*file);
    mail->setTitle(NSStringLocalized::localizedXml("config_excel_export"));
    return mail;
}
