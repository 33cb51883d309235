/*
 * Supplies the macro lists' fallback: each list call reports the missing installation and returns
 * an empty vector, so a caller simply sees no macros.
 */
#include "storage/MessageMacroSource.h"

#include "platform/foundation/Installed.h"

std::vector<MessageMacroData> NoMessageMacroSource::listOfUserCustom() {
    fnd::reportUninstalled("MessageMacroSource");
    return {};
}

std::vector<std::shared_ptr<MessageMacro2>> NoMessageMacroSource::listOfUpdate(bool) {
    fnd::reportUninstalled("MessageMacroSource");
    return {};
}

MessageMacroSource& MessageMacroSource::current() {
    return fnd::Installed<MessageMacroSource>::currentOr<NoMessageMacroSource>();
}
