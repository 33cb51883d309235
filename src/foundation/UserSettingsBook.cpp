/*
 * Answers for the settings book while none is installed: each use is reported and gets an empty or
 * zero result, so callers need no check of their own.
 */
#include "foundation/UserSettingsBook.h"

#include "platform/foundation/Installed.h"

std::optional<std::string> NoUserSettingsBook::settingsRowData(int) {
    fnd::reportUninstalled("UserSettingsBook");
    return std::nullopt;
}

int NoUserSettingsBook::inputOrder() {
    fnd::reportUninstalled("UserSettingsBook");
    return 0;
}

std::optional<int> NoUserSettingsBook::budgetAmountLiveCount() {
    fnd::reportUninstalled("UserSettingsBook");
    return std::nullopt;
}

UserSettingsBook& UserSettingsBook::current() {
    return fnd::Installed<UserSettingsBook>::currentOr<NoUserSettingsBook>();
}
