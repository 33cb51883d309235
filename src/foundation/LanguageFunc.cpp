/*
 * Looks up fixed keys, mostly in the main bundle's strings and in two cases in the XML table. One
 * text also has a placeholder, which is filled here by a small formatter instead of a printf-style
 * call, so an unexpected directive in a translation cannot read a missing argument.
 */
#include "foundation/LanguageFunc.h"

#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"

namespace {

std::string bundleText(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

// Fills the one object placeholder of a format ("%@" or "%1$@"); "%%" is a
// percent sign. Other directives are left as they stand.
std::string formatWithText(const std::string& format, const std::string& text) {
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has nothing after it and is copied as it is.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
        } else if (format[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (format[i + 1] == '@') {
            // Only the first "%@" takes the text and later ones vanish, while "%1$@" names its
            // argument and is filled every time.
            if (!filled) out += text;
            filled = true;
            ++i;
        } else if (format.compare(i + 1, 3, "1$@") == 0) {
            out += text;
            filled = true;
            // Skips "1$@"; the loop's own step then passes the percent sign.
            i += 3;
        } else {
            // Copies just the percent sign; the rest of the directive follows as ordinary
            // characters on the next turns.
            out += format[i];
        }
    }
    return out;
}

}  // namespace

std::string LanguageFunc::contentFilterStr() {
    return bundleText("contentFilterStr");
}

std::string LanguageFunc::accSmsFilterStr() {
    return bundleText("accSmsFilterStr");
}

std::string LanguageFunc::mailNotSettingLang() {
    return bundleText("mailNotSettingLang");
}

std::string LanguageFunc::cardTransferExpenses() {
    return bundleText("cardTransferExpenses");
}

std::string LanguageFunc::copyPasteInputLangWithAccStr(const std::string& accStr) {
    return formatWithText(bundleText("copyPasteInputLang"), accStr);
}

std::string LanguageFunc::deletedCaution() {
    return bundleText("deletedCaution");
}

std::string LanguageFunc::deletediCloudCaution() {
    return bundleText("deletediCloudCaution");
}

std::string LanguageFunc::modifyBalanceStringWithInputMoney(double money) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
        money > 0 ? "config_assets_save_message1" : "config_assets_save_message2");
}

std::string LanguageFunc::galleryWithIsKorean(bool isKorean) {
    if (isKorean) return "사진첩";
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("gallery");
}
