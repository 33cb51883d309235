/*
 * Looks up the installed macro calls, with MessageMacroSeam itself as the fallback type.
 */
#include "storage/MessageMacroSeam.h"

#include "platform/foundation/Installed.h"

MessageMacroSeam& MessageMacroSeam::shared() {
    return fnd::Installed<MessageMacroSeam>::currentOr<MessageMacroSeam>();
}
