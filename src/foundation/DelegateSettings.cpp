/*
 * Gives access to the one settings object through the platform's installed-instance registry.
 */
#include "foundation/DelegateSettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

DelegateSettings& DelegateSettings::shared() {
    return fnd::Installed<DelegateSettings>::currentOr<DelegateSettings>();
}

}  // namespace mb
