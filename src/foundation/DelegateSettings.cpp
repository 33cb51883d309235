#include "foundation/DelegateSettings.h"

namespace mb {

DelegateSettings& DelegateSettings::shared() {
    static DelegateSettings settings;
    return settings;
}

}  // namespace mb
