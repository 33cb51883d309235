#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Asset;
class CategoryMO;
class Currency;
class InOutCome;
class MessageMacro2;
class SmsRecordHints;
struct MessageMacroData;

// What the parsers read of the rest of the book. The default takes the
// macro names, removal words and categories from the shared cache as last
// loaded, and records and currencies from the store; tests may pass their
// own. Main thread only.
struct SmsParsingServices {
    // Names of the built-in macros, longest first, without the excluded one.
    std::function<std::vector<std::string>()> builtInMacroNames;
    // The user's removal words (live settings rows of the removal type).
    std::function<std::vector<std::string>()> removalWords;
    // Live records, newest date first, then uid descending.
    std::function<std::vector<std::shared_ptr<InOutCome>>()> liveRecords;
    // The first live record whose message text is the text, or nullptr.
    std::function<std::shared_ptr<InOutCome>(const std::string&)> recordBySmsOrigine;
    // Every category row in ascending Order (deleted ones too).
    std::function<std::vector<std::shared_ptr<CategoryMO>>()> categories;
    // The shown, live sub-currency of the ISO under the main currency.
    std::function<std::shared_ptr<Currency>(const std::string& iso)> subCurrencyByIso;
    // The book's main currency row, or nullptr.
    std::function<std::shared_ptr<Currency>()> mainCurrency;
    std::function<bool()> isUseSubCategory;
    // Region code of the current locale ("KR", "US" …).
    std::function<std::string()> regionCode;
    // The user keyword macros (one per keyword of each live account) and the
    // built-in macro rows, longest name first, without the excluded one.
    std::function<const std::vector<MessageMacroData>&()> userMacros;
    std::function<const std::vector<std::shared_ptr<MessageMacro2>>&()> builtInMacros;
    // The account of the uid when it and its group are live, else nullptr.
    std::function<std::shared_ptr<Asset>(const std::string& uid)> liveAsset;
    // Whether the app runs in Turkish (the country rules' last choice).
    std::function<bool()> turkishApp;
    // What the category guess reads of the records, gathered once for a run
    // of messages; when unset the guess walks liveRecords().
    std::function<std::shared_ptr<const SmsRecordHints>()> recordHints;

    // Answers from the store stack and the delegate's settings only.
    static SmsParsingServices fromStore();
    // fromStore(), but the macro names, removal words and categories come
    // from the shared cache (CommonData), which the app reloads after every
    // change of them.
    static SmsParsingServices fromCache();
    // The services the parsers use; fromCache() until replaced.
    static SmsParsingServices& shared();
};
