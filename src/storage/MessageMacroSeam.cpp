#include "storage/MessageMacroSeam.h"

#include "platform/foundation/Installed.h"

MessageMacroSeam& MessageMacroSeam::shared() {
    if (auto* installed = fnd::Installed<MessageMacroSeam>::current()) return *installed;
    static MessageMacroSeam seam;
    return seam;
}
