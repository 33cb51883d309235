#pragma once

#include <string>

// Texts the screens take from the main bundle's strings table rather than
// from the XML string table, and two choices between XML texts. A key the
// strings table lacks answers the key itself.
class LanguageFunc {
  public:
    static std::string contentFilterStr();
    static std::string accSmsFilterStr();
    static std::string mailNotSettingLang();
    static std::string cardTransferExpenses();
    // "copyPasteInputLang" with its one text placeholder filled with `accStr`.
    static std::string copyPasteInputLangWithAccStr(const std::string& accStr);
    static std::string deletedCaution();
    static std::string deletediCloudCaution();

    // The balance-change question: "config_assets_save_message1" for a
    // difference above 0, else "config_assets_save_message2".
    static std::string modifyBalanceStringWithInputMoney(double money);
    // The Korean word for the photo library, or the table text "gallery".
    static std::string galleryWithIsKorean(bool isKorean);
};
