#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/SmsParseResult.h"
#include "platform/foundation/Date.h"
#include "storage/MessageBook.h"

class CategoryMO;
class Currency;
class InOutCome;
class SmsCategory;
class SmsRecordHintsSource;

// What a parse becomes in the book: the category guessed for it, the kept
// sub-currency its amount is in, and whether the book already holds the
// message.
struct SmsResolvedParse {
    std::shared_ptr<CategoryMO> cateObject;
    std::shared_ptr<CategoryMO> cateSubObject;
    // The sub-currency of the parse's ISO code, or nullptr for the main one.
    std::shared_ptr<Currency> currency;
    bool isPastOverlap = false;
};

// Adds what only the book knows to a parse: the category guess (past
// records with the same payee, the built-in message categories, else the
// first category of the direction) and the duplicate check. It reads the
// message book it was handed, else the installed one; main thread only.
class SmsParseResolver {
  public:
    // Reads the installed book at each use.
    SmsParseResolver();
    explicit SmsParseResolver(MessageBook& book);
    // A resolver of a run of messages: `book` as above (nullptr: the
    // installed one), the category guess reading the run's hints.
    SmsParseResolver(MessageBook* book, SmsRecordHintsSource& run);
    ~SmsParseResolver();
    SmsParseResolver(const SmsParseResolver&) = delete;
    SmsParseResolver& operator=(const SmsParseResolver&) = delete;

    // Everything at once; `messageText` is the text the duplicate check
    // looks for (the message as the record will keep it).
    SmsResolvedParse resolve(const SmsParseResult& parse, const std::string& messageText);

    struct CategoryGuess {
        std::shared_ptr<CategoryMO> cateObject;
        std::shared_ptr<CategoryMO> cateSubObject;
    };
    // The category of a payee read in a message of that direction; the
    // second text is searched in the built-in categories when the payee
    // finds nothing there.
    CategoryGuess findCategoryFromSMSKo(const std::string& content,
                                        const std::string& secondFindTargetStr,
                                        mb::RecordKind kind);
    // Whether a live record already carries the text: within a few days of
    // today for a message of today, at any time otherwise.
    bool getIsPastOverlap(const std::string& text, const std::optional<fnd::Date>& day) const;

  private:
    void takeOutTheObjectInOutcome();
    void loadCategories();
    bool isValidCategory(const std::string& categoryUid, const std::string& doType,
                         mb::RecordKind kind, CategoryGuess& out) const;
    std::shared_ptr<CategoryMO> mainCategoryOf(const std::string& categoryUid) const;
    std::shared_ptr<CategoryMO> subCategoryOf(const std::string& categoryUid) const;
    std::shared_ptr<CategoryMO> categoryByUid(const std::string& uid) const;

    MessageBook& book() const { return MessageBook::handedOr(book_); }

    MessageBook* book_ = nullptr;
    SmsRecordHintsSource* run_ = nullptr;
    std::unique_ptr<SmsCategory> smsCategory_;
    std::vector<std::shared_ptr<CategoryMO>> categories_;
    std::vector<std::shared_ptr<InOutCome>> dataInExArray_;
};
