#include "foundation/Config.h"

#include "platform/foundation/Bundle.h"

std::string Config::LanguageName() {
    return fnd::Bundle::mainBundle().localizedString("en", "");
}

bool Config::IsJapanese() {
    return LanguageName() == "ja";
}
