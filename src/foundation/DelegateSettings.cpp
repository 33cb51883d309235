#include "foundation/DelegateSettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

DelegateSettings& DelegateSettings::shared() {
    if (auto* installed = fnd::Installed<DelegateSettings>::current()) return *installed;
    static DelegateSettings settings;
    return settings;
}

}  // namespace mb
