/*
 * Looks a key up in the main bundle, handing over the key itself as the fallback text.
 */
#include "foundation/LocalizedText.h"

#include "platform/foundation/Bundle.h"

namespace LocalizedText {

std::string bundleText(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, key);
}

}  // namespace LocalizedText
