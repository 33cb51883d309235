/*
 * Forwards both forms of the lookup to LocalizableXmlUtil, so a call that names a default text
 * gets the same answer as one that does not.
 */
#include "foundation/NSStringLocalized.h"

#include "foundation/LocalizableXmlUtil.h"

namespace NSStringLocalized {

std::string localizedXml(const std::string& key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

std::string localizedXml(const std::string& key, const std::string& /*defaultText*/) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

}  // namespace NSStringLocalized
