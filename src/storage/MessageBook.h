#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/MessageMacroData.h"

class Asset;
class CategoryMO;
class Currency;
class InOutCome;
class MessageMacro2;

// What the message parsers read of the book. Storage answers it
// (StoreMessageBook, CachedMessageBook); the app installs its book
// (fnd::Installed<MessageBook>::Scope) and a test hands in its own. Main
// thread only.
class MessageBook {
  public:
    virtual ~MessageBook() = default;

    // Names of the built-in macros, longest first, without the excluded one.
    virtual std::vector<std::string> builtInMacroNames() = 0;
    // The user's removal words (live settings rows of the removal type).
    virtual std::vector<std::string> removalWords() = 0;
    // Live records, newest date first, then uid descending.
    virtual std::vector<std::shared_ptr<InOutCome>> liveRecords() = 0;
    // The first live record whose message text is the text, or nullptr.
    virtual std::shared_ptr<InOutCome> recordBySmsOrigine(const std::string& text) = 0;
    // Every category row in ascending Order (deleted ones too).
    virtual std::vector<std::shared_ptr<CategoryMO>> categories() = 0;
    // The shown, live sub-currency of the ISO under the main currency.
    virtual std::shared_ptr<Currency> subCurrencyByIso(const std::string& iso) = 0;
    // The book's main currency row, or nullptr.
    virtual std::shared_ptr<Currency> mainCurrency() = 0;
    virtual bool isUseSubCategory() = 0;
    // Region code of the current locale ("KR", "US" …).
    virtual std::string regionCode() = 0;
    // The user keyword macros (one per keyword of each live account) and the
    // built-in macro rows, longest name first, without the excluded one.
    // Valid until the next call.
    virtual const std::vector<MessageMacroData>& userMacros() = 0;
    virtual const std::vector<std::shared_ptr<MessageMacro2>>& builtInMacros() = 0;
    // The account of the uid when it and its group are live, else nullptr.
    virtual std::shared_ptr<Asset> liveAsset(const std::string& uid) = 0;
    // Whether the app runs in Turkish (the country rules' last choice).
    virtual bool turkishApp() = 0;

    // The installed book; while none is, NoMessageBook.
    static MessageBook& current();
    // `handed` when a user was handed a book, else the installed one.
    static MessageBook& handedOr(MessageBook* handed);
};

// An empty book, and an error written for each use: nothing was installed.
class NoMessageBook final : public MessageBook {
  public:
    std::vector<std::string> builtInMacroNames() override;
    std::vector<std::string> removalWords() override;
    std::vector<std::shared_ptr<InOutCome>> liveRecords() override;
    std::shared_ptr<InOutCome> recordBySmsOrigine(const std::string& text) override;
    std::vector<std::shared_ptr<CategoryMO>> categories() override;
    std::shared_ptr<Currency> subCurrencyByIso(const std::string& iso) override;
    std::shared_ptr<Currency> mainCurrency() override;
    bool isUseSubCategory() override;
    std::string regionCode() override;
    const std::vector<MessageMacroData>& userMacros() override;
    const std::vector<std::shared_ptr<MessageMacro2>>& builtInMacros() override;
    std::shared_ptr<Asset> liveAsset(const std::string& uid) override;
    bool turkishApp() override;

  private:
    const std::vector<MessageMacroData> noUserMacros_{};
    const std::vector<std::shared_ptr<MessageMacro2>> noMacros_{};
};
